// Interactive selection transforms: every step of a move, grip resize, scale or rotation is
// applied to the transform the selection saved when the drag began, so the result depends only on
// the latest pointer position; only the area the selection covered and covers is repainted.
// Nudges and node deletion are one undo step each. The drag record holds a drag's undo action
// until the tool commits or drops it.

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/tools/transform_math.h"
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/view_culling.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/system/in_parts.h"
#include "foundation/system/walk_threads.h"
#include "objects/batch_threads.h"
#include "objects/draw/paint_reach.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "string_ids/canvas_tools.h"
#include "ui/base/text_format.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <optional>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr int kDirtyMargin = 8;  // pixels around the selection that a step repaints
/// Rows of a moving selection's picture below which a band on a thread of its own costs more
/// than it saves: each band reads the boxes of the whole selection to leave out what it misses.
constexpr int kMinPictureBandRows = 16;
/// The fewest objects of a selection a range of its sorting into the picture's bands takes: each
/// is a box and a stroke's reach read and a few tests, a cache miss or two.
constexpr std::size_t kObjectsPerBandSortPart = 1024;
constexpr CZM_DrawFlags kStepDrawFlags = CZM_TalvoControlMatUI::kMovingPictureFlags;
constexpr CZM_DrawFlags kRotateDrawFlags = kStepDrawFlags | CZM_DrawFlags::Hairline;

/// How far (1/96 inch) the moving picture's highlight of an object without members may paint past
/// its box, besides the hairline and rounding kPlainShapeTouchPixels covers. A plain shape's
/// highlight is its outline stroked a hairline wide whatever its own stroke, which it never paints
/// there (CZM_TalvoObject::Draw); any other kind draws itself and may paint its own stroke.
double HighlightStrokePad(const CZM_TalvoObject& object)
{
    return typeid(object) == typeid(CZM_TalvoObjectShape) ? 0.0 : StrokePad(object);
}

ZM_RECT Grown(ZM_RECT r, int margin)
{
    return {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

ZM_RECT Union(const ZM_RECT& a, const ZM_RECT& b)
{
    if (a.Width() <= 0 || a.Height() <= 0) {
        return b;
    }
    if (b.Width() <= 0 || b.Height() <= 0) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

std::string Fixed(double value, int precision)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

CZM_RectD RectOf(const CZM_TalvoSelection& selection)
{
    const CZM_PointD origin = selection.GetOrigin();
    const CZM_PointD size = selection.GetSize();
    return {origin.x, origin.y, size.x, size.y};
}

/// Applies a rectangle to the selection: its size first, then its top-left corner.
void ApplyRect(CZM_TalvoSelection& selection, const CZM_RectD& rect)
{
    selection.ScaleTo(rect.w, rect.h, false);
    selection.MoveTo(rect.x, rect.y);
}

void UseHit(const CZM_TalvoSnapTarget* hit, std::optional<double>& into)
{
    if (hit != nullptr) {
        into = CZM_SelectionSnapper::Inches(hit);
    }
}

}  // namespace

namespace {

/// The step repaint: the area of the previous step comes back from the objects layer, the
/// selection is painted over it, and the union of both areas is shown. A step that shows or
/// showed snap guides repaints the whole view, so that old guides never linger.
class StepPainter {
public:
    explicit StepPainter(CZM_TalvoControlMatUI& canvas)
        : canvas_(canvas)
    { }

    /// The selection's objects drawn where they are.
    void Repaint(CZM_TalvoSelection& selection, ZM_RECT previous, ZM_RECT current, CZM_DrawFlags flags,
                 const CZM_SelectionSnapper& snapper, bool& guidesShown)
    {
        const CZM_CornerRect box = selection.GetBounds();
        Repaint(
            {box.x1, box.y1, box.x2, box.y2}, previous, current,
            [&](CZM_DrawContext& composed) {
                composed.Save();
                canvas_.ApplyViewTransform(composed);
                selection.DrawSelected(composed, flags);
                composed.Restore();
            },
            snapper, guidesShown);
    }

    /// `draw` paints the selection, in view pixels, whose box is now `box` (1/96 inch).
    template <typename Draw>
    void Repaint(const CZM_Bounds& box, ZM_RECT previous, ZM_RECT current, Draw&& draw,
                 const CZM_SelectionSnapper& snapper, bool& guidesShown)
    {
        CZM_DrawContext& composed = canvas_.GetComposedView();
        const bool withGuides = snapper.Hits().Count() > 0;
        const bool whole = withGuides || guidesShown;
        if (whole) {
            canvas_.GetObjectsLayer().PaintOnto(0, 0, composed);
        } else if (previous.Width() > 0 && previous.Height() > 0) {
            canvas_.GetObjectsLayer().PaintRegionOnto(previous.left, previous.top, previous.left,
                                                      previous.top, previous.Width(), previous.Height(),
                                                      composed);
        }
        draw(composed);
        if (withGuides) {
            composed.Save();
            canvas_.ApplyViewTransform(composed);
            CZM_Bounds drawn;
            (void)snapper.DrawGuides(box, composed, drawn);
            composed.Restore();
        }
        guidesShown = withGuides;
        canvas_.DrawRulerMarkers(false);
        if (whole) {
            canvas_.Invalidate();
        } else {
            const ZM_RECT area = Union(previous, current);
            canvas_.InvalidateRect(&area, false);
        }
    }

private:
    CZM_TalvoControlMatUI& canvas_;
};

}  // namespace

bool CZM_TalvoControlMatUI::GetSelectionViewRect(ZM_RECT& rect) const
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    const CZM_CornerRect b = page->GetSelection().GetBoundsInUnits();
    rect = DocumentRectToView(CZM_Bounds {b.x1, b.y1, b.x2, b.y2});
    return true;
}

namespace {

/// Reports the selection's top-left corner (inches) in display units to the status bar and the
/// panels.
void ReportPosition(CZM_TalvoControlMatUI& canvas, CZM_PointD origin)
{
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        const double factor = canvas.GetUnitFactor();
        workspace->ShowSelectionPosition(origin.x * factor, origin.y * factor);
    }
}

void ReportPosition(CZM_TalvoControlMatUI& canvas, const CZM_TalvoSelection& selection)
{
    ReportPosition(canvas, selection.GetOrigin());
}

/// Reports where a drag shows the moving picture of the selection (inches) to the status bar
/// alone: its objects, which the panels show, have not moved yet.
void ReportMovingPosition(CZM_TalvoControlMatUI& canvas, CZM_PointD origin)
{
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        const double factor = canvas.GetUnitFactor();
        workspace->ShowMovingSelectionPosition(origin.x * factor, origin.y * factor);
    }
}

/// The view area a picture of the moving selection needs to cover, at the place the drag began,
/// so that what shows of the selection at pixel offset (dx, dy) is in it.
ZM_RECT NeededArea(const ZM_RECT& selection, int dx, int dy, int viewWidth, int viewHeight)
{
    return {std::max(selection.left, -dx), std::max(selection.top, -dy),
            std::min(selection.right, viewWidth - dx), std::min(selection.bottom, viewHeight - dy)};
}

bool Covers(const ZM_RECT& outer, const ZM_RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

/// Paints the moving selection from its picture, shifted by the whole view pixels the drag has
/// moved it. The picture is drawn when the move begins (or was drawn ahead of it), around what
/// shows of the selection then with half a view's width and height to spare on each side; it is
/// drawn again only when the drag brings a part of the selection into view that it does not hold.
void PaintMovingSelection(CZM_TalvoControlMatUI& canvas, CZM_TalvoSelection& selection,
                          CZM_MovingSelection& moving, CZM_DrawContext& composed)
{
    const CZM_Bounds& start = moving.StartBox();
    const CZM_Bounds now = moving.Box();
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    canvas.DocumentToView(start.left, start.top, x0, y0);
    canvas.DocumentToView(now.left, now.top, x1, y1);
    const int dx = static_cast<int>(std::lround(x1 - x0));
    const int dy = static_cast<int>(std::lround(y1 - y0));
    // Strokes and highlights reach past the box.
    const ZM_RECT selectionArea = Grown(canvas.DocumentRectToView(start), kDirtyMargin);
    const ZM_RECT needed = NeededArea(selectionArea, dx, dy, canvas.GetViewWidth(), canvas.GetViewHeight());
    if (needed.Width() <= 0 || needed.Height() <= 0) {
        return;
    }
    const bool first = !moving.hasPicture;
    if (first && canvas.PaintSelectionStandIn(dx, dy, composed)) {
        return;  // the picture is still being drawn beside the steps
    }
    if (!moving.hasPicture || !Covers(moving.pictureArea, needed)) {
        if (!(first && canvas.TakeSelectionPictureAhead(moving, needed))) {
            const ZM_RECT area = canvas.MovingPictureArea(start, dx, dy);
            moving.pictureArea = area;
            if (moving.picture == nullptr) {
                moving.picture = std::make_unique<CZM_DrawContext>();
            }
            moving.hasPicture = moving.picture->Create(area.Width(), area.Height(), CZM_SurfaceKind::Argb32,
                                                       composed.GetDeviceScale());
            if (!moving.hasPicture) {
                return;
            }
            moving.picture->ClearAll();
            canvas.DrawSelectionPicture(selection, *moving.picture, area, kStepDrawFlags);
        }
    }
    moving.picture->PaintOnto(moving.pictureArea.left + dx, moving.pictureArea.top + dy, composed);
}

}  // namespace

ZM_RECT CZM_TalvoControlMatUI::MovingPictureArea(const CZM_Bounds& start, int dx, int dy) const
{
    const ZM_RECT selectionArea = Grown(DocumentRectToView(start), kDirtyMargin);
    const int width = viewWidth_;
    const int height = viewHeight_;
    return {std::max(selectionArea.left, -dx - width / 2), std::max(selectionArea.top, -dy - height / 2),
            std::min(selectionArea.right, width + width / 2 - dx),
            std::min(selectionArea.bottom, height + height / 2 - dy)};
}

void CZM_TalvoControlMatUI::DrawSelectionPicture(CZM_TalvoSelection& selection, CZM_DrawContext& picture,
                                                 const ZM_RECT& area, CZM_DrawFlags flags, int fromRow)
{
    // Bands of rows only: an outline cut between rows keeps every pixel's coverage, while one cut
    // between columns may come out a few levels apart beside the cut. A band needs only a few
    // rows to pay for its thread.
    const int height = area.Height();
    const int parts = std::min(drawThreads_, (height - fromRow) / kMinPictureBandRows);
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    const double deviceScale = picture.GetDeviceScale();
    const bool exactBands = page != nullptr && deviceScale == std::floor(deviceScale);
    const bool onThreads = exactBands && parts >= 2 && PaintsOnThreads(page->GetRoot());
    if (fromRow >= height) {
        return;
    }
    if (onThreads && fromRow == 0) {
        // Each object's box is tested once, against bands of about as many objects each (the
        // selection's objects seldom lie evenly over its rows), two a thread: a thread the system
        // wakes late leaves less for the others.
        const std::optional<SelectionBands> sorted = SortSelectionIntoBands(selection, area, 2 * parts);
        if (sorted && DrawSelectionRows(selection, picture, area, flags, 0, height, parts, &*sorted)) {
            return;
        }
    }
    if ((fromRow == 0 || exactBands) && (onThreads || fromRow > 0)
        && DrawSelectionRows(selection, picture, area, flags, fromRow, height, onThreads ? parts : 1)) {
        return;
    }
    // One drawing of the whole picture on this thread, over nothing a failed part left.
    picture.ClearAll();
    picture.Save();
    picture.Translate(-area.left, -area.top);
    ApplyViewTransform(picture);
    selection.DrawSelected(picture, flags);
    picture.Restore();
}

bool CZM_TalvoControlMatUI::DrawSelectionRows(CZM_TalvoSelection& selection, CZM_DrawContext& picture,
                                              const ZM_RECT& area, CZM_DrawFlags flags, int top, int bottom,
                                              int parts, const SelectionBands* sorted,
                                              const std::function<void()>* beside)
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || parts < 1 || parts > kMaxDrawThreads || top >= bottom) {
        return false;
    }
    // With `sorted`, the bands from the one that begins at `top` to the one that ends at `bottom`.
    std::size_t first = 0;
    int bands = parts;
    if (sorted != nullptr) {
        const std::vector<int>& edges = sorted->edges;
        const auto from = std::find(edges.begin(), edges.end(), top);
        const auto to = std::find(from, edges.end(), bottom);
        if (to == edges.end() || sorted->starts.size() != edges.size()) {
            return false;
        }
        first = static_cast<std::size_t>(from - edges.begin());
        bands = static_cast<int>(to - from);
        // Sorted for the moving picture's look alone: its members in a group's place, its
        // highlights' reach.
        if (flags != kMovingPictureFlags) {
            return false;
        }
    }
    // Boxes an edit left to be united are united here, before the threads read them.
    (void)page->GetRoot().GetHullBox();
    // Each band draws into its own pixels of the picture, moved by a whole number of device
    // pixels, so that every pixel comes out as the one drawing would make it.
    const int width = area.Width();
    const int rows = bottom - top;
    const auto bandRect = [&](int i) {
        if (sorted != nullptr) {
            const std::size_t band = first + static_cast<std::size_t>(i);
            return ZM_ImageRect {0, sorted->edges[band], width, sorted->edges[band + 1]};
        }
        return ZM_ImageRect {0, top + rows * i / parts, width, top + rows * (i + 1) / parts};
    };
    picture.Flush();
    {
        // A window onto all the rows is made here first: one onto a part of them then fails only
        // where the memory for it runs out.
        CZM_DrawContext whole;
        if (!whole.CreateWindowOnto(picture, {0, top, width, bottom})) {
            return false;
        }
    }
    // Where everything paints within its box, a band leaves out the shapes whose box lies past
    // what the painter's own culling would keep; containers cull their members themselves.
    const bool withinBoxes = PaintsWithinBoxes(page->GetRoot());
    const double zoom = zoom_;
    std::atomic<int> next {0};
    std::atomic<bool> failed {false};
    const auto drawBand = [&](CZM_DrawContext& onto, int i) {
        const ZM_ImageRect rect = bandRect(i);
        if (!onto.CreateWindowOnto(picture, rect)) {
            failed = true;
            return;
        }
        const int left = area.left + rect.left;
        const int bandTop = area.top + rect.top;
        const CZM_Bounds visible
            = ViewRectToDocument({left, bandTop, area.left + rect.right, area.top + rect.bottom});
        const std::function<bool(const CZM_TalvoObject&)> keep = [&](const CZM_TalvoObject& object) {
            return object.HasChildren()
                || !OutsideView(object.GetHullBox(), visible, kCullPadPixels / zoom + StrokePad(object));
        };
        // Window pixel (0, 0) shows view pixel (left, bandTop).
        onto.Save();
        onto.Translate(-left, -bandTop);
        ApplyViewTransform(onto);
        {
            // Alike outlines of the band are stroked together, each pixel as one by one; the
            // runs are painted at the end of the block, under the view's transform.
            const CZM_ShapeRuns runs(onto);
            if (sorted != nullptr) {
                const std::size_t band = first + static_cast<std::size_t>(i);
                const std::size_t begin = sorted->starts[band];
                const std::size_t count = sorted->starts[band + 1] - begin;
                const std::span<CZM_TalvoObject* const> objects
                    = std::span<CZM_TalvoObject* const>(sorted->objects).subspan(begin, count);
                if (sorted->owners.empty()) {
                    CZM_TalvoSelection::DrawEachHighlighted(onto, flags, objects);
                } else {
                    CZM_TalvoSelection::DrawEachHighlighted(
                        onto, flags, objects,
                        std::span<const CZM_TalvoObject* const>(sorted->owners).subspan(begin, count));
                }
            } else if (withinBoxes) {
                selection.DrawSelected(onto, flags, keep);
            } else {
                selection.DrawSelected(onto, flags);
            }
        }
        onto.Restore();
        onto.Flush();
    };
    // Each thread draws the next band none has taken through a window of its own, which keeps its
    // runs' masks from one band to the next of the same size; the windows end before the picture
    // under them can change.
    const auto drawBands = [&](int) {
        CZM_DrawContext onto;
        for (int i = next++; i < bands && !failed && !pictureBesideDropped_.load(std::memory_order_relaxed);
             i = next++) {
            drawBand(onto, i);
        }
        onto.Release();
    };
    // The calling thread does the work beside first and then takes the bands the others have
    // not: it is not held for a band while the work waits.
    const auto besideThenBands = [&](int thread) {
        if (thread == 0 && beside != nullptr) {
            (*beside)();
        }
        drawBands(thread);
    };
    if (parts == 1) {
        besideThenBands(0);
    } else {
        RunBands(std::min(parts, bands), besideThenBands);
    }
    picture.MarkDirty();
    return !failed;
}

std::optional<CZM_TalvoControlMatUI::SelectionBands>
CZM_TalvoControlMatUI::SortSelectionIntoBands(const CZM_TalvoSelection& selection, const ZM_RECT& area,
                                              int weighed)
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    const int height = area.Height();
    if (page == nullptr || !PaintsWithinBoxes(page->GetRoot()) || height <= 0) {
        return std::nullopt;
    }
    (void)page->GetRoot().GetHullBox();
    // A plain group's members are sorted in its place, each listed with it: a band then draws
    // only the members that may touch it, where the group in every band walked all of them.
    const std::vector<CZM_TalvoObject*>& selected = selection.Objects();
    // The walks run in ranges on the drawing threads, which a press that begins the picture has
    // roused for its bands: each walk is a few tests an object and a cache miss or two, which a
    // thread that has to be woken for it costs more than.
    const auto partsFor = [this](std::size_t count) {
        return std::clamp<std::size_t>(count / kObjectsPerBandSortPart, 1,
                                       static_cast<std::size_t>(drawThreads_));
    };
    const auto inRanges = [this](std::size_t count, std::size_t parts, const auto& task) {
        const std::size_t share = (count + parts - 1) / parts;
        RunBands(static_cast<int>(parts), [&](int k) {
            const auto part = static_cast<std::size_t>(k);
            task(part, std::min(count, part * share), std::min(count, (part + 1) * share));
        });
    };
    const auto asMembers = [](const CZM_TalvoObject* object) {
        return CZM_TalvoSelection::HighlightsAsItsMembers(*object, kMovingPictureFlags);
    };
    // Looked for in ranges: the look reads each selected object, a cache line apiece.
    const std::size_t lookParts = partsFor(selected.size());
    std::vector<std::uint8_t> holdsGroup(lookParts, 0);
    inRanges(selected.size(), lookParts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        holdsGroup[part] = std::any_of(selected.begin() + static_cast<std::ptrdiff_t>(begin),
                                       selected.begin() + static_cast<std::ptrdiff_t>(end), asMembers)
            ? 1
            : 0;
    });
    std::vector<CZM_TalvoObject*> listed;
    std::vector<const CZM_TalvoObject*> owners;
    if (std::find(holdsGroup.begin(), holdsGroup.end(), 1) != holdsGroup.end()) {
        for (CZM_TalvoObject* object : selected) {
            if (!asMembers(object)) {
                listed.push_back(object);
                owners.push_back(object);
                continue;
            }
            for (const std::unique_ptr<CZM_TalvoObject>& member : object->Children()) {
                listed.push_back(member.get());
                owners.push_back(object);
            }
        }
    }
    const std::vector<CZM_TalvoObject*>& objects = owners.empty() ? selected : listed;
    const std::size_t parts = partsFor(objects.size());
    // Weighed bands: each object counts on the row of its box's middle. A container is drawn by
    // every band, each walking its members: a selection that holds one takes half the bands.
    const CZM_Bounds all = ViewRectToDocument({area.left, area.top, area.right, area.bottom});
    const double rowsPerUnit = height / (all.bottom - all.top);
    std::vector<std::vector<std::uint32_t>> rowCounts(weighed > 1 ? parts : 0,
                                                      std::vector<std::uint32_t>(height, 0));
    if (!rowCounts.empty()) {
        std::vector<std::uint8_t> containers(parts, 0);
        inRanges(objects.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const CZM_Bounds box = objects[i]->GetHullBox();
                const double row = ((box.top + box.bottom) / 2 - all.top) * rowsPerUnit;
                const double kept = std::isfinite(row) ? std::clamp(row, 0.0, height - 1.0) : 0.0;
                ++rowCounts[part][static_cast<std::size_t>(kept)];
                containers[part] |= objects[i]->HasChildren() ? 1 : 0;
            }
        });
        if (std::find(containers.begin(), containers.end(), 1) != containers.end()) {
            weighed = std::max(1, weighed / 2);
        }
    }
    SelectionBands bands = std::exchange(spareBands_, {});
    bands.edges.clear();
    bands.starts.clear();
    bands.objects.clear();
    bands.owners.clear();
    if (rowCounts.empty()) {
        for (int row = 0; row < height; row += kAheadBandRows) {
            bands.edges.push_back(row);
        }
    } else {
        // Edges where as many objects lie above as the bands before hold; containers and the
        // rows themselves weigh a little on every row.
        std::vector<double> weights(static_cast<std::size_t>(height), 1.0);
        double total = height;
        for (const std::vector<std::uint32_t>& counts : rowCounts) {
            for (int row = 0; row < height; ++row) {
                weights[row] += counts[row];
                total += counts[row];
            }
        }
        bands.edges.push_back(0);
        double seen = 0.0;
        int row = 0;
        for (int k = 1; k < weighed && row < height - 1; ++k) {
            const double share = total * k / weighed;
            while (row < height - 1 && seen + weights[row] <= share) {
                seen += weights[row++];
            }
            if (row > bands.edges.back()) {
                bands.edges.push_back(row);
            }
        }
    }
    bands.edges.push_back(height);
    const int count = static_cast<int>(bands.edges.size()) - 1;
    // What each band's culling sees of the view.
    std::vector<CZM_Bounds> visible(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        visible[k] = ViewRectToDocument(
            {area.left, area.top + bands.edges[k], area.right, area.top + bands.edges[k + 1]});
    }
    // Every object of such a page is a plain shape or a container. The highlight strokes a plain
    // shape a hairline wide, and an object that draws itself perhaps with its own stroke, whose
    // reach the stroke's pad bounds; the antialiased edge stays within the pixels it crosses: a
    // band keeps it where that may touch the band's rows. A container is kept by every band. The
    // bands' views go down the page as k grows: those that keep a box are one run of them, from the
    // first whose bottom the box's top reaches. Each range of the objects finds its runs and counts
    // them by band, then lays them where its part of each band begins, so that every band lists its
    // objects in the selection's order.
    struct Run {
        int first = 0;
        int end = 0;
    };
    std::vector<Run> runs(objects.size());
    std::vector<std::vector<std::uint32_t>> counted(parts, std::vector<std::uint32_t>(count, 0));
    const double zoom = zoom_;
    inRanges(objects.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t>& counts = counted[part];
        for (std::size_t i = begin; i < end; ++i) {
            const CZM_TalvoObject& object = *objects[i];
            Run run {0, count};
            if (!object.HasChildren()) {
                const CZM_Bounds box = object.GetHullBox();
                const double pad = kPlainShapeTouchPixels / zoom + HighlightStrokePad(object);
                const bool none = box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0;
                if (!none) {
                    const auto from
                        = std::partition_point(visible.begin(), visible.end(),
                                               [&](const CZM_Bounds& v) { return box.top - pad > v.bottom; });
                    run.first = static_cast<int>(from - visible.begin());
                    run.end = run.first;
                    while (run.end < count && !OutsideView(box, visible[run.end], pad)) {
                        ++run.end;
                    }
                }
            }
            runs[i] = run;
            for (int k = run.first; k < run.end; ++k) {
                ++counts[k];
            }
        }
    });
    // Where each range's part of each band begins.
    bands.starts.assign(static_cast<std::size_t>(count) + 1, 0);
    std::uint32_t at = 0;
    for (int k = 0; k < count; ++k) {
        bands.starts[k] = at;
        for (std::vector<std::uint32_t>& counts : counted) {
            at += std::exchange(counts[k], at);
        }
    }
    bands.starts[count] = at;
    bands.objects.resize(at);
    bands.owners.resize(owners.empty() ? 0 : at);
    inRanges(objects.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t>& next = counted[part];
        for (std::size_t i = begin; i < end; ++i) {
            for (int k = runs[i].first; k < runs[i].end; ++k) {
                if (!owners.empty()) {
                    bands.owners[next[k]] = owners[i];
                }
                bands.objects[next[k]++] = objects[i];
            }
        }
    });
    return bands;
}

void CZM_TalvoControlMatUI::DragMoveSelection(double x, double y, std::uint32_t flags)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const CZM_Preferences& preferences = ThePreferences();
    CZM_MovingSelection& moving = tools_->moving;
    if (!moving.IsActive()) {
        // The first step of a move: the objects are marked as moving once, and the box they
        // start from is taken once.
        selection.ForEachSetFlag(CZM_LatticeUpdate::Move);
        const CZM_CornerRect start = selection.GetBoundsInUnits();
        moving.Begin({start.x1, start.y1, start.x2, start.y2}, page->GetRoot().GetTreeRevision());
    }
    const CZM_Bounds& start = moving.StartBox();
    const CZM_PointD size {start.Width(), start.Height()};
    ZM_RECT previous = transformDirtyRect_;

    // Snapping: the edges first, then the centre, on each axis.
    CZM_SelectionSnapper& snapper = tools_->snapper;
    snapper.ForgetHits();
    if (preferences.snapObjects || preferences.snapGrid) {
        const CZM_RectD moving {x, y, size.x, size.y};
        if (preferences.snapGrid) {
            (void)snapper.SearchGrid(moving, CZM_EdgeMask::All, CZM_SelectionSnapper::GridStep());
        }
        if (snapper.Hits().Count() == 0 && preferences.snapObjects) {
            (void)snapper.Search(moving, CZM_EdgeMask::All, false);
        }
        const CZM_TalvoSnapResult& hits = snapper.Hits();
        // On each axis the first edge hit places the selection: its start, its end, then its centre.
        const auto snapped = [](double position, double extent, const CZM_TalvoSnapTarget* start,
                                const CZM_TalvoSnapTarget* end, const CZM_TalvoSnapTarget* centre) {
            if (start != nullptr)
                return *CZM_SelectionSnapper::Inches(start);
            if (end != nullptr)
                return *CZM_SelectionSnapper::Inches(end) - extent;
            if (centre != nullptr)
                return *CZM_SelectionSnapper::Inches(centre) - extent / 2.0;
            return position;
        };
        x = snapped(x, size.x, hits.left, hits.right, hits.centreX);
        y = snapped(y, size.y, hits.top, hits.bottom, hits.centreY);
    }

    if (preferences.keepDragObjectsOnMat) {
        const CZM_PointD clamped = ClampOntoContent(x, y, size.x, size.y, contentWidth_, contentHeight_);
        x = clamped.x;
        y = clamped.y;
    }
    if ((flags & 0x400) != 0) {
        // Along the nearest multiple of 45 degrees from where the selection started.
        const CZM_PointD step = ConstrainTo45Degrees(x - start.left, y - start.top);
        x = start.left + step.x;
        y = start.top + step.y;
    }
    moving.MoveTo(x, y, flags & 3);

    const CZM_Bounds box = moving.Box();
    const ZM_RECT current = Grown(DocumentRectToView(box), kDirtyMargin);
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    StepPainter(*this).Repaint(
        {box.left * k, box.top * k, box.right * k, box.bottom * k}, previous, current,
        [&](CZM_DrawContext& composed) { PaintMovingSelection(*this, selection, moving, composed); },
        tools_->snapper, tools_->guidesShown);
    transformDirtyRect_ = current;
    ReportMovingPosition(*this, {box.left, box.top});
}

void CZM_TalvoControlMatUI::ShowMovingPictureDrawnBeside()
{
    JoinPictureBeside();
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    CZM_MovingSelection& moving = tools_->moving;
    if (page == nullptr || !moving.IsActive() || moving.hasPicture) {
        return;  // the drag ended, or a step took the picture
    }
    const CZM_Bounds box = moving.Box();
    const ZM_RECT current = Grown(DocumentRectToView(box), kDirtyMargin);
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoSelection& selection = page->GetSelection();
    StepPainter(*this).Repaint(
        {box.left * k, box.top * k, box.right * k, box.bottom * k}, transformDirtyRect_, current,
        [&](CZM_DrawContext& composed) { PaintMovingSelection(*this, selection, moving, composed); },
        tools_->snapper, tools_->guidesShown);
    transformDirtyRect_ = current;
}

void CZM_TalvoControlMatUI::DragSelectionBy(double dx, double dy)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.ForEachSetFlag(CZM_LatticeUpdate::Move);
    const CZM_PointD origin = selection.GetOrigin();
    double x = origin.x + dx / kPixelsPerInch;
    double y = origin.y + dy / kPixelsPerInch;
    if (ThePreferences().snapGrid) {
        // The new position lands on the grid, not the delta.
        const double step = CZM_SelectionSnapper::GridStep();
        x = RoundToStep(x, step);
        y = RoundToStep(y, step);
    }
    selection.RestoreTransform();
    selection.MoveTo(x, y);
    ReportPosition(*this, selection);
    CZM_DrawContext& scratch = ScratchLayer();
    BackgroundSnapshot().PaintOnto(0, 0, scratch);
    scratch.Save();
    ApplyViewTransform(scratch);
    selection.DrawSelected(scratch, CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents);
    scratch.Restore();
}

void CZM_TalvoControlMatUI::TransformSelectionWithGrip(double dx, double dy, double dw, double dh,
                                                       bool keepProportions, std::uint32_t flags)
{
    (void)dx;
    (void)dy;  // callers always resize from the grip itself
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const CZM_Preferences& preferences = ThePreferences();
    selection.ForEachSetFlag(CZM_LatticeUpdate::Rebuild);
    const ZM_RECT previous = transformDirtyRect_;

    selection.RestoreTransform();
    if (!keepProportions) {
        keepProportions = preferences.keepProportionsFreeTransform && selection.GetCommonKeepProportions();
    }
    const auto grip = static_cast<CZM_GripBits>(flags & 0x4FF);
    const CZM_GripResize resize {RectOf(selection), tools_->dragStartSize, dw, dh, keepProportions, grip};
    CZM_RectD rect = ResizeFromGrip(resize);

    tools_->snapper.ForgetHits();
    if (preferences.snapObjects) {
        const CZM_TalvoSnapResult& hits = tools_->snapper.Search(rect, EdgesMovedBy(grip), false);
        CZM_EdgeHits edges;
        UseHit(hits.left, edges.left);
        UseHit(hits.top, edges.top);
        UseHit(hits.right, edges.right);
        UseHit(hits.bottom, edges.bottom);
        rect = SnapResizedRect(rect, resize, edges);
        tools_->snapper.ForgetCentreHits();
    }
    ApplyRect(selection, rect);

    ZM_RECT current;
    (void)GetSelectionViewRect(current);
    current = Grown(current, kDirtyMargin);
    StepPainter(*this).Repaint(selection, previous, current, kStepDrawFlags, tools_->snapper,
                               tools_->guidesShown);
    transformDirtyRect_ = current;
    ReportPosition(*this, selection);
}

void CZM_TalvoControlMatUI::ScaleSelectionByFactors(double sx, double sy, bool keepProportions,
                                                    std::uint32_t flags)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const CZM_Preferences& preferences = ThePreferences();
    ZM_RECT previous;
    (void)GetSelectionViewRect(previous);
    previous = Grown(previous, kDirtyMargin);
    selection.RestoreTransform();
    if (!keepProportions) {
        keepProportions = preferences.keepProportionsFreeTransform && selection.GetCommonKeepProportions();
    }
    const CZM_RectD rect = ScaleFromFactors(RectOf(selection), sx, sy, keepProportions, tools_->dragStartSize,
                                            static_cast<CZM_GripBits>(flags & 0x4FF),
                                            preferences.snapGrid ? CZM_SelectionSnapper::GridStep() : 0.0);
    ApplyRect(selection, rect);
    ZM_RECT current;
    (void)GetSelectionViewRect(current);
    current = Grown(current, kDirtyMargin);
    tools_->snapper.ForgetHits();
    StepPainter(*this).Repaint(selection, previous, current, kStepDrawFlags, tools_->snapper,
                               tools_->guidesShown);
    transformDirtyRect_ = current;
    ReportPosition(*this, selection);
}

namespace {

/// Whether the selection lists every object of the page, by what saving its transforms read: plain
/// shapes (no layer among them), all children of the page's root, as many as it holds. Each is
/// listed once, so then each of the root's children is listed.
bool ListsEveryChildOfTheRoot(const CZM_TalvoPage& page, const CZM_SavedTransformsReading& read)
{
    const CZM_ObjectList& objects = page.GetSelection().Objects();
    const CZM_TalvoObject& root = page.GetRoot();
    return read.eachMovesAlone && read.oneParent && !objects.empty() && objects.front()->GetParent() == &root
        && objects.size() == root.Children().size();
}

/// Where the objects of one range of a batch move reach right after each moves, as PaintReachOf
/// gives it: unknown once one of them has no reach. Each range's on a cache line of its own: the
/// threads write them object by object.
struct alignas(64) RangeReach {
    std::optional<CZM_Bounds> reach;
    bool known = true;

    void Add(const CZM_TalvoObject& object)
    {
        if (!known) {
            return;
        }
        const std::optional<CZM_Bounds> box = PaintReach(object);
        if (!box) {
            known = false;
        } else if (reach) {
            reach->Unite(*box);
        } else {
            reach = box;
        }
    }
};

/// Where the objects reached before a move by `offset` (internal units), from where the ranges of
/// its batch saw them reach after it: the ranges' union moved back and widened by a margin past
/// any rounding of the move (below 1e-9 of a unit on any page). A union is the same in any order.
std::optional<CZM_Bounds> ReachBeforeMove(std::span<const RangeReach> ranges, CZM_PointD offset)
{
    std::optional<CZM_Bounds> now;
    for (const RangeReach& range : ranges) {
        if (!range.known) {
            return std::nullopt;
        }
        if (!range.reach) {
            continue;
        }
        if (now) {
            now->Unite(*range.reach);
        } else {
            now = range.reach;
        }
    }
    if (!now) {
        return std::nullopt;
    }
    constexpr double kMargin = 1e-3;
    return CZM_Bounds {now->left - offset.x - kMargin, now->top - offset.y - kMargin,
                       now->right - offset.x + kMargin, now->bottom - offset.y + kMargin};
}

/// Repaints the whole view with the rotated selection over the objects layer.
void RepaintRotation(CZM_TalvoControlMatUI& canvas, CZM_TalvoSelection& selection)
{
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.GetObjectsLayer().PaintOnto(0, 0, composed);
    composed.Save();
    canvas.ApplyViewTransform(composed);
    selection.DrawSelected(composed, kRotateDrawFlags);
    composed.Restore();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

/// The angle a rotation step applies: with shift down, toward zero to the angle step.
double ConstrainedAngle(double angle)
{
    if (CZM_TalvoControlMatUI::IsShiftKeyDown()) {
        return ConstrainAngle(angle, ThePreferences().angleConstrain);
    }
    return angle;
}

}  // namespace

void CZM_TalvoControlMatUI::RotateSelectionTo(double vx, double vy, std::uint32_t flags)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const double angle
        = ConstrainedAngle(-std::atan2(vy, vx) * kDegreesPerRadian + GetDragState().startAngle);
    selection.ForEachSetFlag(CZM_LatticeUpdate::Rebuild);
    selection.RestoreTransform();
    if ((flags & 2) != 0) {
        selection.RotateXY(angle, 0.0);
    } else if ((flags & 4) != 0) {
        selection.RotateXY(0.0, angle);
    } else {
        selection.Rotate(angle);
    }
    tools_->rotationAngle = angle;
    RepaintRotation(*this, selection);

    double shown = std::fmod(360.0 - angle, 360.0);
    if (shown < 0.0) {
        shown += 360.0;
    }
    if (workspace_ != nullptr) {
        const CZM_String format(strings::StatusRotateAngle);
        workspace_->SetStatusMessage(FillFormat(format.GetText(), {Fixed(shown, 2)}));
    }
    ReportPosition(*this, selection);
}

void CZM_TalvoControlMatUI::RotateSelectionBy(double degrees)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const double angle = ConstrainedAngle(GetDragState().startAngle - degrees);
    selection.ForEachSetFlag(CZM_LatticeUpdate::Rebuild);
    selection.RestoreTransform();
    selection.Rotate(angle);
    tools_->rotationAngle = angle;
    RepaintRotation(*this, selection);
    ReportPosition(*this, selection);
}

void CZM_TalvoControlMatUI::MoveSelectedNodesBy(double dx, double dy)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.GetNodeSelection().MoveSelectedNodes(dx, dy);
    ReportPosition(*this, selection);
    CZM_DrawContext& scratch = ScratchLayer();
    objectsLayer_.PaintOnto(0, 0, scratch);
    scratch.Save();
    ApplyViewTransform(scratch);
    selection.DrawSelected(scratch,
                           CZM_DrawFlags::Stroke | CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::Contents);
    scratch.Restore();
    scratch.PaintOnto(0, 0, composedView_);
    DrawRulerMarkers(false);
    Invalidate();
}

void CZM_TalvoControlMatUI::NudgeSelection(int direction)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || workspace_ == nullptr) {
        return;
    }
    // A move before it shown from its picture is drawn exactly first: this one starts from it.
    DrawMoveShownFromPicture();
    const ReadBeforeMove readBefore = ReadingsBeforeMove(*page);
    CZM_TalvoSelection& selection = page->GetSelection();
    const bool moves = direction >= 0 && direction <= 3;
    // Saved before a group's matrix passes to its members: undo puts back the matrices as they
    // were, not as the pass left them. Nothing else changes the objects before the move, so what
    // the save read of them holds for the pass and the move. Plain shapes moved in one batch are
    // saved by the batch as it comes to each, and the members of plain groups by the pass.
    const CZM_SavedTransformsReading read = moves ? selection.BeginNudge() : selection.BeginTransform();
    // Plain shapes move in one batch, on threads when they are many: the threads wake while the
    // step is readied, and watch for the batch until it is done.
    std::optional<CZM_RousedWalkThreads> roused;
    if (moves && read.eachMovesAlone && read.eachTopLevel) {
        roused.emplace(BatchThreadsBesideCaller(selection.Objects().size()));
    } else if (moves && read.othersLongPlainGroups) {
        // Long groups of plain shapes, saved on the threads just now, map their members on them
        // in the move: the threads, asleep again after the save, wake while the step is readied.
        roused.emplace(GroupMoveThreadsBesideCaller(selection.Objects()));
    }
    // Groups of plain shapes, only moved so far, show and read as they did once their matrices
    // are passed to their members: what the panels read still stands, the step moves them alone,
    // and the page's picture still shows the page, whether it is shown moved from it or drawn
    // again only where the selection was and is. Before a move, the pass reads that in its own
    // walk of the members, and which groups hold plain shapes alone, which the move then takes.
    const bool batchOnly = read.eachMovesAlone && read.eachTopLevel;
    bool passedUnseen = !moves && !batchOnly && selection.PassesMatricesUnseen(read);
    const bool everything = ListsEveryChildOfTheRoot(*page, read) || SelectsEverything(selection);
    const std::uint64_t unpassed = page->GetRoot().GetTreeRevision();
    // Nothing reads the members' outlines before the move maps them all again: the snapshot
    // holds ids, and the page's picture either stands for the page or, the tree changed by the
    // pass, is not read for the area of the move.
    // A group of plain shapes alone leaves its shapes' part of the pass to the move, which
    // writes each of them anyway: each shape is then read and written once.
    CZM_PassUnseen unseen = CZM_PassUnseen::No;
    std::vector<std::uint8_t> plainMembers;
    std::vector<CZM_TalvoObject::MatrixLeftToMembers> leftToMove;
    selection.PushTopLevelTransforms(&read, moves, moves ? &unseen : nullptr, moves ? &plainMembers : nullptr,
                                     moves ? &leftToMove : nullptr);
    if (moves && !batchOnly) {
        passedUnseen = unseen == CZM_PassUnseen::Yes
            || (unseen == CZM_PassUnseen::IfEachMovesAlone && selection.PassesMatricesUnseen(read));
    }
    if (passedUnseen) {
        KeepLayerThroughMatricesPassed(unpassed);
    }
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace_->NewUndoAction(CZM_String(strings::UndoNudge), 0);
    CZM_TalvoObject::ResetChangeCount();
    if (action != nullptr && !action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action.reset();
    }
    const double step = ThePreferences().arrowKeyIncrement;
    // Inches right and down.
    CZM_PointD by {};
    switch (direction) {
    case 0:
        by.x = -step;
        break;
    case 1:
        by.x = step;
        break;
    case 2:
        by.y = -step;
        break;
    case 3:
        by.y = step;
        break;
    default:
        break;
    }
    // The page's picture as it is stays for the undo of a move of everything.
    const bool keptBefore = everything && action != nullptr && KeepPictureBeforeMove();
    // Everything moving together is shown moved from its picture, then drawn sharply in slices,
    // where the page draws slowly; anything less is drawn again only where the selection was and
    // now is. So is everything where that area, shown first from the picture, is then drawn within
    // the time a stand-in's whole drawing may take right after the paint: the slices would draw
    // the whole page again. Each object reaches at least as far as its box, so the page's boxes
    // tell whether the area is one to draw alone.
    const bool asPicture = everything && MovesEverythingAsPicture()
        && !(keptBefore && MovedAreaDrawsAfterPaint()
             && MovedAreaWillShowFromPicture(
                 page->GetRoot().GetHullBox(),
                 {by.x * CZM_TalvoObject::kUnitsPerInch, by.y * CZM_TalvoObject::kUnitsPerInch}));
    // Plain shapes moved as one batch note where each reaches right after its move, on the thread
    // of its range; where they reached before is that moved back. Others are read before.
    const bool reachInBatch = !asPicture && moves && read.eachMovesAlone && read.eachTopLevel
        && selection.Objects().size() >= 2 && ObjectsLayerShowsPage();
    // A long group of plain shapes had its widest stroke read as its members were saved.
    std::optional<CZM_Bounds> before = asPicture || reachInBatch
        ? std::nullopt
        : ReachBeforeEdit(selection.Objects(), selection.SavedWidestStrokes());
    std::vector<RangeReach> reaches(reachInBatch ? CZM_TalvoObject::BatchParts(selection.Objects().size())
                                                 : 0);
    const CZM_TalvoObject::EachMoved noteReach
        = [&reaches](std::size_t part, const CZM_TalvoObject& object) { reaches[part].Add(object); };
    const std::uint64_t treeBefore = passedUnseen ? unpassed : page->GetRoot().GetTreeRevision();
    // The area drawn at once after a batch on threads takes the batch's threads, kept on their
    // cores for it, as the release of a drag of everything does: woken afresh, the drawing
    // threads began the area's columns some 0.09 ms after the batch of 10,000 squares had ended.
    // So does the area of everything moved with long groups of plain shapes whose members the
    // move maps on threads: after a group of 10,000, the columns began some 0.07 ms after the move,
    // one after another over 0.09 ms more. An area shown first from the page's picture is drawn
    // after the paint: the threads would only watch meanwhile, beside the picture's own.
    const bool batchOnThreads = reachInBatch && BatchThreadsBesideCaller(selection.Objects().size()) > 0;
    const bool groupsOnThreads = moves && !batchOnly && !asPicture && passedUnseen && everything && before
        && read.othersLongPlainGroups && GroupMoveThreadsBesideCaller(selection.Objects()) > 0;
    std::optional<CZM_WalkThreadsKeptOn> keptOn;
    if ((batchOnThreads || groupsOnThreads) && !(keptBefore && MovedAreaPicturePays())) {
        keptOn.emplace();
    }
    if (moves) {
        selection.NudgeBy(by.x, by.y, read, reachInBatch ? &noteReach : nullptr, passedUnseen, plainMembers,
                          leftToMove);
    }
    roused.reset();
    selection.EndTransform();
    // Plain shapes moved as one batch, or groups of them whose matrices were passed unseen,
    // change nothing but where they lie: the panels, the step and the recovery's notes only read
    // them, while the page is sorted into the sharp slices beside, or the area of the move is
    // drawn beside.
    const bool batch = selection.LastChangeWasBatchMove();
    if (reachInBatch && batch) {
        const double units = CZM_TalvoObject::kUnitsPerInch;
        before = ReachBeforeMove(reaches, {by.x * units, by.y * units});
    }
    // Every object of the page moved by the step and nothing else, the pass of a group's matrix
    // to its members changing nothing drawn: the drawing after takes the page's last reading with
    // its boxes moved.
    const bool movedAlike = batch || (moves && passedUnseen);
    if (movedAlike && everything) {
        const double units = CZM_TalvoObject::kUnitsPerInch;
        NoteEverythingMoved(*page, readBefore, {by.x * units, by.y * units});
    }
    const CZM_UndoAction* recorded = nullptr;
    const auto record = [&] {
        if (batch || passedUnseen) {
            workspace_->RefreshPropertiesAfterMove(treeBefore);
        } else {
            ReportPosition(*this, selection.GetOrigin());
        }
        if (action == nullptr || CZM_TalvoObject::GetChangeCount(false) == 0) {
            return;  // nothing moved: no undo step
        }
        selection.AddTransformUndoItems(*action);
        (void)action->SaveRedoSnapshot(CZM_UndoMode::Items);
        recorded = action.get();
        workspace_->AddUndoAction(std::move(action));
    };
    if (asPicture) {
        // Every object moved by the step: so does their picture, in view pixels.
        const double k = kPixelsPerInch * zoom_;
        const int dx = static_cast<int>(std::lround(by.x * k));
        const int dy = static_cast<int>(std::lround(by.y * k));
        if (batch || passedUnseen) {
            const std::function<void()> recordBeside = record;
            ShowEverythingMovedWhile(dx, dy, recordBeside, selection);
        } else {
            ShowEverythingMoved(dx, dy);
            record();
        }
    } else {
        const double units = CZM_TalvoObject::kUnitsPerInch;
        const CZM_PointD moved {by.x * units, by.y * units};
        if (before && movedAlike && everything) {
            // Each object, or each member of a group, moved by the step and nothing else: its
            // reach moved with it, so the area is the reach before, moved, with no object's reach
            // read again on this thread, and the step is recorded while the threads draw it or
            // make the moved picture.
            ShowMovedArea(*before, moved, keptBefore, record, keptOn ? &*keptOn : nullptr);
        } else {
            if (before) {
                RedrawEdited(*before, selection.Objects());
            } else {
                Redraw(0);
            }
            NoteMoveDrawn();
            record();
        }
    }
    if (keptBefore && recorded != nullptr) {
        KeepPictureAcrossRecorded(recorded);
    }
    // What the next nudge of the same objects reads of them first still holds until one changes.
    if (batch) {
        selection.KeepNudgeReading();
    }
}

void CZM_TalvoControlMatUI::ShowMovedArea(const CZM_Bounds& before, CZM_PointD by, bool keptBefore,
                                          const std::function<void()>& meanwhile,
                                          const CZM_WalkThreadsKeptOn* keptOn)
{
    // Shown from its picture, the move is recorded beside the picture's making.
    if (!(keptBefore && ShowMovedAreaFromPicture(before, by, meanwhile))) {
        RedrawMovedWhile(before, by, meanwhile, keptOn);
        NoteMoveDrawn();
    }
}

void CZM_TalvoControlMatUI::KeepPictureAcrossRecorded(const CZM_UndoAction* recorded)
{
    // The step counts only as the one the stack now holds on top.
    const CZM_UndoManager_Talvo* manager = workspace_->GetUndoManager();
    KeepPictureAcrossMove(manager != nullptr && recorded != nullptr && manager->GetUndoAction() == recorded
                              ? recorded
                              : nullptr);
}

bool CZM_TalvoControlMatUI::KeepPictureBeforeMovingEverything()
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    readBeforeMovingEverything_ = {};
    if (page == nullptr || !SelectsEverything(page->GetSelection()) || !KeepPictureBeforeMove()) {
        return false;
    }
    readBeforeMovingEverything_ = ReadingsBeforeMove(*page);
    return true;
}

void CZM_TalvoControlMatUI::KeepPicturesAcrossMovingEverything(const CZM_UndoAction_Talvo* step)
{
    // RedrawMoved showed the move as ShowMovedArea does: drawn, and noted so, or shown from its
    // picture, whose area is noted once it is drawn.
    KeepPictureAcrossRecorded(step);
}

bool CZM_TalvoControlMatUI::DropMoveOfEverything(const CZM_SavedTransformsReading& read)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || workspace_ == nullptr || !tools_->moving.IsActive() || !read.eachMovesAlone
        || !read.eachTopLevel) {
        return false;
    }
    // A move before it shown from its picture is drawn exactly first: this one starts from it.
    DrawMoveShownFromPicture();
    CZM_TalvoSelection& selection = page->GetSelection();
    if (!(ListsEveryChildOfTheRoot(*page, read) || SelectsEverything(selection))) {
        return false;
    }
    // As a nudge of everything is shown: moved from its picture, then drawn sharply; or the area
    // of the move drawn again, which the batch notes where each object reaches right after its
    // move, on the thread of its range; where they reached before is that moved back.
    const bool asPicture = MovesEverythingAsPicture();
    if (!asPicture && !ObjectsLayerShowsPage()) {
        return false;
    }
    CZM_TalvoMatDragState& drag = GetDragState();
    const std::uint64_t treeBefore = page->GetRoot().GetTreeRevision();
    const ReadBeforeMove readBefore = ReadingsBeforeMove(*page);
    CZM_MovingSelection& moving = tools_->moving;
    const CZM_Bounds start = moving.StartBox();
    const CZM_Bounds end = moving.Box();
    // The page's picture as it is stays for the undo of the move.
    const bool keptBefore = drag.GetAction() != nullptr && KeepPictureBeforeMove();
    // An area to be shown from the picture is drawn only after the paint: where the objects reach
    // is read by the picture's bands, beside the step's record, not by the batch before them.
    const double units = CZM_TalvoObject::kUnitsPerInch;
    const bool reachBeside = !asPicture && keptBefore
        && MovedAreaWillShowFromPicture(
            {start.left * units, start.top * units, start.right * units, start.bottom * units},
            {(end.left - start.left) * units, (end.top - start.top) * units});
    std::vector<RangeReach> reaches(
        asPicture || reachBeside ? 0 : CZM_TalvoObject::BatchParts(selection.Objects().size()));
    // The area drawn at once after a batch on threads takes the batch's threads, kept on their
    // cores for it: the keeping goes to the area's drawing.
    std::optional<CZM_WalkThreadsKeptOn> keptOn;
    if (!asPicture && !reachBeside && BatchThreadsBesideCaller(selection.Objects().size()) > 0) {
        keptOn.emplace();
    }
    const CZM_TalvoObject::EachMoved noteReach
        = [&reaches](std::size_t part, const CZM_TalvoObject& object) { reaches[part].Add(object); };
    const bool nudgeReadBefore = selection.NudgeReadingStands();
    const std::optional<CZM_PointD> by
        = moving.ApplyInBatch(selection, treeBefore, read, asPicture || reachBeside ? nullptr : &noteReach);
    if (!by) {
        KeepPictureAcrossMove(nullptr);
        return false;
    }
    const CZM_PointD moved {by->x * units, by->y * units};
    // Every object of the page moved by the same offset and nothing else: the drawing after takes
    // the last reading of the page with its boxes moved, as after a nudge of everything, and what
    // Select All read of the listing for a nudge holds as it did.
    NoteEverythingMoved(*page, readBefore, moved);
    if (nudgeReadBefore) {
        selection.KeepNudgeReadingAcrossMove();
    }
    // Plain shapes hold no decoration to follow them, as a nudge of them leaves them (the batch
    // forgot any node picked on one): only the marks of the steps go, as after any move, and the
    // batch cleared those as it moved each one.
    const CZM_UndoAction* recorded = nullptr;
    // The objects only moved: the panels read again what a move changes, and the step is recorded
    // beside the drawing.
    const auto record = [&] {
        workspace_->RefreshPropertiesAfterMove(treeBefore);
        if (CZM_UndoAction_Talvo* action = drag.GetAction()) {
            selection.AddTransformUndoItems(*action);
            recorded = drag.CommitUndo() ? action : nullptr;
        }
    };
    if (asPicture) {
        // The page's picture moves as far as the last step moved the selection's.
        double x0 = 0;
        double y0 = 0;
        double x1 = 0;
        double y1 = 0;
        DocumentToView(start.left, start.top, x0, y0);
        DocumentToView(end.left, end.top, x1, y1);
        ShowMovedSelection(static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0)));
        SortSlicesWhile(record);
    } else if (reachBeside) {
        // Each band reads the reach of a share of the objects, in their order.
        const std::span<CZM_TalvoObject* const> objects = selection.Objects();
        std::array<RangeReach, kMaxDrawThreads> bandReaches {};
        const MovedReachRead readBeside {
            .band =
                [&](int band, int bands) {
                    const std::size_t count = objects.size();
                    const auto share = static_cast<std::size_t>(band);
                    const auto shares = static_cast<std::size_t>(bands);
                    for (std::size_t i = count * share / shares; i < count * (share + 1) / shares; ++i) {
                        bandReaches[share].Add(*objects[i]);
                    }
                },
            .before = [&] { return ReachBeforeMove(bandReaches, moved); },
            .by = moved,
        };
        ShowMovedAreaReadBeside(readBeside, record);
    } else {
        if (const std::optional<CZM_Bounds> before = ReachBeforeMove(reaches, moved)) {
            ShowMovedArea(*before, moved, keptBefore, record, keptOn ? &*keptOn : nullptr);
        } else {
            // An object that reaches nowhere known: the whole view, as any move of it draws.
            Redraw(0);
            NoteMoveDrawn();
            record();
        }
    }
    if (keptBefore) {
        KeepPictureAcrossRecorded(recorded);
    }
    return true;
}

void CZM_TalvoControlMatUI::DeleteSelectedNodes()
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || workspace_ == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    // Drawn again only where the edited objects were and are, when the objects layer shows the
    // page as it is before the edit.
    const bool showedPage = ObjectsLayerShowsPage();
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace_->NewUndoAction(CZM_String(strings::UndoDeleteNodes), 0);
    CZM_TalvoObject::ResetChangeCount();
    // The step holds the objects whose nodes go, as they stand, whether they keep an outline or
    // are emptied and deleted.
    if (action != nullptr
        && (!action->SaveUndoSnapshot(CZM_UndoMode::Items)
            || !action->BeginObjectEdit(*page, selection.GetNodeSelection().EditedObjects(), {},
                                        CZM_GroupsInEdit::StayWhole))) {
        action.reset();
    }
    std::vector<CZM_TalvoObject*> emptied;
    if (!selection.GetNodeSelection().IsEmpty()) {
        // Node edits bypass the object setters: they count as a change themselves.
        CZM_TalvoObject::AddToChangeCount(1);
    }
    selection.GetNodeSelection().DeleteSelectedNodes(emptied);
    if (!emptied.empty()) {
        selection.Clear();
        for (CZM_TalvoObject* object : emptied) {
            page->DeleteLayer(object, nullptr);
        }
        workspace_->OnSelectionChanged(&selection, 0);
    }
    std::optional<CZM_Bounds> area;
    if (CZM_TalvoObject::GetChangeCount(false) != 0) {
        if (action != nullptr && action->EndObjectEdit() && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
            if (showedPage && action->GetChangedArea()) {
                area = action->GetChangedArea()->second;
            }
            workspace_->AddUndoAction(std::move(action));
        } else {
            workspace_->SetDocumentModified();  // the edit stays, unrecorded
        }
    }

    if (area) {
        RedrawArea(*area);
    } else {
        DrawDocument(objectsLayer_, 255);
    }
    CZM_DrawContext& scratch = ScratchLayer();
    objectsLayer_.PaintOnto(0, 0, scratch);
    scratch.Save();
    ApplyViewTransform(scratch);
    selection.DrawSelected(scratch, CZM_DrawFlags::Contents | CZM_DrawFlags::NodeMarkers);
    scratch.Restore();
    scratch.PaintOnto(0, 0, composedView_);
    DrawSelection(composedView_);
    DrawRulerMarkers(false);
    Invalidate();
    workspace_->RefreshProperties(false);
}

void CZM_TalvoControlMatUI::BeginDragTracking(double x, double y, int mode,
                                              std::unique_ptr<CZM_UndoAction_Talvo> undo)
{
    tools_->moving.Drop();
    GetDragState().Begin(x, y, mode, std::move(undo));
    dragMode_ = mode;
    moveBeforeFirstStep_ = false;
}

void CZM_TalvoControlMatUI::EndDragTracking(bool popTool)
{
    DropPictureBeside();
    RestPictureAheadOfPress();
    // A move that nobody finished or dropped leaves the objects where the screen shows them.
    if (CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr) {
        tools_->moving.Apply(page->GetSelection(), page->GetRoot().GetTreeRevision());
    }
    tools_->moving.Drop();
    GetDragState().End();
    tools_->snapper.ForgetHits();
    tools_->guidesShown = false;
    dragMode_ = 0;
    moveBeforeFirstStep_ = false;
    if (popTool) {
        PopTool();
    }
}
