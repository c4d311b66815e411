/*
 * Turns a string object into the bytes it stands for. A hexadecimal string's stored view is copied
 * out unchanged, while the text of any other object passes once, left to right, through the
 * backslash decoder. No state is kept between calls, and the caller owns the returned copy.
 */
#include "postscript/operators/string_bytes.h"

#include "postscript/postscript_object.h"

#include <string_view>

namespace {

/// The characters a string token stands for: strings keep their backslash sequences as written.
std::string Unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end is kept as it is, which also keeps the read of the next
        // character in range.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c >= '0' && c <= '7') {
            int value = 0;
            int digits = 0;
            // Takes at most three octal digits: \1234 yields byte 83 followed by the character 4.
            for (; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++digits, ++i)
                value = value * 8 + (text[i] - '0');
            // The loop stopped one past the last digit; stepping back lets the outer ++i land on
            // the next unread character.
            --i;
            out += static_cast<char>(value & 0xFF);
            continue;
        }
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case '\n':
            break;  // a line continued
        default:
            out += c;  // \\, \( and \), and a backslash before anything else
            break;
        }
    }
    return out;
}

}  // namespace

std::string StringBytes(const CZM_PostscriptVM_Object& string)
{
    const auto* hexadecimal = string.Is(CZM_PsKind::String)
        ? static_cast<const CZM_PostscriptVM_Object_String*>(&string)
        : nullptr;
    if (hexadecimal != nullptr && hexadecimal->IsHexadecimal())
        return std::string(hexadecimal->View());
    return Unescaped(string.ToText());
}
