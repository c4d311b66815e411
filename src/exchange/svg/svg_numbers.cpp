#include "exchange/svg/svg_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace svg {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The value of a decimal of few digits computed directly: a mantissa below 2^53 and a power of
/// ten up to 10^22 are both exact doubles, so one multiplication or division rounds once, to the
/// same nearest double that from_chars gives. Nothing when the digits are too many for that.
std::optional<double> FastDecimal(std::string_view text, std::size_t begin, std::size_t end)
{
    static constexpr double kPowers[]
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = begin;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') {
        ++i;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;  // significant digits taken into the mantissa
    int scale = 0;  // digits after the point
    bool fraction = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (!IsDigit(c)) {
            break;  // the exponent
        }
        if (mantissa != 0 || c != '0') {
            if (++digits > 15) {
                return std::nullopt;
            }
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        scale += fraction ? 1 : 0;
    }
    int exponent = 0;
    if (i < end) {  // 'e' or 'E', then digits the extent check has seen
        ++i;
        const bool down = text[i] == '-';
        if (text[i] == '-' || text[i] == '+') {
            ++i;
        }
        for (; i < end; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 400) {
                return std::nullopt;
            }
        }
        exponent = down ? -exponent : exponent;
    }
    const int power = exponent - scale;
    if (power < -22 || power > 22) {
        return std::nullopt;
    }
    double value = static_cast<double>(mantissa);
    value = power < 0 ? value / kPowers[-power] : value * kPowers[power];
    return negative ? -value : value;
}

}  // namespace

void SkipSpaces(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
}

void SkipSeparators(std::string_view text, std::size_t& pos)
{
    SkipSpaces(text, pos);
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        SkipSpaces(text, pos);
    }
}

std::optional<double> ReadNumber(std::string_view text, std::size_t& pos)
{
    // Find the extent by the SVG number grammar first: from_chars alone would accept "inf", hex
    // floats and would swallow the second dot of "1.5.5".
    std::size_t end = pos;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
        ++end;
    }
    const std::size_t digitsStart = end;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    bool any = end > digitsStart;
    if (end < text.size() && text[end] == '.') {
        ++end;
        const std::size_t fractionStart = end;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
        }
        any = any || end > fractionStart;
    }
    if (!any) {
        return std::nullopt;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent])) {
            while (exponent < text.size() && IsDigit(text[exponent])) {
                ++exponent;
            }
            end = exponent;
        }
    }
    double value = 0.0;
    if (const auto fast = FastDecimal(text, pos, end)) {
        value = *fast;
    } else {
        std::size_t begin = pos;
        if (text[begin] == '+') {
            ++begin;  // from_chars refuses a leading plus
        }
        const auto result = std::from_chars(text.data() + begin, text.data() + end, value);
        if (result.ec != std::errc()) {
            return std::nullopt;
        }
    }
    if (!std::isfinite(value) || std::fabs(value) > kMaxCoordinate) {
        return std::nullopt;
    }
    pos = end;
    return value;
}

std::optional<double> ParseNumber(std::string_view text)
{
    text = Trim(text);
    std::size_t pos = 0;
    const auto value = ReadNumber(text, pos);
    if (!value || pos != text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace svg
