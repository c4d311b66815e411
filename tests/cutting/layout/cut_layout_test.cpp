/*
 * Tests the pass that turns the objects of a page into the objects to be cut. AddObjects collects
 * the sources, Prepare applies the steps its options switch on, such as welding and cropping, and
 * GetCutObjects answers the result, in which a source may be replaced by a union or a cropped
 * piece. Sources hold links to their replacements, so a layout has to go before the page does.
 * Each Prepare starts again from the sources. The last tests cover the clusters of overlapping
 * objects by themselves.
 */
#include "cutting/layout/cut_layout.h"

#include "cutting/layout/object_cluster.h"
#include "document/document.h"
#include "document/page.h"
#include "objects/styles/stroke_style.h"

#include "objects/object_fixtures.h"
#include "objects/operations/clipping_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using marlo::test::MakeRect;

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

class CutLayoutTest : public ::testing::Test {
protected:
    /// Adds a rectangle given in inches to the page and answers it.
    CZM_TalvoObject* AddRect(double left, double top, double right, double bottom, bool weld = false)
    {
        auto rect = MakeRect(left * kInch, top * kInch, right * kInch, bottom * kInch);
        CZM_TalvoObject* raw = rect.get();
        raw->SetWeld(weld);
        EXPECT_TRUE(page.AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        return raw;
    }

    // Compares pointers, so it answers false for a source that was replaced, even though its piece
    // is cut.
    bool IsCut(const CZM_TalvoObject* object) const
    {
        const CZM_ObjectList& cut = layout.GetCutObjects();
        return std::find(cut.begin(), cut.end(), object) != cut.end();
    }

    // Destruction runs from the last member up: the layout goes first, while the page's objects it
    // is linked with still exist.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoCutLayout layout;
};

TEST_F(CutLayoutTest, AnEmptyLayoutPreparesToNothing)
{
    layout.Prepare({});
    EXPECT_TRUE(layout.GetCutObjects().empty());
    // Two kinds of empty are covered: a layout that was given nothing, and one that was given a
    // page without objects.
    layout.AddObjects(&page);
    layout.Prepare({});
    EXPECT_TRUE(layout.GetCutObjects().empty());
}

TEST_F(CutLayoutTest, AWeldedClusterIsCutAsOneUnionAndALoneWeldAsItself)
{
    // The first and third squares do not meet (one ends at 3.0, the other starts at 3.5). They
    // belong together only through the second, which overlaps both.
    AddRect(1.0, 1.0, 3.0, 3.0, true);
    AddRect(2.0, 2.0, 4.0, 4.0, true);
    AddRect(3.5, 1.0, 5.0, 2.5, true);
    CZM_TalvoObject* lone = AddRect(8.0, 8.0, 9.0, 9.0, true);
    CZM_TalvoObject* plain = AddRect(6.0, 1.0, 7.0, 2.0);
    layout.AddObjects(&page);
    layout.Prepare({});

    ASSERT_EQ(layout.GetCutObjects().size(), 3u);
    EXPECT_TRUE(IsCut(lone));
    EXPECT_TRUE(IsCut(plain));
    bool weld = false;
    lone->GetWeld(weld);
    EXPECT_TRUE(weld) << "a lone welded object keeps its mark after the pass";
    // The union is a new object the test has no pointer to, so it is found as the one entry that
    // is neither of the two known objects.
    const auto united = std::find_if(layout.GetCutObjects().begin(), layout.GetCutObjects().end(),
                                     [&](const CZM_TalvoObject* o) { return o != lone && o != plain; });
    ASSERT_NE(united, layout.GetCutObjects().end());
    const CZM_Bounds box = (*united)->GetPathList().GetTightBounds();
    // The union reaches from the first square's left edge to the third's right edge, 1 to 5
    // inches, and down to the second's bottom at 4.
    EXPECT_NEAR(box.left, 1.0 * kInch, 0.5);
    EXPECT_NEAR(box.right, 5.0 * kInch, 0.5);
    EXPECT_NEAR(box.bottom, 4.0 * kInch, 0.5);
    EXPECT_EQ((*united)->GetPathList().GetPathCount(), 1) << "one outline, no inner overlaps";
}

TEST_F(CutLayoutTest, SimplifyRefitsTheWeldIntoCurvesAndOffLeavesTheExactOutline)
{
    // The circles are placed 1.5 inches apart with a radius of one inch, so they overlap and weld
    // into one outline.
    for (const double x : {2.0, 3.5}) {
        auto circle = marlo::test::MakeCircle(x * kInch, 2.0 * kInch, kInch);
        circle->SetWeld(true);
        EXPECT_TRUE(page.AddLayer(std::move(circle), CZM_LayerFlags::None, nullptr));
    }
    layout.AddObjects(&page);
    // Runs a whole pass on the shared layout and answers the node count and the number of control
    // points. Because the layout is reused, the three calls also show that no smoothing is left
    // over from the pass before.
    const auto weldOf = [this](bool simplify) {
        CZM_TalvoCutLayoutOptions options;
        options.weldSmooth = simplify;
        layout.Prepare(options);
        EXPECT_EQ(layout.GetCutObjects().size(), 1u);
        const CZM_TalvoPathList& paths = layout.GetCutObjects().front()->GetPathList();
        EXPECT_EQ(paths.GetPathCount(), 1);
        int curves = 0;
        for (const auto& node : paths.GetPath(0)->Nodes())
            curves += node->IsControlPoint() ? 1 : 0;
        return std::pair {paths.GetNodeCount(), curves};
    };
    const auto [exactNodes, exactCurves] = weldOf(false);
    // Without smoothing the round outline is made of straight segments, which have no control
    // points; the refit replaces many of them with fewer nodes.
    EXPECT_EQ(exactCurves, 0);
    const auto [smoothNodes, smoothCurves] = weldOf(true);
    EXPECT_GT(smoothCurves, 0);
    EXPECT_LT(smoothNodes, exactNodes);
    EXPECT_EQ(weldOf(false).first, exactNodes) << "the next pass undoes the last";
}

TEST_F(CutLayoutTest, AWeldWithNoAreaCutsItsMembersRatherThanNothing)
{
    // Two welded hairlines: their union has no area, so no outline; each is cut as it is.
    auto first = marlo::test::MakePolygon({{96.0, 96.0}, {288.0, 96.0}, {96.0, 96.0}});
    auto second = marlo::test::MakePolygon({{192.0, 96.0}, {384.0, 96.0}, {192.0, 96.0}});
    CZM_TalvoObject* a = first.get();
    CZM_TalvoObject* b = second.get();
    a->SetWeld(true);
    b->SetWeld(true);
    ASSERT_TRUE(page.AddLayer(std::move(first), CZM_LayerFlags::None, nullptr));
    ASSERT_TRUE(page.AddLayer(std::move(second), CZM_LayerFlags::None, nullptr));
    layout.AddObjects(&page);
    layout.Prepare({});
    // The members themselves must be in the list, not copies, and the weld mark must still be set
    // after the failed union.
    EXPECT_TRUE(IsCut(a));
    EXPECT_TRUE(IsCut(b));
    bool weld = false;
    a->GetWeld(weld);
    EXPECT_TRUE(weld);
}

TEST_F(CutLayoutTest, CroppingDropsWhatLiesOutsideAndCutsThePieceOfWhatCrosses)
{
    CZM_TalvoObject* inside = AddRect(1.0, 1.0, 2.0, 2.0);
    CZM_TalvoObject* outside = AddRect(13.0, 1.0, 14.0, 2.0);
    CZM_TalvoObject* crossing = AddRect(11.0, 1.0, 13.0, 2.0);
    layout.AddObjects(&page);
    layout.Prepare({});
    ASSERT_EQ(layout.GetCutObjects().size(), 2u);
    EXPECT_TRUE(IsCut(inside));
    EXPECT_FALSE(IsCut(outside));
    // The crop area ends at 12 inches. The source spanning 11 to 13 is replaced in the list by its
    // piece, which is reached through FindMappedObject.
    EXPECT_FALSE(IsCut(crossing));
    CZM_TalvoObject* piece = crossing->FindMappedObject(CZM_CutMapFlags::None);
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece, crossing);
    EXPECT_TRUE(IsCut(piece));
    // The right edge is checked from one side, since the piece must not pass the area's edge; the
    // left edge was not cropped and has to match.
    EXPECT_LE(piece->GetPathList().GetTightBounds().right, 12.0 * kInch + 1e-6);
    EXPECT_NEAR(piece->GetPathList().GetTightBounds().left, 11.0 * kInch, 1e-6);
}

TEST_F(CutLayoutTest, WithEveryStepOffObjectsStandForThemselvesButWeldedOnesForNothing)
{
    CZM_TalvoObject* a = AddRect(1.0, 1.0, 2.0, 2.0);
    CZM_TalvoObject* outside = AddRect(13.0, 1.0, 14.0, 2.0);
    CZM_TalvoObject* welded = AddRect(4.0, 4.0, 5.0, 5.0, true);
    layout.AddObjects(&page);
    // A pass with cropping first: its marks must not hide objects from the next pass.
    layout.Prepare({});
    CZM_TalvoCutLayoutOptions off;
    off.weld = off.crop = off.dash = false;
    layout.Prepare(off);
    // With cropping off, the rectangle at 13 inches is kept. The welded one is missing because it
    // is the weld step that puts welded objects into the list, even a lone one.
    EXPECT_EQ(layout.GetCutObjects().size(), 2u);
    EXPECT_TRUE(IsCut(a));
    EXPECT_TRUE(IsCut(outside));
    EXPECT_FALSE(IsCut(welded));
}

TEST_F(CutLayoutTest, PreparingTwiceGivesTheSameCutObjects)
{
    AddRect(1.0, 1.0, 2.0, 2.0);
    AddRect(3.0, 3.0, 4.0, 4.0);
    layout.AddObjects(&page);
    layout.Prepare({});
    // Has to be a copy: a reference would follow the second pass, and the list would be compared
    // with itself.
    const CZM_ObjectList first = layout.GetCutObjects();
    layout.Prepare({});
    EXPECT_EQ(layout.GetCutObjects(), first);
}

TEST_F(CutLayoutTest, AddingAPageTwiceListsEachObjectOnce)
{
    AddRect(1.0, 1.0, 2.0, 2.0);
    AddRect(3.0, 3.0, 4.0, 4.0);
    layout.AddObjects(&page);
    layout.AddObjects(&page);
    // Only equal neighbours are merged. Two objects added twice are listed as A, B, A, B and all
    // four stay, while the single object below is listed as A, A and becomes one.
    EXPECT_EQ(layout.GetSourceObjects().size(), 4u) << "repeats that do not end up side by side stay";
    AddRect(5.0, 5.0, 6.0, 6.0);
    CZM_TalvoPage other {document};
    CZM_TalvoCutLayout single;  // after the page: a layout goes before its objects
    auto lone = MakeRect(0.0, 0.0, 10.0, 10.0);
    ASSERT_TRUE(other.AddLayer(std::move(lone), CZM_LayerFlags::None, nullptr));
    single.AddObjects(&other);
    single.AddObjects(&other);
    EXPECT_EQ(single.GetSourceObjects().size(), 1u);
    // A null page has to be accepted without a crash.
    layout.AddObjects(nullptr);
}

TEST_F(CutLayoutTest, ClearForgetsTheLinksIntoItsResults)
{
    CZM_TalvoObject* crossing = AddRect(11.0, 1.0, 13.0, 2.0);
    {
        // The inner scope ends the layout's life while the page and its object live on.
        CZM_TalvoCutLayout temporary;
        temporary.AddObjects(&page);
        temporary.Prepare({});
        ASSERT_NE(crossing->GetCutLayoutReplacement(), nullptr);
        temporary.Clear();
        EXPECT_EQ(crossing->GetCutLayoutReplacement(), nullptr);
        // Links are made once more after Clear, so that this time the destructor has to remove
        // them. Otherwise the object would point at a piece that no longer exists.
        temporary.AddObjects(&page);
        temporary.Prepare({});
    }
    // The layout is gone with its pieces: the object answers for itself again.
    EXPECT_EQ(crossing->GetCutLayoutReplacement(), nullptr);
    EXPECT_EQ(crossing->FindMappedObject(CZM_CutMapFlags::None), crossing);
}

TEST_F(CutLayoutTest, CollectingFiltersByVisibilityTypeAndSelection)
{
    CZM_TalvoObject* cut = AddRect(1.0, 1.0, 2.0, 2.0);
    CZM_TalvoObject* printLine = AddRect(3.0, 1.0, 4.0, 2.0);
    printLine->SetCutDrawType(CZM_CutDrawType::PrintCutCut);
    CZM_TalvoObject* hidden = AddRect(5.0, 1.0, 6.0, 2.0);
    layout.AddObjects(&page);
    layout.Prepare({});
    // Visibility and selection are changed after Prepare on purpose: collecting must go by the
    // state at the time of the call, not by the state when the layout was prepared.
    hidden->SetVisible(false);
    cut->SetSelected(true, false);

    CZM_ObjectList all;
    CollectCutObjects(layout, all, CZM_CutFilter::None);
    // Hidden objects are left out even with no filter set.
    EXPECT_EQ(all.size(), 2u);
    CZM_ObjectList noLines;
    CollectCutObjects(layout, noLines, CZM_CutFilter::SkipPrintCutLines);
    EXPECT_EQ(noLines, CZM_ObjectList {cut});
    CZM_ObjectList selected;
    CollectCutObjects(layout, selected, CZM_CutFilter::SelectedOnly);
    EXPECT_EQ(selected, CZM_ObjectList {cut});
}

TEST(ObjectCluster, OnlyOverlappingObjectsShareACluster)
{
    // A and C overlap; B lies apart.
    auto a = MakeRect(0.0, 0.0, 10.0, 10.0);
    auto b = MakeRect(100.0, 100.0, 110.0, 110.0);
    auto c = MakeRect(5.0, 5.0, 15.0, 15.0);
    const CZM_ObjectList objects {a.get(), b.get(), c.get()};
    const CZM_TalvoObjectClusters clusters = BuildClusters(objects);
    ASSERT_EQ(clusters.size(), 2u);
    // The exact order is part of the check: the object that joined later comes first.
    EXPECT_EQ(clusters[0]->objects, (CZM_ObjectList {c.get(), a.get()}));
    EXPECT_EQ(clusters[1]->objects, CZM_ObjectList {b.get()});
}

TEST(ObjectCluster, ChainsMergeTransitivelyAndTouchingCounts)
{
    auto a = MakeRect(0.0, 0.0, 10.0, 10.0);
    auto b = MakeRect(10.0, 0.0, 20.0, 10.0);  // touches a
    auto c = MakeRect(40.0, 0.0, 50.0, 10.0);
    auto d = MakeRect(19.0, 0.0, 41.0, 10.0);  // bridges b and c
    // The order matters: a and b form one cluster and c another before d arrives, and d, spanning
    // 19 to 41, overlaps both. Adding it has to merge the two clusters, not just join the first
    // that fits.
    const CZM_ObjectList objects {a.get(), c.get(), b.get(), d.get()};
    const CZM_TalvoObjectClusters clusters = BuildClusters(objects);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0]->objects.size(), 4u);
}

}  // namespace
