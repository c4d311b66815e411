#include "objects/draw/preview_view.h"

#include "geometry/paths/path_command.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"

#include "foundation/images/pixel_rows.h"
#include "foundation/system/in_parts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr double kU = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

/// The fewest objects a band of the picture takes: a design of a few thousand is drawn sooner on
/// one thread than split.
constexpr std::size_t kObjectsPerBand = 2048;
/// Pixels past its box and its stroke's reach (mitre tips included) within which a shape without
/// children, drawn at its own widths, may touch a pixel: its edge's antialiasing and the rounding
/// of its extents, with room to spare.
constexpr double kShapeEdgePixels = 3.0;
/// The same for what containers paint.
constexpr double kEdgePixels = 16.0;
/// Flags that paint lines of widths of their own, or marks around the shapes, which may reach
/// further: a picture drawn with them is drawn on one thread.
constexpr CZM_DrawFlags kOwnLines = CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::SmallMarkers
    | CZM_DrawFlags::GlyphNodeMarkers | CZM_DrawFlags::Highlight | CZM_DrawFlags::Hairline
    | CZM_DrawFlags::AtLeastHairline | CZM_DrawFlags::OutlineMode | CZM_DrawFlags::GreyWhenUnstroked;

/// The device rows an object may paint on, [top, bottom); NaN sides meet every band.
struct RowSpan {
    float top;
    float bottom;

    bool Misses(int first, int end) const { return top >= float(end) || bottom <= float(first); }
};

/// The rows [top, bottom) of two surfaces of one size, whole: as many bytes of each row as both
/// strides hold.
marlo::images::PixelRows WholeRows(int top, int bottom, int fromStride, int toStride)
{
    return {top, bottom, 0, static_cast<std::size_t>(std::min(fromStride, toStride))};
}

/// The first row of each of `bands` bands over `height` rows, and `height` last: each band begins
/// about as many objects as the next, by the row each object's drawing may begin on.
std::vector<int> BandEdges(std::span<const RowSpan> spans, int height, std::size_t bands)
{
    std::vector<std::size_t> begun(static_cast<std::size_t>(height), 0);
    for (const RowSpan& span : spans) {
        // NaN and rows above the surface count as its first row, rows below it as its last.
        const int row = !(span.top >= 0.0F)         ? 0
            : span.top < static_cast<float>(height) ? static_cast<int>(span.top)
                                                    : height - 1;
        ++begun[static_cast<std::size_t>(row)];
    }
    std::vector<int> edges {0};
    std::size_t counted = 0;
    for (int row = 0; row < height && edges.size() < bands; ++row) {
        counted += begun[static_cast<std::size_t>(row)];
        if (counted * bands >= spans.size() * edges.size()) {
            edges.push_back(row + 1);
        }
    }
    edges.resize(bands + 1, height);
    edges.back() = height;
    return edges;
}

/// Appends the visible leaves of the object (every leaf with `force`) to `leaves`: containers
/// give their children.
void AddLeaves(CZM_TalvoObject* object, bool force, std::vector<CZM_TalvoObject*>& leaves)
{
    if (object == nullptr || (!force && !object->IsVisible())) {
        return;
    }
    if (object->GetKind() == CZM_ObjectKind::Root || object->IsContainerKind()) {
        for (int i = 0; i < object->GetChildCount(); ++i) {
            AddLeaves(object->GetChild(i), force, leaves);
        }
        return;
    }
    leaves.push_back(object);
}

/// The sides of objects' tight boxes, internal units.
struct Extent {
    double minX, minY, maxX, maxY;
    double cornerX, cornerY;  // the least left and top, from the first object's

    /// Keeps the first of equal sides, as std::min and std::max do.
    void Take(const Extent& other)
    {
        minX = std::min(minX, other.minX);
        minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX);
        maxY = std::max(maxY, other.maxY);
        cornerX = std::min(cornerX, other.cornerX);
        cornerY = std::min(cornerY, other.cornerY);
    }
    void Take(const CZM_Bounds& box) { Take({box.left, box.top, box.right, box.bottom, box.left, box.top}); }
};

/// The extent from bounds that start past any design, the least corner from the first object's.
/// The boxes of containers left stale are united by the first reading, on this thread: the ranges
/// on threads then only read the boxes. The ranges' sides are joined in the ranges' order, so they
/// are those of one walk, equal sides of opposite zeros included.
Extent MeasureObjects(std::span<CZM_TalvoObject* const> objects)
{
    const double cornerX = objects.empty() ? 0.0 : objects.front()->GetTightBox().left;
    const double cornerY = objects.empty() ? 0.0 : objects.front()->GetTightBox().top;
    const Extent start {999999.0, 999999.0, -9999999.0, -9999999.0, cornerX, cornerY};
    const std::size_t count = objects.size();
    const std::size_t parts = TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    std::vector<Extent> ranges(parts, start);
    InTakenParts(count, parts, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     Extent range = start;
                     for (std::size_t i = begin; i < end; ++i) {
                         range.Take(objects[i]->GetTightBox());
                     }
                     ranges[part] = range;
                 });
    Extent extent = ranges.front();
    for (std::size_t part = 1; part < parts; ++part) {
        extent.Take(ranges[part]);
    }
    return extent;
}

}  // namespace

void CZM_PreviewView::AddObject(CZM_TalvoObject* object, bool force)
{
    taken_.clear();
    if (object == nullptr || (!force && !object->IsVisible())) {
        return;
    }
    // A container that paints within its objects' boxes answers for all it holds, from counts it
    // keeps: a page's objects are known at once.
    if (paintOnThreads_ && (object->GetParent() == nullptr || object->GetParent() != paintsWithin_)) {
        if (object->GetParent() != nullptr && PaintsWithinBoxes(*object->GetParent())) {
            paintsWithin_ = object->GetParent();
        } else {
            paintOnThreads_ = PaintsWithinBoxes(*object);
        }
    }
    if (object->GetKind() == CZM_ObjectKind::Root || object->IsContainerKind()) {
        for (int i = 0; i < object->GetChildCount(); ++i) {
            AddObject(object->GetChild(i), force);
        }
        return;
    }
    objects_.push_back(object);
}

void CZM_PreviewView::AddObjectList(const std::vector<CZM_TalvoObject*>& objects, bool force)
{
    // A long list of one container's objects, as a page's layers are, whose container answers
    // for where they all paint, is walked in ranges on threads: they only read the objects.
    taken_.clear();
    const std::size_t count = objects.size();
    const std::size_t parts = TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    const CZM_TalvoObject* parent
        = count > 0 && objects.front() != nullptr ? objects.front()->GetParent() : nullptr;
    if (TakesInRanges(count, parent)) {
        std::vector<std::vector<CZM_TalvoObject*>> leaves(parts);
        std::atomic<bool> strangers = false;
        InTakenParts(count, parts, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                     [&](std::size_t part, std::size_t begin, std::size_t end) {
                         leaves[part].reserve(end - begin);
                         for (std::size_t i = begin; i < end; ++i) {
                             if (objects[i] == nullptr || objects[i]->GetParent() != parent) {
                                 strangers = true;
                                 return;
                             }
                             AddLeaves(objects[i], force, leaves[part]);
                         }
                     });
        if (!strangers) {
            for (const std::vector<CZM_TalvoObject*>& range : leaves) {
                objects_.insert(objects_.end(), range.begin(), range.end());
            }
            return;
        }
    }
    for (CZM_TalvoObject* object : objects) {
        AddObject(object, force);
    }
}

bool CZM_PreviewView::TakesInRanges(std::size_t count, const CZM_TalvoObject* parent) const
{
    return parent != nullptr && TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts) > 1
        && (!paintOnThreads_ || PaintsWithinBoxes(*parent));
}

CZM_PreviewView::TakenRows CZM_PreviewView::RowsOf(const CZM_TalvoObject& object)
{
    const CZM_Bounds& box = object.GetHullBox();
    const double reach = WidestStroke(object);
    return {box.top - reach, box.bottom + reach, box.IsAllZero(), object.HasChildren()};
}

void CZM_PreviewView::AddCuttableOf(CZM_TalvoObject& root)
{
    // Each range keeps what it collected, its leaves, and whether all it collected has one parent:
    // where the whole list has one and AddObjectList would take it in ranges (TakesInRanges), that
    // would give the leaves joined in order and keep the picture drawn in bands. Any other list
    // goes through AddObjectList itself.
    struct Range {
        std::vector<CZM_TalvoObject*> cut;
        std::vector<CZM_TalvoObject*> leaves;
        std::vector<TakenRows> rows;
        const CZM_TalvoObject* parent = nullptr;
        bool oneParent = true;
    };
    const auto& children = root.Children();
    const std::size_t count = children.size();
    const std::size_t parts = TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    if (parts < 2) {
        // A page of few objects, or of few layers holding many, is collected on one thread: its
        // list is taken in ranges after.
        std::vector<CZM_TalvoObject*> cut;
        root.CollectIfCuttable(cut);
        AddObjectList(cut, false);
        return;
    }
    // Boxes left stale are united by this first reading, on this thread: the ranges only read them.
    (void)root.GetTightBox();
    const bool empty = objects_.empty();
    std::vector<Range> ranges(parts);
    // On as many threads as a walk that moves the objects: each object is read for more than a
    // field or two here (its leaves, its box and its widest stroke), and twice the threads of a
    // reading walk took a tenth off the window's opening on a page of 100,000.
    InTakenParts(count, parts, PartsFor(count, kObjectsPerReadingPart, kMostMovingParts),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     Range& range = ranges[part];
                     range.cut.reserve(end - begin);
                     range.leaves.reserve(end - begin);
                     range.rows.reserve(end - begin);
                     for (std::size_t i = begin; i < end; ++i) {
                         const std::size_t from = range.cut.size();
                         children[i]->CollectIfCuttable(range.cut);
                         for (std::size_t j = from; j < range.cut.size(); ++j) {
                             CZM_TalvoObject* object = range.cut[j];
                             if (j == 0) {
                                 range.parent = object->GetParent();
                             } else if (object->GetParent() != range.parent) {
                                 range.oneParent = false;
                             }
                             const std::size_t first = range.leaves.size();
                             AddLeaves(object, false, range.leaves);
                             for (std::size_t k = first; k < range.leaves.size(); ++k) {
                                 range.rows.push_back(RowsOf(*range.leaves[k]));
                             }
                         }
                     }
                 });
    std::size_t total = 0;
    const CZM_TalvoObject* parent = nullptr;
    bool oneParent = true;
    for (const Range& range : ranges) {
        if (range.cut.empty()) {
            continue;
        }
        if (total == 0) {
            parent = range.parent;
        }
        oneParent = oneParent && range.oneParent && range.parent == parent;
        total += range.cut.size();
    }
    if (oneParent && TakesInRanges(total, parent)) {
        for (const Range& range : ranges) {
            objects_.insert(objects_.end(), range.leaves.begin(), range.leaves.end());
        }
        if (empty) {
            taken_.reserve(objects_.size());
            for (const Range& range : ranges) {
                taken_.insert(taken_.end(), range.rows.begin(), range.rows.end());
            }
            takenRoot_ = &root;
            takenRevision_ = root.GetTreeRevision();
        }
        return;
    }
    std::vector<CZM_TalvoObject*> cut;
    cut.reserve(total);
    for (const Range& range : ranges) {
        cut.insert(cut.end(), range.cut.begin(), range.cut.end());
    }
    AddObjectList(cut, false);
}

void CZM_PreviewView::DocumentToPixel(double x, double y, int& px, int& py) const
{
    px = int((x * kU + offsetX_) * zoom_);
    py = int((y * kU + offsetY_) * zoom_);
}

void CZM_PreviewView::PixelToDocument(int px, int py, double& x, double& y) const
{
    x = (px / zoom_ - offsetX_) / kU;
    y = (py / zoom_ - offsetY_) / kU;
}

void CZM_PreviewView::Fit(CZM_DrawContext& context, const ZM_ImageRect& rect, bool withTiling)
{
    double w = 0;
    double h = 0;
    double originX = 0;
    double originY = 0;
    const bool tiled = withTiling && tiling_ != nullptr && !tiling_->tiles.empty();
    if (tiled) {
        // The tiles give the area, whatever the objects': they are not measured. The first
        // reading of a box, here on this thread, unites those left stale, as a measure would
        // before the bands read the boxes on threads.
        if (!objects_.empty()) {
            (void)objects_.front()->GetTightBox();
        }
    } else if (objects_.size() == 1) {
        w = objects_.front()->GetWidth();
        h = objects_.front()->GetHeight();
        originX = objects_.front()->GetLeft();
        originY = objects_.front()->GetTop();
    } else {
        const Extent extent = MeasureObjects(objects_);
        w = (extent.maxX - extent.minX) / kU;
        h = (extent.maxY - extent.minY) / kU;
        // Division by the units keeps the order: the least corner in inches is the least corner.
        originX = extent.cornerX / kU;
        originY = extent.cornerY / kU;
    }
    if (tiled) {
        double left = tiling_->tiles.front().left;
        double top = tiling_->tiles.front().top;
        double right = tiling_->tiles.front().right;
        double bottom = tiling_->tiles.front().bottom;
        for (const auto& tile : tiling_->tiles) {
            left = std::min(left, tile.left);
            top = std::min(top, tile.top);
            right = std::max(right, tile.right);
            bottom = std::max(bottom, tile.bottom);
        }
        originX = left / kU;
        originY = top / kU;
        w = (right - left) / kU;
        h = (bottom - top) / kU;
    }
    // A flat extent would divide by zero: it counts as one inch.
    w = w == 0.0 ? 1.0 : w;
    h = h == 0.0 ? 1.0 : h;
    const double targetW = (rect.right - rect.left) / kU;
    const double targetH = (rect.bottom - rect.top) / kU;
    double fittedW = targetW;
    double fittedH = h / w * targetW;
    if (h / w * targetW > targetH) {
        fittedW = w / h * targetH;
        fittedH = targetH;
    }
    zoom_ = fittedW / w;
    zoomX_ = zoomY_ = zoom_;
    const double mx = (targetW - fittedW) * 0.5 * kU;
    const double my = (targetH - fittedH) * 0.5 * kU;
    marginX_ = int(mx);
    marginY_ = int(my);
    offsetX_ = rect.left / zoom_ - originX * kU + mx / zoom_;
    offsetY_ = rect.top / zoom_ - originY * kU + my / zoom_;
    ApplyFit(context);
}

void CZM_PreviewView::ApplyFit(CZM_DrawContext& context) const
{
    context.Save();
    context.SetScale(zoom_);
    context.Scale(zoomX_, zoomY_);
    context.Translate(offsetX_, offsetY_);
    context.SetLineWidth(1.0 / zoom_);
}

void CZM_PreviewView::EndFit(CZM_DrawContext& context)
{
    context.Restore();
}

void CZM_PreviewView::Draw(CZM_DrawContext& context, const ZM_ImageRect& rect, CZM_DrawFlags flags,
                           std::uint32_t a, std::uint32_t b)
{
    Fit(context, rect, true);
    const std::size_t bands = paintOnThreads_ && !HasAny(flags, kOwnLines)
        ? PartsFor(objects_.size(), kObjectsPerBand, static_cast<std::size_t>(drawThreads_))
        : 1;
    const bool drawn = bands >= 2 && DrawInBands(context, bands, flags | CZM_DrawFlags::Culled, a, b);
    // What the objects were read for holds for this draw alone.
    taken_.clear();
    if (!drawn) {
        // A design of many small shapes paints them in runs, as the canvas does: a shape that
        // paints within its box and stroke may join one. Nothing is left out for lying outside
        // the picture; what does is clipped.
        const CZM_ShapeRuns runs(context);
        const CZM_DrawFlags within = flags | CZM_DrawFlags::Culled;
        for (CZM_TalvoObject* object : objects_) {
            object->Draw(context, PaintsWithinBoxes(*object) ? within : flags, a, b);
        }
    }
    EndFit(context);
}

bool CZM_PreviewView::DrawInBands(CZM_DrawContext& context, std::size_t bands, CZM_DrawFlags flags,
                                  std::uint32_t a, std::uint32_t b) const
{
    const int height = context.GetPixelHeight();
    const double toRows = zoom_ * context.GetDeviceScale();
    const auto shapePad = static_cast<float>(kShapeEdgePixels * context.GetDeviceScale());
    const auto pad = static_cast<float>(kEdgePixels * context.GetDeviceScale());
    const std::size_t count = objects_.size();
    // The rows each object may paint on. Its boxes were made fresh by the fit, so the threads
    // only read them; where they were read as the objects were taken, on a tree that has not
    // changed since, they are taken from there.
    std::vector<RowSpan> spans(count);
    const auto toSpan = [&](const TakenRows& rows) {
        const float edge = rows.children ? pad : shapePad;
        // An empty outline's all-zero box tells nothing of where it paints.
        return rows.anywhere
            ? RowSpan {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}
            : RowSpan {static_cast<float>((rows.top + offsetY_) * toRows) - edge,
                       static_cast<float>((rows.bottom + offsetY_) * toRows) + edge};
    };
    if (taken_.size() == count && takenRoot_ != nullptr && takenRoot_->GetTreeRevision() == takenRevision_) {
        for (std::size_t i = 0; i < count; ++i) {
            spans[i] = toSpan(taken_[i]);
        }
    } else {
        InTakenParts(count, TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                     PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                     [&](std::size_t /*part*/, std::size_t begin, std::size_t end) {
                         for (std::size_t i = begin; i < end; ++i) {
                             spans[i] = toSpan(RowsOf(*objects_[i]));
                         }
                     });
    }
    const std::vector<int> edges = BandEdges(spans, height, bands);
    context.Flush();
    const std::span<std::uint8_t> pixels = context.GetPixels();
    const int stride = context.GetStride();
    // Each band is drawn on a surface of all the picture's rows, as the whole picture is, so that
    // a path crossing the band's edges is cut and rasterised where the whole picture's is: only
    // the band's own rows are read back.
    std::vector<CZM_DrawContext> surfaces(bands);
    std::atomic<bool> made = true;
    InTakenParts(bands, bands, bands, [&](std::size_t k, std::size_t /*begin*/, std::size_t /*end*/) {
        const int top = edges[k];
        const int bottom = edges[k + 1];
        if (top >= bottom) {
            return;
        }
        CZM_DrawContext& band = surfaces[k];
        if (!band.Create(context.GetWidth(), context.GetHeight(), context.GetKind(), context.GetDeviceScale())
            || band.GetPixelHeight() != height || band.GetPixelWidth() != context.GetPixelWidth()) {
            made = false;
            return;
        }
        marlo::images::CopyPixelRows(pixels, stride, band.GetPixels(), band.GetStride(),
                                     WholeRows(top, bottom, stride, band.GetStride()));
        band.MarkDirty();
        band.ReadBackOnly({0, top, band.GetPixelWidth(), bottom});
        ApplyFit(band);
        {
            const CZM_ShapeRuns runs(band);
            for (std::size_t i = 0; i < count; ++i) {
                if (!spans[i].Misses(top, bottom)) {
                    objects_[i]->Draw(band, flags, a, b);
                }
            }
        }
        EndFit(band);
        band.Flush();
    });
    if (!made) {
        return false;
    }
    for (std::size_t k = 0; k < bands; ++k) {
        if (edges[k] < edges[k + 1]) {
            const int from = surfaces[k].GetStride();
            marlo::images::CopyPixelRows(surfaces[k].GetPixels(), from, pixels, stride,
                                         WholeRows(edges[k], edges[k + 1], from, stride));
        }
    }
    context.MarkDirty();
    return true;
}

void CZM_PreviewView::DrawTiles(CZM_DrawContext& context) const
{
    if (tiling_ == nullptr) {
        return;
    }
    ApplyFit(context);
    for (const auto& tile : tiling_->tiles) {
        context.AddRect(tile.left, tile.top, tile.right - tile.left, tile.bottom - tile.top);
        if (!tile.active) {
            context.SetColorAlpha(0x000000, 0.85);
            context.Fill(true);
        }
        context.SetColor(kRed);
        context.Stroke();
    }
    if (tiling_->hasHighlight) {
        const auto& box = tiling_->highlight;
        context.AddRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
        context.SetColor(kGreen);
        context.Stroke();
    }
    const double ox
        = tiling_->columnOverlapOn && tiling_->columnOverlap > 0 ? int(tiling_->columnOverlap * kU) : 0;
    const double oy = tiling_->rowOverlapOn && tiling_->rowOverlap > 0 ? int(tiling_->rowOverlap * kU) : 0;
    if ((!tiling_->columnOverlapOn && !tiling_->rowOverlapOn) || tiling_->tiles.size() < 2) {
        context.Restore();
        return;
    }
    CZM_PreviewTiling::Tile all = tiling_->tiles.front();
    for (const auto& tile : tiling_->tiles) {
        all.left = std::min(all.left, tile.left);
        all.top = std::min(all.top, tile.top);
        all.right = std::max(all.right, tile.right);
        all.bottom = std::max(all.bottom, tile.bottom);
    }
    context.SetColor(kBlue);
    const double dash[] = {2.0, 2.0};
    context.SetDash(dash);
    for (const auto& tile : tiling_->tiles) {
        const bool left = tile.left > all.left;
        const bool top = tile.top > all.top;
        const bool right = tile.right < all.right;
        const bool bottom = tile.bottom < all.bottom;
        const double x1 = tile.left - (left ? ox : 0);
        const double x2 = tile.right + (right ? ox : 0);
        const double y1 = tile.top - (top ? oy : 0);
        const double y2 = tile.bottom + (bottom ? oy : 0);
        if (tiling_->rowOverlapOn) {
            if (top) {
                context.MoveTo(x1, y1);
                context.LineTo(x2, y1);
            }
            if (bottom) {
                context.MoveTo(x1, y2);
                context.LineTo(x2, y2);
            }
        }
        if (tiling_->columnOverlapOn) {
            if (left) {
                context.MoveTo(x1, y1);
                context.LineTo(x1, y2);
            }
            if (right) {
                context.MoveTo(x2, y1);
                context.LineTo(x2, y2);
            }
        }
    }
    context.Stroke();
    context.Restore();
}

namespace {

void AddMarker(CZM_DrawContext& context, CZM_PointD at)
{
    const double s = context.GetScale() > 0.0 ? context.GetScale() : 1.0;
    const double reach = std::floor(6.0 / s);
    const double size = std::floor(10.0 / s);
    context.AddRect(std::trunc(at.x - reach), std::trunc(at.y - reach), size, size);
}

void StrokeWithMarkers(CZM_DrawContext& context, CZM_PointD start, CZM_PointD end)
{
    context.Stroke();
    AddMarker(context, start);
    AddMarker(context, end);
    context.Fill();
}

}  // namespace

void CZM_PreviewView::DrawCommand(CZM_DrawContext& context, const ZM_ImageRect& rect,
                                  const CZM_TalvoPathCommand& command)
{
    Fit(context, rect, false);
    context.SetColor(kCommandColor);
    switch (command.GetKind()) {
    case CZM_TalvoPathCommand::Kind::Move:
        AddMarker(context, static_cast<const CZM_TalvoPathCommandMove&>(command).point);
        context.Fill();
        break;
    case CZM_TalvoPathCommand::Kind::Line: {
        const auto& line = static_cast<const CZM_TalvoPathCommandLine&>(command);
        context.MoveTo(line.start.x, line.start.y);
        context.LineTo(line.end.x, line.end.y);
        StrokeWithMarkers(context, line.start, line.end);
        break;
    }
    case CZM_TalvoPathCommand::Kind::Cubic: {
        const auto& cubic = static_cast<const CZM_TalvoPathCommandCubic&>(command);
        context.MoveTo(cubic.start.x, cubic.start.y);
        context.CurveTo(cubic.control1.x, cubic.control1.y, cubic.control2.x, cubic.control2.y, cubic.end.x,
                        cubic.end.y);
        StrokeWithMarkers(context, cubic.start, cubic.end);
        break;
    }
    }
    EndFit(context);
}
