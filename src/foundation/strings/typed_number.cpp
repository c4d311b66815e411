/*
 * Reads a number in one pass over the text, copying its sign, digits and exponent into a string
 * that has the point for its mark, which std::from_chars then converts. The position in the
 * original text moves along with the copy and becomes the reported length.
 */
#include "foundation/strings/typed_number.h"

#include <charconv>
#include <string>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsMark(char c)
{
    return c == '.' || c == ',';
}

std::size_t SkipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

std::optional<TypedNumber> ReadTypedNumber(std::string_view text, char decimalMark)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    std::string digits;  // the number with the point for its mark, as from_chars reads it
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        // The plus is passed over but not copied, since from_chars rejects it.
        if (text[at] == '-') {
            digits += '-';
        }
        ++at;
    }
    const std::size_t whole = at;
    at = SkipDigits(text, at);
    digits.append(text.substr(whole, at - whole));
    std::size_t decimals = 0;
    char mark = '\0';
    // A mark counts only with a digit after it: "5." reads as 5 with length 1, while ".5" is
    // accepted without whole digits.
    if (at + 1 < text.size() && IsMark(text[at]) && IsDigit(text[at + 1])) {
        mark = text[at];
        const std::size_t first = at + 1;
        at = SkipDigits(text, first);
        decimals = at - first;
        digits += '.';
        digits.append(text.substr(first, decimals));
    }
    // Neither whole digits nor a fraction moved the position.
    if (at == whole) {
        return std::nullopt;
    }
    if (at + 1 < text.size() && IsMark(text[at]) && IsDigit(text[at + 1])) {
        return std::nullopt;  // a second mark: a grouped number
    }
    if (mark == ',' && decimalMark != ',' && decimals == 3) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        // Without digits the "e" is left as following text, so "5em" gives 5 with length 1.
        if (const std::size_t end = SkipDigits(text, exponent); end > exponent) {
            digits.append(text.substr(at, end - at));
            at = end;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An overflowing number such as "1e999" is refused here.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return TypedNumber {value, at};
}
