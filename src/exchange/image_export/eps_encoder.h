// An Encapsulated PostScript writer for exported pictures: the page as one RGB image, losslessly
// compressed (Flate, then ASCII85 so the file stays text), on a bounding box of the picture's true
// size in points. Readers need PostScript Level 3 for the Flate filter.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// The whole file for width × height pixels of 3 bytes (R, G, B), rows from the top without
/// padding, at the resolution in dots per inch. `title` goes into the header comments with
/// anything but printable ASCII dropped. Empty for a short buffer, a bad size or resolution.
std::string EncodeEpsData(int width, int height, std::span<const std::uint8_t> rgb, double dotsPerInchX,
                          double dotsPerInchY, std::string_view title);

/// ASCII85 of the bytes with the "~>" end mark, in lines of at most 75 characters, none of them
/// starting with '%' (which document-structure readers would take for a comment).
std::string EncodeAscii85(std::span<const std::uint8_t> bytes);
