#include "geometry/editing/spiral_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kMinStep = 0.0002;  // the least radius step of an uneven spiral
constexpr double kFullTurn = 360.0;

}  // namespace

std::vector<CZM_PointD> BuildSpiralPoints(const CZM_SpiralSettings& settings, CZM_PointD centre,
                                          CZM_PointD towards)
{
    std::vector<CZM_PointD> points;
    const double outer = std::hypot(towards.x - centre.x, towards.y - centre.y);
    const double count = settings.turns * kFullTurn;  // points, one per degree
    if (!(count > 0.0) || !std::isfinite(count) || !std::isfinite(outer) || !(settings.growth > 0.0)) {
        return points;
    }
    const double step = outer / count;
    double theta = 90.0 * kDegree - std::atan2(towards.y - centre.y, towards.x - centre.x);
    const double turn = settings.clockwise ? -kDegree : kDegree;
    const auto at = [&](double r) {
        return CZM_PointD {centre.x + r * std::sin(theta), centre.y + r * std::cos(theta)};
    };

    if (settings.growth == 1.0) {
        double r = 0.0;
        for (double c = 1.0;; c += 1.0) {
            if (settings.innerRadius <= r + step) {
                points.push_back(at(r));
            }
            theta += turn;
            r += step;
            if (!(c < count)) {
                break;
            }
        }
        return points;
    }

    // Uneven: the step changes by a little each point, never below kMinStep; the first point
    // beyond the outer radius is the last one.
    double r = 0.0;
    double d = step;
    long c = 0;
    while (true) {
        const CZM_PointD p = at(r);
        const double next = r + d;
        d = std::max(kMinStep, c * (settings.growth - 1.0) / ((settings.turns + 1.0) * 1000000.0) + d);
        if (settings.innerRadius <= next) {
            points.push_back(p);
        }
        ++c;
        theta += turn;
        r = next;
        if (!(std::hypot(p.x - centre.x, p.y - centre.y) <= outer)) {
            break;
        }
    }
    // The finished spiral turns about its centre by the point count modulo a full turn.
    const double a = static_cast<double>(c % 360) * kDegree;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    for (CZM_PointD& p : points) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        p = {centre.x + dx * cosA + dy * sinA, centre.y - dx * sinA + dy * cosA};
    }
    return points;
}
