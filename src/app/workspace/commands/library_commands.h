// The library window of the main window: 'mWlb' shows it, or hides it when it is shown (made on
// first use, hidden when closed, kept until the libraries close). The command's shortcut works in
// the library window too, so the same keys close it. The window reaches the workspace, its libraries and a
// few main window commands through this object.
#pragma once

#include "library/views/library_window_host.h"

#include <memory>

class CZM_CommandTable;
class CZM_TalvoMyLibraryDialog;
class CZM_TalvoWorkspaceDialog;

class CZM_LibraryWindowCommands : public CZM_LibraryWindowHost {
public:
    static constexpr std::uint32_t kCmdShowLibrary = 0x6D576C62;  // "mWlb"

    explicit CZM_LibraryWindowCommands(CZM_TalvoWorkspaceDialog& workspace);
    ~CZM_LibraryWindowCommands() override;

    /// Shows the library window, making it first; false without libraries or a window.
    bool ShowLibraryWindow();
    /// Hides the window when it is shown, else shows it; false when it cannot be shown.
    bool ToggleLibraryWindow();
    bool IsLibraryWindowShown() const;
    /// The window, or null before it was first shown.
    CZM_TalvoMyLibraryDialog* GetWindow() const { return window_.get(); }
    /// Closes and destroys the window (the libraries are about to close).
    void DestroyWindow();

    // ---- CZM_LibraryWindowHost
    CZM_TalvoWorkspaceUI& GetWorkspace() override;
    CZM_TalvoLibraries& GetLibraries() override;
    bool OpenProject(const std::filesystem::path& path, bool intoCurrent) override;
    std::vector<std::filesystem::path> ChooseFilesToAdd() override;
    void AddFontFiles() override;

private:
    CZM_TalvoWorkspaceDialog& workspace_;
    std::unique_ptr<CZM_TalvoMyLibraryDialog> window_;
};

/// Registers 'mWlb', offered while the program has its libraries and checked while the window shows.
std::unique_ptr<CZM_LibraryWindowCommands> RegisterLibraryCommands(CZM_CommandTable& table,
                                                                   CZM_TalvoWorkspaceDialog& workspace);
