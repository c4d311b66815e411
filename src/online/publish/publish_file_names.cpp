/*
 * Maps a title byte by byte to a file name, then replaces its leading dots, so "../a" becomes
 * "___a".
 */
#include "online/publish/publish_file_names.h"

std::string PublishFileTitle(std::string_view title)
{
    std::string name;
    name.reserve(title.size());
    for (const char c : title) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        name += c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    for (char& c : name) {
        if (c != '.')
            break;
        c = '_';
    }
    return name.empty() ? "_" : name;
}
