// CZM_TalvoMyLibraryUI: the library window as the rest of the program drives it, without knowing
// its panes. It keeps the window's panes in tab order and forwards commands, reloads and queries
// to the current pane or to the designs, fonts and projects panes. The window fills in the panes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class CZM_TalvoFont;
class CZM_TalvoMyLibraryViewUI;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoMyLibraryUI {
public:
    using Views = std::vector<CZM_TalvoMyLibraryViewUI*>;
    /// ReloadAll flags.
    static constexpr std::uint32_t kSuspendUpdates = 1;

    explicit CZM_TalvoMyLibraryUI(CZM_TalvoWorkspaceUI* workspace);
    virtual ~CZM_TalvoMyLibraryUI();
    CZM_TalvoMyLibraryUI(const CZM_TalvoMyLibraryUI&) = delete;
    CZM_TalvoMyLibraryUI& operator=(const CZM_TalvoMyLibraryUI&) = delete;

    /// The window shows or hides itself; false here.
    virtual bool Show(bool /*visible*/) { return false; }
    virtual bool IsVisible() const { return false; }
    /// A command for the current pane; false without one or when it does not handle it.
    bool ForwardCommand(std::uint32_t command);
    /// Indexes a file by its extension: a design file or drawing in the designs pane, a project in
    /// the projects pane, each listed in its folder when that lies in the pane's library. True
    /// when a pane took the file.
    bool OpenLibraryFile(const std::filesystem::path& path, std::uint32_t flags);
    bool ShowTestFolder();
    const Views& GetViews() const { return views_; }
    CZM_TalvoMyLibraryViewUI* GetCurrentView() const { return current_; }
    /// Makes the pane at the index current; false (nothing changes) for an index out of range.
    virtual bool SelectView(int index);
    /// Every pane reloads; with kSuspendUpdates each pane's updates pause around its reload.
    /// True without panes, else the last pane's answer.
    bool ReloadAll(std::uint32_t flags);
    bool ReleaseTransient();
    bool ClearAll();
    [[nodiscard]] bool CollectDesignIds(std::vector<std::int32_t>& out);
    [[nodiscard]] bool CollectFontIds(std::vector<std::int32_t>& out);
    bool SelectFont(const CZM_TalvoFont* font, int index);
    CZM_TalvoMyLibraryViewUI* GetDesignsView() const { return designs_; }
    CZM_TalvoMyLibraryViewUI* GetFontsView() const { return fonts_; }
    CZM_TalvoMyLibraryViewUI* GetProjectsView() const { return projects_; }

protected:
    /// The window adds its panes in tab order and names the three.
    void AddView(CZM_TalvoMyLibraryViewUI& view) { views_.push_back(&view); }
    void SetDesignsView(CZM_TalvoMyLibraryViewUI* view) { designs_ = view; }
    void SetFontsView(CZM_TalvoMyLibraryViewUI* view) { fonts_ = view; }
    void SetProjectsView(CZM_TalvoMyLibraryViewUI* view) { projects_ = view; }

private:
    Views views_;  // not owned: the window owns its panes
    CZM_TalvoMyLibraryViewUI* current_ = nullptr;
    CZM_TalvoWorkspaceUI* workspace_;
    CZM_TalvoMyLibraryViewUI* designs_ = nullptr;
    CZM_TalvoMyLibraryViewUI* projects_ = nullptr;
    CZM_TalvoMyLibraryViewUI* fonts_ = nullptr;
};
