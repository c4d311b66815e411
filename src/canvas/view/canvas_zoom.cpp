// Zoom and scrolling of the canvas. The canvas keeps its own scroll position; its scroll view only
// shows it and reports the user's scrolling back (canvas_view.cpp).
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>

namespace {

CZM_MatLayoutFlags RelayoutFlags(const CZM_TalvoWorkspaceUI* workspace, bool repaint)
{
    const CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr;
    const bool vertical
        = document != nullptr && document->GetMatOrientation() == CZM_MatOrientation::Vertical;
    const CZM_MatLayoutFlags layout
        = vertical ? CZM_MatLayoutFlags::MaterialVertical : CZM_MatLayoutFlags::MatHorizontal;
    return repaint ? layout | CZM_MatLayoutFlags::Repaint : layout;
}

}  // namespace

void CZM_TalvoControlMatUI::SetZoom(double zoom)
{
    if (!std::isfinite(zoom)) {
        return;
    }
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    SetMatSize(requestedMatSize_.x, requestedMatSize_.y, RelayoutFlags(workspace_, true));
}

// A zoom that also scrolls draws the page once, at the new zoom and the new scroll position
// together: drawing it at the zoom first would draw every object twice, once where the scroll
// then takes it away.
void CZM_TalvoControlMatUI::LayOutAtZoom(double zoom)
{
    if (std::isfinite(zoom)) {
        const double clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
        KeepViewBeforeZoom();
        zoom_ = clamped;
    }
    SetMatSize(requestedMatSize_.x, requestedMatSize_.y, RelayoutFlags(workspace_, false));
}

void CZM_TalvoControlMatUI::ScrollAfterZoom(int x, int y)
{
    // The scroll view, where there is one, takes the new range and position, lays its bars out
    // for them and so draws the view once; a canvas without one draws it here.
    scrollX_ = std::max(0, x);
    scrollY_ = std::max(0, y);
    scrollInfoPending_ = true;
    if (view_ != nullptr) {
        view_->SyncScrollBars(true);
    }
    if (scrollInfoPending_) {
        int width = 0;
        int height = 0;
        OnGetScrollInfo(width, height, x, y);
    }
}

CZM_Point<int> CZM_TalvoControlMatUI::ScrollCentring(double x, double y) const
{
    const double k = kPixelsPerInch * zoom_;
    return {static_cast<int>(std::max(0.0, originX_ + x * k - viewWidth_ * 0.5)),
            static_cast<int>(std::max(0.0, originY_ + y * k - viewHeight_ * 0.5))};
}

void CZM_TalvoControlMatUI::ZoomAtPoint(double zoom, double x, double y)
{
    LayOutAtZoom(zoom);
    const CZM_Point<int> scroll = ScrollCentring(x, y);
    ScrollAfterZoom(scroll.x, scroll.y);
}

void CZM_TalvoControlMatUI::ZoomAtPointBeforeRepaint(double zoom, double x, double y)
{
    LayOutAtZoom(zoom);
    const CZM_Point<int> scroll = ScrollCentring(x, y);
    SetScrollPositionBeforeRepaint(scroll.x, scroll.y);
}

double CZM_TalvoControlMatUI::ZoomToRect(const CZM_Bounds& pixels96)
{
    const double width = pixels96.right - pixels96.left;
    const double height = pixels96.bottom - pixels96.top;
    double zoom = std::min(viewWidth_ / width, viewHeight_ / height);
    // An empty rectangle would ask for an infinite zoom: keep to what the view can show.
    if (std::isnan(zoom) || zoom <= 0) {
        zoom = zoom_;
    }
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr) {
        // The document keeps its zoom strictly inside the limits; at a limit it keeps its own.
        (void)document->SetZoom(zoom);
    }
    LayOutAtZoom(zoom);
    const double cx = (width * 0.5 + pixels96.left) * zoom_;
    const double cy = (height * 0.5 + pixels96.top) * zoom_;
    const double sx = std::max(0.0, originX_ + cx - viewWidth_ * 0.5);
    const double sy = std::max(0.0, originY_ + cy - viewHeight_ * 0.5);
    ScrollAfterZoom(static_cast<int>(sx), static_cast<int>(sy));
    return zoom_;
}

double CZM_TalvoControlMatUI::ZoomToFitMat() const
{
    // The fit is of the room the view has without its scroll bars: the bars shown at the zoom of
    // the moment would make it a smaller fit after a zoom in than from the fit itself.
    int width = viewWidth_;
    int height = viewHeight_;
    if (view_ != nullptr) {
        view_->GetRoomWithoutBars(width, height);
    }
    // The mat's insets grow with the zoom (2 x (40 + 12) = 104 pixels at zoom 1); the margins
    // around it, on both sides, do not. A fitted view so needs no scroll bar.
    const double zx = (width - 2.0 * marginLeft_) / (104 + contentWidth_ * kPixelsPerInch);
    const double zy = (height - 2.0 * marginTop_) / (104 + contentHeight_ * kPixelsPerInch);
    return std::min(zx, zy);
}

void CZM_TalvoControlMatUI::HoldFit()
{
    heldFit_ = CurrentFittedView();
}

CZM_TalvoControlMatUI::FittedView CZM_TalvoControlMatUI::CurrentFittedView() const
{
    return {zoom_, scrollX_, scrollY_, contentWidth_, contentHeight_};
}

bool CZM_TalvoControlMatUI::FitsAgainAfterResize()
{
    // A zoom, a scroll or another mat since the fit is the user's view, which a resize keeps.
    if (heldFit_ && *heldFit_ != CurrentFittedView()) {
        heldFit_.reset();
    }
    return heldFit_ && ZoomToFitMat() != zoom_;
}

void CZM_TalvoControlMatUI::FitAgain()
{
    // The workspace takes the zoom as the document's and shows it in its fields; it zooms the
    // canvas, which draws the view once.
    const double zoom = ZoomToFitMat();
    if (workspace_ != nullptr) {
        workspace_->SetZoomAt(zoom, 0.0, 0.0);
    } else {
        ZoomAtPoint(zoom, 0.0, 0.0);
    }
    HoldFit();
    if (workspace_ != nullptr) {
        workspace_->OnMatFittedAgain();
    }
}

void CZM_TalvoControlMatUI::ClampScrollToRange()
{
    int rangeX = 0;
    int rangeY = 0;
    GetScrollRange(rangeX, rangeY);
    scrollX_ = std::clamp(scrollX_, 0, rangeX);
    scrollY_ = std::clamp(scrollY_, 0, rangeY);
}

void CZM_TalvoControlMatUI::OnGetScrollInfo(int& imageWidth, int& imageHeight, int& x, int& y)
{
    GetScrollPosition(imageWidth, imageHeight);
    ClampScrollToRange();
    x = scrollX_;
    y = scrollY_;
    if (scrollInfoPending_) {
        scrollInfoPending_ = false;
        UpdateAfterScroll();
    }
}

void CZM_TalvoControlMatUI::OnScrollTo(int x, int y)
{
    scrollX_ = std::max(0, x);
    scrollY_ = std::max(0, y);
    UpdateAfterScroll();
}

void CZM_TalvoControlMatUI::SetScrollPosition(int x, int y)
{
    scrollX_ = std::max(0, x);
    scrollY_ = std::max(0, y);
    PostScrollInfoChanged();
}

void CZM_TalvoControlMatUI::SetScrollPositionBeforeRepaint(int x, int y)
{
    scrollX_ = x;
    scrollY_ = y;
    ClampScrollToRange();
    // Without the scroll pending, the scroll view's look-up of the position draws nothing.
    scrollInfoPending_ = false;
    if (view_ != nullptr) {
        view_->SyncScrollBars();
    }
}

void CZM_TalvoControlMatUI::PostScrollInfoChanged()
{
    scrollInfoPending_ = true;
    if (view_ != nullptr) {
        view_->SyncScrollBars();
    }
}

void CZM_TalvoControlMatUI::UpdateAfterScroll()
{
    scrollX_ = std::max(0, scrollX_);
    scrollY_ = std::max(0, scrollY_);
    if (previewShown_) {
        ShowCutJobPreview(previewJob_, previewSecondJob_, previewIndex_);
        return;
    }
    // The mat is the same, only scrolled: the objects layer stays usable.
    const bool current = objectsLayerCurrent_;
    const bool moved = !current || objectsLayerPlacement_ != CurrentPlacement();
    DrawMat(matLayer_);
    objectsLayerCurrent_ = current;
    // A view a zoom step left, come back to, is shown as it was kept.
    if (moved && ShowKeptView()) {
        return;
    }
    // A new drawing of the objects layer is put in the composed view as it is drawn.
    bool composed = false;
    if (!ScrollObjectsLayer()) {
        if (ShowScaledObjects()) {
            return;
        }
        objectsLayerCurrent_ = false;
        DrawDocument(objectsLayer_, 255);
        composed = objectsLayerCurrent_;
    }
    CZM_DrawContext* source = &objectsLayer_;
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (currentToolKind_ == CZM_ToolKind::ArrowNode && page != nullptr) {
        source = &ObjectsWithNodeMarkers(*page);
    }
    if (source != &objectsLayer_ || !composed) {
        source->PaintOnto(0, 0, composedView_);
    }
    DrawSelection(composedView_);
    DrawRulerMarkers(false);
    Invalidate();
}

void CZM_TalvoControlMatUI::GetScrollRange(int& width, int& height) const
{
    int imageWidth = 0;
    int imageHeight = 0;
    GetScrollPosition(imageWidth, imageHeight);
    width = std::max(0, imageWidth - viewWidth_);
    height = std::max(0, imageHeight - viewHeight_);
}

void CZM_TalvoControlMatUI::SetScrollRange(int width, int height)
{
    scrollRangeW_ = width;
    scrollRangeH_ = height;
}

void CZM_TalvoControlMatUI::GetViewCenterInDocument(double& x, double& y) const
{
    ViewToDocument(viewWidth_ / 2, viewHeight_ / 2, x, y);
}

void CZM_TalvoControlMatUI::GetVisibleMatCenter(double& x, double& y) const
{
    const double k = kPixelsPerInch * zoom_;
    const double matWidth = contentWidth_ * k;
    const double matHeight = contentHeight_ * k;
    const double vx = originX_ + matWidth > viewWidth_ ? viewWidth_ / 2 : originX_ + matWidth * 0.5;
    const double vy = originY_ + matHeight > viewHeight_ ? viewHeight_ / 2 : originY_ + matHeight * 0.5;
    ViewToDocument(vx, vy, x, y);
}

void CZM_TalvoControlMatUI::GetNewObjectPosition(double& x, double& y) const
{
    const double k = kPixelsPerInch * zoom_;
    const double matWidth = contentWidth_ * k;
    const double matHeight = contentHeight_ * k;
    double vx = originX_ + matWidth > viewWidth_ ? viewWidth_ / 4 : matWidth * 0.25 + originX_;
    double vy = originY_ + matHeight > viewHeight_ ? viewHeight_ / 4 : matHeight * 0.25 + originY_;
    vx = std::max(vx, originX_ + 0.3 * k);
    vy = std::max(vy, originY_ + 0.3 * k);
    ViewToDocument(vx, vy, x, y);
}

bool CZM_TalvoControlMatUI::IsDocumentPointVisible(double x, double y) const
{
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    ViewToDocument(0, 0, x0, y0);
    ViewToDocument(viewWidth_, viewHeight_, x1, y1);
    return x0 <= x && x <= x1 && y0 <= y && y <= y1;
}
