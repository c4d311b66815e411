// CZM_BlendMode: how the colours a group paints mix with what lies beneath it, named as drawing
// files name the modes. The painter composites a group in its mode; cutting never looks at it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class CZM_BlendMode : std::uint8_t {
    Normal,  // painted over what lies beneath
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
};

/// The mode a file names, as style sheets write it ("color-dodge") or as PDF does
/// ("ColorDodge"); nothing for a name it does not know.
std::optional<CZM_BlendMode> BlendModeNamed(std::string_view name);

/// The style-sheet name of the mode ("color-dodge"), which project files and SVG files hold.
std::string_view BlendModeName(CZM_BlendMode mode);
