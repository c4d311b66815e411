// SVG filter effects on pictures: a `filter` element read into its region and chain of primitives
// (blur, offset, flood, composite, merge, colour matrix, blend, drop shadow), run over the picture
// of the element it filters. The importer paints that picture with the program's own painter and
// keeps the result as a printed picture.
#pragma once

#include "exchange/svg/svg_color.h"
#include "exchange/svg/svg_transform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CZM_SvgElement;
struct CZM_SvgComputedStyle;

namespace svg {

/// A rectangle of an element's user space.
struct FilterRect {
    double x = 0, y = 0, width = 0, height = 0;
};

/// A premultiplied picture: cairo's ARGB words, `stride` bytes a row.
struct FilterCanvas {
    std::span<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class CZM_SvgFilter {
public:
    /// Longer chains are not run: each step holds a picture of the region.
    static constexpr std::size_t kMaxPrimitives = 16;

    /// The computed style of a primitive (its flood colour, its colour interpolation), which
    /// starts from the filter element's.
    using StyleOf = std::function<CZM_SvgComputedStyle(const CZM_SvgElement&)>;

    /// The filter; nullopt when it holds a primitive or names an input that is not built here
    /// (lighting, turbulence, displacement, component transfer, convolution, tiles, images, the
    /// fill and stroke paints), or more than kMaxPrimitives: the element is then drawn
    /// unfiltered.
    static std::optional<CZM_SvgFilter> Read(const CZM_SvgElement& filter, const StyleOf& styleOf);

    /// Whether the filter has no primitives, which leaves nothing of the element to see.
    bool ShowsNothing() const { return primitives_.empty(); }

    /// The filter region in user space, for an element of that box (nullopt: it has none) in a
    /// viewport of that size; nullopt when the region is empty: the element then shows nothing.
    std::optional<FilterRect> Region(const std::optional<FilterRect>& box, double viewportWidth,
                                     double viewportHeight) const;

    /// Runs the primitives over the canvas, which holds the element as it is drawn and then
    /// holds the filter's result within `region`. `toPixels` maps the element's user space onto
    /// the canvas.
    void Apply(const FilterCanvas& canvas, const Affine& toPixels, const std::optional<FilterRect>& box,
               const FilterRect& region, double viewportWidth, double viewportHeight) const;

    /// A coordinate as written: a number, or a percentage (of the box or of the viewport).
    struct Coordinate {
        double value = 0;
        bool percent = false;
    };
    enum class Kind { Blur, Offset, Flood, Composite, Merge, ColorMatrix, Blend, DropShadow };
    struct Primitive {
        Kind kind = Kind::Flood;
        std::string in, in2, result;
        std::vector<std::string> merged;  // feMerge's inputs, lowest first
        bool linear = true;  // mixes colours in linear light
        double numbers[4] = {};  // stdDeviation x y, dx dy; feComposite's k1 to k4
        std::string mode;  // the composite operator, the blend mode, the matrix type
        std::vector<double> values;  // the colour matrix's values
        CZM_SvgColor flood {0x000000, 1.0};
        std::optional<Coordinate> x, y, width, height;  // the subregion as written
    };

private:
    bool boxRegion_ = true;  // filterUnits
    bool boxPrimitives_ = false;  // primitiveUnits
    Coordinate x_ {-10, true}, y_ {-10, true}, width_ {120, true}, height_ {120, true};
    std::vector<Primitive> primitives_;
};

}  // namespace svg
