#include "document/snap_targets.h"
#include "document_fixtures.h"

#include "document/selection/selection.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"

#include <gtest/gtest.h>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;

namespace {

/// Each test starts from the default switches and a one-inch grid.
class SnapTargetsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        SetSnapToCenters(false);
        SetSnapInsideGroups(false);
        SetSnapToGrid(false);
        SetSnapGridSpacing(1.0);
    }
    static CZM_Bounds At(double left, double top, double right, double bottom)
    {
        return {left, top, right, bottom};
    }

    PageFixture f;
    CZM_TalvoSnapTargets targets;
    CZM_TalvoSnapResult result;
};

TEST_F(SnapTargetsTest, GridEdgesSnapToTheNearestLineOnEitherSide)
{
    struct Case {
        double edge;
        std::uint32_t flags;
        bool snaps;
        double line;
    };
    for (const Case& c : {Case {100, SnapEdge::Left, true, 96}, Case {190, SnapEdge::Left, true, 192},
                          Case {150, SnapEdge::Left, false, 0}, Case {201, SnapEdge::Left, true, 192},
                          Case {192, SnapEdge::Left | SnapEdge::Exact, true, 192},
                          Case {193, SnapEdge::Left | SnapEdge::Exact, false, 0}}) {
        result = {};
        EXPECT_EQ(targets.SnapToGrid(At(c.edge, 500, c.edge + 30, 530), c.flags, result), c.snaps ? 1 : 0)
            << c.edge;
        if (c.snaps) {
            ASSERT_NE(result.left, nullptr);
            EXPECT_EQ(result.left->coordinate, c.line);
            EXPECT_EQ(result.left->kind, CZM_SnapTargetKind::Grid);
        }
    }
    // The left edge is tried first; when it is out of reach the right one may snap.
    result = {};
    EXPECT_EQ(targets.SnapToGrid(At(140, 140, 190, 190), SnapEdge::All, result), 2);
    EXPECT_EQ(result.left, nullptr);
    ASSERT_NE(result.right, nullptr);
    EXPECT_EQ(result.right->coordinate, 192);
    EXPECT_EQ(result.bottom->coordinate, 192);
}

TEST_F(SnapTargetsTest, EdgesSnapToTheNearestObjectLineWithinTenUnits)
{
    CZM_TalvoObject* a = f.Add(MakeRectInches(1, 1, 2, 2));  // 96..192
    f.Add(MakeRectInches(1, 3, 3, 4));  // the same left edge
    targets.CollectFromPage(&f.page(), false);
    ASSERT_EQ(targets.VerticalTargets().size(), 4u);
    EXPECT_EQ(targets.VerticalTargets()[0].coordinate, 96);
    EXPECT_NE(targets.VerticalTargets()[0].object, a);  // the later of two equal lines comes first

    EXPECT_EQ(targets.Snap(At(104, 400, 150, 450), SnapEdge::All, result), 1);
    ASSERT_NE(result.left, nullptr);
    EXPECT_EQ(result.left->coordinate, 96);
    EXPECT_EQ(targets.Snap(At(107, 400, 150, 450), SnapEdge::All | SnapEdge::Exact, result), 0);
    EXPECT_EQ(targets.Snap(At(250, 186, 290, 250), SnapEdge::Right | SnapEdge::Top, result), 2);
    EXPECT_EQ(result.right->coordinate, 288);
    EXPECT_EQ(result.top->coordinate, 192);
    EXPECT_EQ(result.centreX, nullptr);  // centres are off

    SetSnapToCenters(true);
    targets.CollectFromPage(&f.page(), false);
    EXPECT_EQ(targets.Snap(At(130, 500, 160, 530), 0, result), 1);
    ASSERT_NE(result.centreX, nullptr);
    EXPECT_EQ(result.centreX->coordinate, 144);

    CZM_TalvoSnapTargets empty;
    EXPECT_EQ(empty.Snap(At(96, 96, 192, 192), SnapEdge::All, result), 0);
}

TEST_F(SnapTargetsTest, AGridHitKeepsObjectLinesOutOfThatSnap)
{
    f.Add(MakeRectInches(1.05, 1.05, 2, 2));
    targets.CollectFromPage(&f.page(), false);
    SetSnapToGrid(true);
    EXPECT_EQ(targets.Snap(At(97, 99, 140, 150), SnapEdge::All, result), 2);
    EXPECT_EQ(result.left->kind, CZM_SnapTargetKind::Grid);
    EXPECT_EQ(result.left->coordinate, 96);
}

TEST_F(SnapTargetsTest, GroupsCountWholeUnlessSnappingInsideThemAndSelectedOnesNever)
{
    CZM_TalvoSelection& selection = f.page().GetSelection();
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0, 0, 1, 1));
    group->AddChild(MakeRectInches(2, 0, 3, 1));
    ASSERT_NE(f.Add(std::move(group)), nullptr);
    CZM_TalvoObject* loose = f.Add(MakeRectInches(5, 5, 6, 6));
    targets.CollectFromPage(&f.page(), true);
    EXPECT_EQ(targets.VerticalTargets().size(), 4u);  // the group's box and the loose square
    SetSnapInsideGroups(true);
    targets.CollectFromPage(&f.page(), true);
    EXPECT_EQ(targets.VerticalTargets().size(), 6u);
    selection.Add(f.page().GetRoot().GetChild(0), false, false);  // the group moves: no targets
    targets.CollectFromPage(&f.page(), true);
    ASSERT_EQ(targets.VerticalTargets().size(), 2u);
    EXPECT_EQ(targets.VerticalTargets()[0].object, loose);
    targets.Clear();
    EXPECT_TRUE(targets.VerticalTargets().empty());
}

}  // namespace

namespace {

TEST_F(SnapTargetsTest, GuidesRunFromTheTargetToTheSelection)
{
    f.Add(MakeRectInches(1, 1, 2, 2));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(f.Add(MakeRectInches(1, 3, 1.5, 3.5)), false, false);
    targets.CollectFromPage(&f.page(), true);
    ASSERT_EQ(targets.Snap(At(96, 288, 144, 336), SnapEdge::Left, result), 1);
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(400, 400, CZM_SurfaceKind::Argb32));
    CZM_Bounds drawn;
    const CZM_CornerRect box = selection.GetBounds();
    EXPECT_EQ(targets.DrawGuides({box.x1, box.y1, box.x2, box.y2}, result, context, drawn), 1);
    EXPECT_EQ(drawn.left, 96);
    EXPECT_EQ(drawn.right, 96);
    EXPECT_EQ(drawn.top, 96);  // the target's top
    EXPECT_EQ(drawn.bottom, 336);  // the selection's bottom
}

}  // namespace
