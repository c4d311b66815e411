#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/cut_object_sorter.h"
#include "geometry/paths/command_builder_base.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/object_codes.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using marlo::test::MakeRect;

namespace {

/// Records the calls of a cut as short words: "cut", "draw", "score", "image", "tool N",
/// "move X,Y" (device points, rounded).
class RecordingBuilder : public CZM_TalvoCommandBuilderBase {
public:
    std::vector<std::string> calls;
    void ActionCut() override { calls.push_back("cut"); }
    void ActionDraw() override { calls.push_back("draw"); }
    void ActionScore() override { calls.push_back("score"); }
    void EngraveImage(const CZM_TalvoObject*, const CZM_TalvoCutter*) override { calls.push_back("image"); }
    void SetToolIndex(int tool) override { calls.push_back("tool " + std::to_string(tool)); }
    void MoveTo(double x, double y) override
    {
        calls.push_back("move " + std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)));
    }
    void LineTo(double, double, double, double) override { calls.push_back("line"); }
    std::vector<std::string> Moves() const
    {
        std::vector<std::string> moves;
        for (const std::string& call : calls) {
            if (call.rfind("move", 0) == 0) {
                moves.push_back(call);
            }
        }
        return moves;
    }
};

class CutOrderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26")); }

    /// The move that starts a rectangle whose first corner is (left, top), internal units.
    std::string MoveOf(double left, double top) const
    {
        const CZM_PointD p = cutter.ToDevicePoint({left, top});
        return "move " + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
    }

    std::vector<std::string> SortAndEmit(const std::vector<CZM_TalvoObject*>& objects, CZM_CutSortMode mode,
                                         int flags)
    {
        CZM_TalvoCutObjectSorter sorter(&cutter);
        sorter.AddObjects(objects, true);
        sorter.Sort(mode, flags);
        RecordingBuilder builder;
        sorter.Emit(&cutter, builder);
        calls = builder.calls;
        return builder.Moves();
    }

    CZM_TalvoCutter_Ostral cutter;
    std::vector<std::string> calls;
};

TEST_F(CutOrderTest, HoleIsCutBeforeItsOutlineInEveryMode)
{
    // One object: the outer square listed first, its hole second.
    auto ring = MakeRect(0, 0, 400, 400);
    ring->GetPathList().MoveTo(100, 100, CZM_PathEnd::AsIs);
    ring->GetPathList().LineTo(300, 100);
    ring->GetPathList().LineTo(300, 300);
    ring->GetPathList().LineTo(100, 300);
    ring->GetPathList().EndPath(CZM_PathEnd::Close);
    for (CZM_CutSortMode mode : {CZM_CutSortMode::TopLeft, CZM_CutSortMode::BottomRight,
                                 CZM_CutSortMode::Left, CZM_CutSortMode::Right}) {
        for (int flags : {3, 35}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " flags " << flags);
            EXPECT_EQ(SortAndEmit({ring.get()}, mode, flags),
                      (std::vector<std::string> {MoveOf(100, 100), MoveOf(0, 0)}));
        }
    }
}

TEST_F(CutOrderTest, EachPassOfTheToolCutsTheOutlineAgainWithoutLifting)
{
    auto square = MakeRect(0, 0, 400, 400);
    for (const int passes : {3, 1, 0}) {
        cutter.GetSettings()->GetToolData(0).passes = passes;
        SCOPED_TRACE(testing::Message() << passes << " passes");
        EXPECT_EQ(SortAndEmit({square.get()}, CZM_CutSortMode::TopLeft, 3).size(), 1u) << "one move";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "line"), 4 * std::max(passes, 1));
    }
}

TEST_F(CutOrderTest, TopLeftWalkTreatsTopsWithinAnInchAsOneRow)
{
    struct Case {
        double rightTop;  // top of the piece on the right; the left piece's top is 100
        bool leftFirst;
    };
    // Within the band the left piece goes first; a band or more apart the higher one does.
    for (const Case& c : {Case {150, true}, Case {50, true}, Case {195.5, true}, Case {4.5, true},
                          Case {4, false}, Case {300, true}, Case {-500, false}}) {
        SCOPED_TRACE(c.rightTop);
        auto right = MakeRect(2000, c.rightTop, 2100, c.rightTop + 100);
        auto left = MakeRect(0, 100, 100, 200);
        const auto moves = SortAndEmit({right.get(), left.get()}, CZM_CutSortMode::TopLeft, 3);
        const std::string leftMove = MoveOf(0, 100);
        const std::string rightMove = MoveOf(2000, c.rightTop);
        EXPECT_EQ(moves,
                  c.leftFirst ? (std::vector<std::string> {leftMove, rightMove})
                              : (std::vector<std::string> {rightMove, leftMove}));
    }
}

TEST_F(CutOrderTest, NearerPieceWinsOnlyUnderTheGate)
{
    // Start at the top left piece A. The anchor of the rest is B on the next row far right; C is
    // nearer to A but listed before the last candidate, whose vertical offset opens or shuts the
    // gate.
    struct Case {
        double lastTop;  // top of the last listed piece D, far below
        bool nearestTaken;
    };
    for (const Case& c : {Case {300, true}, Case {5000, false}}) {
        SCOPED_TRACE(c.lastTop);
        auto a = MakeRect(0, 0, 100, 100);
        auto b = MakeRect(3000, 120, 3100, 220);  // same row band as A: the anchor
        auto cNear = MakeRect(0, 400, 100, 500);  // below A, nearer than B
        auto d = MakeRect(6000, c.lastTop, 6100, c.lastTop + 100);
        const auto moves = SortAndEmit({a.get(), b.get(), cNear.get(), d.get()}, CZM_CutSortMode::TopLeft, 3);
        ASSERT_EQ(moves.size(), 4u);
        EXPECT_EQ(moves[0], MoveOf(0, 0));
        EXPECT_EQ(moves[1], c.nearestTaken ? MoveOf(0, 400) : MoveOf(3000, 120));
    }
}

TEST_F(CutOrderTest, CompoundsKeepEachObjectsPathsTogether)
{
    // Two objects of two paths each whose pieces interleave in space: with compounds the paths of
    // one object stay consecutive.
    auto first = MakeRect(0, 0, 100, 100);
    first->GetPathList().MoveTo(400, 0, CZM_PathEnd::AsIs);
    first->GetPathList().LineTo(500, 0);
    first->GetPathList().LineTo(500, 100);
    first->GetPathList().EndPath(CZM_PathEnd::Close);
    auto second = MakeRect(200, 0, 300, 100);
    second->GetPathList().MoveTo(600, 0, CZM_PathEnd::AsIs);
    second->GetPathList().LineTo(700, 0);
    second->GetPathList().LineTo(700, 100);
    second->GetPathList().EndPath(CZM_PathEnd::Close);

    const auto loose = SortAndEmit({first.get(), second.get()}, CZM_CutSortMode::Left, 1);
    EXPECT_EQ(loose,
              (std::vector<std::string> {MoveOf(0, 0), MoveOf(200, 0), MoveOf(400, 0), MoveOf(600, 0)}));
    const auto grouped = SortAndEmit({first.get(), second.get()}, CZM_CutSortMode::Left, 3);
    EXPECT_EQ(grouped,
              (std::vector<std::string> {MoveOf(0, 0), MoveOf(400, 0), MoveOf(200, 0), MoveOf(600, 0)}));
}

TEST_F(CutOrderTest, DrawAndScoreListsGoAheadOfTheCut)
{
    auto cut = MakeRect(0, 0, 100, 100);
    auto draw = MakeRect(200, 0, 300, 100);
    draw->SetCutDrawType(CZM_CutDrawType::Draw);
    auto score = MakeRect(400, 0, 500, 100);
    score->SetCutDrawType(CZM_CutDrawType::Score);
    score->SetTool(2);
    const std::vector<CZM_TalvoObject*> objects {cut.get(), draw.get(), score.get()};

    EXPECT_EQ(SortAndEmit(objects, CZM_CutSortMode::Left, 2 | 8 | 32),
              (std::vector<std::string> {MoveOf(200, 0), MoveOf(400, 0), MoveOf(0, 0)}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "score"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "tool 2"), calls.end());
    // Without the list flags every piece stays in the main walk, left to right.
    EXPECT_EQ(SortAndEmit(objects, CZM_CutSortMode::Left, 2),
              (std::vector<std::string> {MoveOf(0, 0), MoveOf(200, 0), MoveOf(400, 0)}));
}

/// An object of the image kind with a rectangular outline, as the image classes present it.
class ImageLike : public CZM_TalvoObjectShape {
public:
    ImageLike()
    {
        SetKind(CZM_ObjectKind::Image);
        GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
        GetPathList().LineTo(100, 0);
        GetPathList().LineTo(100, 100);
        GetPathList().EndPath(CZM_PathEnd::Close);
    }
};

TEST_F(CutOrderTest, ImagesAreEngravedOnlyWhenAsked)
{
    ImageLike image;
    auto square = MakeRect(200, 0, 300, 100);
    const std::vector<CZM_TalvoObject*> objects {&image, square.get()};
    EXPECT_EQ(SortAndEmit(objects, CZM_CutSortMode::Left, 3 | 16),
              (std::vector<std::string> {MoveOf(200, 0)}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "image"), 1);
    // Without the flag the image's outline is cut like any other.
    EXPECT_EQ(SortAndEmit(objects, CZM_CutSortMode::Left, 3),
              (std::vector<std::string> {MoveOf(0, 0), MoveOf(200, 0)}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "image"), 0);
}

TEST_F(CutOrderTest, EmptySorterEmitsNothing)
{
    EXPECT_TRUE(SortAndEmit({}, CZM_CutSortMode::BottomRight, 35).empty());
    EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {

/// Walks the nesting: every entry's box lies inside its parent's, and counts entries per depth.
void CollectDepths(const CZM_TalvoCutObjectSorterEntryList& list, const CZM_Bounds* parent, int depth,
                   std::vector<int>& perDepth)
{
    for (const auto& entry : list.Entries()) {
        if (parent != nullptr) {
            EXPECT_GE(entry->Box().left, parent->left);
            EXPECT_LE(entry->Box().right, parent->right);
        }
        if (perDepth.size() <= static_cast<std::size_t>(depth)) {
            perDepth.resize(static_cast<std::size_t>(depth) + 1);
        }
        ++perDepth[static_cast<std::size_t>(depth)];
        CollectDepths(entry->Children(), &entry->Box(), depth + 1, perDepth);
    }
}

TEST_F(CutOrderTest, LongLevelsNestEveryPieceUnderItsContainer)
{
    // 12 x 12 cells, each with one to three concentric squares, each square its own object, the
    // objects shuffled: the nesting must find each square's container whatever the order.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    std::vector<int> expected(3, 0);
    for (int cell = 0; cell < 144; ++cell) {
        const double x = 400.0 * (cell % 12);
        const double y = 400.0 * (cell / 12);
        const int rings = 1 + cell % 3;
        for (int ring = 0; ring < rings; ++ring) {
            const double inset = 60.0 * ring;
            shapes.push_back(MakeRect(x + inset, y + inset, x + 300 - inset, y + 300 - inset));
            ++expected[static_cast<std::size_t>(ring)];
        }
    }
    std::vector<CZM_TalvoObject*> objects;
    for (const auto& shape : shapes) {
        objects.push_back(shape.get());
    }
    std::mt19937 random(7);
    std::shuffle(objects.begin(), objects.end(), random);

    CZM_TalvoCutObjectSorter sorter(&cutter);
    sorter.AddObjects(objects, true);
    sorter.Sort(CZM_CutSortMode::TopLeft, 1);
    std::vector<int> perDepth;
    CollectDepths(sorter.MainList(), nullptr, 0, perDepth);
    EXPECT_EQ(perDepth, expected);
    // The walk of the outer level runs row by row from the top left.
    ASSERT_EQ(sorter.MainList().Entries().size(), 144u);
    EXPECT_EQ(sorter.MainList().Entries().front()->Box().left, 0.0);
    EXPECT_EQ(sorter.MainList().Entries()[12]->Box().top, 400.0);
}

}  // namespace

TEST_F(CutOrderTest, ABlackoutCutsItsSilhouetteAndNotItsHoles)
{
    // What the mat shows is what is cut: a blackout paints the ring as a solid square.
    for (const CZM_ObjectStyle style : {CZM_ObjectStyle::Normal, CZM_ObjectStyle::Blackout}) {
        auto ring = MakeRect(0, 0, 400, 400);
        ring->GetPathList().MoveTo(100, 100, CZM_PathEnd::AsIs);
        ring->GetPathList().LineTo(300, 100);
        ring->GetPathList().LineTo(300, 300);
        ring->GetPathList().LineTo(100, 300);
        ring->GetPathList().EndPath(CZM_PathEnd::Close);
        ring->SetStyle(style);
        const auto expected = style == CZM_ObjectStyle::Blackout
            ? std::vector<std::string> {MoveOf(0, 0)}
            : std::vector<std::string> {MoveOf(100, 100), MoveOf(0, 0)};
        EXPECT_EQ(SortAndEmit({ring.get()}, CZM_CutSortMode::TopLeft, 3), expected)
            << static_cast<int>(style);
        EXPECT_EQ(ring->GetPathList().GetPathCount(), 2) << "the hole stays in the design";
    }
}

TEST_F(CutOrderTest, RhinestonesAreCutAsTheirStones)
{
    CZM_TalvoRhinestoneSet* stones = FindRhinestoneSet(0) ? FindRhinestoneSet(0) : CreateRhinestoneSet(0);
    if (!stones->FindShapeByName("Dot.svg")) {
        auto drawing = MakeRect(0, 0, 96, 96);
        drawing->SetName("Dot.svg");
        stones->AddShape(std::move(drawing));
    }
    auto square = MakeRect(0, 0, 400, 400);
    CZM_TalvoRhinestoneSettings settings;
    settings.stone = stones->FindShapeByName("Dot.svg");
    ASSERT_TRUE(square->SetRhinestone(&settings, true));
    const auto* template_ = dynamic_cast<const CZM_TalvoObjectRhinestone*>(square->GetRhinestoneObject());
    ASSERT_NE(template_, nullptr);
    ASSERT_GT(template_->GetStoneCount(), 4);
    const auto moves = SortAndEmit({square.get()}, CZM_CutSortMode::TopLeft, 3);
    EXPECT_EQ(static_cast<int>(moves.size()), template_->GetStoneCount());
}

namespace {

/// FNV-1a over the recorded calls, each ended by a newline.
std::uint64_t HashCalls(const std::vector<std::string>& calls)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string& call : calls) {
        for (const char c : call + '\n') {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
    }
    return hash;
}

/// A dense sheet: thousands of tiny squares, many to the inch and overlapping, rings with holes,
/// squares nested three deep and large outlines around hundreds of pieces, in shuffled order.
std::vector<std::unique_ptr<CZM_TalvoObjectShape>> MakeDenseSheet()
{
    std::mt19937 random(2024);
    const auto between
        = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    for (int i = 0; i < 2500; ++i) {
        const double x = between(0, 1900);
        const double y = between(0, 1900);
        const double size = between(4, 20);
        shapes.push_back(MakeRect(x, y, x + size, y + size));
    }
    for (int i = 0; i < 200; ++i) {
        const double x = between(0, 1800);
        const double y = between(0, 1800);
        const double size = between(30, 150);
        auto ring = MakeRect(x, y, x + size, y + size);
        CZM_TalvoPathList& paths = ring->GetPathList();
        paths.MoveTo(x + size / 4, y + size / 4, CZM_PathEnd::AsIs);
        paths.LineTo(x + size * 3 / 4, y + size / 4);
        paths.LineTo(x + size * 3 / 4, y + size * 3 / 4);
        paths.LineTo(x + size / 4, y + size * 3 / 4);
        paths.EndPath(CZM_PathEnd::Close);
        shapes.push_back(std::move(ring));
    }
    for (int i = 0; i < 150; ++i) {
        const double x = between(0, 1800);
        const double y = between(0, 1800);
        for (const double inset : {0.0, 15.0, 30.0}) {
            shapes.push_back(MakeRect(x + inset, y + inset, x + 90 - inset, y + 90 - inset));
        }
    }
    for (int i = 0; i < 12; ++i) {
        const double x = between(0, 1200);
        const double y = between(0, 1200);
        const double size = between(300, 700);
        shapes.push_back(MakeRect(x, y, x + size, y + size));
    }
    std::shuffle(shapes.begin(), shapes.end(), random);
    return shapes;
}

}  // namespace

TEST_F(CutOrderTest, DenseSheetIsCutInTheSameOrderAsBefore)
{
    // The calls this sheet gives when every level is searched whole, entry by entry: the indexes
    // of the nesting and of the walk may only make the search faster, never change what is cut
    // or in which order.
    const auto shapes = MakeDenseSheet();
    std::vector<CZM_TalvoObject*> objects;
    for (const auto& shape : shapes) {
        objects.push_back(shape.get());
    }
    struct Case {
        CZM_CutSortMode mode;
        int flags;
        std::uint64_t hash;
    };
    for (const Case& c : {Case {CZM_CutSortMode::TopLeft, 1, 15686104023059382230ull},
                          Case {CZM_CutSortMode::TopLeft, 35, 7286951971667927356ull},
                          Case {CZM_CutSortMode::BottomRight, 3, 8584587872391840680ull},
                          Case {CZM_CutSortMode::Left, 1, 6690914413903178926ull},
                          Case {CZM_CutSortMode::Right, 3, 8427447133880021986ull}}) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " flags " << c.flags);
        SortAndEmit(objects, c.mode, c.flags);
        EXPECT_EQ(HashCalls(calls), c.hash);
    }
}
