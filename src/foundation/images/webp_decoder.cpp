/*
 * Recognises WebP data by its signature and decodes it to 32-bit pixels. The header is read first,
 * so that the buffer is sized from checked dimensions before libwebp fills it.
 */
#include "foundation/images/webp_decoder.h"

#include "foundation/images/image.h"
#include "foundation/images/image_limits.h"

#include <webp/decode.h>

#include <algorithm>
#include <vector>

bool IsWebp(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint8_t kRiff[] = {'R', 'I', 'F', 'F'};
    constexpr std::uint8_t kWebp[] = {'W', 'E', 'B', 'P'};
    // The length is tested first, as both comparisons read within the first 12 bytes. Bytes 4 to 7
    // hold the file's size and are not compared.
    return bytes.size() >= 12 && std::equal(std::begin(kRiff), std::end(kRiff), bytes.begin())
        && std::equal(std::begin(kWebp), std::end(kWebp), bytes.begin() + 8);
}

bool DecodeWebp(std::span<const std::uint8_t> bytes, CZM_Image& image)
{
    WebPBitstreamFeatures features {};
    if (!IsWebp(bytes) || WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        return false;
    }
    const auto size = marlo::images::ImageByteCount(features.width, features.height, 4);
    if (!size) {
        return false;
    }
    std::vector<std::uint8_t> pixels(*size);
    const int stride = features.width * 4;
    if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), pixels.data(), pixels.size(), stride) == nullptr) {
        return false;
    }
    // Built in a local image, so a failing Create leaves the caller's picture as it was.
    CZM_Image decoded;
    if (!decoded.Create(features.width, features.height, 32, std::move(pixels))) {
        return false;
    }
    decoded.SetHasAlpha(features.has_alpha != 0);
    image = std::move(decoded);
    return true;
}
