#include "objects/operations/object_utils_crop.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"

#include <algorithm>
#include <vector>

namespace {

/// Signed distance of a point from the clipping line, positive on the kept side.
class KeptSide {
public:
    KeptSide(CZM_PointD through, CZM_HalfPlane side)
        : vertical_(side == CZM_HalfPlane::XAtLeast || side == CZM_HalfPlane::XAtMost)
        , sign_(side == CZM_HalfPlane::XAtLeast || side == CZM_HalfPlane::YAtLeast ? 1.0 : -1.0)
        , at_(vertical_ ? through.x : through.y)
    { }

    double Distance(CZM_PointD p) const { return sign_ * ((vertical_ ? p.x : p.y) - at_); }
    bool Keeps(CZM_PointD p) const { return Distance(p) >= 0.0; }

    /// The crossings of a curve with the line, strictly inside (0, 1), ascending.
    std::vector<double> Crossings(const CZM_TalvoBezierSegment& curve) const
    {
        // The distance along the curve is a cubic in t; its Bernstein coefficients are the
        // distances of the four control points.
        const double d0 = Distance(curve.p0);
        const double d1 = Distance(curve.p1);
        const double d2 = Distance(curve.p2);
        const double d3 = Distance(curve.p3);
        const double a = -d0 + 3.0 * d1 - 3.0 * d2 + d3;
        const double b = 3.0 * d0 - 6.0 * d1 + 3.0 * d2;
        const double c = -3.0 * d0 + 3.0 * d1;
        const double d = d0;
        std::vector<double> roots;
        // Sign changes over a fine grid, each refined by bisection: robust for every degree,
        // including the flat and the nearly quadratic cubics.
        constexpr int kSteps = 64;
        const auto value = [&](double t) { return ((a * t + b) * t + c) * t + d; };
        double t0 = 0.0;
        double v0 = value(t0);
        for (int i = 1; i <= kSteps; ++i) {
            const double t1 = static_cast<double>(i) / kSteps;
            const double v1 = value(t1);
            if ((v0 < 0.0 && v1 > 0.0) || (v0 > 0.0 && v1 < 0.0)) {
                double lo = t0;
                double hi = t1;
                double vlo = v0;
                for (int k = 0; k < 60; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    const double vm = value(mid);
                    if ((vm < 0.0) == (vlo < 0.0)) {
                        lo = mid;
                        vlo = vm;
                    } else {
                        hi = mid;
                    }
                }
                const double root = 0.5 * (lo + hi);
                if (root > 1e-9 && root < 1.0 - 1e-9)
                    roots.push_back(root);
            }
            t0 = t1;
            v0 = v1;
        }
        return roots;
    }

private:
    bool vertical_;
    double sign_;
    double at_;
};

/// Writes the kept runs of one path into the result list. A run is a stretch of consecutive kept
/// segments; it becomes one path of the result.
class RunWriter {
public:
    explicit RunWriter(CZM_TalvoPathList& out)
        : out_(out)
    { }

    void Line(CZM_PointD from, CZM_PointD to)
    {
        StartAt(from);
        out_.LineTo(to.x, to.y);
        end_ = to;
    }

    void Curve(const CZM_TalvoBezierSegment& curve)
    {
        StartAt(curve.p0);
        out_.CurveTo(curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y, curve.p3.x, curve.p3.y);
        end_ = curve.p3;
    }

    void Break() { open_ = false; }

    void FinishPath()
    {
        out_.EndPath(CZM_PathEnd::CloseIfEndsMeet);
        open_ = false;
    }

private:
    void StartAt(CZM_PointD point)
    {
        if (open_ && end_ == point)
            return;
        out_.MoveTo(point.x, point.y, CZM_PathEnd::CloseIfEndsMeet);
        open_ = true;
    }

    CZM_TalvoPathList& out_;
    bool open_ = false;
    CZM_PointD end_ {};
};

CZM_PointD Lerp(CZM_PointD a, CZM_PointD b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void ClipLine(CZM_PointD a, CZM_PointD b, const KeptSide& side, RunWriter& writer)
{
    const double da = side.Distance(a);
    const double db = side.Distance(b);
    if (da >= 0.0 && db >= 0.0) {
        writer.Line(a, b);
    } else if (da < 0.0 && db < 0.0) {
        writer.Break();
    } else if (da >= 0.0) {
        // Leaves the kept side: the run ends where it crosses.
        if (da > 0.0)
            writer.Line(a, Lerp(a, b, da / (da - db)));
        writer.Break();
    } else {
        writer.Break();
        writer.Line(Lerp(a, b, da / (da - db)), b);
    }
}

void ClipCurve(const CZM_TalvoBezierSegment& curve, const KeptSide& side, RunWriter& writer)
{
    const std::vector<double> crossings = side.Crossings(curve);
    CZM_TalvoBezierSegment rest = curve;
    double consumed = 0.0;
    const auto emit = [&](const CZM_TalvoBezierSegment& piece) {
        if (side.Keeps(piece.PointAt(0.5)))
            writer.Curve(piece);
        else
            writer.Break();
    };
    for (double t : crossings) {
        CZM_TalvoBezierSegment left;
        CZM_TalvoBezierSegment right;
        rest.SplitAt(left, right, (t - consumed) / (1.0 - consumed));
        emit(left);
        rest = right;
        consumed = t;
    }
    emit(rest);
}

void ClipPath(const CZM_TalvoPath& path, const KeptSide& side, RunWriter& writer)
{
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControlPoint())
        ++i;
    if (i >= nodes.size())
        return;
    CZM_PointD current = nodes[i]->Point();
    ++i;
    while (i < nodes.size()) {
        if (nodes[i]->IsAnchor()) {
            ClipLine(current, nodes[i]->Point(), side, writer);
            current = nodes[i]->Point();
            ++i;
            continue;
        }
        if (i + 2 >= nodes.size() || !nodes[i + 2]->IsAnchor())
            break;  // an incomplete curve ends the path
        const CZM_TalvoBezierSegment curve(current, nodes[i]->Point(), nodes[i + 1]->Point(),
                                           nodes[i + 2]->Point());
        ClipCurve(curve, side, writer);
        current = curve.p3;
        i += 3;
    }
    writer.FinishPath();
}

/// The outlines an object is cut along: its own (decorations included), or its leaves'.
void CollectOutlines(const CZM_TalvoObject& object, std::vector<const CZM_TalvoPathList*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object.GetOutlinePaths(CZM_OutlineRequest::Any));
        return;
    }
    for (const auto& child : object.Children()) {
        if (child->IsVisible())
            CollectOutlines(*child, out);
    }
}

}  // namespace

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoObjectUtilsCrop::ClipToHalfPlane(const CZM_TalvoObject& object,
                                                                                CZM_PointD through,
                                                                                CZM_HalfPlane side)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    const KeptSide kept(through, side);
    RunWriter writer(shape->GetPathList());
    std::vector<const CZM_TalvoPathList*> outlines;
    CollectOutlines(object, outlines);
    for (const CZM_TalvoPathList* outline : outlines) {
        for (const CZM_TalvoPath* path : outline->Paths())
            ClipPath(*path, kept, writer);
    }
    shape->GetPathList().RecomputeBounds();
    shape->RestoreBoundsFromPaths();
    return shape;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsCrop::Crop(const CZM_TalvoObject& object,
                                                                const CZM_Bounds& rect, CZM_CropMethod method)
{
    rect_ = rect;
    join_ = method == CZM_CropMethod::Boolean;
    std::unique_ptr<CZM_TalvoObject> result;
    if (method == CZM_CropMethod::Boolean) {
        CZM_TalvoObjectShape frame;
        frame.GetPathList().AddRectangle(rect);
        // The frame goes first: an intersection clips the open lines of both by the first
        // object that has closed outlines, and an object's own lines (weed lines beside their
        // box) must be cut by the frame, not by that object's own outlines.
        result = CZM_TalvoClipperAdapter::CombineTwo(&frame, &object, CZM_ClipCombine::Intersection, true);
        if (!result || result->GetPathList().GetPathCount() == 0)
            return nullptr;
    } else {
        // Each edge in turn, each step working on the previous step's piece.
        result = ClipToHalfPlane(object, {rect.left, rect.top}, CZM_HalfPlane::XAtLeast);
        result = ClipToHalfPlane(*result, {rect.right, rect.top}, CZM_HalfPlane::XAtMost);
        result = ClipToHalfPlane(*result, {rect.left, rect.top}, CZM_HalfPlane::YAtLeast);
        result = ClipToHalfPlane(*result, {rect.left, rect.bottom}, CZM_HalfPlane::YAtMost);
    }
    object.CopyStyleTo(*result);
    return result;
}
