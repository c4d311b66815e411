// CZM_TalvoControlObjectPreview: a small picture of drawing objects fitted into the control, on
// white with a light grid. The picture is rendered once per change into a surface of the control's
// size; painting only copies it. The tile and cut-tile previews derive from it and add their mouse
// handling and the tile overlay.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/draw/preview_view.h"
#include "ui/controls/control.h"

#include <memory>
#include <vector>

class CZM_TalvoObject;
class QObject;
class QPainter;

class CZM_TalvoControlObjectPreview : public CZM_Control {
public:
    static constexpr int kFitFilled = 1;  // fit flag: paint fills
    static constexpr int kFitOutline = 2;  // fit flag: outlines only

    CZM_TalvoControlObjectPreview();
    ~CZM_TalvoControlObjectPreview() override;

    bool OnAttach() override;
    /// Kept for the subclasses; the widget itself stays enabled.
    bool Enable(bool enabled) override
    {
        enabled_ = enabled;
        return true;
    }
    bool IsEnabled() const override { return enabled_; }

    /// Shows the visible leaves of the objects (not owned; null for none) fitted with the flags.
    /// The scene starts afresh each time, so the same objects never count twice.
    virtual bool SetObjects(const std::vector<CZM_TalvoObject*>* objects, int flags);
    virtual int OnClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return 0; }
    virtual int OnMouseDragged(int /*x*/, int /*y*/) { return 0; }
    virtual int OnMouseMoved(int /*x*/, int /*y*/, bool /*flag*/) { return 0; }
    virtual void Redraw();
    virtual void UpdateIfResized();
    virtual bool ResizeSurface(int width, int height);
    virtual void DrawGrid();
    virtual void FitToObjects(int flags);
    /// The tile previews draw their tiles here.
    virtual void DrawOverlay() { }
    /// Paints the rendered surface into the control at its top-left corner; previews that follow
    /// the pointer draw their guide lines over it.
    virtual void DrawBackgroundLayer(QPainter& painter);
    /// In inches: one object's size; several: their union; none: 1 x 1.
    void GetObjectsSize(double& width, double& height) const;

    CZM_PreviewView& View() { return view_; }
    CZM_DrawContext& Context() { return context_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    friend class ObjectPreviewFilter;
    void Paint();

    CZM_DrawContext context_;
    CZM_PreviewView view_;
    const std::vector<CZM_TalvoObject*>* objects_ = nullptr;
    std::unique_ptr<QObject> filter_;
    int width_ = 0;
    int height_ = 0;
    int fitFlags_ = 0;
    bool enabled_ = true;
};
