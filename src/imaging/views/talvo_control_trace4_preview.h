// CZM_TalvoControlTrace4Preview: the picture of the trace dialog. It shows an image at a zoom,
// veiled in white by a chosen amount, with the traced outline over it; it draws and edits the
// dialog's crop rectangle with eight handles, scrolls when dragged, and reports the colour under the
// mouse while the dialog picks a colour. It sits inside a scroll view, which owns the scroll origin.
//
// Units: the image, the crop rectangle and the traced outline are in image pixels (one pixel is one
// unit of the object's coordinates); view position = image position x zoom + image origin.
#pragma once

#include "imaging/trace/trace_settings.h"
#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <QSize>

#include <cstdint>
#include <memory>

class CZM_Image;
class CZM_PackedImage;
class CZM_TalvoObject;
class QObject;

/// What the preview needs of the dialog it shows: the source picture, the crop and its flags.
class CZM_TracePreviewOwner {
public:
    virtual ~CZM_TracePreviewOwner() = default;
    /// The whole picture being traced, or null.
    virtual const CZM_PackedImage* GetSourceImage() const = 0;
    virtual bool IsCropOn() const = 0;
    /// The crop rectangle in image pixels, edited in place by the handles.
    virtual ZM_TraceRect& CropRect() = 0;
    virtual bool ShowNodes() const = 0;
    /// The crop changed: the prepared picture must be filtered again before the next trace.
    virtual void RequestRefilter() = 0;
    /// `color` is 0xFFBBGGRR; `hovering` is true while the mouse moves, false on the click.
    virtual void OnColorPicked(std::uint32_t color, bool hovering) = 0;
    /// A pick click landed outside the picture: the pick ends without a colour.
    virtual void OnColorPickCancelled() { }
};

class CZM_TalvoControlTrace4Preview : public CZM_ControlScrollViewContent {
public:
    enum class ZoomKind { Fit = 2, In = 3, Out = 4 };
    enum class DragState {
        Idle = 0,
        Pressed = 1,
        Scrolling = 2,
        TopLeft = 3,  // the eight handles, clockwise from the top-left corner
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left,
        MoveRect = 11,
    };
    static constexpr double kMinZoom = 0.1;
    static constexpr int kHandleSize = 8;  // view pixels
    static constexpr int kImageMargin = 10;  // image pixels kept around a shown image

    explicit CZM_TalvoControlTrace4Preview(CZM_TracePreviewOwner& owner);
    ~CZM_TalvoControlTrace4Preview() override;

    bool OnAttach() override;
    bool GetClientRect(ZM_RECT& rect) const override;
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;
    /// Re-reads the bounds and renders; `redraw` repaints too.
    void Redraw(bool redraw);
    /// The content's extent changed: the scroll view re-reads it, then the preview repaints.
    void NotifyContentChanged();
    bool HasSurface() const { return view_.IsValid(); }
    /// Makes the view surface anew at the control's size, white, and fits the zoom.
    void ResetView();

    /// Shows `image` (copied into the image surface); null changes nothing. No repaint.
    bool SetImage(const CZM_Image* image);
    bool SetImage(const CZM_PackedImage* image);
    /// Shows `base` with `overlay` (when not null) drawn over it at (x, y) image pixels.
    bool SetImageWithOverlay(const CZM_PackedImage* base, const CZM_Image* overlay, int x, int y);
    bool SetImageWithOverlay(const CZM_PackedImage* base, const CZM_PackedImage* overlay, int x, int y);
    /// Takes the outline to draw over the picture (null for none).
    bool SetTraceResult(std::unique_ptr<CZM_TalvoObject> object, bool redraw);
    const CZM_TalvoObject* GetTraceResult() const { return traced_.get(); }
    /// Renders and repaints.
    void Refresh() override;
    /// How much of the picture shows, 0..1; the white veil has alpha 1 - blend. No repaint.
    void SetBlend(double value) { blend_ = value; }
    /// 1: the next click picks a colour. No repaint.
    void SetPickMode(int mode) { pickMode_ = mode; }
    int GetPickMode() const { return pickMode_; }

    void Zoom(ZoomKind kind, double step, bool redraw);
    double GetZoom() const { return zoom_; }
    /// The zoom at which the picture and its margins fill the view, less 0.02.
    double FitZoom() const;
    int GetImageWidth() const { return imageRect_.right; }
    int GetImageHeight() const { return imageRect_.bottom; }
    /// The view position of the picture's top-left corner at the last render.
    void GetImageOrigin(int& x, int& y) const
    {
        x = origin_.x;
        y = origin_.y;
    }

    // The mouse, in view pixels. A press starts a pick, a handle or rectangle drag, or a scroll;
    // moves follow it; the release or a cancel ends it.
    void OnMouseDown(int x, int y);
    void OnMouseMoved(int x, int y);
    void OnMouseUp();
    /// The platform took the mouse away mid-drag: the drag ends as a release would.
    void OnDragCancelled();
    DragState GetDragState() const { return drag_; }

    /// The rendered view, for tests and the gallery.
    CZM_DrawContext& GetViewSurface() { return view_; }

private:
    friend class TracePreviewFilter;
    struct Point {
        int x = 0;
        int y = 0;
    };
    void Render();
    void Paint();
    void DrawCropOverlay();
    Point ToImage(int x, int y) const;
    Point HandlePoint(int index) const;
    bool InsideSource(Point p) const;
    /// Starts a handle (or, with MoveRect, a rectangle) drag that follows the mouse until release.
    void TrackHandle(DragState state, Point grab);
    void DragStep(int x, int y);
    /// A new image surface of the picture's size; false when none could be had.
    bool MakeImageSurface(int width, int height);
    void MoveRect(int x, int y);
    void EndTracking();
    void ViewSize(int& width, int& height) const;
    /// The size of the scroll view's frame (the window's share), which scroll bars do not change.
    QSize FrameSize() const;

    CZM_TracePreviewOwner& owner_;
    CZM_DrawContext view_;
    CZM_DrawContext image_;
    ZM_ImageRect imageRect_;
    int marginX_ = 0;
    int marginY_ = 0;
    double zoom_ = 1.0;
    QSize fittedFrame_;  // the frame size the zoom was last fitted to
    double blend_ = 1.0;
    Point origin_;
    std::unique_ptr<CZM_TalvoObject> traced_;
    int pickMode_ = 0;
    DragState drag_ = DragState::Idle;
    Point press_;
    Point grab_;
    bool dragStarted_ = false;
    ZM_RECT bounds_;
    std::unique_ptr<QObject> filter_;
};
