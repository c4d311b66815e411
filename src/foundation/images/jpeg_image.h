// JPEG: photographs and pattern tiles beside project files, page exports and the small previews
// of design files. CZM_ImageJpg decodes grey, RGB and CMYK JPEGs (CMYK through the embedded ICC
// profile, or the light the inks leave without one); the writers make baseline JFIF files.
#pragma once

#include "foundation/images/image.h"
#include "foundation/images/pixel_block.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

/// A JPEG decoded to R, G, B, with what the JFIF header says about its resolution. Shared by
/// CZM_ImageJpg and the JPEG media importer.
struct ZM_JpegDecoded {
    int width = 0;
    int height = 0;
    int components = 0;  // of the decoded colour space: 1 grey, 3 RGB, 4 CMYK
    int densityUnit = 0;  // 0 none, 1 dots per inch, 2 dots per centimetre
    int xDensity = 0;
    int yDensity = 0;
    int orientation = 1;  // the Exif orientation, 1 to 8; 1 (upright) when the file gives none
    std::vector<std::uint8_t> rgb;  // rows from the top, width × pixelBytes bytes each
    int pixelBytes = 3;  // 4 when laid out as R, G, B, 255
};

/// Turns and mirrors the decoded pixels as the Exif orientation says the picture is seen, so that
/// it stands upright; the densities swap with the sides. Imported photos take this; the samples of a
/// PDF page's image, and pictures a project stored with their own placement, do not.
void ApplyJpegOrientation(ZM_JpegDecoded& decoded);

/// Decodes a whole JPEG held in memory. Nothing for a damaged or truncated file, or one larger
/// than the program's image limit; the library's message code then goes to errorCode when given.
/// With the Rgba layout every pixel has a fourth byte of 255.
std::optional<ZM_JpegDecoded> DecodeJpegData(std::span<const std::uint8_t> data, int* errorCode = nullptr,
                                             CZM_DecodedLayout layout = CZM_DecodedLayout::AsDecoded);

/// The samples of a JPEG as its colour space holds them, before any turn into RGB: grey, RGB or
/// CMYK (YCCK data come as CMYK), one byte each, rows from the top. CMYK samples stay as the file
/// stores them: those of Adobe writers hold their inks inverted, which invertedInks says.
struct ZM_JpegSamples {
    int width = 0;
    int height = 0;
    int components = 0;  // 1 grey, 3 RGB, 4 CMYK
    bool invertedInks = false;
    std::vector<std::uint8_t> samples;
};

/// Decodes a whole JPEG held in memory to its samples; nothing where DecodeJpegData gives nothing.
std::optional<ZM_JpegSamples> DecodeJpegSamples(std::span<const std::uint8_t> data);

/// True when the data start with a complete JPEG image header that libjpeg reads without error.
[[nodiscard]] bool ReadJpegHeader(std::span<const std::uint8_t> data);

/// The ICC profile embedded in a JPEG's APP2 markers, reassembled in sequence order; empty when the
/// file has none or its chunks do not agree.
std::vector<std::uint8_t> ReadIccProfileFromJpeg(std::span<const std::uint8_t> data);

class CZM_ImageJpg : public CZM_Image {
public:
    /// Decodes a JPEG file: 24 bits for grey and RGB files, 32 (A = 255) for CMYK files.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path) override;
    [[nodiscard]] bool DecodeMemory(std::span<const std::uint8_t> data);

    /// The library's message code of the last failed decode, 0 when none.
    int GetLastLibraryError() const { return lastLibraryError_; }

private:
    int lastLibraryError_ = 0;
};

/// How a JPEG file is written: quality 0..100 and resolution in dots per inch.
struct ZM_JpegSaveOptions {
    int quality = 80;
    int xResolution = 72;
    int yResolution = 72;

    [[nodiscard]] bool SaveImage(const CZM_Image& image, const std::filesystem::path& path) const;
};

/// Encodes a 24- or 32-bit picture (alpha dropped) as a baseline JFIF JPEG in memory. With a
/// resolution other than 72 × 72 dpi the header records it; otherwise the library's default
/// density is written. Empty on failure.
std::vector<std::uint8_t> EncodeJpegData(int width, int height, int bitsPerPixel,
                                         std::span<const std::uint8_t> pixels, int quality,
                                         int xResolution = 72, int yResolution = 72);

/// Writes a JPEG file as EncodeJpegData makes it, aside and renamed into place.
[[nodiscard]] bool SaveJpegFile(const ZM_JpegSaveOptions& options, int width, int height, int bitsPerPixel,
                                std::span<const std::uint8_t> pixels, const std::filesystem::path& path);
