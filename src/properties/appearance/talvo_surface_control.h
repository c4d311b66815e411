// CZM_TalvoSurfaceControl: the base of the appearance controls that draw themselves (the gradient
// previews and stop slider, the preset list, the dash preview). It keeps one cairo surface at the
// widget's size and screen scale; Render paints into it, and a paint of the widget only copies it.
// Mouse presses, moves and releases arrive as OnPress, OnDrag and OnRelease in widget pixels.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control.h"

#include <memory>

class QObject;
class QPainter;

class CZM_TalvoSurfaceControl : public CZM_Control {
public:
    CZM_TalvoSurfaceControl();
    ~CZM_TalvoSurfaceControl() override;

    /// Makes the surface, renders and starts watching the widget's paints and mouse.
    bool OnAttach() override;
    /// Renders again and marks the widget for display.
    void Refresh() override;

    /// Paints the whole picture into Surface(), which has the widget's size in logical pixels.
    virtual void Render() = 0;
    virtual void OnPress(int /*x*/, int /*y*/, bool /*primary*/) { }
    virtual void OnDrag(int /*x*/, int /*y*/) { }
    virtual void OnRelease(int /*x*/, int /*y*/) { }

    CZM_DrawContext& Surface() { return surface_; }
    int SurfaceWidth() const { return width_; }
    int SurfaceHeight() const { return height_; }

private:
    friend class SurfaceControlFilter;
    /// Follows the widget's size and scale; true when the surface is usable.
    bool EnsureSurface();
    void Paint(QPainter& painter);

    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1.0;
};
