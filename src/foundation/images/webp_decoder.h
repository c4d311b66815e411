// WebP pictures held in memory (a picture embedded in or beside an SVG drawing), decoded with
// libwebp into 32-bit R, G, B, A pixels: still lossy and lossless files, with or without alpha
// (an animation is refused). A picture larger than the program takes is refused from its header,
// before any pixel is decoded.
#pragma once

#include <cstdint>
#include <span>

class CZM_Image;

/// Whether the bytes start as a WebP file does ("RIFF", a size, "WEBP").
[[nodiscard]] bool IsWebp(std::span<const std::uint8_t> bytes);

/// Decodes a whole WebP file into the image (32 bits, alpha set where the file has it); false,
/// the image unchanged, for a damaged file or one past the picture size limit.
[[nodiscard]] bool DecodeWebp(std::span<const std::uint8_t> bytes, CZM_Image& image);
