/*
 * Turns plain text into HTML in one pass over repaired UTF-8, building a new string that
 * WriteEscapedText hands on in a single call.
 */
#include "foundation/html/html_writer.h"

#include "foundation/xml/xml_writer_escape.h"

#include <utf8.h>

CZM_HtmlWriter& CZM_HtmlWriter::WriteEscapedText(std::string_view text)
{
    if (!text.empty()) {
        WriteText(Escape(text));
    }
    return *this;
}

std::string CZM_HtmlWriter::Escape(std::string_view text)
{
    std::string repaired;
    // The repair must come first: the unchecked decoder below does no validation and could run
    // past the end on a cut sequence.
    text = markup::ValidUtf8(text, repaired);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (auto it = text.begin(); it != text.end();) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 0x80) {
            // next moves the iterator past the whole character, so bytes C3 A9 give one reference,
            // for U+00E9.
            markup::AppendCharacterReference(out, utf8::unchecked::next(it));
            continue;
        }
        ++it;
        switch (byte) {
        case '\n':
        case '\r':
            out += "<br>";
            break;
        default:
            if (const char* entity = markup::ReservedCharacterEntity(byte)) {
                out += entity;
            } else {
                out += static_cast<char>(byte);
            }
        }
    }
    return out;
}
