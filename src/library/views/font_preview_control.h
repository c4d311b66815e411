// CZM_TalvoControlFontPreview: the grid of the font preview window. Every font of the list of all
// fonts gets a cell with its name under it; with a text as the sample source, each cell shows a
// copy of that text set in the cell's font, fitted into the cell. A click picks a font or takes
// the pick back; the grid can show the picked fonts only.
//
// The grid draws into an off-screen surface the size of its view, only the rows in sight (and two
// more), and copies that surface into the widget when it paints. Samples are copies of the text
// built 40 at a time, when an empty cell comes into view. Positions are pixels of the control;
// the scroll origin is pixels of the whole grid.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_TalvoFont;
class CZM_TalvoFontPreviewDialog;
class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;
class QEvent;
class QObject;

class CZM_TalvoControlFontPreview : public CZM_ControlScrollViewContent {
public:
    /// Samples built in one go.
    static constexpr int kSampleBatch = 40;
    /// The cell of a grid without a sample source, pixels at zoom 1.
    static constexpr int kEmptyCellSize = 100;
    /// Packed 0x00BBGGRR.
    static constexpr std::uint32_t kBackground = 0xDDDDDD;
    static constexpr std::uint32_t kCell = 0xFFFFFF;
    static constexpr std::uint32_t kPickedFrame = 0xFF0000;  // blue
    static constexpr std::uint32_t kFrame = 0xBBBBBB;

    /// Where the cells lie: the left and top margins, and the gaps between columns and rows.
    struct Margins {
        int left = 10;
        int top = 10;
        int columnGap = 16;
        int rowGap = 30;
    };

    /// `dialog` (may be null) has its Change button follow the picks.
    CZM_TalvoControlFontPreview(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoFontPreviewDialog* dialog);
    ~CZM_TalvoControlFontPreview() override;

    /// Bound to its widget: a surface the size of the view, one empty sample per font, the first
    /// drawing, and the scroll view told and scrolled to the top.
    bool OnAttach() override;
    /// No width (the cells wrap to the view) and the height of every row of the grid.
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;
    void Refresh() override;

    /// The widget's events: paint, resize, a left click picks or drops the font under it, the
    /// wheel scrolls. True when the event was taken.
    bool HandleEvent(QEvent& event);
    /// Moves the scroll origin (clamped by the scroll view) and repaints.
    void ScrollTo(int x, int y);
    /// The number of cells or their size changed: the scroll view follows, then the grid repaints.
    void OnContentChanged();
    /// The widget changed size: a new surface, drawn again.
    bool OnResize();
    /// (Re)creates the off-screen surface at that size.
    void ResizeContext(int width, int height);
    /// Tells the scroll view that the grid's extent changed.
    void SendScrollInfoChanged();

    /// The text whose copies the cells show, or null for empty cells. Forgets every sample and
    /// pick, shows all fonts again and builds the samples of the first fonts. Not owned.
    void SetSampleObject(const CZM_TalvoObject* object);
    /// Draws the rows in sight into the surface. `framesOnly` restrokes the cell frames and
    /// leaves the rest as it was (a pick changed while all fonts are shown).
    void Redraw(bool framesOnly);
    /// The index in the font list of the font whose cell holds the point (control pixels), or -1
    /// for a point in a margin or a gap, right of the last column or below the last cell.
    int HitTest(int x, int y) const;
    /// Picks the font under the point, or takes its pick back; nothing outside the cells.
    void ToggleFontAt(int x, int y);
    /// Sample size factor, 1 for 100 %.
    void SetZoom(double factor);
    /// Forgets every pick. While only the picked fonts are shown, it also switches that off
    /// without drawing: the caller follows with SetShowSelectedOnly(false).
    void ClearSelection();
    void SetShowSelectedOnly(bool only);

    /// The one picked font and its index, or null when none or several are picked.
    const CZM_TalvoFont* GetSingleSelectedFont(std::int32_t& index) const;

    const std::vector<int>& GetPicks() const { return picks_; }
    bool IsShowingSelectedOnly() const { return showSelectedOnly_; }
    int GetColumns() const { return columns_; }
    const Margins& GetMargins() const { return margins_; }
    int GetCellWidth() const;
    int GetCellHeight() const;
    double GetZoom() const { return zoom_; }
    /// Whether the font's sample was built.
    bool HasSample(int index) const;
    int CountBuiltSamples() const;
    CZM_DrawContext& GetSurface() { return surface_; }

private:
    void Paint();
    void Wheel(int delta);
    void ClearSamples();
    /// One empty sample per font of the list.
    void MakeEmptySamples();
    /// Builds the missing samples of at most kSampleBatch fonts from `first` on.
    void BuildSamples(int first);
    void StrokeFrame(const ZM_ImageRect& cell, std::uint32_t color);
    void DrawCaption(std::string_view name, const ZM_ImageRect& caption);
    int CountShown() const;

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoFontPreviewDialog* dialog_;  // not owned
    std::vector<int> picks_;  // ascending font indices, no repeats
    int columns_ = 1;
    bool showSelectedOnly_ = false;
    Margins margins_;
    CZM_DrawContext surface_;
    int viewHeight_ = 0;
    int viewWidth_ = 400;
    int contentHeight_ = 1;
    std::vector<std::unique_ptr<CZM_TalvoObject>> samples_;  // one per font; null until built
    const CZM_TalvoObject* source_ = nullptr;  // not owned
    ZM_ImageRect box_ {0, 0, kEmptyCellSize, kEmptyCellSize};  // the source's size at zoom 1
    double zoom_ = 1.0;
    std::unique_ptr<QObject> filter_;
};
