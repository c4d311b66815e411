// The picture view of the scan-to-cut wizard and its magnifier.
//
// CZM_TalvoControlScanCutPreview shows the wizard's picture, zoomed and scrolled, with the four
// points of the current step over it: in the first step the mat's corners, joined by an outline,
// in the second the registration marks, as crosses. The user drags a point with the left button;
// with Shift held it moves one picture pixel per screen pixel, for fine placing at any zoom. While
// a point is held, CZM_TalvoControlScanCutZoomPreview shows the picture at full size around it.
//
// The points belong to the wizard (CZM_TalvoScanCutPoints); the views read and move them and own
// only their drawing surfaces. Coordinates: points in picture pixels; mouse and origin in the
// preview's pixels.
#pragma once

#include "geometry/math/point.h"
#include "objects/draw/draw_context.h"
#include "ui/controls/control.h"
#include "ui/controls/control_scroll_view.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <memory>

class CZM_Image;
class QObject;

/// The wizard's points: four per step, top-left, top-right, bottom-left, bottom-right.
struct CZM_TalvoScanCutPoints {
    enum Step { Corners = 0, Marks = 1 };

    Step step = Corners;
    std::array<std::array<CZM_PointD, 4>, 2> points {};

    std::array<CZM_PointD, 4>& Current() { return points[step]; }
    const std::array<CZM_PointD, 4>& Current() const { return points[step]; }
    /// The current step's points as a rectangle inset by a quarter of the picture's shorter side.
    void ResetCurrent(int width, int height);
};

/// The colours of the four points (packed 0xAABBGGRR, red in the low byte), by point.
inline constexpr std::array<std::uint32_t, 4> kScanCutPointColors {0xFF0000FF, 0xFF00FF00, 0xFFFF00FF,
                                                                   0xFFFF0000};

/// Draws the step's points as the views show them, `scale` view pixels to a picture pixel: the
/// corner outline and squares of `squareSide`, or crosses of half-length `crossHalf` (view pixels).
void DrawScanCutPoints(CZM_DrawContext& context, const CZM_TalvoScanCutPoints& points, double scale,
                       double squareSide, double crossHalf);

/// The magnifier ("uZom"): the picture at full size around one point.
class CZM_TalvoControlScanCutZoomPreview : public CZM_Control {
public:
    CZM_TalvoControlScanCutZoomPreview();
    ~CZM_TalvoControlScanCutZoomPreview() override;

    bool OnAttach() override;
    /// Shows `picture` (or white without one) with the points, centred on the picture point.
    void Update(const CZM_DrawContext* picture, const CZM_TalvoScanCutPoints& points, CZM_PointD at);
    const CZM_DrawContext& Surface() const { return surface_; }

private:
    void ResizeSurface();
    void Paint();

    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
};

/// The scroll view ("uSts") the preview sits in; it adds nothing to the platform's.
class CZM_TalvoControlScanCutPreviewScrollView : public CZM_ControlScrollView { };

/// The preview ("uStv").
class CZM_TalvoControlScanCutPreview : public CZM_ControlScrollViewContent {
public:
    enum class ZoomMode { FitWidth = 0, Actual = 1, Fit = 2, In = 3, Out = 4 };
    static constexpr double kMinimumZoom = 0.1;
    static constexpr int kMargin = 10;  // view pixels around the picture
    static constexpr int kMarkSize = 14;  // view pixels
    /// Presses and moves within this many pixels of the press point do not yet drag.
    static constexpr int kDragSlop = 1;

    CZM_TalvoControlScanCutPreview();
    ~CZM_TalvoControlScanCutPreview() override;

    /// The wizard's points and its magnifier; neither is owned, either may be null.
    void SetPoints(CZM_TalvoScanCutPoints* points) { points_ = points; }
    void SetMagnifier(CZM_TalvoControlScanCutZoomPreview* magnifier) { magnifier_ = magnifier; }

    bool OnAttach() override;
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    /// Takes a copy of the picture; null shows black, as for a picture that failed to load.
    void SetImage(const CZM_Image* picture);
    /// No picture yet: the view is white.
    void ClearImage();
    bool HasImage() const { return picture_.IsValid(); }
    /// FitWidth fits the picture's width, Actual shows it at full size, Fit shows it whole and
    /// scrolls to the origin; In and Out add or take the step, keeping the picture point at the
    /// view's top left in place. Zooming out stops at 0.1, or at the fitted zoom when that is less.
    void SetZoom(ZoomMode mode, double step, bool redraw);
    /// Draws again and repaints.
    void Refresh() override;
    void Redraw();

    double GetZoom() const { return zoom_; }
    int GetOriginX() const { return originX_; }
    int GetOriginY() const { return originY_; }
    const CZM_DrawContext& Surface() const { return surface_; }
    /// The picture at full size, as the magnifier shows it.
    const CZM_DrawContext& PictureSurface() const { return picture_; }
    /// Where a preview pixel lies on the picture.
    CZM_PointD ToPicture(double x, double y) const;

    /// The scroll bars take the content size and origin the preview has now.
    void NotifyScrollInfoChanged();
    /// Moves the scroll origin back onto a whole picture pixel at the current zoom and draws again.
    void SnapScrollPosition();

    /// The left button, in preview pixels: the press picks the point under it (TrackMark), each
    /// move drags it (Shift for fine moves), the release lets it go.
    void TrackMark(int x, int y);
    void DragMark(int x, int y, bool shift);
    void OnMouseUp();
    /// The point being dragged: 0 none, else 1 + its index.
    int GetHeldPoint() const { return held_; }

private:
    double PictureWidth() const { return picture_.IsValid() ? picture_.GetWidth() : 0.0; }
    double PictureHeight() const { return picture_.IsValid() ? picture_.GetHeight() : 0.0; }
    double FitZoom() const;
    void ViewSize(int& width, int& height) const;
    /// Zooms to fit the frame it now has.
    void FitToFrame();
    /// Gives the scroll view the new extent and moves its origin, drawing nothing until done.
    void MoveView(int x, int y);
    void UpdateZoomPreview(CZM_PointD at);
    void Paint();

    CZM_TalvoScanCutPoints* points_ = nullptr;  // the wizard's
    CZM_TalvoControlScanCutZoomPreview* magnifier_ = nullptr;  // the wizard's
    CZM_DrawContext surface_;  // the view, at the control's size
    CZM_DrawContext picture_;  // the picture at full size
    bool failed_ = false;  // a picture was asked for and none could be shown
    std::unique_ptr<QObject> filter_;
    double zoom_ = 1.0;
    int originX_ = 0;  // where the picture's (0, 0) lies in the view
    int originY_ = 0;
    int held_ = 0;
    bool dragging_ = false;
    CZM_PointD grab_ {};  // point minus mouse, picture pixels
    CZM_Point<int> press_ {};
    CZM_Point<int> lastMouse_ {};  // at the last plain move
    CZM_PointD lastPoint_ {};
    bool movingView_ = false;  // the zoom and origin change together: one draw, after
    QSize fittedFrame_;  // the frame size the zoom was last fitted to
};
