/*
 * Walks paths node by node, sends their points through the virtual MapPoint and rebuilds them in a
 * new path list. Lines and curves are cut into short pieces first, because a mapping that bends
 * space would otherwise move only their ends and control points. current_ holds the last source
 * point and lastMapped_ its image; each piece starts from them, so pieces must be emitted in path
 * order. One point without a finite image makes the whole run return null.
 */
#include "operations/effects/translate_curve.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "objects/object_shape.h"

#include <cmath>

namespace {

constexpr double kUnboundedLow = 99999999.0;
// Halving a cubic 40 times leaves pieces far below any threshold; a mapping that still stretches
// them that far has no useful image and is not split further.
constexpr int kMaxCurveDepth = 40;

bool IsFinite(CZM_PointD p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

CZM_TalvoTranslateCurve::CZM_TalvoTranslateCurve() = default;
CZM_TalvoTranslateCurve::~CZM_TalvoTranslateCurve() = default;

void CZM_TalvoTranslateCurve::MapPoint(double x, double y, double& outX, double& outY) const
{
    outX = x;
    outY = y;
}

void CZM_TalvoTranslateCurve::ComputeCenter()
{
    const CZM_PointD middle = frame_.Center();
    center_ = {middle.x * kUnitsPerInch, middle.y * kUnitsPerInch};
}

void CZM_TalvoTranslateCurve::BeginRun(const CZM_FxFrame& frame)
{
    frame_ = frame;
    // The bounds start inside out, so the first point added sets both ends.
    minX_ = kUnboundedLow;
    maxX_ = -kUnboundedLow;
    minY_ = kUnboundedLow;
    maxY_ = -kUnboundedLow;
    nonFinite_ = false;
    output_ = std::make_unique<CZM_TalvoPathList>();
}

std::unique_ptr<CZM_TalvoPathList> CZM_TalvoTranslateCurve::TakeOutput()
{
    // Moved out even when the run is refused, so no partial output stays behind. The Emit methods
    // do nothing until BeginRun makes a new list.
    std::unique_ptr<CZM_TalvoPathList> output = std::move(output_);
    if (nonFinite_) {
        return nullptr;
    }
    return output;
}

std::unique_ptr<CZM_TalvoPathList> CZM_TalvoTranslateCurve::TranslatePathList(const CZM_TalvoPathList* paths,
                                                                              const CZM_FxFrame& frame)
{
    if (paths == nullptr) {
        return nullptr;
    }
    frame_ = frame;
    // The frame and centre are set before Prepare, so an override can derive its constants from
    // them.
    ComputeCenter();
    (void)Prepare();
    BeginRun(frame);
    for (const CZM_TalvoPath* path : paths->Paths()) {
        (void)TranslatePath(path);
    }
    (void)Finish();
    return TakeOutput();
}

void CZM_TalvoTranslateCurve::ExtendBounds(CZM_PointD p)
{
    minX_ = std::min(minX_, p.x);
    maxX_ = std::max(maxX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxY_ = std::max(maxY_, p.y);
}

CZM_PointD CZM_TalvoTranslateCurve::Map(CZM_PointD p)
{
    CZM_PointD mapped;
    MapPoint(p.x, p.y, mapped.x, mapped.y);
    if (!IsFinite(mapped)) {
        // Remembered for the whole run: the result is refused, and the walk goes on from a finite
        // point so that the splitting below stays bounded.
        nonFinite_ = true;
        return p;
    }
    return mapped;
}

bool CZM_TalvoTranslateCurve::TranslatePath(const CZM_TalvoPath* path)
{
    if (path == nullptr) {
        return false;
    }
    const auto& nodes = path->Nodes();
    std::size_t i = 0;
    // A path starts at its first anchor; leading control points are skipped. With no anchor
    // nothing is emitted, but the bounds below still grow.
    while (i < nodes.size() && !nodes[i]->IsAnchor()) {
        ++i;
    }
    if (i < nodes.size()) {
        MoveTo(nodes[i]->Point());
        ++i;
        while (i < nodes.size()) {
            if (nodes[i]->IsAnchor()) {
                LineTo(nodes[i]->Point());
                ++i;
                continue;
            }
            // A curve takes three nodes: two controls and an end point. An incomplete group at the
            // end is dropped, and the path is still ended properly.
            if (i + 2 >= nodes.size()) {
                break;
            }
            CurveTo(nodes[i]->Point(), nodes[i + 1]->Point(), nodes[i + 2]->Point());
            i += 3;
        }
        EndOutputPath(path->IsClosed());
    }
    // These bounds describe the source outlines, not the mapped ones.
    const CZM_Bounds& box = path->GetHullBounds();
    ExtendBounds({box.left, box.top});
    ExtendBounds({box.right, box.bottom});
    return true;
}

void CZM_TalvoTranslateCurve::EndOutputPath(bool closed)
{
    if (output_) {
        (void)output_->EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
    }
}

void CZM_TalvoTranslateCurve::MoveTo(CZM_PointD p)
{
    start_ = p;
    current_ = p;
    lastMapped_ = Map(p);
    EmitMoveTo(lastMapped_);
}

void CZM_TalvoTranslateCurve::LineTo(CZM_PointD p)
{
    const double length = std::hypot(p.x - current_.x, p.y - current_.y);
    // The length is measured before mapping. A length that is not finite would never fall below
    // the threshold by halving, so it ends the recursion here.
    if (length < kThreshold || !std::isfinite(length)) {
        lastMapped_ = Map(p);
        current_ = p;
        EmitLineTo(lastMapped_);
        return;
    }
    // Halving, not stepping: a segment of 10 units gives 8 pieces of 1.25.
    const CZM_PointD middle {(current_.x + p.x) / 2.0, (current_.y + p.y) / 2.0};
    // The first call moves current_ to the middle, so the second one covers only the remaining
    // half.
    LineTo(middle);
    LineTo(p);
}

void CZM_TalvoTranslateCurve::CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p)
{
    SplitCurve(current_, c1, c2, p, 0);
}

void CZM_TalvoTranslateCurve::SplitCurve(CZM_PointD p0, CZM_PointD c1, CZM_PointD c2, CZM_PointD p, int depth)
{
    const CZM_PointD end = Map(p);
    // Unlike LineTo, this measures the mapped ends, as the sum of the x and y distances, so curves
    // are split more finely where the mapping stretches them.
    const double chord = std::abs(end.x - lastMapped_.x) + std::abs(end.y - lastMapped_.y);
    if (!adaptive_ || kThreshold > chord || depth >= kMaxCurveDepth || !std::isfinite(chord)) {
        const CZM_PointD m1 = Map(c1);
        const CZM_PointD m2 = Map(c2);
        current_ = p;
        lastMapped_ = end;
        EmitCurveTo(m1, m2, end);
        return;
    }
    // Splits the cubic at its midpoint without changing its shape. For x values 0, 0, 8, 8 the
    // halves are 0, 0, 2, 4 and 4, 6, 8, 8.
    const CZM_PointD a {(p0.x + c1.x) / 2.0, (p0.y + c1.y) / 2.0};
    const CZM_PointD b {(p0.x + 2.0 * c1.x + c2.x) / 4.0, (p0.y + 2.0 * c1.y + c2.y) / 4.0};
    const CZM_PointD m {(p0.x + 3.0 * c1.x + 3.0 * c2.x + p.x) / 8.0,
                        (p0.y + 3.0 * c1.y + 3.0 * c2.y + p.y) / 8.0};
    const CZM_PointD d {(c1.x + 2.0 * c2.x + p.x) / 4.0, (c1.y + 2.0 * c2.y + p.y) / 4.0};
    const CZM_PointD e {(c2.x + p.x) / 2.0, (c2.y + p.y) / 2.0};
    // The first half must run first: it leaves the image of m in lastMapped_, from which the
    // second half measures its chord.
    SplitCurve(p0, a, b, m, depth + 1);
    SplitCurve(m, d, e, p, depth + 1);
}

void CZM_TalvoTranslateCurve::EmitMoveTo(CZM_PointD p)
{
    if (output_) {
        (void)output_->MoveTo(p.x, p.y, CZM_PathEnd::CloseIfEndsMeet);
    }
}

void CZM_TalvoTranslateCurve::EmitLineTo(CZM_PointD p)
{
    if (output_) {
        output_->LineTo(p.x, p.y);
    }
}

void CZM_TalvoTranslateCurve::EmitCurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p)
{
    if (output_) {
        output_->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
}
