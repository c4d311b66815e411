/*
 * Translates between blend modes and their names through one table, searched in order both ways.
 * Reading compares names by their Key form, so case and hyphens do not matter; writing returns the
 * table's own spelling.
 */
#include "objects/draw/blend_mode.h"

#include "foundation/strings/ascii_case.h"

#include <array>
#include <string>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, CZM_BlendMode>, 16> kModes {{
    {"normal", CZM_BlendMode::Normal},
    {"multiply", CZM_BlendMode::Multiply},
    {"screen", CZM_BlendMode::Screen},
    {"overlay", CZM_BlendMode::Overlay},
    {"darken", CZM_BlendMode::Darken},
    {"lighten", CZM_BlendMode::Lighten},
    {"color-dodge", CZM_BlendMode::ColorDodge},
    {"color-burn", CZM_BlendMode::ColorBurn},
    {"hard-light", CZM_BlendMode::HardLight},
    {"soft-light", CZM_BlendMode::SoftLight},
    {"difference", CZM_BlendMode::Difference},
    {"exclusion", CZM_BlendMode::Exclusion},
    {"hue", CZM_BlendMode::Hue},
    {"saturation", CZM_BlendMode::Saturation},
    {"color", CZM_BlendMode::Color},
    {"luminosity", CZM_BlendMode::Luminosity},
}};

/// Letters only, in lower case: "color-dodge" and "ColorDodge" alike give "colordodge".
std::string Key(std::string_view name)
{
    // Hyphens alone are dropped; a space or an underscore stays, so "color_dodge" matches no mode.
    std::string key;
    for (const char c : name) {
        if (c != '-')
            key += static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    }
    return key;
}

}  // namespace

std::optional<CZM_BlendMode> BlendModeNamed(std::string_view name)
{
    const std::string key = Key(name);
    for (const auto& [known, mode] : kModes) {
        // The table's name goes through Key too, as its hyphens would otherwise never match:
        // "ColorDodge" and "color-dodge" meet at "colordodge".
        if (key == Key(known))
            return mode;
    }
    return std::nullopt;
}

std::string_view BlendModeName(CZM_BlendMode mode)
{
    for (const auto& [known, each] : kModes) {
        if (each == mode)
            return known;
    }
    // Reached only by a value outside the enumerators, since the table has them all. Like the
    // table's names it views a string literal, so the result never dangles.
    return "normal";
}
