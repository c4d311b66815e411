// Flattening: the family of samplers that turn a path's cubics (and, on request, its long lines)
// into points, and smoothing, which refits a finely sampled outline with fresh curves.

#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/curve_fitter.h"
#include "geometry/paths/path.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// How one member of the family samples. Every distance test compares with the last accepted
/// point (before the factor is applied); each curve is still sampled from its own start, the
/// anchor before it, even where that anchor was dropped as too near.
struct SamplingRules {
    bool readOriginal = false;  // original points instead of current points
    bool startAtFirstAnchor = true;  // else at the first node
    bool strict = true;  // the 0.5-unit family: drops near vertices, forces cubic ends
    double threshold = 0.5;  // a sample must move more than this on one axis (0: any change)
};

constexpr SamplingRules kStrictCurrent {false, true, true, 0.5};
constexpr SamplingRules kStrictOriginal {true, true, true, 0.5};
constexpr SamplingRules kCopyCurrent {false, false, false, 0.0};
constexpr SamplingRules kCopyOriginal {true, false, false, 0.1};

class Sampler {
public:
    Sampler(const SamplingRules& rules, double step, double factor, std::vector<CZM_PointD>& out)
        : rules_(rules)
        , step_(step)
        , factor_(factor)
        , out_(out)
    { }

    /// Samples the nodes and returns the length walked.
    double Run(const CZM_TalvoPath::NodeVector& nodes, bool subdivideLines)
    {
        std::size_t i = 0;
        if (rules_.startAtFirstAnchor) {
            while (i < nodes.size() && nodes[i]->IsControlPoint()) {
                ++i;
            }
        }
        if (i >= nodes.size()) {
            return 0.0;
        }
        reference_ = Read(*nodes[i]);
        anchor_ = reference_;
        Emit(reference_);
        for (++i; i < nodes.size();) {
            if (nodes[i]->IsControlPoint()) {
                if (i + 2 >= nodes.size()) {
                    break;
                }
                Cubic(Read(*nodes[i]), Read(*nodes[i + 1]), Read(*nodes[i + 2]));
                i += 3;
            } else {
                if (subdivideLines) {
                    SubdividedLine(Read(*nodes[i]));
                } else {
                    Line(Read(*nodes[i]));
                }
                ++i;
            }
        }
        return length_;
    }

private:
    CZM_PointD Read(const CZM_TalvoPathNode& node) const
    {
        return rules_.readOriginal ? node.OriginalPoint() : node.Point();
    }

    bool Accepts(CZM_PointD point) const
    {
        const double dx = std::fabs(point.x - reference_.x);
        const double dy = std::fabs(point.y - reference_.y);
        return dx > rules_.threshold || dy > rules_.threshold;
    }

    void Emit(CZM_PointD point)
    {
        out_.push_back(point * factor_);
        lastEmitted_ = point;
    }

    void Accept(CZM_PointD point)
    {
        Emit(point);
        reference_ = point;
    }

    void Cubic(CZM_PointD c1, CZM_PointD c2, CZM_PointD end)
    {
        // Sampled from the last accepted point instead, a curve after a dropped end would bend
        // toward that point and be cut up to half a unit off its outline.
        const CZM_PointD start = std::exchange(anchor_, end);
        const double length = CZM_TalvoBezierSegment(start, c1, c2, end).GetLength();
        const double pieces = step_ > 0.0 ? std::trunc(length / step_) : 0.0;
        if (pieces >= 1.0) {
            const double dt = 1.0 / pieces;
            double t = 0.0;
            for (double k = 1.0; k <= pieces; k += 1.0) {
                t = std::min(t + dt, 1.0);
                const CZM_PointD point = EvaluateCubicPoint(start, c1, c2, end, static_cast<float>(t));
                if (Accepts(point)) {
                    Accept(point);
                }
            }
        }
        if (rules_.strict) {
            if (Accepts(end)) {
                Accept(end);
            }
        } else {
            reference_ = end;
        }
        length_ += length;
    }

    void Line(CZM_PointD vertex)
    {
        anchor_ = vertex;
        if (!rules_.strict) {
            Accept(vertex);
        } else if (Accepts(vertex)) {
            length_ += PointDistance(reference_, vertex);
            Accept(vertex);
        }
    }

    void SubdividedLine(CZM_PointD vertex)
    {
        anchor_ = vertex;
        if (rules_.strict && !Accepts(vertex)) {
            return;
        }
        const CZM_PointD from = reference_;
        const double distance = PointDistance(from, vertex);
        if (step_ > 0.0 && distance > step_) {
            for (double k = 1.0; k * step_ < distance; k += 1.0) {
                CZM_PointD point;
                MovePointAlong(from, vertex, from, k * step_, point);
                Emit(point);
            }
            if (!(lastEmitted_ == vertex)) {
                Emit(vertex);
            }
        }
        if (rules_.strict) {
            length_ += distance;
        }
        reference_ = vertex;
    }

    const SamplingRules& rules_;
    double step_;
    double factor_;
    std::vector<CZM_PointD>& out_;
    CZM_PointD reference_;  // the last accepted point, which every distance test compares with
    CZM_PointD anchor_;  // the end of the last segment walked, where the next one starts
    CZM_PointD lastEmitted_;
    double length_ = 0.0;
};

double Sample(const CZM_TalvoPath::NodeVector& nodes, const SamplingRules& rules, double step, double factor,
              bool subdivideLines, std::vector<CZM_PointD>& out)
{
    return Sampler(rules, step, factor, out).Run(nodes, subdivideLines);
}

void AppendAsNodes(const std::vector<CZM_PointD>& points, CZM_TalvoNodeBuffer& out)
{
    out.reserve(out.size() + points.size());
    for (const CZM_PointD point : points) {
        out.push_back(std::make_unique<CZM_TalvoPathNode>(point.x, point.y));
    }
}

std::unique_ptr<CZM_TalvoPath> PathThrough(const std::vector<CZM_PointD>& points, const CZM_TalvoPath& source)
{
    auto path = std::make_unique<CZM_TalvoPath>(source.GetContainment());
    path->SetClosed(source.IsClosed());
    for (const CZM_PointD point : points) {
        path->AppendNodeGrow(std::make_unique<CZM_TalvoPathNode>(point.x, point.y));
    }
    return path;
}

}  // namespace

double CZM_TalvoPath::FlattenToNodes(CZM_TalvoNodeBuffer& out, double step, double factor,
                                     bool subdivideLines) const
{
    std::vector<CZM_PointD> points;
    const double length = FlattenToPoints(points, step, factor, subdivideLines);
    AppendAsNodes(points, out);
    return length;
}

double CZM_TalvoPath::FlattenToPoints(std::vector<CZM_PointD>& out, double step, double factor,
                                      bool subdivideLines) const
{
    return Sample(nodes_, kStrictCurrent, step, factor, subdivideLines, out);
}

void CZM_TalvoPath::FlattenInPlace(double step, double factor, bool subdivideLines)
{
    CZM_TalvoNodeBuffer flat;
    FlattenToNodes(flat, step, factor, subdivideLines);
    DeleteAllNodes();
    for (auto& node : flat) {
        AddNode(std::move(node));
    }
}

void CZM_TalvoPath::FlattenOriginalToNodes(CZM_TalvoNodeBuffer& out, double step, double factor) const
{
    std::vector<CZM_PointD> points;
    FlattenOriginalToPoints(points, step, factor);
    AppendAsNodes(points, out);
}

void CZM_TalvoPath::FlattenOriginalToPoints(std::vector<CZM_PointD>& out, double step, double factor) const
{
    Sample(nodes_, kStrictOriginal, step, factor, false, out);
}

std::unique_ptr<CZM_TalvoPath> CZM_TalvoPath::CopyFlattened(double step, double factor,
                                                            bool subdivideLines) const
{
    if (nodes_.empty()) {
        return nullptr;
    }
    std::vector<CZM_PointD> points;
    Sample(nodes_, kCopyCurrent, step, factor, subdivideLines, points);
    return PathThrough(points, *this);
}

std::vector<CZM_PointD> CZM_TalvoPath::ContainmentPolygon() const
{
    std::vector<CZM_PointD> points;
    Sample(nodes_, kStrictCurrent, 5.0, 1.0, false, points);
    return points;
}

bool CZM_TalvoPath::Smooth()
{
    // Sampled every 0.03 units, the outline is fitted again within a squared error of 0.2. The
    // samples go straight to the fitter: a long outline has hundreds of thousands of them. An
    // outline longer than about 80 inches (an arch of a tall design round a small ellipse makes
    // thousands) is sampled more coarsely, so that it gives about 2^18 samples: at 0.03 it gave
    // tens of millions, and the fit took seconds for each such outline.
    if (nodes_.empty()) {
        return false;
    }
    constexpr double kSmoothStep = 0.03;
    constexpr double kMaxSamples = 1 << 18;
    const double step = std::max(kSmoothStep, GetLength() / kMaxSamples);
    std::vector<CZM_PointD> points;
    Sample(nodes_, kCopyOriginal, step, 1.0, true, points);
    if (points.size() < 2) {
        return false;
    }
    std::unique_ptr<CZM_TalvoPath> fitted = FitCurveToPoints(points, 0.2);
    if (fitted == nullptr) {
        return false;
    }
    DeleteAllNodes();
    nodes_ = std::move(fitted->nodes_);
    return true;
}
