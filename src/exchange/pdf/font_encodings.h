// The standard character encodings of simple fonts, as glyph names by character code, and the
// Unicode values of the glyph names they use.
//
// A font dictionary or PostScript prolog names its characters by glyph name; an installed font
// or a font program without names of its own is asked by Unicode value instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class CZM_FontEncoding : int { Standard, WinAnsi, MacRoman };

/// 256 glyph names by code; ".notdef" where the encoding has no character.
const std::array<std::string_view, 256>& FontEncodingNames(CZM_FontEncoding encoding);

/// The Unicode value of a glyph name of the standard Latin set, or of a "uniXXXX" or "uXXXX[XX]"
/// name; nothing for other names.
std::optional<char32_t> GlyphNameToUnicode(std::string_view name);
