#include "app/workspace/commands/library_commands.h"

#include "app/workspace/commands/finish_tool_edit.h"
#include "app/workspace/document_session.h"
#include "app/workspace/file_choosers.h"
#include "app/workspace/workspace_dialog.h"
#include "app/workspace/workspace_layouts.h"
#include "command_codes.h"
#include "library/views/font_view.h"
#include "library/views/library_dialog.h"
#include "library/views/project_view.h"
#include "ui/menus/menu.h"
#include "ui/system/work_area.h"
#include "workspace/command_table.h"

#include <QAction>
#include <QByteArray>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

bool TakesCtrl(const QList<QKeySequence>& shortcuts)
{
    return std::any_of(shortcuts.begin(), shortcuts.end(), [](const QKeySequence& keys) {
        return !keys.isEmpty() && (keys[0].keyboardModifiers() & Qt::ControlModifier);
    });
}

}  // namespace

CZM_LibraryWindowCommands::CZM_LibraryWindowCommands(CZM_TalvoWorkspaceDialog& workspace)
    : workspace_(workspace)
{ }

CZM_LibraryWindowCommands::~CZM_LibraryWindowCommands() = default;

bool CZM_LibraryWindowCommands::MakeWindow()
{
    if (window_)
        return true;
    if (workspace_.GetLibraries() == nullptr)
        return false;
    auto window = std::make_unique<CZM_TalvoMyLibraryDialog>(
        *this, CZM_TalvoMyLibraryDialog::PaneMakers {&MakeFontsPane, &MakeProjectsPane});
    if (!window->Create(workspace_.GetWindowRef()))
        return false;
    window_ = std::move(window);
    QWidget* shown = window_->GetWindowRef();
    if (shown != nullptr) {
        // A tool window of the main window: the window manager keeps it in front of it and
        // minimises it with it.
        shown->setWindowFlags((shown->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
        // Showing it never takes the keyboard from the main window; the toggle and layout A
        // activate it on purpose.
        shown->setAttribute(Qt::WA_ShowWithoutActivating, true);
    }
    // The main window's shortcuts work while the library window has the keyboard. Keys without
    // Ctrl (Delete, letters) stay the library's own.
    if (QWidget* main = workspace_.GetWindowRef(); main != nullptr && shown != nullptr) {
        for (QAction* action : main->findChildren<QAction*>()) {
            if (MenuItemCommand(action) != 0 && TakesCtrl(action->shortcuts()))
                shown->addAction(action);
        }
    }
    if (hasFrame_)
        MoveWindowTo(frame_);
    return true;
}

bool CZM_LibraryWindowCommands::ShowLibraryWindow()
{
    // The user's choice wins over a layout's placement that is still waiting.
    waiting_.reset();
    if (!MakeWindow())
        return false;
    // A window the last run left closed opens where that run left it.
    (void)RestoreRememberedGeometry();
    (void)window_->Show(true);
    window_->Activate(true);
    return true;
}

bool CZM_LibraryWindowCommands::RestoreRememberedGeometry()
{
    QWidget* window = window_ ? window_->GetWindowRef() : nullptr;
    if (restoredGeometry_.empty() || window == nullptr)
        return false;
    // Qt keeps a restored window on a screen that is still there.
    (void)window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(restoredGeometry_)));
    restoredGeometry_.clear();
    return true;
}

bool CZM_LibraryWindowCommands::ToggleLibraryWindow()
{
    if (IsLibraryWindowShown()) {
        window_->Hide();
        return true;
    }
    return ShowLibraryWindow();
}

bool CZM_LibraryWindowCommands::IsLibraryWindowShown() const
{
    return window_ && window_->IsVisible();
}

bool CZM_LibraryWindowCommands::IsLibraryWindowWherePlaced() const
{
    return window_ && window_->StandsAtStructureRect();
}

bool CZM_LibraryWindowCommands::CanPlaceNow() const
{
    return workspace_.GetLibraries() != nullptr && workspace_.IsVisible();
}

void CZM_LibraryWindowCommands::PlaceLibraryWindow(const CZM_WindowFrame& frame, bool visible, bool activate)
{
    frame_ = frame;
    hasFrame_ = true;
    const Placement placement {frame, visible, activate};
    if (!CanPlaceNow()) {
        waiting_ = placement;
        return;
    }
    waiting_.reset();
    Apply(placement);
}

void CZM_LibraryWindowCommands::ApplyWaitingPlacement()
{
    if (waiting_ && CanPlaceNow()) {
        // At start the main window, shown with it, keeps the keyboard.
        Placement placement = *waiting_;
        placement.activate = false;
        waiting_.reset();
        Apply(placement);
    }
}

void CZM_LibraryWindowCommands::Apply(const Placement& placement)
{
    if (!placement.visible) {
        if (window_) {
            MoveWindowTo(placement.frame);
            window_->Hide();
        }
        return;
    }
    if (!MakeWindow())
        return;
    if (RestoreRememberedGeometry()) {
        (void)window_->Show(true);
    } else {
        MoveWindowTo(placement.frame);
        (void)window_->Show(true);
        // Showing fits a window to the work area by its frame as then known: the frame is placed
        // again.
        MoveWindowTo(placement.frame);
    }
    if (placement.activate)
        window_->Activate(true);
}

void CZM_LibraryWindowCommands::MoveWindowTo(const CZM_WindowFrame& frame)
{
    QWidget* window = window_ ? window_->GetWindowRef() : nullptr;
    if (window == nullptr || frame.width <= 0 || frame.height <= 0)
        return;
    // The window's minimum counts its content; the frame adds the title bar and borders.
    const QSize minimum = window->minimumSize().grownBy(WindowDecoration(*window));
    CZM_WindowFrame placed = frame;
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        placed = KeepOnDisplay(frame, minimum.width(), minimum.height(),
                               {area.x(), area.y(), area.width(), area.height()});
    }
    (void)window_->PlaceFrame({placed.x, placed.y, placed.x + placed.width, placed.y + placed.height});
}

void CZM_LibraryWindowCommands::RestoreGeometry(std::string_view encoded)
{
    restoredGeometry_ = std::string(encoded);
}

CZM_WindowFrame CZM_LibraryWindowCommands::GetLibraryFrame() const
{
    ZM_RECT rect;
    if (window_ && window_->GetStructureRect(rect))
        return {rect.left, rect.top, rect.Width(), rect.Height()};
    return frame_;
}

void CZM_LibraryWindowCommands::DestroyWindow()
{
    // The next window of this run opens where this one was.
    if (window_) {
        frame_ = GetLibraryFrame();
        hasFrame_ = true;
    }
    window_.reset();
}

CZM_TalvoWorkspaceUI& CZM_LibraryWindowCommands::GetWorkspace()
{
    return workspace_;
}

CZM_TalvoLibraries& CZM_LibraryWindowCommands::GetLibraries()
{
    // The window exists only while the libraries do (ShowLibraryWindow, DestroyWindow).
    return *workspace_.GetLibraries();
}

bool CZM_LibraryWindowCommands::OpenProject(const std::filesystem::path& path, bool intoCurrent)
{
    return workspace_.Session().OpenPath(path,
                                         intoCurrent ? CZM_OpenFlags::IntoCurrent : CZM_OpenFlags::AskToSave);
}

std::vector<std::filesystem::path> CZM_LibraryWindowCommands::ChooseFilesToAdd()
{
    QWidget* parent = window_ ? window_->GetWindowRef() : workspace_.GetWindowRef();
    return CZM_FileChoosers::ChooseFilesToOpen(CZM_OpenFileKinds::Several | CZM_OpenFileKinds::Svg, parent)
        .value_or(std::vector<std::filesystem::path> {});
}

void CZM_LibraryWindowCommands::AddFontFiles()
{
    workspace_.AddFontFiles();
}

void CZM_LibraryWindowCommands::FinishCanvasTools()
{
    FinishToolEditKeepingTyping(workspace_);
}

std::unique_ptr<CZM_LibraryWindowCommands> RegisterLibraryCommands(CZM_CommandTable& table,
                                                                   CZM_TalvoWorkspaceDialog& workspace)
{
    auto commands = std::make_unique<CZM_LibraryWindowCommands>(workspace);
    CZM_LibraryWindowCommands* host = commands.get();
    for (const std::uint32_t command : {cmd::LibraryWindow, cmd::LibraryButton}) {
        (void)table.Register(
            command, [host] { (void)host->ToggleLibraryWindow(); },
            [&workspace, host] {
                return CZM_CommandState {workspace.GetLibraries() != nullptr, host->IsLibraryWindowShown()};
            });
    }
    return commands;
}
