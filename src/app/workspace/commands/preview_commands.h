// The canvas's cut preview: 'mPrv' lays the current page out as the cutter would take it and shows
// that on the canvas, with the small options window beside it; 'mPro' edits the preview's display
// options.
//
// While the preview is shown the canvas paints the layout's objects, and the layout links the
// page's objects to their cut replacements. Nothing may change the page meanwhile: the window
// ends the preview before it runs any other command or selects a tool, and the panels that edit
// the page (tools, quick bar, layers, page bar) are disabled for as long as it lasts.
#pragma once

#include <cstdint>
#include <memory>

class CZM_CommandTable;
class CZM_CutPreviewHost;
class CZM_TalvoCutLayout;
class CZM_Preferences;
class CZM_TalvoPreviewOptionsDialog4;
class CZM_TalvoWorkspaceDialog;
class CZM_TalvoWorkspaceUI;
class QWidget;

class CZM_CutPreviewMode {
public:
    /// Preview flags: one bit per preference.
    static constexpr int kNodes = 1;
    static constexpr int kRegMarks = 2;
    static constexpr int kCut = 4;
    static constexpr int kDraw = 8;
    static constexpr int kScore = 16;
    static constexpr int kPrint = 32;
    static constexpr int kPrintMargins = 64;

    /// The preview is shown in `window`, whose panels that edit the page it turns off meanwhile.
    CZM_CutPreviewMode(CZM_TalvoWorkspaceDialog& window, CZM_Preferences& preferences);
    ~CZM_CutPreviewMode();
    CZM_CutPreviewMode(const CZM_CutPreviewMode&) = delete;
    CZM_CutPreviewMode& operator=(const CZM_CutPreviewMode&) = delete;

    /// 'mPrv': shows the current page's cut layout on the canvas; false without a page or canvas.
    bool Show();
    /// Leaves the preview: the options window goes, the layout lets go of the page, the canvas
    /// shows the page again and the panels come back. Nothing when no preview is shown.
    void End();
    bool IsActive() const { return active_; }
    /// The flag word of the preferences; the marks bit only for a cutter with registration marks.
    int GetPreviewFlags() const;
    /// The options window while the preview is shown, else null.
    CZM_TalvoPreviewOptionsDialog4* GetOptionsWindow() const { return options_.get(); }
    /// How many objects the preview's layout cuts (0 when no preview is shown).
    int GetPreviewObjectCount() const;
    /// The layout the preview shows, prepared with the area and the simplify preferences; null
    /// when no preview is shown.
    const CZM_TalvoCutLayout* GetPreviewLayout() const;

private:
    class LayoutJob;
    class MarksHost;
    /// Enters the preview mode: what edits the page beside the canvas is disabled and the options
    /// window opens over the main window.
    void ShowPreviewOptions();
    void Redraw();

    CZM_TalvoWorkspaceDialog& workspace_;
    CZM_Preferences& preferences_;
    std::unique_ptr<LayoutJob> job_;
    std::unique_ptr<LayoutJob> secondJob_;  // stays empty: nothing is printed beside the cut
    std::unique_ptr<MarksHost> host_;
    std::unique_ptr<CZM_TalvoPreviewOptionsDialog4> options_;
    bool active_ = false;
};

/// 'mPrv' and 'mPro'. The mode is the window's and outlives the table's use of it.
void RegisterPreviewCommands(CZM_CommandTable& table, CZM_CutPreviewMode& mode,
                             CZM_TalvoWorkspaceUI& workspace, CZM_Preferences& preferences);
/// True for the commands that leave the preview as it is (its own).
bool KeepsCutPreview(std::uint32_t command);
