/*
 * Paints a cut preview into an off-screen surface and shows that surface on the widget: the
 * machine, the mat page, the design's copies where the cutter puts them, feed arrows and rulers.
 * An event filter turns the widget's paint, resize and mouse events into calls here. Layout fixes
 * the machine offset, page and zoom in that order, and Paint then works out the copies and draws
 * from the back to the front. Zoom, scroll origin, margins and machine offset are shared by
 * drawing and hit testing, so a change to one transform has to be matched in the others.
 */
#include "cutsetup/preview/talvo_control_cut_preview.h"

#include "cutsetup/preview/talvo_control_cut_preview_cutter.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_preview_data.h"
#include "document/document.h"
#include "objects/draw/draw_flags.h"
#include "objects/object.h"
#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The value must fit an int,
// because the cast is undefined beyond that range.
int Truncate(double value)
{
    return static_cast<int>(std::trunc(value));
}

/// The largest copy cache, logical pixels: larger designs are drawn copy by copy.
constexpr int kMaxCacheSide = 4096;

}  // namespace

/// Hands the preview widget's paint and mouse events to the preview.
class CutPreviewFilter final : public QObject {
public:
    explicit CutPreviewFilter(CZM_TalvoControlCutPreview& preview)
        : preview_(preview)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != preview_.GetWidget()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            // Returning true ends the event here, so the widget's own paint handler does not run
            // after the surface has been shown.
            preview_.PaintToScreen();
            return true;
        case QEvent::Resize:
            // Without kKeepZoom, a surface remade for the new size also refits the zoom to the
            // page's width. Returning false lets the widget handle the resize too.
            preview_.Paint(0);
            return false;
        case QEvent::MouseButtonPress: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if (mouse.button() == Qt::LeftButton) {
                const QPoint at = mouse.position().toPoint();
                (void)preview_.OnMouseDown(at.x(), at.y());
            }
            return true;
        }
        case QEvent::MouseMove: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if ((mouse.buttons() & Qt::LeftButton) != 0) {
                const QPoint at = mouse.position().toPoint();
                preview_.OnMouseDragged(at.x(), at.y());
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            preview_.OnMouseUp();
            return true;
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlCutPreview& preview_;
};

CZM_TalvoControlCutPreview::CZM_TalvoControlCutPreview(const CZM_TalvoDocument& document,
                                                       const CZM_TalvoCutter* cutter)
    : document_(document)
    , cutter_(cutter)
{
    // With no cutter the kind is -1, which reaches the default case and leaves the members at
    // their initial values. feedArrows_ is a bit mask that Paint reads: bit 1 draws the row at the
    // page's end, bit 2 the row at its start. Creating the hook also makes Layout fit the whole
    // machine instead of the mat.
    const int kind = cutter != nullptr ? cutter->GetFamilyNumber() : -1;
    switch (kind) {
    case 2:
    case 14:
        feedArrows_ = 1;
        hook_ = std::make_unique<CZM_TalvoControlCutPreview_Quillon>();
        break;
    case 53:
    case 54:
        feedArrows_ = 1;
        break;
    case 6:
    case 44:
    case 52:
        startCorner_ = 0;
        break;
    case 38:
        startCorner_ = 2;
        break;
    default:
        break;
    }
}

CZM_TalvoControlCutPreview::~CZM_TalvoControlCutPreview()
{
    // The filter holds a reference to this preview, so it is taken off the widget before the
    // members it would call into are destroyed.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlCutPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<CutPreviewFilter>(*this);
    widget->installEventFilter(filter_.get());
    // Tells Qt that the widget paints its whole area, so Qt does not erase the background first.
    // The surface therefore has to cover the full client area, which is why EnsureSurface sizes it
    // from the client rectangle.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    Layout();
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
    return true;
}

bool CZM_TalvoControlCutPreview::GetClientRect(ZM_RECT& rect) const
{
    const QWidget* widget = GetWidget();
    // The rectangle is written even without a widget, as an empty one, because callers here ignore
    // the result and go on to use the rectangle.
    rect = {0, 0, widget != nullptr ? widget->width() : 0, widget != nullptr ? widget->height() : 0};
    return widget != nullptr;
}

bool CZM_TalvoControlCutPreview::IsHorizontal() const
{
    return document_.GetMatOrientation() == CZM_MatOrientation::Horizontal;
}

CZM_TalvoControlCutPreview::MatSize CZM_TalvoControlCutPreview::CurrentMatSize() const
{
    const CZM_SizePair<double> mat = document_.GetMatSizeSwapped();
    MatSize size {mat.first, mat.second};
    const CZM_TalvoCutJob* job = data_ != nullptr ? data_->GetCutJob() : nullptr;
    // With copies on, the page becomes the area the job's copies take up instead of the mat, so
    // the fit, the page and the rulers all follow that area.
    if (job != nullptr && job->GetCopiesEnabled()) {
        size = {job->GetCopiesExtentA(), job->GetCopiesExtentB()};
    }
    return size;
}

void CZM_TalvoControlCutPreview::SetPageSize(double first, double second)
{
    // The sizes are inches in the mat's own order and are turned here for a horizontal mat: first
    // 12 and second 24 give a page 24 wide and 12 high. page_ and content_ are kept without zoom,
    // and page_ is shifted by the machine offset, so that offset must be set before this call.
    const bool horizontal = IsHorizontal();
    pageWidth_ = horizontal ? second : first;
    pageHeight_ = horizontal ? first : second;
    content_ = {0, 0, Truncate(2 * marginX_ + kPixelsPerInch * pageWidth_),
                Truncate(2 * marginY_ + kPixelsPerInch * pageHeight_)};
    // The margins are copied here so that DocumentToView, ViewToDocument and EnterPageSpace share
    // the values this page was laid out with.
    layoutMarginX_ = marginX_;
    layoutMarginY_ = marginY_;
    page_.left = Truncate(kPixelsPerInch * machineOffsetX_);
    page_.top = Truncate(kPixelsPerInch * machineOffsetY_);
    page_.right = Truncate(kPixelsPerInch * pageWidth_ + page_.left);
    page_.bottom = Truncate(kPixelsPerInch * pageHeight_ + page_.top);
}

void CZM_TalvoControlCutPreview::GetContentSize(int& width, int& height) const
{
    const double s = kPixelsPerInch * zoom_;
    double w = machineOffsetX_ * s + 2 * marginX_ + page_.Width() * zoom_;
    double h = machineOffsetY_ * s + 2 * marginY_ + page_.Height() * zoom_;
    // A machine wider than 2 screen pixels decides the size. Upright, the width becomes the
    // machine's width plus one margin and the machine's height is added to the page's; for a
    // horizontal mat the two axes trade places.
    if (hook_ && hook_->GetMachineWidth() * s > 2.0) {
        if (IsHorizontal()) {
            h = hook_->GetMachineWidth() * s + marginX_;
            w += hook_->GetMachineHeight() * s;
        } else {
            w = hook_->GetMachineWidth() * s + marginX_;
            h += hook_->GetMachineHeight() * s;
        }
    }
    width = Truncate(w);
    height = Truncate(h);
}

bool CZM_TalvoControlCutPreview::EnsureSurface()
{
    ZM_RECT client;
    GetClientRect(client);
    const int w = std::max(1, client.Width());
    const int h = std::max(1, client.Height());
    const QWidget* widget = GetWidget();
    const double scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    // The scale is compared rounded up, so a screen at 1.25 expects a surface at 2.
    // CreateScreenSurface has to round the same way, or the surface would be remade on each call.
    // The result is true just when a new surface was made; false covers both an unchanged surface
    // and a failed one, so Paint checks IsValid as well.
    if (surface_.IsValid() && surface_.GetWidth() == w && surface_.GetHeight() == h
        && surface_.GetDeviceScale() == std::max(1.0, std::ceil(scale))) {
        return false;
    }
    if (!CreateScreenSurface(surface_, widget, w, h)) {
        return false;
    }
    surface_.PaintColor(kPageColor);
    // The copy cache was created with the old surface's device scale, so it has to be drawn again.
    cacheValid_ = false;
    return true;
}

void CZM_TalvoControlCutPreview::Layout()
{
    // The order matters. ComputeZoom reads the surface's size, the page and the machine offsets;
    // the page is built from the offsets, and the offsets come from the hook's own layout.
    const MatSize size = CurrentMatSize();
    (void)EnsureSurface();
    if (hook_) {
        (void)hook_->Layout(document_, size.first, size.second);
        machineOffsetX_ = hook_->GetMatOffsetX();
        machineOffsetY_ = hook_->GetMatOffsetY();
    } else {
        machineOffsetX_ = 0.0;
        machineOffsetY_ = 0.0;
    }
    SetPageSize(size.first, size.second);
    int x = 0;
    int y = 0;
    zoom_ = ComputeZoom(hook_ ? ZoomKind::FitMachine : ZoomKind::FitMat, x, y);
    cacheValid_ = false;
    ScrollToPosition(x, y);
}

double CZM_TalvoControlCutPreview::ComputeZoom(ZoomKind kind, int& scrollX, int& scrollY) const
{
    // Returns the zoom and, for some kinds, the scroll position that goes with it. FitWidth, an
    // unknown kind and a job fit with nothing to show leave scrollX and scrollY as the caller set
    // them, so Zoom then keeps the present position.
    const double W = surface_.GetWidth();
    const double H = surface_.GetHeight();
    const double pageW = std::max(1, page_.Width());
    const double pageH = std::max(1, page_.Height());
    // A long roll of media shrinks a fit towards nothing: the zoom never falls under the least.
    const auto clamp
        = [](double zoom) { return std::isfinite(zoom) ? std::max(kMinZoom / 10.0, zoom) : 1.0; };
    const auto fitMat = [&] {
        // The 0.02 leaves a little air around the mat: a ratio of 0.52 gives a zoom of 0.50. A
        // window smaller than its margins would give a negative ratio, which clamp raises to its
        // floor; other code divides by the zoom, so it must stay above zero.
        const double zoom = clamp(std::min((W - marginX_ - 10) / pageW, (H - marginY_ - 10) / pageH) - 0.02);
        scrollX = Truncate(machineOffsetX_ * kPixelsPerInch * zoom);
        scrollY = Truncate(machineOffsetY_ * kPixelsPerInch * zoom);
        return zoom;
    };
    switch (kind) {
    case ZoomKind::FitWidth:
        return clamp((W - 2 * marginX_) / (kPixelsPerInch * machineOffsetX_ + pageW));
    case ZoomKind::FitJob: {
        // copies_ comes from the last Paint, so a job fit asked for before the first one falls
        // back to a zoom of 1.
        if (copies_.empty() || data_ == nullptr) {
            return 1.0;
        }
        CZM_Bounds box;
        if (!DesignBox(box) || box.right <= box.left || box.bottom <= box.top) {
            return 1.0;
        }
        // Every copy, where the cutter puts it.
        CZM_Bounds all = copies_.front().Map(box);
        for (const CZM_CutPreviewCopy& copy : copies_) {
            all.Unite(copy.Map(box));
        }
        const double zoom = clamp(std::min((W - 2 * marginX_) / (all.right - all.left),
                                           (H - 2 * marginY_) / (all.bottom - all.top)));
        // DocumentToView subtracts the scroll position and adds the margin, so scrolling to the
        // copies' top left corner puts that corner exactly one margin in from the window's edge.
        scrollX = Truncate((all.left + kPixelsPerInch * machineOffsetX_) * zoom);
        scrollY = Truncate((all.top + kPixelsPerInch * machineOffsetY_) * zoom);
        return zoom;
    }
    case ZoomKind::FitMat:
        return fitMat();
    case ZoomKind::FitMachine: {
        if (!hook_) {
            return fitMat();
        }
        scrollX = 0;
        scrollY = 0;
        const double mw = kPixelsPerInch * hook_->GetMachineWidth();
        const double mh = kPixelsPerInch * hook_->GetMachineHeight();
        // A horizontal mat turns the machine by a quarter: its height is added to the page's
        // width, and its width limits the zoom along the window's height.
        if (IsHorizontal()) {
            return clamp(std::min((W - 10 - marginX_) / (pageW + mh), (H - 10 - marginY_) / mw));
        }
        return clamp(std::min((W - 10 - marginX_) / mw, (H - 10 - marginY_) / (pageH + mh)));
    }
    default:
        return 1.0;
    }
}

void CZM_TalvoControlCutPreview::Zoom(ZoomKind kind, double step)
{
    int ox = 0;
    int oy = 0;
    ScrollOrigin(ox, oy);
    if (kind == ZoomKind::In || kind == ZoomKind::Out) {
        const double next = kind == ZoomKind::Out ? std::max(kMinZoom, zoom_ - step) : zoom_ + step;
        // Scaling the origin with the zoom keeps the same spot at the window's top left, apart
        // from the fixed margin. An origin of 300 at zoom 0.5 becomes 450 at zoom 0.75.
        ox = Truncate(ox / zoom_ * next);
        oy = Truncate(oy / zoom_ * next);
        zoom_ = next;
    } else {
        zoom_ = ComputeZoom(kind, ox, oy);
    }
    // The copy cache is drawn again only when the zoom changed (FillCopyCache compares it): a zoom
    // to fit that lands where the view already was keeps the design's picture.
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
    ScrollToPosition(ox, oy);
    Paint(kKeepZoom);
    RequestDisplay();
}

void CZM_TalvoControlCutPreview::Update(int flags)
{
    if ((flags & kNewSurface) != 0) {
        (void)EnsureSurface();
    }
    // FillCopyCache notices a changed zoom but not changed objects, so the picture is dropped here
    // for whatever edit led to the update.
    cacheValid_ = false;
    if ((flags & kRelayout) != 0) {
        Layout();
    }
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
    // kKeepZoom stops Paint from replacing the user's zoom with a fit to width if it has to make a
    // new surface.
    Paint(kKeepZoom);
    if ((flags & kNoDisplay) == 0) {
        RequestDisplay();
    }
}

void CZM_TalvoControlCutPreview::SetMode(Mode mode)
{
    mode_ = mode;
}

void CZM_TalvoControlCutPreview::SetPreviewData(const CZM_TalvoControlCutPreviewData* data, bool repaint)
{
    // The pointer is kept and read at each later paint, so the data must outlive its use here;
    // pass null before it goes away. The cached picture belongs to the previous data and is
    // dropped with it.
    data_ = data;
    cacheValid_ = false;
    if (repaint) {
        Paint(0);
        RequestDisplay();
    }
}

void CZM_TalvoControlCutPreview::ScrollOrigin(int& x, int& y) const
{
    // Zeroed first, so that a preview without a scroll origin to report counts as unscrolled.
    x = y = 0;
    GetScrollOrigin(x, y);
}

void CZM_TalvoControlCutPreview::ScrollToPosition(int x, int y)
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->ScrollToPosition(x, y);
    }
}

void CZM_TalvoControlCutPreview::SetScrollPosition(int x, int y)
{
    ScrollToPosition(x, y);
}

void CZM_TalvoControlCutPreview::OnScrollChanged(bool redraw)
{
    // The scroll offset is part of what is drawn into the surface, so a scroll needs a full
    // repaint and not just a shifted copy to the screen.
    Paint(kKeepZoom);
    if (redraw) {
        RequestDisplay();
    }
}

void CZM_TalvoControlCutPreview::RequestDisplay()
{
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
}

void CZM_TalvoControlCutPreview::PaintToScreen()
{
    PaintSurfaceOnWidget(GetWidget(), surface_, [this] { Paint(0); });
}

CZM_PointD CZM_TalvoControlCutPreview::DocumentToView(CZM_PointD point) const
{
    int sx = 0;
    int sy = 0;
    ScrollOrigin(sx, sy);
    // Takes document pixels measured from the mat's corner. With margin 30, scroll 20, zoom 0.5
    // and no machine offset, x = 100 lands at 30 - 20 + 50 = 60.
    return {layoutMarginX_ - sx + zoom_ * (point.x + kPixelsPerInch * machineOffsetX_),
            layoutMarginY_ - sy + zoom_ * (point.y + kPixelsPerInch * machineOffsetY_)};
}

CZM_PointD CZM_TalvoControlCutPreview::ViewToDocument(int x, int y) const
{
    int sx = 0;
    int sy = 0;
    ScrollOrigin(sx, sy);
    // Undoes DocumentToView but answers in inches, not in document pixels, so a result must be
    // multiplied by kPixelsPerInch before it is passed back there.
    return {((sx + x - layoutMarginX_) / kPixelsPerInch) / zoom_ - machineOffsetX_,
            ((sy + y - layoutMarginY_) / kPixelsPerInch) / zoom_ - machineOffsetY_};
}

void CZM_TalvoControlCutPreview::EnterPageSpace()
{
    int sx = 0;
    int sy = 0;
    ScrollOrigin(sx, sy);
    // The caller must call Restore to match this Save. Until then, drawing is in unzoomed pixels
    // from the machine's corner, not the mat's; page_ already includes the machine offset, while
    // document points still need it added.
    surface_.Save();
    surface_.Translate(layoutMarginX_ - sx, layoutMarginY_ - sy);
    surface_.Scale(zoom_, zoom_);
}

bool CZM_TalvoControlCutPreview::DesignBox(CZM_Bounds& box) const
{
    if (data_ == nullptr || !data_->GetBounds(box)) {
        return false;
    }
    // The data answers in inches.
    box = {box.left * kPixelsPerInch, box.top * kPixelsPerInch, box.right * kPixelsPerInch,
           box.bottom * kPixelsPerInch};
    return true;
}

std::uint32_t CZM_TalvoControlCutPreview::GetRenderFlags() const
{
    return kRenderFlags | (data_ != nullptr && data_->IsSelectionOnly() ? kSelectedOnlyFlag : 0);
}

void CZM_TalvoControlCutPreview::ComputeCopies()
{
    copies_.clear();
    CZM_Bounds box;
    if (data_ == nullptr || !DesignBox(box)) {
        return;
    }
    CZM_CutPlacementRequest request;
    request.design = box;
    const CZM_TalvoCutJob* job = data_->GetCutJob();
    const CZM_TalvoDevice* device = data_->GetDevice();
    // The cutter of the data's device comes first; the one given at construction is the fallback.
    const CZM_TalvoCutter* cutter
        = device != nullptr && device->GetCutter() != nullptr ? device->GetCutter() : cutter_;
    if (job != nullptr) {
        // The same flags the cut hands its device.
        std::tie(request.mirrorVertically, request.mirrorHorizontally) = cutter != nullptr
            ? cutter->DeviceMirror(job->GetViewFlag1(), job->GetViewFlag2())
            : std::pair {job->GetViewFlag1(), job->GetViewFlag2()};
        request.copies = job->GetCopiesEnabled();
        request.columns = job->GetColumns();
        request.rows = job->GetRows();
        request.gapA = job->GetCopyGapA();
        request.gapB = job->GetCopyGapB();
    }
    if (const std::optional<CZM_Bounds>& part = data_->GetCopiesDesign()) {
        request.copiesDesign = CZM_Bounds {part->left * kPixelsPerInch, part->top * kPixelsPerInch,
                                           part->right * kPixelsPerInch, part->bottom * kPixelsPerInch};
    }
    const CZM_TalvoCutterSettings* settings = cutter != nullptr ? cutter->GetSettings() : nullptr;
    const int kind = cutter != nullptr ? cutter->GetFamilyNumber() : -1;
    // Families 44 and 45, and modes other than Normal, keep the request's default placement,
    // Wysiwyg. The cast needs cutMode to be numbered like CZM_CutPlacementMode: 0 Wysiwyg, 1
    // Origin, 2 Center.
    if (settings != nullptr && mode_ == Mode::Normal && kind != 44 && kind != 45) {
        request.mode = static_cast<CZM_CutPlacementMode>(settings->cutMode);
    }
    if (settings != nullptr) {
        copies_ = ComputeCutPlacement(request, [cutter](CZM_PointD p) { return cutter->ToDevicePoint(p); });
    } else {
        // No cutter: the design as drawn, in a plain frame.
        copies_ = ComputeCutPlacement(request, [](CZM_PointD p) { return p; });
    }
}

void CZM_TalvoControlCutPreview::DrawObjects(CZM_DrawContext& context, std::uint32_t flags) const
{
    // Needs data_ to be set. FillCopyCache checks it, and DrawCopies gets this far only with
    // copies, which ComputeCopies makes only from data.
    for (CZM_TalvoObject* object : data_->GetObjects()) {
        object->Draw(context, static_cast<CZM_DrawFlags>(flags), kObjectColor, kObjectColor);
    }
}

bool CZM_TalvoControlCutPreview::FillCopyCache()
{
    if (cacheValid_ && cacheZoom_ == zoom_) {
        return copyCache_.IsValid();
    }
    // Marked valid before the attempt, so that a design too large to cache is not tried again at
    // each paint. Until the zoom or the data changes, the early return then reports the released
    // surface as unusable.
    cacheValid_ = true;
    cacheZoom_ = zoom_;
    copyCache_.Release();
    if (data_ == nullptr || !DesignBox(cacheBox_)) {
        return false;
    }
    // A pixel of room on each side for strokes on the box's edge.
    const int w = Truncate((cacheBox_.right - cacheBox_.left) * zoom_) + 4;
    const int h = Truncate((cacheBox_.bottom - cacheBox_.top) * zoom_) + 4;
    // A design 1000 wide gives a cache 2004 wide at zoom 2. At zoom 5 it would need 5004, over the
    // limit of 4096, so DrawCopies draws the objects themselves for each visible copy.
    if (w > kMaxCacheSide || h > kMaxCacheSide
        || !copyCache_.Create(w, h, CZM_SurfaceKind::Argb32Screen, surface_.GetDeviceScale())) {
        copyCache_.Release();
        return false;
    }
    copyCache_.ClearAll();
    copyCache_.Save();
    // These apply to a point in reverse order. With the box's left at 40 and zoom 2, x = 50
    // becomes 10, then 20, then 22, so the box's corner lands at 2 and strokes that overhang it
    // still fit.
    copyCache_.Translate(2, 2);
    copyCache_.Scale(zoom_, zoom_);
    copyCache_.Translate(-cacheBox_.left, -cacheBox_.top);
    DrawObjects(copyCache_, GetRenderFlags());
    copyCache_.Restore();
    return true;
}

void CZM_TalvoControlCutPreview::DrawCopies()
{
    placedCopies_ = 0;
    if (copies_.empty()) {
        return;
    }
    ZM_RECT client;
    GetClientRect(client);
    const bool cached = FillCopyCache();
    // The result can be ignored, because copies_ is filled only when the design has a box.
    CZM_Bounds box;
    (void)DesignBox(box);
    for (const CZM_CutPreviewCopy& copy : copies_) {
        // Culled: only copies that meet the visible area are placed.
        const CZM_Bounds landed = copy.Map(box);
        const CZM_PointD a = DocumentToView({landed.left, landed.top});
        const CZM_PointD b = DocumentToView({landed.right, landed.bottom});
        // The 2 extra pixels match the room around the cached picture, so a copy whose strokes
        // just reach into view is still drawn.
        if (b.x < client.left - 2 || a.x > client.right + 2 || b.y < client.top - 2
            || a.y > client.bottom + 2) {
            continue;
        }
        ++placedCopies_;
        surface_.Save();
        if (cached) {
            // The cache holds the design's box from (2, 2); a mirrored copy is the cache flipped
            // about the landed box.
            const CZM_PointD at = DocumentToView(copy.Map(CZM_PointD {box.left, box.top}));
            // Whole pixels keep the cached picture from being smeared by a fractional shift. For a
            // box from 10 to 110 with scale -1 and offset 200, the left edge lands at 190 and the
            // right at 90; the flipped picture starts at 190 and runs back to 90.
            surface_.Translate(std::round(at.x), std::round(at.y));
            surface_.Scale(copy.scaleX, copy.scaleY);
            copyCache_.PaintOnto(-2, -2, surface_);
        } else {
            // This makes a Save of its own inside the one above, hence the two Restore calls on
            // this path. The machine offset is added because the copies are measured from the
            // mat's corner.
            EnterPageSpace();
            surface_.Translate(kPixelsPerInch * machineOffsetX_, kPixelsPerInch * machineOffsetY_);
            surface_.Translate(copy.offsetX, copy.offsetY);
            surface_.Scale(copy.scaleX, copy.scaleY);
            DrawObjects(surface_, GetRenderFlags());
            surface_.Restore();
        }
        surface_.Restore();
    }
}

void CZM_TalvoControlCutPreview::DrawPage()
{
    surface_.FillRectD(page_.left, page_.top, page_.right, page_.bottom, kPageColor);
}

void CZM_TalvoControlCutPreview::DrawHead()
{
    const CZM_TalvoDevice* device = data_->GetDevice();
    if (device == nullptr) {
        return;
    }
    double a = 0.0;
    double b = 0.0;
    device->GetHeadPosition(a, b);
    // The head's second coordinate runs across the page and its first runs down it, both in
    // inches. DrawHead reads data_ unchecked, so Paint calls it only when data is set.
    const double x = kPixelsPerInch * b + page_.left;
    const double y = kPixelsPerInch * a + page_.top;
    surface_.FillRectD(x - 6, y - 6, x + 6, y + 6, kHeadColor);
    surface_.SetColor(kHeadColor);
    surface_.SetLineWidth(8);
    const CZM_TalvoCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
    const int kind = cutter_ != nullptr ? cutter_->GetFamilyNumber() : -1;
    const bool origin = settings != nullptr
        && settings->cutMode == CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin && kind != 44 && kind != 45;
    // In origin mode the marks extend only right, down and along the diagonal between; otherwise
    // they extend from the head in all eight directions. Sizes are in page pixels, so the mark
    // grows and shrinks with the zoom.
    if (origin) {
        surface_.MoveTo(x + 20, y);
        surface_.LineTo(x + 60, y);
        surface_.MoveTo(x, y + 20);
        surface_.LineTo(x, y + 60);
        surface_.Stroke();
        surface_.SetLineWidth(4);
        surface_.MoveTo(x + 20, y + 20);
        surface_.LineTo(x + 40, y + 40);
        surface_.Stroke();
        return;
    }
    for (const int sign : {-1, 1}) {
        surface_.MoveTo(x + sign * 15, y);
        surface_.LineTo(x + sign * 45, y);
        surface_.MoveTo(x, y + sign * 15);
        surface_.LineTo(x, y + sign * 45);
    }
    surface_.Stroke();
    surface_.SetLineWidth(4);
    for (const int sx : {-1, 1}) {
        for (const int sy : {-1, 1}) {
            surface_.MoveTo(x + sx * 15, y + sy * 15);
            surface_.LineTo(x + sx * 30, y + sy * 30);
        }
    }
    surface_.Stroke();
}

void CZM_TalvoControlCutPreview::DrawFeedArrowsEnd()
{
    DrawFeedArrowRow(true);
}

void CZM_TalvoControlCutPreview::DrawFeedArrowsStart()
{
    DrawFeedArrowRow(false);
}

void CZM_TalvoControlCutPreview::DrawMachineForeground()
{
    if (hook_) {
        hook_->DrawForeground(surface_);
    }
}

void CZM_TalvoControlCutPreview::DrawFeedArrowRow(bool end)
{
    // Dividing by the zoom keeps the arrows about 10 screen pixels in size. At zoom 0.5 an arrow
    // is 20 and the spacing 36, so a page 1152 wide gets 576 / 18 = 32 arrows, which exactly fill
    // it.
    const int a = Truncate(10 / zoom_);
    const double gap = 4 / zoom_;
    const int spacing = a + Truncate(8 / zoom_);
    const bool horizontal = IsHorizontal();
    const double extent = horizontal ? page_.Height() : page_.Width();
    // Leaves early when not even one arrow fits, and when a zoom above 10 truncates both parts of
    // the spacing to 0, which would stack the arrows on one spot.
    if (extent * zoom_ <= 17 || spacing <= 0) {
        return;
    }
    const int count = Truncate(extent * zoom_) / 18;
    for (int i = 0; i < count; ++i) {
        if (!horizontal) {
            const double x = page_.left + i * spacing;
            const double y0 = end ? Truncate(page_.bottom + gap) : Truncate(page_.top - gap);
            const double apex = end ? y0 + a : y0 - a;
            surface_.MoveTo(x, y0);
            surface_.LineTo(x + a, y0);
            surface_.LineTo(x + a / 2.0, apex);
        } else {
            const double y = page_.top + i * spacing;
            const double x0 = end ? Truncate(page_.right + gap) : Truncate(page_.left - gap);
            const double apex = end ? x0 + a : x0 - a;
            surface_.MoveTo(x0, y);
            surface_.LineTo(x0, y + a);
            surface_.LineTo(apex, y + a / 2.0);
        }
        surface_.ClosePath();
    }
    surface_.SetColor(kArrowColor);
    // The Stroke below outlines these same triangles in white, so this Fill has to leave the path
    // in place.
    surface_.Fill(true);
    surface_.SetColor(0xffffff);
    surface_.SetLineWidth(1 / zoom_);
    surface_.Stroke();
}

void CZM_TalvoControlCutPreview::DrawRulers(const ZM_RECT& client)
{
    double divisions = 1.0;
    int labelStep = 1;
    switch (document_.GetUnits()) {
    case CZM_DisplayUnits::Millimetres:
        divisions = 2.54;
        labelStep = 10;
        break;
    case CZM_DisplayUnits::Centimetres:
        divisions = 2.54;
        break;
    default:
        break;
    }
    int sx = 0;
    int sy = 0;
    ScrollOrigin(sx, sy);
    const int r = rulerSize_;
    // The distance between ticks in screen pixels. Metric rulers tick once per centimetre, 2.54 to
    // the inch, and for millimetres just the labels are multiplied by 10. If ticks are 10 pixels
    // apart, ceil(24 / 10) puts a label at every third one, 30 pixels apart.
    const double d = kPixelsPerInch * zoom_ / divisions;
    // Labels are thinned so that they never run into each other when zoomed out.
    const int every = std::max(1, static_cast<int>(std::ceil(24.0 / std::max(d, 1e-6))));
    surface_.FillRect({client.left, client.top, client.right, client.top + r}, kRulerColor);
    surface_.SetFont("Helvetica", 8);
    surface_.SetColor(0x000000);
    surface_.SetLineWidth(1);
    double x = marginX_ + machineOffsetX_ * kPixelsPerInch * zoom_ - sx;
    const int across = Truncate(pageWidth_ * divisions);
    // The position advances in the loop header, so ticks skipped outside the window still count
    // towards the later ones. A page 12 inches wide is 30.48 centimetres and gets ticks 0 to 30.
    for (int i = 0; i <= across; ++i, x += d) {
        if (x < client.left - d || x > client.right + d) {
            continue;
        }
        surface_.MoveTo(x + 0.5, r);
        surface_.LineTo(x + 0.5, r - 4);
        if (i % every == 0) {
            surface_.ShowTextInRect(std::to_string(i * labelStep),
                                    {Truncate(x - d / 2 * every), 0, Truncate(x + d / 2 * every), 10},
                                    CZM_TextAlign::Centre);
        }
    }
    surface_.Stroke();
    surface_.FillRect({client.left, client.top, client.left + r, client.bottom}, kRulerColor);
    surface_.SetColor(0x000000);
    double y = marginY_ + machineOffsetY_ * kPixelsPerInch * zoom_ - sy;
    const int down = Truncate(pageHeight_ * divisions);
    for (int i = 0; i <= down; ++i, y += d) {
        if (y < client.top - d || y > client.bottom + d) {
            continue;
        }
        surface_.MoveTo(r, y + 0.5);
        surface_.LineTo(r - 4, y + 0.5);
        if (i % every == 0) {
            // Written up the ruler, as across the top one, so that "300" fits a ruler this narrow.
            const int half = Truncate(d / 2 * every);
            surface_.Save();
            // Moving the origin to the tick before turning makes the label's rectangle, half to
            // each side of 0, centre on that tick along the ruler.
            surface_.Translate(0, y);
            surface_.Rotate(-90);
            surface_.ShowTextInRect(std::to_string(i * labelStep), {-half, 0, half, 10},
                                    CZM_TextAlign::Centre);
            surface_.Restore();
        }
    }
    surface_.Stroke();
    // Painted after both rulers, so that it covers ticks and labels that scrolled into the corner.
    surface_.FillRect({0, 0, r, r}, kRulerColor);
    surface_.StrokeRect({client.left, client.top, client.right, client.top + r}, 0x000000);
    surface_.StrokeRect({client.left, client.top, client.left + r, client.bottom}, 0x000000);
}

void CZM_TalvoControlCutPreview::Paint(int flags)
{
    // A surface made here means the window's size or scale changed. The oriented mat size set in
    // this branch serves the fit to width alone, because the current size replaces it before
    // anything is drawn.
    if (EnsureSurface()) {
        const CZM_SizePair<double> oriented = document_.GetMatSizeOrientedInches();
        const bool horizontal = IsHorizontal();
        // SetPageSize takes (height, width) and turns it; give it the oriented size back.
        SetPageSize(horizontal ? oriented.second : oriented.first,
                    horizontal ? oriented.first : oriented.second);
        if ((flags & kKeepZoom) == 0) {
            int x = 0;
            int y = 0;
            zoom_ = ComputeZoom(ZoomKind::FitWidth, x, y);
        }
    }
    if (!surface_.IsValid()) {
        return;
    }
    const MatSize size = CurrentMatSize();
    // Set again at each paint, since the job's copies setting can change the page between two
    // paints.
    SetPageSize(size.first, size.second);
    ZM_RECT client;
    GetClientRect(client);

    surface_.PaintColor(kBackgroundColor);
    EnterPageSpace();
    surface_.SetScale(zoom_);
    if (hook_) {
        hook_->DrawBackground(surface_);
    }
    DrawPage();
    surface_.Restore();

    // Worked out in both modes and before drawing, because a later fit to the job reads copies_
    // even if this paint shows just the head.
    ComputeCopies();
    if (data_ != nullptr) {
        if (mode_ == Mode::Target) {
            EnterPageSpace();
            DrawHead();
            surface_.Restore();
        } else if (mode_ == Mode::Normal) {
            DrawCopies();
        }
    }

    EnterPageSpace();
    DrawMachineForeground();
    if ((feedArrows_ & 1) != 0) {
        DrawFeedArrowsEnd();
    } else if ((feedArrows_ & 2) != 0) {
        DrawFeedArrowsStart();
    }
    surface_.Restore();
    // Drawn last and outside page space, so the rulers keep their size at any zoom and cover
    // content scrolled beneath them.
    DrawRulers(client);
    surface_.Flush();
}

bool CZM_TalvoControlCutPreview::OnMouseDown(int x, int y)
{
    CZM_PointD point = ViewToDocument(x, y);
    if (IsHorizontal()) {
        // Turns the point back into the upright mat's axes, in inches. On a mat whose first size
        // is 12, a click 3 across and 2 down becomes (10, 3).
        point = {document_.GetMatSizeSwapped().first - point.y, point.x};
    }
    if (mode_ == Mode::Target) {
        pointEvent_.Fire(point);
        return true;
    }
    // A press only arms the drag; OnMouseDragged moves the state to 2 once the pointer has gone
    // far enough. Target mode returned above, so it cannot scroll by dragging.
    dragState_ = 1;
    dragged_ = false;
    lastX_ = x;
    lastY_ = y;
    return false;
}

void CZM_TalvoControlCutPreview::OnMouseDragged(int x, int y)
{
    if (dragState_ == 0) {
        return;
    }
    if (dragState_ == 1) {
        // A move of up to 5 pixels on both axes still counts as a click. lastX_ and lastY_ stay at
        // the press meanwhile, so the first scroll makes up the whole distance.
        if (std::abs(x - lastX_) <= 5 && std::abs(y - lastY_) <= 5) {
            return;
        }
        dragState_ = 2;
    }
    dragged_ = true;
    int ox = 0;
    int oy = 0;
    ScrollOrigin(ox, oy);
    // The content follows the pointer: with the origin at 40, a move from 100 to 90 scrolls to 50.
    // The last position is updated afterwards, so the next move adds just its own distance.
    ScrollToPosition(lastX_ + ox - x, lastY_ + oy - y);
    lastX_ = x;
    lastY_ = y;
}

void CZM_TalvoControlCutPreview::OnMouseUp()
{
    // dragged_ keeps its value until the next press, so it still tells after the release whether
    // the view was moved.
    dragState_ = 0;
}
