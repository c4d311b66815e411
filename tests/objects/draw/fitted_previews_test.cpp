/*
 * Draws object lists onto transparent surfaces and measures which pixels received paint, to check
 * how previews are scaled, centred, cropped and filled. One inch is 96 internal units, and boxes
 * are given as left, top, right, bottom. PaintedArea scans the whole surface through IsPainted, so
 * a stray pixel anywhere widens the measured rectangle. The tests own the shapes and the lists
 * hold plain pointers, so the shapes must outlive each draw.
 */
#include "objects/draw/fitted_previews.h"

#include "objects/draw/draw_context.h"

#include "../object_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

bool IsPainted(CZM_DrawContext& context, int x, int y)
{
    // The fourth byte of a pixel is its alpha, so even a faint antialiased edge counts as painted.
    return context.GetPixels()[static_cast<std::size_t>(y) * context.GetStride() + x * 4 + 3] != 0;
}

/// The painted rows and columns of a picture: first and last of each.
ZM_ImageRect PaintedArea(CZM_DrawContext& context)
{
    // Starts inside out, so the first painted pixel sets all four sides; a blank picture returns
    // -1 for right and bottom.
    ZM_ImageRect area {context.GetWidth(), context.GetHeight(), -1, -1};
    for (int y = 0; y < context.GetHeight(); ++y) {
        for (int x = 0; x < context.GetWidth(); ++x) {
            if (!IsPainted(context, x, y))
                continue;
            area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x),
                    std::max(area.bottom, y)};
        }
    }
    return area;
}

}  // namespace

TEST(FittedPreviews, ObjectsAreFittedAndCentredInTheBox)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> rects;  // internal units
        ZM_ImageRect painted;  // inclusive pixel rows and columns, in a 96 × 96 box at (10, 10)
    };
    // The larger extent sets the scale: 192 x 96 units at 1/2 gives 96 x 48 pixels, so rows start
    // at 10 + (96 - 48) / 2 = 34 and end at 81. For 288 x 96 the scale is 1/3, giving 32 rows from
    // 42 to 73.
    const Case cases[] = {
        {"one 2 x 1 inch object", {{96, 96, 288, 192}}, {10, 34, 105, 81}},
        {"two objects side by side", {{0, 0, 96, 96}, {192, 0, 288, 96}}, {10, 42, 105, 73}},
        // A vertical line: one inch wide for the fit, so it sits on the box's left edge.
        {"a zero-width object counts as one inch", {{48, 0, 48, 96}}, {10, 10, 10, 105}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        CZM_ObjectList list;
        for (const auto& r : c.rects) {
            shapes.push_back(MakeRect(r[0], r[1], r[2], r[3]));
            // A rectangle without width has no area to fill, so it needs its stroke; the others
            // drop theirs so that paint ends at the geometry.
            if (r[0] == r[2])
                shapes.back()->SetFillType(CZM_FillType::None);
            else
                shapes.back()->SetStrokeType(CZM_StrokeType::None);
            list.push_back(shapes.back().get());
        }
        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(116, 116, CZM_SurfaceKind::Argb32));
        DrawObjectsFitted(list, context, {10, 10, 106, 106});
        const ZM_ImageRect area = PaintedArea(context);
        EXPECT_NEAR(area.left, c.painted.left, 1) << c.name;
        EXPECT_NEAR(area.top, c.painted.top, 1) << c.name;
        EXPECT_NEAR(area.right, c.painted.right, 1) << c.name;
        EXPECT_NEAR(area.bottom, c.painted.bottom, 1) << c.name;
        EXPECT_EQ(context.GetSaveDepth(), 0);
        EXPECT_DOUBLE_EQ(context.GetScale(), 1.0);
    }
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(10, 10, CZM_SurfaceKind::Argb32));
    DrawObjectsFitted({}, context, {0, 0, 10, 10});
    EXPECT_EQ(context.GetSaveDepth(), 0);
}

TEST(FittedPreviews, ATileShowsOnlyItsOwnPart)
{
    auto shape = MakeRect(0, 0, 192, 192);  // two inches square; the tile is its top-left inch
    shape->SetStrokeType(CZM_StrokeType::None);
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(96, 96, CZM_SurfaceKind::Argb32));
    // The scale is 48 / 96 = 1/2. Uncropped, the shape would run 96 pixels right from 24 and down
    // past row 47, so the right and bottom checks prove the crop.
    DrawObjectsInTile({shape.get()}, {0, 0, 96, 96}, context, {0, 0, 96, 48});
    const ZM_ImageRect area = PaintedArea(context);
    EXPECT_EQ(area.left, 24) << "centred: (96 - 48) / 2";
    EXPECT_EQ(area.right, 71);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.bottom, 47);
}

TEST(FittedPreviews, ABlackoutPaintsTheHoleAtOnce)
{
    // A frame: a square with a square hole in the middle.
    auto frame = MakeRect(0, 0, 96, 96);
    frame->GetPathList().MoveTo(24, 24, CZM_PathEnd::AsIs);
    for (const CZM_PointD corner : {CZM_PointD {72, 24}, CZM_PointD {72, 72}, CZM_PointD {24, 72}})
        frame->GetPathList().LineTo(corner.x, corner.y);
    frame->GetPathList().EndPath(CZM_PathEnd::Close);
    frame->SetFillType(CZM_FillType::Color);
    frame->SetStrokeType(CZM_StrokeType::None);
    // A new surface each time, so that paint from an earlier style cannot linger in the hole.
    const auto holePainted = [&frame] {
        CZM_DrawContext context;
        EXPECT_TRUE(context.Create(96, 96, CZM_SurfaceKind::Argb32));
        DrawObjectsFitted({frame.get()}, context, {0, 0, 96, 96});
        return IsPainted(context, 48, 48);
    };
    EXPECT_FALSE(holePainted());
    frame->SetStyle(CZM_ObjectStyle::Blackout);
    EXPECT_TRUE(holePainted()) << "the silhouette, without its hole";
    frame->SetStyle(CZM_ObjectStyle::Normal);
    EXPECT_FALSE(holePainted());
}
