#include "document/pick_index.h"

#include "geometry/math/box_grid.h"

#include <algorithm>
#include <cmath>

namespace {

/// A box that covers more cells than this is asked at every pick instead of being listed in each.
constexpr int kMaxCellsPerObject = 16;

/// Every box an object answers to (HitTestBounds) lies within its box widened by the tolerance
/// or, for a box thinner than one unit, by one unit: the half-size of the rectangle to look in.
double Reach(double tolerance)
{
    return tolerance > 1.0 ? tolerance : 1.0;
}

/// The box with its edges in order, whichever way round it was stored.
CZM_Bounds Ordered(const CZM_Bounds& box)
{
    return {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
            std::max(box.top, box.bottom)};
}

bool IsFinite(const CZM_Bounds& box)
{
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right)
        && std::isfinite(box.bottom);
}

}  // namespace

template <typename Visit> void CZM_TalvoPickIndex::ForEachCell(const CellSpan& span, Visit&& visit) const
{
    for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c)
            visit(static_cast<std::size_t>(r) * columns_ + c);
}

CZM_TalvoObject* CZM_TalvoPickIndex::FindObjectAt(CZM_TalvoObject& root, double x, double y,
                                                  double toleranceX, double toleranceY)
{
    return FirstAt(root, x, y, toleranceX, toleranceY, [&](CZM_TalvoObject& object) {
        return object.HitTestBounds(x, y, toleranceX, toleranceY);
    });
}

CZM_TalvoObject* CZM_TalvoPickIndex::PickObjectAt(CZM_TalvoObject& root, double x, double y,
                                                  double toleranceX, double toleranceY, CZM_PickFlags flags)
{
    return FirstAt(root, x, y, toleranceX, toleranceY, [&](CZM_TalvoObject& object) {
        return object.IsPickedAt(x, y, toleranceX, toleranceY, flags);
    });
}

template <typename Accept>
CZM_TalvoObject* CZM_TalvoPickIndex::FirstAt(CZM_TalvoObject& root, double x, double y, double toleranceX,
                                             double toleranceY, Accept&& accept)
{
    // Boxes that a multi-step edit left to be united later are united before they are read.
    (void)root.GetHullBox();
    if (&root != root_ || root.GetTreeRevision() != revision_)
        Rebuild(root);
    const double px = x * CZM_TalvoObject::kUnitsPerInch;
    const double py = y * CZM_TalvoObject::kUnitsPerInch;
    const double reachX = Reach(toleranceX);
    const double reachY = Reach(toleranceY);
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(reachX) || !std::isfinite(reachY)) {
        // Nothing to narrow down by: every object is asked, as the walk over the tree would.
        candidates_.resize(objects_.size());
        for (std::uint32_t rank = 0; rank < candidates_.size(); ++rank)
            candidates_[rank] = rank;
    } else {
        Candidates({px - reachX, py - reachY, px + reachX, py + reachY});
    }
    for (const std::uint32_t rank : candidates_) {
        CZM_TalvoObject& object = *objects_[rank];
        if (object.IsReachedByWalkers() && accept(object))
            return &object;
    }
    return nullptr;
}

void CZM_TalvoPickIndex::Rebuild(CZM_TalvoObject& root)
{
    root_ = &root;
    revision_ = root.GetTreeRevision();
    objects_.clear();
    always_.clear();
    root.CollectWalkerChildren(objects_);

    std::vector<CZM_Bounds> boxes(objects_.size());
    bool anyBox = false;
    for (std::size_t rank = 0; rank < objects_.size(); ++rank) {
        const CZM_TalvoObject& object = *objects_[rank];
        boxes[rank] = Ordered(object.GetHullBox());
        if (object.GetPathList().GetEditPath() || !IsFinite(boxes[rank])) {
            always_.push_back(static_cast<std::uint32_t>(rank));
            continue;
        }
        if (!anyBox)
            area_ = boxes[rank];
        else
            area_.Unite(boxes[rank]);
        anyBox = true;
    }
    if (!anyBox) {
        columns_ = rows_ = 0;
        cellStart_.assign(1, 0);
        cellRanks_.clear();
        return;
    }

    const CZM_BoxGrid grid = CZM_BoxGrid::Over(area_, objects_.size());
    columns_ = grid.columns;
    rows_ = grid.rows;
    cellWidth_ = grid.cellWidth;
    cellHeight_ = grid.cellHeight;

    // Two passes: count each cell's objects, then lay them out in rank order.
    std::vector<CellSpan> spans(objects_.size());
    std::vector<bool> listed(objects_.size(), false);
    cellStart_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    const std::vector<std::uint32_t> unboxed = std::move(always_);
    always_.clear();
    auto nextUnboxed = unboxed.begin();
    for (std::uint32_t rank = 0; rank < objects_.size(); ++rank) {
        if (nextUnboxed != unboxed.end() && *nextUnboxed == rank) {
            ++nextUnboxed;
            always_.push_back(rank);
            continue;
        }
        const CellSpan span = SpanOf(boxes[rank]);
        if ((span.c1 - span.c0 + 1) * (span.r1 - span.r0 + 1) > kMaxCellsPerObject) {
            always_.push_back(rank);
        } else {
            spans[rank] = span;
            listed[rank] = true;
            ForEachCell(span, [this](std::size_t cell) { ++cellStart_[cell + 1]; });
        }
    }
    for (std::size_t cell = 1; cell < cellStart_.size(); ++cell)
        cellStart_[cell] += cellStart_[cell - 1];
    cellRanks_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t rank = 0; rank < objects_.size(); ++rank) {
        if (listed[rank])
            ForEachCell(spans[rank], [&](std::size_t cell) { cellRanks_[fill[cell]++] = rank; });
    }
}

CZM_TalvoPickIndex::CellSpan CZM_TalvoPickIndex::SpanOf(const CZM_Bounds& box) const
{
    const CZM_BoxGrid::CellSpan span
        = CZM_BoxGrid {area_, cellWidth_, cellHeight_, columns_, rows_}.SpanOf(box);
    return {span.c0, span.r0, span.c1, span.r1};
}

void CZM_TalvoPickIndex::Candidates(const CZM_Bounds& around)
{
    candidates_.assign(always_.begin(), always_.end());
    if (columns_ > 0 && around.right >= area_.left && around.left <= area_.right && around.bottom >= area_.top
        && around.top <= area_.bottom) {
        ForEachCell(SpanOf(around), [this](std::size_t cell) {
            candidates_.insert(candidates_.end(), cellRanks_.begin() + cellStart_[cell],
                               cellRanks_.begin() + cellStart_[cell + 1]);
        });
    }
    // Objects listed in several of the cells looked in are asked once, the front-most first.
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}
