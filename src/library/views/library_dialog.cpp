/*
 * Assembles the library window and routes tab changes, resizes and commands to the pane in front.
 * During OnInitDialog, AddPane puts each pane on its tab page and hands the base class a plain
 * pointer, while panes_ keeps ownership. Tab clicks and code alike then change panes through
 * SelectView, and PlaceCurrent lays out the one chosen. Closing only hides the window, so Show
 * also refreshes the folder left on display.
 */
#include "library/views/library_dialog.h"

#include "library/views/library_designs_view.h"
#include "library/views/library_thumb_view.h"
#include "library/views/library_view.h"
#include "string_ids/library_window.h"
#include "string_ids/project_info.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"

#include <QTabWidget>
#include <QWidget>

namespace {

constexpr std::uint32_t kTabs = FourCharCode("tVws");
constexpr std::uint32_t kMenuButton = FourCharCode("bMym");
/// The tab pages of the designs, fonts and projects panes.
constexpr std::int32_t kDesignsPage = 61001;
constexpr std::int32_t kFontsPage = 61002;
constexpr std::int32_t kProjectsPage = 61003;
constexpr int kButtonInset = 8;

std::int32_t PageFor(CZM_TalvoMyLibraryViewUI::Kind kind)
{
    switch (kind) {
    case CZM_TalvoMyLibraryViewUI::Kind::Designs:
        return kDesignsPage;
    case CZM_TalvoMyLibraryViewUI::Kind::Fonts:
        return kFontsPage;
    case CZM_TalvoMyLibraryViewUI::Kind::Projects:
        return kProjectsPage;
    }
    return 0;
}

}  // namespace

CZM_TalvoMyLibraryDialog::CZM_TalvoMyLibraryDialog(CZM_LibraryWindowHost& host, PaneMakers makers)
    : CZM_TalvoMyLibraryUI(nullptr)
    , host_(host)
    , makers_(std::move(makers))
{ }

CZM_TalvoMyLibraryDialog::~CZM_TalvoMyLibraryDialog()
{
    // The panes go before the window whose views hold them.
    panes_.clear();
}

CZM_TalvoMyLibraryDialog::PaneFile CZM_TalvoMyLibraryDialog::PaneFileFor(int viewKind)
{
    switch (static_cast<CZM_TalvoMyLibraryViewUI::Kind>(viewKind)) {
    case CZM_TalvoMyLibraryViewUI::Kind::Designs:
        return {CZM_TalvoMyLibraryView_MyLibrary::kWindowName,
                CZM_TalvoMyLibraryView_MyLibrary::kDialogNumber};
    case CZM_TalvoMyLibraryViewUI::Kind::Fonts:
        return {"IDD_FONT_VIEW", 2184};
    case CZM_TalvoMyLibraryViewUI::Kind::Projects:
        return {"IDD_PROJECTS_VIEW", 2187};
    }
    return {};
}

bool CZM_TalvoMyLibraryDialog::Create(QWidget* parent)
{
    return CreateModeless(kWindowName, parent, kDialogNumber);
}

// The pane must be created on its page before the base class is given plain pointers to it. On
// failure nothing has been registered, and the pane is destroyed with the parameter. Moving
// ownership into panes_ at the end does not move the object, so the pointers handed out stay
// valid.
bool CZM_TalvoMyLibraryDialog::AddPane(std::unique_ptr<CZM_TalvoMyLibraryViewUI> pane, const PaneFile& file,
                                       StringId title)
{
    auto* tabs = qobject_cast<QTabWidget*>(tabs_.GetWidget());
    if (!pane || tabs == nullptr)
        return false;
    const std::int32_t pageId = PageFor(pane->GetViewKind());
    QWidget* page = FindUserPane(GetWindowRef(), pageId);
    if (page == nullptr
        || !pane->CreatePane(file.windowName, kPaneSignature, nullptr, *this, page, file.dialogNumber))
        return false;
    tabs->setTabText(tabs->indexOf(page), QString::fromStdString(UiText(title)));
    (void)tabs_.AddPaneId(pageId);
    AddView(*pane);
    switch (pane->GetViewKind()) {
    case CZM_TalvoMyLibraryViewUI::Kind::Designs:
        SetDesignsView(pane.get());
        break;
    case CZM_TalvoMyLibraryViewUI::Kind::Fonts:
        SetFontsView(pane.get());
        break;
    case CZM_TalvoMyLibraryViewUI::Kind::Projects:
        SetProjectsView(pane.get());
        break;
    }
    panes_.push_back(std::move(pane));
    return true;
}

bool CZM_TalvoMyLibraryDialog::OnInitDialog()
{
    QWidget* window = GetWindowRef();
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinMaxButtonsHint);
    // AddPane reaches the tab widget through tabs_, so the controls are attached before the first
    // pane is added.
    AttachControl(kTabs, tabs_);
    AttachControl(kMenuButton, menuButton_);
    // The handler captures nothing, so the dialog travels as its context. The current view is
    // looked up at the click, which makes the menu follow the tab.
    menuButton_.SetMenuHandler(
        [](CZM_TalvoMenuButton* button, void* context) {
            auto* dialog = static_cast<CZM_TalvoMyLibraryDialog*>(context);
            if (CZM_TalvoMyLibraryViewUI* view = dialog->GetCurrentView())
                view->ShowViewMenu(*button);
            return true;
        },
        this);

    (void)AddPane(
        std::make_unique<CZM_TalvoMyLibraryView_MyLibrary>(this, host_, UiText(strings::LibraryDesignsTab)),
        PaneFileFor(static_cast<int>(CZM_TalvoMyLibraryViewUI::Kind::Designs)), strings::LibraryDesignsTab);
    // A missing maker is skipped, and a null pane is turned away by AddPane; either way the page
    // has no view when the loop below looks.
    const auto addMade = [this](const PaneMaker& maker, CZM_TalvoMyLibraryViewUI::Kind kind, StringId title) {
        if (maker)
            (void)AddPane(maker(*this, host_, UiText(title)), PaneFileFor(static_cast<int>(kind)), title);
    };
    addMade(makers_.fonts, CZM_TalvoMyLibraryViewUI::Kind::Fonts, strings::ProjectInfoFontsTab);
    addMade(makers_.projects, CZM_TalvoMyLibraryViewUI::Kind::Projects, strings::LibraryProjectsTab);

    // A library without a pane has no tab.
    if (auto* tabs = qobject_cast<QTabWidget*>(tabs_.GetWidget())) {
        // SelectView uses one number for both view and tab, so a tab left without a pane could put
        // the two out of step.
        for (const std::int32_t pageId : {kFontsPage, kProjectsPage}) {
            QWidget* page = FindUserPane(window, pageId);
            const bool made = (pageId == kFontsPage ? GetFontsView() : GetProjectsView()) != nullptr;
            if (page != nullptr && !made)
                tabs->removeTab(tabs->indexOf(page));
        }
    }
    // Subscribed only once the pages are settled, so that adding or removing tabs above does not
    // run SelectView on a half-built window.
    tabs_.TabEvent().Subscribe([this](CZM_ControlTab& tabs) { (void)SelectView(tabs.GetSelectedTab()); });
    (void)SelectView(0);
    // The button lies over the tab row, outside the window's layout: it must stay on top of it.
    if (QWidget* button = menuButton_.GetWidget())
        button->raise();
    (void)OnSize(window->width(), window->height());
    return true;
}

bool CZM_TalvoMyLibraryDialog::SelectView(int index)
{
    if (!CZM_TalvoMyLibraryUI::SelectView(index))
        return false;
    // A click arrives here with its tab already selected. The comparison keeps such a call, or one
    // raised by SelectTab itself, from selecting it again.
    if (tabs_.GetSelectedTab() != index)
        (void)tabs_.SelectTab(index, true);
    PlaceCurrent();
    return true;
}

void CZM_TalvoMyLibraryDialog::PlaceCurrent()
{
    CZM_TalvoMyLibraryViewUI* view = GetCurrentView();
    if (view == nullptr || view->GetPaneView() == nullptr)
        return;
    QWidget* pane = view->GetPaneView();
    (void)view->OnSize(pane->width(), pane->height());
}

// The button is placed from the right edge: at a width of 860, a button 24 wide goes to 860 - 24 -
// 8 = 828. The height is not needed, since PlaceCurrent reads the pane's own size.
bool CZM_TalvoMyLibraryDialog::OnSize(int width, int)
{
    // The menu button sits at the right end of the tab row.
    if (QWidget* button = menuButton_.GetWidget())
        button->move(width - button->width() - kButtonInset, button->y());
    PlaceCurrent();
    return true;
}

bool CZM_TalvoMyLibraryDialog::OnCommand(std::uint32_t command)
{
    // Escape closes the window as its close box does.
    if (command == CommonCommand::Cancel)
        return !Close();
    // Return in a search box finds what it holds, as its button does.
    if (command == CommonCommand::Ok) {
        CZM_TalvoMyLibraryViewUI* view = GetCurrentView();
        CZM_TalvoMyLibraryThumbView* thumbs = view != nullptr ? view->GetThumbView() : nullptr;
        const QWidget* box = thumbs != nullptr ? thumbs->SearchBox().GetWidget() : nullptr;
        if (box != nullptr && box->hasFocus()) {
            (void)thumbs->Search();
            return true;
        }
    }
    return ForwardCommand(command);
}

// OnCommand negates this false to report Escape as handled.
bool CZM_TalvoMyLibraryDialog::Close()
{
    Hide();
    return false;
}

bool CZM_TalvoMyLibraryDialog::PlaceFrame(const ZM_RECT& frame)
{
    // Set even when the move fails, so Show will not centre the window afterwards.
    placed_ = true;
    return SetStructureRect(frame);
}

bool CZM_TalvoMyLibraryDialog::Show(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        (void)CenterOnMainScreen();
    }
    // Read before the dialog is shown, since IsVisible would answer true afterwards. Showing a
    // window that is already on screen gives false and skips the refresh.
    const bool again = visible && !IsVisible();
    CZM_Dialog::Show(visible);
    if (visible) {
        BringToFront();
        PlaceCurrent();
    }
    // While hidden, another running copy or another program may have changed the folder shown.
    if (CZM_TalvoMyLibraryViewUI* view = again ? GetCurrentView() : nullptr) {
        if (CZM_TalvoFileEntry* shown = view->GetShownFolder())
            (void)view->BringUpToDate(*shown);
    }
    return true;
}

bool CZM_TalvoMyLibraryDialog::ReinitValues()
{
    (void)ReleaseTransient();
    (void)ReloadAll(kSuspendUpdates);
    // The reload comes before this loop so that each pane picks its first folder from the entries
    // just read.
    for (const std::unique_ptr<CZM_TalvoMyLibraryViewUI>& pane : panes_) {
        if (CZM_TalvoMyLibraryThumbView* thumbs = pane->GetThumbView())
            (void)thumbs->SearchBox().SetText("", false);
        pane->ShowFirstFolder();
    }
    (void)SelectView(0);
    return true;
}

bool CZM_TalvoMyLibraryDialog::IsVisible() const
{
    // The qualified name asks the dialog base and keeps this override from calling itself.
    return CZM_Dialog::IsVisible();
}
