// SVG paint and colour values: the CSS colour forms drawing programs write (#rgb, #rgba, #rrggbb,
// #rrggbbaa, rgb() and rgba() with numbers or percentages, hsl() and hsla(), comma or space
// separated with the alpha after a slash, alpha as a number or a percentage, the 147 colour
// keywords and "transparent"), "none", "currentColor", "context-fill", "context-stroke" and url()
// references.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CZM_SvgColor {
    std::uint32_t rgb = 0;  // 0x00RRGGBB
    double alpha = 1.0;  // 0..1, multiplied into the opacity of what it paints
};

struct CZM_SvgPaint {
    /// ContextFill and ContextStroke stand for the fill or stroke of the element that draws a
    /// marker or uses the content (`context-fill`, `context-stroke`).
    enum class Kind { None, Color, CurrentColor, Url, ContextFill, ContextStroke };
    Kind kind = Kind::None;
    CZM_SvgColor color;  // for Color
    std::string url;  // the id after '#', for Url
    std::optional<CZM_SvgColor> fallback;  // "url(#a) red"; currentColor comes in as the colour given
    bool fallbackIsCurrentColor = false;
};

namespace svg {

/// The colour, or nullopt for text that is no colour (currentColor included: the caller knows it).
std::optional<CZM_SvgColor> ParseColor(std::string_view text);

/// Nullopt for text that is no paint (the property then stays inherited).
std::optional<CZM_SvgPaint> ParsePaint(std::string_view text);

/// The object model's packed form, 0xFFBBGGRR.
std::uint32_t ToObjectColor(std::uint32_t rgb);

}  // namespace svg
