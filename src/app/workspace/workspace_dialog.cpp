#include "app/workspace/workspace_dialog.h"

#include "app/startup/splash_screen.h"
#include "document/workspace_documents.h"
#include "foundation/strings/string.h"
#include "string_ids/shell.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kDocumentSet = 0;
constexpr std::uint32_t kCanvasPlace = FourCharCode("uPgv");

namespace Cmd {
constexpr std::uint32_t Quit = FourCharCode("quit");
}  // namespace Cmd

}  // namespace

CZM_TalvoWorkspaceDialog::CZM_TalvoWorkspaceDialog()
{
    documents_ = CZM_TalvoWorkspaceDocuments::Find(kDocumentSet);
    if (documents_ == nullptr) {
        documents_ = CZM_TalvoWorkspaceDocuments::Create(kDocumentSet);
    }
}

CZM_TalvoWorkspaceDialog::~CZM_TalvoWorkspaceDialog()
{
    DestroyWindow();
}

CZM_TalvoDocument* CZM_TalvoWorkspaceDialog::GetDocument() const
{
    return documents_ != nullptr ? documents_->GetCurrent() : nullptr;
}

void CZM_TalvoWorkspaceDialog::SetSplashStatus(StringId id)
{
    if (splash_ != nullptr) {
        splash_->SetStatusTextById(id);
    }
}

bool CZM_TalvoWorkspaceDialog::OnInitDialog()
{
    QWidget* window = GetWindowRef();
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    EnableDragAndDrop(true);
    SetWindowTitle();

    SetSplashStatus(strings::SplashLoadingControls);
    if (!AttachPanes()) {
        return false;
    }
    SetSplashStatus(strings::SplashLoadingMenus);
    if (!menuBar_.Load(*window)) {
        return false;
    }
    RegisterCommands();
    UpdateMenus();
    SetSplashStatus(strings::SplashOpeningWorkspace);

    // A first start fills most of the screen; saved layouts take over from here.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size(std::min(area.width(), std::max(1100, area.width() * 9 / 10)),
                         std::min(area.height(), std::max(700, area.height() * 9 / 10)));
        window->resize(size.boundedTo(area.size()));
        window->move(area.center() - window->rect().center());
    }
    initialised_ = true;
    return true;
}

bool CZM_TalvoWorkspaceDialog::AttachPanes()
{
    return canvasPlace_.AttachInWindow(kCanvasPlace, GetWindowRef(), kDialogNumber);
}

void CZM_TalvoWorkspaceDialog::RegisterCommands()
{
    (void)commands_.Register(Cmd::Quit, [this] { Quit(); });
}

bool CZM_TalvoWorkspaceDialog::HandlesOwnCode(std::uint32_t /*command*/) const
{
    return false;
}

void CZM_TalvoWorkspaceDialog::UpdateMenus()
{
    menuBar_.Refresh(commands_, [this](std::uint32_t command) { return HandlesOwnCode(command); });
}

bool CZM_TalvoWorkspaceDialog::OnCommand(std::uint32_t command)
{
    if (commands_.Dispatch(command)) {
        menuBar_.ApplyStates(commands_);
        return true;
    }
    return false;
}

void CZM_TalvoWorkspaceDialog::SetWindowTitle()
{
    std::string title = UiText(strings::WindowTitlePrefix);
    if (const CZM_TalvoDocument* document = GetDocument()) {
        title += document->GetTitle().str();
    }
    SetTitle(title);
}

bool CZM_TalvoWorkspaceDialog::Close()
{
    Quit();
    return false;
}

void CZM_TalvoWorkspaceDialog::Quit()
{
    QApplication::quit();
}
