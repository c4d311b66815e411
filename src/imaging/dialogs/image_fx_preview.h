// CZM_TalvoControlImageFxPreview: the preview of the image effect dialog. It draws every selected
// picture where it lies on the page, each replaced by its filtered preview once the effect has run,
// into an offscreen surface at a zoom of its own, and shows that surface inside its scroll view.
// The user scrolls with the bars or by dragging with the left button, and zooms with the dialog's
// buttons. The control never owns or changes the effect or its objects.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <QSize>

#include <memory>

class CZM_TalvoImageFx;
class QObject;

/// The scroll view ("uPrs") the preview sits in; it adds nothing to the platform's.
class CZM_TalvoControlImageFxPreviewScrollView : public CZM_ControlScrollView { };

class CZM_TalvoControlImageFxPreview : public CZM_ControlScrollViewContent {
public:
    static constexpr double kMinimumZoom = 0.1;
    /// Drags within this many pixels of the press point, in both directions, do not pan.
    static constexpr int kPanSlop = 5;

    enum class ZoomMode { Fit = 2, In = 3, Out = 4 };

    CZM_TalvoControlImageFxPreview();
    ~CZM_TalvoControlImageFxPreview() override;

    /// The effect whose entries are drawn (not owned; null shows white).
    void SetEffect(const CZM_TalvoImageFx* effect) { effect_ = effect; }

    bool OnAttach() override;
    /// The content at the present zoom, in view pixels.
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    /// Sizes the offscreen to the control, paints it white, scrolls to the origin and fits the zoom.
    void ResetView();
    /// Takes the effect's bounds as the content, scrolls to the origin and fits the zoom;
    /// `redraw` renders and repaints.
    void SetContent(bool redraw);
    /// Renders again and repaints (after the effect ran or the window changed size).
    void Refresh() override;
    /// Fit returns to the origin; In and Out keep the content point at the view's top left in
    /// place. The step is added to or taken from the zoom, which never goes below 0.1.
    void SetZoom(ZoomMode mode, double step, bool redraw);
    void Render();

    double GetZoom() const { return zoom_; }
    int GetOriginX() const { return originX_; }
    int GetOriginY() const { return originY_; }
    const CZM_DrawContext& Surface() const { return surface_; }

    /// The left button's pan, in control pixels: press, every move, release.
    void OnMouseDown(int x, int y);
    void TrackMouse(int x, int y);
    void OnMouseUp();

private:
    double ExtentWidth() const { return maxX_ - minX_; }
    double ExtentHeight() const { return maxY_ - minY_; }
    void FitZoom();
    void ViewSize(int& width, int& height) const;
    /// The scroll origin as the scroll view holds it (clamped to the content).
    void ScrollOrigin(int& x, int& y) const;
    void ScrollBy(int dx, int dy);
    /// The content's extent changed: the scroll view shows its bars exactly when it overflows.
    void UpdateScrollBars();
    void Paint();

    const CZM_TalvoImageFx* effect_ = nullptr;  // not owned
    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
    double zoom_ = 1.0;
    // Content bounds in 1/96 inch, that is in view pixels at zoom 1.
    double minX_ = 0.0;
    double minY_ = 0.0;
    double maxX_ = 0.0;
    double maxY_ = 0.0;
    int originX_ = 0;
    int originY_ = 0;
    enum class Pan { Idle, Pressed, Panning } pan_ = Pan::Idle;
    int pressX_ = 0;
    int pressY_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    QSize fittedFrame_;  // the frame size the zoom was last fitted to
};
