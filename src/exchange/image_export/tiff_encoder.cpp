#include "exchange/image_export/tiff_encoder.h"

#include <limits>

namespace {

enum class TiffType : std::uint16_t { Short = 3, Long = 4, Rational = 5 };

/// Little-endian output with the IFD entries kept in tag order, as readers require.
class TiffBytes {
public:
    explicit TiffBytes(std::vector<std::uint8_t>& out)
        : out_(out)
    { }

    void U16(std::uint32_t value)
    {
        out_.push_back(static_cast<std::uint8_t>(value));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    /// An entry whose value fits the four value bytes (one short or one long) or an offset.
    void Entry(std::uint16_t tag, TiffType type, std::uint32_t count, std::uint32_t value)
    {
        U16(tag);
        U16(static_cast<std::uint16_t>(type));
        U32(count);
        if (type == TiffType::Short && count == 1) {
            U16(value);
            U16(0);
        } else {
            U32(value);
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace

std::vector<std::uint8_t> EncodeTiffData(int width, int height, int bytesPerPixel,
                                         std::span<const std::uint8_t> pixels, int dotsPerInch)
{
    if (width < 1 || height < 1 || (bytesPerPixel != 3 && bytesPerPixel != 4) || dotsPerInch < 1)
        return {};
    const std::uint64_t imageBytes
        = std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(bytesPerPixel);
    if (pixels.size() < imageBytes || imageBytes > std::numeric_limits<std::uint32_t>::max() / 2)
        return {};

    const bool alpha = bytesPerPixel == 4;
    const std::uint16_t entryCount = alpha ? 13 : 12;
    // Layout: header (8), IFD (2 + 12 × entries + 4), bits per sample (2 × samples),
    // x and y resolution (8 each), then the pixels.
    const std::uint32_t ifdOffset = 8;
    const std::uint32_t bitsOffset = ifdOffset + 2 + 12u * entryCount + 4;
    const std::uint32_t xResolutionOffset = bitsOffset + 2u * static_cast<std::uint32_t>(bytesPerPixel);
    const std::uint32_t yResolutionOffset = xResolutionOffset + 8;
    const std::uint32_t pixelOffset = yResolutionOffset + 8;

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + imageBytes);
    TiffBytes tiff(out);
    out.push_back('I');
    out.push_back('I');
    tiff.U16(42);
    tiff.U32(ifdOffset);

    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    const auto samples = static_cast<std::uint32_t>(bytesPerPixel);
    tiff.U16(entryCount);
    tiff.Entry(256, TiffType::Long, 1, w);  // image width
    tiff.Entry(257, TiffType::Long, 1, h);  // image length
    tiff.Entry(258, TiffType::Short, samples, bitsOffset);  // bits per sample
    tiff.Entry(259, TiffType::Short, 1, 1);  // no compression
    tiff.Entry(262, TiffType::Short, 1, 2);  // RGB
    tiff.Entry(273, TiffType::Long, 1, pixelOffset);  // the one strip
    tiff.Entry(277, TiffType::Short, 1, samples);  // samples per pixel
    tiff.Entry(278, TiffType::Long, 1, h);  // rows per strip
    tiff.Entry(279, TiffType::Long, 1, static_cast<std::uint32_t>(imageBytes));  // strip bytes
    tiff.Entry(282, TiffType::Rational, 1, xResolutionOffset);
    tiff.Entry(283, TiffType::Rational, 1, yResolutionOffset);
    tiff.Entry(296, TiffType::Short, 1, 2);  // resolution in inches
    if (alpha)
        tiff.Entry(338, TiffType::Short, 1, 2);  // extra sample: unassociated alpha
    tiff.U32(0);  // no further IFD

    for (std::uint32_t i = 0; i < samples; ++i)
        tiff.U16(8);
    for (int axis = 0; axis < 2; ++axis) {
        tiff.U32(static_cast<std::uint32_t>(dotsPerInch));
        tiff.U32(1);
    }
    out.insert(out.end(), pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(imageBytes));
    return out;
}
