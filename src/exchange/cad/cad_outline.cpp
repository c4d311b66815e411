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
    if (outline.Empty())
        outline.MoveTo(place(std::cos(start), std::sin(start)));
    const double magnitude = std::abs(sweep);
    if (!(magnitude > 1e-9) || !(maxStep > 0.0))
        return;
    const int pieces = std::max(1, static_cast<int>(std::ceil(magnitude / maxStep - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = start;
    for (int i = 0; i < pieces; ++i) {
        const double b = start + step * (i + 1);
        const double ca = std::cos(a), sa = std::sin(a);
        const double cb = std::cos(b), sb = std::sin(b);
        outline.CurveTo(place(ca - k * sa, sa + k * ca), place(cb + k * sb, sb - k * cb), place(cb, sb));
        a = b;
    }
}
