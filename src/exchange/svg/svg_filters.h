// SVG filter effects on pictures: a `filter` element (or a list of filter functions) read into its
// region and chain of primitives (blur, offset, flood, composite, merge, colour matrix, component
// transfer, blend, drop shadow, morphology, convolution, tiles, turbulence, lighting and
// displacement), run over the picture of the element it filters. The importer paints that picture with the
// program's own painter and keeps the result as a printed picture.
#pragma once

#include "exchange/svg/svg_color.h"
#include "exchange/svg/svg_transform.h"
#include "objects/draw/blend_mode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    double pixelsPerPx = 1.0;  // canvas pixels to a CSS pixel of the page
};

/// The filtered element's fill and stroke, as the FillPaint and StrokePaint inputs paint them
/// over the whole region.
struct FilterPaints {
    CZM_SvgColor fill {0x000000, 0.0};
    CZM_SvgColor stroke {0x000000, 0.0};
};

class CZM_SvgFilter {
public:
    /// Longer chains are not run: each step holds a picture of the region.
    static constexpr std::size_t kMaxPrimitives = 16;

    /// The computed style of a primitive (its flood colour, its colour interpolation), which
    /// starts from the filter element's.
    using StyleOf = std::function<CZM_SvgComputedStyle(const CZM_SvgElement&)>;

    /// The filter of a `filter` element and the filters it takes what it leaves out from (its
    /// `href` chain, nearest first); nullopt when it holds a primitive that is not built here or
    /// one in error, or more than kMaxPrimitives: the element is then drawn unfiltered.
    static std::optional<CZM_SvgFilter> Read(std::span<const CZM_SvgElement* const> chain,
                                             const StyleOf& styleOf);

    /// The filter of a list of filter functions (`blur(2px) grayscale(1)`), which mix colours in
    /// linear light or as written; nullopt for a list that is not one, or that names a url.
    static std::optional<CZM_SvgFilter> FromFunctions(std::string_view text, const CZM_SvgColor& currentColor,
                                                      bool linear);

    /// Whether the filter has no primitives, which leaves nothing of the element to see.
    bool ShowsNothing() const { return primitives_.empty(); }

    /// The filter region in user space, for an element of that box (nullopt: it has none) in a
    /// viewport of that size; nullopt when the region is empty: the element then shows nothing.
    std::optional<FilterRect> Region(const std::optional<FilterRect>& box, double viewportWidth,
                                     double viewportHeight) const;

    struct Primitive;
    /// Paints the picture of an feImage primitive, over its subregion of user space, onto a
    /// transparent canvas the size of the filter's.
    using PaintImage = std::function<void(const Primitive&, const FilterRect&, const FilterCanvas&)>;

    /// Runs the primitives over the canvas, which holds the element as it is drawn and then
    /// holds the filter's result within `region`. `toPixels` maps the element's user space onto
    /// the canvas; images come from `paintImage` (without one they are transparent).
    void Apply(const FilterCanvas& canvas, const Affine& toPixels, const std::optional<FilterRect>& box,
               const FilterRect& region, double viewportWidth, double viewportHeight,
               const FilterPaints& paints = {}, const PaintImage& paintImage = {}) const;

    /// A coordinate as written: a number, or a percentage (of the box or of the viewport).
    struct Coordinate {
        double value = 0;
        bool percent = false;
    };
    enum class Kind {
        Blur,
        Offset,
        Flood,
        Composite,
        Merge,
        ColorMatrix,
        ComponentTransfer,
        Blend,
        DropShadow,
        Morphology,
        ConvolveMatrix,
        Tile,
        Turbulence,
        DiffuseLighting,
        SpecularLighting,
        DisplacementMap,
        Image,
    };
    /// One channel's transfer function of feComponentTransfer.
    struct Transfer {
        std::string type = "identity";
        std::vector<double> table;
        double slope = 1, intercept = 0, amplitude = 1, exponent = 1, offset = 0;
    };
    /// The light of a lighting primitive, in user space.
    struct Light {
        enum class Type { Distant, Point, Spot } type = Type::Distant;
        double azimuth = 0, elevation = 0;
        double x = 0, y = 0, z = 0;
        double toX = 0, toY = 0, toZ = 0;  // where a spot light points
        double exponent = 1;
        std::optional<double> cone;  // a spot light's limiting cone angle, degrees
    };
    struct Primitive {
        Kind kind = Kind::Flood;
        std::string in, in2, result;
        std::vector<std::string> merged;  // feMerge's inputs, lowest first
        bool linear = true;  // mixes colours in linear light
        // stdDeviation x y, dx dy; feComposite's k1 to k4; the morphology radii; the turbulence's
        // base frequencies, octaves and seed; a lighting's surface scale, constant and exponent;
        // the displacement's scale; the convolution's divisor, bias, target x and y
        double numbers[4] = {};
        // the composite operator, the matrix type, the morphology operator, the turbulence type,
        // the convolution's edge mode, the displacement's two channels
        std::string mode;
        CZM_BlendMode blend = CZM_BlendMode::Normal;  // feBlend's mode
        std::vector<double> values;  // the colour matrix's values, the convolution's kernel
        int order[2] = {3, 3};  // the convolution's columns and rows
        bool flag = false;  // the convolution's preserveAlpha, the turbulence's stitchTiles
        std::array<Transfer, 4> transfer;  // red, green, blue, alpha
        Light light;
        CZM_SvgColor flood {0x000000, 1.0};
        CZM_SvgColor lighting {0xFFFFFF, 1.0};
        std::string href;  // feImage's picture or element
        std::string aspect;  // feImage's preserveAspectRatio, empty where it gives none
        std::optional<Coordinate> x, y, width, height;  // the subregion as written
    };

private:
    bool boxRegion_ = true;  // filterUnits
    /// A function list's region: how far its effects reach past the box (left, top, right,
    /// bottom), in user units.
    std::optional<std::array<double, 4>> reach_;
    bool boxPrimitives_ = false;  // primitiveUnits
    Coordinate x_ {-10, true}, y_ {-10, true}, width_ {120, true}, height_ {120, true};
    std::vector<Primitive> primitives_;
};

}  // namespace svg
