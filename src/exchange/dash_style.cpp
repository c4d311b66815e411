#include "exchange/dash_style.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object.h"
#include "objects/styles/stroke_style.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

/// Where along its pattern a dashed outline stands, walked as the model's dash object walks it
/// but carried over every segment's end.
class DashWalk {
public:
    /// The style's counted lengths, a last dash without its gap given one as long as it.
    explicit DashWalk(const CZM_TalvoStrokeStyle& style)
        : offset_(style.GetOffset())
    {
        for (const double length : style.GetLengths()) {
            if (length == 0.0) {
                break;
            }
            lengths_.push_back(length);
        }
        if (lengths_.size() % 2 == 1) {
            lengths_.push_back(lengths_.back());
        }
    }

    /// Back to the start of an outline: the offset into the pattern.
    void Restart()
    {
        index_ = 0;
        remaining_ = lengths_[0];
        Run(offset_);
    }
    /// On along a length of outline (internal units).
    void Run(double length)
    {
        while (length > 0.0 && remaining_ <= length) {
            length -= remaining_;
            Advance();
        }
        remaining_ -= length;
    }
    /// What is left of the dash or gap under way.
    double Remaining() const { return remaining_; }

private:
    void Advance()
    {
        index_ = (index_ + 1) % lengths_.size();
        remaining_ = lengths_[index_];
    }

    std::vector<double> lengths_;
    double offset_;
    std::size_t index_ = 0;
    double remaining_ = 0.0;
};

/// Appends the curve, from its start where the path stands, as straight lines no further than
/// `tolerance` from it (Wang's bound on its second differences).
void AppendAsLines(const CZM_TalvoBezierSegment& curve, double tolerance, CZM_TalvoPathList& out)
{
    const auto bend = [](CZM_PointD a, CZM_PointD b, CZM_PointD c) {
        return std::hypot(a.x - 2.0 * b.x + c.x, a.y - 2.0 * b.y + c.y);
    };
    const double most = std::max(bend(curve.p0, curve.p1, curve.p2), bend(curve.p1, curve.p2, curve.p3));
    constexpr int kMostLines = 256;
    const int lines
        = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * most / tolerance))), 1, kMostLines);
    for (int k = 1; k < lines; ++k) {
        const CZM_PointD p = curve.PointAt(static_cast<double>(k) / lines);
        out.LineTo(p.x, p.y);
    }
    out.LineTo(curve.p3.x, curve.p3.y);
}

/// Calls `line` with the ends of each straight segment of the path and `curve` with each cubic, in
/// order.
template <typename Line, typename Curve>
void ForEachSegment(const CZM_TalvoPath& path, Line&& line, Curve&& curve)
{
    const int nodes = path.GetNodeCount();
    const auto at = [&](int i) {
        const CZM_TalvoPathNode* node = path.GetNode(i);
        return CZM_PointD {node->x, node->y};
    };
    for (int i = 0; i + 1 < nodes;) {
        if (path.GetNode(i + 1)->IsControlPoint() && i + 3 < nodes) {
            curve(CZM_TalvoBezierSegment(at(i), at(i + 1), at(i + 2), at(i + 3)));
            i += 3;
        } else {
            line(at(i), at(i + 1));
            i += 1;
        }
    }
}

/// The lengths as the model's pattern, an odd count repeated once; nullopt where it cannot hold them.
std::optional<CZM_TalvoStrokeStyle::Lengths> PatternOf(std::vector<double> lengths)
{
    if (lengths.empty())
        return std::nullopt;
    if (lengths.size() % 2 != 0)
        lengths.insert(lengths.end(), lengths.begin(), lengths.end());
    CZM_TalvoStrokeStyle::Lengths pattern {};
    if (lengths.size() > pattern.size())
        return std::nullopt;
    std::copy(lengths.begin(), lengths.end(), pattern.begin());
    if (!CZM_TalvoStrokeStyle::AreSoundLengths(pattern))
        return std::nullopt;
    return pattern;
}

}  // namespace

void ApplyDashLengths(std::vector<double> lengths, double offset, CZM_TalvoStrokeStyleList* list,
                      CZM_TalvoObject& object)
{
    if (list == nullptr)
        return;
    const std::optional<CZM_TalvoStrokeStyle::Lengths> pattern = PatternOf(std::move(lengths));
    if (!pattern)
        return;
    CZM_TalvoStrokeStyle wanted(*pattern, offset);
    wanted.SetCustom(true);
    if (const CZM_TalvoStrokeStyle* resolved = list->Resolve(wanted))
        object.SetDashStyle(resolved);
}

bool DashLengthsFit(std::vector<double> lengths)
{
    return PatternOf(std::move(lengths)).has_value();
}

bool RunDashesOverShortCurves(CZM_TalvoObject& object)
{
    const CZM_TalvoStrokeStyle* style = object.GetDashStyle();
    if (style == nullptr || style->IsSolid() || !CZM_TalvoStrokeStyle::AreSoundLengths(style->GetLengths()))
        return false;
    constexpr double kTolerance = CZM_TalvoObject::kUnitsPerInch / 1000.0;  // a cutter's step
    DashWalk walk(*style);
    CZM_TalvoPathList& outline = object.GetPathList();
    // Building the outline again takes as much memory as it holds: it is built only where a curve
    // is to become lines, never for one of straight lines only, as a drawing's polylines come.
    const auto stopsShort = [&](const CZM_TalvoPath* path) {
        bool stops = false;
        walk.Restart();
        ForEachSegment(
            *path,
            [&](CZM_PointD from, CZM_PointD to) { walk.Run(std::hypot(to.x - from.x, to.y - from.y)); },
            [&](CZM_TalvoBezierSegment curve) {
                const double length = curve.GetLength();
                stops = stops || walk.Remaining() > length;
                walk.Run(length);
            });
        return stops;
    };
    if (std::ranges::none_of(outline.Paths(), stopsShort))
        return false;
    CZM_TalvoPathList rebuilt;
    for (const CZM_TalvoPath* path : outline.Paths()) {
        if (path->GetNodeCount() == 0)
            continue;
        walk.Restart();
        const CZM_TalvoPathNode* first = path->GetNode(0);
        rebuilt.MoveTo(first->x, first->y, CZM_PathEnd::AsIs);
        ForEachSegment(
            *path,
            [&](CZM_PointD from, CZM_PointD to) {
                rebuilt.LineTo(to.x, to.y);
                walk.Run(std::hypot(to.x - from.x, to.y - from.y));
            },
            [&](CZM_TalvoBezierSegment curve) {
                const double length = curve.GetLength();
                if (walk.Remaining() > length)
                    AppendAsLines(curve, kTolerance, rebuilt);
                else
                    rebuilt.CurveTo(curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y, curve.p3.x, curve.p3.y);
                walk.Run(length);
            });
        if (CZM_TalvoPath* done = rebuilt.EndPath(CZM_PathEnd::AsIs))
            done->SetClosed(path->IsClosed());
    }
    outline.Clear();
    (void)outline.AppendCopies(&rebuilt, CZM_PathCopy::Plain);
    return true;
}
