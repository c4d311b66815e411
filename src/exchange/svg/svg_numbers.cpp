#include "exchange/svg/svg_numbers.h"

#include <charconv>
#include <cmath>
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
    std::size_t begin = pos;
    if (text[begin] == '+') {
        ++begin;  // from_chars refuses a leading plus
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + begin, text.data() + end, value);
    if (result.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > kMaxCoordinate) {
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
