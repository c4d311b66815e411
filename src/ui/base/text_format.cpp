/*
 * Copies a format text and puts ready-made texts in place of its conversions, whatever their type
 * letter.
 */
#include "ui/base/text_format.h"

#include <cstring>
#include <vector>

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    return FillFormat(format, std::span<const std::string_view>(arguments.begin(), arguments.size()));
}

std::string FillFormat(std::string_view format, std::span<const std::string_view> values)
{
    std::size_t next = 0;
    std::string text;
    text.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        // Skip flags, width, precision and length up to the conversion letter.
        std::size_t end = i + 1;
        // In "%-5.2f mm" the skip passes '-', '5', '.' and '2' and stops at 'f', so the value
        // replaces those six characters and " mm" is copied on.
        while (end < format.size() && std::strchr("-+ #0123456789.*hlLqjzt", format[end]) != nullptr) {
            ++end;
        }
        // A conversion cut off by the end of the format is kept as written: "50%" stays "50%".
        if (end >= format.size()) {
            text.append(format.substr(i));
            break;
        }
        if (next < values.size()) {
            text.append(values[next]);
        }
        ++next;
        i = end;
    }
    return text;
}
