// CZM_DxfBinaryReader: reads a binary DXF drawing, the same group codes and values as a text
// DXF stored as bytes after a sentinel line, and gives it back as the text form, which the DXF
// reader then reads as it reads any text drawing.
//
// Layout: the 22-byte sentinel "AutoCAD Binary DXF\r\n\x1a\0", then groups of a code and a
// value, little-endian. Codes are two bytes in drawings from release 13 on; older drawings use
// one byte, with 255 announcing a two-byte code. The code's range gives the value's type: a
// NUL-terminated string, an 8-byte double, a 2-, 4- or 8-byte integer, a 1-byte flag, or a chunk
// of bytes led by its length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CZM_DxfBinaryReader {
public:
    /// The sentinel that opens every binary DXF file.
    static constexpr std::string_view kSentinel {"AutoCAD Binary DXF\r\n\x1a\0", 22};
    /// Longest string value passed on; the text reader takes no longer line, and no value the
    /// drawing's geometry uses comes near it.
    static constexpr std::size_t kMaxString = 1000;

    /// True when the bytes begin with the sentinel.
    static bool IsBinary(std::span<const std::uint8_t> bytes);

    /// The text DXF of the groups, or nothing with a message in `error` for a file that is
    /// truncated, holds a code no DXF has, or a number that is not finite.
    [[nodiscard]] static std::optional<std::string> ToText(std::span<const std::uint8_t> bytes,
                                                           std::string& error);
};
