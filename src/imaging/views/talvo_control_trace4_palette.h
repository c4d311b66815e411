// CZM_TalvoControlTrace4Palette: the colours of the trace dialog's colour-reduced picture as a grid
// of 32 x 32 swatches, row by row. A click on a swatch leaves that colour out of the colour trace
// (or takes it back); a left-out colour is crossed out. Toggling does not retrace: the dialog's
// update does. The grid scrolls by whole rows inside its scroll view.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <memory>

class CZM_Image;
struct CZM_TraceSettings;
class QObject;

/// What the palette needs of its dialog: the prepared picture and the settings it edits.
class CZM_TracePaletteOwner {
public:
    virtual ~CZM_TracePaletteOwner() = default;
    /// The colour-reduced picture whose palette is shown, or null.
    virtual const CZM_Image* GetPreparedImage() const = 0;
    /// The settings whose colorSelection flags the swatches toggle.
    virtual CZM_TraceSettings& TraceSettings() = 0;
};

class CZM_TalvoControlTrace4Palette : public CZM_ControlScrollViewContent {
public:
    static constexpr int kSwatchSize = 32;

    explicit CZM_TalvoControlTrace4Palette(CZM_TracePaletteOwner& owner);
    ~CZM_TalvoControlTrace4Palette() override;

    bool OnAttach() override;
    bool GetClientRect(ZM_RECT& rect) const override;
    /// The control's width in pixels and the number of swatch rows.
    void GetContentSize(int& width, int& height) const override;
    void SetScrollPosition(int x, int y) override;
    void OnScrollChanged(bool redraw) override;
    /// Renders and repaints.
    void Refresh() override;
    /// Re-reads the bounds and renders; `redraw` repaints too.
    void Redraw(bool redraw);
    /// The size changed: new columns and a new surface.
    void OnResized();
    /// After a colour reduction: renders the new palette from its first row.
    void Reset();
    /// Toggles the swatch under (x, y), control pixels from the visible top; false when none is there.
    bool OnClick(int x, int y);

    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    CZM_DrawContext& GetSurface() { return surface_; }

private:
    bool CreateSurface(int width, int height);
    int FirstRow() const;
    void Render();
    void Paint();

    CZM_TracePaletteOwner& owner_;
    CZM_DrawContext surface_;
    int columns_ = 1;
    int width_ = 400;
    int height_ = 0;
    int rows_ = 1;
    std::unique_ptr<QObject> filter_;
};
