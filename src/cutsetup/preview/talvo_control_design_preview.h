// CZM_TalvoControlDesignPreview: the base of the small self-drawn pictures of a design in the cut
// windows (the tiles over the design in the cut settings and the tiling dialog, the weed box in
// the weeding dialog): the design fitted into the control, optionally on a light grid, drawn once
// per layout and kept, and an overlay that the subclass draws over the kept picture each time its
// own state changes. The primary button's press, drag and release and the pointer's hover reach
// the subclass in control pixels.
//
// Ownership: the design's objects are the caller's and outlive the preview.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/draw/preview_view.h"
#include "objects/object.h"
#include "ui/controls/control.h"

#include <memory>

class QObject;

class CZM_TalvoControlDesignPreview : public CZM_Control {
public:
    /// `flags`: how the design is drawn; `grid`: a light grid behind it.
    CZM_TalvoControlDesignPreview(CZM_DrawFlags flags, bool grid);
    ~CZM_TalvoControlDesignPreview() override;

    bool OnAttach() override;
    /// Only stored: a disabled preview ignores the mouse.
    bool Enable(bool enabled) override;
    bool IsEnabled() const override { return enabled_; }

    /// The design (not owned; null for none), drawn anew.
    void SetDesign(const CZM_ObjectList* objects);
    /// What the page's objects give to be cut (the root of the page's tree, the caller's), for a
    /// window about to show: a control that has not had the size it shows at yet draws the design
    /// when it gets it, not once before at the size it was made at. Collected and taken in one
    /// walk, where a list of them would be collected in one and taken in another.
    void SetCutDesignBeforeShowing(CZM_TalvoObject& root);
    /// Draws the design again at the control's size, then the overlay.
    void LayoutSurface();
    /// The overlay again over the kept design, and a redisplay.
    void Repaint();

    /// A control pixel in inches of the page, and back, as the last layout placed the design.
    void PixelToInches(int x, int y, double& inchX, double& inchY) const;
    void InchesToPixel(double inchX, double inchY, int& x, int& y) const;
    /// How often the design itself was drawn (repaints of the overlay reuse it).
    int GetDesignDraws() const { return designDraws_; }
    const CZM_DrawContext& GetSurface() const { return surface_; }
    CZM_DrawContext& GetSurface() { return surface_; }

    // The mouse, in control pixels; the defaults do nothing.
    virtual void OnPress(int /*x*/, int /*y*/) { }
    virtual void OnDrag(int /*x*/, int /*y*/) { }
    virtual void OnRelease(int /*x*/, int /*y*/) { }
    virtual void OnHover(int /*x*/, int /*y*/) { }

protected:
    CZM_PreviewView& View() { return view_; }
    /// The control's size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Called before each layout, to bring the scene up to date.
    virtual void PrepareScene() { }
    /// Whether there is anything to fit; by default the design's objects.
    virtual bool HasScene() const { return !view_.Objects().empty(); }
    /// Draws over the kept design (the surface is in control pixels).
    virtual void DrawOverlay(CZM_DrawContext& /*surface*/) { }
    /// A line across the whole control through the point, horizontal or vertical, for the
    /// subclasses' guide lines.
    void DrawGuideLine(CZM_DrawContext& surface, int x, int y, bool horizontal) const;

private:
    void TakeDesign(const CZM_ObjectList* objects);
    void PaintToScreen();
    void DrawGrid();
    /// The scene fitted into the kept picture inside the margin; nothing without a scene.
    void DrawContent();

    CZM_DrawFlags flags_;
    bool grid_;
    CZM_PreviewView view_;
    CZM_DrawContext surface_;
    CZM_DrawContext design_;  // the grid and the design, without the overlay
    std::unique_ptr<QObject> filter_;
    int width_ = 1;
    int height_ = 1;
    int designDraws_ = 0;
    bool enabled_ = true;
};
