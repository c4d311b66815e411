// A fitted picture of a design of many objects, drawn in bands on several threads, gives the
// pixels of the same picture drawn on one thread: shapes crossing the bands' edges, strokes
// reaching far past their boxes, containers, and screens of twice the density. A page's cut
// objects taken for a tiled picture in the walk that collects them give the picture and the
// objects of the list collected first.
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/draw/preview_view.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"

#include "../operations/clipping_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <vector>

using marlo::test::MakeCircle;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;
using F = CZM_DrawFlags;

namespace {

/// Solid and translucent fills, hairlines, and strokes of a few units to 40 wide with sharp
/// mitres, whose tips reach far past the shape's box.
void SetLook(CZM_TalvoObjectShape& shape, int look)
{
    struct Look {
        std::uint32_t fill, stroke;
        double fillAlpha, width, miter;
        CZM_LineJoin join;
        bool filled, stroked;
    };
    static const Look kLooks[] = {
        {0xFF3366CC, 0xFF000000, 1.0, 1.5, 10.0, CZM_LineJoin::Miter, true, true},
        {0xFF20C040, 0xFF8000A0, 0.5, 3.2, 10.0, CZM_LineJoin::Miter, true, true},
        {0xFFA0A000, 0xFF000000, 1.0, 0.0, 10.0, CZM_LineJoin::Miter, true, false},
        {0xFF000000, 0xFF10B0F0, 1.0, 40.0, 20.0, CZM_LineJoin::Miter, false, true},
        {0xFFC04020, 0xFF000000, 0.8, 12.0, 10.0, CZM_LineJoin::Round, true, true},
        {0xFF000000, 0xFF303030, 1.0, 0.1, 10.0, CZM_LineJoin::Miter, false, true},
    };
    const Look& l = kLooks[static_cast<std::size_t>(look) % std::size(kLooks)];
    shape.SetFillColor(l.fill);
    shape.SetStrokeColor(l.stroke);
    EXPECT_TRUE(shape.SetFillAlpha(l.fillAlpha));
    (void)shape.SetStrokeWidth(l.width);  // refused where it is the width already
    EXPECT_TRUE(shape.SetStrokeMiter(l.miter));
    shape.SetStrokeJoin(l.join);
    if (!l.filled)
        shape.SetFillType(CZM_FillType::None);
    if (!l.stroked)
        shape.SetStrokeType(CZM_StrokeType::None);
}

/// A grid of `count` small squares, as a page of many, with shapes of every look strewn over it
/// (thin wedges, turned squares, circles, bars of no height) and a group of a few of them, all in
/// one group as a page's objects are in its root.
std::unique_ptr<CZM_TalvoObjectGroup> MakeDesign(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto design = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < count; ++i) {
        const double x = (i % 90) * 3.0;
        const double y = (i / 90) * 3.0;
        auto square = MakeRect(x, y, x + 2.0, y + 2.0);
        SetLook(*square, i % 3 == 0 ? 0 : 2);
        (void)design->AddChild(std::move(square));
    }
    const double height = (count / 90 + 1) * 3.0;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 240; ++i) {
        const double x = unit(random) * 270.0;
        const double y = unit(random) * height;
        const double s = 2.0 + unit(random) * 30.0;
        std::unique_ptr<CZM_TalvoObjectShape> shape;
        switch (i % 5) {
        case 0:
            shape = MakePolygon({{x, y}, {x + s, y + s / 9}, {x + s / 2, y + s / 7}});
            break;
        case 1:
            shape = MakePolygon({{x + s / 2, y}, {x + s, y + s / 2}, {x + s / 2, y + s}, {x, y + s / 2}});
            break;
        case 2:
            shape = MakeCircle(x, y, s / 2);
            break;
        case 3:
            shape = MakeRect(x, y, x + s, y);
            break;
        default:
            shape = MakeRect(x, y, x + s, y + s / 3);
            break;
        }
        SetLook(*shape, static_cast<int>(random() % 6));
        if (i % 40 == 0)
            (void)group->AddChild(std::move(shape));
        else
            (void)design->AddChild(std::move(shape));
    }
    (void)design->AddChild(std::move(group));
    return design;
}

/// The design's objects fitted into a picture over a light grid, as the cut windows show them:
/// on one thread, each added in turn, or on up to eight, added as the windows add a page's list.
std::vector<std::uint8_t> Picture(const CZM_TalvoObject& design, F flags, double deviceScale, bool threads)
{
    CZM_PreviewView view;
    std::vector<CZM_TalvoObject*> objects;
    for (int i = 0; i < design.GetChildCount(); ++i)
        objects.push_back(design.GetChild(i));
    if (threads) {
        view.AddObjectList(objects, false);
    } else {
        for (CZM_TalvoObject* object : objects)
            view.AddObject(object, false);
    }
    view.SetDrawThreads(threads ? 8 : 1);
    CZM_DrawContext context;
    EXPECT_TRUE(context.Create(560, 473, CZM_SurfaceKind::Argb32Screen, deviceScale));
    context.PaintColor(0xFFFFFF);
    context.SetColor(0xEEEEEE);
    for (int x = 16; x < 560; x += 16) {
        context.MoveTo(x + 0.5, 0);
        context.LineTo(x + 0.5, 473);
    }
    context.Stroke();
    view.Draw(context, {28, 28, 532, 445}, flags, 0, 0);
    context.Flush();
    const std::span<const std::uint8_t> pixels = context.GetPixels();
    return {pixels.begin(), pixels.end()};
}

}  // namespace

TEST(PreviewBands, ADesignOfManyObjectsDrawnInBandsGivesThePixelsOfOneThread)
{
    struct Case {
        const char* name;
        int squares;
        F flags;
        double deviceScale;
    };
    const F design = F::Stroke | F::Fill | F::Contents | F::NoDecorations;
    const Case cases[] = {
        {"the cut windows' picture", 9000, design, 1.0},
        {"on a screen of twice the density", 9000, design, 2.0},
        {"faded", 9000, design | F::Faded, 1.0},
        {"more squares than rows", 40000, design, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto design = MakeDesign(c.squares, static_cast<unsigned>(c.squares));
        const std::vector<std::uint8_t> one = Picture(*design, c.flags, c.deviceScale, false);
        const std::vector<std::uint8_t> bands = Picture(*design, c.flags, c.deviceScale, true);
        ASSERT_EQ(one.size(), bands.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < one.size(); ++i)
            differing += one[i] != bands[i] ? 1 : 0;
        EXPECT_EQ(differing, 0U);
        EXPECT_NE(one, Picture(CZM_TalvoObjectGroup(), c.flags, c.deviceScale, false))
            << "the design is drawn";
    }
}

namespace {

/// A page's root of `count` squares, filled, outlined, and one in a hundred with a wide mitred
/// stroke, with, where asked, a group of three and, at
/// the fifth place, a hidden square and one only printed, which are not cut.
std::unique_ptr<CZM_TalvoObjectRoot> MakePage(int count, bool withGroup)
{
    auto root = std::make_unique<CZM_TalvoObjectRoot>();
    for (int i = 0; i < count; ++i) {
        const double x = (i % 90) * 3.0;
        const double y = (i / 90) * 3.0;
        auto square = MakeRect(x, y, x + 2.0, y + 2.0);
        SetLook(*square, i % 100 == 50 ? 3 : i % 3 == 0 ? 0 : 2);
        if (i == 5)
            square->SetVisible(false);
        if (i == 6)
            square->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        (void)root->AddChild(std::move(square));
    }
    if (withGroup) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 3; ++i)
            (void)group->AddChild(MakeCircle(20.0 + i * 40.0, 30.0, 12.0));
        (void)root->AddChild(std::move(group));
    }
    return root;
}

struct TiledPicture {
    std::vector<CZM_TalvoObject*> objects;
    std::vector<std::uint8_t> pixels;
};

/// The tiling dialog's picture of what the page cuts under two tiles, on eight threads: taken in
/// the walk that collects it, or collected into a list first; `between` runs after the take.
TiledPicture Tiled(CZM_TalvoObjectRoot& root, bool inOneWalk, const std::function<void()>& between = {})
{
    CZM_PreviewView view;
    view.SetDrawThreads(8);
    CZM_PreviewTiling tiling;
    tiling.tiles = {{-10, -10, 140, 700}, {140, -10, 290, 700}};
    view.SetTiling(&tiling);
    if (inOneWalk) {
        view.AddCuttableOf(root);
    } else {
        std::vector<CZM_TalvoObject*> cut;
        root.CollectIfCuttable(cut);
        view.AddObjectList(cut, false);
    }
    if (between)
        between();
    CZM_DrawContext context;
    EXPECT_TRUE(context.Create(560, 473, CZM_SurfaceKind::Argb32Screen, 1.0));
    context.PaintColor(0xFFFFFF);
    view.Draw(context, {28, 28, 532, 445}, F::Stroke | F::Fill | F::Contents | F::NoDecorations, 0, 0);
    context.Flush();
    const std::span<const std::uint8_t> pixels = context.GetPixels();
    return {view.Objects(), {pixels.begin(), pixels.end()}};
}

}  // namespace

TEST(PreviewBands, ThePagesCutObjectsTakenAsTheyAreCollectedGiveTheListsPicture)
{
    struct Case {
        const char* name;
        int squares;
        bool withGroup;
    };
    const Case cases[] = {
        {"a page of many squares, taken in ranges", 20000, false},
        {"a group among them, whose members have another parent", 20000, true},
        {"a page of a few, taken on one thread", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = MakePage(c.squares, c.withGroup);
        const TiledPicture list = Tiled(*root, false);
        const TiledPicture walk = Tiled(*root, true);
        EXPECT_EQ(walk.objects, list.objects);
        EXPECT_EQ(std::count(walk.objects.begin(), walk.objects.end(), root->GetChild(5)), 0);
        EXPECT_EQ(std::count(walk.objects.begin(), walk.objects.end(), root->GetChild(6)), 0);
        EXPECT_TRUE(walk.pixels == list.pixels);
    }
}

TEST(PreviewBands, ASquareMovedAfterTheTakeIsDrawnWhereItNowStands)
{
    // The rows read as the objects were taken no longer hold for a square moved from the first
    // rows to the last: the bands it now paints on must draw it.
    const auto root = MakePage(20000, false);
    const auto move = [&root] {
        root->GetChild(0)->Translate(0.0, 680.0 / CZM_TalvoObject::kUnitsPerInch, CZM_TransformFlags::Store);
    };
    const TiledPicture moved = Tiled(*root, true, move);
    const TiledPicture fresh = Tiled(*root, true);
    EXPECT_TRUE(moved.pixels == fresh.pixels);
    root->GetChild(0)->Translate(0.0, -680.0 / CZM_TalvoObject::kUnitsPerInch, CZM_TransformFlags::Store);
    EXPECT_FALSE(Tiled(*root, true).pixels == fresh.pixels) << "the square's move shows";
}
