/*
 * Turns the text of an SVG colour or paint attribute into packed RGB with a separate alpha, or
 * into nullopt when the text is not understood. ParsePaint takes out the paint keywords and url()
 * references and hands what is left, including the fallback after a url(), to ParseColor.
 * ParseColor picks a reader by the start of the text: a hash goes to ParseHex, a function prefix
 * to ParseRgb or ParseHsl, and anything else to a binary search of the keyword table. The two
 * function readers share ReadArguments for splitting, and AlphaOf and Channel for clamping. No
 * state is kept between calls, and ToObjectColor is a separate last step that changes the byte
 * order.
 */
#include "exchange/svg/svg_color.h"

#include "exchange/svg/svg_numbers.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace svg {

namespace {

// The name must be in lower case, because ParseColor lowers its text before searching; rgb is
// 0x00RRGGBB.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Sorted by name for binary search.
constexpr std::array<NamedColor, 147> kNamedColors {{
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
}};

// Returns a copy, so views cut from the result live only as long as that string. The lambda takes
// unsigned char so that bytes above 0x7F do not arrive as negative values.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return AsciiToLower(c); });
    return out;
}

// Gives 0..15, or -1 for any other character, which ParseHex takes as a reason to refuse the whole
// colour.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// #rgb, #rgba, #rrggbb or #rrggbbaa.
std::optional<CZM_SvgColor> ParseHex(std::string_view hex)
{
    // The digit count after the hash alone chooses the form: 3 or 4 digits are doubled, 6 or 8 are
    // taken as they stand.
    const bool shortForm = hex.size() == 3 || hex.size() == 4;
    if (!shortForm && hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    // Every accepted form ends up as 24 or 32 bits, so the shifts never push a digit out: "1af"
    // becomes 0x11AAFF and "f008" becomes 0xFF000088.
    std::uint32_t value = 0;
    for (char c : hex) {
        const int d = HexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint32_t>(d);
        if (shortForm) {
            value = value << 4 | static_cast<std::uint32_t>(d);  // #abc is #aabbcc
        }
    }
    if (hex.size() == 3 || hex.size() == 6) {
        return CZM_SvgColor {value, 1.0};
    }
    // With four channels the alpha sits in the low byte, so it is split off and the rest moved
    // down: 0xFF000080 gives rgb 0xFF0000 and alpha 128/255, about 0.5.
    return CZM_SvgColor {value >> 8, static_cast<double>(value & 0xFF) / 255.0};
}

/// The arguments of a colour function: numbers, each maybe followed by a unit or "%", separated
/// by commas or spaces, the last one maybe after a slash.
struct Argument {
    double value;
    // A view into the text given to ReadArguments, empty when the number stands alone; that text
    // must outlive the argument.
    std::string_view unit;
};

// Yields exactly three or four arguments or nullopt, so callers may index 0 to 2 without checking
// and need to test only for the fourth. Which units make sense is left to the callers.
std::optional<std::vector<Argument>> ReadArguments(std::string_view inner)
{
    std::vector<Argument> out;
    std::size_t pos = 0;
    while (true) {
        SkipSpaces(inner, pos);
        if (pos == inner.size()) {
            break;
        }
        // The separator is optional and a comma counts the same as a slash, so "1,2,3,0.5" and "1
        // 2 3 / 0.5" give the same four arguments. Only one is skipped; a second in a row is left
        // for ReadNumber to deal with.
        if (!out.empty()) {
            if (inner[pos] == ',' || inner[pos] == '/') {
                ++pos;
                SkipSpaces(inner, pos);
            }
        }
        // With four arguments already held, any further text refuses the whole list.
        const auto number = ReadNumber(inner, pos);
        if (!number || out.size() == 4) {
            return std::nullopt;
        }
        // The unit must follow its number without a space: "120deg" gives 120 and "deg", "50%"
        // gives 50 and "%". The cast is needed because isalpha is undefined for negative char
        // values.
        const std::size_t unitStart = pos;
        while (pos < inner.size()
               && (inner[pos] == '%' || std::isalpha(static_cast<unsigned char>(inner[pos])))) {
            ++pos;
        }
        out.push_back({*number, inner.substr(unitStart, pos - unitStart)});
    }
    if (out.size() != 3 && out.size() != 4) {
        return std::nullopt;
    }
    return out;
}

double AlphaOf(const std::vector<Argument>& arguments)
{
    if (arguments.size() < 4) {
        return 1.0;
    }
    const Argument& a = arguments[3];
    return std::clamp(a.unit == "%" ? a.value / 100.0 : a.value, 0.0, 1.0);
}

// Clamps before rounding, so the result always fits in eight bits and callers can join channels
// with shifts and ors. Halves round up: 127.5 becomes 128.
std::uint32_t Channel(double value)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

/// rgb(r g b / a) or rgb(r, g, b, a): each channel a number of 0..255 or a percentage.
std::optional<CZM_SvgColor> ParseRgb(std::string_view inner)
{
    const auto arguments = ReadArguments(inner);
    if (!arguments) {
        return std::nullopt;
    }
    // Red is read first and is shifted up twice, which leaves the channels in 0xRRGGBB order.
    std::uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
        const Argument& a = (*arguments)[static_cast<std::size_t>(i)];
        // Each channel is judged by its own unit, so numbers and percentages may be mixed: "100%,
        // 0, 50%" gives 0xFF0080. Any other unit refuses the colour.
        if (!a.unit.empty() && a.unit != "%") {
            return std::nullopt;
        }
        rgb = rgb << 8 | Channel(a.unit == "%" ? a.value * 255.0 / 100.0 : a.value);
    }
    return CZM_SvgColor {rgb, AlphaOf(*arguments)};
}

/// hsl(h s% l% / a) or hsl(h, s%, l%, a): the hue in degrees (or deg, grad, rad, turn).
std::optional<CZM_SvgColor> ParseHsl(std::string_view inner)
{
    const auto arguments = ReadArguments(inner);
    if (!arguments) {
        return std::nullopt;
    }
    const Argument& hue = (*arguments)[0];
    // A hue without a unit is already in degrees; the others are converted first, so 200grad and
    // 0.5turn both become 180.
    double degrees = hue.value;
    if (hue.unit == "rad") {
        degrees = hue.value * 180.0 / 3.14159265358979323846;
    } else if (hue.unit == "grad") {
        degrees = hue.value * 0.9;
    } else if (hue.unit == "turn") {
        degrees = hue.value * 360.0;
    } else if (!hue.unit.empty() && hue.unit != "deg") {
        return std::nullopt;
    }
    // Wraps the hue into 0..1 with 1 excluded. The inner fmod keeps the sign of its input, so 360
    // is added and the remainder taken again: -90 becomes 270 and then 0.75, while 720 becomes 0.
    const double h = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) / 360.0;
    // Saturation and lightness are divided by 100 whether or not a "%" follows, so "100" and
    // "100%" read alike.
    const double s = std::clamp((*arguments)[1].value / 100.0, 0.0, 1.0);
    const double l = std::clamp((*arguments)[2].value / 100.0, 0.0, 1.0);
    // m2 is the level of the strongest channel and m1 that of the weakest. Full saturation at half
    // lightness gives 1 and 0; zero saturation makes both equal to the lightness, which yields a
    // grey.
    const double m2 = l <= 0.5 ? l * (s + 1.0) : l + s - l * s;
    const double m1 = l * 2.0 - m2;
    // Takes a channel's position on the hue circle: the level rises from m1 to m2 over the first
    // sixth, stays at m2 up to one half, falls back by two thirds and stays at m1 after that. The
    // shift by a third leaves t between -1/3 and 4/3, so a single correction by 1 brings it into
    // range.
    const auto toRgb = [&](double t) {
        t = t < 0.0 ? t + 1.0 : t > 1.0 ? t - 1.0 : t;
        const double v = t * 6.0 < 1.0 ? m1 + (m2 - m1) * t * 6.0
            : t * 2.0 < 1.0            ? m2
            : t * 3.0 < 2.0            ? m1 + (m2 - m1) * (2.0 / 3.0 - t) * 6.0
                                       : m1;
        return Channel(v * 255.0);
    };
    // Red and blue are read a third of the circle ahead of and behind green. For "120, 100%, 50%"
    // h is 1/3, so green gets m2 and the other two get m1, which makes 0x00FF00.
    return CZM_SvgColor {toRgb(h + 1.0 / 3.0) << 16 | toRgb(h) << 8 | toRgb(h - 1.0 / 3.0),
                         AlphaOf(*arguments)};
}

}  // namespace

std::optional<CZM_SvgColor> ParseColor(std::string_view text)
{
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '#') {
        return ParseHex(text.substr(1));
    }
    // Keywords and function names are compared in lower case, so "Red" and "RGB(" are accepted.
    const std::string lower = Lower(text);
    if (lower == "transparent") {
        return CZM_SvgColor {0x000000, 0.0};
    }
    // The prefix includes the bracket, so "rgb(" cannot match "rgba(" and the order of the entries
    // does not matter.
    struct Function {
        std::string_view prefix;
        std::optional<CZM_SvgColor> (*parse)(std::string_view);
    };
    for (const Function& f : {Function {"rgb(", ParseRgb}, Function {"rgba(", ParseRgb},
                              Function {"hsl(", ParseHsl}, Function {"hsla(", ParseHsl}}) {
        if (lower.starts_with(f.prefix) && lower.ends_with(')')) {
            // Passes only what lies between the brackets: "rgb(1,2,3)" has 10 characters, less 4
            // and 1 leaves the 5 of "1,2,3". The view points into lower, which stays alive through
            // the call.
            return f.parse(
                std::string_view(lower).substr(f.prefix.size(), lower.size() - f.prefix.size() - 1));
        }
    }
    const auto it = std::lower_bound(kNamedColors.begin(), kNamedColors.end(), lower,
                                     [](const NamedColor& c, const std::string& n) { return c.name < n; });
    // lower_bound stops at the first name that is not smaller, so an unknown word lands on a
    // neighbour ("blu" on "blue") and must still be compared.
    if (it != kNamedColors.end() && it->name == lower) {
        return CZM_SvgColor {it->rgb, 1.0};
    }
    return std::nullopt;
}

std::optional<CZM_SvgPaint> ParsePaint(std::string_view text)
{
    text = Trim(text);
    CZM_SvgPaint paint;
    // A fresh CZM_SvgPaint already has Kind::None, so it is returned unchanged.
    if (text == "none") {
        return paint;
    }
    // Only the kind is recorded, since the current colour is not known here; the caller has to
    // fill it in.
    if (Lower(text) == "currentcolor") {
        paint.kind = CZM_SvgPaint::Kind::CurrentColor;
        return paint;
    }
    if (text == "context-fill" || text == "context-stroke") {
        paint.kind
            = text == "context-fill" ? CZM_SvgPaint::Kind::ContextFill : CZM_SvgPaint::Kind::ContextStroke;
        return paint;
    }
    if (text.starts_with("url(")) {
        const auto close = text.find(')');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // Skips the four characters of "url(" and then strips spaces, quotes and the hash in that
        // order: "url( '#a' )" leaves "a". A reference without a hash keeps its text as it is.
        std::string_view ref = Trim(text.substr(4, close - 4));
        if (ref.size() >= 2 && (ref.front() == '\'' || ref.front() == '"')) {
            ref = ref.substr(1, ref.size() - 2);
        }
        if (ref.starts_with('#')) {
            ref.remove_prefix(1);
        }
        paint.kind = CZM_SvgPaint::Kind::Url;
        paint.url = std::string(ref);
        // Text after the bracket is the fallback. "none", nothing at all, or text that is no
        // colour leaves it empty, and the reference itself is still returned.
        const std::string_view rest = Trim(text.substr(close + 1));
        if (Lower(rest) == "currentcolor") {
            paint.fallbackIsCurrentColor = true;
        } else if (rest != "none" && !rest.empty()) {
            paint.fallback = ParseColor(rest);
        }
        return paint;
    }
    if (const auto color = ParseColor(text)) {
        paint.kind = CZM_SvgPaint::Kind::Color;
        paint.color = *color;
        return paint;
    }
    return std::nullopt;
}

// Swaps red and blue and sets the top byte to 0xFF, so 0x112233 becomes 0xFF332211. The alpha of a
// CZM_SvgColor is not carried over and has to be applied separately.
std::uint32_t ToObjectColor(std::uint32_t rgb)
{
    const std::uint32_t r = rgb >> 16 & 0xFF;
    const std::uint32_t g = rgb >> 8 & 0xFF;
    const std::uint32_t b = rgb & 0xFF;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

}  // namespace svg
