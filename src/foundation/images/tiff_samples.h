// The TIFF pictures that libtiff's RGBA reader does not take, or takes without their opacity:
// 16-bit CMYK and floating-point samples it refuses or fails on, and CMYK, palette and grey
// pictures with an alpha channel, whose alpha it drops or misreads. Their samples are read strip by
// strip or tile by tile and made R, G, B, A.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

typedef struct tiff TIFF;

/// Whether the picture is one the RGBA reader would refuse or read without its alpha, and this
/// reader can read: 8- or 16-bit whole samples or 32-bit floating-point ones, grey, RGB, palette
/// or CMYK, with at most extra samples after the colour.
[[nodiscard]] bool NeedsTiffSampleReader(TIFF* tiff);

/// The pixels of such a picture as straight R, G, B, A (4 bytes each), rows in the order the file
/// stores them; nothing when a strip or tile cannot be read. The caller has checked that width ×
/// height × 4 bytes fit the picture limits.
std::optional<std::vector<std::uint8_t>> ReadTiffSamplesAsRgba(TIFF* tiff, std::uint32_t width,
                                                               std::uint32_t height);
