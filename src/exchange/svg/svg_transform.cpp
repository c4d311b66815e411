/*
 * Turns SVG transform text into affine transforms and hands them on as matrices. A list is read
 * left to right and folded into one Affine with Then, so the last transform written is the first
 * to act on a point. A second path takes a finished transform and re-centres it on an origin given
 * as words, percentages or lengths, with the length reader passed in by the caller. No state is
 * kept between calls.
 */
#include "exchange/svg/svg_transform.h"

#include "exchange/svg/svg_numbers.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace svg {

// Points are row vectors here: column 0 holds a, c, e and so yields x', and the translation sits
// in the third row.
CZM_Matrix ToMatrix(const Affine& t)
{
    CZM_Matrix m;
    m.m[0][0] = t.a;
    m.m[0][1] = t.b;
    m.m[1][0] = t.c;
    m.m[1][1] = t.d;
    m.m[2][0] = t.e;
    m.m[2][1] = t.f;
    return m;
}

// Blank text gives the identity. "translate(10) scale(2)" takes x = 1 to 12: doubled first, then
// moved.
std::optional<Affine> ParseTransform(std::string_view text)
{
    Affine result;
    std::size_t pos = 0;
    while (true) {
        svg::SkipSeparators(text, pos);
        if (pos >= text.size()) {
            return result;
        }
        const std::size_t nameStart = pos;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        svg::SkipSpaces(text, pos);
        if (pos >= text.size() || text[pos] != '(') {
            return std::nullopt;
        }
        ++pos;
        double v[6] = {};
        int n = 0;
        // Stops at six numbers, so a seventh is left in the text and fails the test for the
        // closing bracket.
        while (n < 6) {
            svg::SkipSeparators(text, pos);
            const auto number = svg::ReadNumber(text, pos);
            if (!number) {
                break;
            }
            v[n++] = *number;
        }
        svg::SkipSpaces(text, pos);
        if (pos >= text.size() || text[pos] != ')') {
            return std::nullopt;
        }
        ++pos;
        Affine t;
        const double rad = v[0] * std::numbers::pi / 180.0;
        if (name == "matrix" && n == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Translate(v[0], n == 2 ? v[1] : 0.0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            // A single factor scales both axes, whereas a lone translate value leaves y at 0.
            t = {v[0], 0, 0, n == 2 ? v[1] : v[0], 0, 0};
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            const Affine r {std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0, 0};
            // Moves the centre to zero, turns, and moves back; rotate(90 10 0) leaves (10, 0)
            // where it is.
            t = n == 3 ? Translate(v[1], v[2]).Then(r).Then(Translate(-v[1], -v[2])) : r;
        } else if (name == "skewX" && n == 1) {
            t = {1, 0, std::tan(rad), 1, 0, 0};
        } else if (name == "skewY" && n == 1) {
            t = {1, std::tan(rad), 0, 1, 0, 0};
        } else {
            return std::nullopt;
        }
        result = result.Then(t);
    }
}

std::optional<double> PlainOriginLength(const std::string& text, double extent)
{
    std::string_view value = Trim(text);
    double factor = 1.0;
    if (value.ends_with('%')) {
        value.remove_suffix(1);
        // "25%" of an extent of 200 becomes 25 * 2 = 50.
        factor = extent / 100.0;
    } else if (value.ends_with("px")) {
        value.remove_suffix(2);
    }
    const auto number = ParseNumber(value);
    return number ? std::optional(*number * factor) : std::nullopt;
}

Affine AboutOrigin(const Affine& t, std::string_view origin, double width, double height,
                   const OriginLength& length)
{
    if (Trim(origin).empty()) {
        return t;
    }
    // The middle of the box stands for an axis that no readable word sets.
    double at[2] = {width / 2.0, height / 2.0};
    std::string_view rest = origin;
    for (int axis = 0; axis < 2 && !rest.empty(); ++axis) {
        rest = Trim(rest);
        const std::size_t space = rest.find_first_of(" ,");
        const std::string word(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (word == "left" || word == "top" || word == "right" || word == "bottom" || word == "center") {
            // Side keywords pick their own axis, so "top left" equals "left top"; "center" takes
            // the axis of its position.
            const int which = (word == "top" || word == "bottom") ? 1 : (word == "center" ? axis : 0);
            at[which] = word == "right" ? width
                : word == "bottom"      ? height
                : word == "center"      ? (which == 0 ? width : height) / 2.0
                                        : 0.0;
        } else if (const auto v = length(word, axis == 0 ? width : height)) {
            at[axis] = *v;
        }
    }
    return Translate(at[0], at[1]).Then(t).Then(Translate(-at[0], -at[1]));
}

}  // namespace svg
