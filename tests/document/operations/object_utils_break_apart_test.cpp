// Breaking compound objects apart and joining path ends.
#include "../../objects/text/text_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_break_apart.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::PageFixture;

/// One shape holding a square at each given left edge (internal units, side 10).
std::unique_ptr<CZM_TalvoObjectShape> Squares(std::initializer_list<double> lefts)
{
    // All the squares go into one path list, which makes the shape compound: one object with as
    // many paths as there are left edges.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (const double x : lefts) {
        paths.MoveTo(x, 0, CZM_PathEnd::AsIs);
        paths.LineTo(x + 10, 0);
        paths.LineTo(x + 10, 10);
        paths.LineTo(x, 10);
        // Four nodes are enough, as closing supplies the edge back to the start.
        paths.EndPath(CZM_PathEnd::Close);
    }
    return shape;
}

// Builds a single path through the points in the order given. That order matters to the join
// tests, which depend on which end is the start.
std::unique_ptr<CZM_TalvoObjectShape> Line(std::initializer_list<std::pair<double, double>> points)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(x, y);
        first = false;
    }
    // Left open on purpose, so that both ends are free to be joined.
    paths.EndPath(CZM_PathEnd::AsIs);
    return shape;
}

// Comparing string views compares the characters, even where a name is a plain C string. The view
// owns no text, so use it only while the object lives.
std::string_view NameOf(const CZM_TalvoObject* object)
{
    return object->GetName();
}

TEST(ObjectUtilsBreakApart, ThreePathsBecomeANewTopLayerOfNumberedPieces)
{
    PageFixture f;
    auto star = Squares({0, 20, 40});
    star->SetName("Star");
    CZM_TalvoObject* shape = f.Add(std::move(star));
    // A bystander in front of the star. It tells a new layer on top, at index 1, from one put in
    // the star's old place, at index 0.
    f.Add(Squares({100}));
    CZM_TalvoObjectUtilsBreakApart utility;
    utility.AddObject(shape, CZM_LeafFilter::All);
    ASSERT_TRUE(utility.BreakApart(CZM_BreakMode::NewLayers));
    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    const CZM_TalvoObject* layer = root.GetChild(1);
    EXPECT_EQ(NameOf(layer), "Star");
    ASSERT_EQ(layer->GetChildCount(), 3);
    EXPECT_EQ(NameOf(layer->GetChild(0)), "Star (1)");
    EXPECT_EQ(NameOf(layer->GetChild(2)), "Star (3)");
    // The middle piece starts at x = 20, so the pieces keep the order of the paths they came from.
    EXPECT_NEAR(layer->GetChild(1)->GetPathList().GetPath(0)->GetFirstNode()->x, 20.0, 1e-9);
}

TEST(ObjectUtilsBreakApart, ChildrenWithNothingToBreakMoveIntoTheNewLayerInPlace)
{
    PageFixture f;
    const marlo::test::TempDir dir;
    CZM_Image pixels;
    ASSERT_TRUE(pixels.Create(4, 4, 32));
    ASSERT_TRUE(pixels.SavePng(dir.path() / "dot.png"));
    auto picture = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(picture->ImportFile(CZM_FilePath(dir.path() / "dot.png")));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // A single path, so there is nothing to break here, nor in the picture beside it.
    group->AddChild(Squares({0}));
    CZM_TalvoObject* kept = group->AddChild(std::move(picture));
    CZM_TalvoObject* input = f.Add(std::move(group));
    // Moved as a user moves it; the command refreshes the selection before it breaks it.
    CZM_TalvoSelection& selection = f.page().GetSelection();
    f.page().RenumberObjects();
    selection.Add(input, false, true);
    selection.MoveRight(1.0);
    selection.MoveDown(2.0);
    selection.RefreshTopLevelObjects(CZM_TransformFlags::Commit);
    // Read after the move and before the break, so that the checks at the end compare against the
    // moved position.
    const double left = kept->GetLeft();
    const double top = kept->GetTop();
    // Makes sure the move reached the child. Otherwise a picture that never moved would pass the
    // later checks without proving anything.
    ASSERT_NEAR(left, 1.0, 1e-9);

    CZM_TalvoObjectUtilsBreakApart utility;
    utility.AddObject(input, CZM_LeafFilter::All);
    // The break takes the group off the page, so the selection lets go of it first.
    selection.Clear();
    ASSERT_TRUE(utility.BreakApart(CZM_BreakMode::NewLayers));
    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1);
    const CZM_TalvoObject* layer = root.GetChild(0);
    ASSERT_EQ(layer->GetChildCount(), 2);
    EXPECT_EQ(layer->GetChild(0)->GetKind(), CZM_ObjectKind::Shape);
    // The same pointer: the picture itself was moved into the layer, not a copy of it.
    EXPECT_EQ(layer->GetChild(1), kept);
    EXPECT_NEAR(kept->GetLeft(), left, 1e-9);
    EXPECT_NEAR(kept->GetTop(), top, 1e-9);
}

// A folder clips nothing: each clip outline goes into it with the members it clips, as a group of
// their own that still shows only what the clip lets through, and a group that is one clip and
// its members has nothing to break.
TEST(ObjectUtilsBreakApart, EachClipStaysWithTheMembersItClips)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // Added before the clip, so the clip does not reach it and its two squares are free to be
    // broken out.
    group->AddChild(Squares({100, 120}));
    auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
    // The temporary shape lives until the end of this statement, which is long enough for its path
    // to be copied.
    clip->GetPathList().AppendCopyOf(&Squares({5})->GetPathList(), 0, CZM_PathCopy::Plain);
    clip->RefreshGeometry(CZM_TransformFlags::None);
    group->AddChild(std::move(clip));
    // Squares at 0 to 10 and 20 to 30 under a clip of 5 to 15: the clip shows part of the first
    // and none of the second.
    CZM_TalvoObject* clipped = group->AddChild(Squares({0, 20}));
    CZM_TalvoObject* input = f.Add(std::move(group));
    EXPECT_TRUE(CZM_TalvoObjectUtilsBreakApart::Breaks(*input));

    CZM_TalvoObjectUtilsBreakApart utility;
    utility.AddObject(input, CZM_LeafFilter::All);
    ASSERT_TRUE(utility.BreakApart(CZM_BreakMode::NewLayers));
    const CZM_TalvoObject& folder = *f.page().GetRoot().GetChild(0);
    // Two pieces from the unclipped pair, plus one group holding the clip and its member.
    ASSERT_EQ(folder.GetChildCount(), 3);
    EXPECT_EQ(folder.GetChild(0)->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_EQ(folder.GetChild(1)->GetKind(), CZM_ObjectKind::Shape);
    const CZM_TalvoObject& run = *folder.GetChild(2);
    ASSERT_EQ(run.GetChildCount(), 2);
    EXPECT_EQ(run.GetChild(0)->GetKind(), CZM_ObjectKind::ClipChild);
    EXPECT_EQ(run.GetChild(1), clipped) << "what the clip clips is not broken out of it";
    EXPECT_EQ(run.GetTightBox(), (CZM_Bounds {5, 0, 15, 10})) << "the clip's box, not the members'";
    // What the break produced cannot be broken again, so repeating the command would not nest it
    // deeper.
    EXPECT_FALSE(CZM_TalvoObjectUtilsBreakApart::Breaks(run));
}

TEST(ObjectUtilsBreakApart, InPlaceLeavesSinglePathsAndBreaksTheRest)
{
    PageFixture f;
    CZM_TalvoObject* single = f.Add(Squares({0}));
    auto pair = Squares({0, 20});
    pair->SetName("Pair");
    CZM_TalvoObject* compound = f.Add(std::move(pair));
    CZM_TalvoObjectUtilsBreakApart utility;
    // The refused call leaves the utility usable: it is given its inputs and run again just below.
    EXPECT_FALSE(utility.BreakApart(CZM_BreakMode::NewLayers));  // no inputs
    utility.AddObjects(std::vector<CZM_TalvoObject*> {single, compound}, CZM_LeafFilter::All);
    ASSERT_TRUE(utility.BreakApart(CZM_BreakMode::InPlace));
    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    // The single path is passed over and stays the same object at the same index, while the
    // compound shape gives way to its broken form at its own index.
    EXPECT_EQ(root.GetChild(0), single);
    EXPECT_EQ(NameOf(root.GetChild(1)), "Pair <break>");
    EXPECT_EQ(root.GetChild(1)->GetChildCount(), 2);
}

class BreakText : public marlo::test::TextFixture { };

TEST_F(BreakText, EachGlyphOutlineBecomesAPiece)
{
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*made, "AB");
    made->SetName("Word");
    CZM_TalvoObject* text = f.Add(std::move(made));
    // The number of outlines in a letter depends on the font, so it is measured rather than
    // written down, and before the break replaces the text.
    std::vector<int> pathCounts;
    for (const auto& glyph : text->Children())
        pathCounts.push_back(glyph->GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount());
    CZM_TalvoObjectUtilsBreakApart utility;
    utility.AddObject(text, CZM_LeafFilter::All);
    ASSERT_TRUE(utility.BreakApart(CZM_BreakMode::InPlace));
    const CZM_TalvoObject* outer = f.page().GetRoot().GetChild(0);
    EXPECT_EQ(NameOf(outer), "Word <break>");
    ASSERT_EQ(outer->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CZM_TalvoObject* piece = outer->GetChild(i);
        // A letter with one outline becomes a plain shape, and one with more becomes a folder with
        // a piece for each. In common fonts A has two outlines and B three.
        if (pathCounts[static_cast<std::size_t>(i)] == 1) {
            EXPECT_EQ(piece->GetKind(), CZM_ObjectKind::Shape);
            EXPECT_EQ(NameOf(piece), "Word (1)");
        } else {
            EXPECT_EQ(piece->GetKind(), CZM_ObjectKind::LayerFolder);
            EXPECT_EQ(piece->GetChildCount(), pathCounts[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(ObjectUtilsPathSegmentJoin, EndsWithinTheToleranceJoin)
{
    struct Case {
        double x;
        bool joins;
    };
    // The gaps between the facing ends are hypot(0.5, 0.3), about 0.58, and hypot(0.9, 0.3), about
    // 0.95. The joining limit has to lie between them.
    for (const Case c : {Case {10.5, true}, Case {10.9, false}}) {
        SCOPED_TRACE(c.x);
        PageFixture f;
        CZM_TalvoObject* a = f.Add(Line({{0, 0}, {10, 0}}));
        CZM_TalvoObject* b = f.Add(Line({{c.x, 0.3}, {20, 0}}));
        CZM_TalvoObjectUtilsPathSegmentJoin utility;
        utility.AddObjects(std::vector<CZM_TalvoObject*> {a, b}, CZM_LeafFilter::All);
        utility.JoinPaths();
        CZM_TalvoObject& root = f.page().GetRoot();
        ASSERT_EQ(root.GetChildCount(), c.joins ? 1 : 2);
        if (c.joins) {
            // Two nodes from each line make four, and the ends that met become one node, which
            // leaves three.
            EXPECT_EQ(root.GetChild(0)->GetPathList().GetPath(0)->GetNodeCount(), 3);
        }
    }
}

TEST(ObjectUtilsPathSegmentJoin, EndToEndClosesButEndToStartStaysOpen)
{
    {
        PageFixture f;
        // Both lines run from (0, 0) to (20, 0), so start meets start and end meets end, and the
        // join closes the loop. The result is read through a, the object that survives.
        CZM_TalvoObject* a = f.Add(Line({{0, 0}, {10, 10}, {20, 0}}));
        CZM_TalvoObject* b = f.Add(Line({{0, 0}, {10, -10}, {20, 0}}));
        CZM_TalvoObjectUtilsPathSegmentJoin utility;
        utility.AddObjects(std::vector<CZM_TalvoObject*> {a, b}, CZM_LeafFilter::All);
        utility.JoinPaths();
        ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
        EXPECT_TRUE(a->GetPathList().GetPath(0)->IsClosed());
    }
    {
        PageFixture f;
        CZM_TalvoObject* a = f.Add(Line({{0, 0}, {10, 10}, {20, 0}}));
        // The same figure with the second line reversed, so that a's end meets b's start. Only
        // that joint is made: 3 + 3 - 1 = 5 nodes, and the path stays open although its two ends
        // coincide.
        CZM_TalvoObject* b = f.Add(Line({{20, 0}, {10, -10}, {0, 0}}));
        CZM_TalvoObjectUtilsPathSegmentJoin utility;
        utility.AddObjects(std::vector<CZM_TalvoObject*> {a, b}, CZM_LeafFilter::All);
        utility.JoinPaths();
        ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
        EXPECT_FALSE(a->GetPathList().GetPath(0)->IsClosed());
        EXPECT_EQ(a->GetPathList().GetPath(0)->GetNodeCount(), 5);
    }
}

}  // namespace

namespace {

TEST(ObjectUtilsRemoveDoubleLines, OneOfTwoMatchingPathsGoes)
{
    PageFixture f;
    // The second square lies 0.2 from the first, within the 0.5 passed below, so the two count as
    // doubles. The one at 40 matches neither.
    auto shape = Squares({0, 0.2, 40});
    CZM_TalvoObject* added = f.Add(std::move(shape));
    CZM_TalvoObjectUtilsRemoveDoubleLines utility;
    EXPECT_FALSE(utility.RemoveDoublesOf(nullptr));
    utility.AddObject(added, CZM_LeafFilter::All);
    ASSERT_TRUE(utility.RemoveDoubleLines(0.5));
    const CZM_TalvoPathList& paths = added->GetPathList();
    ASSERT_EQ(paths.GetPathCount(), 2);
    // The path at 40 has moved up from index 2 to 1, which shows that one of the pair went and not
    // this one.
    EXPECT_NEAR(paths.GetPath(1)->GetFirstNode()->x, 40.0, 1e-9);
}

TEST(ObjectUtilsRemoveDoubleLines, DistinctPathsStay)
{
    PageFixture f;
    CZM_TalvoObject* added = f.Add(Squares({0, 1, 40}));
    CZM_TalvoObjectUtilsRemoveDoubleLines utility;
    utility.AddObject(added, CZM_LeafFilter::All);
    // True although nothing is removed: squares 1 unit apart exceed the 0.5 limit. The return
    // value therefore does not tell whether a path went.
    ASSERT_TRUE(utility.RemoveDoubleLines(0.5));
    EXPECT_EQ(added->GetPathList().GetPathCount(), 3);
}

}  // namespace
