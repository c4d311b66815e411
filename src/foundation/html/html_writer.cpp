#include "foundation/html/html_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>

#include <utf8.h>

namespace {

void AppendCodePointReference(std::string& out, std::uint32_t codePoint)
{
    std::array<char, 8> digits {};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), codePoint, 16);
    out += "&#x";
    if (end - digits.data() < 2)
        out += '0';
    out.append(digits.data(), end);
    out += ';';
}

}  // namespace

CZM_HtmlWriter& CZM_HtmlWriter::WriteEscapedText(std::string_view text)
{
    if (!text.empty())
        WriteText(Escape(text));
    return *this;
}

std::string CZM_HtmlWriter::Escape(std::string_view text)
{
    std::string valid;
    if (!utf8::is_valid(text.begin(), text.end())) {
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), 0xFFFD);
        text = valid;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (auto it = text.begin(); it != text.end();) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 0x80) {
            AppendCodePointReference(out, utf8::unchecked::next(it));
            continue;
        }
        ++it;
        switch (byte) {
        case '\n':
        case '\r':
            out += "<br>";
            break;
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += static_cast<char>(byte);
        }
    }
    return out;
}
