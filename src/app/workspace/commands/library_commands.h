// The library window of the main window: 'mWlb' (the Window menu) and 'mWns' (the quick bar's
// button) show it, or hide it when it is shown (made on first use, hidden when closed, kept until
// the libraries close). The menu item's shortcut works in the library window too, so the same keys
// close it. The workspace layouts place it and show or hide it; a placement asked for before the
// libraries are open or the main window shows is kept and applied once both are there. The window
// reaches the workspace, its libraries and a few main window commands through this object.
#pragma once

#include "foundation/preferences/workspace_layout.h"
#include "library/views/library_window_host.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CZM_CommandTable;
class CZM_TalvoMyLibraryDialog;
class CZM_TalvoWorkspaceDialog;

class CZM_LibraryWindowCommands : public CZM_LibraryWindowHost {
public:
    explicit CZM_LibraryWindowCommands(CZM_TalvoWorkspaceDialog& workspace);
    ~CZM_LibraryWindowCommands() override;

    /// Shows the library window, making it first, in front and active; false without libraries
    /// or a window.
    bool ShowLibraryWindow();
    /// Hides the window when it is shown, else shows it; false when it cannot be shown.
    bool ToggleLibraryWindow();
    bool IsLibraryWindowShown() const;
    /// The window shows where it was last placed: nobody has moved or sized it since.
    bool IsLibraryWindowWherePlaced() const;

    /// Puts the window at the frame (screen pixels, title bar included, kept on the screen) and
    /// shows or hides it; a shown window comes to the front and, with `activate`, takes the
    /// keyboard. Until the libraries are open and the main window shows, the placement waits.
    void PlaceLibraryWindow(const CZM_WindowFrame& frame, bool visible, bool activate);
    /// Applies a placement that waited, if any (the main window has just been shown), leaving
    /// the keyboard with the main window.
    void ApplyWaitingPlacement();
    /// The window takes the place that the last run left (the window system's own encoding, in
    /// Base64) instead of the layout's frame, the next time it is placed.
    void RestoreGeometry(std::string_view encoded);
    /// The window's frame; before it is made, the frame it will take.
    CZM_WindowFrame GetLibraryFrame() const;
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
    void FinishCanvasTools() override;

private:
    struct Placement {
        CZM_WindowFrame frame;
        bool visible = false;
        bool activate = false;
    };

    /// Makes the window once; false without libraries or when it cannot be built.
    bool MakeWindow();
    bool CanPlaceNow() const;
    void Apply(const Placement& placement);
    /// Moves the made window to the frame, grown to its minimum size and kept on the screen.
    void MoveWindowTo(const CZM_WindowFrame& frame);
    /// Puts the made window where the last run left it, once; false when there is no such place.
    bool RestoreRememberedGeometry();

    CZM_TalvoWorkspaceDialog& workspace_;
    std::unique_ptr<CZM_TalvoMyLibraryDialog> window_;
    // Where the window goes when it is first made, and a placement not applied yet.
    CZM_WindowFrame frame_;
    bool hasFrame_ = false;
    std::optional<Placement> waiting_;
    std::string restoredGeometry_;  // Base64; used once
};

/// Registers 'mWlb' and 'mWns', offered while the program has its libraries and checked while the
/// window shows.
std::unique_ptr<CZM_LibraryWindowCommands> RegisterLibraryCommands(CZM_CommandTable& table,
                                                                   CZM_TalvoWorkspaceDialog& workspace);
