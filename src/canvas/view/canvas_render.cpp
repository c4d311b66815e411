// Drawing of the canvas: the layered surfaces, the page's objects and the overlay lists, and the
// invalidation of the view. The paint event only copies the composed view to the screen.
//
// Objects are culled by their boxes against the visible part of the document, so a redraw costs
// what is on screen, not what is on the page.
#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/band_workers.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/cull_index.h"
#include "canvas/view/cut_preview.h"
#include "canvas/view/view_culling.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/pixel_rows.h"
#include "foundation/preferences/preferences.h"
#include "foundation/system/in_parts.h"
#include "foundation/system/walk_threads.h"
#include "objects/draw/draw_flags.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object.h"
#include "objects/text/object_group_text.h"
#include "workspace/workspace_ui.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <thread>
#include <typeinfo>
#include <utility>

namespace {

/// Mode bits of DrawDocument and DrawObjectTree.
constexpr int kModeSelectedOnly = 1;
constexpr int kModeUnselectedOnly = 2;
constexpr int kModeNodeMarks = 0x100;
constexpr std::uint32_t kPassedModeBits = 0x100000 | 0x1000000;
constexpr std::uint32_t kGradientToolFlag = 0x800000;

/// Object flag words of the canvas.
constexpr std::uint32_t kCanvasFlags = 0x23;  // stroke, fill, faded
constexpr std::uint32_t kOutlineFlags = 0x4001;  // stroke, grey when unstroked
constexpr std::uint32_t kOverlayFlags = 0x27;
constexpr std::uint32_t kOverlayOutlineFlags = 0x05;
constexpr std::uint32_t kOverlayColorA = 0xFF0000FF;
constexpr std::uint32_t kOverlayColorB = 0xFF00FF00;

/// CPU time the calling thread has used so far, nanoseconds.
std::int64_t ThreadCpuNs()
{
    timespec now {};
    (void)clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

CZM_DrawFlags Flags(std::uint32_t bits)
{
    return static_cast<CZM_DrawFlags>(bits);
}

/// Spreads a weight of one for a shape without children whose box lies within the view over the
/// rows it covers, as AddObjectRows does.
void AddShapeRows(const CZM_Bounds& box, double top, double rowsPerUnit, std::vector<double>& steps)
{
    const auto rows = static_cast<double>(steps.size() - 1);
    const auto first
        = static_cast<std::size_t>(std::clamp(std::floor((box.top - top) * rowsPerUnit), 0.0, rows - 1));
    const auto end = std::max(
        first + 1,
        static_cast<std::size_t>(std::clamp(std::ceil((box.bottom - top) * rowsPerUnit), 0.0, rows)));
    const double weight = 1.0 / static_cast<double>(end - first);
    steps[first] += weight;
    steps[end] -= weight;
}

/// Spreads a weight of one for each visible object of the tree that lies within `visible` evenly
/// over the rows it covers: `steps` holds the changes of the weight a row from one row to the next
/// (view rows from `top`, `rowsPerUnit` rows a 1/96 inch; one entry more than the rows).
void AddObjectRows(const CZM_TalvoObject& object, const CZM_Bounds& visible, double top, double rowsPerUnit,
                   std::vector<double>& steps)
{
    if (!object.IsVisible()) {
        return;
    }
    const CZM_Bounds& box = object.GetHullBox();
    if (OutsideView(box, visible, 0.0)) {
        return;
    }
    if (object.HasChildren()) {
        for (const auto& child : object.Children()) {
            AddObjectRows(*child, visible, top, rowsPerUnit, steps);
        }
        return;
    }
    AddShapeRows(box, top, rowsPerUnit, steps);
}

/// A drawing in bands of this many top-level objects reads them once before the bands, in ranges
/// of kObjectsPerBandSortPart on the drawing threads: each band then walks only those it keeps,
/// where every band would otherwise ask each object where it reaches.
constexpr std::size_t kObjectsSortedIntoBands = 512;
constexpr std::size_t kObjectsPerBandSortPart = 1024;
/// View pixels by which the pixels an object may paint are widened past its box and reach: cairo
/// places each point at 1/256 of a device pixel, and the view's transform rounds as well.
constexpr double kPlacingSlack = 1.0 / 16.0;

/// The pixels of a band or a column of a part of the view: its device pixels in the context, and
/// the same pixels of a surface as large as the context.
struct ColumnPixels {
    ZM_ImageRect rect;  // logical pixels of the context
    double deviceScale;

    /// The band's or column's device pixels of the context and the surface, 4 bytes each.
    marlo::images::PixelRows Rows() const
    {
        const ZM_ImageRect own = Own();
        return {own.top, own.bottom, static_cast<std::size_t>(own.left) * 4,
                static_cast<std::size_t>(own.right) * 4};
    }

    /// The band's or column's own device pixels of the surface: the only ones copied back.
    ZM_ImageRect Own() const
    {
        return {static_cast<int>(rect.left * deviceScale), static_cast<int>(rect.top * deviceScale),
                static_cast<int>(rect.right * deviceScale), static_cast<int>(rect.bottom * deviceScale)};
    }
};

/// `box` lies within `outer`; false for a box with a NaN side.
bool Holds(const CZM_Bounds& outer, const CZM_Bounds& box)
{
    return box.left >= outer.left && box.right <= outer.right && box.top >= outer.top
        && box.bottom <= outer.bottom;
}

/// No overlay list holds an object.
template <typename Lists> bool AllEmpty(const Lists& lists)
{
    return std::all_of(lists.begin(), lists.end(), [](const auto& list) { return list.empty(); });
}

}  // namespace

template <typename Visit>
void CZM_TalvoControlMatUI::ForEachTopObject(const CZM_TalvoPage& page, Visit&& visit) const
{
    if (partObjects_ != nullptr) {
        for (CZM_TalvoObject* object : *partObjects_) {
            visit(*object);
        }
        return;
    }
    for (const auto& object : page.GetRoot().Children()) {
        visit(*object);
    }
}

// ---- Invalidation

const std::vector<CZM_TalvoObject*>* CZM_TalvoControlMatUI::RootChildrenNear(const CZM_TalvoObject& root,
                                                                             const CZM_Bounds& box)
{
    // The index the parts of the view are culled by, asked with no pad: the root's children
    // whose boxes, widened by their strokes, come near the box. Those asking ask each of them.
    if (cullIndex_ == nullptr) {
        cullIndex_ = std::make_unique<CZM_CanvasCullIndex>();
    }
    return &cullIndex_->TopObjectsNear(root, box);
}

const std::vector<CZM_TalvoObject*>*
CZM_TalvoControlMatUI::RootChildrenNearAsKept(const CZM_TalvoObject& root, const CZM_Bounds& box)
{
    if (cullIndex_ == nullptr || !cullIndex_->StandsAt(root)) {
        return nullptr;
    }
    return &cullIndex_->TopObjectsNear(root, box);
}

bool CZM_TalvoControlMatUI::Invalidate()
{
    if (view_ != nullptr) {
        view_->viewport()->update();
    }
    return true;
}

void CZM_TalvoControlMatUI::InvalidateAll()
{
    pendingDraw_ = CZM_PendingDraw::ComposedView;
    SetNeedsDisplay();
}

void CZM_TalvoControlMatUI::InvalidateRect(const ZM_RECT* rect, bool withRulers)
{
    if (rect != nullptr) {
        SetNeedsDisplayInRect(*rect);
    } else if (!withRulers) {
        SetNeedsDisplay();
        return;
    }
    if (withRulers) {
        SetNeedsDisplayInRect(horizontalRulerRect_);
        SetNeedsDisplayInRect(verticalRulerRect_);
    }
}

void CZM_TalvoControlMatUI::SetNeedsDisplay()
{
    Invalidate();
}

void CZM_TalvoControlMatUI::SetNeedsDisplayInRect(const ZM_RECT& rect)
{
    if (view_ != nullptr) {
        view_->viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()).normalized());
    }
}

void CZM_TalvoControlMatUI::InvalidateOverlay()
{
    pendingDraw_ = CZM_PendingDraw::ComposedView;
    SetNeedsDisplay();
}

void CZM_TalvoControlMatUI::SetPendingDrawMode(CZM_PendingDraw mode)
{
    pendingDraw_ = mode;
    SetNeedsDisplay();
}

// ---- Repaints

void CZM_TalvoControlMatUI::Redraw(int flags)
{
    if ((flags & 1) != 0) {
        DrawMat(matLayer_);
    }
    if (previewShown_) {
        ShowCutJobPreview(previewJob_, previewSecondJob_, previewIndex_);
        return;
    }
    DrawDocument(objectsLayer_, 255);
    ComposeOverObjects(flags);
}

void CZM_TalvoControlMatUI::RedrawSelectionChange()
{
    // The objects are painted alike selected or not; a text paints its selected characters,
    // so a page that holds one is drawn again. A stand-in for the page, shown while the page is
    // drawn again sharply, is a picture of the objects too: the selection is composed over it,
    // and over the sharp drawing when its slices end.
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (!ObjectsLayerPicturesPage() || !PaintsWithinBoxesOnOneThread(page->GetRoot())) {
        Redraw(0);
        return;
    }
    ComposeOverObjects(0);
}

bool CZM_TalvoControlMatUI::ObjectsLayerShowsPage() const
{
    return ObjectsLayerShowsPageBesideOverlays() && AllEmpty(overlayObjects_) && !overlayPart_;
}

bool CZM_TalvoControlMatUI::ObjectsLayerShowsPageBesideOverlays() const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    return page != nullptr && objectsLayerCurrent_ && objectsLayerPlain_ && !previewShown_
        && page == objectsLayerPage_ && page->GetRoot().GetTreeRevision() == objectsLayerRevision_
        && objectsLayerScroll_ == CZM_Point<int> {scrollX_, scrollY_};
}

void CZM_TalvoControlMatUI::KeepLayerThroughMatricesPassed(std::uint64_t revisionBefore)
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    const std::uint64_t now = page->GetRoot().GetTreeRevision();
    if (page == objectsLayerPage_ && objectsLayerRevision_ == revisionBefore) {
        objectsLayerRevision_ = now;
        objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
    }
    // A stand-in being drawn sharply, and the moved picture it came from, stand for the page as
    // it is now too: a nudge pressed before the slices end moves the stand-in again.
    if (sharpening_ && sharpening_->target.page == page && sharpening_->target.revision == revisionBefore) {
        sharpening_->target.revision = now;
    }
    if (movedStandIn_ && movedStandIn_->page == page && movedStandIn_->revision == revisionBefore) {
        movedStandIn_->revision = now;
    }
}

void CZM_TalvoControlMatUI::RedrawOverlays()
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || !ObjectsLayerShowsPageBesideOverlays()) {
        Redraw(0);
        return;
    }
    // The copies list leaves the selected objects out of the page beneath it.
    CZM_ObjectList shown;
    for (const auto& list : overlayObjects_) {
        for (const auto& object : list) {
            shown.push_back(object.get());
        }
    }
    if (!overlayObjects_[static_cast<int>(CZM_OverlayList::C)].empty()) {
        const CZM_ObjectList& selected = page->GetSelection().Objects();
        shown.insert(shown.end(), selected.begin(), selected.end());
    }
    std::optional<CZM_Bounds> reach = shown.empty() ? overlayPart_ : PaintReachOf(shown);
    if (shown.empty() && !reach) {
        ComposeOverObjects(0);
        return;
    }
    if (!reach) {
        Redraw(0);
        return;
    }
    RedrawArea(*reach);
}

std::optional<CZM_Bounds>
CZM_TalvoControlMatUI::ReachOf(std::span<CZM_TalvoObject* const> objects,
                               std::span<const std::optional<double>> widestStrokes) const
{
    return PaintReachOf(objects, widestStrokes);
}

std::optional<CZM_Bounds>
CZM_TalvoControlMatUI::ReachBeforeEdit(std::span<CZM_TalvoObject* const> objects) const
{
    return ReachBeforeEdit(objects, {});
}

std::optional<CZM_Bounds>
CZM_TalvoControlMatUI::ReachBeforeEdit(std::span<CZM_TalvoObject* const> objects,
                                       std::span<const std::optional<double>> widestStrokes) const
{
    if (objects.empty() || !ObjectsLayerShowsPage()) {
        return std::nullopt;
    }
    if (const std::optional<std::optional<CZM_Bounds>> kept = ReachKeptBeside(objects)) {
        return *kept;
    }
    return ReachOf(objects, widestStrokes);
}

std::optional<std::optional<CZM_Bounds>>
CZM_TalvoControlMatUI::ReachKeptBeside(std::span<CZM_TalvoObject* const> objects) const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (!reachBeside_ || pictureBeside_.Busy() || page == nullptr || reachBeside_->page != page) {
        return std::nullopt;
    }
    const CZM_TalvoSelection& selection = page->GetSelection();
    const std::span<CZM_TalvoObject* const> selected = selection.Objects();
    if (objects.data() != selected.data() || objects.size() != selected.size()
        || reachBeside_->tree != page->GetRoot().GetTreeRevision()
        || reachBeside_->membership != selection.GetMembershipRevision()
        || reachBeside_->changes != CZM_TalvoObject::GetChangesEver()) {
        return std::nullopt;
    }
    return reachBeside_->reach;
}

bool CZM_TalvoControlMatUI::CullsPlainShapesToReach() const
{
    // The gradient tool keeps unfilled strokes a pixel wide, whose mitre tips then reach past the
    // widths kept, and outline views paint every object's line by their own rules.
    return !ThePreferences().outlinesOnly && currentToolKind_ != CZM_ToolKind::Gradient;
}

double CZM_TalvoControlMatUI::ShapePadPixels() const
{
    // Overlays are drawn by rules of their own.
    return CullsPlainShapesToReach() && AllEmpty(overlayObjects_) ? kPlainShapeEdgePixels : kCullPadPixels;
}

void CZM_TalvoControlMatUI::RedrawEdited(const CZM_Bounds& before, std::span<CZM_TalvoObject* const> objects)
{
    std::optional<CZM_Bounds> reach = ReachOf(objects);
    if (!reach) {
        Redraw(0);
        return;
    }
    reach->Unite(before);
    RedrawArea(*reach);
}

void CZM_TalvoControlMatUI::RedrawMoved(const CZM_Bounds& before, CZM_PointD by,
                                        const std::function<void()>& meanwhile)
{
    // Work beside comes with a move of everything whose picture was kept for the undo: it is
    // shown as a nudge of everything shows its move. Every object of the page moved by `by` and
    // nothing else, so the drawing takes the page's last reading with its boxes moved.
    if (meanwhile) {
        if (const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr) {
            NoteEverythingMoved(*page, std::exchange(readBeforeMovingEverything_, {}), by);
        }
        ShowMovedArea(before, by, true, meanwhile, nullptr);
        return;
    }
    DrawAreaAgainWhile(MovedReach(before, by), meanwhile, nullptr);
}

void CZM_TalvoControlMatUI::RedrawMovedWhile(const CZM_Bounds& before, CZM_PointD by,
                                             const std::function<void()>& meanwhile,
                                             const CZM_WalkThreadsKeptOn* keptOn)
{
    // What the area took tells whether the next one is worth a picture first. Work beside the
    // drawing threads' bands counts only where it outlasted them: a picture of the move would
    // have waited for it as long. Work done after a drawing on this thread counts, as the picture
    // is made beside it. A first change's recovery copy, begun in the step's record, took some
    // 2.5 ms at 10,000 objects, and the next nudge was shown from its picture and drawn a second
    // time after the paint.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point besideEnded = start;
    bool besideBands = false;
    const std::function<void()> timed = [&] {
        besideBands = bandsBeside_;
        meanwhile();
        besideEnded = Clock::now();
    };
    movedReachAfter_
        = CZM_Bounds {before.left + by.x, before.top + by.y, before.right + by.x, before.bottom + by.y};
    DrawAreaAgainWhile(MovedReach(before, by), meanwhile ? timed : meanwhile, keptOn);
    movedReachAfter_.reset();
    const Clock::duration outlasted
        = besideBands && besideEnded > bandsEndedAt_ ? besideEnded - bandsEndedAt_ : Clock::duration::zero();
    NoteMovedAreaDrawn(std::chrono::duration<double, std::milli>(Clock::now() - start - outlasted).count());
}

void CZM_TalvoControlMatUI::DrawAreaAgainWhile(const CZM_Bounds& reach,
                                               const std::function<void()>& meanwhile,
                                               const CZM_WalkThreadsKeptOn* keptOn)
{
    bool ran = false;
    const std::function<void()> once = [&] {
        ran = true;
        meanwhile();
    };
    DrawAreaAgain(reach, meanwhile ? &once : nullptr, keptOn);
    if (meanwhile && !ran) {
        meanwhile();
    }
}

CZM_Bounds CZM_TalvoControlMatUI::MovedReach(const CZM_Bounds& before, CZM_PointD by) const
{
    // Each object's box and stroke moved by the step and nothing else: the reach moves with them.
    // A view pixel more on each side takes in the rounding of the moved coordinates.
    const double pixel = zoom_ > 0.0 ? 1.0 / zoom_ : 1.0;
    CZM_Bounds reach = before;
    reach.Unite({before.left + by.x - pixel, before.top + by.y - pixel, before.right + by.x + pixel,
                 before.bottom + by.y + pixel});
    return reach;
}

void CZM_TalvoControlMatUI::RedrawArea(const CZM_Bounds& edited)
{
    if (holdsParts_) {
        if (heldPart_)
            heldPart_->Unite(edited);
        else
            heldPart_ = edited;
        return;
    }
    DrawAreaAgain(edited, nullptr, nullptr);
}

void CZM_TalvoControlMatUI::DrawAreaAgain(const CZM_Bounds& edited, const std::function<void()>* beside,
                                          const CZM_WalkThreadsKeptOn* keptOn)
{
    const std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> part = PartToDrawAgain(edited);
    if (!part) {
        Redraw(0);
        return;
    }
    const auto& [area, reach] = *part;
    if (area.Width() > 0 && area.Height() > 0) {
        besideBands_ = beside;
        bandsKeptOn_ = beside != nullptr ? keptOn : nullptr;
        (void)PaintRows(objectsLayer_, 255, area);
        besideBands_ = nullptr;
        bandsKeptOn_ = nullptr;
    }
    NotePartDrawn(reach);
    ComposeOverObjects(0);
}

std::optional<std::pair<ZM_ImageRect, CZM_Bounds>>
CZM_TalvoControlMatUI::PartToDrawAgain(const CZM_Bounds& edited) const
{
    // An object outside the part may paint into it where the culling does not know how far it
    // paints (a pattern fill, a text on a path, a text edited inside a group): then the whole
    // view. The text being edited is the page's single selected text.
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || page != objectsLayerPage_ || !objectsLayerCurrent_ || previewShown_
        || !(PaintsWithinCullBoxes(page->GetRoot())
             || PaintsWithinCullBoxesBesides(page->GetRoot(), page->GetSingleSelectedObject()))) {
        return std::nullopt;
    }
    CZM_Bounds reach = edited;
    if (overlayPart_) {
        reach.Unite(*overlayPart_);
    }
    if (!ReachesGroupOfEditedCells(*page, reach)) {
        return std::nullopt;
    }
    // In view pixels, widened by what painting adds past the reach and a pixel for the rounding;
    // a preview shown before was drawn by the overlays' own rules, as far as the culling's pad.
    const double pad = overlayPart_ ? kCullPadPixels : ShapePadPixels();
    const double k = CZM_TalvoObject::kUnitsPerInch;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    DocumentToView(reach.left / k, reach.top / k, left, top);
    DocumentToView(reach.right / k, reach.bottom / k, right, bottom);
    const double margin = pad + 1.0;
    const ZM_ImageRect area {std::clamp(static_cast<int>(std::floor(left - margin)), 0, viewWidth_),
                             std::clamp(static_cast<int>(std::floor(top - margin)), 0, viewHeight_),
                             std::clamp(static_cast<int>(std::ceil(right + margin)), 0, viewWidth_),
                             std::clamp(static_cast<int>(std::ceil(bottom + margin)), 0, viewHeight_)};
    // A part as large as half the view is drawn as fast whole, in bands of equal share.
    if (2 * area.Width() * area.Height() > viewWidth_ * viewHeight_) {
        return std::nullopt;
    }
    return std::pair {area, reach};
}

bool CZM_TalvoControlMatUI::ReachesGroupOfEditedCells(CZM_TalvoPage& page, const CZM_Bounds& reach) const
{
    // The index of boxes gives a part the groups its box meets: one that meets only the cells of a
    // text edited inside a group, past the group's box, would leave them out.
    // Only a page with a text being edited has such cells: the selection, which may list every
    // object of the page, is asked for its single object only then.
    if (page.GetRoot().GetPaintCounts().editedTexts == 0) {
        return true;
    }
    const CZM_TalvoObject* text = page.GetSingleSelectedObject();
    if (text == nullptr || !text->IsTextGroup() || text->GetParent() == nullptr
        || text->GetParent() == &page.GetRoot()) {
        return true;
    }
    // The part drawn reaches past the reach by the culling's pad and a margin; the group is asked
    // by the reach alone.
    const auto meets = [&reach](const CZM_Bounds& box, double pad) {
        return box.left <= reach.right + pad && reach.left - pad <= box.right && box.top <= reach.bottom + pad
            && reach.top - pad <= box.bottom;
    };
    return !meets(PaintedBox(*text), 2 * (kCullPadPixels + 1.0) / zoom_)
        || meets(text->GetParent()->GetHullBox(), 0.0);
}

void CZM_TalvoControlMatUI::NotePartDrawn(const CZM_Bounds& reach)
{
    if (AllEmpty(overlayObjects_)) {
        overlayPart_.reset();
    } else {
        overlayPart_ = reach;
    }
    objectsLayerRevision_ = workspace_->GetCurrentPage()->GetRoot().GetTreeRevision();
    objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
}

void CZM_TalvoControlMatUI::ComposeOverObjects(int flags)
{
    // The node tool keeps showing the selection's nodes after any edit, drawn over a copy of the
    // objects layer, which stays as it is; without them the layer goes straight to the view.
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (currentToolKind_ == CZM_ToolKind::ArrowNode && page != nullptr) {
        ObjectsWithNodeMarkers(*page).PaintOnto(0, 0, composedView_);
    } else {
        objectsLayer_.PaintOnto(0, 0, composedView_);
    }
    if ((flags & 2) == 0) {
        DrawSelection(composedView_);
    }
    DrawRulers();
    DrawRulerMarkers(false);
    SetNeedsDisplay();
}

void CZM_TalvoControlMatUI::RedrawAll()
{
    matLayer_.PaintOnto(0, 0, objectsLayer_);
    DrawDocument(objectsLayer_, 255);
    objectsLayer_.PaintOnto(0, 0, composedView_);
    DrawSelection(composedView_);
    DrawRulerMarkers(false);
    Invalidate();
}

void CZM_TalvoControlMatUI::FlushPendingDraw()
{
    switch (pendingDraw_) {
    case CZM_PendingDraw::Nothing:
        break;
    case CZM_PendingDraw::Caret:
        RedrawWithTextCaret();
        break;
    case CZM_PendingDraw::InvalidateOnly:
    case CZM_PendingDraw::Snapshot:
    case CZM_PendingDraw::ComposedView:
        // The paint event copies the picture the mode names.
        Invalidate();
        return;
    case CZM_PendingDraw::SnapshotDocument: {
        CZM_DrawContext& snapshot = BackgroundSnapshot();
        DrawDocument(snapshot, 255);
        snapshot.PaintOnto(0, 0, composedView_);
        DrawSelection(composedView_);
        DrawRulerMarkers(false);
        Invalidate();
        break;
    }
    case CZM_PendingDraw::Document:
    default:
        DrawDocument(objectsLayer_, 255);
        objectsLayer_.PaintOnto(0, 0, composedView_);
        DrawSelection(composedView_);
        DrawRulerMarkers(false);
        Invalidate();
        break;
    }
    pendingDraw_ = CZM_PendingDraw::Document;
}

void CZM_TalvoControlMatUI::OnDraw(QPainter& painter, const QRect& area)
{
    if (view_ != nullptr && view_->viewport()->devicePixelRatioF() != deviceScale_) {
        // The view moved to a screen of another density: the surfaces follow it.
        JoinPictureBeside();
        (void)OnResize();
    }
    if (pendingDraw_ == CZM_PendingDraw::Caret) {
        BlitWithTextCaret(painter);
    } else {
        CZM_DrawContext& source
            = pendingDraw_ == CZM_PendingDraw::Snapshot ? BackgroundSnapshot() : composedView_;
        const QImage image = ScreenImage(source);
        if (!image.isNull()) {
            // The source rectangle is in the image's device pixels.
            const double scale = source.GetDeviceScale();
            const QRectF from(area.x() * scale, area.y() * scale, area.width() * scale,
                              area.height() * scale);
            painter.drawImage(QRectF(area), image, from);
        } else {
            painter.fillRect(area, Qt::white);
        }
    }
    if (!preedit_.empty()) {
        DrawPreedit(painter);
    }
    pendingDraw_ = CZM_PendingDraw::Document;
    StartSharpeningAfterPaint();
    DrawSelectionPictureAheadUnderResting();
}

QImage ScreenImage(CZM_DrawContext& source)
{
    const std::span<std::uint8_t> pixels = source.GetPixels();
    if (pixels.empty()) {
        return {};
    }
    // The surface's own memory, shown without a copy; cairo's RGB24 is Qt's RGB32.
    QImage image(pixels.data(), source.GetPixelWidth(), source.GetPixelHeight(), source.GetStride(),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(source.GetDeviceScale());
    return image;
}

QImage CZM_TalvoControlMatUI::CopyViewImage() const
{
    return ScreenImage(const_cast<CZM_DrawContext&>(composedView_)).copy();
}

CZM_DrawContext& CZM_TalvoControlMatUI::ObjectsWithNodeMarkers(CZM_TalvoPage& page)
{
    CZM_DrawContext& scratch = ScratchLayer();
    objectsLayer_.PaintOnto(0, 0, scratch);
    scratch.Save();
    ApplyViewTransform(scratch);
    page.GetSelection().DrawSelected(scratch, CZM_DrawFlags::NodeMarkers);
    scratch.Restore();
    return scratch;
}

bool CZM_TalvoControlMatUI::CreatePreviewImage(const std::filesystem::path& file) const
{
    return const_cast<CZM_TalvoControlMatUI*>(this)->BackgroundSnapshot().WritePngScaled(file, 240, 240);
}

void CZM_TalvoControlMatUI::ResizeViewContext()
{
    (void)composedView_.Create(viewWidth_, viewHeight_, CZM_SurfaceKind::Rgb24Screen, deviceScale_);
}

// ---- Overlay objects

void CZM_TalvoControlMatUI::AddOverlayObject(std::unique_ptr<CZM_TalvoObject> object, CZM_OverlayList list)
{
    const int index = static_cast<int>(list);
    if (object != nullptr && index >= 0 && index < static_cast<int>(overlayObjects_.size())) {
        overlayObjects_[index].push_back(std::move(object));
    }
}

void CZM_TalvoControlMatUI::ClearOverlayObjects()
{
    for (auto& list : overlayObjects_) {
        list.clear();
    }
}

std::vector<std::unique_ptr<CZM_TalvoObject>> CZM_TalvoControlMatUI::ReleaseOverlayObjects()
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> released;
    for (auto& list : overlayObjects_) {
        std::move(list.begin(), list.end(), std::back_inserter(released));
        list.clear();
    }
    return released;
}

void CZM_TalvoControlMatUI::DrawOverlayList(CZM_OverlayList list, CZM_DrawContext& context)
{
    const std::uint32_t flags = ThePreferences().outlinesOnly ? kOverlayOutlineFlags : kOverlayFlags;
    for (const auto& object : overlayObjects_[static_cast<int>(list)]) {
        object->Draw(context, Flags(flags), kOverlayColorA, kOverlayColorB);
    }
}

void CZM_TalvoControlMatUI::DrawOverlayListA(CZM_DrawContext& context, int /*mode*/)
{
    DrawOverlayList(CZM_OverlayList::A, context);
}

void CZM_TalvoControlMatUI::DrawOverlayListB(CZM_DrawContext& context, int /*mode*/)
{
    DrawOverlayList(CZM_OverlayList::B, context);
}

void CZM_TalvoControlMatUI::DrawOverlayListC(CZM_DrawContext& context, int /*mode*/)
{
    DrawOverlayList(CZM_OverlayList::C, context);
}

// ---- The document

void CZM_TalvoControlMatUI::ApplyViewTransform(CZM_DrawContext& context) const
{
    context.SetScale(zoom_);
    context.Scale(zoom_, zoom_);
    context.Translate((originX_ - scrollX_) / zoom_, (originY_ - scrollY_) / zoom_);
}

CZM_Bounds CZM_TalvoControlMatUI::VisibleDocumentRect() const
{
    return ViewRectToDocument({0, 0, viewWidth_, viewHeight_});
}

void CZM_TalvoControlMatUI::DrawDocument(CZM_DrawContext& context, int mode)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t cpuStart = ThreadCpuNs();
    bandsCpuNs_.store(0, std::memory_order_relaxed);
    if (!PaintDocument(context, mode, nullptr)) {
        return;
    }
    if (&context == &objectsLayer_) {
        // A whole drawing replaces any stand-in and the sharp drawing that was to replace it.
        CancelSharpening();
        objectsLayerScaled_ = false;
        movedStandIn_.reset();
        objectsLayerPlacement_ = CurrentPlacement();
        lastWholeDrawMs_
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // What the drawing cost over all its threads, whatever the load held it up.
        const std::int64_t cpuNs = ThreadCpuNs() - cpuStart + bandsCpuNs_.load(std::memory_order_relaxed);
        movedPictureLine_.Note(static_cast<double>(cpuNs) / 1e6);
        if (!movedAreaDrawn_) {
            movedAreaLine_.Note(lastWholeDrawMs_);
        }
        objectsLayerScroll_ = CZM_Point<int> {scrollX_, scrollY_};
        objectsLayerCurrent_ = true;
        const CZM_TalvoPage* page = workspace_->GetCurrentPage();
        objectsLayerPage_ = page;
        objectsLayerRevision_ = page->GetRoot().GetTreeRevision();
        objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
        objectsLayerPlain_ = mode == 255 && AllEmpty(overlayObjects_);
        overlayPart_.reset();
        if (page != readAheadPage_) {
            ReadAheadWhenIdle();
        }
    }
    if (&context != &composedView_) {
        context.PaintRegionOnto(0, 0, 0, 0, viewWidth_, viewHeight_, composedView_);
    }
    DrawRulerMarkers(false);
}

void CZM_TalvoControlMatUI::ReadAheadWhenIdle()
{
    if (readAheadTimer_ == nullptr) {
        readAheadTimer_ = std::make_unique<QTimer>();
        readAheadTimer_->setSingleShot(true);
        QObject::connect(readAheadTimer_.get(), &QTimer::timeout, [this] {
            const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
            if (page == nullptr || page != objectsLayerPage_) {
                return;
            }
            readAheadPage_ = page;
            if (cullIndex_ == nullptr) {
                cullIndex_ = std::make_unique<CZM_CanvasCullIndex>();
            }
            cullIndex_->Prepare(page->GetRoot());
            tools_->snapper.ReadAhead(*page);
        });
    }
    readAheadTimer_->start(0);
}

bool CZM_TalvoControlMatUI::PaintRows(CZM_DrawContext& context, int mode, const ZM_ImageRect& area)
{
    const double deviceScale = context.GetDeviceScale();
    const int stride = context.GetStride();
    const std::span<std::uint8_t> pixels = context.GetPixels();
    const int top = static_cast<int>(area.top * deviceScale);
    const int bottom = static_cast<int>(area.bottom * deviceScale);
    const std::size_t first = static_cast<std::size_t>(top) * static_cast<std::size_t>(stride);
    const std::size_t size = static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(stride);
    if ((area.left <= 0 && area.right >= context.GetWidth()) || deviceScale != std::floor(deviceScale)
        || pixels.empty() || first + size > pixels.size()) {
        return PaintDocument(context, mode, &area);
    }
    context.Flush();
    besidePart_.assign(pixels.begin() + static_cast<std::ptrdiff_t>(first),
                       pixels.begin() + static_cast<std::ptrdiff_t>(first + size));
    const bool painted = PaintDocument(context, mode, &area, true);
    context.Flush();
    const std::size_t left = static_cast<std::size_t>(area.left * deviceScale) * 4;
    const std::size_t right = static_cast<std::size_t>(area.right * deviceScale) * 4;
    for (int row = 0; row < bottom - top; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        std::uint8_t* const line = pixels.data() + first + at;
        const std::uint8_t* const kept = besidePart_.data() + at;
        std::copy(kept, kept + left, line);
        std::copy(kept + right, kept + stride, line + right);
    }
    context.MarkDirty();
    return painted;
}

bool CZM_TalvoControlMatUI::PaintDocument(CZM_DrawContext& context, int mode, const ZM_ImageRect* area,
                                          bool acrossRows, const std::vector<CZM_TalvoObject*>* over)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    if (page == nullptr || document == nullptr) {
        return false;
    }
    context.Save();
    // Across its rows, a part is painted over the whole width, culled by the part (PaintRows puts
    // back what lies beside it).
    const ZM_ImageRect culled = area != nullptr ? *area : ZM_ImageRect {0, 0, viewWidth_, viewHeight_};
    const ZM_ImageRect region = area != nullptr && acrossRows
        ? ZM_ImageRect {0, area->top, context.GetWidth(), area->bottom}
        : culled;
    if (area != nullptr) {
        context.ClipToRect(region.left, region.top, region.Width(), region.Height());
    }
    if (&context == &objectsLayer_) {
        ++objectsLayerDraws_;
    }
    // The bands lay the mat under their own rows, each on its thread, unless the overlays below
    // the objects come between the mat and the objects. Objects painted over the page take none.
    const bool matInBands = overlayObjects_[static_cast<int>(CZM_OverlayList::B)].empty();
    if (!matInBands && over == nullptr) {
        matLayer_.PaintOnto(0, 0, context);
    }

    const double savedScale = context.GetScale();
    const auto enterView = [&] {
        context.Save();
        context.Scale(zoom_, zoom_);
        context.Translate((originX_ - scrollX_) / zoom_, (originY_ - scrollY_) / zoom_);
        context.SetScale(zoom_);  // painters keep hairlines one device pixel wide
    };
    const auto leaveView = [&] {
        context.SetScale(savedScale);
        context.Restore();
    };
    visibleRect_ = ViewRectToDocument(culled);
    // A part of the view asks only the objects near it, found through the index of their boxes.
    // A part that holds the boxes of the whole page (the area of a move of everything) would get
    // every object from the index, after building it again and sorting what it found: each band
    // culls the page's own list instead.
    partHoldsPage_ = area != nullptr && over == nullptr && Holds(visibleRect_, page->GetRoot().GetHullBox());
    if (area != nullptr && !partHoldsPage_) {
        if (cullIndex_ == nullptr) {
            cullIndex_ = std::make_unique<CZM_CanvasCullIndex>();
        }
        // Its shapes are kept by their own reach only where each is a plain shape.
        const double shapePad = PaintsWithinBoxes(page->GetRoot()) ? ShapePadPixels() : kCullPadPixels;
        partObjects_ = &cullIndex_->ObjectsNear(page->GetRoot(), visibleRect_, kCullPadPixels / zoom_,
                                                shapePad / zoom_);
        partFromIndex_ = true;
    }
    if (over != nullptr) {
        partObjects_ = over;
        partFromIndex_ = false;
    }
    const bool withMat = matInBands && over == nullptr;
    if (!overlayObjects_[static_cast<int>(CZM_OverlayList::C)].empty()) {
        mode = kModeUnselectedOnly;
    }
    enterView();
    DrawOverlayListB(context, mode);
    // The bands copy pixels to and from the context, which takes no transform.
    leaveView();
    const bool banded = DrawPageObjectsInBands(*page, context, mode, region, culled, withMat);
    if (!banded && withMat) {
        matLayer_.PaintOnto(0, 0, context);
    }
    enterView();
    if (!banded) {
        DrawPageObjects(page, context, mode);
    }
    DrawOverlayListC(context, mode);
    DrawOverlayListA(context, mode);
    partObjects_ = nullptr;
    partFromIndex_ = false;
    partHoldsPage_ = false;
    if (registrationMarksShown_ && previewHost_ != nullptr) {
        (void)previewHost_->DrawRegistrationMarks(context, *document, page);
    }
    if ((mode & kModeNodeMarks) != 0 && document->GetToolData().currentTool == CZM_ToolKind::ArrowNode) {
        page->GetSelection().DrawSelected(context, CZM_DrawFlags::NodeMarkers);
    }
    leaveView();
    context.Restore();
    return true;
}

void CZM_TalvoControlMatUI::SetDrawThreads(int count)
{
    drawThreads_ = std::clamp(count, 1, kMaxDrawThreads);
}

bool CZM_TalvoControlMatUI::DrawPageObjectsInBands(CZM_TalvoPage& page, CZM_DrawContext& context, int mode,
                                                   const ZM_ImageRect& region, const ZM_ImageRect& culled,
                                                   bool withMat)
{
    // Each band is drawn as the whole would be, on a surface of all the view's rows, so that every
    // pixel comes out as it would on the one surface.
    const double deviceScale = context.GetDeviceScale();
    // Work beside the bands (RunBands) keeps a thread of its own.
    const int threads = besideBands_ != nullptr ? drawThreads_ - 1 : drawThreads_;
    int bands = std::min(threads, region.Height() / kMinBandHeight);
    // A part too low for bands of rows that holds many objects (a strip across a full page) is
    // split into columns of the part instead: the culling's pad would give bands of a few rows
    // nearly every object of the strip each.
    // A group's members count as objects of the part: a page in one group is drawn in columns
    // as the same page with its shapes each on its own is, each column culling the members.
    std::size_t partCount = 0;
    if (partObjects_ != nullptr) {
        partCount = partObjects_->size();
        if (partFromIndex_ && cullIndex_ != nullptr && partCount < kManyPartObjects) {
            partCount += cullIndex_->CountChildrenNear();
        }
    } else if (partHoldsPage_) {
        const std::vector<std::unique_ptr<CZM_TalvoObject>>& children = page.GetRoot().Children();
        partCount = children.size();
        for (std::size_t i = 0; i < children.size() && partCount < kManyPartObjects; ++i) {
            partCount += children[i]->GetChildCount();
        }
    }
    bool columns = bands < 2 && partCount >= kManyPartObjects;
    const std::pair<int, int> span = ColumnSpan(culled);
    const int spanLeft = span.first;
    const int spanRight = span.second;
    if (columns) {
        bands = std::min(threads, (spanRight - spanLeft) / kMinColumnWidth);
    }
    if (deviceScale != std::floor(deviceScale)) {
        return false;
    }
    // A page holding objects that must be painted on one thread is drawn on one. A part of the
    // view's rows is still drawn as one band on a surface of all of them, on this thread: a clip
    // to its rows would cut what crosses them where a whole drawing does not.
    const bool oneBand = bands < 2 || !PaintsOnThreads(page.GetRoot());
    if (oneBand) {
        if (region.top <= 0 && region.bottom >= context.GetHeight()) {
            return false;
        }
        bands = 1;
        columns = false;
    }
    // A page in one group is sorted into the bands as its members, as a page of the same shapes
    // each on its own is: each band then draws those it keeps, where walking the group it culled
    // every member of the page. A whole drawing does so for groups of any size, such as an
    // imported document's pages, and for the groups and layer folders inside them, where they
    // hold enough members to sort.
    const bool wholeView = partObjects_ == nullptr && !partHoldsPage_;
    const bool membersInPlace = partObjects_ == nullptr && !oneBand;
    if (membersInPlace) {
        partObjects_ = wholeView ? ListMembersInPlace(page, mode, 1, kObjectsSortedIntoBands, true)
                                 : ListMembersInPlace(page, mode, kManyPartObjects, 1, false);
    }
    struct PartObjectsBack {
        const std::vector<CZM_TalvoObject*>*& part;
        bool listed;
        ~PartObjectsBack()
        {
            if (listed) {
                part = nullptr;
            }
        }
    } const partBack {partObjects_, membersInPlace};
    // Boxes a multi-step edit left to be united are united here, before the threads read them.
    (void)page.GetRoot().GetHullBox();
    // Each band draws straight into its own rows of the context, over the overlays below the
    // objects already there, or over its rows of the mat, which it lays itself.
    context.Flush();
    if (withMat) {
        matLayer_.Flush();
    }
    // Each band's rectangle of the context, and the part of the view its objects are culled by.
    std::array<ZM_ImageRect, kMaxDrawThreads> rects {};
    std::array<ZM_ImageRect, kMaxDrawThreads> shown {};
    // Many objects are read once, before the bands, each band then walking only those it keeps.
    const std::size_t topCount
        = partObjects_ != nullptr ? partObjects_->size() : page.GetRoot().Children().size();
    const bool sorted = !oneBand && topCount >= kObjectsSortedIntoBands;
    // The bands of a whole view may give way to columns weighed by their objects.
    const bool weighColumns = wholeView && region.Width() >= bands * kMinColumnWidth;
    const std::size_t parts = sorted ? BeginBandSort(page, region, bands, columns, weighColumns) : 0;
    // Columns lie side by side across every row of the part: they need no weights of the rows,
    // and where the last reading stands for the page, as read or moved, each column finds the
    // pixels of each object from it, with no pass over the objects before the columns.
    const bool direct = sorted && columns && !bandSort_.reread;
    // Lays the bands out by the edges of their rows (columns take none) and makes their windows.
    const auto layBands = [&](const std::array<int, kMaxDrawThreads + 1>& sortedEdges) {
        if (sorted && bandSort_.inColumns) {
            // Columns weighed by their objects, across every row of the region.
            for (int i = 0; i < bands; ++i) {
                rects[i] = {sortedEdges[i], region.top, sortedEdges[i + 1], region.bottom};
                shown[i] = {std::max(sortedEdges[i], culled.left), culled.top,
                            std::min(sortedEdges[i + 1], culled.right), culled.bottom};
            }
        } else if (columns) {
            // Columns of equal width over the span; the first and the last take the region beside it.
            const int width = spanRight - spanLeft;
            for (int i = 0; i < bands; ++i) {
                const int left = i == 0 ? region.left : spanLeft + width * i / bands;
                const int right = i + 1 == bands ? region.right : spanLeft + width * (i + 1) / bands;
                rects[i] = {left, region.top, right, region.bottom};
                shown[i]
                    = {std::max(left, culled.left), culled.top, std::min(right, culled.right), culled.bottom};
            }
        } else {
            std::array<int, kMaxDrawThreads + 1> edges {region.top, region.bottom};
            if (!oneBand) {
                edges = sorted
                    ? sortedEdges
                    : BandEdges(region, bands, [&](const auto& visit) { ForEachTopObject(page, visit); });
            }
            for (int i = 0; i < bands; ++i) {
                rects[i] = {region.left, edges[i], region.right, edges[i + 1]};
                shown[i] = {culled.left, edges[i], culled.right, edges[i + 1]};
            }
        }
        bool windows = true;
        for (int i = 0; i < bands && windows; ++i) {
            windows = ColumnRowsOf(i, context)
                && (!withMat || matBands_[i].CreateWindowOnto(matLayer_, rects[i]));
        }
        return windows;
    };
    const auto release = [this] {
        for (int i = 0; i < kMaxDrawThreads; ++i) {
            bandLayers_[i].Release();
            columnLayers_[i].Release();
            matBands_[i].Release();
        }
    };
    // The context's pixels, read before the threads start: each band copies its own to and from
    // them.
    const std::span<std::uint8_t> pixels = context.GetPixels();
    const int stride = context.GetStride();
    // The work of the bands the drawing threads take, beside the caller's own, tells what the
    // whole drawing costs whatever the load.
    const std::thread::id caller = std::this_thread::get_id();
    const auto drawBand = [&](int i) {
        const bool worker = std::this_thread::get_id() != caller;
        const std::int64_t begun = worker ? ThreadCpuNs() : 0;
        // A band or a column is drawn on all the view's rows, as wide as the context, so that
        // what crosses its edges or the part's meets the surface's own edges where a whole
        // drawing meets them:
        // cairo's cut of a path at a surface's edges and its rasteriser's rows near them come
        // out a level or two apart from a surface whose edges lie elsewhere, along a slanted
        // edge or at the tip of a mitre. Only its own pixels go back.
        CZM_DrawContext& band = columnLayers_[i];
        const ColumnPixels column {rects[i], deviceScale};
        if (columnStoresUnwritten_[i]) {
            // A new store's pages come from the system untouched. Painted over with the mat,
            // each would be read before it is written: mapped first to the zero page, then
            // copied off it, which makes every core that runs this process drop the mapping,
            // some milliseconds of the first drawing in columns after a view is laid out.
            // Written whole first, by the thread that draws on it, each page is taken once.
            // Its pixels were clear and stay clear.
            const std::span<std::uint8_t> bytes = columnStores_[i].GetPixels();
            std::fill(bytes.begin(), bytes.end(), std::uint8_t {0});
            columnStoresUnwritten_[i] = false;
        }
        // The mat, painted opaque over its whole layer, covers the band's rows: only without it
        // do the rows of the context come in.
        if (withMat) {
            matBands_[i].PaintOnto(rects[i].left, rects[i].top, band);
        } else {
            marlo::images::CopyPixelRows(pixels, stride, band.GetPixels(), band.GetStride(), column.Rows());
            band.MarkDirty();
        }
        band.ReadBackOnly(column.Own());
        band.Save();
        band.Scale(zoom_, zoom_);
        band.Translate((originX_ - scrollX_) / zoom_, (originY_ - scrollY_) / zoom_);
        band.SetScale(zoom_);
        const CZM_Bounds visible = ViewRectToDocument(shown[i]);
        {
            const CZM_ShapeRuns runs(band);
            const ZM_ImageRect& part = shown[i];
            const auto meets = [&part](const ZM_ImageRect& pixels) {
                return pixels.left < part.right && pixels.right > part.left && pixels.top < part.bottom
                    && pixels.bottom > part.top;
            };
            if (direct) {
                // BandPixels' test without its whole pixels: floor(v) < n where v < n, and
                // ceil(v) > n where v > n, for a whole n. A box too far for whole pixels is left
                // out where it misses the column, as it paints nothing there; one with a NaN
                // side is kept.
                const BandSort& sort = bandSort_;
                const double zoom = sort.zoom;
                const double pad = kCullPadPixels / zoom;
                const CZM_PointD at {sort.origin.x + sort.offset.x * zoom,
                                     sort.origin.y + sort.offset.y * zoom};
                for (const std::vector<BandRead>& reads : bandReads_) {
                    for (const BandRead& read : reads) {
                        const double reach = read.padded ? pad + read.reach : read.reach;
                        const CZM_Bounds& box = read.box;
                        const bool misses = (box.left - reach) * zoom + at.x - kPlacingSlack >= part.right
                            || (box.right + reach) * zoom + at.x + kPlacingSlack <= part.left
                            || (box.top - reach) * zoom + at.y - kPlacingSlack >= part.bottom
                            || (box.bottom + reach) * zoom + at.y + kPlacingSlack <= part.top;
                        if (read.everywhere || !misses) {
                            DrawObjectTree(read.object, band, mode, visible, true);
                        }
                    }
                }
            } else if (sorted) {
                for (const std::vector<BandEntry>& entries : bandEntries_) {
                    for (const BandEntry& entry : entries) {
                        if (meets(entry.pixels)) {
                            DrawObjectTree(entry.object, band, mode, visible, true);
                        }
                    }
                }
            } else {
                ForEachTopObject(page, [&](CZM_TalvoObject& object) {
                    DrawObjectTree(&object, band, mode, visible, true);
                });
            }
        }
        band.Restore();
        band.Flush();
        marlo::images::CopyPixelRows(band.GetPixels(), band.GetStride(), pixels, stride, column.Rows());
        if (worker) {
            bandsCpuNs_.fetch_add(ThreadCpuNs() - begun, std::memory_order_relaxed);
        }
    };
    bool windows = true;
    if (direct) {
        windows = layBands({});
        if (windows) {
            RunBands(bands, drawBand);
        }
        (void)EndBandSort();
    } else if (sorted && (besideBands_ != nullptr || parts > 1)) {
        // The ranges are read and the bands drawn in one run of the threads, each band once every
        // range is read: a second run would wake them all again and wait for the last once more.
        // Work beside the drawing keeps the calling thread throughout.
        windows = ReadAndDrawInOneRun(parts, bands, layBands, drawBand);
    } else if (oneBand) {
        windows = layBands({});
        if (windows) {
            drawBand(0);
        }
    } else {
        // A reading of one range is this thread's, before the bands.
        std::array<int, kMaxDrawThreads + 1> edges {};
        if (sorted) {
            SortBandPart(0);
            edges = EndBandSort();
        }
        windows = layBands(edges);
        if (windows) {
            RunBands(bands, drawBand);
        }
    }
    // The windows end before the surfaces under them can change.
    release();
    if (!windows) {
        return false;
    }
    context.MarkDirty();
    return true;
}

std::pair<int, int> CZM_TalvoControlMatUI::ColumnSpan(const ZM_ImageRect& culled) const
{
    if (!movedReachAfter_) {
        return {culled.left, culled.right};
    }
    // As PartToDrawAgain widens a reach into view pixels.
    const double k = CZM_TalvoObject::kUnitsPerInch;
    const double margin = ShapePadPixels() + 1.0;
    double left = 0;
    double right = 0;
    double y = 0;
    DocumentToView(movedReachAfter_->left / k, movedReachAfter_->top / k, left, y);
    DocumentToView(movedReachAfter_->right / k, movedReachAfter_->bottom / k, right, y);
    const double from = std::max<double>(std::floor(left - margin), culled.left);
    const double to = std::min<double>(std::ceil(right + margin), culled.right);
    // A reach of no number, or one too narrow within the part for two columns: the part's width.
    if (!(to - from >= 2 * kMinColumnWidth)) {
        return {culled.left, culled.right};
    }
    return {static_cast<int>(from), static_cast<int>(to)};
}

const std::vector<CZM_TalvoObject*>*
CZM_TalvoControlMatUI::ListMembersInPlace(const CZM_TalvoPage& page, int mode, std::size_t leastMembers,
                                          std::size_t leastListed, bool nested)
{
    // A group DrawObjectTree walks only to cull and draw each member in turn: shown, of the plain
    // kind, painting no layer of its own (an outline view paints none), holding no clip outline
    // (a group notes its last one as each member comes or goes, and has one while any member
    // clips) and no text being edited, and passed by the mode as it is. Each member it would
    // keep, it keeps by itself: a member lies within the group's box and reaches no further than
    // the group answers for. A layer folder is walked so too, and clips nothing.
    const bool outlines = ThePreferences().outlinesOnly;
    const int low = mode & 0xFF;
    const auto drawsAsItsMembers = [&](const CZM_TalvoObject& object) {
        const bool group = typeid(object) == typeid(CZM_TalvoObjectGroup);
        const bool folder = nested && typeid(object) == typeid(CZM_TalvoObjectGroupFolder);
        if ((!group && !folder) || !object.IsVisible() || object.GetPaintCounts().editedTexts != 0
            || (group && !outlines && static_cast<const CZM_TalvoObjectGroup&>(object).PaintsAsLayer())
            || (low == kModeSelectedOnly && !object.IsSelected())
            || (low == kModeUnselectedOnly && object.IsSelected())) {
            return false;
        }
        return object.GetClipChild() == nullptr;
    };
    // A page of enough objects of its own is sorted into the bands as they are; its objects are
    // not read for groups.
    const auto& children = page.GetRoot().Children();
    if (children.size() >= kObjectsSortedIntoBands) {
        return nullptr;
    }
    // While no list of children and no object changed, the members are those listed last for the
    // same ask, and so they are after a move of every object that changed nothing else, noted
    // against the reading taken as they were listed. A mode that asks for the selection, or a
    // text being edited, is listed each time: neither counts as a change of an object.
    const bool bySelection = low == kModeSelectedOnly || low == kModeUnselectedOnly;
    const std::optional<MembersListingAsked> asked
        = bySelection || page.GetRoot().GetPaintCounts().editedTexts != 0
        ? std::nullopt
        : std::optional<MembersListingAsked> {{&page, page.GetId(), page.GetRoot().GetTreeRevision(),
                                               CZM_TalvoObject::GetChangesEver(), mode, outlines,
                                               leastMembers, leastListed, nested}};
    const auto onlyMoved = [&](const MembersListingAsked& last) {
        MembersListingAsked moved = last;
        moved.revision = asked->revision;
        moved.changes = asked->changes;
        return moved == *asked && bandReadStamp_ && bandReadMoved_ && bandReadMoved_->from == *bandReadStamp_
            && bandReadStamp_->page == last.page && bandReadStamp_->tree == last.revision
            && bandReadStamp_->changes == last.changes && bandReadMoved_->to.page == &page
            && bandReadMoved_->to.tree == asked->revision && bandReadMoved_->to.changes == asked->changes;
    };
    if (asked && membersAsked_ && (asked == membersAsked_ || onlyMoved(*membersAsked_))) {
        membersAsked_ = asked;
        return membersGiven_ ? &membersInPlace_ : nullptr;
    }
    membersAsked_ = asked;
    // Each container taken apart gives its members in its place, and `nested`, theirs in theirs.
    membersInPlace_.clear();
    std::size_t members = 0;
    const auto list = [&](const auto& self, CZM_TalvoObject& object, bool top) -> void {
        if (top || nested) {
            const bool apart = object.Children().size() >= leastMembers && drawsAsItsMembers(object);
            if (apart) {
                for (const auto& member : object.Children()) {
                    self(self, *member, false);
                }
                return;
            }
        }
        membersInPlace_.push_back(&object);
        members += top ? 0 : 1;
    };
    for (const auto& child : children) {
        list(list, *child, true);
    }
    membersGiven_ = members >= std::max<std::size_t>(leastListed, 1);
    return membersGiven_ ? &membersInPlace_ : nullptr;
}

bool CZM_TalvoControlMatUI::ColumnRowsOf(int column, const CZM_DrawContext& context)
{
    // A window of exactly the context's rows, as wide as it, cuts what crosses its edges where the
    // context would; only the store under it is kept from one drawing to the next. It only grows,
    // to the widest view and the most rows asked, so that bands of the view and columns of a low
    // part share it, and a view resized wider and back (a window's edge dragged) neither allocates
    // nor clears eight surfaces of the view at each drawing.
    CZM_DrawContext& store = columnStores_[column];
    const int width = context.GetWidth();
    const int rows = context.GetHeight();
    const bool alike
        = store.GetKind() == context.GetKind() && store.GetDeviceScale() == context.GetDeviceScale();
    const bool fits = alike && store.GetWidth() >= width && store.GetHeight() >= rows;
    if (!fits) {
        if (!store.Create(std::max(width, alike ? store.GetWidth() : 0),
                          std::max({rows, 2 * kMinBandHeight, alike ? store.GetHeight() : 0}),
                          context.GetKind(), context.GetDeviceScale())) {
            return false;
        }
        columnStoresUnwritten_[column] = true;
    }
    return columnLayers_[column].CreateWindowOnto(store, {0, 0, width, rows});
}

bool CZM_TalvoControlMatUI::ReadAndDrawInOneRun(std::size_t parts, int bands, const LayBands& layBands,
                                                const std::function<void(int)>& drawBand)
{
    std::atomic<std::size_t> nextPart {0};
    std::atomic<std::size_t> partsRead {0};
    // Whether the bands are laid out: not yet, with their windows, or not (the drawing is then
    // left to the calling thread).
    enum class Laid { Not, Yes, Failed };
    std::atomic<Laid> laid {Laid::Not};
    std::atomic<int> nextBand {0};
    // The ranges no thread has taken yet are read by the next worker to come.
    const auto readRanges = [&] {
        for (std::size_t k = nextPart.fetch_add(1, std::memory_order_relaxed); k < parts;
             k = nextPart.fetch_add(1, std::memory_order_relaxed)) {
            SortBandPart(k);
            // The thread that reads the last range lays the bands out by every range's weights.
            if (partsRead.fetch_add(1, std::memory_order_acq_rel) + 1 == parts) {
                laid.store(layBands(EndBandSort()) ? Laid::Yes : Laid::Failed, std::memory_order_release);
            }
        }
    };
    RunBands(std::max(static_cast<int>(parts), bands), [&](int) {
        readRanges();
        // Every range is taken: the last ones are being read, each by a thread under way.
        Laid state = Laid::Not;
        while ((state = laid.load(std::memory_order_acquire)) == Laid::Not) {
            std::this_thread::yield();
        }
        if (state != Laid::Yes) {
            return;
        }
        for (int i = nextBand.fetch_add(1, std::memory_order_relaxed); i < bands;
             i = nextBand.fetch_add(1, std::memory_order_relaxed)) {
            drawBand(i);
        }
    });
    return laid.load(std::memory_order_acquire) == Laid::Yes;
}

std::size_t CZM_TalvoControlMatUI::BeginBandSort(const CZM_TalvoPage& page, const ZM_ImageRect& region,
                                                 int bands, bool columns, bool weighColumns)
{
    const std::size_t count
        = partObjects_ != nullptr ? partObjects_->size() : page.GetRoot().Children().size();
    const std::size_t parts = std::min(PartsFor(count, kObjectsPerBandSortPart, kMaxDrawThreads),
                                       static_cast<std::size_t>(bands));
    bandEntries_.resize(parts);
    if (!columns) {
        bandWeights_.resize(parts);
    }
    const bool plainView = CullsPlainShapesToReach();
    // The page's own objects as the last drawing read them, where none has changed since: its
    // top-level objects, or those with its large plain groups' members in their place. The same
    // page may be listed either way (a group drawn as its members only where the mode passes
    // it), so a reading stands only for the same objects listed in the same order: while the
    // stamp stands, or every object only moved, no object changed but by the move.
    const bool inPlace = partObjects_ != nullptr && partObjects_ == &membersInPlace_;
    const std::optional<BandReadStamp> stamp = partObjects_ == nullptr || inPlace
        ? std::optional<BandReadStamp> {{&page, page.GetRoot().GetTreeRevision(),
                                         CZM_TalvoObject::GetChangesEver(), plainView}}
        : std::nullopt;
    const bool listedAlike = inPlace == bandReadInPlace_ && (!inPlace || membersInPlace_ == bandReadMembers_);
    // A move of everything since the last reading leaves each object's reach as it was and moves
    // its box: the reading moved holds them, each box within a rounding of the moved one, far
    // inside the slack its pixels are taken with.
    const bool moved = stamp && listedAlike && bandReadStamp_ && stamp != bandReadStamp_ && bandReadMoved_
        && bandReadMoved_->from == *bandReadStamp_ && bandReadMoved_->to == *stamp;
    const bool reread = !stamp || !listedAlike || (stamp != bandReadStamp_ && !moved);
    if (stamp && reread) {
        // The objects this reading stands for, kept beside it.
        bandReadInPlace_ = inPlace;
        if (inPlace) {
            bandReadMembers_ = membersInPlace_;
        } else {
            bandReadMembers_.clear();
        }
    }
    // Columns take the reading as it is kept, in whatever ranges; bands read in other ranges
    // than it was kept in take it over, each range its share in order, as a reading in these
    // ranges would have kept it.
    std::array<std::size_t, kMaxDrawThreads + 1> rangedStarts {};
    const bool ranged = stamp && !reread && !columns && bandReads_.size() != parts;
    if (ranged) {
        std::swap(bandReads_, bandReadsRanged_);
        for (std::size_t i = 0; i < bandReadsRanged_.size(); ++i) {
            rangedStarts[i + 1] = rangedStarts[i] + bandReadsRanged_[i].size();
        }
    }
    if (stamp && (reread || !columns)) {
        bandReads_.resize(parts);
    }
    CZM_PointD offset {};
    if (moved) {
        offset = {bandReadOffset_.x + bandReadMoved_->by.x, bandReadOffset_.y + bandReadMoved_->by.y};
    } else if (!reread) {
        offset = bandReadOffset_;
    }
    bandSort_ = {&page,  region,
                 bands,  columns,
                 parts,  count,
                 stamp,  reread,
                 offset, plainView,
                 zoom_,  {static_cast<double>(originX_ - scrollX_), static_cast<double>(originY_ - scrollY_)},
                 ranged, rangedStarts};
    bandSort_.weighColumns = weighColumns && !columns && bands > 1;
    if (bandSort_.weighColumns) {
        bandSpreads_.resize(parts);
    }
    return parts;
}

CZM_TalvoControlMatUI::BandReadStamp CZM_TalvoControlMatUI::BandReadStampOf(const CZM_TalvoPage& page) const
{
    return {&page, page.GetRoot().GetTreeRevision(), CZM_TalvoObject::GetChangesEver(),
            CullsPlainShapesToReach()};
}

std::optional<CZM_TalvoControlMatUI::BandReadStamp>
CZM_TalvoControlMatUI::CurrentBandReading(const CZM_TalvoPage& page) const
{
    if (!bandReadStamp_) {
        return std::nullopt;
    }
    const BandReadStamp now = BandReadStampOf(page);
    if (now == *bandReadStamp_
        || (bandReadMoved_ && bandReadMoved_->from == *bandReadStamp_ && bandReadMoved_->to == now)) {
        return now;
    }
    return std::nullopt;
}

CZM_TalvoControlMatUI::ReadBeforeMove
CZM_TalvoControlMatUI::ReadingsBeforeMove(const CZM_TalvoPage& page) const
{
    return {CurrentBandReading(page),
            cullIndex_ != nullptr ? cullIndex_->StandsAt(page.GetRoot()) : std::nullopt};
}

void CZM_TalvoControlMatUI::NoteEverythingMoved(const CZM_TalvoPage& page, const ReadBeforeMove& readBefore,
                                                CZM_PointD by)
{
    // A press on the selection of everything after the move asks the index, which reads nothing
    // again: an undo of the move shows a kept picture, and nothing else would follow the page.
    if (readBefore.cull && cullIndex_ != nullptr) {
        cullIndex_->TakeMoveOfEverything(page.GetRoot(), *readBefore.cull, by);
    }
    const std::optional<BandReadStamp>& before = readBefore.band;
    if (!before || !bandReadStamp_ || before->page != &page) {
        return;
    }
    const BandReadStamp now = BandReadStampOf(page);
    if (*before == *bandReadStamp_) {
        bandReadMoved_ = BandReadMoved {*bandReadStamp_, now, by};
    } else if (bandReadMoved_ && bandReadMoved_->from == *bandReadStamp_ && bandReadMoved_->to == *before) {
        // Moved again before any reading: the moves add up.
        bandReadMoved_->to = now;
        bandReadMoved_->by = {bandReadMoved_->by.x + by.x, bandReadMoved_->by.y + by.y};
    }
}

ZM_ImageRect CZM_TalvoControlMatUI::BandPixels(const BandRead& read) const
{
    // A shape without children paints within its box widened by its stroke's reach: a plain shape
    // drawn in the view's own flags by that reach (a shape of level and upright sides by the half
    // width its stroke reaches), any other by the culling's pad besides (CullPad). It touches only
    // the pixels that area crosses, found here at the view's scale with room for cairo's placing
    // of its points. Any other object is kept by every band, which culls it as the walk of the
    // page does.
    constexpr int kMost = std::numeric_limits<int>::max();
    const ZM_ImageRect everywhere {-kMost, -kMost, kMost, kMost};
    if (read.everywhere) {
        return everywhere;
    }
    const BandSort& sort = bandSort_;
    const double zoom = sort.zoom;
    const double reach = read.padded ? kCullPadPixels / zoom + read.reach : read.reach;
    const CZM_PointD at {sort.origin.x + sort.offset.x * zoom, sort.origin.y + sort.offset.y * zoom};
    const CZM_Bounds& box = read.box;
    const double left = std::floor((box.left - reach) * zoom + at.x - kPlacingSlack);
    const double top = std::floor((box.top - reach) * zoom + at.y - kPlacingSlack);
    const double right = std::ceil((box.right + reach) * zoom + at.x + kPlacingSlack);
    const double bottom = std::ceil((box.bottom + reach) * zoom + at.y + kPlacingSlack);
    constexpr double kFar = 1 << 30;
    if (!(std::fabs(left) < kFar && std::fabs(top) < kFar && std::fabs(right) < kFar
          && std::fabs(bottom) < kFar)) {
        return everywhere;
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

void CZM_TalvoControlMatUI::SortBandPart(std::size_t part)
{
    const BandSort& sort = bandSort_;
    const auto& children = sort.page->GetRoot().Children();
    const auto objectAt = [&](std::size_t i) -> CZM_TalvoObject& {
        return partObjects_ != nullptr ? *(*partObjects_)[i] : *children[i];
    };
    // Filled where no other thread writes beside it: the lists' own members share cache lines.
    std::vector<BandEntry> entries = std::move(bandEntries_[part]);
    entries.clear();
    RowWeights rows = sort.columns ? RowWeights {} : NoRowWeights(sort.region);
    std::vector<BandRead> reads = sort.stamp ? std::move(bandReads_[part]) : std::vector<BandRead> {};
    BandSpread spread = sort.weighColumns ? std::move(bandSpreads_[part]) : BandSpread {};
    spread.count = 0;
    const CZM_PointD by = sort.offset;
    const auto take = [&](const BandRead& read) {
        entries.push_back({read.object, BandPixels(read)});
        if (sort.columns) {
            return;
        }
        if (sort.weighColumns && !read.everywhere && !read.levelSides) {
            SpreadBandEntry(entries.back().pixels, spread);
        }
        if (read.everywhere) {
            AddRowWeight(*read.object, rows);
        } else {
            const CZM_Bounds& box = read.box;
            AddShapeRowWeight({box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y}, rows);
        }
    };
    if (!sort.reread && sort.ranged) {
        reads.clear();
        const std::size_t total = sort.rangedStarts[bandReadsRanged_.size()];
        const std::size_t begin = total * part / sort.parts;
        const std::size_t end = total * (part + 1) / sort.parts;
        for (std::size_t kept = 0; kept < bandReadsRanged_.size(); ++kept) {
            const std::size_t start = sort.rangedStarts[kept];
            const std::size_t from = std::max(begin, start);
            const std::size_t to = std::min(end, sort.rangedStarts[kept + 1]);
            for (std::size_t i = from; i < to; ++i) {
                const BandRead& read = bandReadsRanged_[kept][i - start];
                take(read);
                reads.push_back(read);
            }
        }
    } else if (!sort.reread) {
        for (const BandRead& read : reads) {
            take(read);
        }
    } else {
        reads.clear();
        const std::size_t begin = sort.count * part / sort.parts;
        const std::size_t end = sort.count * (part + 1) / sort.parts;
        for (std::size_t i = begin; i < end; ++i) {
            CZM_TalvoObject& object = objectAt(i);
            if (!object.IsVisible()) {
                continue;
            }
            const CZM_Bounds& box = object.GetHullBox();
            BandRead read {&object, box};
            if (object.HasChildren() || box.IsAllZero()) {
                read.everywhere = true;
            } else if (sort.plainView && PaintsWithinBoxes(object)) {
                read.reach = LevelSidesStrokeReach(object, &read.levelSides);
            } else {
                read.reach = StrokePad(object);
                read.padded = true;
            }
            take(read);
            if (sort.stamp) {
                reads.push_back(read);
            }
        }
    }
    bandEntries_[part] = std::move(entries);
    if (sort.stamp) {
        bandReads_[part] = std::move(reads);
    }
    if (!sort.columns) {
        bandWeights_[part] = std::move(rows);
    }
    if (sort.weighColumns) {
        bandSpreads_[part] = std::move(spread);
    }
}

void CZM_TalvoControlMatUI::SpreadBandEntry(const ZM_ImageRect& pixels, BandSpread& spread) const
{
    const ZM_ImageRect& region = bandSort_.region;
    if (pixels.right <= region.left || pixels.left >= region.right || pixels.bottom <= region.top
        || pixels.top >= region.bottom) {
        return;
    }
    const auto at = [](int value, int first, int last) {
        return static_cast<std::size_t>(std::clamp(value, first, last) - first);
    };
    // The tallies are laid out at a range's first such shape: a page of squares takes none.
    if (spread.count++ == 0) {
        const auto columns = static_cast<std::size_t>(region.Width()) + 1;
        const auto rows = static_cast<std::size_t>(region.Height()) + 1;
        spread.columnSteps.assign(columns, 0.0);
        spread.columnFirsts.assign(columns, 0);
        spread.columnEnds.assign(columns, 0);
        spread.rowFirsts.assign(rows, 0);
        spread.rowEnds.assign(rows, 0);
    }
    const std::size_t left = at(pixels.left, region.left, region.right);
    const std::size_t right = at(pixels.right, region.left, region.right);
    ++spread.columnFirsts[left];
    ++spread.columnEnds[right];
    ++spread.rowFirsts[at(pixels.top, region.top, region.bottom)];
    ++spread.rowEnds[at(pixels.bottom, region.top, region.bottom)];
    // A weight of one over the columns it covers, as a row's weights spread it over the rows.
    const double weight = 1.0 / static_cast<double>(right - left);
    spread.columnSteps[left] += weight;
    spread.columnSteps[right] -= weight;
}

std::array<int, CZM_TalvoControlMatUI::kMaxDrawThreads + 1> CZM_TalvoControlMatUI::EndBandSort()
{
    const BandSort& sort = bandSort_;
    bandReadStamp_ = sort.stamp;
    bandReadOffset_ = sort.offset;
    bandReadMoved_.reset();
    if (sort.columns) {
        return {};
    }
    RowWeights& weights = bandWeights_[0];
    for (std::size_t part = 1; part < sort.parts; ++part) {
        const std::vector<double>& more = bandWeights_[part].steps;
        for (std::size_t row = 0; row < weights.steps.size(); ++row) {
            weights.steps[row] += more[row];
        }
    }
    return sort.weighColumns ? RowsOrColumns(weights) : BandEdges(sort.region, sort.bands, weights);
}

std::size_t CZM_TalvoControlMatUI::DrawnTwice(const std::vector<std::uint32_t>& firsts,
                                              const std::vector<std::uint32_t>& ends,
                                              std::span<const int> edges, int origin)
{
    std::size_t begun = 0;  // objects beginning before the row reached
    std::size_t ended = 0;  // objects ending at it or before
    std::size_t twice = 0;
    std::size_t row = 0;
    for (const int edge : edges) {
        const auto at = static_cast<std::size_t>(edge - origin);
        for (; row < at; ++row) {
            begun += firsts[row];
            ended += ends[row];
        }
        twice += begun - (ended + ends[at]);
    }
    return twice;
}

std::array<int, CZM_TalvoControlMatUI::kMaxDrawThreads + 1>
CZM_TalvoControlMatUI::RowsOrColumns(const RowWeights& rows)
{
    BandSort& sort = bandSort_;
    const std::array<int, kMaxDrawThreads + 1> rowEdges = BandEdges(sort.region, sort.bands, rows);
    // The ranges' tallies are added up into the first range that has any.
    BandSpread* all = nullptr;
    for (std::size_t part = 0; part < sort.parts; ++part) {
        const BandSpread& more = bandSpreads_[part];
        if (more.count == 0) {
            continue;
        }
        if (all == nullptr) {
            all = &bandSpreads_[part];
            continue;
        }
        BandSpread& spread = *all;
        for (std::size_t i = 0; i < spread.columnSteps.size(); ++i) {
            spread.columnSteps[i] += more.columnSteps[i];
            spread.columnFirsts[i] += more.columnFirsts[i];
            spread.columnEnds[i] += more.columnEnds[i];
        }
        for (std::size_t i = 0; i < spread.rowFirsts.size(); ++i) {
            spread.rowFirsts[i] += more.rowFirsts[i];
            spread.rowEnds[i] += more.rowEnds[i];
        }
        spread.count += more.count;
    }
    sort.inColumns = false;
    if (all == nullptr) {
        return rowEdges;
    }
    BandSpread& spread = *all;
    // The columns are weighed as the rows are, the region taken across.
    const ZM_ImageRect& region = sort.region;
    RowWeights columns {{}, 0.0, std::move(spread.columnSteps)};
    const std::array<int, kMaxDrawThreads + 1> columnEdges
        = BandEdges({region.top, region.left, region.bottom, region.right}, sort.bands, columns);
    spread.columnSteps = std::move(columns.steps);
    const auto inner = [&sort](const std::array<int, kMaxDrawThreads + 1>& edges) {
        return std::span<const int>(edges).subspan(1, static_cast<std::size_t>(sort.bands - 1));
    };
    const std::size_t rowsTwice = DrawnTwice(spread.rowFirsts, spread.rowEnds, inner(rowEdges), region.top);
    const std::size_t columnsTwice
        = DrawnTwice(spread.columnFirsts, spread.columnEnds, inner(columnEdges), region.left);
    // Columns where they save a quarter of a drawing of each such shape or more: a square laid
    // from its coverage costs a band that keeps it little, and rows stay where the two come out
    // alike.
    sort.inColumns = 4 * columnsTwice + spread.count < 4 * rowsTwice;
    return sort.inColumns ? columnEdges : rowEdges;
}

void CZM_TalvoControlMatUI::RunBands(int bands, const std::function<void(int)>& drawBand)
{
    if (bandsBeside_) {
        // Asked for while the workers draw a part beside other work: drawn here, one by one.
        for (int i = 0; i < bands; ++i) {
            drawBand(i);
        }
        return;
    }
    // The workers take one task at a time: a sorting into slices beside a step's recording ends
    // first.
    JoinSortBeside();
    if (bandWorkers_ == nullptr) {
        bandWorkers_ = std::make_unique<CZM_BandWorkers>(kMaxDrawThreads);
        // A page drawn in bands may have its selection's picture drawn beside the events at a
        // press: its thread starts with the workers, not at the first press.
        pictureBeside_.Prepare();
    }
    const std::function<void()>* beside = std::exchange(besideBands_, nullptr);
    const CZM_WalkThreadsKeptOn* const keptOn = std::exchange(bandsKeptOn_, nullptr);
    if (beside != nullptr && bands < kMaxDrawThreads) {
        // The first task is the work beside, on this thread; each band has a worker. The event
        // goes on once the last band returns: this thread watches for it, not a wake later.
        bandsBeside_ = true;
        // When the last band returned, for the time the drawing itself took (RedrawMovedWhile).
        using Clock = std::chrono::steady_clock;
        std::atomic<Clock::rep> ended {Clock::now().time_since_epoch().count()};
        const auto drawTimed = [&](int i) {
            drawBand(i);
            const Clock::rep now = Clock::now().time_since_epoch().count();
            for (Clock::rep last = ended.load(std::memory_order_relaxed);
                 now > last && !ended.compare_exchange_weak(last, now, std::memory_order_relaxed);) { }
        };
        if (keptOn != nullptr) {
            // The threads of the walk before, kept on their cores for this drawing, take the bands.
            CZM_WorkBesideWalk work(*beside);
            const CZM_WalkEndWatched endWatched;
            InPartsBeside(static_cast<std::size_t>(bands),
                          [&](std::size_t i) { drawTimed(static_cast<int>(i)); });
            work.Finish();
        } else {
            bandWorkers_->Run(
                bands + 1,
                [&](int i) {
                    if (i == 0) {
                        (*beside)();
                    } else {
                        drawTimed(i - 1);
                    }
                },
                true);
        }
        bandsBeside_ = false;
        bandsEndedAt_ = Clock::time_point(Clock::duration(ended.load(std::memory_order_relaxed)));
        return;
    }
    bandWorkers_->Run(bands, drawBand);
}

void CZM_TalvoControlMatUI::RouseBandWorkers(std::chrono::microseconds held)
{
    if (bandsBeside_ || drawThreads_ < 2) {
        return;
    }
    if (bandWorkers_ == nullptr) {
        bandWorkers_ = std::make_unique<CZM_BandWorkers>(kMaxDrawThreads);
    }
    bandWorkers_->Rouse(drawThreads_, held);
}

void CZM_TalvoControlMatUI::EndBandWorkersRouse()
{
    if (bandWorkers_ != nullptr) {
        bandWorkers_->EndRouse();
    }
}

std::array<int, CZM_TalvoControlMatUI::kMaxDrawThreads + 1>
CZM_TalvoControlMatUI::BandEdges(const ZM_ImageRect& region, int bands, const ObjectWalk& walk) const
{
    // Bands of equal height keep idle the threads of the rows of margin and mat border while the
    // middle bands, with most of the objects, are still drawing. Each object counts as much, spread
    // over its rows, so that one object as tall as the view is still shared by every band; a
    // tenth of the weight lies evenly on every row, for the mat each band lays under its objects.
    RowWeights weights = NoRowWeights(region);
    walk([&weights](const CZM_TalvoObject& object) { AddRowWeight(object, weights); });
    return BandEdges(region, bands, weights);
}

CZM_TalvoControlMatUI::RowWeights CZM_TalvoControlMatUI::NoRowWeights(const ZM_ImageRect& region) const
{
    RowWeights weights {ViewRectToDocument(region), 0.0, {}};
    weights.rowsPerUnit = region.Height() / (weights.visible.bottom - weights.visible.top);
    weights.steps.assign(static_cast<std::size_t>(region.Height()) + 1, 0.0);
    return weights;
}

void CZM_TalvoControlMatUI::AddRowWeight(const CZM_TalvoObject& object, RowWeights& weights)
{
    AddObjectRows(object, weights.visible, weights.visible.top, weights.rowsPerUnit, weights.steps);
}

void CZM_TalvoControlMatUI::AddShapeRowWeight(const CZM_Bounds& box, RowWeights& weights)
{
    if (!OutsideView(box, weights.visible, 0.0)) {
        AddShapeRows(box, weights.visible.top, weights.rowsPerUnit, weights.steps);
    }
}

std::array<int, CZM_TalvoControlMatUI::kMaxDrawThreads + 1>
CZM_TalvoControlMatUI::BandEdges(const ZM_ImageRect& region, int bands, const RowWeights& rowWeights) const
{
    const int height = region.Height();
    const std::vector<double>& steps = rowWeights.steps;
    std::vector<double> weights(static_cast<std::size_t>(height));
    double weight = 0.0;
    double total = 0.0;
    for (std::size_t row = 0; row < weights.size(); ++row) {
        weight += steps[row];
        weights[row] = weight;
        total += weight;
    }
    const double base = total > 0.0 ? 0.1 * total / height : 1.0;
    total += base * height;
    std::array<int, kMaxDrawThreads + 1> edges {};
    edges[0] = region.top;
    double seen = 0.0;
    int row = 0;
    for (int i = 1; i < bands; ++i) {
        const double share = total * i / bands;
        while (row < height && seen + weights[static_cast<std::size_t>(row)] + base <= share) {
            seen += weights[static_cast<std::size_t>(row++)] + base;
        }
        // Every band keeps at least one row.
        edges[i] = region.top + std::clamp(row, edges[i - 1] - region.top + 1, height - (bands - i));
    }
    edges[bands] = region.bottom;
    return edges;
}

bool CZM_TalvoControlMatUI::ScrollObjectsLayer()
{
    const int dx = scrollX_ - objectsLayerScroll_.x;
    const int dy = scrollY_ - objectsLayerScroll_.y;
    if (!objectsLayerCurrent_ || std::abs(dx) >= viewWidth_ || std::abs(dy) >= viewHeight_) {
        return false;
    }
    // What stays in view moves by the scroll; only the strips that come into view are drawn.
    CZM_DrawContext& scratch = ScratchLayer();
    objectsLayer_.PaintOnto(-dx, -dy, scratch);
    scratch.PaintOnto(0, 0, objectsLayer_);
    std::vector<ZM_ImageRect> exposed;
    if (dx > 0) {
        exposed.push_back({viewWidth_ - dx, 0, viewWidth_, viewHeight_});
    } else if (dx < 0) {
        exposed.push_back({0, 0, -dx, viewHeight_});
    }
    if (dy > 0) {
        exposed.push_back({0, viewHeight_ - dy, viewWidth_, viewHeight_});
    } else if (dy < 0) {
        exposed.push_back({0, 0, viewWidth_, -dy});
    }
    for (const ZM_ImageRect& strip : exposed) {
        (void)PaintRows(objectsLayer_, 255, strip);
    }
    // Strips drawn with overlay lists leave the layer plain no more.
    objectsLayerPlain_ = objectsLayerPlain_ && AllEmpty(overlayObjects_);
    objectsLayerScroll_ = CZM_Point<int> {scrollX_, scrollY_};
    objectsLayerPlacement_.scroll = objectsLayerScroll_;
    return true;
}

CZM_Bounds CZM_TalvoControlMatUI::ViewRectToDocument(const ZM_ImageRect& rect) const
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    ViewToDocument(rect.left, rect.top, left, top);
    ViewToDocument(rect.right, rect.bottom, right, bottom);
    const double k = CZM_TalvoObject::kUnitsPerInch;
    return {left * k, top * k, right * k, bottom * k};
}

void CZM_TalvoControlMatUI::DrawPageObjects(CZM_TalvoPage* page, CZM_DrawContext& context, int mode)
{
    // The root is no object of the user's: its children, the page's layers, are the top level.
    if (page != nullptr) {
        const CZM_ShapeRuns runs(context);
        ForEachTopObject(
            *page, [&](CZM_TalvoObject& object) { DrawObjectTree(&object, context, mode, visibleRect_); });
    }
}

void CZM_TalvoControlMatUI::DrawObjectTree(CZM_TalvoObject* object, CZM_DrawContext& context, int mode,
                                           const CZM_Bounds& visible, bool band) const
{
    if (object == nullptr || !object->IsVisible()) {
        return;
    }
    const bool plainView = CullsPlainShapesToReach();
    const double plainPixels = band ? kPlainShapeTouchPixels : kPlainShapeEdgePixels;
    if (object->HasChildren()) {
        // A group laid on the canvas as a layer composites the area its members may paint, which
        // its box and stroke need not bound: it is left to that area's clip, and its members are
        // culled each. A text is culled by the cells it highlights too, which may reach past its
        // glyphs.
        const auto* layered = dynamic_cast<const CZM_TalvoObjectGroup*>(object);
        const bool asLayer = layered != nullptr && !ThePreferences().outlinesOnly && layered->PaintsAsLayer();
        // A large container met by a part of the view was judged by the index that gives its
        // children near the part, which read its stroke's reach (asked of every child) once.
        const std::vector<CZM_TalvoObject*>* near
            = partFromIndex_ && cullIndex_ != nullptr ? cullIndex_->ChildrenNear(*object) : nullptr;
        // Members' shadows and decorations may paint past the group's box: they count too. So do
        // the cells of a member text being edited.
        const CZM_Bounds box = object->IsTextGroup() || object->GetPaintCounts().editedTexts != 0
            ? PaintedBox(*object)
            : object->GetHullBox();
        if (!asLayer && near == nullptr
            && CulledFromView(*object, box, visible, zoom_, plainView, plainPixels)
            && (!PaintsPastItsBox(*object)
                || CulledFromView(*object, CullBox(*object), visible, zoom_, plainView, plainPixels))) {
            return;
        }
        if (object->IsTextGroup()) {
            if (auto* text = dynamic_cast<CZM_TalvoObjectGroupText*>(object)) {
                text->DrawSelectionHighlight(context, CZM_DrawFlags::None);  // the selected characters
            }
        }
        const bool selected = object->IsSelected();
        const int low = mode & 0xFF;
        if ((low == kModeSelectedOnly && !selected) || (low == kModeUnselectedOnly && selected)) {
            return;
        }
        // A translucent or mixed group is laid on the canvas once, as the object painter lays
        // it, over the mat and the objects beneath as they show; outline views show every line
        // opaque and unmixed.
        const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(object);
        if (group != nullptr && group->IsKnockout() && !ThePreferences().outlinesOnly) {
            // Its members are painted each over what lies beneath the group: the group paints
            // them itself.
            std::uint32_t flags = kCanvasFlags | static_cast<std::uint32_t>(CZM_DrawFlags::Contents)
                | (static_cast<std::uint32_t>(mode) & kPassedModeBits);
            if (low == kModeSelectedOnly) {
                flags |= static_cast<std::uint32_t>(CZM_DrawFlags::SelectedOnly);
            } else if (low == kModeUnselectedOnly) {
                flags |= static_cast<std::uint32_t>(CZM_DrawFlags::UnselectedOnly);
            }
            object->Draw(context, Flags(flags), 0, object->GetLayerColor());
            return;
        }
        if (group != nullptr && group->PaintsAsLayer() && !ThePreferences().outlinesOnly) {
            if (group->GetOpacity() <= 0.0 || !group->BeginLayer(context)) {
                return;
            }
        } else {
            group = nullptr;
        }
        // A clip child shapes the siblings after it, as the object painter does: the canvas
        // walks the tree itself, so it clips here.
        const bool clips = object->GetKind() != CZM_ObjectKind::LayerFolder;
        bool clipping = false;
        const auto drawChild = [&](CZM_TalvoObject& child) {
            const bool clipChild = clips && child.GetKind() == CZM_ObjectKind::ClipChild;
            if (clipChild && clipping) {
                context.RestoreClip();
                clipping = false;
            }
            DrawObjectTree(&child, context, mode, visible, band);
            if (clipChild) {
                child.ClipToOutline(context);
                clipping = true;
            }
        };
        // A part of the view walks only the children of a large container near it (its clip
        // children among them), found through the index of their boxes.
        if (near != nullptr) {
            for (CZM_TalvoObject* child : *near) {
                drawChild(*child);
            }
        } else {
            for (const auto& child : object->Children()) {
                drawChild(*child);
            }
        }
        if (clipping) {
            context.RestoreClip();
        }
        if (group != nullptr) {
            group->EndLayer(context);
        }
        return;
    }
    const int low = mode & 0xFF;
    if ((low == kModeSelectedOnly && !object->IsSelected())
        || (low == kModeUnselectedOnly && object->IsSelected())) {
        return;
    }
    // A shadow or a decoration may paint past the object's box: culled by its box alone, the
    // object is asked where they paint. Most objects hold neither, and their box is the answer.
    if (CulledFromView(*object, object->GetHullBox(), visible, zoom_, plainView, plainPixels)
        && (!PaintsPastItsBox(*object)
            || CulledFromView(*object, CullBox(*object), visible, zoom_, plainView, plainPixels))) {
        return;
    }
    std::uint32_t flags = ThePreferences().outlinesOnly ? kOutlineFlags : kCanvasFlags;
    if (currentToolKind_ == CZM_ToolKind::Gradient) {
        flags |= kGradientToolFlag;
    }
    flags |= static_cast<std::uint32_t>(mode) & kPassedModeBits;
    // A plain shape in the view's own flags paints within the box and reach it was kept by.
    if (plainView && PaintsWithinBoxes(*object)) {
        flags |= static_cast<std::uint32_t>(CZM_DrawFlags::Culled);
    }
    object->Draw(context, Flags(flags), 0, object->GetLayerColor());
}
