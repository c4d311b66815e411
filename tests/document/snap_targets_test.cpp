#include "document/snap_targets.h"
#include "document_fixtures.h"

#include "document/selection/selection.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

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

// Inside a clipped group only what the clip lets show gives lines: a member's edges are cut to
// the clip's, one the clip hides whole gives none, and clips nested in clipped groups cut by both.
TEST_F(SnapTargetsTest, InsideAClippedGroupOnlyWhatShowsGivesLines)
{
    SetSnapInsideGroups(true);
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 0, 3, 3));
    inner->AddChild(MakeRectInches(2, 2, 6, 6));  // shows from 2 to 3 in the outer clip, to 2.5
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(10, 0, 11, 1));  // before the clip: shown whole
    group->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(1, 1, 2.5, 2.5));
    group->AddChild(MakeRectInches(0, 0, 2, 2));  // cut to 1..2
    group->AddChild(MakeRectInches(4, 4, 5, 5));  // hidden whole
    group->AddChild(std::move(inner));
    f.Add(std::move(group));
    targets.CollectFromPage(&f.page(), false);
    std::vector<double> across;
    std::vector<double> down;
    for (const CZM_TalvoSnapTarget& target : targets.VerticalTargets())
        across.push_back(target.coordinate);
    for (const CZM_TalvoSnapTarget& target : targets.HorizontalTargets())
        down.push_back(target.coordinate);
    EXPECT_EQ(across, (std::vector<double> {96, 192, 192, 240, 960, 1056}));
    EXPECT_EQ(down, (std::vector<double> {0, 96, 96, 192, 192, 240}));
    // An edge dragged near the hidden side of the clipped member finds nothing there.
    EXPECT_EQ(targets.Snap(At(570, 570, 600, 600), SnapEdge::All, result), 0);
}

/// The nearest line of an ordered list within reach of the value: the first at or above it,
/// else the one below, the one above on a tie.
const CZM_TalvoSnapTarget* NearestInOrder(const std::vector<CZM_TalvoSnapTarget>& list, double value,
                                          double reach)
{
    const auto above
        = std::lower_bound(list.begin(), list.end(), value,
                           [](const CZM_TalvoSnapTarget& t, double v) { return t.coordinate < v; });
    const CZM_TalvoSnapTarget* best = nullptr;
    for (auto it : {above, above == list.begin() ? list.end() : std::prev(above)}) {
        if (it != list.end() && std::abs(it->coordinate - value) <= reach
            && (best == nullptr || std::abs(it->coordinate - value) < std::abs(best->coordinate - value)))
            best = &*it;
    }
    return best;
}

TEST_F(SnapTargetsTest, EverySnapFindsTheLineTheOrderedListsHoldBesideTheEdge)
{
    // Edges on a lattice of five units: many equal lines, from many objects, and lines on the
    // buckets' bounds; a few objects far off spread the page.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(0, 120);
    for (int i = 0; i < 400; ++i) {
        const double left = step(random) * 5.0 / 96.0;
        const double top = step(random) * 5.0 / 96.0;
        f.Add(MakeRectInches(left, top, left + (1 + step(random) % 9) * 5.0 / 96.0,
                             top + (1 + step(random) % 7) * 5.0 / 96.0));
    }
    f.Add(MakeRectInches(-4000, 2.5, -3999, 3));
    f.Add(MakeRectInches(9000, -7000, 9001, -6999.5));
    std::uniform_real_distribution<double> place(-20.0, 640.0);
    for (const bool centres : {false, true}) {
        SetSnapToCenters(centres);
        targets.CollectFromPage(&f.page(), false);
        const std::vector<CZM_TalvoSnapTarget> vertical = targets.VerticalTargets();
        const std::vector<CZM_TalvoSnapTarget> horizontal = targets.HorizontalTargets();
        const auto expectSame
            = [](const CZM_TalvoSnapTarget* hit, const CZM_TalvoSnapTarget* wanted, int round) {
                  ASSERT_EQ(hit == nullptr, wanted == nullptr) << round;
                  if (hit != nullptr) {
                      EXPECT_EQ(hit->coordinate, wanted->coordinate) << round;
                      EXPECT_EQ(hit->object, wanted->object) << round;
                      EXPECT_EQ(hit->from, wanted->from) << round;
                      EXPECT_EQ(hit->to, wanted->to) << round;
                  }
              };
        for (int round = 0; round < 3000; ++round) {
            // Half of the edges on the lattice, where they meet lines exactly.
            const bool onLattice = round % 2 == 0;
            const double x = onLattice ? std::round(place(random) / 5.0) * 5.0 : place(random);
            const double y = onLattice ? std::round(place(random) / 5.0) * 5.0 : place(random);
            const CZM_Bounds rect {x, y, x + (onLattice ? 25.0 : 31.3), y + (onLattice ? 15.0 : 12.7)};
            const std::uint32_t flags = round % 3 == 0 ? SnapEdge::All | SnapEdge::Exact : SnapEdge::All;
            const double reach = (flags & SnapEdge::Exact) != 0 ? 0.0 : CZM_TalvoSnapTargets::kSnapDistance;
            (void)targets.Snap(rect, flags, result);
            expectSame(result.left, NearestInOrder(vertical, rect.left, reach), round);
            expectSame(result.right, NearestInOrder(vertical, rect.right, reach), round);
            expectSame(result.top, NearestInOrder(horizontal, rect.top, reach), round);
            expectSame(result.bottom, NearestInOrder(horizontal, rect.bottom, reach), round);
            expectSame(result.centreX,
                       centres ? NearestInOrder(vertical, rect.left + (rect.right - rect.left) * 0.5, reach)
                               : nullptr,
                       round);
            expectSame(result.centreY,
                       centres ? NearestInOrder(horizontal, rect.top + (rect.bottom - rect.top) * 0.5, reach)
                               : nullptr,
                       round);
        }
    }
}

TEST_F(SnapTargetsTest, AFullPageReadInRangesGivesTheLinesOfOneWalk)
{
    // Enough objects for the page to be read in ranges on threads: squares on a lattice, some
    // hidden, some selected, and groups that count whole or by their members.
    CZM_TalvoSelection& selection = f.page().GetSelection();
    for (int i = 0; i < 20000; ++i) {
        const double left = (i % 150) * 0.03;
        const double top = (i / 150) * 0.03;
        if (i % 997 == 0) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->AddChild(MakeRectInches(left, top, left + 0.01, top + 0.02));
            group->AddChild(MakeRectInches(left + 0.015, top, left + 0.02, top + 0.01));
            ASSERT_NE(f.Add(std::move(group)), nullptr);
            continue;
        }
        CZM_TalvoObject* square = f.Add(MakeRectInches(left, top, left + 0.02, top + 0.02));
        if (i % 101 == 0)
            square->SetVisible(false);
        if (i % 89 == 0)
            selection.Add(square, false, false);
    }
    const auto expectSameLines
        = [](const std::vector<CZM_TalvoSnapTarget>& got, const std::vector<CZM_TalvoSnapTarget>& wanted) {
              ASSERT_EQ(got.size(), wanted.size());
              for (std::size_t i = 0; i < got.size(); ++i) {
                  ASSERT_EQ(got[i].coordinate, wanted[i].coordinate) << i;
                  ASSERT_EQ(got[i].object, wanted[i].object) << i;
                  ASSERT_EQ(got[i].from, wanted[i].from) << i;
              }
          };
    for (const bool inside : {false, true}) {
        SetSnapInsideGroups(inside);
        SetSnapToCenters(inside);
        targets.CollectFromPage(&f.page(), true);
        CZM_TalvoSnapTargets walked;
        for (const auto& child : f.page().GetRoot().Children())
            walked.AddObject(child.get(), true);
        expectSameLines(targets.VerticalTargets(), walked.VerticalTargets());
        expectSameLines(targets.HorizontalTargets(), walked.HorizontalTargets());
        // Each edge near a lattice square's meets the lines of a hundred others; the later
        // searches of the filling find them laid out.
        const std::vector<CZM_TalvoSnapTarget>& vertical = walked.VerticalTargets();
        const std::vector<CZM_TalvoSnapTarget>& horizontal = walked.HorizontalTargets();
        for (int search = 0; search < 20; ++search) {
            const double at = search * 0.165;
            const double k = CZM_TalvoObject::kUnitsPerInch;
            const CZM_Bounds rect {at * k + 0.4, at * k - 0.3, at * k + 2.3, at * k + 1.7};
            (void)targets.Snap(rect, SnapEdge::All, result);
            const double reach = CZM_TalvoSnapTargets::kSnapDistance;
            EXPECT_EQ(result.left->object, NearestInOrder(vertical, rect.left, reach)->object) << at;
            EXPECT_EQ(result.right->object, NearestInOrder(vertical, rect.right, reach)->object) << at;
            EXPECT_EQ(result.top->object, NearestInOrder(horizontal, rect.top, reach)->object) << at;
            EXPECT_EQ(result.bottom->object, NearestInOrder(horizontal, rect.bottom, reach)->object) << at;
        }
    }
}

TEST_F(SnapTargetsTest, AFollowedPageSnapsAsAFreshReadingAfterEachEdit)
{
    // Squares on a lattice (many equal lines) and a group; after each edit the followed store
    // must give the lines and the hits a store read afresh gives, the selected left out.
    CZM_TalvoSelection& selection = f.page().GetSelection();
    std::vector<CZM_TalvoObject*> squares;
    for (int i = 0; i < 600; ++i) {
        const double left = (i % 30) * 0.1;
        const double top = (i / 30) * 0.1;
        squares.push_back(f.Add(MakeRectInches(left, top, left + 0.05, top + 0.05)));
    }
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.52, 0.52, 0.6, 0.6));
    group->AddChild(MakeRectInches(0.7, 0.52, 0.75, 0.7));
    CZM_TalvoObject* grouped = f.Add(std::move(group));
    const auto select = [&](CZM_TalvoObject* object) {
        selection.Clear();
        selection.Add(object, false, false);
    };
    CZM_TalvoObject& root = f.page().GetRoot();
    std::unique_ptr<CZM_TalvoObject> held;
    int heldAt = -1;
    const auto drop = [&](CZM_TalvoObject* object) {
        std::erase(squares, object);
        (void)root.DeleteChild(object);
    };
    // Each edit as a drag would leave the page: moved, hidden or shown, selected, added, removed.
    const std::vector<std::function<void()>> edits {
        [] {},
        [&] { select(squares[31]); },
        [&] { squares[31]->Translate(0.3 * 96, 0.0, CZM_TransformFlags::Store); },
        [&] { squares[40]->Translate(-0.05 * 96, 0.1 * 96, CZM_TransformFlags::Store); },
        [&] { select(squares[40]); },
        [] {},  // nothing since the last: the page is followed as it was
        [&] { squares[40]->Translate(0.0, 0.05 * 96, CZM_TransformFlags::Store); },
        [&] { squares[77]->SetVisible(false); },
        [&] { squares[77]->SetVisible(true); },
        [&] {
            // More objects changed and selected than are looked for one by one.
            selection.Clear();
            for (int i = 100; i < 112; ++i) {
                selection.Add(squares[i], false, false);
                squares[i]->Translate(0.02 * 96, 0.03 * 96, CZM_TransformFlags::Store);
            }
        },
        [&] { select(grouped); },
        [&] { grouped->Translate(0.5 * 96, 0.5 * 96, CZM_TransformFlags::Store); },
        [&] { squares.push_back(f.Add(MakeRectInches(1.0, 1.0, 1.05, 1.1))); },
        [&] { drop(squares[5]); },
        [&] { selection.Clear(); },
        // The list's own changes, as pastes, deletes, restacks and their undos leave it: objects
        // put in before others on the same lines, taken out at either end, put back where they
        // were, moved to the front.
        [&] { squares.push_back(root.InsertChild(MakeRectInches(0.3, 0.3, 0.35, 0.35), 10)); },
        [&] {
            int at = -1;
            held = root.RemoveChild(squares[200], &at);
            heldAt = at;
        },
        [&] { (void)root.InsertChild(std::move(held), heldAt); },
        [&] { (void)root.InsertChild(root.RemoveChild(squares[250]), 0); },
        [&] { drop(root.GetChild(0)); },
        [&] { drop(root.GetChild(root.GetChildCount() - 1)); },
        [&] {
            // Three put in at once beside one that goes, and one pasted on top, hidden.
            drop(root.GetChild(300));
            for (int k = 0; k < 3; ++k)
                squares.push_back(root.InsertChild(MakeRectInches(0.1 * k, 0.2, 0.1 * k + 0.05, 0.25), 300));
            root.AddChild(MakeRectInches(2.0, 2.0, 2.05, 2.05))->SetVisible(false);
        },
        [&] {
            // Changes far apart at once: three taken out, two put in, one moved to the back.
            for (const int at : {450, 250, 50})
                drop(root.GetChild(at));
            squares.push_back(root.InsertChild(MakeRectInches(0.4, 0.1, 0.45, 0.15), 100));
            squares.push_back(root.InsertChild(MakeRectInches(0.4, 0.1, 0.45, 0.2), 400));
            root.AddChild(root.RemoveChild(squares[20]));
        },
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-5.0, 300.0);
    for (const bool centres : {false, true}) {
        SetSnapToCenters(centres);
        for (std::size_t e = 0; e < edits.size(); ++e) {
            edits[e]();
            targets.FollowPage(f.page());
            CZM_TalvoSnapTargets fresh;
            fresh.CollectFromPage(&f.page(), true);
            ASSERT_EQ(targets.IsEmpty(), fresh.IsEmpty()) << e;
            for (const bool vertical : {true, false}) {
                const auto& got = vertical ? targets.VerticalTargets() : targets.HorizontalTargets();
                const auto& wanted = vertical ? fresh.VerticalTargets() : fresh.HorizontalTargets();
                ASSERT_EQ(got.size(), wanted.size()) << e;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    ASSERT_EQ(got[i].coordinate, wanted[i].coordinate) << e << " " << i;
                    ASSERT_EQ(got[i].object, wanted[i].object) << e << " " << i;
                }
            }
            for (int round = 0; round < 200; ++round) {
                const bool onLattice = round % 2 == 0;
                const double x = onLattice ? std::round(place(random) / 4.8) * 4.8 : place(random);
                const double y = onLattice ? std::round(place(random) / 4.8) * 4.8 : place(random);
                const CZM_Bounds rect {x, y, x + 4.8, y + 9.6};
                CZM_TalvoSnapResult wanted;
                const std::uint32_t flags = round % 3 == 0 ? SnapEdge::All | SnapEdge::Exact : SnapEdge::All;
                ASSERT_EQ(targets.Snap(rect, flags, result), fresh.Snap(rect, flags, wanted)) << e;
                const std::array<std::pair<const CZM_TalvoSnapTarget*, const CZM_TalvoSnapTarget*>, 6> hits {
                    {{result.left, wanted.left},
                     {result.right, wanted.right},
                     {result.top, wanted.top},
                     {result.bottom, wanted.bottom},
                     {result.centreX, wanted.centreX},
                     {result.centreY, wanted.centreY}}};
                for (const auto& [hit, want] : hits) {
                    ASSERT_EQ(hit == nullptr, want == nullptr) << e << " " << round;
                    if (hit != nullptr) {
                        EXPECT_EQ(hit->coordinate, want->coordinate) << e << " " << round;
                        EXPECT_EQ(hit->object, want->object) << e << " " << round;
                        EXPECT_EQ(hit->from, want->from) << e << " " << round;
                        EXPECT_EQ(hit->to, want->to) << e << " " << round;
                    }
                }
            }
        }
    }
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
