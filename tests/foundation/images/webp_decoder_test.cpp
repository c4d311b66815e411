#include "foundation/images/webp_decoder.h"

#include "foundation/images/image.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

/// A lossless WebP header claiming a picture of `width` × `height` pixels, and no pixels.
std::vector<std::uint8_t> ClaimedSize(int width, int height)
{
    std::vector<std::uint8_t> file = Bytes(std::string("RIFF\x1A\0\0\0WEBPVP8L\x0E\0\0\0\x2F", 21));
    const std::uint32_t bits
        = static_cast<std::uint32_t>(width - 1) | static_cast<std::uint32_t>(height - 1) << 14;
    for (int i = 0; i < 4; ++i) {
        file.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    file.resize(file.size() + 9, 0);
    return file;
}

}  // namespace

TEST(WebpDecoder, DecodesThePicturesPixelsWithTheirAlpha)
{
    // The 40 x 30 test picture: a red block at the top left, a clear block at the bottom right.
    const std::vector<std::uint8_t> file = Bytes(marlo::test::ReadFileBytes(
        marlo::test::SourcePath("tests/exchange/svg/fixtures/pictures/art/blocks.webp")));
    ASSERT_TRUE(IsWebp(file));
    CZM_Image image;
    ASSERT_TRUE(DecodeWebp(file, image));
    ASSERT_EQ(image.GetWidth(), 40);
    ASSERT_EQ(image.GetHeight(), 30);
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_TRUE(image.HasAlpha());
    const auto pixel = [&](int x, int y) {
        const auto* p = image.GetPixels().data() + (static_cast<std::size_t>(y) * 40 + x) * 4;
        return std::vector<int> {p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(2, 2), (std::vector<int> {200, 30, 40, 255}));
    EXPECT_EQ(pixel(39, 29)[3], 0);
}

TEST(WebpDecoder, RefusesDamagedFilesAndPicturesPastTheSizeLimitUnchanged)
{
    // A header claiming 16,384 × 16,384 pixels is refused before any pixel is decoded; a file cut
    // short, one of another kind and nothing at all are refused too, and the image is left as it was.
    const std::vector<std::uint8_t> file = Bytes(marlo::test::ReadFileBytes(
        marlo::test::SourcePath("tests/exchange/svg/fixtures/pictures/art/blocks.webp")));
    const std::vector<std::uint8_t> cut(file.begin(),
                                        file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
    for (const std::vector<std::uint8_t>& bad :
         {ClaimedSize(16384, 16384), cut, Bytes("GIF89a not a webp"), std::vector<std::uint8_t> {}}) {
        CZM_Image image;
        ASSERT_TRUE(image.Create(2, 2, 24));
        EXPECT_FALSE(DecodeWebp(bad, image));
        EXPECT_EQ(image.GetWidth(), 2);
    }
    EXPECT_TRUE(IsWebp(ClaimedSize(16384, 16384)));
}
