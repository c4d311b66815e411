// Small picture files for the image tests, written directly with the format libraries so that each
// test can ask for exactly the chunks, markers and tags it is about.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlo::test {

/// A PNG written by libpng. samples are rows of width × channels bytes (× 2 at bit depth 16, high
/// byte first) in the file's own colour type.
struct PngFixture {
    int width = 1;
    int height = 1;
    int colorType = 2;  // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    std::vector<std::uint8_t> samples;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> transparency;  // tRNS for palette files
    std::optional<std::array<std::uint16_t, 3>> background;  // bKGD (R, G, B or grey in [0])
    std::optional<std::array<std::uint32_t, 3>> physical;  // pHYs x, y, unit
    bool interlaced = false;
};
std::vector<std::uint8_t> MakePng(const PngFixture& fixture);

/// One image of a GIF written by giflib; rows are given top to bottom and written in interlace
/// order when interlaced is set.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    bool interlaced = false;
    std::vector<std::uint8_t> indices;
    std::vector<std::array<std::uint8_t, 3>> localTable;
    std::optional<int> transparentIndex;  // written as a graphic control extension
};
std::vector<std::uint8_t> MakeGif(int screenWidth, int screenHeight, int background,
                                  const std::vector<std::array<std::uint8_t, 3>>& globalTable,
                                  const std::vector<GifFrame>& frames);

/// A JPEG written by libjpeg from samples of 1 (grey), 3 (RGB) or 4 (CMYK) components per pixel.
struct JpegFixture {
    int width = 8;
    int height = 8;
    int components = 3;
    std::vector<std::uint8_t> samples;
    int quality = 95;
    bool adobeMarker = false;  // CMYK only; the samples are then stored inverted, as such writers do
    bool ycck = false;  // with adobeMarker: CMYK coded as YCCK
    std::optional<std::array<int, 3>> density;  // unit, x, y
    bool jfif = true;  // write the JFIF header
    std::vector<std::vector<std::uint8_t>> app2Markers;  // written as they are
    std::vector<std::uint8_t> exif;  // an APP1 marker's data, when not empty
    bool progressive = false;  // in libjpeg's simple progression of scans
};
std::vector<std::uint8_t> MakeJpeg(const JpegFixture& fixture);
/// An APP1 Exif block holding only an orientation tag, in either byte order.
std::vector<std::uint8_t> ExifOrientationBlock(int orientation, bool bigEndian = false);
/// An APP2 ICC chunk: "ICC_PROFILE\0", sequence number, count, data.
std::vector<std::uint8_t> IccChunk(int sequence, int count, const std::vector<std::uint8_t>& data);

/// A TIFF written by libtiff, RGB or RGBA, 8 bits per sample unless told otherwise; samples past
/// the colour ones are one of opacity.
struct TiffFixture {
    int width = 1;
    int height = 1;
    int samplesPerPixel = 3;
    std::vector<std::uint8_t> samples;
    std::optional<std::array<float, 2>> resolution;
    int resolutionUnit = 2;  // inch
    int orientation = 1;  // the orientation tag, written when it is not 1
    int bitsPerSample = 8;
    int photometric = 2;  // RGB; 1 grey, 5 CMYK
    int sampleFormat = 1;  // whole numbers; 3 floating point
    bool associated = false;  // opacity premultiplied into the colour
};
bool WriteTiff(const std::string& path, const TiffFixture& fixture);

/// A BMP file assembled field by field.
struct BmpFixture {
    int width = 1;
    int height = 1;  // negative for rows stored top down
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint8_t> palette;  // 4 bytes per entry, B, G, R, A, as stored
    std::uint32_t gapBeforePixels = 0;  // bytes between the palette and the pixel data
    std::vector<std::uint8_t> rows;  // as stored, padding included
    std::vector<std::uint32_t> headerMasks;  // R, G, B (and A) masks inside a header longer than 40 bytes
};
std::vector<std::uint8_t> MakeBmp(const BmpFixture& fixture);

}  // namespace marlo::test
