#include "canvas/view/control_mat_ui.h"
#include "canvas/view/band_workers.h"
#include "canvas/view/canvas_input_method.h"
#include "canvas/view/cull_index.h"

#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/cut_preview.h"
#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"
#include "ui/resources/cursor.h"
#include "ui/resources/icon.h"
#include "workspace/workspace_ui.h"

#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

/// Interface scale: multiplies the ruler width.
constexpr double kInterfaceScale = 1.0;

/// Whole inches of content for a mat side: rounded up unless the fraction is below 0.05 inch.
int WholeInches(double inches)
{
    return static_cast<int>(inches + 0.95);
}

CZM_MatLayoutFlags OrientationFlags(const CZM_TalvoWorkspaceUI* workspace)
{
    const CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr;
    if (document != nullptr && document->GetMatOrientation() == CZM_MatOrientation::Vertical) {
        return CZM_MatLayoutFlags::MaterialVertical;
    }
    return CZM_MatLayoutFlags::MatHorizontal;
}

}  // namespace

CZM_TalvoControlMatUI::CZM_TalvoControlMatUI(CZM_TalvoWorkspaceUI* workspace)
    : workspace_(workspace)
{
    // A band for each core, up to the most a view is split into.
    SetDrawThreads(static_cast<int>(std::thread::hardware_concurrency()));
    CreateTools();
}

CZM_TalvoControlMatUI::~CZM_TalvoControlMatUI()
{
    // The picture drawn beside the events reads the page and the canvas; a press's save still
    // due has no drag left to end.
    pressSave_ = nullptr;
    JoinPictureBeside();
    // The caret, sharpening and drawing-ahead timers and the input method's filter call back into
    // the canvas: they go first.
    inputMethod_.reset();
    caretTimer_.reset();
    sharpTimer_.reset();
    readAheadTimer_.reset();
    selectionAheadTimer_.reset();
}

bool CZM_TalvoControlMatUI::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   std::string_view /*title*/)
{
    if (!IsUnbound()) {
        return false;
    }
    auto* view = new CZM_TalvoControlMatScrollView(*this);  // owned by its Qt parent once bound
    view->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (!BindCreated(dialog, signature, view)) {
        delete view;
        return false;
    }
    view_ = view;
    return OnAttach();
}

bool CZM_TalvoControlMatUI::CreateDetached(int width, int height, CZM_CanvasViewKind kind)
{
    if (!IsUnbound()) {
        return false;
    }
    auto* view = new CZM_TalvoControlMatScrollView(*this);
    view->resize(std::max(width, 1), std::max(height, 1));
    if (kind == CZM_CanvasViewKind::Offscreen) {
        // Laid out at its size but never on screen, and without bars: the whole size is the view.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }
    if (!BindOwned(view)) {
        delete view;
        return false;
    }
    view_ = view;
    return OnAttach();
}

bool CZM_TalvoControlMatUI::OnAttach()
{
    if (view_ == nullptr) {
        return false;
    }
    ZM_RECT client;
    GetClientRect(client);
    viewWidth_ = std::max(client.Width(), 1);
    viewHeight_ = std::max(client.Height(), 1);
    LoadGripIcons();
    LoadCursors();
    LoadContextMenus();
    InstallKeyWatch();
    inputMethod_ = std::make_unique<CZM_CanvasInputMethod>(*this, *view_->viewport());
    rulersVisible_ = true;
    const CZM_MatLayoutFlags flags = OrientationFlags(workspace_);
    SetMatSize(12.0, 6.0, flags);
    SetMaterialSize(12.0, 6.0, flags | CZM_MatLayoutFlags::Repaint);
    PostScrollInfoChanged();
    return true;
}

void CZM_TalvoControlMatUI::LoadContextMenus()
{
    // A menu file that is missing leaves its menu out; the canvas then offers none.
    auto document = std::make_unique<CZM_Menu>();
    if (document->LoadFromNib("IDR_CMENU_DOCUMENT")) {
        documentMenu_ = std::move(document);
    }
    auto object = std::make_unique<CZM_Menu>();
    if (object->LoadFromNib("IDR_CMENU_OBJECT")) {
        objectMenu_ = std::move(object);
    }
}

bool CZM_TalvoControlMatUI::GetClientRect(ZM_RECT& rect) const
{
    rect = {};
    if (view_ != nullptr) {
        rect.right = view_->viewport()->width();
        rect.bottom = view_->viewport()->height();
    }
    return true;
}

void CZM_TalvoControlMatUI::GetScrollPosition(int& x, int& y) const
{
    x = contentRect_.right - contentRect_.left + 2 * marginLeft_;
    y = contentRect_.bottom - contentRect_.top + 2 * marginTop_;
}

QWidget* CZM_TalvoControlMatUI::GetViewRef() const
{
    return view_ != nullptr ? view_->viewport() : nullptr;
}

bool CZM_TalvoControlMatUI::SendWorkspaceCommand(std::uint32_t command)
{
    return workspace_ != nullptr && workspace_->OnCommand(command);
}

ZM_RECT CZM_TalvoControlMatUI::GetBounds() const
{
    ZM_RECT rect;
    GetClientRect(rect);
    return rect;
}

// ---- Layout

void CZM_TalvoControlMatUI::SetMatSize(double first, double second, CZM_MatLayoutFlags flags)
{
    requestedMatSize_ = {first, second};
    rulerWidth_ = static_cast<int>(20 * kInterfaceScale);
    matHorizontal_ = Has(flags, CZM_MatLayoutFlags::MatHorizontal);
    marginLeft_ = rulerWidth_ + 16;
    marginTop_ = rulerWidth_ + 16;
    matExtent_ = matHorizontal_ ? CZM_PointD {first, second} : CZM_PointD {second, first};
    matInset_ = static_cast<int>(40 * zoom_);
    outerInset_ = static_cast<int>(12 * zoom_);
    matScaleTickLength_ = 6;
    matScaleNumberSize_ = static_cast<int>(10 * zoom_);
    SetContentSize(WholeInches(matExtent_.x), WholeInches(matExtent_.y), contentRect_);
    ZM_RECT client;
    GetClientRect(client);
    RecreateSurfaces(std::max(client.Width(), 1), std::max(client.Height(), 1));
    if (Has(flags, CZM_MatLayoutFlags::Repaint)) {
        DrawMat(matLayer_);
        RedrawAll();
    }
}

void CZM_TalvoControlMatUI::SetContentSize(int width, int height, ZM_RECT& rect)
{
    objectsLayerCurrent_ = false;
    const double k = kPixelsPerInch * zoom_;
    rect = {0, 0, static_cast<int>(2 * outerInset_ + 2 * matInset_ + width * k),
            static_cast<int>(2 * outerInset_ + 2 * matInset_ + height * k)};
    contentWidth_ = width;
    contentHeight_ = height;
    originX_ = matInset_ + marginLeft_ + outerInset_;
    originY_ = matInset_ + marginTop_ + outerInset_;
    windowOriginX_ = originX_ + GetLeft();
    windowOriginY_ = originY_ + GetTop();
    ZM_RECT client;
    GetClientRect(client);
    horizontalRulerRect_ = {0, 0, client.Width(), rulerWidth_};
    verticalRulerRect_ = {0, 0, rulerWidth_, client.Height()};
}

void CZM_TalvoControlMatUI::ComputeContentRect(int width, int height, ZM_RECT& rect) const
{
    rect = {0, 0, static_cast<int>(2 * outerInset_ + 2 * matInset_ + width * kPixelsPerInch),
            static_cast<int>(2 * outerInset_ + 2 * matInset_ + height * kPixelsPerInch)};
}

void CZM_TalvoControlMatUI::SetMaterialSize(double first, double second, CZM_MatLayoutFlags flags)
{
    requestedMaterialSize_ = {first, second};
    materialExtent_ = Has(flags, CZM_MatLayoutFlags::MaterialVertical) ? CZM_PointD {second, first}
                                                                       : CZM_PointD {first, second};
    if (Has(flags, CZM_MatLayoutFlags::Repaint)) {
        DrawMat(matLayer_);
        RedrawAll();
    }
}

void CZM_TalvoControlMatUI::SetOrientation(CZM_MatLayoutFlags flags)
{
    SetMaterialSize(requestedMaterialSize_.x, requestedMaterialSize_.y,
                    flags & (CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::MaterialVertical));
    SetMatSize(requestedMatSize_.x, requestedMatSize_.y, flags);
}

void CZM_TalvoControlMatUI::ApplyLayout(CZM_MatLayoutFlags flags)
{
    if (Has(flags, CZM_MatLayoutFlags::Repaint)) {
        SetMatSize(requestedMatSize_.x, requestedMatSize_.y, flags);
        return;
    }
    DrawRulers();
    DrawRulerMarkers(true);
}

bool CZM_TalvoControlMatUI::OnResize()
{
    // A page that draws slowly shows its last picture through a resize (the scroll bars come or
    // go with a zoom step), scaled and moved to where the page now lies, and is then drawn
    // sharply in slices between events.
    const bool kept = TakeScaleSource();
    ZM_RECT client;
    GetClientRect(client);
    viewWidth_ = std::max(client.Width(), 1);
    viewHeight_ = std::max(client.Height(), 1);
    horizontalRulerRect_.right = client.right;
    verticalRulerRect_.bottom = client.bottom;
    RecreateSurfaces(viewWidth_, viewHeight_);
    // The scroll view lays its bars out before a zoom step draws: the step, which asks for its
    // scroll position right after, draws the view once, at this size. A fit held through the
    // resize is such a step, made here.
    const bool stepDraws = scrollInfoPending_ && view_ != nullptr;
    const bool fitsAgain = !stepDraws && FitsAgainAfterResize();
    if (stepDraws || fitsAgain) {
        objectsLayerCurrent_ = false;
        objectsLayerScaled_ = kept;
        if (!kept) {
            objectsLayerPlain_ = false;
            movedStandIn_.reset();
        }
        if (fitsAgain) {
            FitAgain();
        }
        return false;
    }
    DrawMat(matLayer_);
    if (kept) {
        objectsLayerScaled_ = true;  // the new objects layer holds no picture of the page
        if (ShowScaledObjects()) {
            Invalidate();
            return false;
        }
    }
    DrawDocument(objectsLayer_, 255);
    objectsLayer_.PaintOnto(0, 0, composedView_);
    DrawSelection(composedView_);
    DrawRulerMarkers(false);
    Invalidate();
    return false;
}

void CZM_TalvoControlMatUI::RecreateSurfaces(int width, int height)
{
    viewWidth_ = width;
    viewHeight_ = height;
    deviceScale_ = view_ != nullptr ? view_->viewport()->devicePixelRatioF() : 1.0;
    // Every surface holds the screen's device pixels, so the view is sharp on a high-density
    // screen, while sizes and coordinates stay in view pixels. A surface that cannot be made stays
    // empty and ignores drawing; the view then shows the background of the window until the next
    // resize succeeds.
    const double scale = deviceScale_;
    (void)matLayer_.Create(width, height, CZM_SurfaceKind::Argb32, scale);
    (void)horizontalRuler_.Create(width, rulerWidth_, CZM_SurfaceKind::Rgb24Screen, scale);
    (void)verticalRuler_.Create(rulerWidth_, height, CZM_SurfaceKind::Rgb24Screen, scale);
    (void)objectsLayer_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale);
    ++objectsLayerDraws_;
    ++matLayerDraws_;
    ResizeViewContext();
}

CZM_DrawContext& CZM_TalvoControlMatUI::AtViewSize(CZM_DrawContext& surface)
{
    (void)surface.Create(viewWidth_, viewHeight_, CZM_SurfaceKind::Rgb24Screen, deviceScale_);
    return surface;
}

void CZM_TalvoControlMatUI::SetRulersVisible(bool visible, bool redraw)
{
    rulersVisible_ = visible;
    if (redraw) {
        SetNeedsDisplay();
    }
}

// ---- Conversions

void CZM_TalvoControlMatUI::ViewToDocument(double vx, double vy, double& x, double& y) const
{
    x = (scrollX_ + vx - originX_) / zoom_ / kPixelsPerInch;
    y = (scrollY_ + vy - originY_) / zoom_ / kPixelsPerInch;
}

void CZM_TalvoControlMatUI::DocumentToView(double x, double y, double& vx, double& vy) const
{
    vx = kPixelsPerInch * x * zoom_ + originX_ - scrollX_;
    vy = kPixelsPerInch * y * zoom_ + originY_ - scrollY_;
}

ZM_RECT CZM_TalvoControlMatUI::DocumentRectToView(const CZM_Bounds& inches) const
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    DocumentToView(inches.left, inches.top, left, top);
    DocumentToView(inches.right, inches.bottom, right, bottom);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

std::optional<ZM_RECT> CZM_TalvoControlMatUI::MatAreaOnScreen() const
{
    const QWidget* view = GetViewRef();
    if (view == nullptr || !view->isVisible() || viewWidth_ <= 0 || viewHeight_ <= 0) {
        return std::nullopt;
    }
    // As the mat picture lays the mat out: its frame and the grip bands round the cutting area.
    const double k = kPixelsPerInch * zoom_;
    const QRect mat(marginLeft_ - scrollX_, marginLeft_ - scrollY_,
                    2 * outerInset_ + 2 * matInset_ + static_cast<int>(matExtent_.x * k),
                    2 * outerInset_ + 2 * matInset_ + static_cast<int>(matExtent_.y * k));
    const QRect shown = mat & QRect(0, 0, viewWidth_, viewHeight_);
    if (shown.isEmpty()) {
        return std::nullopt;
    }
    const QPoint topLeft = view->mapToGlobal(shown.topLeft());
    return ZM_RECT {topLeft.x(), topLeft.y(), topLeft.x() + shown.width(), topLeft.y() + shown.height()};
}

ZM_RECT CZM_TalvoControlMatUI::DocumentIntRectToView(const ZM_RECT& pixels96) const
{
    const auto x = [this](int v) { return static_cast<int>(v * zoom_ + originX_ - scrollX_); };
    const auto y = [this](int v) { return static_cast<int>(v * zoom_ + originY_ - scrollY_); };
    return {x(pixels96.left), y(pixels96.top), x(pixels96.right), y(pixels96.bottom)};
}

double CZM_TalvoControlMatUI::GetUnitFactor() const
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    return document != nullptr ? UnitsPerInch(document->GetUnits()) : 1.0;
}

void CZM_TalvoControlMatUI::GetMouseInView(int& vx, int& vy) const
{
    vx = 0;
    vy = 0;
    if (view_ != nullptr) {
        const QPoint local = view_->viewport()->mapFromGlobal(QCursor::pos());
        vx = local.x();
        vy = local.y();
    }
}

std::optional<CZM_Point<int>> CZM_TalvoControlMatUI::GetMouseOverView() const
{
    const QWidget* view = GetViewRef();
    // The window is told when the pointer comes and goes, by the window system: over another
    // window on top of it the pointer is out of it, wherever it lies.
    if (view == nullptr || !view->isVisible() || !view->window()->underMouse()) {
        return std::nullopt;
    }
    CZM_Point<int> pointer;
    GetMouseInView(pointer.x, pointer.y);
    if (!view->rect().contains(pointer.x, pointer.y)) {
        return std::nullopt;
    }
    return pointer;
}

void CZM_TalvoControlMatUI::GetMouseInDocument(double& x, double& y) const
{
    int vx = 0;
    int vy = 0;
    GetMouseInView(vx, vy);
    ViewToDocument(vx, vy, x, y);
}

bool CZM_TalvoControlMatUI::HitTestDocument(double vx, double vy, double& x, double& y) const
{
    ViewToDocument(static_cast<std::int16_t>(vx), static_cast<std::int16_t>(vy), x, y);
    return x >= 0 && x <= contentWidth_ && y >= 0 && y <= contentHeight_;
}

// ---- Selection notices

bool CZM_TalvoControlMatUI::SelectAll()
{
    return currentTool_ != nullptr && currentTool_->SelectAll();
}

void CZM_TalvoControlMatUI::DeselectAll()
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    page->SetAllSelected(false);
    pendingDraw_ = CZM_PendingDraw::Document;
    RedrawSelectionChange();
    workspace_->OnSelectionChanged(&page->GetSelection(), 0);
}
