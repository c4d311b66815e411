#include "exchange/cad/cad_outline_join.h"

#include "foundation/progress/work_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>

namespace {

enum End : int { kFirst = 0, kLast = 1 };

/// One end of an outline as it was indexed; the entry is stale once that end has moved.
struct Entry {
    std::size_t outline;
    CZM_PointD point;
};

/// The ends indexed in one grid cell, first ends and last ends apart, in the order they came.
/// Entries found dead at the front are dropped for good, so each is passed over once there.
struct Cell {
    std::vector<Entry> entries[2];
    std::size_t head[2] = {0, 0};
};

class Joiner {
public:
    Joiner(std::vector<CZM_CadOutline>& outlines, double tolerance)
        : outlines_(outlines)
        , tolerance_(tolerance)
        , taken_(outlines.size(), false)
    { }

    /// False when the work limit stopped the join.
    bool Run(const CZM_WorkLimit* limit)
    {
        const auto reached = [limit](std::size_t i) {
            return i % kJoinsPerLimitCheck == kJoinsPerLimitCheck - 1 && limit != nullptr && limit->Reached();
        };
        for (std::size_t i = 0; i < outlines_.size(); ++i) {
            if (reached(i))
                return false;
            if (Open(i))
                Index(i, outlines_[i].nodes.front().point, outlines_[i].nodes.back().point);
        }
        for (std::size_t a = 0; a < outlines_.size(); ++a) {
            if (reached(a))
                return false;
            if (!taken_[a] && Open(a))
                Grow(a);
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < outlines_.size(); ++i) {
            if (taken_[i])
                continue;
            if (kept != i)
                outlines_[kept] = std::move(outlines_[i]);
            ++kept;
        }
        outlines_.resize(kept);
        return true;
    }

private:
    bool Open(std::size_t i) const { return !outlines_[i].closed && outlines_[i].nodes.size() >= 2; }

    bool Meet(CZM_PointD a, CZM_PointD b) const
    {
        return std::abs(a.x - b.x) < tolerance_ && std::abs(a.y - b.y) < tolerance_;
    }

    std::int64_t CellOf(double v) const
    {
        const double c = std::floor(v / tolerance_);
        return static_cast<std::int64_t>(std::isfinite(c) ? std::clamp(c, -1e15, 1e15) : 0.0);
    }

    static std::uint64_t Key(std::int64_t cx, std::int64_t cy)
    {
        return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
    }

    void Index(std::size_t i, CZM_PointD first, CZM_PointD last)
    {
        grid_[Key(CellOf(first.x), CellOf(first.y))].entries[kFirst].push_back({i, first});
        grid_[Key(CellOf(last.x), CellOf(last.y))].entries[kLast].push_back({i, last});
    }

    /// The end of an outline that is not growing now.
    CZM_PointD EndOf(std::size_t i, End end) const
    {
        const auto& nodes = outlines_[i].nodes;
        return end == kFirst ? nodes.front().point : nodes.back().point;
    }

    /// An entry that can never be a partner again: its outline was taken up or closed, or its
    /// end has moved.
    bool Dead(const Entry& entry, End end) const
    {
        return taken_[entry.outline] || !Open(entry.outline) || !(EndOf(entry.outline, end) == entry.point);
    }

    /// The earliest outline (by the order found) other than `self` whose end of kind `end` meets
    /// the point.
    std::optional<std::size_t> Partner(std::size_t self, CZM_PointD point, End end)
    {
        std::optional<std::size_t> best;
        const std::int64_t cx = CellOf(point.x);
        const std::int64_t cy = CellOf(point.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = grid_.find(Key(cx + dx, cy + dy));
                if (found == grid_.end())
                    continue;
                Cell& cell = found->second;
                std::vector<Entry>& entries = cell.entries[end];
                std::size_t& head = cell.head[end];
                while (head < entries.size() && entries[head].outline != self && Dead(entries[head], end))
                    ++head;
                for (std::size_t k = head; k < entries.size(); ++k) {
                    const Entry& entry = entries[k];
                    if (entry.outline == self || Dead(entry, end) || !Meet(point, entry.point))
                        continue;
                    if (!best || entry.outline < *best)
                        best = entry.outline;
                    break;
                }
            }
        }
        return best;
    }

    /// How a partner joins the chain: at the chain's back or front, by its first or last end.
    struct Joint {
        bool atBack;
        End partnerEnd;
    };

    /// Of the pairs of ends that meet, the nearest (the first tried on a tie). A line shorter than
    /// the tolerance meets with both ends; joined by the farther one it would fold onto the joint
    /// and its length would be lost.
    Joint NearestJoint(const std::deque<CZM_CadNode>& chain, std::size_t b) const
    {
        constexpr Joint kTried[] = {{true, kFirst}, {false, kLast}, {true, kLast}, {false, kFirst}};
        std::optional<Joint> best;
        double bestGap = 0.0;
        for (const Joint joint : kTried) {
            const CZM_PointD end = joint.atBack ? chain.back().point : chain.front().point;
            const CZM_PointD partner = EndOf(b, joint.partnerEnd);
            const double gap = std::hypot(end.x - partner.x, end.y - partner.y);
            if (Meet(end, partner) && (!best || gap < bestGap)) {
                best = joint;
                bestGap = gap;
            }
        }
        return best.value_or(kTried[0]);
    }

    void Grow(std::size_t a)
    {
        std::deque<CZM_CadNode> chain(outlines_[a].nodes.begin(), outlines_[a].nodes.end());
        bool closed = false;
        for (;;) {
            const CZM_PointD first = chain.front().point;
            const CZM_PointD last = chain.back().point;
            if (chain.size() > 2 && Meet(first, last)) {
                closed = true;
                break;
            }
            std::optional<std::size_t> b = Partner(a, last, kFirst);
            if (!b)
                b = Partner(a, first, kLast);
            if (!b)
                b = Partner(a, last, kLast);
            if (!b)
                b = Partner(a, first, kFirst);
            if (!b)
                break;
            const auto& nodes = outlines_[*b].nodes;
            // The partner's end at the joint gives way to the chain's.
            const Joint joint = NearestJoint(chain, *b);
            if (joint.atBack && joint.partnerEnd == kFirst)
                chain.insert(chain.end(), nodes.begin() + 1, nodes.end());
            else if (joint.atBack)
                chain.insert(chain.end(), nodes.rbegin() + 1, nodes.rend());
            else if (joint.partnerEnd == kLast)
                chain.insert(chain.begin(), nodes.begin(), nodes.end() - 1);
            else
                chain.insert(chain.begin(), nodes.rbegin(), nodes.rend() - 1);
            taken_[*b] = true;
            outlines_[*b].nodes.clear();
        }
        outlines_[a].nodes.assign(chain.begin(), chain.end());
        outlines_[a].closed = closed;
        if (!closed)
            Index(a, outlines_[a].nodes.front().point, outlines_[a].nodes.back().point);
    }

    std::vector<CZM_CadOutline>& outlines_;
    double tolerance_;
    std::vector<bool> taken_;
    std::unordered_map<std::uint64_t, Cell> grid_;
};

}  // namespace

bool JoinOutlineEnds(std::vector<CZM_CadOutline>& outlines, double tolerance, const CZM_WorkLimit* limit)
{
    if (outlines.size() < 2 || !(tolerance > 0.0))
        return true;
    return Joiner(outlines, tolerance).Run(limit);
}
