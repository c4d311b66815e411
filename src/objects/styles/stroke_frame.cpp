#include "objects/styles/stroke_frame.h"

#include <cmath>

namespace stroke_frame {

namespace {

constexpr double kSnap = 1e-9;

/// Symmetric 2 x 2 [[a, b], [b, d]] as a matrix.
CZM_Matrix Symmetric(double a, double b, double d)
{
    CZM_Matrix m;
    m.m[0][0] = a;
    m.m[0][1] = b;
    m.m[1][0] = b;
    m.m[1][1] = d;
    return m;
}

}  // namespace

std::optional<CZM_Matrix> Canonical(const CZM_Matrix& m)
{
    const double a = m.m[0][0];
    const double b = m.m[0][1];
    const double c = m.m[1][0];
    const double d = m.m[1][1];
    const double det = std::fabs(a * d - b * c);
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d) || !(det > 1e-12))
        return std::nullopt;
    // P = mᵀm for row vectors (p' = p m): the shape of the ellipse m makes of a circle. Its square
    // root is (P + √det(P) I) / √(tr P + 2√det(P)), and √det(P) = |det m|. Dividing by √|det m|
    // keeps the pen's area: the stroke width stays its mean width.
    const double pa = a * a + c * c;
    const double pb = a * b + c * d;
    const double pd = b * b + d * d;
    const double root = std::sqrt(pa + pd + 2.0 * det);
    const double scale = root * std::sqrt(det);
    const double sa = (pa + det) / scale;
    const double sb = pb / scale;
    const double sd = (pd + det) / scale;
    if (std::fabs(sa - 1.0) < kSnap && std::fabs(sb) < kSnap && std::fabs(sd - 1.0) < kSnap)
        return CZM_Matrix();
    return Symmetric(sa, sb, sd);
}

CZM_Matrix TurnedBy(const CZM_Matrix& frame, const CZM_Matrix& t)
{
    if (CZM_Matrix::IsIdentity(frame))
        return frame;
    // The rotation of t's polar decomposition; for a mirroring t, that of t after a flip in y,
    // with the flip kept.
    const double a = t.m[0][0];
    const double b = t.m[0][1];
    const double c = t.m[1][0];
    const double d = t.m[1][1];
    const bool mirrored = a * d - b * c < 0.0;
    const double angle = mirrored ? std::atan2(b + c, a - d) : std::atan2(b - c, a + d);
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    // A mirror in y flips the sign of the frame's off-diagonal; then the frame turns by the angle:
    // R S Rᵀ of the symmetric S with the column rotation R = [[cs, -sn], [sn, cs]].
    const double fa = frame.m[0][0];
    const double fb = mirrored ? -frame.m[0][1] : frame.m[0][1];
    const double fd = frame.m[1][1];
    const double ra = cs * cs * fa - 2.0 * cs * sn * fb + sn * sn * fd;
    const double rb = cs * sn * (fa - fd) + (cs * cs - sn * sn) * fb;
    const double rd = sn * sn * fa + 2.0 * cs * sn * fb + cs * cs * fd;
    return Canonical(Symmetric(ra, rb, rd)).value_or(frame);
}

double LargestStretch(const CZM_Matrix& frame)
{
    // The larger eigenvalue of the symmetric frame.
    const double a = frame.m[0][0];
    const double b = frame.m[0][1];
    const double d = frame.m[1][1];
    return (a + d) / 2.0 + std::sqrt((a - d) * (a - d) / 4.0 + b * b);
}

}  // namespace stroke_frame
