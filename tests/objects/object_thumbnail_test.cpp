#include "object_fixtures.h"
#include "objects/draw/draw_context.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

/// The pixel as 0x00BBGGRR from a premultiplied B, G, R, A surface (opaque pixels only).
std::uint32_t PixelAt(CZM_DrawContext& picture, int x, int y)
{
    const auto pixels = picture.GetPixels();
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.GetStride())
        + static_cast<std::size_t>(x) * 4;
    return pixels[at + 2] | (pixels[at + 1] << 8) | (pixels[at] << 16);
}

}  // namespace

TEST(ObjectThumbnail, FramedPictureRenderedOnlyWhenChanged)
{
    auto shape = MakeRect(0, 0, 96, 96);
    shape->SetFillColor(0x0000FF);
    CZM_DrawContext* picture = shape->GetThumbnail(0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), CZM_TalvoObject::kThumbnailSize);
    EXPECT_FALSE(shape->IsModified());
    // The frame is dark on the border, the ground white between frame and object.
    EXPECT_LT(PixelAt(*picture, 0, 13) & 0xFF, 0x80u);
    EXPECT_GT(PixelAt(*picture, 1, 1) & 0xFF, 0xF0u);
    EXPECT_EQ(PixelAt(*picture, 13, 13), 0x0000FFu);

    // Unchanged: the cached picture as it is, even when its pixels were painted over.
    picture->FillRect({0, 0, 26, 26}, 0xFF00FF00);
    EXPECT_EQ(shape->GetThumbnail(26, 26), picture);
    EXPECT_EQ(PixelAt(*picture, 13, 13), 0x00FF00u);

    shape->SetFillColor(0xFF0000);
    EXPECT_EQ(PixelAt(*shape->GetThumbnail(0, 0), 13, 13), 0xFF0000u);

    CZM_DrawContext* larger = shape->GetThumbnail(40, 40);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger->GetWidth(), 40);
    EXPECT_EQ(PixelAt(*larger, 20, 20), 0xFF0000u);
}

TEST(ObjectThumbnail, HairlinesOfALargeDrawingStayVisible)
{
    // A CAD drawing a yard across, of unfilled one-unit lines: fitted into the thumbnail, its
    // strokes would shrink to a twentieth of a pixel and leave the picture blank.
    auto shape = MakeRect(0, 0, 36 * 96, 36 * 96);
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeColor(0xFF000000u);
    shape->SetStrokeWidth(1.0);
    CZM_DrawContext* picture = shape->GetThumbnail(0, 0);
    ASSERT_NE(picture, nullptr);
    picture->Flush();
    std::uint32_t darkest = 0xFF;
    for (int y = 2; y < CZM_TalvoObject::kThumbnailSize - 2; ++y) {
        for (int x = 2; x < CZM_TalvoObject::kThumbnailSize - 2; ++x)
            darkest = std::min(darkest, PixelAt(*picture, x, y) & 0xFF);
    }
    EXPECT_LT(darkest, 0x80u) << "the outline shows";
    EXPECT_GT(PixelAt(*picture, 13, 13) & 0xFF, 0xF0u) << "and stays a line, not a fill";
}
