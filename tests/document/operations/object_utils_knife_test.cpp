// The knife: outlines split along a segment into two halves, pieces left open.
#include "../../objects/operations/clipping_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_knife.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using marlo::test::MakeCircle;
using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::ShapelyAreaAndLength;

constexpr double kInch = 96.0;

/// Length of every outline below the object, finely flattened (1/96 inch).
double OutlineLength(const CZM_TalvoObject& object)
{
    double length = 0.0;
    for (int c = 0; c < object.GetChildCount(); ++c) {
        length += OutlineLength(*object.GetChild(c));
    }
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        const auto fine = path->CopyFlattened(0.05, 1.0, false);
        const auto& nodes = fine->Nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            length += std::hypot(nodes[i]->x - nodes[i - 1]->x, nodes[i]->y - nodes[i - 1]->y);
        }
        if (path->IsClosed() && nodes.size() > 1) {
            length += std::hypot(nodes.front()->x - nodes.back()->x, nodes.front()->y - nodes.back()->y);
        }
    }
    return length;
}

int Cut(CZM_TalvoObject* object, CZM_PointD from, CZM_PointD to)
{
    CZM_TalvoObjectUtilsKnife knife;
    knife.AddObject(object, CZM_LeafFilter::All);
    return knife.Cut(from, to);
}

}  // namespace

TEST(ObjectUtilsKnife, CircleSplitsIntoTwoOpenArcsEndingOnTheLine)
{
    PageFixture f;
    CZM_TalvoObject* circle = f.Add(MakeCircle(2 * kInch, 2 * kInch, kInch));
    circle->SetName("Round");
    const double before = OutlineLength(*circle);
    EXPECT_EQ(Cut(circle, {0.5, 1.5}, {3.5, 2.5}), 1);

    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1);
    const CZM_TalvoObject& folder = *root.GetChild(0);
    EXPECT_EQ(folder.GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(std::string_view(folder.GetName()), "Round");
    ASSERT_EQ(folder.GetChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CZM_TalvoObject& half = *folder.GetChild(i);
        EXPECT_EQ(std::string_view(half.GetName()), "Round");
        ASSERT_EQ(half.GetPathList().GetPathCount(), 1);
        const CZM_TalvoPath& arc = *half.GetPathList().GetPath(0);
        EXPECT_FALSE(arc.IsClosed()) << "the knife adds no edge";
        // Both ends on the knife line y = 1.5 + (x - 0.5) / 3 (inches).
        for (const CZM_TalvoPathNode* end : {arc.Nodes().front().get(), arc.Nodes().back().get()}) {
            const double x = end->x / kInch;
            EXPECT_NEAR(end->y / kInch, 1.5 + (x - 0.5) / 3.0, 1e-6);
        }
    }
    // Cutting keeps the outline's length, which Shapely confirms for the circle.
    const double after = OutlineLength(folder);
    EXPECT_NEAR(after, before, 1e-6 * before);
    const auto [area, length] = ShapelyAreaAndLength("", "Point(192, 192).buffer(96, 512)");
    static_cast<void>(area);
    EXPECT_NEAR(after, length, 0.001 * length);
}

TEST(ObjectUtilsKnife, MissesChangeNothingAndHolesGoWhole)
{
    PageFixture f;
    CZM_TalvoObject* square = f.Add(MakeRectInches(1, 1, 3, 3));
    // Inside the box's corner region but across no edge.
    EXPECT_EQ(Cut(square, {1.2, 1.2}, {1.4, 1.3}), 0);
    EXPECT_EQ(f.page().GetRoot().GetChild(0), square);

    // A square with a hole; a horizontal knife through the outer edges only, below the hole.
    auto framed = MakeRectInches(0, 0, 4, 4);
    CZM_TalvoPathList& paths = framed->GetPathList();
    paths.MoveTo(1.5 * kInch, 1 * kInch, CZM_PathEnd::AsIs);
    paths.LineTo(2.5 * kInch, 1 * kInch);
    paths.LineTo(2.5 * kInch, 2 * kInch);
    paths.LineTo(1.5 * kInch, 2 * kInch);
    paths.EndPath(CZM_PathEnd::Close);
    CZM_TalvoObject* object = f.Add(std::move(framed));
    const double before = OutlineLength(*object);
    EXPECT_EQ(Cut(object, {-1, 3}, {5, 3}), 1) << "one path cut";
    const CZM_TalvoObject& folder = *f.page().GetRoot().GetChild(1);
    ASSERT_EQ(folder.GetChildCount(), 2);
    // A level knife: below it between its ends is the second half, which holds the bottom piece;
    // the first holds the top piece and the hole, whole and closed.
    const CZM_TalvoObject& top = *folder.GetChild(0);
    const CZM_TalvoObject& bottom = *folder.GetChild(1);
    ASSERT_EQ(top.GetPathList().GetPathCount(), 2);
    EXPECT_TRUE(top.GetPathList().GetPath(1)->IsClosed());
    EXPECT_EQ(bottom.GetPathList().GetPathCount(), 1);
    EXPECT_NEAR(bottom.GetTop(), 3.0, 1e-9);
    EXPECT_NEAR(OutlineLength(folder), before, 1e-6 * before);
}

TEST(ObjectUtilsKnife, GroupsBecomeFoldersOnlyWhenAMemberIsCut)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0, 0, 1, 1));
    group->AddChild(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoObject* added = f.Add(std::move(group));
    EXPECT_EQ(Cut(added, {0.5, -1}, {0.5, 2}), 1);
    const CZM_TalvoObject& folder = *f.page().GetRoot().GetChild(0);
    EXPECT_EQ(folder.GetKind(), CZM_ObjectKind::LayerFolder);
    ASSERT_EQ(folder.GetChildCount(), 2) << "the same members: the cut one and the other";
    EXPECT_EQ(folder.GetChild(0)->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(folder.GetChild(1)->GetKind(), CZM_ObjectKind::Shape);

    auto untouched = std::make_unique<CZM_TalvoObjectGroup>();
    untouched->AddChild(MakeRectInches(5, 5, 6, 6));
    CZM_TalvoObject* kept = f.Add(std::move(untouched));
    EXPECT_EQ(Cut(kept, {4, 4}, {4.5, 7}), 0);
    EXPECT_EQ(kept->GetKind(), CZM_ObjectKind::Group);

    CZM_TalvoObject* locked = f.Add(MakeRectInches(8, 0, 9, 1));
    locked->SetLocked(true);
    EXPECT_EQ(Cut(locked, {8.5, -1}, {8.5, 2}), 0);
}

// A clip outline clips only inside a group: a clipped group whose member the knife splits stays
// that group, the outline is never cut, and the pieces show only what it lets through.
TEST(ObjectUtilsKnife, AClippedGroupKeepsItsClipOverThePieces)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* clip = group->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 0, 2, 2));
    group->AddChild(MakeRectInches(1, 1, 3, 3));
    CZM_TalvoObject* added = f.Add(std::move(group));
    EXPECT_EQ(Cut(added, {1.5, -1}, {1.5, 4}), 1);
    const CZM_TalvoObject& kept = *f.page().GetRoot().GetChild(0);
    EXPECT_EQ(&kept, added);
    EXPECT_EQ(kept.GetKind(), CZM_ObjectKind::Group);
    EXPECT_EQ(kept.GetClipChild(), clip);
    EXPECT_EQ(clip->GetPathList().GetPathCount(), 1);
    EXPECT_NEAR(kept.GetTightBox().right, 2 * kInch, 1e-6);
}

TEST(ObjectUtilsKnife, CubicCrossedThreeTimesGivesFourPieces)
{
    // An S-shaped cubic across the x axis.
    const CZM_TalvoBezierSegment s({0, -10}, {30, 40}, {60, -40}, {90, 10});
    const auto pieces = CZM_TalvoObjectUtilsKnife::SplitCubicAtLine(s, {-5, 0}, {95, 0});
    ASSERT_EQ(pieces.size(), 4U);
    EXPECT_EQ(pieces.front().p0, s.p0);
    EXPECT_EQ(pieces.back().p3, s.p3);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_NEAR(pieces[i].p3.y, 0.0, 1e-6);
        EXPECT_EQ(pieces[i].p3, pieces[i + 1].p0);
    }

    CZM_TalvoPath path;
    path.StartAt(0, -10);
    path.CurveTo(30, 40, 60, -40, 90, 10);
    const CZM_KnifeSplitPath split = CZM_TalvoObjectUtilsKnife::SplitPathAtLine(path, {-5, 0}, {95, 0});
    EXPECT_EQ(split.CrossingCount(), 3);
    EXPECT_EQ(split.segments.size(), 4U);
}

TEST(ObjectUtilsKnife, AKnifeThroughACornerLeavesNoSpeckOfAPiece)
{
    // An open outline that runs round a box back to its start, and a knife that passes within a
    // hair of its top-left corner: the two crossings beside the corner bound a run far shorter
    // than any cutter's step. Kept, it became a path of one node marked closed, which a save (and
    // so a whole-page undo) reads back open.
    PageFixture f;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(15.387059531759522, 89.30186638748502, CZM_PathEnd::AsIs);
    paths.LineTo(45.954610075311635, 89.30186638748502);
    paths.LineTo(45.954610075311635, 128.08625361416648);
    paths.LineTo(7.1702228486301856, 128.08625361416648);
    paths.LineTo(7.1702228486301856, 89.30186638748502);
    paths.LineTo(15.387059531759522, 89.30186638748502);
    paths.EndPath(CZM_PathEnd::AsIs);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoObject* box = f.Add(std::move(shape));
    const double before = OutlineLength(*box);

    EXPECT_GT(Cut(box, CZM_PointD {-39.436225667466012, 149.92284138044928} * (1 / kInch),
                  CZM_PointD {33.243760480012668, 55.40626746668778} * (1 / kInch)),
              0);
    const CZM_TalvoObject& folder = *f.page().GetRoot().GetChild(0);
    for (const auto& half : folder.Children()) {
        for (const CZM_TalvoPath* piece : half->GetPathList().Paths()) {
            EXPECT_GE(piece->GetNodeCount(), 2) << "a piece of one point";
        }
    }
    EXPECT_NEAR(OutlineLength(folder), before, 0.1) << "only the speck is gone";

    // An outline no larger than a speck is not cut into nothing: it stays as it was.
    CZM_TalvoObject* speck = f.Add(MakeRectInches(5, 5, 5.0005, 5.0005));
    EXPECT_EQ(Cut(speck, {4, 5.00025}, {6, 5.00025}), 0);
    EXPECT_EQ(f.page().GetRoot().GetChild(1), speck);
}
