/*
 * Exercises a path list as a container: drawing paths into it, adding, copying and removing them,
 * and keeping its bounding boxes and containment marks up to date. A recording owner counts
 * notifications, which shows which operations report a change and how often. Boxes are the shared
 * state behind many of the tests: a list may hold a union that lags behind its paths until it is
 * taken again. Reference lists borrow paths from an owning list, so several tests check that the
 * borrowed paths outlive them.
 */
#include "geometry/paths/path_list.h"

#include "geometry/paths/path_list_reference.h"
#include "path_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using marlo::test::Circle;
using marlo::test::Polyline;
using marlo::test::RecordingOwner;
using marlo::test::Square;

TEST(PathListTest, BuildsPathsAndNotifiesOncePerFinishedPath)
{
    RecordingOwner owner;
    CZM_TalvoPathList list(&owner);
    list.BeginPath();
    list.MoveTo(0, 0, CZM_PathEnd::CloseIfEndsMeet);
    list.LineTo(10, 0);
    list.LineTo(10, 10);
    // The end lies about 0.36 from the start at (0, 0), so the path counts as meeting its own
    // start and is closed.
    list.LineTo(0.3, 0.2);
    EXPECT_EQ(list.GetEditPathEnd(), CZM_PointD(0.3, 0.2));
    CZM_TalvoPath* first = list.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsClosed()) << "the ends lie within 0.5";
    EXPECT_EQ(list.GetPathCount(), 1);
    EXPECT_EQ(owner.boundsCalls, 1);
    EXPECT_EQ(list.GetEditPath(), nullptr);
    EXPECT_EQ(list.EndPath(CZM_PathEnd::Close), nullptr) << "nothing under construction";

    // LineTo without a path starts one; MoveTo finishes it; flag 1 wins over flag 4.
    list.LineTo(50, 50);
    list.LineTo(60, 50);
    // `MoveTo` finishes the path drawn so far with the mode given when that path began, or as it
    // stands if `LineTo` began it, so path 1 joins the list open.
    list.MoveTo(100, 100, CZM_PathEnd::AsIs);
    EXPECT_EQ(list.GetPathCount(), 2);
    EXPECT_FALSE(list.GetPath(1)->IsClosed());
    list.LineTo(110, 100);
    list.LineTo(110, 110);
    // With both flags set, closing wins: the path is closed and joins the list, where detaching
    // alone would have kept it out.
    EXPECT_TRUE(list.EndPath(CZM_PathEnd::Close | CZM_PathEnd::Detach)->IsClosed());
    EXPECT_EQ(list.GetPathCount(), 3);
    EXPECT_EQ(owner.boundsCalls, 3);
    EXPECT_EQ(list.GetHullBounds(), (CZM_Bounds {0, 0, 110, 110}));

    // Detaching hands the unfinished path over and leaves the list alone.
    list.MoveTo(200, 200, CZM_PathEnd::AsIs);
    list.CurveTo(210, 200, 220, 210, 220, 220);
    // The caller now owns the path: its four nodes are the start plus the three points of the
    // curve, and the list's count stays at 3.
    std::unique_ptr<CZM_TalvoPath> detached = list.DetachEditPath();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetNodeCount(), 4);
    EXPECT_EQ(list.GetPathCount(), 3);
    list.MoveTo(300, 300, CZM_PathEnd::AsIs);
    EXPECT_EQ(list.EndPath(CZM_PathEnd::Detach), nullptr);
    EXPECT_EQ(list.GetPathCount(), 3);
    EXPECT_EQ(list.GetEditPath(), nullptr);

    // Unlike `LineTo`, a curve does not start a path of its own. The call is ignored, and the
    // start of the missing path reads as a default point.
    list.CurveTo(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(list.GetEditPath(), nullptr) << "a curve needs a path under construction";
    EXPECT_EQ(list.GetEditPathStart(), CZM_PointD());
}

TEST(PathListTest, ZeroBoxesCountOnlyForTheFirstPathUntilRecomputed)
{
    CZM_TalvoPathList list;
    auto unbounded = Polyline({{50, 50}, {60, 60}});
    // The nodes span 50 to 60, but both boxes are set to zero by hand, as if they had not been
    // computed. Adding the path therefore does not widen the list's box until `RecomputeBounds`
    // measures the nodes.
    unbounded->SetHullBounds({});
    unbounded->SetTightBounds({});
    list.AddPath(Square(10, 10, 10));
    list.AddPath(std::move(unbounded));
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {10, 10, 20, 20}));
    list.RecomputeBounds();
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {10, 10, 60, 60}));

    CZM_TalvoPathList zeroFirst;
    auto zero = Square(10, 10, 10);
    // As the first path, the zero box is taken at face value and puts the origin into the union,
    // giving 0 to 40 although the nodes start at 10.
    zero->SetHullBounds({});
    zero->SetTightBounds({});
    zeroFirst.AddPath(std::move(zero));
    zeroFirst.AddPath(Square(30, 30, 10));
    EXPECT_EQ(zeroFirst.GetTightBounds(), (CZM_Bounds {0, 0, 40, 40}));

    // The union after a removal takes every path's box, zero ones included.
    zeroFirst.RemovePathAt(1);
    EXPECT_EQ(zeroFirst.GetTightBounds(), (CZM_Bounds {}));
    zeroFirst.RemovePathAt(0);
    EXPECT_EQ(zeroFirst.GetPathCount(), 0);
}

TEST(PathListTest, StripsLeadingControlPointsAndLinksPathsBack)
{
    CZM_TalvoPathList list;
    auto path = std::make_unique<CZM_TalvoPath>();
    // A path has to start with an anchor, so `AddPath` drops this leading control point. The next
    // node becomes the first, and its back link must be cleared because its predecessor is gone.
    path->AddNode(std::make_unique<CZM_TalvoPathNode>(1, 1, CZM_NodeType::Control));
    path->AddNode(std::make_unique<CZM_TalvoPathNode>(2, 2));
    CZM_TalvoPath* added = list.AddPath(std::move(path));
    EXPECT_EQ(added->GetNodeCount(), 1);
    EXPECT_EQ(added->GetFirstNode()->prev, nullptr);
    EXPECT_EQ(added->GetOwnerList(), &list);
    EXPECT_EQ(list.AddPath(nullptr), nullptr);
    EXPECT_EQ(list.GetPathCount(), 1);
}

// A node keeps no link to its path: the list finds the path from wherever the node lies along it
// (ends, middles of odd and even counts, a path of one node, the path being drawn), and a path
// holds its own nodes and no other's.
TEST(PathListTest, FindsThePathOfEveryNodeAndOnlyItsOwn)
{
    CZM_TalvoPathList list;
    CZM_TalvoPath* dot = list.AddPath(Polyline({{5, 5}}));
    CZM_TalvoPath* square = list.AddPath(Square(0, 0, 10));
    CZM_TalvoPath* circle = list.AddPath(Circle(50, 50, 10));
    CZM_TalvoPath* line = list.AddPath(Polyline({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    CZM_TalvoPath* drawn = list.MoveTo(7, 7, CZM_PathEnd::CloseIfEndsMeet);  // not in the list yet
    list.LineTo(8, 8);
    list.LineTo(9, 9);
    CZM_TalvoPathList other;
    // This square has the same coordinates as the one in `list`, so a lookup by position would
    // wrongly find its nodes. Only the identity of a node may decide.
    CZM_TalvoPath* elsewhere = other.AddPath(Square(0, 0, 10));
    const std::vector<CZM_TalvoPath*> paths {dot, square, circle, line, drawn, elsewhere};
    for (CZM_TalvoPath* path : paths) {
        for (const auto& node : path->Nodes()) {
            EXPECT_EQ(list.PathOf(node.get()), path == elsewhere ? nullptr : path);
            for (CZM_TalvoPath* any : paths)
                EXPECT_EQ(any->Holds(node.get()), any == path);
        }
    }
    // It lies exactly where the node of `dot` lies, but belongs to no path.
    const CZM_TalvoPathNode loose(5, 5);
    EXPECT_EQ(list.PathOf(&loose), nullptr);
    EXPECT_FALSE(dot->Holds(&loose));
    EXPECT_EQ(list.PathOf(nullptr), nullptr);
    EXPECT_FALSE(CZM_TalvoPath().Holds(&loose));
}

TEST(PathListTest, ClassifiesNestedPaths)
{
    CZM_TalvoPathList list;
    list.AddPath(Square(0, 0, 100));
    list.ClassifyContainment();
    // A single path has nothing to be inside or around, so it gets its own mark rather than
    // `Outer`.
    EXPECT_EQ(list.GetPath(0)->GetContainment(), CZM_Containment::Only);
    EXPECT_FALSE(list.IsContainmentDirty());

    list.AddPath(Square(10, 10, 80));
    list.AddPath(Square(20, 20, 60));  // an island in the hole is a hole too
    // This square neither contains nor lies in another, yet it is marked `Outer`, because the list
    // now has more than one path.
    list.AddPath(Square(200, 0, 10));
    EXPECT_TRUE(list.IsContainmentDirty());
    list.ClassifyContainment();
    EXPECT_EQ(list.GetPath(0)->GetContainment(), CZM_Containment::Outer);
    EXPECT_EQ(list.GetPath(1)->GetContainment(), CZM_Containment::Inner);
    EXPECT_EQ(list.GetPath(2)->GetContainment(), CZM_Containment::Inner);
    EXPECT_EQ(list.GetPath(3)->GetContainment(), CZM_Containment::Outer);
}

// The classification indexes the boxes instead of testing all pairs; it must mark exactly the
// paths that the pairwise rule marks, overshooting glyph holes and open paths included.
TEST(PathListTest, ClassificationMatchesThePairwiseRule)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    CZM_TalvoPathList list;
    for (int i = 0; i < 400; ++i) {
        const double x = unit(random) * 2000;
        const double y = unit(random) * 2000;
        // Every tenth shape may reach a side of 905 instead of 125, so that some shapes are large
        // enough to enclose others by chance.
        const double side = 5 + unit(random) * (i % 10 == 0 ? 900 : 120);
        switch (i % 4) {
        case 0:
            list.AddPath(Square(x, y, side));
            break;
        case 1:
            list.AddPath(marlo::test::Circle(x, y, side / 2));
            break;
        case 2: {
            // A square with a hole whose box overshoots the square's by up to 25 units on the
            // left or the top, as glyph holes do.
            list.AddPath(Square(x, y, side + 20));
            // With x = 100 and an overshoot of 25, the hole's box starts at 75 while the square's
            // starts at 100. A plain test of box within box would miss such a hole, so the index
            // must still offer the pair.
            const double overshoot = unit(random) * 25;
            auto hole = Square(x + 10, y + 10, side);
            // Only indices with remainder 2 modulo 4 get here, so modulo 8 the remainder is 2 or
            // 6, and the overshoot alternates between left and top.
            const bool left = i % 8 == 2;
            hole->SetTightBounds(
                {left ? x - overshoot : x + 10, left ? y + 10 : y - overshoot, x + 10 + side, y + 10 + side});
            list.AddPath(std::move(hole));
            break;
        }
        default: {
            auto open = Polyline({{x, y}, {x + side, y + side / 3}, {x + side / 2, y + side}});
            open->RecomputeBounds();
            list.AddPath(std::move(open));
            break;
        }
        }
    }
    std::vector<bool> expected;
    // Builds the expected marks by brute force, before the list classifies itself: a path is inner
    // if any other path contains it. The probe is a copy, so the comparison works on it rather
    // than on the list's own path.
    for (CZM_TalvoPath* inner : list.Paths()) {
        bool contained = false;
        for (const CZM_TalvoPath* outer : list.Paths()) {
            auto probe = CZM_TalvoPath::Copy(*inner, CZM_PathCopy::Plain);
            contained = contained || (outer != inner && CZM_TalvoPath::Contains(*outer, *probe, true));
        }
        expected.push_back(contained);
    }
    list.ClassifyContainment();
    int holes = 0;
    for (int i = 0; i < list.GetPathCount(); ++i) {
        EXPECT_EQ(list.GetPath(i)->IsInner(), expected[static_cast<std::size_t>(i)]) << "path " << i;
        holes += expected[static_cast<std::size_t>(i)] ? 1 : 0;
    }
    // Makes sure the random shapes really produced holes; otherwise two sets of empty marks would
    // agree.
    EXPECT_GT(holes, 30);
}

TEST(PathListTest, AppendCopiesDropsContainedPathsOldAndNew)
{
    CZM_TalvoPathList source;
    source.AddPath(Square(0, 0, 100));
    source.AddPath(Square(10, 10, 20));

    CZM_TalvoPathList target;
    target.AddPath(Square(500, 500, 100));
    target.AddPath(Square(510, 510, 20));  // already inside another path of the target
    // The result equals the number of paths in the source, not the number kept: it is 2, although
    // the source's inner square is dropped and only one copy stays. The target's own inner square
    // goes too.
    EXPECT_EQ(target.AppendCopies(&source, CZM_PathCopy::SkipInner), 2);
    ASSERT_EQ(target.GetPathCount(), 2);
    EXPECT_EQ(target.GetPath(0)->GetTightBounds().left, 500.0);
    EXPECT_EQ(target.GetPath(1)->GetTightBounds().left, 0.0);
    EXPECT_NE(target.GetPath(1), source.GetPath(0)) << "copies, not the source's paths";

    EXPECT_EQ(target.AppendCopies(nullptr, CZM_PathCopy::Plain), 0);
    EXPECT_TRUE(target.AppendCopyOf(&source, 1, CZM_PathCopy::Plain));
    EXPECT_FALSE(target.AppendCopyOf(&source, 2, CZM_PathCopy::Plain));
    EXPECT_EQ(target.GetPathCount(), 3);
    // Three paths are copied, not an endless run: the copies appended on the way must not be
    // copied again.
    EXPECT_EQ(target.AppendCopies(&target, CZM_PathCopy::Plain), 3) << "copying a list onto itself";
    EXPECT_EQ(target.GetPathCount(), 6);
}

TEST(PathListTest, ReferenceListsNeverOwnOrNotify)
{
    RecordingOwner owner;
    owner.strokeColor = 0x00ff00;
    auto owning = std::make_unique<CZM_TalvoPathList>(&owner);
    owning->AddPath(Square(0, 0, 100));
    owning->AddPath(Square(10, 10, 20));
    owning->AddPath(Square(300, 0, 50));

    CZM_TalvoPathListReference outlines(&owner);
    owning->CollectOutlinePaths(outlines, true);
    ASSERT_EQ(outlines.GetPathCount(), 2) << "the hole is left out";
    EXPECT_EQ(outlines.GetPath(0), owning->GetPath(0));
    // The paths take the owner's stroke colour while being collected, and they still name the
    // owning list as theirs.
    EXPECT_EQ(outlines.GetPath(0)->GetColor(), 0x00ff00U);
    EXPECT_EQ(outlines.GetPath(1)->GetOwnerList(), owning.get());
    EXPECT_EQ(outlines.GetTightBounds(), (CZM_Bounds {0, 0, 350, 100}));

    const int before = owner.boundsCalls;
    // Removing an entry takes the union again over what is left, the square at 300 with side 50,
    // without notifying the owner.
    outlines.RemovePath(owning->GetPath(0));
    EXPECT_EQ(outlines.GetTightBounds(), (CZM_Bounds {300, 0, 350, 50}));
    outlines.Clear();
    EXPECT_EQ(outlines.GetPathCount(), 0);
    EXPECT_EQ(owner.boundsCalls, before);
    EXPECT_EQ(owning->GetPathCount(), 3) << "the owner's paths live on";

    // A reference list's destructor deletes only its unfinished path.
    {
        CZM_TalvoPathListReference gathered;
        // This path is borrowed through a raw pointer, while the one added through the base class
        // below arrives as a `unique_ptr` and is the reference list's to keep.
        gathered.AddPath(owning->GetPath(2));
        gathered.MoveTo(1, 1, CZM_PathEnd::AsIs);
        gathered.LineTo(2, 2);
        // Handed over through the base class, a path is kept until the reference list goes.
        CZM_TalvoPathList& base = gathered;
        EXPECT_NE(base.AddPath(Square(0, 0, 1)), nullptr);
        EXPECT_EQ(gathered.GetPathCount(), 2);
    }
    // Reads the borrowed path after the reference list is gone: four corners plus the closing
    // node.
    EXPECT_EQ(owning->GetPath(2)->GetNodeCount(), 5);
}

TEST(PathListTest, AListOfOnePathHasItsBoxesAndAnyOtherListItsOwn)
{
    RecordingOwner owner;
    CZM_TalvoPathList list(&owner);
    CZM_TalvoPath* lone = list.AddPath(Square(0, 0, 10));
    // Moves the path without telling the list. With a single path the list reports that path's own
    // boxes, so the move shows at once.
    lone->Translate(5, 0);
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {5, 0, 15, 10})) << "the lone path's boxes, as they stand";

    CZM_TalvoPath* second = list.AddPath(Square(100, 0, 10));
    EXPECT_EQ(list.GetHullBounds(), (CZM_Bounds {5, 0, 110, 10}));
    // With two paths the list answers from a stored union, so this move down to y = 50 stays
    // unseen.
    second->Translate(0, 50);
    EXPECT_EQ(list.GetHullBounds(), (CZM_Bounds {5, 0, 110, 10}))
        << "the union stays until it is taken again";
    // Shifts the paths and the stored union alike without taking it again, so the union keeps its
    // outdated height: 0 to 10 becomes 1 to 11.
    list.TranslateQuietly(1, 1);
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {6, 1, 111, 11}));
    list.RemovePath(lone);
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {101, 51, 111, 61})) << "the one left";

    {
        CZM_TalvoPathListReference gathered;
        gathered.AddPath(second);
        gathered.Clear();
        EXPECT_EQ(gathered.GetHullBounds(), (CZM_Bounds {101, 51, 111, 61}))
            << "a reference list keeps its boxes when it forgets its entries";
        // The first path after `Clear` replaces the kept boxes instead of being united with them,
        // or the result would reach to 111.
        gathered.AddPath(list.AddPath(Square(0, 0, 1)));
        EXPECT_EQ(gathered.GetHullBounds(), (CZM_Bounds {0, 0, 1, 1})) << "and takes its next first path's";
    }

    CZM_TalvoPath* drawn = list.BeginPenPath(300, 300);
    ASSERT_EQ(list.GetEditPath(), drawn);
    // The list must also drop its pointer to the path under construction, or it would point at a
    // deleted path.
    list.RemovePath(drawn);
    EXPECT_EQ(list.GetEditPath(), nullptr) << "a deleted path is drawn no longer";
    list.Clear();
    EXPECT_TRUE(list.GetTightBounds().IsAllZero());
}

TEST(PathListTest, RemovesManyPathsInOneStep)
{
    RecordingOwner owner;
    CZM_TalvoPathList list(&owner);
    std::vector<CZM_TalvoPath*> doomed;
    for (int i = 0; i < 10; ++i) {
        CZM_TalvoPath* path = list.AddPath(Square(i * 20.0, 0, 10));
        // Keeps 0, 3, 6 and 9, so the last one left starts at 9 * 20 = 180 and the box ends at
        // 190.
        if (i % 3 != 0) {
            doomed.push_back(path);
        }
    }
    list.RemovePaths(doomed);
    ASSERT_EQ(list.GetPathCount(), 4);
    EXPECT_EQ(list.GetPath(3)->GetTightBounds().left, 180.0);
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {0, 0, 190, 10}));
    // Six paths went, but the owner hears of it once; adding the ten paths did not notify it at
    // all.
    EXPECT_EQ(owner.boundsCalls, 1);
    list.RemovePaths(doomed);  // already gone: nothing happens
    EXPECT_EQ(owner.boundsCalls, 1);
}

TEST(PathListTest, OperatesOnEveryPath)
{
    RecordingOwner owner;
    CZM_TalvoPathList list(&owner);
    EXPECT_EQ(list.CloseOpenPaths(), 0);
    list.TranslateAll(1, 1);
    EXPECT_EQ(owner.boundsCalls, 1) << "notified even when empty";
    list.RebaseAll(1, 1, 10, false);
    EXPECT_EQ(owner.boundsCalls, 1) << "an empty list does nothing at all";

    list.AddPath(Polyline({{0, 0}, {10, 0}, {10, 10}}));
    list.AddPath(Polyline({{0, 0}, {10, 0}, {0.2, 0.1}}));
    list.AddPath(Polyline({{5, 5}}));
    EXPECT_EQ(list.GetNodeCount(), 7);
    EXPECT_TRUE(list.HasMultiNodePath());
    // The second path's ends are about 0.22 apart and the lone node meets itself, so two close.
    // The first path's ends are too far apart and are left to `CloseOpenPaths`.
    EXPECT_EQ(list.CloseAllIfEndsMeet(), 2) << "the lone node closes on itself";
    EXPECT_EQ(list.CloseOpenPaths(), 1);
    // The first path gains a closing segment and has 3, the second ends at its start already and
    // keeps 2, and the lone node has none.
    EXPECT_EQ(list.GetSegmentCount(), 3 + 2 + 0);
    EXPECT_EQ(list.ReverseAll(), 3);

    list.TransformAll(CZM_Matrix::Translation(100, 0));
    EXPECT_EQ(list.GetTightBounds().left, 100.0);
    list.CommitAll();
    list.TranslateAll(0, 5);
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {100, 5, 110, 15}));

    list.UnionBoundsAndNotify();
    // Only this call reports an outline change; the edits before it left the count at 0.
    EXPECT_EQ(owner.outlineCalls, 1);
    list.Clear();
    EXPECT_EQ(list.GetPathCount(), 0);
    EXPECT_TRUE(list.GetHullBounds().IsAllZero());
}
