// The words of SVG text elements as the program's own text objects. A text element's characters
// fall into runs that share one style and follow each other on one line; each run becomes a text
// object in the named font (the first of the family list that is installed, else the program's
// default font, which also takes words the named font has no letters for), at the file's size,
// weight, slant, letter and word spacing. The run is built with its baseline start at the origin,
// one internal unit to one user unit, for the caller to place.
#pragma once

#include "exchange/svg/svg_style.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

class CZM_TalvoFont;
class CZM_TalvoObjectGroupText;

namespace svg {

/// The fonts of one import, looked up once per family list, weight and slant.
class CZM_SvgFonts {
public:
    CZM_SvgFonts();
    ~CZM_SvgFonts();
    /// The first family of the style's list that is installed, else the program's default font.
    const CZM_TalvoFont& For(const CZM_SvgComputedStyle& style);
    /// The program's default font in the style's weight and slant, for words the style's own
    /// font cannot draw.
    const CZM_TalvoFont& Default(const CZM_SvgComputedStyle& style);
    /// The font that draws the character: the font itself where it holds it, else the installed
    /// font the system draws the character with in the font's family, as other renderers do.
    const CZM_TalvoFont& Holding(const CZM_TalvoFont& font, const CZM_SvgComputedStyle& style, char32_t code);

private:
    std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<CZM_TalvoFont>> fonts_;
    std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<CZM_TalvoFont>> fallbacks_;
    std::map<std::pair<bool, bool>, std::unique_ptr<CZM_TalvoFont>> defaults_;
};

struct CZM_SvgTextRun {
    std::unique_ptr<CZM_TalvoObjectGroupText> text;
    double advance = 0.0;  // user units from the run's start to where the next run starts
};

/// The run of these characters (UTF-32) in the style; a run whose characters have no glyph in
/// any font comes back without a text object, with its advance zero. `following`, where not 0,
/// is the character set right after the run in the same font, with which the font kerns its last.
CZM_SvgTextRun BuildTextRun(std::u32string_view characters, const CZM_SvgComputedStyle& style,
                            CZM_SvgFonts& fonts, char32_t following = 0);

/// The characters of UTF-8 text; bytes that are no UTF-8 are read as Latin-1.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace svg
