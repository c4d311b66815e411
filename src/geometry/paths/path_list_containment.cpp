// Containment classification of a path list. Each path is flattened at most once, and a uniform
// grid over the paths' boxes limits the pairs tested to those whose boxes could pass.

#include "geometry/paths/path_list.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

/// The tolerant containment test lets a side overshoot by less than 21 units, so a container's
/// box grown by this much always covers the top-left corner of every path it can contain.
constexpr double kReach = 21.0;
constexpr std::size_t kMaxCellsPerAxis = 1024;

bool IsOrdered(const CZM_Bounds& box)
{
    return box.left <= box.right && box.top <= box.bottom;  // false for NaN too
}

/// Closed paths filed by the grid cells their reach covers. Closed paths whose box is not in order
/// (never bounded, or not a number) are kept aside and offered for every path.
class ContainerGrid {
public:
    explicit ContainerGrid(std::span<CZM_TalvoPath* const> paths)
    {
        bool any = false;
        for (const CZM_TalvoPath* path : paths) {
            const CZM_Bounds& box = path->GetTightBounds();
            if (!IsOrdered(box)) {
                continue;
            }
            if (any) {
                world_.Unite(box);
            } else {
                world_ = box;
                any = true;
            }
        }
        world_.left -= kReach;
        world_.top -= kReach;
        world_.right += kReach;
        world_.bottom += kReach;

        // About one cell per path.
        const double count = static_cast<double>(std::max<std::size_t>(paths.size(), 1));
        double side = std::sqrt(world_.Width() * world_.Height() / count);
        if (!(side > 0.0)) {
            side = std::max(world_.Width(), world_.Height());
        }
        cell_ = side > 0.0 ? side : 1.0;
        columns_ = CellsAlong(world_.Width());
        rows_ = CellsAlong(world_.Height());
        cells_.resize(columns_ * rows_);

        for (std::size_t index = 0; index < paths.size(); ++index) {
            const CZM_TalvoPath* path = paths[index];
            const CZM_Bounds& box = path->GetTightBounds();
            if (!path->IsClosed()) {
                continue;
            }
            if (!IsOrdered(box)) {
                unordered_.push_back(index);
                continue;
            }
            const std::size_t c0 = Index(box.left - kReach - world_.left, columns_);
            const std::size_t c1 = Index(box.right + kReach - world_.left, columns_);
            const std::size_t r0 = Index(box.top - kReach - world_.top, rows_);
            const std::size_t r1 = Index(box.bottom + kReach - world_.top, rows_);
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    cells_[r * columns_ + c].push_back(index);
                }
            }
        }
    }

    /// The closed paths whose box could contain a path with this (ordered) box.
    const std::vector<std::size_t>& CandidatesFor(const CZM_Bounds& box) const
    {
        return cells_[Index(box.top - world_.top, rows_) * columns_
                      + Index(box.left - world_.left, columns_)];
    }

    /// The closed paths without an ordered box: candidates for every path.
    const std::vector<std::size_t>& Unordered() const { return unordered_; }

private:
    std::size_t CellsAlong(double extent) const
    {
        const double cells = std::ceil(extent / cell_);
        if (!(cells >= 1.0)) {
            return 1;
        }
        return cells >= static_cast<double>(kMaxCellsPerAxis) ? kMaxCellsPerAxis
                                                              : static_cast<std::size_t>(cells);
    }

    /// The cell at an offset from the world's edge, clamped to the grid; monotone in the offset.
    std::size_t Index(double offset, std::size_t count) const
    {
        const double cell = std::floor(offset / cell_);
        if (!(cell > 0.0)) {
            return 0;
        }
        return cell >= static_cast<double>(count - 1) ? count - 1 : static_cast<std::size_t>(cell);
    }

    CZM_Bounds world_;
    double cell_ = 1.0;
    std::size_t columns_ = 1;
    std::size_t rows_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
    std::vector<std::size_t> unordered_;
};

}  // namespace

void CZM_TalvoPathList::ClassifyContainment()
{
    containmentDirty_ = false;
    for (CZM_TalvoPath* path : paths_) {
        path->SetContainment(CZM_Containment::Outer);
    }
    if (paths_.size() == 1) {
        paths_.front()->SetContainment(CZM_Containment::Only);
    }
    if (paths_.size() < 2) {
        return;
    }

    // A path is inner when any other closed path contains it; the order of the tests does not
    // change the outcome. Polygons are made on first use and kept for the whole pass.
    std::vector<std::optional<std::vector<CZM_PointD>>> polygons(paths_.size());
    const auto polygon = [&](std::size_t index) -> const std::vector<CZM_PointD>& {
        if (!polygons[index]) {
            polygons[index] = paths_[index]->ContainmentPolygon();
        }
        return *polygons[index];
    };
    const auto contains = [&](std::size_t outer, std::size_t inner) {
        if (outer == inner || !CZM_TalvoPath::BoundsAllowContainment(*paths_[outer], *paths_[inner], true)) {
            return false;
        }
        const std::vector<CZM_PointD>& outerPolygon = polygon(outer);
        const std::vector<CZM_PointD>& innerPolygon = polygon(inner);
        if (outerPolygon.empty()) {
            return innerPolygon.empty();
        }
        return std::all_of(innerPolygon.begin(), innerPolygon.end(),
                           [&](CZM_PointD p) { return EvenOddContains(outerPolygon, p); });
    };

    const ContainerGrid grid(paths_);
    for (std::size_t inner = 0; inner < paths_.size(); ++inner) {
        const CZM_Bounds& box = paths_[inner]->GetTightBounds();
        bool isInner = false;
        if (IsOrdered(box)) {
            const auto test = [&](std::size_t outer) { return contains(outer, inner); };
            isInner = std::any_of(grid.CandidatesFor(box).begin(), grid.CandidatesFor(box).end(), test)
                || std::any_of(grid.Unordered().begin(), grid.Unordered().end(), test);
        } else {
            for (std::size_t outer = 0; outer < paths_.size() && !isInner; ++outer) {
                isInner = paths_[outer]->IsClosed() && contains(outer, inner);
            }
        }
        if (isInner) {
            paths_[inner]->SetContainment(CZM_Containment::Inner);
        }
    }
}
