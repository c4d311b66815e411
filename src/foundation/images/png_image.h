// PNG, the program's own picture format: previews in project and design files, pattern tiles,
// thumbnails, the interface's bitmaps and pictures embedded in SVG files. CZM_ImagePng decodes
// PNG data; the writers make PNG files and blocks from 8-, 24- and 32-bit pictures.
#pragma once

#include "foundation/images/image.h"
#include "foundation/images/pixel_block.h"
#include "foundation/images/rows_beside.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

/// A PNG decoded by libpng with the program's transformations: 16-bit samples stripped, palettes,
/// low depths and transparency chunks expanded, grey made RGB, a gAMA chunk corrected for a 2.2
/// screen; a bKGD colour is recorded, and the picture keeps its own alpha. Shared by CZM_ImagePng
/// and the PNG media importer.
struct ZM_PngDecoded {
    int width = 0;
    int height = 0;
    int colorType = 0;  // of the file, as its header says
    int interlaceMethod = 0;
    int compressionMethod = 0;
    int filterMethod = 0;
    int channels = 0;  // after the transformations: 3 (R, G, B) or 4 (R, G, B, A)
    int sampleBytes = 0;  // bytes a pixel in `samples`: the channels, or 4 for RGB laid out as RGBA
    /// The bKGD colour, each component the low byte of its 16-bit value.
    std::optional<std::array<std::uint8_t, 3>> background;
    /// The pHYs chunk: pixels per unit and the unit (1 = metre), when present.
    std::optional<std::array<std::uint32_t, 3>> physical;
    std::vector<std::uint8_t> samples;  // rows from the top, width × channels bytes each
    /// Every row went to the rows beside alone, which needed no picture: `samples` is empty.
    bool rowsOnly = false;
};

/// Decodes a whole PNG held in memory; nothing for data that is not a complete, sound PNG
/// (a picture larger than the program's image limit included). Never reads past the span.
/// With the Rgba layout a picture without alpha has 255 as its fourth byte. `beside`, when given,
/// takes the rows as they are decoded where they are final as they come: a picture without alpha
/// or background colour, not interlaced, read with the Rgba layout. Once the whole data has proved
/// sound, every row has been taken. Where `beside` needs no picture, no picture is kept: the
/// result is `rowsOnly`.
std::optional<ZM_PngDecoded> DecodePngData(std::span<const std::uint8_t> data,
                                           CZM_DecodedLayout layout = CZM_DecodedLayout::AsDecoded,
                                           CZM_RowsBeside* beside = nullptr);

/// The resolution the pHYs chunk gives, in dots per inch, each 72 where the file gives none.
std::pair<int, int> PngDotsPerInch(const ZM_PngDecoded& decoded);

class CZM_ImagePng : public CZM_Image {
public:
    void FreePixels() override;
    /// Reads the whole file and decodes it at the file's own depth.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path) override;
    /// Decodes PNG data. requestedDepth 0 keeps the file's own (24, or 32 with alpha); 32 adds
    /// A = 255 to an opaque picture; 24 drops alpha. The samples stay straight (not premultiplied).
    /// On failure the image holds no pixels.
    [[nodiscard]] bool DecodeMemory(std::span<const std::uint8_t> data, int requestedDepth = 0);

    /// The alpha of pixel (x, y) when the decoded file had an alpha channel; 0 otherwise.
    int GetAlphaAt(int x, int y) const;

    int GetColorType() const { return colorType_; }
    int GetInterlaceMethod() const { return interlaceMethod_; }
    int GetChannels() const { return channels_; }
    const std::optional<std::array<std::uint8_t, 3>>& GetBackground() const { return background_; }

private:
    /// Turns the decoded rows into this image's pixels at the requested depth (0: the file's own)
    /// and keeps the header facts.
    [[nodiscard]] bool SetPixelsFromRows(ZM_PngDecoded&& decoded, int requestedDepth);

    int colorType_ = 0;
    int interlaceMethod_ = 0;
    int compressionMethod_ = 0;
    int filterMethod_ = 0;
    int channels_ = 0;
    std::optional<std::array<std::uint8_t, 3>> background_;
};

/// How hard the encoder compresses: Smallest for files that are kept and shared, Fast for working
/// copies that are made again from their picture. Runs, for large pictures written while the user
/// waits, matches only repeats of the preceding bytes: on photographs it is many times faster than
/// Smallest and no larger, on flat artwork larger by half or more. Standard, zlib's own level, is
/// for drawn artwork written while the user waits: a few per cent larger than Smallest and several
/// times faster. Every kind reads back as the same pixels.
enum class CZM_PngCompression { Smallest, Runs, Fast, Standard };

/// Encodes a PNG in memory, compression level 9 (1 when Fast, 6 when Standard, run-length matching
/// when Runs), 8 bits per
/// sample, not interlaced: 32-bit pictures as RGBA, 24-bit as RGB, 8-bit as RGB grey, or, with a palette (4
/// bytes per entry: B, G, R, unused; at most 256 entries), 8-bit index pictures as a palette PNG. A
/// resolution in dots per inch above 0 is recorded in a pHYs chunk (pixels per metre), so that other programs
/// open the picture at its size; without one the file has no pHYs. Empty on failure.
std::vector<std::uint8_t> EncodePngData(int width, int height, int bitsPerPixel,
                                        std::span<const std::uint8_t> pixels,
                                        std::span<const std::uint8_t> palette = {}, int xResolution = 0,
                                        int yResolution = 0,
                                        CZM_PngCompression compression = CZM_PngCompression::Smallest);

/// The same of a whole picture (8, 24 or 32 bits), without a resolution.
std::vector<std::uint8_t> EncodePngData(const CZM_Image& image, CZM_PngCompression compression);

/// Writes a PNG file as EncodePngData makes it, aside and renamed into place. A failed write leaves
/// its errno as the last file error.
[[nodiscard]] bool SavePngFile(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels,
                               const std::filesystem::path& path, std::span<const std::uint8_t> palette = {},
                               int xResolution = 0, int yResolution = 0,
                               CZM_PngCompression compression = CZM_PngCompression::Smallest);
