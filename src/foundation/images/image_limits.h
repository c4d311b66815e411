// Size limits shared by every image decoder and by CZM_Image itself, and the unit conversion the
// encoders share. A file header can claim any
// size; these bounds keep a forged header from asking for more memory than a picture on a cutting
// mat could ever need, and keep every byte count inside the range of the types that hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace marlo::images {

/// Largest picture accepted: 100 megapixels (10,000 × 10,000), 400 MB at 32 bits per pixel.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;

/// The byte count of a width × height picture at bytesPerPixel, or nothing when either side is not
/// positive or the picture is larger than kMaxImagePixels.
inline std::optional<std::size_t> ImageByteCount(std::int64_t width, std::int64_t height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0)
        return std::nullopt;
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > kMaxImagePixels)
        return std::nullopt;
    return static_cast<std::size_t>(pixels * static_cast<std::uint64_t>(bytesPerPixel));
}

/// A resolution in dots per inch as the pixels per metre that PNG and BMP headers record, rounded;
/// 0 for none.
inline std::uint32_t PixelsPerMetre(int dotsPerInch)
{
    if (dotsPerInch <= 0)
        return 0;
    return static_cast<std::uint32_t>(static_cast<double>(dotsPerInch) / 0.0254 + 0.5);
}

/// The other way: pixels per metre as dots per inch, rounded; 0 for none (or less than half a dot).
inline int DotsPerInch(std::uint32_t pixelsPerMetre)
{
    return static_cast<int>(static_cast<double>(pixelsPerMetre) * 0.0254 + 0.5);
}

}  // namespace marlo::images
