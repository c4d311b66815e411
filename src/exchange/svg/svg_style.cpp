/*
 * Turns the text of style properties into the typed fields of a computed style. A declaration list
 * enters through ApplyDeclarations, which drops comments, splits the list and hands the chosen
 * pairs to Apply. Apply picks the field by name and leaves most values to small parsers that
 * return nothing for text they refuse. ApplyFontShorthand takes the font shorthand apart and calls
 * back into Apply for the size and the family. Declarations act on the object as it stands, so
 * order matters: a later valid value replaces an earlier one. Inherit gives a child its starting
 * style, before the child's own declarations are applied.
 */
#include "exchange/svg/svg_style.h"

#include "exchange/svg/svg_numbers.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace {

// An opacity as a number or a percentage: "50%" gives 0.5. Values out of range are pulled to the
// nearer end, so "1.7" gives 1 and "-20%" gives 0; text that is no number gives nothing.
std::optional<double> ParseOpacity(std::string_view value)
{
    value = svg::Trim(value);
    bool percent = false;
    if (!value.empty() && value.back() == '%') {
        percent = true;
        value.remove_suffix(1);
    }
    auto number = svg::ParseNumber(value);
    if (!number) {
        return std::nullopt;
    }
    return std::clamp(percent ? *number / 100.0 : *number, 0.0, 1.0);
}

/// A length in user units, of either sign: plain numbers and "px" ("pt", "mm" and the like are
/// rare in strokes and read at 96 px per inch, as browsers do).
std::optional<double> ParseSignedLength(std::string_view value)
{
    value = svg::Trim(value);
    double factor = 1.0;
    struct Unit {
        std::string_view suffix;
        double px;
    };
    // At most one suffix is taken off, and its factor turns the number into user units: "12pt" is
    // 12 * 96 / 72 = 16. Text without a suffix from this table keeps the factor 1 and goes to
    // ParseNumber whole.
    for (const Unit& unit : {Unit {"px", 1.0}, Unit {"pt", 96.0 / 72.0}, Unit {"pc", 16.0},
                             Unit {"mm", 96.0 / 25.4}, Unit {"cm", 96.0 / 2.54}, Unit {"in", 96.0}}) {
        if (value.ends_with(unit.suffix)) {
            value.remove_suffix(unit.suffix.size());
            factor = unit.px;
            break;
        }
    }
    const auto number = svg::ParseNumber(value);
    if (!number) {
        return std::nullopt;
    }
    return *number * factor;
}

/// A length in user units; negative lengths are refused.
std::optional<double> ParseStrokeLength(std::string_view value)
{
    const auto length = ParseSignedLength(value);
    if (!length || *length < 0.0) {
        return std::nullopt;
    }
    return length;
}

/// A length with a unit, a percentage or ems, of either sign.
std::optional<CZM_SvgLength> ParseSignedLengthOrPercent(std::string_view value)
{
    value = svg::Trim(value);
    // A percentage stays unresolved, because what it is measured against is not known here: "25%"
    // is kept as 25 with the percent flag, and CZM_SvgLength::Resolve does the sum later.
    if (value.ends_with('%')) {
        const auto number = svg::ParseNumber(value.substr(0, value.size() - 1));
        if (!number) {
            return std::nullopt;
        }
        return CZM_SvgLength {*number, true};
    }
    // Ems measure the element's own font size, whatever order its properties come in.
    if (value.ends_with("em") && !value.ends_with("rem")) {
        const auto number = svg::ParseNumber(value.substr(0, value.size() - 2));
        if (!number) {
            return std::nullopt;
        }
        return CZM_SvgLength {*number, false, true};
    }
    // Any other length comes back in user units already, so neither flag is set and Resolve
    // returns it unchanged.
    const auto length = ParseSignedLength(value);
    if (!length) {
        return std::nullopt;
    }
    return CZM_SvgLength {*length, false};
}

/// A length with a unit, or a percentage; negative lengths are refused.
std::optional<CZM_SvgLength> ParseLengthOrPercent(std::string_view value)
{
    const auto length = ParseSignedLengthOrPercent(value);
    // The sign can be tested before the length is resolved, since a percentage or an em length has
    // the sign of its number.
    if (!length || length->value < 0.0) {
        return std::nullopt;
    }
    return length;
}

/// A font size in user units: a length, a percentage or em of the inherited size, rem of the
/// drawing's own, or a keyword.
std::optional<double> ParseFontSize(std::string_view value, double inherited, double root)
{
    struct Keyword {
        std::string_view name;
        double px;
    };
    // Absolute keywords are fixed sizes, whatever the inherited and root sizes are. The match is
    // exact, so a keyword has to come without spaces around it.
    for (const Keyword& k :
         {Keyword {"xx-small", 9}, Keyword {"x-small", 10}, Keyword {"small", 13}, Keyword {"medium", 16},
          Keyword {"large", 18}, Keyword {"x-large", 24}, Keyword {"xx-large", 32}}) {
        if (value == k.name) {
            return k.px;
        }
    }
    // One step up or down is a factor of 1.2: from an inherited size of 12, "larger" gives 14.4
    // and "smaller" gives 10.
    if (value == "larger" || value == "smaller") {
        return inherited * (value == "larger" ? 1.2 : 1.0 / 1.2);
    }
    // "rem" before "em", which it ends with.
    for (const auto& [suffix, factor] : {std::pair<std::string_view, double> {"%", inherited / 100.0},
                                         {"rem", root},
                                         {"em", inherited},
                                         {"ex", inherited / 2.0}}) {
        // The first suffix that fits settles the answer, and a bad number before it is refused
        // rather than tried as another unit. With an inherited size of 12, "150%" is 150 * 0.12 =
        // 18, and "1ex" counts as half the inherited size, 6.
        if (value.ends_with(suffix)) {
            const auto number = svg::ParseNumber(value.substr(0, value.size() - suffix.size()));
            if (!number || *number < 0.0) {
                return std::nullopt;
            }
            return *number * factor;
        }
    }
    return ParseStrokeLength(value);
}

/// "normal", or some of fill, stroke and markers, each once, in the order they are painted; the
/// ones left out follow in their usual order. Null for anything else.
std::optional<std::array<CZM_SvgComputedStyle::PaintLayer, 3>> ParsePaintOrder(std::string_view value)
{
    using Layer = CZM_SvgComputedStyle::PaintLayer;
    // The order of this table is the usual painting order, which the last loop relies on to fill
    // in the layers left out.
    constexpr std::array<std::pair<std::string_view, Layer>, 3> kNames
        = {{{"fill", Layer::Fill}, {"stroke", Layer::Stroke}, {"markers", Layer::Markers}}};
    std::array<Layer, 3> order {};
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t start = value.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no space after it; the minimum turns npos into the end of the value.
        const std::size_t end = std::min(value.find_first_of(" \t\r\n", start), value.size());
        const std::string_view word = value.substr(start, end - start);
        at = end;
        // "normal" counts only when it stands alone. Next to other words it falls through to the
        // lookup below, which does not know it, and the whole value is refused.
        if (word == "normal" && count == 0
            && value.find_first_not_of(" \t\r\n", end) == std::string_view::npos) {
            return std::array {Layer::Fill, Layer::Stroke, Layer::Markers};
        }
        const auto named
            = std::find_if(kNames.begin(), kNames.end(), [&](const auto& n) { return n.first == word; });
        // Tested in this order so that `named` is not read when the word is unknown. The search
        // for a repeat covers just the `count` entries filled so far: the rest of the array is
        // zero, which equals Layer::Fill, and would make a first "fill" look like a repeat.
        if (named == kNames.end() || count == order.size()
            || std::find(order.begin(), order.begin() + count, named->second) != order.begin() + count) {
            return std::nullopt;
        }
        order[count++] = named->second;
    }
    if (count == 0) {
        return std::nullopt;
    }
    // "markers" alone becomes markers, fill, stroke. Since the words given are distinct, this
    // brings the count to exactly three.
    for (const auto& [name, layer] : kNames) {
        if (std::find(order.begin(), order.begin() + count, layer) == order.begin() + count) {
            order[count++] = layer;
        }
    }
    return order;
}

}  // namespace

// Names are matched exactly as written, after trimming. Where a parser gives nothing, the field
// keeps the value it had, which is how an inherited or weaker value survives a bad one.
void CZM_SvgComputedStyle::Apply(std::string_view name, std::string_view value)
{
    name = svg::Trim(name);
    value = svg::Trim(value);
    // The mark is ten characters long. It is only removed here; whether an important declaration
    // is applied at all is decided earlier, in ApplyDeclarations.
    if (value.ends_with("!important")) {
        value = svg::Trim(value.substr(0, value.size() - 10));
    }
    if (value == "inherit" || value.empty()) {
        return;  // the inherited value is already in place
    }
    if (name == "fill" || name == "stroke") {
        if (const auto paint = svg::ParsePaint(value)) {
            (name == "fill" ? fill : stroke) = *paint;
        }
    } else if (name == "fill-opacity" || name == "stroke-opacity" || name == "opacity") {
        if (const auto v = ParseOpacity(value)) {
            (name == "fill-opacity" ? fillOpacity : name == "stroke-opacity" ? strokeOpacity : opacity) = *v;
        }
    } else if (name == "stroke-width") {
        if (const auto v = ParseLengthOrPercent(value)) {
            strokeWidth = *v;
        }
    } else if (name == "stroke-miterlimit") {
        // A miter limit below 1 is refused and the earlier limit stays.
        if (const auto v = svg::ParseNumber(value); v && *v >= 1.0) {
            strokeMiter = *v;
        }
    } else if (name == "mix-blend-mode") {
        blendMode = std::string(value);
    } else if (name == "isolation") {
        isolate = value == "isolate";
    } else if (name == "paint-order") {
        if (const auto order = ParsePaintOrder(value)) {
            paintOrder = *order;
        }
    } else if (name == "stroke-linecap") {
        cap = value == "round"  ? CZM_LineCap::Round
            : value == "square" ? CZM_LineCap::Square
                                : CZM_LineCap::Butt;
    } else if (name == "stroke-linejoin") {
        join = value == "round" ? CZM_LineJoin::Round
            : value == "bevel"  ? CZM_LineJoin::Bevel
                                : CZM_LineJoin::Miter;
    } else if (name == "fill-rule" || name == "clip-rule") {
        if (value == "evenodd" || value == "nonzero") {
            (name == "fill-rule" ? evenOdd : clipEvenOdd) = value == "evenodd";
        }
    } else if (name == "visibility") {
        visible = value == "visible";
    } else if (name == "display") {
        display = value != "none";
    } else if (name == "stroke-dasharray") {
        // Cleared first, because a new list replaces the inherited one instead of adding to it;
        // "none" then has nothing more to do.
        dashes.clear();
        if (value != "none") {
            // Lengths with units or percentages, by commas or spaces. A negative length makes the
            // list an error and the line solid, as does a list that adds up to nothing.
            bool sound = true;
            // Adds up the raw numbers whatever their units. That is enough, as the sum is only
            // used to tell whether any dash or gap is longer than zero.
            double sum = 0.0;
            for (std::size_t pos = 0; pos < value.size();) {
                while (pos < value.size() && (value[pos] == ',' || value[pos] == ' ' || value[pos] == '\t')) {
                    ++pos;
                }
                std::size_t end = pos;
                while (end < value.size() && value[end] != ',' && value[end] != ' ' && value[end] != '\t') {
                    ++end;
                }
                // Only separators were left, so the list ends here; a trailing comma is no error.
                if (end == pos) {
                    break;
                }
                const auto length = ParseLengthOrPercent(value.substr(pos, end - pos));
                if (!length) {
                    sound = false;
                    break;
                }
                sum += length->value;
                dashes.push_back(*length);
                pos = end;
            }
            if (!sound || !(sum > 0.0)) {
                dashes.clear();
            } else if (dashes.size() % 2 == 1) {
                // "5 3 2" becomes "5 3 2 5 3 2". The copy is needed because a vector may not
                // insert a range of its own elements into itself.
                const std::vector<CZM_SvgLength> once = dashes;  // an odd list is repeated to make pairs
                dashes.insert(dashes.end(), once.begin(), once.end());
            }
        }
    } else if (name == "stroke-dashoffset") {
        if (const auto v = ParseSignedLengthOrPercent(value)) {
            dashOffset = *v;
        }
    } else if (name == "marker-start" || name == "marker-mid" || name == "marker-end" || name == "marker") {
        // ParsePaint is used for its reading of url references. Any other value, "none" among
        // them, gives an empty id and so removes an inherited marker.
        const auto paint = svg::ParsePaint(value);
        const std::string id = paint && paint->kind == CZM_SvgPaint::Kind::Url ? paint->url : std::string();
        // "marker" sets all three places, while a longer name sets just its own; the later of the
        // two in a list wins.
        for (std::string* marker : {&markerStart, &markerMid, &markerEnd}) {
            const bool named = (marker == &markerStart && name == "marker-start")
                || (marker == &markerMid && name == "marker-mid")
                || (marker == &markerEnd && name == "marker-end");
            if (named || name == "marker") {
                *marker = id;
            }
        }
    } else if (name == "clip-path") {
        const auto paint = svg::ParsePaint(value);
        clipPath = paint && paint->kind == CZM_SvgPaint::Kind::Url ? paint->url : std::string();
    } else if (name == "mask" || name == "filter") {
        // One url, or a list of filter functions: several mask layers are not read.
        const auto paint = svg::ParsePaint(value);
        (name == "mask" ? mask : filter)
            = paint && paint->kind == CZM_SvgPaint::Kind::Url ? paint->url : std::string();
        // A url and filter functions exclude each other: once an id is set the functions are
        // emptied, and "none", which has no bracket, empties both.
        if (name == "filter") {
            filterFunctions = filter.empty() && value.find('(') != std::string_view::npos ? std::string(value)
                                                                                          : std::string();
        }
    } else if (name == "mask-type") {
        maskAlpha = value == "alpha";
    } else if (name == "color-interpolation-filters") {
        if (value == "sRGB" || value == "linearRGB") {
            filtersInSrgb = value == "sRGB";
        }
    } else if (name == "flood-color") {
        // "currentColor" is tried only when the value is no colour of its own, and is replaced at
        // once by the colour held now, not kept as a reference.
        if (const auto flood = svg::ParseColor(value)) {
            floodColor = *flood;
        } else if (value == "currentColor") {
            floodColor = color;
        }
    } else if (name == "lighting-color") {
        if (const auto light = svg::ParseColor(value)) {
            lightingColor = *light;
        } else if (value == "currentColor") {
            lightingColor = color;
        }
    } else if (name == "flood-opacity") {
        if (const auto v = ParseOpacity(value)) {
            floodOpacity = *v;
        }
    } else if (name == "transform") {
        // Kept as text. Even "none" fills the optional, which tells a transform given as a
        // property from one not given at all.
        transform = std::string(value);
    } else if (name == "transform-origin") {
        transformOrigin = std::string(value);
    } else if (name == "font") {
        ApplyFontShorthand(value);
    } else if (name == "font-family") {
        fontFamily = std::string(value);
    } else if (name == "font-size") {
        if (const auto size = ParseFontSize(value, fontSize, rootFontSize)) {
            fontSize = *size;
        }
    } else if (name == "font-weight") {
        const auto weight = svg::ParseNumber(value);
        // Numbers from 600 up are bold and lower ones are not: "700" sets it, "500" clears it.
        // "normal" and "lighter" clear it too, and any other word leaves it as it was.
        bold = value == "bold" || value == "bolder" || (weight && *weight >= 600.0)
            || (value != "lighter" && value != "normal" && !weight && bold);
    } else if (name == "font-style") {
        italic = value == "italic" || value == "oblique";
    } else if (name == "letter-spacing" || name == "word-spacing") {
        double& spacing = name == "letter-spacing" ? letterSpacing : wordSpacing;
        if (value == "normal") {
            spacing = 0.0;
        } else if (value.ends_with("em")) {
            // Unlike baseline-shift, which keeps ems for later, spacing is stored in user units,
            // so ems are multiplied out here: "0.5em" at a font size of 12 is 6.
            spacing = svg::ParseNumber(value.substr(0, value.size() - 2)).value_or(0.0) * fontSize;
        } else {
            std::string_view magnitude = value;
            // ParseStrokeLength refuses negative lengths, so the sign is taken off first and put
            // back after: "-2px" is read as 2 and stored as -2.
            const bool negative = magnitude.starts_with('-');
            if (negative) {
                magnitude.remove_prefix(1);
            }
            if (const auto v = ParseStrokeLength(magnitude)) {
                spacing = negative ? -*v : *v;
            }
        }
    } else if (name == "baseline-shift") {
        // The shifts of subscripts and superscripts, in ems, that other renderers use.
        if (value == "baseline" || value == "sub" || value == "super") {
            // Positive is upwards, so a subscript is negative: at a font size of 10 it sits 2
            // units lower and a superscript 4 units higher.
            baselineShift = {value == "sub" ? -0.2 : value == "super" ? 0.4 : 0.0, false, true};
        } else if (const auto v = ParseSignedLengthOrPercent(value)) {
            baselineShift = *v;
        }
    } else if (name == "text-anchor") {
        anchor = value == "middle" ? Anchor::Middle : value == "end" ? Anchor::End : Anchor::Start;
    } else if (name == "color") {
        if (const auto given = svg::ParseColor(value)) {
            color = *given;
        }
    }
}

// Reads word by word until one is a size; everything after that word is the family list. "italic
// 700 12px/1.5 Arial" notes italic, notes bold, then sets the size 12 and the family "Arial".
// Nothing is stored before the size is found, so a shorthand without one changes nothing.
void CZM_SvgComputedStyle::ApplyFontShorthand(std::string_view value)
{
    // [style] [variant] [weight] size[/line-height] family, family... The style and weight it
    // leaves out are normal again. A number without a unit is a weight ("700"); the size has a
    // unit, a percentage or a keyword, or is 0.
    bool italicGiven = false;
    bool boldGiven = false;
    std::size_t pos = 0;
    while (pos < value.size()) {
        svg::SkipSpaces(value, pos);
        std::size_t end = pos;
        while (end < value.size() && value[end] != ' ' && value[end] != '\t') {
            ++end;
        }
        const std::string_view word = value.substr(pos, end - pos);
        // The line height after the slash is cut off and not used; with no slash, find gives npos
        // and the whole word is kept.
        const std::string_view size = word.substr(0, word.find('/'));
        const auto number = svg::ParseNumber(size);
        const bool weight = number && size != "0";
        if (!size.empty() && !weight && ParseFontSize(size, fontSize, rootFontSize)) {
            Apply("font-size", size);
            // With nothing after the size, Apply gets an empty value and the family stays as it
            // was.
            Apply("font-family", svg::Trim(value.substr(end)));
            italic = italicGiven;
            bold = boldGiven;
            return;
        }
        if (word == "italic" || word == "oblique") {
            italicGiven = true;
        } else if (word == "bold" || word == "bolder" || (weight && *number >= 600.0)) {
            boldGiven = true;
        }
        pos = end;
    }
}

// Applies the chosen declarations in the order written, so the last valid one for a name wins.
// With Normal and Important the same list can be applied in two passes, with stronger or weaker
// sources in between.
void CZM_SvgComputedStyle::ApplyDeclarations(std::string_view declarations, Importance which)
{
    // Has to live as long as the loop below, because `declarations` becomes a view of it.
    std::string plain;  // the declarations without their comments
    if (declarations.find("/*") != std::string_view::npos) {
        for (std::size_t pos = 0; pos < declarations.size();) {
            const std::size_t open = declarations.find("/*", pos);
            plain.append(declarations.substr(pos, open - pos));
            if (open == std::string_view::npos) {
                break;
            }
            const std::size_t close = declarations.find("*/", open + 2);
            pos = close == std::string_view::npos ? declarations.size() : close + 2;
        }
        declarations = plain;
    }
    std::size_t pos = 0;
    while (pos < declarations.size()) {
        auto end = declarations.find(';', pos);
        if (end == std::string_view::npos) {
            end = declarations.size();
        }
        const std::string_view one = declarations.substr(pos, end - pos);
        // Split at the first colon, so further colons stay in the value; a piece without any colon
        // is skipped.
        const auto colon = one.find(':');
        if (colon != std::string_view::npos) {
            const bool important = svg::Trim(one.substr(colon + 1)).ends_with("!important");
            // "fill: red !important" passes with All and Important but not with Normal; "fill:
            // red" passes with All and Normal.
            if (which == Importance::All || important == (which == Importance::Important)) {
                Apply(one.substr(0, colon), one.substr(colon + 1));
            }
        }
        pos = end + 1;
    }
}

// Copies everything and then resets what is not inherited. A field added to the struct is
// therefore inherited unless it is also reset here, and the reset values have to stay equal to the
// defaults in the header.
CZM_SvgComputedStyle CZM_SvgComputedStyle::Inherit() const
{
    CZM_SvgComputedStyle child = *this;
    child.display = true;
    child.baselineShift = {};
    child.opacity = 1.0;
    child.clipPath.clear();
    child.mask.clear();
    child.filter.clear();
    child.filterFunctions.clear();
    child.lightingColor = {0xFFFFFF, 1.0};
    child.maskAlpha = false;
    child.floodColor = {0x000000, 1.0};
    child.floodOpacity = 1.0;
    child.transform.reset();
    child.transformOrigin.clear();
    child.blendMode = "normal";
    child.isolate = false;
    return child;
}
