// Size limits shared by every image decoder and by CZM_Image itself. A file header can claim any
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

}  // namespace marlo::images
