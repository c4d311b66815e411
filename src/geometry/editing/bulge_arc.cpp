#include "geometry/editing/bulge_arc.h"

#include <cmath>
#include <numbers>

std::optional<CZM_BulgeArc> BulgeToArc(double bulge, double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double chord = std::hypot(dx, dy);
    if (bulge == 0.0 || !std::isfinite(bulge) || chord == 0.0 || !std::isfinite(chord)) {
        return std::nullopt;
    }

    CZM_BulgeArc arc;
    const double s = chord * bulge / 2.0;  // the signed sagitta
    arc.radius = chord * chord / (8.0 * s) + s / 2.0;
    arc.clockwise = bulge < 0.0;
    const double sagitta = std::fabs(chord / 2.0 * std::fabs(bulge));
    const double m = bulge < 0.0 ? std::fabs(arc.radius) - sagitta : sagitta - std::fabs(arc.radius);

    const double mx = (x1 + x2) / 2.0;
    const double my = (y1 + y2) / 2.0;
    arc.centre = {mx - m * dy / chord, my + m * dx / chord};
    // A positive bulge turns counter-clockwise (y up), so its arc lies to the right of the chord
    // from the first point to the second; a negative one lies to the left. The middle point's
    // offset from the chord follows the bulge's sign.
    const double toMiddle = bulge < 0.0 ? -sagitta : sagitta;
    arc.middle = {mx - toMiddle * dy / chord, my + toMiddle * dx / chord};

    constexpr double kDegrees = 180.0 / std::numbers::pi;
    double a1 = std::atan2(arc.centre.y - y1, arc.centre.x - x1) * kDegrees;
    double a2 = std::atan2(arc.centre.y - y2, arc.centre.x - x2) * kDegrees;
    const double u = y1 < y2 ? 1.0 : -1.0;
    if (bulge < 0.0 && y1 < y2) {
        a1 += 180.0;
        a2 += 180.0;
    }
    // Both angles turned into the clockwise sense, within [-360, 0).
    const auto flip = [](double w) { return w > 0.0 ? -w : -360.0 - w; };
    const double start = flip(a1);
    double end = bulge >= 0.0 && start < flip(a2) ? u * a2 - 180.0 : flip(a2);
    if (bulge < 0.0 && end < start) {
        end += 360.0;
    }
    arc.startAngle = start / kDegrees;
    arc.endAngle = end / kDegrees;
    return arc;
}
