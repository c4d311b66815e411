// The layers list's picture bookkeeping: what a purge releases and what it keeps.
#include "app/panels/talvo_thumbnail_cache.h"
#include "objects/draw/draw_context.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// Paints a red mark into the object's picture, which stays only while the picture is kept.
void MarkPicture(CZM_TalvoObject& object)
{
    object.GetThumbnail(0, 0)->FillRect(ZM_ImageRect {0, 0, 1, 1}, 0xFF0000FF);
}

/// Whether the picture is still the one marked (a released one is drawn anew, unmarked).
bool KeptPicture(CZM_TalvoObject& object)
{
    CZM_DrawContext* picture = object.GetThumbnail(0, 0);
    picture->Flush();
    const std::uint8_t* pixel = picture->GetPixels().data();
    return pixel[2] > 200 && pixel[1] < 50;  // red in premultiplied BGRA
}

/// Shapes with row pictures, ordered by address as the cache orders its keys.
std::vector<std::unique_ptr<CZM_TalvoObjectShape>> Shapes(int count)
{
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    for (int i = 0; i < count; ++i) {
        shapes.push_back(std::make_unique<CZM_TalvoObjectShape>());
        shapes.back()->GetPathList().AddRectangle({0, 0, 10, 10});
        EXPECT_NE(shapes.back()->GetThumbnail(0, 0), nullptr);
        MarkPicture(*shapes.back());
    }
    std::sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
        return reinterpret_cast<std::uintptr_t>(a.get()) < reinterpret_cast<std::uintptr_t>(b.get());
    });
    return shapes;
}

TEST(ThumbnailCache, PurgeReleasesTheLowestUnmarkedBeyondTen)
{
    auto shapes = Shapes(18);
    CZM_TalvoThumbnailCache cache;
    EXPECT_EQ(cache.GetKeepLimit(), 10);
    for (auto& shape : shapes)
        cache.Track(shape.get());
    cache.UnmarkAll();
    for (int i = 13; i < 18; ++i)
        cache.Mark(shapes[i].get());
    cache.Purge();
    EXPECT_EQ(cache.GetCount(), 15u);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cache.GetFlag(shapes[i].get()), i < 3 ? -1 : i < 13 ? 0 : 1);
        EXPECT_EQ(KeptPicture(*shapes[i]), i >= 3) << "released first, then forgotten";
    }
    cache.Purge();
    EXPECT_EQ(cache.GetCount(), 15u) << "ten unmarked stay";
}

TEST(ThumbnailCache, MarkAddsNothingAndSmallOrMarkedCachesKeepAll)
{
    auto shapes = Shapes(12);
    CZM_TalvoThumbnailCache cache;
    cache.Mark(nullptr);
    cache.Mark(shapes[0].get());
    cache.UnmarkAll();
    cache.Purge();
    EXPECT_EQ(cache.GetCount(), 0u);
    for (int i = 0; i < 10; ++i)
        cache.Track(shapes[i].get());
    cache.Purge();
    EXPECT_EQ(cache.GetCount(), 10u);
    cache.Track(shapes[10].get());
    cache.Track(shapes[11].get());
    for (auto& shape : shapes)
        cache.Mark(shape.get());
    cache.Purge();
    EXPECT_EQ(cache.GetCount(), 12u);
    for (auto& shape : shapes)
        EXPECT_TRUE(KeptPicture(*shape));
    {
        CZM_TalvoThumbnailCache gone;
        gone.Track(shapes[0].get());
    }
    EXPECT_TRUE(KeptPicture(*shapes[0])) << "destroying the cache releases nothing";
}

}  // namespace
