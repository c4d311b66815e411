/*
 * Builds elliptical arcs as cubic Beziers and breaks outlines down into points. Both rely on the
 * node order of an outline: a cubic is two controls and an end, and starts at the node before
 * them.
 */
#include "exchange/cad/cad_outline.h"

#include <algorithm>
#include <cmath>

void AppendEllipticalArc(CZM_CadOutline& outline, CZM_PointD centre, double rx, double ry, double rotation,
                         double start, double sweep, double maxStep)
{
    const double cr = std::cos(rotation);
    const double sr = std::sin(rotation);
    // Unit-circle point (u, v) scaled by the radii, turned by the rotation, moved to the centre.
    const auto place = [&](double u, double v) {
        const double x = u * rx;
        const double y = v * ry;
        return CZM_PointD {centre.x + x * cr - y * sr, centre.y + x * sr + y * cr};
    };
    // On an outline that already has nodes the start point is not added, so its last node should
    // lie there or the first cubic bends to reach the arc.
    if (outline.Empty())
        outline.MoveTo(place(std::cos(start), std::sin(start)));
    const double magnitude = std::abs(sweep);
    // Written as negated tests so that NaN also stops here; the starting move may already have
    // been added.
    if (!(magnitude > 1e-9) || !(maxStep > 0.0))
        return;
    // The small subtraction keeps rounding from adding a piece: a half turn in quarter-turn steps
    // stays at 2 even if the quotient comes out a hair above.
    const int pieces = std::max(1, static_cast<int>(std::ceil(magnitude / maxStep - 1e-9)));
    const double step = sweep / pieces;
    // About 0.5523 for a quarter turn. It takes the sign of the step, which turns the handles
    // round for clockwise arcs.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = start;
    for (int i = 0; i < pieces; ++i) {
        // Worked out from the start each time, so rounding errors do not add up along the arc.
        const double b = start + step * (i + 1);
        const double ca = std::cos(a), sa = std::sin(a);
        const double cb = std::cos(b), sb = std::sin(b);
        outline.CurveTo(place(ca - k * sa, sa + k * ca), place(cb + k * sb, sb - k * cb), place(cb, sb));
        a = b;
    }
}

std::vector<CZM_PointD> FlattenedOutline(const CZM_CadOutline& outline, int chordsPerCubic)
{
    std::vector<CZM_PointD> points;
    const std::vector<CZM_CadNode>& nodes = outline.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].control && i + 2 < nodes.size() && i > 0) {
            const CZM_PointD p0 = nodes[i - 1].point, c1 = nodes[i].point, c2 = nodes[i + 1].point,
                             p3 = nodes[i + 2].point;
            // Starts at 1 because the cubic's start was already added as the node before it; with
            // 4 chords t runs 0.25, 0.5, 0.75, 1, ending on p3.
            for (int k = 1; k <= chordsPerCubic; ++k) {
                const double t = static_cast<double>(k) / chordsPerCubic, u = 1.0 - t;
                points.push_back(
                    {u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                     u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y});
            }
            i += 2;
        } else if (!nodes[i].control) {
            // Control nodes that do not begin a full cubic match neither branch and are left out.
            points.push_back(nodes[i].point);
        }
    }
    return points;
}
