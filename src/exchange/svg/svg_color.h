// SVG paint and colour values: every SVG 1.1 colour form (#rgb, #rrggbb, rgb() with numbers or
// percentages, the 147 colour keywords), "none", "currentColor" and url() references.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CZM_SvgPaint {
    enum class Kind { None, Color, CurrentColor, Url };
    Kind kind = Kind::None;
    std::uint32_t rgb = 0;  // 0x00RRGGBB
    std::string url;  // the id after '#', for Url
    std::optional<std::uint32_t> fallback;  // "url(#a) red"
};

namespace svg {

/// 0x00RRGGBB, or nullopt for text that is no colour.
std::optional<std::uint32_t> ParseColor(std::string_view text);

/// Nullopt for text that is no paint (the property then stays inherited).
std::optional<CZM_SvgPaint> ParsePaint(std::string_view text);

/// The object model's packed form, 0xFFBBGGRR.
std::uint32_t ToObjectColor(std::uint32_t rgb);

}  // namespace svg
