// Affine transforms of the SVG reader and the transform attribute's grammar (matrix, translate,
// scale, rotate about a point, skewX, skewY, in lists).
#pragma once

#include "geometry/math/matrix.h"
#include "geometry/math/point.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace svg {

/// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    CZM_PointD Map(CZM_PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    /// This transform after `inner`: (this ∘ inner).
    Affine Then(const Affine& inner) const
    {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }
    double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    /// The transform that undoes this one; nothing for one that flattens the plane.
    std::optional<Affine> Inverse() const
    {
        const double det = a * d - b * c;
        if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) {
            return std::nullopt;
        }
        return Affine {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
    }
};

inline Affine Translate(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

/// The same transform as the object model's matrix.
CZM_Matrix ToMatrix(const Affine& t);

/// The transform attribute's list; nullopt for a malformed list (the element is then drawn
/// without it, as viewers do).
std::optional<Affine> ParseTransform(std::string_view text);

/// Reads one length of a transform origin along an axis `extent` long: user units, or nothing.
using OriginLength = std::function<std::optional<double>(const std::string& text, double extent)>;

/// Plain numbers, px and percentages of the extent.
std::optional<double> PlainOriginLength(const std::string& text, double extent);

/// The transform about the point a transform origin names ("x y": lengths, percentages of the
/// extents, or the keywords left, center, right, top and bottom; a value left out is the middle
/// of its axis); the transform itself for an empty origin.
Affine AboutOrigin(const Affine& t, std::string_view origin, double width, double height,
                   const OriginLength& length = PlainOriginLength);

}  // namespace svg
