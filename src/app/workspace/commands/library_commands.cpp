#include "app/workspace/commands/library_commands.h"

#include "app/workspace/document_session.h"
#include "app/workspace/file_choosers.h"
#include "app/workspace/workspace_dialog.h"
#include "library/views/font_view.h"
#include "library/views/library_dialog.h"
#include "library/views/project_view.h"
#include "ui/menus/menu.h"
#include "workspace/command_table.h"

#include <QAction>
#include <QMenu>

CZM_LibraryWindowCommands::CZM_LibraryWindowCommands(CZM_TalvoWorkspaceDialog& workspace)
    : workspace_(workspace)
{ }

CZM_LibraryWindowCommands::~CZM_LibraryWindowCommands() = default;

bool CZM_LibraryWindowCommands::ShowLibraryWindow()
{
    if (workspace_.GetLibraries() == nullptr)
        return false;
    if (!window_) {
        auto window = std::make_unique<CZM_TalvoMyLibraryDialog>(
            *this, CZM_TalvoMyLibraryDialog::PaneMakers {&MakeFontsPane, &MakeProjectsPane});
        if (!window->Create(workspace_.GetWindowRef()))
            return false;
        window_ = std::move(window);
        // The menu item's shortcut reaches the main window from the library window as well.
        if (QWidget* main = workspace_.GetWindowRef();
            main != nullptr && window_->GetWindowRef() != nullptr) {
            for (QAction* action : main->findChildren<QAction*>()) {
                if (MenuItemCommand(action) == kCmdShowLibrary)
                    window_->GetWindowRef()->addAction(action);
            }
        }
    }
    return window_->Show(true);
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

void CZM_LibraryWindowCommands::DestroyWindow()
{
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
    const CZM_FileDialogOptions options
        = CZM_FileChoosers::FilesToOpenOptions(CZM_OpenFileKinds::Several | CZM_OpenFileKinds::Svg);
    QWidget* parent = window_ ? window_->GetWindowRef() : workspace_.GetWindowRef();
    return CZM_FileChoosers::RunOpen(options, parent).value_or(std::vector<std::filesystem::path> {});
}

void CZM_LibraryWindowCommands::AddFontFiles()
{
    workspace_.AddFontFiles();
}

std::unique_ptr<CZM_LibraryWindowCommands> RegisterLibraryCommands(CZM_CommandTable& table,
                                                                   CZM_TalvoWorkspaceDialog& workspace)
{
    auto commands = std::make_unique<CZM_LibraryWindowCommands>(workspace);
    CZM_LibraryWindowCommands* host = commands.get();
    (void)table.Register(
        CZM_LibraryWindowCommands::kCmdShowLibrary, [host] { (void)host->ToggleLibraryWindow(); },
        [&workspace, host] {
            return CZM_CommandState {workspace.GetLibraries() != nullptr, host->IsLibraryWindowShown()};
        });
    return commands;
}
