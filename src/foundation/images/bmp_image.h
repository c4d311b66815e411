// Windows bitmap files: read as imported pictures, written as image exports, as the bitmap
// tracers' input and as the 1-bit thumbnails of cutting-machine files. The reader takes 1-, 4-,
// 8-, 16-, 24- and 32-bit files, run-length coded 4- and 8-bit ones, and 16- and 32-bit ones with
// colour and alpha masks, with the 12-byte core header, BITMAPINFOHEADER or a later, longer
// header, and prints what stops it on standard output.
#pragma once

#include "foundation/images/image.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class CZM_PackedImage;
class CZM_RowsBeside;

class CZM_ImageBmp : public CZM_Image {
public:
    /// Also forgets width, height and depth.
    void FreePixels() override;
    /// Reads a BMP file into a 24-bit image, or a 32-bit one with straight alpha when the file
    /// carries opacity, at the file's resolution (72 dpi on an axis it leaves at 0); on failure the
    /// image keeps its previous pixels.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path) override;
    /// The same from a BMP held in memory.
    [[nodiscard]] bool DecodeMemory(std::span<const std::uint8_t> data);
};

/// A decoded BMP as three planes of width × height samples, rows from the top of the picture, and
/// a fourth of opacity (255 opaque) when the file carries one. bitsPerPixel is 24 for true-colour
/// and palette files and 8 for 8-bit files without a palette (whose green and blue planes equal
/// the red one).
struct ZM_BmpPlanes {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::uint32_t xPixelsPerMetre = 0;  // 0: the file does not say
    std::uint32_t yPixelsPerMetre = 0;
    std::vector<std::uint8_t> red;
    std::vector<std::uint8_t> green;
    std::vector<std::uint8_t> blue;
    std::vector<std::uint8_t> alpha;  // empty: the picture is opaque
};

/// The same from memory.
[[nodiscard]] bool ReadBmpData(std::span<const std::uint8_t> data, ZM_BmpPlanes& planes);

/// A decoded BMP at four bytes a pixel, R, G, B, A, rows from the top: the planes' pixels, opaque
/// (255) where the file carries no opacity.
struct ZM_BmpRgba {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::uint32_t xPixelsPerMetre = 0;  // 0: the file does not say
    std::uint32_t yPixelsPerMetre = 0;
    std::vector<std::uint8_t> pixels;
};

/// ReadBmpData's picture made straight at four bytes a pixel: the rows of an uncompressed file are
/// read from where they are stored into one block, with no plane or copy of the picture's size
/// between. False, with the same message, where ReadBmpData fails.
[[nodiscard]] bool ReadBmpDataRgba(std::span<const std::uint8_t> data, ZM_BmpRgba& picture);

/// What ReadBmpDataPacked did with a file.
enum class ZM_BmpPacked { Read, NotIndexed, Unreadable };

/// Reads an uncompressed file of 1, 4 or 8 bits a pixel held whole into a packed picture as it is
/// stored: its one-bit rows as they are, other rows a byte a pixel, the colours each index gives
/// (grey for an 8-bit file without a palette), so that its 32-bit rows are ReadBmpDataRgba's;
/// `facts` gets the size and the resolution, no pixels. NotIndexed, with nothing printed, for
/// another file; Unreadable, with ReadBmpData's message, for a file whose headers it refuses.
[[nodiscard]] ZM_BmpPacked ReadBmpDataPacked(std::span<const std::uint8_t> data, CZM_PackedImage& image,
                                             ZM_BmpRgba& facts);

/// What HandBmpRowsRgba did with a file.
enum class ZM_BmpRowsHanded { All, NotHanded, Unreadable };

/// Hands the rows of an uncompressed file held whole and without opacity (every 1-, 4-, 8- and
/// 24-bit one, and 16- and 32-bit ones without an alpha mask) to `beside`, from the top, as
/// ReadBmpDataRgba's pixels, a batch at a time, and keeps none; `facts` gets the size and the
/// resolution, no pixels. NotHanded, with nothing printed or handed over, for another file or when
/// `beside` wants none of it: ReadBmpDataRgba reads it. Unreadable, with ReadBmpData's message,
/// for a file whose headers it refuses.
[[nodiscard]] ZM_BmpRowsHanded HandBmpRowsRgba(std::span<const std::uint8_t> data, CZM_RowsBeside& beside,
                                               ZM_BmpRgba& facts);

/// Writes a 24-bit BMP of an 8-bit (grey), 24- or 32-bit (alpha dropped) picture, with an optional
/// palette block (4 bytes per entry) after the headers. A resolution in dots per inch above 0 is
/// recorded as pixels per metre; without one those fields are 0.
[[nodiscard]] bool SaveBmpFile(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels,
                               const std::filesystem::path& path, std::span<const std::uint8_t> palette = {},
                               int xResolution = 0, int yResolution = 0);
/// Writes a 1-bit BMP: white where any of R, G, B (or the grey sample) is above 179, else black.
[[nodiscard]] bool SaveMonochromeBmpFile(int width, int height, int bitsPerPixel,
                                         std::span<const std::uint8_t> pixels,
                                         const std::filesystem::path& path);

/// The BMP file bytes the two writers produce.
std::vector<std::uint8_t> EncodeBmpData(int width, int height, int bitsPerPixel,
                                        std::span<const std::uint8_t> pixels,
                                        std::span<const std::uint8_t> palette = {}, int xResolution = 0,
                                        int yResolution = 0);
std::vector<std::uint8_t> EncodeMonochromeBmpData(int width, int height, int bitsPerPixel,
                                                  std::span<const std::uint8_t> pixels);
