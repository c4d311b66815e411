// CZM_HtmlWriter: writes a small HTML document (the help page of a published design or a shared
// project) from fixed markup and plain text. Plain text is escaped so that it shows as typed: the
// markup characters become entity references, every line break becomes "<br>", and every
// character beyond ASCII becomes one numeric character reference, so the page reads the same in
// any encoding a viewer guesses.
//
// The file goes through CZM_FileWriter: it replaces an older file only when Close succeeds.
#pragma once

#include "foundation/files/file_writer.h"

#include <string>
#include <string_view>

class CZM_HtmlWriter : public CZM_FileWriter {
public:
    CZM_HtmlWriter() = default;

    /// Writes the text escaped (see Escape) in one piece; an empty text writes nothing.
    CZM_HtmlWriter& WriteEscapedText(std::string_view text);

    /// The HTML form of a plain text: line feed and carriage return each become "<br>" (so a
    /// carriage return and line feed pair gives two), the five characters " & ' < > become
    /// entity references, a character of U+0080 and beyond becomes "&#x...;" with its code point
    /// in lower-case hexadecimal (two digits at least), and invalid UTF-8 counts as U+FFFD.
    /// Other bytes below 0x80, tab and control characters included, stay as they are.
    static std::string Escape(std::string_view text);
};
