/*
 * Judges whether a closed outline is convex and builds the projective matrix from a rectangle to a
 * quadrilateral. ClassifyPolygon walks the outline once, tracking turn signs and direction
 * reversals, and IsConvexQuad reduces its answer to yes or no. QuadMapping calls neither: it tests
 * convexity itself, from where the third corner lies relative to the others.
 */
#include "geometry/math/quad_mapping.h"

#include <cmath>

namespace {

// Orders the ends of an edge by x, then y: -1 when b comes later, 1 when it comes earlier, 0 when
// they are equal. A convex outline reverses this order just twice per round.
int Direction(CZM_PointD a, CZM_PointD b)
{
    if (a.x < b.x) {
        return -1;
    }
    if (a.x > b.x) {
        return 1;
    }
    if (a.y < b.y) {
        return -1;
    }
    if (a.y > b.y) {
        return 1;
    }
    return 0;
}

/// 3 x 3 product in the row-vector convention (points are (x, y, 1) times the matrix).
using Matrix3 = std::array<std::array<double, 3>, 3>;

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
    return out;
}

}  // namespace

CZM_PolygonShape ClassifyPolygon(std::span<const CZM_PointD> points)
{
    if (points.empty()) {
        return CZM_PolygonShape::Empty;
    }
    if (points.size() < 3) {
        return CZM_PolygonShape::ConvexDegenerate;
    }
    CZM_PointD first = points[0];
    std::size_t next = 1;
    // Skips leading copies of the first point, since a zero-length edge has no direction.
    while (next < points.size() && points[next] == first) {
        ++next;
    }
    if (next == points.size()) {
        return CZM_PolygonShape::ConvexDegenerate;
    }
    CZM_PointD second = points[next];
    const CZM_PointD savedSecond = second;
    int direction = Direction(first, second);
    int changes = 0;
    int sign = 0;
    bool notConvex = false;
    const auto check = [&](CZM_PointD third) {
        if (third == second) {
            return;
        }
        const int now = Direction(second, third);
        if (now == -direction) {
            ++changes;
        }
        direction = now;
        const CZM_PointD e1 = second - first;
        const CZM_PointD e2 = third - second;
        const double cross = e1.x * e2.y - e1.y * e2.x;
        // A zero cross product leaves sign alone, so a straight run does not count as a turn.
        if (cross > 0.0) {
            notConvex = notConvex || sign == -1;
            sign = 1;
        } else if (cross < 0.0) {
            notConvex = notConvex || sign == 1;
            sign = -1;
        }
        first = second;
        second = third;
    };
    for (std::size_t i = next + 1; i < points.size() && !notConvex; ++i) {
        check(points[i]);
    }
    if (!notConvex) {
        check(points[0]);
    }
    // Closes the outline with the turn at the first point; second has moved on by now, hence the
    // saved copy.
    if (!notConvex) {
        check(savedSecond);
    }
    if (notConvex) {
        return CZM_PolygonShape::NotConvex;
    }
    // Equal turn signs are not enough: a five-pointed star drawn in one stroke turns one way
    // throughout but goes round twice, which shows as extra reversals.
    if (changes > 2) {
        return sign != 0 ? CZM_PolygonShape::NotConvex : CZM_PolygonShape::NotConvexDegenerate;
    }
    return sign > 0 ? CZM_PolygonShape::ConvexPositive
        : sign < 0  ? CZM_PolygonShape::ConvexNegative
                    : CZM_PolygonShape::ConvexDegenerate;
}

bool IsConvexQuad(const std::array<CZM_PointD, 4>& corners)
{
    const CZM_PolygonShape shape = ClassifyPolygon(corners);
    return shape == CZM_PolygonShape::ConvexPositive || shape == CZM_PolygonShape::ConvexNegative;
}

std::optional<CZM_PerspectiveMatrix> QuadMapping(const CZM_Bounds& rectangle,
                                                 const std::array<CZM_PointD, 4>& corners)
{
    const double w = rectangle.Width();
    const double h = rectangle.Height();
    if (!(w > 0.0) || !(h > 0.0)) {
        return std::nullopt;
    }
    const CZM_PointD p0 = corners[0];
    const double a = corners[1].x - p0.x;
    const double b = corners[1].y - p0.y;
    const double c = corners[3].x - p0.x;
    const double d = corners[3].y - p0.y;
    // Zero when P1 - P0 and P3 - P0 are parallel or one of them is zero. A mirrored quadrilateral
    // gives a negative value, which is accepted.
    const double det = a * d - b * c;
    if (det == 0.0) {
        return std::nullopt;
    }
    // P2 in the frame of P0, P1 - P0 and P3 - P0.
    const double t = (d * (corners[2].x - p0.x) - c * (corners[2].y - p0.y)) / det;
    const double u = (a * (corners[2].y - p0.y) - b * (corners[2].x - p0.x)) / det;
    const double e = t + u - 1.0;
    // e > 0 puts P2 beyond the line through P1 and P3. The negated comparisons reject NaN too.
    if (!(t > 0.0) || !(u > 0.0) || !(e > 0.0)) {
        return std::nullopt;  // not strictly convex: part of the rectangle would go to infinity
    }
    const Matrix3 normalise {
        {{1.0 / w, 0.0, 0.0}, {0.0, 1.0 / h, 0.0}, {-rectangle.left / w, -rectangle.top / h, 1.0}}};
    const Matrix3 affine {{{a, b, 0.0}, {c, d, 0.0}, {p0.x, p0.y, 1.0}}};
    // Takes the unit square to (0,0), (1,0), (t,u), (0,1). With t = u = 2, e is 3 and (1,1)
    // becomes (2/3, 2/3, 1/3), which divides out to (2,2).
    const Matrix3 projective {{{t / e, 0.0, t / e - 1.0}, {0.0, u / e, u / e - 1.0}, {0.0, 0.0, 1.0}}};
    // With row vectors the leftmost matrix acts first: rectangle to unit square, projective step,
    // then the frame of the corners.
    const Matrix3 m = Multiply(normalise, Multiply(projective, affine));
    CZM_PerspectiveMatrix out {};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            out[static_cast<std::size_t>(r * 3 + col)] = m[r][col];
        }
    }
    for (const double value : out) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return out;
}
