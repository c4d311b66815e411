/*
 * Tests a cut job from its copy settings to the sub jobs it is split into. The fixture puts
 * rectangles on a page, Setup reads that page, and AddSubJobOfGroups makes the first sub job;
 * tests then split by tool, tile or colour and ask each sub job what it would cut. Objects have to
 * be on the page before Setup. A source object stays the key after a split: MapObject takes it and
 * answers the piece that is cut in its place, or null.
 */
#include "cutting/layout/cut_job.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/pens/pen_color.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using marlo::test::MakeRect;

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

class CutJobTest : public ::testing::Test {
protected:
    CZM_TalvoObject* AddRect(double left, double top, double right, double bottom)
    {
        auto rect = MakeRect(left * kInch, top * kInch, right * kInch, bottom * kInch);
        // The raw pointer is taken before the move because the page owns the rectangle afterwards;
        // tests use it to look up sub jobs and pieces.
        CZM_TalvoObject* raw = rect.get();
        EXPECT_TRUE(page.AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        return raw;
    }

    /// A drawn rectangle with its own pen.
    CZM_TalvoObject* AddPenRect(double left, int penId, int tool = 0)
    {
        CZM_TalvoObject* object = AddRect(left, 1.0, left + 0.5, 1.5);
        object->SetCutDrawType(CZM_CutDrawType::Draw);
        object->SetTool(tool);
        CZM_TalvoPenColor pen;
        pen.SetPenId(penId);
        object->SetStrokePen(&pen);
        return object;
    }

    // Call this after the rectangles are added, since Setup works on what the page holds. A failed
    // ASSERT leaves this helper alone, not the calling test.
    void SetUpJob()
    {
        ASSERT_TRUE(job.Setup(document, page, {}));
        job.AddSubJobOfGroups(false);
        // The name is the prefix of tile names, as in "Job Tile 1".
        job.GetSubJob(0)->SetName("Job");
    }

    // Copies the names into strings so that a whole list can be compared at once, order included.
    static std::vector<std::string> Names(const CZM_TalvoCutJob& job)
    {
        std::vector<std::string> names;
        for (int i = 0; i < job.GetSubJobCount(); ++i)
            names.emplace_back(std::string_view(job.GetSubJob(i)->GetName()));
        return names;
    }

    // The order of these members matters: the page is built from the document, and destruction
    // runs backwards, so the job goes before the page whose objects it refers to.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoCutJob job;
};

TEST_F(CutJobTest, CopiesSettingsRefuseValuesOutOfRange)
{
    // A refused value must leave the old one in place: 0.5 is turned down and the extent still
    // reads 1.0. Gaps differ from extents in that 0.0 is allowed and only negative values fail.
    EXPECT_FALSE(job.SetCopiesExtentA(0.5));
    EXPECT_EQ(job.GetCopiesExtentA(), 1.0);
    EXPECT_TRUE(job.SetCopiesExtentB(3.0));
    EXPECT_TRUE(job.SetCopyGapA(0.0));
    EXPECT_FALSE(job.SetCopyGapB(-0.1));
    EXPECT_EQ(job.GetCopyGapB(), 0.1);
    EXPECT_FALSE(job.SetColumns(0));
    EXPECT_FALSE(job.SetRows(-2));
    EXPECT_TRUE(job.SetRows(3));
    EXPECT_EQ(job.GetColumns(), 1);
    EXPECT_EQ(job.GetRows(), 3);
}

TEST_F(CutJobTest, FillingCountsTheCopiesThatFitAndNeverFewerThanOne)
{
    AddRect(1.0, 1.0, 3.4, 2.0);  // 2.4 x 1.0 inches
    ASSERT_TRUE(job.Setup(document, page, {}));
    job.SetSwapped(false);
    ASSERT_TRUE(job.SetCopiesExtentA(12.0));
    ASSERT_TRUE(job.SetCopiesExtentB(12.0));
    job.SetFillWithCopies(true);
    EXPECT_EQ(job.GetColumns(), 4);  // 12.0 / 2.5 = 4.8
    EXPECT_EQ(job.GetRows(), 10);  // 12.0 / 1.1
    double width = 0.0;
    double height = 0.0;
    EXPECT_TRUE(job.GetCopiesSize(width, height));
    // A gap is counted after each copy, the last one included: 4 x (2.4 + 0.1) = 10.0 across and
    // 10 x (1.0 + 0.1) = 11.0 down.
    EXPECT_NEAR(width, 10.0, 1e-9);
    EXPECT_NEAR(height, 11.0, 1e-9);

    ASSERT_TRUE(job.SetCopiesExtentA(2.0));  // narrower than the design
    // Filling is still on, so the new extent alone changes the count. 2.0 / 2.5 = 0.8 would round
    // down to no copies, and the count is held at 1.
    EXPECT_EQ(job.GetColumns(), 1);
}

TEST_F(CutJobTest, GetSubJobAnswersNullOutsideTheList)
{
    AddRect(1.0, 1.0, 2.0, 2.0);
    SetUpJob();
    EXPECT_NE(job.GetSubJob(0), nullptr);
    EXPECT_EQ(job.GetSubJob(-1), nullptr);
    // The count itself is the first index past the end.
    EXPECT_EQ(job.GetSubJob(job.GetSubJobCount()), nullptr);
    EXPECT_FALSE(job.AddSubJob(nullptr));
}

TEST_F(CutJobTest, SplittingByToolMakesOnePenJobPerPenInPenOrderBeforeTheRest)
{
    // Pen 7 goes on the page before pen 3, so the order expected below can come only from the pen
    // ids and not from the page.
    CZM_TalvoObject* pen7 = AddPenRect(1.0, 7);
    CZM_TalvoObject* pen3 = AddPenRect(2.0, 3);
    CZM_TalvoObject* cut = AddRect(4.0, 4.0, 5.0, 5.0);
    SetUpJob();
    job.SplitByTool(0, false);
    ASSERT_EQ(job.GetSubJobCount(), 3);
    EXPECT_EQ(job.GetSubJob(0)->GetObjects(), CZM_ObjectList {pen3});
    EXPECT_EQ(job.GetSubJob(0)->GetKind(), CZM_CutSubJobKind::Pen);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(job.GetSubJob(0)->GetPen(), nullptr);
    EXPECT_EQ(job.GetSubJob(0)->GetPen()->GetPenId(), 3);
    EXPECT_EQ(job.GetSubJob(1)->GetObjects(), CZM_ObjectList {pen7});
    EXPECT_EQ(job.GetSubJob(2)->GetObjects(), CZM_ObjectList {cut});
    EXPECT_EQ(job.GetSubJob(2)->GetKind(), CZM_CutSubJobKind::Plain);
}

TEST_F(CutJobTest, EmptySubJobsGoAndContentFollowsTheSelection)
{
    CZM_TalvoObject* drawn = AddPenRect(1.0, 5);
    SetUpJob();
    // A sub job without objects is accepted by the list; it takes RemoveEmptySubJobs to drop it.
    job.AddSubJob(std::make_unique<CZM_TalvoCutSubJob>());
    job.RemoveEmptySubJobs();
    EXPECT_EQ(job.GetSubJobCount(), 1);
    EXPECT_TRUE(job.HasContent());
    job.SetSelectedOnly(true);
    // The sub job still holds the drawn rectangle, but with nothing selected there is nothing to
    // cut. Selecting the object is enough to change the answer, without setting the job up again.
    EXPECT_FALSE(job.HasContent());
    drawn->SetSelected(true, false);
    EXPECT_TRUE(job.HasContent());
    // -1 matches draw objects on whatever tool they are set to.
    job.RemoveDrawObjects(-1);
    EXPECT_FALSE(job.HasContent());
    job.RemoveEmptySubJobs();
    EXPECT_EQ(job.GetSubJobCount(), 0);
}

TEST_F(CutJobTest, TilesCutOnlyTheirPiecesAndAreNamedByTilePosition)
{
    CZM_TalvoObject* wide = AddRect(1.0, 1.0, 7.0, 2.0);  // crosses both tiles
    CZM_TalvoObject* left = AddRect(1.0, 3.0, 2.0, 4.0);  // in the left tile only
    SetUpJob();
    job.GetSubJob(0)->SetToolIndex(2);
    const int k = static_cast<int>(kInch);
    // Three tiles of 4 x 6 inches side by side. The wide rectangle spans 1 to 7 inches and is
    // divided at 4; the third tile starts at 8, so it yields no sub job.
    const CZM_TalvoCutTile tiles[] = {
        {{0, 0, 4 * k, 6 * k}, true},
        {{4 * k, 0, 8 * k, 6 * k}, true},
        {{8 * k, 0, 12 * k, 6 * k}, true},  // meets nothing
    };
    ASSERT_TRUE(job.SplitIntoTiles(tiles));
    ASSERT_EQ(Names(job), (std::vector<std::string> {"Job Tile 1", "Job Tile 2"}));

    const CZM_TalvoCutSubJob& second = *job.GetSubJob(1);
    EXPECT_TRUE(second.IsTile());
    EXPECT_EQ(second.GetToolIndex(), 2) << "a tile keeps its source's tool";
    EXPECT_EQ(second.MapObject(left), nullptr) << "an object outside the tile is not cut in it";
    const CZM_TalvoObject* piece = second.MapObject(wide);
    ASSERT_NE(piece, nullptr);
    // The piece must be an object of its own, as the source on the page is not to be cropped.
    ASSERT_NE(piece, wide);
    // The tile's piece (4 .. 7 inches) is cut from the corner of the cut area, as the tile's corner.
    const CZM_Bounds box = piece->GetPathList().GetTightBounds();
    // Positions are relative to the tile: 4 to 7 inches less the tile's left edge at 4 gives 0 to
    // 3. The top stays at 1 inch because the tile starts at 0 there.
    EXPECT_NEAR(box.left, 0.0, 0.1);
    EXPECT_NEAR(box.right, 3.0 * kInch, 0.1);
    EXPECT_NEAR(box.top, 1.0 * kInch, 0.1);

    CZM_ObjectList first;
    job.GetSubJob(0)->CollectMappedObjects(first);
    // The left tile cuts the small rectangle and the 1 to 4 inch part of the wide one.
    EXPECT_EQ(first.size(), 2u);
}

TEST_F(CutJobTest, AnInactiveTileKeepsItsNumberAndAllInactiveChangesNothing)
{
    AddRect(1.0, 1.0, 7.0, 2.0);
    SetUpJob();
    const int k = static_cast<int>(kInch);
    const CZM_TalvoCutTile off[] = {{{0, 0, 4 * k, 6 * k}, false}, {{4 * k, 0, 8 * k, 6 * k}, false}};
    // With no active tile the call still succeeds but leaves the undivided sub job alone, which is
    // why the same job can be split again below.
    ASSERT_TRUE(job.SplitIntoTiles(off));
    EXPECT_EQ(Names(job), std::vector<std::string> {"Job"});
    const CZM_TalvoCutTile tiles[] = {{{0, 0, 4 * k, 6 * k}, false}, {{4 * k, 0, 8 * k, 6 * k}, true}};
    ASSERT_TRUE(job.SplitIntoTiles(tiles));
    // The number is the tile's place in the list passed in, counting inactive tiles, so switching
    // one off does not rename the others.
    EXPECT_EQ(Names(job), std::vector<std::string> {"Job Tile 2"});
}

TEST_F(CutJobTest, TilesAreCutWithTheirOverlaps)
{
    CZM_TalvoTilingData tiling;
    tiling.AddTile({0, 0, 384, 576});
    // The inactive tile stays in the list CutTilesOf returns, which keeps the tile numbers steady;
    // the split then skips it.
    tiling.AddTile({384, 0, 768, 576})->active = false;
    tiling.SetColumnOverlap(0.25);
    tiling.SetColumnOverlapOn(true);
    const std::vector<CZM_TalvoCutTile> tiles = CutTilesOf(tiling);
    ASSERT_EQ(tiles.size(), 2u);
    // An overlap of 0.25 inch is 24 units and widens the tile on both sides: 0 - 24 = -24 and 384
    // + 24 = 408. Top and bottom are unchanged, as this is the column overlap.
    EXPECT_EQ(tiles[0].rect, (CZM_TileRectI {-24, 0, 408, 576}));
    EXPECT_FALSE(tiles[1].active);

    CZM_TalvoObject* wide = AddRect(1.0, 1.0, 7.0, 2.0);
    SetUpJob();
    ASSERT_TRUE(job.SplitIntoTiles(tiles));
    ASSERT_EQ(job.GetSubJobCount(), 1);
    const CZM_TalvoObject* piece = job.GetSubJob(0)->MapObject(wide);
    ASSERT_NE(piece, nullptr);
    // Cropped to -24 .. 408, then moved by the overlap so the tile's corner lies on the area's.
    EXPECT_NEAR(piece->GetPathList().GetTightBounds().left, 96.0 + 24.0, 0.1);
    EXPECT_NEAR(piece->GetPathList().GetTightBounds().right, 408.0 + 24.0, 0.1)
        << "the piece reaches into the overlap";
}

TEST_F(CutJobTest, PenJobsSplitFromATileStillCutTheTilePieces)
{
    CZM_TalvoObject* drawn = AddPenRect(3.0, 4);  // 3.0 .. 3.5 wide, crosses x = 3.25
    SetUpJob();
    const int k = static_cast<int>(kInch);
    // The right edge is 3.25 inches. Multiplying before dividing keeps the integer arithmetic
    // exact: 13 x 96 / 4 = 312.
    const CZM_TalvoCutTile tiles[] = {{{0, 0, 13 * k / 4, 6 * k}, true}};
    ASSERT_TRUE(job.SplitIntoTiles(tiles));
    // The split moves the object into a new pen job. That job has to take over the tile's mapping,
    // or MapObject would answer the whole rectangle and the right edge below would be at 3.5
    // inches.
    job.SplitByTool(0, false);
    job.RemoveEmptySubJobs();
    ASSERT_EQ(job.GetSubJobCount(), 1);
    const CZM_TalvoCutSubJob& pens = *job.GetSubJob(0);
    EXPECT_EQ(pens.GetKind(), CZM_CutSubJobKind::Pen);
    const CZM_TalvoObject* piece = pens.MapObject(drawn);
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece, drawn);
    EXPECT_NEAR(piece->GetPathList().GetTightBounds().right, 3.25 * kInch, 0.1);
}

TEST_F(CutJobTest, PreparedAgainForTilesTheJobTakesTheWholeDesignAndKeepsTheColourChoices)
{
    CZM_TalvoObject* red = AddRect(1.0, 1.0, 2.0, 2.0);
    red->SetFillColor(0x0000FF);
    CZM_TalvoObject* green = AddRect(11.0, 1.0, 13.0, 2.0);  // crosses the area's right edge
    green->SetFillColor(0x00FF00);
    CZM_TalvoObject* blue = AddRect(14.0, 1.0, 15.0, 2.0);  // wholly beyond it
    blue->SetFillColor(0xFF0000);
    ASSERT_TRUE(job.Setup(document, page, {}));
    // This reference is read again after PrepareAgain, so the job must refill the same groups
    // object rather than replace it.
    CZM_TalvoCutByColor::CUT_COLOR_GROUPS& groups = job.GetColorGroups();
    ASSERT_EQ(groups.GetGroupCount(), 2) << "the cut area holds red and green";
    ASSERT_TRUE(groups.MoveGroup(1, 0));  // green first
    // The move above has shifted red from index 0 to index 1.
    groups.GetGroup(1)->checked = false;  // red off
    ASSERT_TRUE(job.MakeColorSubJobs(CZM_ColorJobMode::OnePerColor));

    CZM_TalvoCutLayoutOptions whole;
    whole.crop = false;
    // Groups are rebuilt from the design, yet order and checked marks carry over by colour: green
    // stays first and red stays off. Blue, new to the job, joins at the end and is checked.
    job.PrepareAgain(whole);
    ASSERT_EQ(groups.GetGroupCount(), 3);
    EXPECT_EQ(groups.GetGroup(0)->color, 0x00FF00u);
    EXPECT_EQ(groups.GetGroup(1)->color, 0x0000FFu);
    EXPECT_FALSE(groups.GetGroup(1)->checked);
    EXPECT_EQ(groups.GetGroup(2)->color, 0xFF0000u);
    EXPECT_TRUE(groups.GetGroup(2)->checked);
    // The mode chosen earlier is applied again without another MakeColorSubJobs call: green and
    // blue get a job each, red none.
    ASSERT_EQ(job.GetSubJobCount(), 2) << "one job per checked colour again";
    CZM_ObjectList cut;
    job.GetSubJob(0)->CollectMappedObjects(cut);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_NEAR(cut[0]->GetTightBox().right, 13.0 * kInch, 0.1) << "green is no longer cut at the mat";
    EXPECT_EQ(job.GetSubJob(1)->GetObjects(), CZM_ObjectList {blue});
}

TEST_F(CutJobTest, CheckedColoursBecomeOneJobOrOneJobEach)
{
    CZM_TalvoObject* red = AddRect(1.0, 1.0, 2.0, 2.0);
    red->SetFillColor(0x0000FF);
    CZM_TalvoObject* green = AddRect(3.0, 1.0, 4.0, 2.0);
    green->SetFillColor(0x00FF00);
    CZM_TalvoObject* blue = AddRect(5.0, 1.0, 6.0, 2.0);
    blue->SetFillColor(0xFF0000);
    ASSERT_TRUE(job.Setup(document, page, {}));
    CZM_TalvoCutByColor::CUT_COLOR_GROUPS& groups = job.GetColorGroups();
    ASSERT_EQ(groups.GetGroupCount(), 3);
    groups.GetGroup(1)->checked = false;
    // Copies rather than references, so the sub jobs are compared with the groups as they stood
    // before any job was made.
    const CZM_ObjectList first = groups.GetGroup(0)->objects;
    const CZM_ObjectList third = groups.GetGroup(2)->objects;

    ASSERT_TRUE(job.MakeColorSubJobs(CZM_ColorJobMode::OnePerColor));
    ASSERT_EQ(job.GetSubJobCount(), 2);
    EXPECT_EQ(job.GetSubJob(0)->GetObjects(), first);
    EXPECT_EQ(job.GetSubJob(1)->GetObjects(), third);

    ASSERT_TRUE(job.MakeColorSubJobs(CZM_ColorJobMode::AllInOne));
    // Each call replaces the earlier sub jobs: one remains, not the two from before plus a new
    // one.
    ASSERT_EQ(job.GetSubJobCount(), 1);
    CZM_ObjectList both = first;
    both.insert(both.end(), third.begin(), third.end());
    EXPECT_EQ(job.GetSubJob(0)->GetObjects(), both);

    for (int i = 0; i < groups.GetGroupCount(); ++i)
        groups.GetGroup(i)->checked = false;
    EXPECT_FALSE(job.MakeColorSubJobs(CZM_ColorJobMode::AllInOne));
    EXPECT_EQ(job.GetSubJobCount(), 1) << "a refused apply changes nothing";
}

TEST(CutSubJob, FiltersTestTheTypeAndToolOfEachObject)
{
    auto cut = MakeRect(0, 0, 10, 10);
    auto drawTool1 = MakeRect(0, 0, 10, 10);
    drawTool1->SetCutDrawType(CZM_CutDrawType::Draw);
    drawTool1->SetTool(1);
    auto printOnly = MakeRect(0, 0, 10, 10);
    printOnly->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    auto score = MakeRect(0, 0, 10, 10);
    score->SetCutDrawType(CZM_CutDrawType::Score);

    CZM_TalvoCutSubJob subJob;
    subJob.SetObjects({cut.get(), drawTool1.get(), printOnly.get(), score.get()});
    CZM_ObjectList removed;
    // Filters match type and tool together. Tool 0 spares the draw object on tool 1, while -1
    // further down takes it.
    subJob.RemoveDrawObjects(0, &removed);
    EXPECT_TRUE(removed.empty()) << "the draw object is on tool 1";
    subJob.RemoveCutObjects(-1, &removed);
    // Score objects count as cut objects here; draw and PrintCutPrint objects do not. Both lists
    // keep the original order.
    EXPECT_EQ(removed, (CZM_ObjectList {cut.get(), score.get()}));
    EXPECT_EQ(subJob.GetObjects(), (CZM_ObjectList {drawTool1.get(), printOnly.get()}));
    // The list of removed objects is optional.
    subJob.RemoveDrawObjects(-1, nullptr);
    EXPECT_EQ(subJob.GetObjects(), CZM_ObjectList {printOnly.get()});
}

TEST(CutSubJob, ThePenCopyFollowsTheToolUntilItIsDropped)
{
    CZM_TalvoCutSubJob subJob(CZM_CutSubJobKind::Pen);
    CZM_TalvoPenColor pen;
    pen.SetColorAndName(0xFF0000FF, "Red");
    subJob.SetToolIndex(2);
    // The tool is set first, so SetPen itself must pass the sub job's tool on to the pen; later
    // changes reach it through SetToolIndex.
    subJob.SetPen(&pen);
    ASSERT_NE(subJob.GetPen(), nullptr);
    EXPECT_EQ(subJob.GetPen()->GetToolIndex(), 2);
    EXPECT_EQ(std::string_view(subJob.GetPen()->GetName()), "Red");
    subJob.SetToolIndex(3);
    EXPECT_EQ(subJob.GetPen()->GetToolIndex(), 3);
    subJob.SetPen(nullptr);
    EXPECT_EQ(subJob.GetPen(), nullptr);
    // With the pen gone, setting the tool must still work and change the sub job alone.
    subJob.SetToolIndex(1);
    EXPECT_EQ(subJob.GetToolIndex(), 1);
}

TEST(CutSubJob, BoundsSkipEmptyBoxes)
{
    auto empty = std::make_unique<CZM_TalvoObjectShape>();
    auto rect = MakeRect(10, 20, 30, 40);
    CZM_TalvoCutSubJob subJob;
    CZM_Bounds box;
    subJob.SetObjects({empty.get()});
    // No object has a box, so the call reports failure instead of handing back an empty one.
    EXPECT_FALSE(subJob.GetObjectBounds(box));
    subJob.AddObject(rect.get());
    ASSERT_TRUE(subJob.GetObjectBounds(box));
    // The empty shape is still in the list, so the result has to equal the rectangle's own box.
    EXPECT_EQ(box, (CZM_Bounds {10, 20, 30, 40}));
}

}  // namespace

TEST_F(CutJobTest, ALineOnATilesEdgeIsCutByExactlyOneTile)
{
    // Four tiles, 4 x 3 in each, over (0, 0) .. (8, 6) in; each line lies on an edge of them.
    struct Case {
        const char* where;
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"on the left edge", 0, 1, 0, 2},    {"on the right edge", 8, 1, 8, 2},
        {"on the top edge", 1, 0, 2, 0},     {"on the bottom edge", 5, 6, 6, 6},
        {"on the upright seam", 4, 1, 4, 2}, {"on the level seam", 5, 3, 6, 3},
    };
    const int k = static_cast<int>(kInch);
    // The tiles meet at x = 4 and y = 3. A line on a seam is the right or bottom edge of one tile
    // and the left or top edge of the next, so both could claim it.
    const CZM_TalvoCutTile tiles[] = {
        {{0, 0, 4 * k, 3 * k}, true},
        {{4 * k, 0, 8 * k, 3 * k}, true},
        {{0, 3 * k, 4 * k, 6 * k}, true},
        {{4 * k, 3 * k, 8 * k, 6 * k}, true},
    };
    for (const Case& c : cases) {
        // A fresh page and job for each case keep the lines of earlier cases out of the sum.
        CZM_TalvoPage linePage {document};
        auto line = std::make_unique<CZM_TalvoObjectShape>();
        line->GetPathList().MoveTo(c.x0 * kInch, c.y0 * kInch, CZM_PathEnd::AsIs);
        line->GetPathList().LineTo(c.x1 * kInch, c.y1 * kInch);
        line->GetPathList().EndPath(CZM_PathEnd::AsIs);
        line->RefreshGeometry(CZM_TransformFlags::None);
        ASSERT_TRUE(linePage.AddLayer(std::move(line), CZM_LayerFlags::None, nullptr));
        CZM_TalvoCutJob tiled;
        ASSERT_TRUE(tiled.Setup(document, linePage, {}));
        tiled.AddSubJobOfGroups(false);
        ASSERT_TRUE(tiled.SplitIntoTiles(tiles));
        double cut = 0.0;  // inches, over every tile
        for (int i = 0; i < tiled.GetSubJobCount(); ++i) {
            CZM_ObjectList pieces;
            tiled.GetSubJob(i)->CollectMappedObjects(pieces);
            for (const CZM_TalvoObject* piece : pieces) {
                const CZM_Bounds box = piece->GetPathList().GetTightBounds();
                // Each line is level or upright, so one side of its box is about 0 and the sum of
                // both is its length.
                cut += (box.Width() + box.Height()) / kInch;
            }
        }
        // A sum near 0 would mean that no tile took the line, and one near 2 that two tiles cut
        // it.
        EXPECT_NEAR(cut, 1.0, 0.01) << "the inch of line " << c.where;
    }
}
