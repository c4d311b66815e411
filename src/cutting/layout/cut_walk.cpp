#include "cutting/layout/cut_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double VerticalOffset(const CZM_Bounds& a, const CZM_Bounds& b, double dx)
{
    if (a.bottom <= b.top) {
        return a.bottom - b.top;
    }
    if (a.top >= b.bottom) {
        return a.top - b.bottom;
    }
    // The boxes overlap vertically: the nearer of the two matching edges.
    const double d1 = std::hypot(dx, a.top - b.top);
    const double d2 = std::hypot(dx, a.bottom - b.bottom);
    return d2 <= d1 ? a.bottom - b.bottom : a.top - b.top;
}

/// The corner rule in one form for all modes: a candidate replaces the best when its first key
/// is a band or more smaller, or, within the band, its second key is smaller. Modes 2 and 3 have
/// no first key (all zero), so only the second counts.
struct AnchorKeys {
    double first = 0.0;
    double second = 0.0;
};

AnchorKeys KeysOf(CZM_CutSortMode mode, const CZM_Bounds& box)
{
    switch (mode) {
    case CZM_CutSortMode::TopLeft:
        return {box.top, box.left};
    case CZM_CutSortMode::BottomRight:
        return {-box.bottom, -box.right};
    case CZM_CutSortMode::Left:
        return {0.0, box.left};
    case CZM_CutSortMode::Right:
        return {0.0, -box.right};
    }
    return {};
}

bool KeysReplace(const AnchorKeys& best, const AnchorKeys& candidate, double band)
{
    const double d = std::abs(std::trunc(candidate.first - best.first));
    return (best.first > candidate.first && d >= band) || (d < band && best.second > candidate.second);
}

/// Minimum keys of the live pieces over ranges of the list order, for the anchor search: a range
/// is skipped when none of its pieces can replace the best so far.
class AnchorTree {
public:
    AnchorTree(std::vector<AnchorKeys> keys, double band)
        : keys_(std::move(keys))
        , band_(band)
    {
        size_ = 1;
        while (size_ < keys_.size()) {
            size_ *= 2;
        }
        minFirst_.assign(2 * size_, kInfinity);
        minSecond_.assign(2 * size_, kInfinity);
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            minFirst_[size_ + i] = keys_[i].first;
            minSecond_[size_ + i] = keys_[i].second;
        }
        for (std::size_t n = size_ - 1; n >= 1; --n) {
            Pull(n);
        }
        live_.assign(keys_.size(), true);
    }

    void Remove(std::size_t position)
    {
        live_[position] = false;
        std::size_t n = size_ + position;
        minFirst_[n] = kInfinity;
        minSecond_[n] = kInfinity;
        for (n /= 2; n >= 1; n /= 2) {
            Pull(n);
        }
    }

    /// The first live position >= from that replaces `best` (any live one when best is null).
    std::size_t FirstAfter(std::size_t from, const AnchorKeys* best) const
    {
        return Find(1, 0, size_, from, best);
    }
    const AnchorKeys& KeysAt(std::size_t position) const { return keys_[position]; }
    std::size_t Size() const { return keys_.size(); }

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

private:
    void Pull(std::size_t n)
    {
        minFirst_[n] = std::min(minFirst_[2 * n], minFirst_[2 * n + 1]);
        minSecond_[n] = std::min(minSecond_[2 * n], minSecond_[2 * n + 1]);
    }

    std::size_t Find(std::size_t node, std::size_t lo, std::size_t hi, std::size_t from,
                     const AnchorKeys* best) const
    {
        if (hi <= from || minSecond_[node] == kInfinity) {
            return kNone;
        }
        if (best != nullptr && !MayReplace(node, *best)) {
            return kNone;
        }
        if (hi - lo == 1) {
            return live_[lo] && (best == nullptr || KeysReplace(*best, keys_[lo], band_)) ? lo : kNone;
        }
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t left = Find(2 * node, lo, mid, from, best);
        return left != kNone ? left : Find(2 * node + 1, mid, hi, from, best);
    }

    /// False only when no piece of the range can replace `best`: a replacing piece has a first
    /// key below best + band and either a first key at or below best - band or a smaller second.
    bool MayReplace(std::size_t node, const AnchorKeys& best) const
    {
        if (minFirst_[node] >= best.first + band_) {
            return false;
        }
        return minFirst_[node] <= best.first - band_ || minSecond_[node] < best.second;
    }

    std::vector<AnchorKeys> keys_;
    std::vector<bool> live_;
    std::vector<double> minFirst_;
    std::vector<double> minSecond_;
    std::size_t size_ = 1;
    double band_;
};

/// The plain rule's scan, kept between steps: the first live piece, then each later one that
/// replaces the best so far. Taking a piece off the chain changes nothing before it, and taking
/// any other piece changes nothing at all, so only the chain's tail from the taken piece on is
/// scanned again.
class AnchorChain {
public:
    AnchorChain(std::vector<AnchorKeys> keys, double band)
        : tree_(std::move(keys), band)
        , link_(tree_.Size(), kOff)
    {
        Extend();
    }

    /// The corner-most live piece.
    std::size_t Anchor() const { return chain_.back(); }

    void Remove(std::size_t position)
    {
        tree_.Remove(position);
        if (link_[position] == kOff) {
            return;
        }
        const std::size_t at = link_[position];
        for (std::size_t i = at; i < chain_.size(); ++i) {
            link_[chain_[i]] = kOff;
        }
        chain_.resize(at);
        Extend();
    }

private:
    static constexpr std::size_t kOff = std::numeric_limits<std::size_t>::max();

    void Extend()
    {
        std::size_t next = chain_.empty() ? tree_.FirstAfter(0, nullptr)
                                          : tree_.FirstAfter(chain_.back() + 1, &tree_.KeysAt(chain_.back()));
        while (next != AnchorTree::kNone) {
            link_[next] = chain_.size();
            chain_.push_back(next);
            next = tree_.FirstAfter(next + 1, &tree_.KeysAt(next));
        }
    }

    AnchorTree tree_;
    std::vector<std::size_t> link_;  // each piece's place on the chain, or kOff
    std::vector<std::size_t> chain_;  // positions, the anchor last
};

/// The live boxes on a grid, for the nearest piece. A box is listed in every cell it overlaps;
/// boxes too large for the grid are always examined.
class NearestGrid {
public:
    explicit NearestGrid(std::span<const CZM_Bounds> boxes)
        : boxes_(boxes)
        , live_(boxes.size(), true)
    {
        CZM_Bounds extent = Normalised(boxes.front());
        for (const CZM_Bounds& box : boxes) {
            extent.Unite(Normalised(box));
        }
        origin_ = {extent.left, extent.top};
        const double width = std::max(extent.Width(), 1e-9);
        const double height = std::max(extent.Height(), 1e-9);
        const double count = static_cast<double>(boxes.size());
        cell_ = std::max({std::sqrt(width * height / count), std::max(width, height) / count, 1e-6});
        columns_ = static_cast<int>(std::min(width / cell_, count)) + 1;
        rows_ = static_cast<int>(std::min(height / cell_, count)) + 1;
        cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const CellRange range = RangeOf(boxes[i]);
            const std::int64_t covered
                = static_cast<std::int64_t>(range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1);
            if (covered > kLargeBoxCells) {
                large_.push_back(i);
                continue;
            }
            for (int y = range.y0; y <= range.y1; ++y) {
                for (int x = range.x0; x <= range.x1; ++x) {
                    Cell(x, y).push_back(i);
                }
            }
        }
    }

    void Remove(std::size_t position) { live_[position] = false; }

    /// The live piece nearest to `current`, the earlier in list order on a tie; kNone if none.
    std::size_t Nearest(const CZM_Bounds& current)
    {
        std::size_t best = kNone;
        double bestDistance = kInfinity;
        const auto consider = [&](std::size_t i) {
            const double d = CZM_CutWalkMeasure(boxes_[i], current).d;
            if (d < bestDistance || (d == bestDistance && i < best)) {
                best = i;
                bestDistance = d;
            }
        };
        std::erase_if(large_, [&](std::size_t i) { return !live_[i]; });
        for (std::size_t i : large_) {
            consider(i);
        }
        const CellRange range = RangeOf(current);
        const int maxRing = std::max(columns_, rows_);
        for (int ring = 0; ring <= maxRing; ++ring) {
            // Every box first met on this ring is at least (ring - 1) cells away.
            if (ring > 0 && (ring - 1) * cell_ > bestDistance) {
                break;
            }
            VisitRing(range, ring, [&](std::vector<std::size_t>& cell) {
                std::erase_if(cell, [&](std::size_t i) { return !live_[i]; });
                for (std::size_t i : cell) {
                    consider(i);
                }
            });
        }
        return best;
    }

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

private:
    static constexpr std::int64_t kLargeBoxCells = 256;

    struct CellRange {
        int x0, y0, x1, y1;
    };

    static CZM_Bounds Normalised(const CZM_Bounds& box)
    {
        return {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                std::max(box.top, box.bottom)};
    }

    int Column(double x) const
    {
        return std::clamp(static_cast<int>(std::floor((x - origin_.x) / cell_)), 0, columns_ - 1);
    }
    int Row(double y) const
    {
        return std::clamp(static_cast<int>(std::floor((y - origin_.y) / cell_)), 0, rows_ - 1);
    }

    CellRange RangeOf(const CZM_Bounds& box) const
    {
        const CZM_Bounds b = Normalised(box);
        return {Column(b.left), Row(b.top), Column(b.right), Row(b.bottom)};
    }

    std::vector<std::size_t>& Cell(int x, int y)
    {
        return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
                      + static_cast<std::size_t>(x)];
    }

    template <typename Visit> void VisitRing(const CellRange& r, int ring, Visit&& visit)
    {
        const int x0 = r.x0 - ring;
        const int x1 = r.x1 + ring;
        const int y0 = r.y0 - ring;
        const int y1 = r.y1 + ring;
        for (int y = std::max(y0, 0); y <= std::min(y1, rows_ - 1); ++y) {
            const bool edgeRow = ring == 0 || y == y0 || y == y1;
            for (int x = std::max(x0, 0); x <= std::min(x1, columns_ - 1); ++x) {
                if (edgeRow || x == x0 || x == x1) {
                    visit(Cell(x, y));
                } else {
                    x = std::min(x1, columns_) - 1;  // skip the inside of the ring
                }
            }
        }
    }

    std::span<const CZM_Bounds> boxes_;
    std::vector<bool> live_;
    std::vector<std::vector<std::size_t>> cells_;
    std::vector<std::size_t> large_;
    CZM_PointD origin_ {0.0, 0.0};
    double cell_ = 1.0;
    int columns_ = 1;
    int rows_ = 1;
};

}  // namespace

CZM_CutWalkDistance CZM_CutWalkMeasure(const CZM_Bounds& a, const CZM_Bounds& b)
{
    double dx = 0.0;
    double dy = 0.0;
    if (a.right <= b.left) {
        dx = a.right - b.left;
        dy = VerticalOffset(a, b, dx);
    } else if (a.left >= b.right) {
        dx = a.left - b.right;
        dy = VerticalOffset(a, b, dx);
    } else {
        dy = a.bottom <= b.top ? a.bottom - b.top : a.top - b.bottom;
        const double d1 = std::hypot(a.left - b.left, dy);
        const double d2 = std::hypot(a.right - b.right, dy);
        dx = d2 <= d1 ? a.right - b.right : a.left - b.left;
    }
    return {std::hypot(dx, dy), std::abs(std::trunc(dx)), std::abs(std::trunc(dy))};
}

bool CZM_CutWalkAnchorReplaces(CZM_CutSortMode mode, const CZM_Bounds& best, const CZM_Bounds& candidate,
                               double band)
{
    return KeysReplace(KeysOf(mode, best), KeysOf(mode, candidate), band);
}

std::vector<std::size_t> CZM_CutWalkOrder(std::span<const CZM_Bounds> boxes, CZM_CutSortMode mode,
                                          double band, double threshold)
{
    const std::size_t count = boxes.size();
    std::vector<std::size_t> order;
    order.reserve(count);
    if (count < 2) {
        for (std::size_t i = 0; i < count; ++i) {
            order.push_back(i);
        }
        return order;
    }
    const bool vertical = mode == CZM_CutSortMode::TopLeft || mode == CZM_CutSortMode::BottomRight;
    std::vector<AnchorKeys> keys;
    keys.reserve(count);
    for (const CZM_Bounds& box : boxes) {
        keys.push_back(KeysOf(mode, box));
    }
    AnchorChain anchors(std::move(keys), band);
    NearestGrid nearby(boxes);
    std::vector<bool> taken(count, false);
    std::size_t last = count - 1;  // the last live piece in list order
    const auto take = [&](std::size_t i) {
        taken[i] = true;
        anchors.Remove(i);
        nearby.Remove(i);
        order.push_back(i);
        while (last > 0 && taken[last]) {
            --last;
        }
    };

    take(anchors.Anchor());
    while (order.size() < count) {
        const CZM_Bounds& current = boxes[order.back()];
        const std::size_t nearest = nearby.Nearest(current);
        const std::size_t anchor = anchors.Anchor();
        std::size_t chosen = anchor;
        if (anchor != nearest) {
            // The gate reads the offset of the last piece the plain nearest scan measured, which is
            // the last live one in list order, not the winner's.
            const CZM_CutWalkDistance gate = CZM_CutWalkMeasure(boxes[last], current);
            const double offset = vertical ? gate.offsetY : gate.offsetX;
            const double nearestDistance = CZM_CutWalkMeasure(boxes[nearest], current).d;
            const double anchorDistance = CZM_CutWalkMeasure(boxes[anchor], current).d;
            if (anchorDistance > nearestDistance && offset < threshold) {
                chosen = nearest;
            }
        }
        take(chosen);
    }
    return order;
}
