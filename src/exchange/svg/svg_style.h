// The computed style of one SVG element: the inherited properties passed down the tree and the
// few that are not inherited (opacity, display), filled from presentation attributes, style-sheet
// rules and the style attribute, in that order of strength.
#pragma once

#include "exchange/svg/svg_color.h"
#include "objects/object_codes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A length in user units, a percentage of the viewport's normalised diagonal, or ems of the
/// element's font size.
struct CZM_SvgLength {
    double value = 0.0;
    bool percent = false;
    bool em = false;

    double Resolve(double diagonal, double fontSize) const
    {
        return percent ? value / 100.0 * diagonal : em ? value * fontSize : value;
    }
};

struct CZM_SvgComputedStyle {
    // Inherited
    CZM_SvgPaint fill {CZM_SvgPaint::Kind::Color, {}, {}, {}};
    CZM_SvgPaint stroke;  // none
    double fillOpacity = 1.0;
    double strokeOpacity = 1.0;
    CZM_SvgLength strokeWidth {1.0, false};
    double strokeMiter = 4.0;
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    bool evenOdd = false;
    bool clipEvenOdd = false;  // the clip-rule of a clip path's children
    std::vector<CZM_SvgLength> dashes;  // empty for a solid line
    CZM_SvgLength dashOffset;  // how far into the dashes a line starts; negative counts back
    bool visible = true;
    CZM_SvgColor color;  // for currentColor
    std::string fontFamily;  // the list as written, empty for the reader's default
    double fontSize = 12.0;  // user units; 12 where a drawing leaves it out, as drawing programs do
    double rootFontSize = 12.0;  // the font size of the drawing's own svg element, for rem units
    bool bold = false;
    bool italic = false;
    std::string markerStart, markerMid, markerEnd;  // ids of marker urls, empty for none
    double letterSpacing = 0.0;  // user units added after each character
    double wordSpacing = 0.0;  // user units added after each space
    /// How far (user units, upwards) a text element's baseline stands above its text's, the sum
    /// of the baseline shifts of its text content elements; set as the text is gathered.
    double baselineRaise = 0.0;
    enum class Anchor { Start, Middle, End } anchor = Anchor::Start;
    /// Whether filter effects mix colours as written (`color-interpolation-filters: sRGB`)
    /// rather than in linear light.
    bool filtersInSrgb = false;
    /// What a shape paints, in the order it paints it (`paint-order`): first is lowest.
    enum class PaintLayer : std::uint8_t { Fill, Stroke, Markers };
    std::array<PaintLayer, 3> paintOrder = {PaintLayer::Fill, PaintLayer::Stroke, PaintLayer::Markers};
    // Not inherited
    double opacity = 1.0;  // the element's own: a group's applies to the group as a whole
    bool display = true;
    /// The element's own `baseline-shift`, upwards: percentages are of its font size.
    CZM_SvgLength baselineShift;
    std::string clipPath;  // the id of a clip-path url, empty for none
    std::string mask;  // the id of a mask url, empty for none
    std::string filter;  // the id of a filter url, empty for none
    bool maskAlpha = false;  // a mask's own `mask-type`: coverage rather than brightness
    CZM_SvgColor floodColor {0x000000, 1.0};  // a filter primitive's `flood-color`, black at first
    double floodOpacity = 1.0;
    CZM_SvgColor lightingColor {0xFFFFFF, 1.0};  // a lighting primitive's `lighting-color`
    /// The filter functions of `filter` (`blur(2px) sepia(1)`), as written; empty for none.
    std::string filterFunctions;
    std::optional<std::string> transform;  // a transform given as a style property, which wins
    std::string transformOrigin;  // as written, empty for the origin
    /// How the element's picture mixes with what lies beneath (`mix-blend-mode`), as written:
    /// "normal" paints over it.
    std::string blendMode = "normal";
    /// A group whose members mix with each other only, not with what lies beneath it.
    bool isolate = false;

    /// Applies one "name: value" property; unknown names and bad values change nothing.
    void Apply(std::string_view name, std::string_view value);
    /// The "font" shorthand: style and weight words, the size, then the family list.
    void ApplyFontShorthand(std::string_view value);
    /// Which declarations of a list to apply: a sheet's important ones win over the style
    /// attribute, so they come after it.
    enum class Importance { All, Normal, Important };
    /// Applies the declarations of a "a: b; c: d" list; comments are skipped.
    void ApplyDeclarations(std::string_view declarations, Importance which = Importance::All);
    /// The style a child starts from: inherited properties kept, the others reset.
    CZM_SvgComputedStyle Inherit() const;
};
