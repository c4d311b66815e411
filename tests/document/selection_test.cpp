#include "document/selection/selection_bounds.h"
#include "document_fixtures.h"
#include "objects/decorations/lattice_settings.h"
#include "objects/draw/paint_reach.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape_freehand.h"
#include "objects/styles/gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

using marlo::test::MakeCurveInches;
using marlo::test::MakeRectInches;
using marlo::test::NudgeAfterSave;
using marlo::test::PageFixture;
using marlo::test::RecordingUndo;

namespace {

constexpr double kTol = 1e-9;

/// Three one-inch-tall boxes of widths 1, 2 and 1 at scattered places on one page.
struct ThreeBoxes : PageFixture {
    ThreeBoxes()
    {
        a = Add(MakeRectInches(5, 4, 6, 5));
        b = Add(MakeRectInches(1, 0, 3, 1));
        c = Add(MakeRectInches(8, 2, 9, 3));
        for (CZM_TalvoObject* o : {a, b, c})
            selection().Add(o, false, false);
    }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    std::vector<double> Lefts() const { return {a->GetLeft(), b->GetLeft(), c->GetLeft()}; }
    std::vector<double> Tops() const { return {a->GetTop(), b->GetTop(), c->GetTop()}; }

    CZM_TalvoObject* a;
    CZM_TalvoObject* b;
    CZM_TalvoObject* c;
};

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kTol) << what << " #" << i;
}

}  // namespace

TEST(Selection, AddHonoursLockedHiddenAndForce)
{
    PageFixture f;
    CZM_TalvoObject* locked = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* hidden = f.Add(MakeRectInches(1, 0, 2, 1));
    CZM_TalvoObject* plain = f.Add(MakeRectInches(2, 0, 3, 1));
    locked->SetLocked(true);
    hidden->SetVisible(false);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(locked, false, true);
    selection.Add(hidden, false, false);
    EXPECT_TRUE(selection.IsEmpty());
    selection.Add(hidden, false, true);
    selection.Add(plain, true, false);  // toggle only deselects
    selection.Add(plain, false, false);
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {hidden, plain}));
    EXPECT_TRUE(plain->IsSelected());
    selection.Add(plain, true, false);
    EXPECT_FALSE(plain->IsSelected());
    EXPECT_FALSE(selection.Contains(plain));
}

TEST(Selection, AGroupStandsForItsMembersUntilOneIsToggledOff)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* first = group->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* second = group->AddChild(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoObject* third = group->AddChild(MakeRectInches(4, 0, 5, 1));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    CZM_TalvoSelection& selection = f.page().GetSelection();

    selection.Add(first, false, false);
    selection.Add(groupRaw, false, false);
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {groupRaw}));
    EXPECT_TRUE(selection.CoversObject(second));

    selection.Add(second, true, false);
    EXPECT_FALSE(groupRaw->IsSelected());
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {first, third}));
    EXPECT_FALSE(selection.CoversObject(second));
}

TEST(Selection, AGroupTakesThePlaceOfItsListedMembersHoweverDeepTheyLie)
{
    // The member is the group's first object, or the last of a nested group larger than the list.
    for (const bool deep : {false, true}) {
        PageFixture f;
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        CZM_TalvoObject* member = group->AddChild(MakeRectInches(0, 0, 1, 1));
        if (deep) {
            auto inner = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < 5; ++i)
                member = inner->AddChild(MakeRectInches(i, 2, i + 1, 3));
            group->AddChild(std::move(inner));
        }
        CZM_TalvoObject* groupRaw = f.Add(std::move(group));
        CZM_TalvoObject* other = f.Add(MakeRectInches(8, 8, 9, 9));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        selection.Add(member, false, false);
        selection.Add(other, false, false);
        selection.Add(groupRaw, false, false);
        EXPECT_EQ(selection.Objects(), (CZM_ObjectList {other, groupRaw})) << deep;
        EXPECT_FALSE(selection.Contains(member));
    }
}

TEST(Selection, BoundsSkipEmptyBoxesAndCanTakeTheFirstOnly)
{
    PageFixture f;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    EXPECT_EQ(selection.GetSize().x, 0.0);
    selection.Add(f.Add(std::make_unique<CZM_TalvoObjectGroup>()), false, false);
    selection.Add(f.Add(MakeRectInches(1, 2, 3, 4)), false, false);
    selection.Add(f.Add(MakeRectInches(5, 1, 6, 3)), false, false);
    const CZM_CornerRect all = selection.GetBoundsInUnits();
    EXPECT_NEAR(all.x1, 1, kTol);
    EXPECT_NEAR(all.y1, 1, kTol);
    EXPECT_NEAR(all.x2, 6, kTol);
    EXPECT_NEAR(all.y2, 4, kTol);
    const CZM_CornerRect first = selection.GetBoundsInUnits(CZM_SelectionBounds::FirstOnly);
    EXPECT_NEAR(first.x2, 3, kTol);
    EXPECT_NEAR(selection.GetCenter().x, 3.5, kTol);
}

// The union of the boxes is kept between reads: every way a box or the listing changes after a
// read shows in the next one, as a union read afresh from each object gives it.
TEST(Selection, BoundsKeptBetweenReadsFollowEveryChange)
{
    ThreeBoxes f;
    CZM_TalvoObject* d = f.Add(MakeRectInches(2, 6, 4, 7));
    const auto fresh = [&] {
        CZM_SelectionBoundsUnion bounds;
        for (const CZM_TalvoObject* object : f.selection().Objects())
            (void)bounds.Add(object->GetTightBox());
        return bounds.InUnits();
    };
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"an object moved on its own", [&] { f.a->Translate(2 * k, 0, CZM_TransformFlags::None); }},
        {"the selection moved", [&] { f.selection().MoveDown(0.5); }},
        {"a batch move",
         [&] {
             std::vector<CZM_TalvoObject*> objects {f.b, f.c};
             ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(objects, {-k, k}, CZM_MoveAs::Transform));
         }},
        {"an object scaled", [&] { f.c->Transform(CZM_Matrix::Scaling(3, 2), CZM_TransformFlags::None); }},
        {"one more listed", [&] { f.selection().Add(d, false, false); }},
        {"one taken off", [&] { (void)f.selection().Remove(f.c); }},
        {"all taken off but one",
         [&] {
             f.selection().Clear();
             f.selection().Add(d, false, false);
         }},
    };
    for (const auto& change : changes) {
        (void)f.selection().GetBounds();
        change.change();
        const CZM_CornerRect kept = f.selection().GetBounds();
        const CZM_CornerRect expected = fresh();
        EXPECT_EQ(std::tie(kept.x1, kept.y1, kept.x2, kept.y2),
                  std::tie(expected.x1, expected.y1, expected.x2, expected.y2))
            << change.name;
    }
}

// A listing long enough to be read in ranges on threads answers what one walk of it answers: the
// union of the boxes (an empty group's passed over, and a NaN side leading a later range), whether
// it is the listing of given ids, each object visible and unlocked, and whether the objects keep
// their proportions alike, whichever range holds the one object that tells.
TEST(Selection, ALongListingIsReadInRangesAsOneWalkReadsIt)
{
    constexpr int kCount = 20000;
    for (const int odd : {1, kCount / 2, kCount - 1}) {
        PageFixture f;
        CZM_TalvoSelection& selection = f.page().GetSelection();
        std::vector<CZM_TalvoObject*> objects;
        objects.push_back(f.Add(std::make_unique<CZM_TalvoObjectGroup>()));
        for (int i = 1; i < kCount; ++i) {
            const double x = i == odd ? 30.0 : 1.0 + 0.001 * (i % 100);
            const double y = i == odd ? -4.0 : 2.0 + 0.001 * (i / 100);
            objects.push_back(f.Add(MakeRectInches(x, y, x + 0.0005, y + 0.0005)));
        }
        std::vector<int> ids;
        for (CZM_TalvoObject* object : objects) {
            object->SetKeepAspectRatio(true);
            selection.Add(object, false, false);
            ids.push_back(object->GetId());
        }
        CZM_SelectionBoundsUnion walked;
        for (const CZM_TalvoObject* object : objects)
            (void)walked.Add(object->GetTightBox());
        const CZM_CornerRect read = selection.GetBounds();
        const CZM_CornerRect expected = walked.InUnits();
        EXPECT_EQ(std::tie(read.x1, read.y1, read.x2, read.y2),
                  std::tie(expected.x1, expected.y1, expected.x2, expected.y2))
            << odd;

        EXPECT_TRUE(selection.GetCommonKeepProportions() && !selection.GetValuesDiffer()) << odd;
        objects[static_cast<std::size_t>(odd)]->SetKeepAspectRatio(false);
        EXPECT_TRUE(selection.GetCommonKeepProportions() && selection.GetValuesDiffer()) << odd;

        std::vector<int> other = ids;
        other[static_cast<std::size_t>(odd)] = ids.front();
        EXPECT_FALSE(selection.KeepIfListing(other)) << odd;
        objects[static_cast<std::size_t>(odd)]->SetLocked(true);
        EXPECT_FALSE(selection.KeepIfListing(ids)) << odd;
        objects[static_cast<std::size_t>(odd)]->SetLocked(false);
        EXPECT_TRUE(selection.KeepIfListing(ids)) << odd;

        // A NaN side leading the second half, which one walk passes over.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        objects[kCount / 2]->SetBoxes({nan, 1, nan, 2}, {nan, 1, nan, 2});
        CZM_SelectionBoundsUnion again;
        for (const CZM_TalvoObject* object : objects)
            (void)again.Add(object->GetTightBox());
        const auto bits = [](const CZM_CornerRect& r) {
            return std::array {std::bit_cast<std::uint64_t>(r.x1), std::bit_cast<std::uint64_t>(r.y1),
                               std::bit_cast<std::uint64_t>(r.x2), std::bit_cast<std::uint64_t>(r.y2)};
        };
        EXPECT_EQ(bits(selection.GetBounds()), bits(again.InUnits())) << odd;
    }
}

TEST(Selection, DeleteEmptyTextsDropsOnlyTheEmptyTexts)
{
    PageFixture f;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    auto filled = std::make_unique<marlo::test::StandInText>();
    filled->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* keep = f.Add(std::move(filled));
    CZM_TalvoObject* empty = f.Add(std::make_unique<marlo::test::StandInText>());
    CZM_TalvoObject* shape = f.Add(MakeRectInches(3, 3, 4, 4));
    selection.Add(shape, false, false);
    EXPECT_FALSE(selection.DeleteEmptyTexts(f.page(), nullptr));
    EXPECT_EQ(selection.GetCount(), 1);

    selection.Add(keep, false, true);
    selection.Add(empty, false, true);
    RecordingUndo undo;
    EXPECT_TRUE(selection.DeleteEmptyTexts(f.page(), &undo));
    EXPECT_EQ(undo.items.size(), 1u);
    EXPECT_EQ(selection.Objects(), (CZM_ObjectList {shape, keep}));
    EXPECT_TRUE(keep->IsSelected());
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 2);
}

TEST(Selection, SavedIdsRestoreWhatStillExists)
{
    ThreeBoxes f;
    f.selection().SaveSelectedIds(false);
    EXPECT_EQ(f.selection().GetSavedIds(false).size(), 3u);
    f.selection().Clear();
    ASSERT_TRUE(f.page().DeleteLayer(f.b, nullptr));
    f.selection().RestoreSelectedIds(false);
    EXPECT_EQ(f.selection().Objects(), (CZM_ObjectList {f.a, f.c}));
    EXPECT_TRUE(f.selection().GetSavedIds(false).empty());
}

TEST(Selection, ManySavedIdsRestoreInTheirOrder)
{
    PageFixture f;
    std::vector<CZM_TalvoObject*> layers;
    for (int i = 0; i < 12; ++i)
        layers.push_back(f.Add(MakeRectInches(i, 0, i + 1, 1)));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* member = group->AddChild(MakeRectInches(0, 3, 1, 4));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    for (int i : {7, 2, 11, 0, 5, 9, 3, 10, 1})
        selection.Add(layers[static_cast<std::size_t>(i)], false, false);
    selection.Add(member, false, false);
    selection.SaveSelectedIds(false);
    // The member's group is listed first when the ids come back, so the member stays out.
    std::vector<int> ids = selection.GetSavedIds(false);
    ids.insert(ids.begin(), groupRaw->GetId());
    selection.SetSavedIds(false, ids);
    selection.Clear();
    ASSERT_TRUE(f.page().DeleteLayer(layers[11], nullptr));
    selection.RestoreSelectedIds(false);
    EXPECT_EQ(selection.Objects(),
              (CZM_ObjectList {groupRaw, layers[7], layers[2], layers[0], layers[5], layers[9], layers[3],
                               layers[10], layers[1]}));
}

// A nudge of plain shapes reads them before it and saves each transform in its batch: the ids
// saved before and after it are the listing's, in order, a restore puts back where they were,
// and a listing with a group among them is saved before the move as ever. Ids saved for the
// undo stand until the listing changes, and a listing set from elsewhere is not taken for them.
TEST(Selection, ANudgeSavesTheIdsAndTransformsOfWhatItMoves)
{
    for (const bool withGroup : {false, true}) {
        SCOPED_TRACE(withGroup);
        ThreeBoxes f;
        if (withGroup) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            (void)group->AddChild(MakeRectInches(0, 6, 1, 7));
            f.selection().Add(f.Add(std::move(group)), false, false);
        }
        std::vector<int> listed;
        for (const CZM_TalvoObject* object : f.selection().Objects())
            listed.push_back(object->GetId());
        const std::vector<double> lefts = f.Lefts();
        const CZM_SavedTransformsReading read = f.selection().BeginNudge();
        EXPECT_EQ(read.leftUnsaved, !withGroup);
        f.selection().SaveSelectedIds(false);
        f.selection().NudgeBy(0.5, 0.0, read);
        f.selection().EndTransform();
        f.selection().SaveSelectedIds(true);
        EXPECT_EQ(f.selection().GetSavedIds(false), listed);
        EXPECT_EQ(f.selection().GetSavedIds(true), listed);
        ExpectNear(f.Lefts(), {lefts[0] + 0.5, lefts[1] + 0.5, lefts[2] + 0.5}, "nudged");
        f.selection().RestoreTransform();
        ExpectNear(f.Lefts(), lefts, "restored");

        // Ids set from elsewhere of the same length are not taken for the listing's.
        (void)f.selection().BeginNudge();
        std::vector<int> other(listed.size(), -7);
        f.selection().SetSavedIds(false, other);
        f.selection().SaveSelectedIds(false);
        EXPECT_EQ(f.selection().GetSavedIds(false), listed);
        f.selection().EndTransform();
    }
}

TEST(Selection, TransformAndAppearanceItemsCoverEveryObject)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* child = group->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    CZM_TalvoObject* shape = f.Add(MakeRectInches(2, 2, 3, 3));
    f.page().GetSelection().Add(groupRaw, false, false);
    f.page().GetSelection().Add(shape, false, false);
    RecordingUndo undo;
    f.page().GetSelection().AddTransformUndoItems(undo);
    f.page().GetSelection().AddAppearanceSimpleUndoItems(undo, 3);
    const std::string g = std::to_string(groupRaw->GetId());
    const std::string c = std::to_string(child->GetId());
    const std::string s = std::to_string(shape->GetId());
    EXPECT_EQ(undo.items,
              (std::vector<std::string> {"transform:" + g, "transform:" + s, "simple:" + g, "simple:" + c,
                                         "simple:" + s}));
}

TEST(Selection, MovesPlaceTheSelectionAsOnePiece)
{
    ThreeBoxes f;
    f.selection().MoveTo(0, 0);
    ExpectNear(f.Lefts(), {4, 0, 7}, "MoveTo left");
    ExpectNear(f.Tops(), {4, 0, 2}, "MoveTo top");
    f.selection().SetLeft(1);
    ExpectNear(f.Lefts(), {5, 1, 8}, "SetLeft");
    ExpectNear(f.Tops(), {4, 0, 2}, "SetLeft keeps the top");
    f.selection().MoveDown(0.5);
    f.selection().MoveLeft(0.25);
    ExpectNear(f.Lefts(), {4.75, 0.75, 7.75}, "nudged left");
    ExpectNear(f.Tops(), {4.5, 0.5, 2.5}, "nudged down");
}

namespace {

/// The box of the current points of every node of the object's own outline, in inches.
CZM_CornerRect NodeBoxInches(const CZM_TalvoObject& object)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_CornerRect box {1e9, 1e9, -1e9, -1e9};
    for (const CZM_TalvoPath* path : object.GetPathList().Paths())
        for (const auto& node : path->Nodes()) {
            box.x1 = std::min(box.x1, node->x / k);
            box.y1 = std::min(box.y1, node->y / k);
            box.x2 = std::max(box.x2, node->x / k);
            box.y2 = std::max(box.y2, node->y / k);
        }
    return box;
}

}  // namespace

TEST(Selection, AMovePlacesEveryNodeOfGroupsAndPreviewedShapes)
{
    // A group whose matrix holds an earlier move, and a shape showing a preview that was never
    // stored: the move starts from the stored placement of each, and every node and box follows.
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* inner = group->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    groupRaw->Translate(2, 0, CZM_TransformFlags::Store);
    CZM_TalvoObject* shape = f.Add(MakeRectInches(4, 0, 5, 1));
    shape->Translate(0, 3, CZM_TransformFlags::None);
    f.page().GetSelection().Add(groupRaw, false, false);
    f.page().GetSelection().Add(shape, false, false);

    // The selection spans x 2..5 and y 0..4 (the preview's box), so the move is by (-1, +1).
    f.page().GetSelection().MoveTo(1, 1);
    const struct {
        const char* name;
        const CZM_TalvoObject* object;
        std::vector<double> box;
    } expected[] = {{"grouped", inner, {1, 1, 2, 2}}, {"previewed", shape, {3, 1, 4, 2}}};
    for (const auto& e : expected) {
        const CZM_CornerRect nodes = NodeBoxInches(*e.object);
        ExpectNear({nodes.x1, nodes.y1, nodes.x2, nodes.y2}, e.box, e.name);
        ExpectNear({e.object->GetLeft(), e.object->GetTop(), e.object->GetLeft() + e.object->GetWidth(),
                    e.object->GetTop() + e.object->GetHeight()},
                   e.box, e.name);
    }
    ExpectNear({groupRaw->GetLeft(), groupRaw->GetTop()}, {1, 1}, "group box");
    ExpectNear({f.page().GetRoot().GetLeft(), f.page().GetRoot().GetWidth()}, {1, 3}, "page box");
}

namespace {

/// Top-level groups as an imported drawing holds its pages, in small: each holds a clip outline
/// and the shape it clips, in the group itself or in a group inside it, and the group stands at
/// rest or is placed by its own matrix. Each clip is larger than its shape, so each group's box
/// is its shape's. All of them are selected.
struct ClippedGroups : PageFixture {
    ClippedGroups()
    {
        const struct {
            double left;
            bool nested;
            double placedBy;  // inches the group's own matrix moves it right
        } groups[] = {{0, false, 0}, {3, true, 0}, {6, false, 2}, {12, true, 2}};
        for (const auto& g : groups) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            CZM_TalvoObject* holder
                = g.nested ? group->AddChild(std::make_unique<CZM_TalvoObjectGroup>()) : group.get();
            outlines.push_back(
                holder->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(g.left, 1, g.left + 2, 3)));
            outlines.push_back(holder->AddChild(MakeRectInches(g.left + 0.5, 1.5, g.left + 1.5, 2.5)));
            CZM_TalvoObject* top = Add(std::move(group));
            if (g.placedBy != 0)
                top->Translate(g.placedBy, 0, CZM_TransformFlags::Store);
        }
        page().SetAllSelected(true);
        start = Boxes();
    }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    /// Each clip's and each shape's tight box, left, top, right and bottom in inches.
    std::vector<double> Boxes() const
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        std::vector<double> boxes;
        for (const CZM_TalvoObject* outline : outlines) {
            const CZM_Bounds& b = outline->GetTightBox();
            boxes.insert(boxes.end(), {b.left / k, b.top / k, b.right / k, b.bottom / k});
        }
        return boxes;
    }
    /// The boxes as they were, moved by (dx, dy) inches.
    std::vector<double> StartMovedBy(double dx, double dy) const
    {
        std::vector<double> boxes = start;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i] += i % 2 == 0 ? dx : dy;
        return boxes;
    }

    std::vector<CZM_TalvoObject*> outlines;
    std::vector<double> start;
};

/// A nudge as the arrow keys take it: the groups' matrices passed to their members, then the move.
void NudgeAsTheKeysDo(CZM_TalvoSelection& selection, double dx, double dy)
{
    const CZM_SavedTransformsReading read = selection.BeginNudge();
    selection.PushTopLevelTransforms(&read, true);
    selection.NudgeBy(dx, dy, read);
    selection.EndTransform();
}

}  // namespace

// Each nudge passes a group's matrix to its members before it moves the group: a clip outline
// takes it as the shapes do, so it stays round the shape it clips, and the selection's box (the
// Position panel's X and Y) follows the shapes step by step.
TEST(Selection, NudgesOfGroupsCarryTheirClipOutlinesWithThem)
{
    ClippedGroups f;
    const CZM_CornerRect before = f.selection().GetBoundsInUnits();
    const struct {
        const char* key;
        double dx, dy;
    } steps[] = {{"Right", 0.1, 0}, {"Right", 0.1, 0}, {"Down", 0, 0.1}, {"Left", -0.1, 0}, {"Up", 0, -0.1}};
    double x = 0;
    double y = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        NudgeAsTheKeysDo(f.selection(), step.dx, step.dy);
        x += step.dx;
        y += step.dy;
        ExpectNear(f.Boxes(), f.StartMovedBy(x, y), "outlines");
        const CZM_CornerRect bounds = f.selection().GetBoundsInUnits();
        ExpectNear({bounds.x1, bounds.y1, bounds.x2, bounds.y2},
                   {before.x1 + x, before.y1 + y, before.x2 + x, before.y2 + y}, "selection");
    }
}

// Flips and turns pass the groups' matrices down first too: done twice over (a turn by half a
// turn each time), each gives every clip and shape back where it stood.
TEST(Selection, FlipsAndTurnsOfGroupsCarryTheirClipOutlinesWithThem)
{
    const struct {
        const char* name;
        std::function<void(CZM_TalvoSelection&)> edit;
    } edits[] = {
        {"flip across", [](CZM_TalvoSelection& s) { s.FlipHorizontal(false, 0); }},
        {"flip up and down", [](CZM_TalvoSelection& s) { s.FlipVertical(false, 0); }},
        // The arrow tool's frame passes the matrices down as it is laid over the selection.
        {"turn by a grip",
         [](CZM_TalvoSelection& s) {
             s.PushTopLevelTransforms();
             const CZM_PointD centre = s.GetCenter();
             s.SetReferencePoint(centre.x, centre.y);
             s.Rotate(180);
         }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        ClippedGroups f;
        edit.edit(f.selection());
        edit.edit(f.selection());
        ExpectNear(f.Boxes(), f.start, "outlines");
    }
}

// The press of a drag passes the groups' matrices down and is told by the pass whether that changed
// nothing drawn, as PassesMatricesUnseen answers before the pass: for plain shapes in ranges,
// where nothing is passed, the answer is left to whether each moves alone; groups small and large,
// moved or turned, answer in the pass, and a listed member of a group never goes unseen. The save
// of the transforms finds a large group's members plain shapes as it saves them, and the answer
// taken with what it read is the same.
TEST(Selection, ThePassOfTheMatricesTellsWhetherItChangedNothingDrawn)
{
    // Squares in a row from (x, 1) inches, a hundredth of an inch wide.
    const auto square
        = [](int i, double x) { return MakeRectInches(x + 0.02 * i, 1, x + 0.02 * i + 0.01, 1.01); };
    const auto group = [&square](int count) {
        auto g = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < count; ++i)
            g->AddChild(square(i, 0));
        return g;
    };
    enum class Top {
        Squares,
        FreehandAmongSquares,
        Group,
        Turned,
        Moved,
        LargeGroup,
        LargeMoved,
        LargeTurned,
        LargeClip,
        Member
    };
    const struct {
        const char* name;
        Top top;
        bool unseen;
        CZM_PassUnseen told;
        bool plainGroups;  // what the save reads: every object that does not move alone a large plain group
    } cases[] = {
        {"plain squares, read in ranges", Top::Squares, true, CZM_PassUnseen::IfEachMovesAlone, false},
        {"a freehand line among them", Top::FreehandAmongSquares, false, CZM_PassUnseen::IfEachMovesAlone,
         false},
        {"a small group where it was made", Top::Group, true, CZM_PassUnseen::Yes, false},
        {"a small group turned", Top::Turned, false, CZM_PassUnseen::No, false},
        {"a small group moved", Top::Moved, true, CZM_PassUnseen::Yes, false},
        {"a large group where it was made", Top::LargeGroup, true, CZM_PassUnseen::Yes, true},
        {"a large group moved", Top::LargeMoved, true, CZM_PassUnseen::Yes, true},
        {"a large group turned", Top::LargeTurned, false, CZM_PassUnseen::No, true},
        {"a large group holding a clip outline", Top::LargeClip, false, CZM_PassUnseen::No, false},
        {"a member of a group", Top::Member, false, CZM_PassUnseen::No, false},
    };
    constexpr int kMany = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        CZM_TalvoObject& root = f.page().GetRoot();
        CZM_TalvoObject* member = nullptr;
        switch (c.top) {
        case Top::Squares:
        case Top::FreehandAmongSquares:
            for (int i = 0; i < 2 * kMany; ++i) {
                if (i == kMany && c.top == Top::FreehandAmongSquares)
                    f.Add(MakeRectInches<CZM_TalvoObjectShapeFreehand>(0, 3, 1, 4));
                f.Add(square(i, 0));
            }
            break;
        case Top::Group:
        case Top::Turned:
        case Top::Moved:
            f.Add(group(3));
            f.Add(MakeRectInches(2, 2, 3, 3));
            break;
        case Top::LargeGroup:
        case Top::LargeMoved:
        case Top::LargeTurned:
        case Top::LargeClip: {
            auto large = group(kMany);
            if (c.top == Top::LargeClip)
                large->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(0, 3, 1, 4));
            f.Add(std::move(large));
            break;
        }
        case Top::Member:
            member = f.Add(group(3))->Children().front().get();
            break;
        }
        CZM_TalvoObject& first = *root.Children().front();
        if (c.top == Top::Turned || c.top == Top::LargeTurned)
            first.Transform(CZM_Matrix::Rotation(30), CZM_TransformFlags::Store);
        if (c.top == Top::Moved || c.top == Top::LargeMoved)
            first.Translate(0.5, 0.25, CZM_TransformFlags::Store);
        CZM_TalvoSelection& selection = f.page().GetSelection();
        if (member != nullptr)
            selection.Add(member, false, false);
        else
            f.page().SetAllSelected(true);
        ASSERT_EQ(selection.PassesMatricesUnseen(), c.unseen);
        const CZM_SavedTransformsReading read = selection.BeginTransform();
        EXPECT_EQ(read.othersLongPlainGroups, c.plainGroups);
        EXPECT_EQ(selection.PassesMatricesUnseen(read), c.unseen);
        selection.EndTransform();
        const std::uint64_t revision = root.GetTreeRevision();
        CZM_PassUnseen told = CZM_PassUnseen::No;
        (void)selection.PushTopLevelTransforms(nullptr, false, &told);
        EXPECT_EQ(told, c.told);
        // Left to the save's reading only where the pass changed nothing.
        if (told == CZM_PassUnseen::IfEachMovesAlone) {
            EXPECT_EQ(root.GetTreeRevision(), revision);
            EXPECT_EQ(CZM_TalvoObject::SaveTransformOfEach(selection.Objects()).eachMovesAlone, c.unseen);
        }
    }
}

// A nudge's save reads the widest stroke of a large group of plain shapes as it saves the members,
// for the reach before the move: what WidestStroke answers, beside nothing for a plain square, and
// only while nothing changed since. Any other transform's save reads none.
TEST(Selection, ANudgesSaveReadsALargeGroupsWidestStrokeWhileNothingChanges)
{
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 5000; ++i)
        made->AddChild(MakeRectInches(0.02 * i, 1, 0.02 * i + 0.01, 1.01));
    // A member past the first range reaches furthest: a mitred stroke nine units wide.
    CZM_TalvoObject& wide = *made->Children()[3000];
    ASSERT_TRUE(wide.SetStrokeWidth(9));
    wide.SetStrokeJoin(CZM_LineJoin::Miter);
    const CZM_TalvoObject* group = f.Add(std::move(made));
    f.Add(MakeRectInches(2, 2, 3, 3));
    f.page().SetAllSelected(true);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    (void)selection.BeginNudge();
    const CZM_ObjectList& listed = selection.Objects();
    ASSERT_EQ(listed.size(), 2U);
    const std::size_t at = listed[0] == group ? 0 : 1;
    const std::span<const std::optional<double>> widest = selection.SavedWidestStrokes();
    ASSERT_EQ(widest.size(), listed.size());
    ASSERT_TRUE(widest[at]);
    EXPECT_EQ(*widest[at], WidestStroke(*group));
    EXPECT_GT(*widest[at], 9.0);
    EXPECT_FALSE(widest[1 - at]);
    selection.EndTransform();
    EXPECT_EQ(selection.SavedWidestStrokes().size(), listed.size()) << "nothing changed";
    ASSERT_TRUE(wide.SetStrokeMiter(2));
    EXPECT_TRUE(selection.SavedWidestStrokes().empty()) << "a member's stroke changed";
    (void)selection.BeginTransform();
    EXPECT_TRUE(selection.SavedWidestStrokes().empty()) << "no nudge's save";
    selection.EndTransform();
}

// A nudge's save of a large group of plain shapes takes what the last save read of its members, and
// leaves their save to the pass of the group's matrix, or under the identity to the move, only
// while nothing that reading depends on has changed: after any such change it reads them again,
// and in every case the members' saved transforms are what they were before the pass, and the
// reach before the move what the walk answers.
TEST(Selection, ANudgesSaveTakesTheLastReadingOfALargeGroupOnlyWhileNothingItReadChanged)
{
    using Change = std::function<void(CZM_TalvoObject & group)>;
    const auto member
        = [](CZM_TalvoObject& group, std::size_t i) -> CZM_TalvoObject& { return *group.Children()[i]; };
    const struct {
        const char* name;
        int groups;
        Change change;
        bool kept;
        bool underIdentity = true;  // else the group is moved by a matrix of its own after the pass
    } cases[] = {
        {"nothing changed", 1, [](CZM_TalvoObject&) {}, true},
        {"nothing changed, the group under its own matrix", 1, [](CZM_TalvoObject&) {}, true, false},
        {"nothing changed, two groups", 2, [](CZM_TalvoObject&) {}, true},
        {"a member's stroke widened", 1,
         [&](CZM_TalvoObject& g) { ASSERT_TRUE(member(g, 10).SetStrokeWidth(20)); }, false},
        {"a member's mitre limit", 1,
         [&](CZM_TalvoObject& g) { ASSERT_TRUE(member(g, 1000).SetStrokeMiter(30)); }, false},
        {"a member's fill ramp", 1,
         [&](CZM_TalvoObject& g) {
             CZM_TalvoGradient gradient;
             gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
             ASSERT_TRUE(member(g, 4000).SetFillGradient(&gradient, nullptr));
         },
         false},
        {"a member's lattice", 1,
         [&](CZM_TalvoObject& g) {
             const CZM_TalvoLatticeSettings mesh;
             ASSERT_TRUE(member(g, 2).SetLattice(&mesh, false));
         },
         false},
        {"a member's stroke frame", 1,
         [&](CZM_TalvoObject& g) { ASSERT_TRUE(member(g, 3000).SetStrokeFrame(CZM_Matrix::Scaling(3, 1))); },
         false},
        {"the group's stroke frame", 1,
         [](CZM_TalvoObject& g) { ASSERT_TRUE(g.SetStrokeFrame(CZM_Matrix::Scaling(3, 1))); }, false},
        {"a freehand line joined", 1,
         [](CZM_TalvoObject& g) { g.AddChild(MakeRectInches<CZM_TalvoObjectShapeFreehand>(0, 3, 1, 4)); },
         false},
        {"the widest member left", 1, [&](CZM_TalvoObject& g) { (void)g.RemoveChild(&member(g, 3000)); },
         false},
    };
    const CZM_PointD step {0.1, 0.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        std::vector<CZM_TalvoObject*> groups;
        for (int k = 0; k < c.groups; ++k) {
            auto made = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < 5000; ++i)
                made->AddChild(MakeRectInches(0.02 * i, 1 + k, 0.02 * i + 0.01, 1.01 + k));
            // A member past the first range reaches furthest: a mitred stroke nine units wide.
            CZM_TalvoObject& wide = *made->Children()[3000];
            ASSERT_TRUE(wide.SetStrokeWidth(9));
            wide.SetStrokeJoin(CZM_LineJoin::Miter);
            groups.push_back(f.Add(std::move(made)));
        }
        f.Add(MakeRectInches(2, 5, 3, 6));
        f.page().SetAllSelected(true);
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const auto nudge = [&] {
            const CZM_SavedTransformsReading read = selection.BeginNudge();
            NudgeAfterSave(selection, read, step.x, step.y);
            return read;
        };
        EXPECT_FALSE(nudge().membersLeftToMove) << "nothing read yet";
        // The groups' matrices passed to their members: each group under the identity again,
        // each member's matrix another than its last save took.
        (void)selection.PushTopLevelTransforms();
        if (!c.underIdentity)
            groups.front()->Translate(0.5, 0.25, CZM_TransformFlags::Store);
        c.change(*groups.front());
        const bool plain = std::all_of(groups.front()->Children().begin(), groups.front()->Children().end(),
                                       [](const auto& m) { return m->MovesAlone(); });
        const double widest = WidestStroke(*groups.front());
        std::vector<CZM_Matrix> before;
        for (const CZM_TalvoObject* group : groups)
            for (const auto& m : group->Children())
                before.push_back(m->GetMatrix());
        const CZM_SavedTransformsReading read = selection.BeginNudge();
        EXPECT_EQ(read.membersLeftToMove, c.kept && c.underIdentity);
        EXPECT_EQ(read.membersLeftToPass, c.kept && !c.underIdentity);
        EXPECT_EQ(read.othersLongPlainGroups, plain);
        const CZM_ObjectList& listed = selection.Objects();
        const auto at = std::find(listed.begin(), listed.end(), groups.front()) - listed.begin();
        const std::span<const std::optional<double>> strokes = selection.SavedWidestStrokes();
        if (plain) {
            ASSERT_EQ(strokes.size(), listed.size());
            ASSERT_TRUE(strokes[at]);
            EXPECT_EQ(*strokes[at], widest);
        }
        NudgeAfterSave(selection, read, step.x, step.y);
        std::size_t unsaved = 0;
        std::size_t k = 0;
        for (const CZM_TalvoObject* group : groups)
            for (const auto& m : group->Children())
                unsaved += CZM_Matrix::SameBits(m->GetSavedMatrix(), before[k++]) ? 0 : 1;
        EXPECT_EQ(unsaved, 0U) << "members whose save is not their matrix before the move";
    }
}

// A nudge of groups of plain shapes, as the window nudges them, leaves no lattice mark set on a
// group or on any member, whatever marks an earlier edit left behind: the move clears the members'
// as it maps them, the rebuild after it the groups' own, the square's and those of a group's
// members that hold members. Alike for a large group, whose own threads map it, and for pages
// placed by their own matrices, whose shapes are mapped together, one of them holding a group.
TEST(Selection, ANudgeOfGroupsOfPlainShapesLeavesEveryLatticeMarkClear)
{
    for (const bool pages : {false, true}) {
        SCOPED_TRACE(pages ? "pages placed by their matrices" : "a large group");
        PageFixture f;
        std::vector<CZM_TalvoObject*> groups;
        const int count = pages ? 4 : 1;
        const int each = pages ? 400 : 5000;
        for (int g = 0; g < count; ++g) {
            auto made = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < each; ++i)
                made->AddChild(MakeRectInches(0.02 * i, 1 + g, 0.02 * i + 0.01, 1.01 + g));
            if (pages && g == 3) {
                auto inner = std::make_unique<CZM_TalvoObjectGroup>();
                inner->AddChild(MakeRectInches(0, 6, 0.5, 6.5));
                made->AddChild(std::move(inner));
            }
            groups.push_back(f.Add(std::move(made)));
            if (pages)
                groups.back()->Translate(0.5, 0.25, CZM_TransformFlags::Store);
        }
        CZM_TalvoObject* square = f.Add(MakeRectInches(2, 8, 3, 9));
        for (CZM_TalvoObject* group : groups) {
            group->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Move);
            // Marks of both kinds, at both ends of the group and across it.
            for (std::size_t i : {0UL, 1UL, 2047UL, 2048UL, 3333UL, 4999UL})
                if (i < group->Children().size())
                    group->Children()[i]->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
            group->Children().back()->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
        }
        square->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
        f.page().SetAllSelected(true);
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const CZM_SavedTransformsReading read = selection.BeginNudge();
        CZM_PassUnseen unseen = CZM_PassUnseen::No;
        std::vector<std::uint8_t> plainMembers;
        (void)selection.PushTopLevelTransforms(&read, true, &unseen, &plainMembers);
        ASSERT_EQ(unseen, CZM_PassUnseen::Yes);
        selection.NudgeBy(0.1, 0.0, read, nullptr, true, plainMembers);
        selection.EndTransform();
        EXPECT_EQ(square->GetLatticeUpdateState(), CZM_LatticeUpdate::None);
        for (const CZM_TalvoObject* group : groups) {
            EXPECT_EQ(group->GetLatticeUpdateState(), CZM_LatticeUpdate::None);
            std::size_t marked = 0;
            for (const auto& member : group->Children()) {
                marked += member->GetLatticeUpdateState() != CZM_LatticeUpdate::None ? 1 : 0;
                for (const auto& inner : member->Children())
                    marked += inner->GetLatticeUpdateState() != CZM_LatticeUpdate::None ? 1 : 0;
            }
            EXPECT_EQ(marked, 0U);
        }
        const double moved = pages ? 0.02 * 399 + 0.6 : 0.02 * 4999 + 0.1;
        EXPECT_NEAR(groups.front()->Children()[each - 1]->GetLeft(), moved, kTol);
    }
}

// A nudge of groups of shapes as the window nudges them, many enough to be mapped on threads,
// hands over what it read of each member's outline as it mapped it: whether its sides are level,
// member by member, for squares, squares turned, curves and open lines among one another. Once
// anything changed since the move, or once handed, there is nothing to take; an edit that turns a
// square is read by the next nudge.
TEST(Selection, ANudgeOfGroupsHandsOverWhetherEachMembersSidesAreLevel)
{
    PageFixture f;
    std::vector<CZM_TalvoObject*> groups;
    for (int g = 0; g < 12; ++g) {
        auto made = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 400; ++i) {
            const double x = 0.05 * (i % 40);
            const double y = 0.5 * g + 0.05 * (i / 40);
            std::unique_ptr<CZM_TalvoObject> member;
            switch ((i * 7 + g) % 4) {
            case 0:
                member = MakeRectInches(x, y, x + 0.03, y + 0.03);
                break;
            case 1:
                member = MakeCurveInches(x, y);
                break;
            case 2:
                member = MakeRectInches(x, y, x + 0.03, y + 0.03);
                (void)member->Rotate(30);
                break;
            default: {
                auto open = std::make_unique<CZM_TalvoObjectShape>();
                CZM_TalvoPathList& paths = open->GetPathList();
                constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
                paths.MoveTo(x * kInch, y * kInch, CZM_PathEnd::AsIs);
                paths.LineTo((x + 0.03) * kInch, y * kInch);
                paths.LineTo((x + 0.03) * kInch, (y + 0.03) * kInch);
                paths.EndPath(CZM_PathEnd::AsIs);
                open->RefreshGeometry(CZM_TransformFlags::None);
                member = std::move(open);
                break;
            }
            }
            made->AddChild(std::move(member));
        }
        groups.push_back(f.Add(std::move(made)));
    }
    f.page().SetAllSelected(true);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    const auto nudge = [&selection] {
        const CZM_SavedTransformsReading read = selection.BeginNudge();
        CZM_PassUnseen unseen = CZM_PassUnseen::No;
        std::vector<std::uint8_t> plainMembers;
        (void)selection.PushTopLevelTransforms(&read, true, &unseen, &plainMembers);
        selection.NudgeBy(0.1, 0.0, read, nullptr, unseen == CZM_PassUnseen::Yes, plainMembers);
        selection.EndTransform();
    };
    // Whether each member's sides are level as the move read them, or as each outline now gives it.
    const auto handed = [&] {
        std::vector<std::vector<std::uint8_t>> taken = selection.TakeMembersLevelSides();
        std::vector<std::vector<std::uint8_t>> byGroup;
        for (const CZM_TalvoObject* group : groups) {
            const auto at = std::find(selection.Objects().begin(), selection.Objects().end(), group);
            const auto i = static_cast<std::size_t>(at - selection.Objects().begin());
            byGroup.push_back(i < taken.size() ? taken[i] : std::vector<std::uint8_t> {});
        }
        return byGroup;
    };
    const auto asNow = [&groups] {
        std::vector<std::vector<std::uint8_t>> each;
        for (const CZM_TalvoObject* group : groups) {
            each.emplace_back();
            for (const auto& member : group->Children())
                each.back().push_back(StrokesLevelSides(*member) ? 1 : 0);
        }
        return each;
    };
    nudge();
    const std::vector<std::vector<std::uint8_t>> first = asNow();
    EXPECT_TRUE(handed() == first);
    // A square stands first in one group, a square turned in another: the answers differ by member.
    ASSERT_EQ(first[0][0], 1);
    ASSERT_EQ(first[0][1], 0);
    ASSERT_EQ(first[2][0], 0);
    EXPECT_TRUE(selection.TakeMembersLevelSides().empty()) << "handed once";
    nudge();
    CZM_TalvoObject& square = *groups[0]->Children()[0];
    ASSERT_TRUE(square.Rotate(45));
    EXPECT_TRUE(selection.TakeMembersLevelSides().empty()) << "a member changed since the move";
    nudge();
    const std::vector<std::vector<std::uint8_t>> after = asNow();
    EXPECT_EQ(after[0][0], 0) << "the turned square";
    EXPECT_TRUE(handed() == after);
}

TEST(Selection, AlignsEachObjectWithinTheRectangle)
{
    const CZM_CornerRect r {1, 0, 9, 5};
    struct Case {
        const char* name;
        void (CZM_TalvoSelection::*align)(const CZM_CornerRect&);
        std::vector<double> lefts, tops;
    };
    const Case cases[] = {
        {"left", &CZM_TalvoSelection::AlignLeftIn, {1, 1, 1}, {4, 0, 2}},
        {"right", &CZM_TalvoSelection::AlignRightIn, {8, 7, 8}, {4, 0, 2}},
        {"top", &CZM_TalvoSelection::AlignTopIn, {5, 1, 8}, {0, 0, 0}},
        {"bottom", &CZM_TalvoSelection::AlignBottomIn, {5, 1, 8}, {4, 4, 4}},
        {"centre x", &CZM_TalvoSelection::CenterHorizontallyIn, {4.5, 4, 4.5}, {4, 0, 2}},
        {"centre y", &CZM_TalvoSelection::CenterVerticallyIn, {5, 1, 8}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        ThreeBoxes f;
        (f.selection().*c.align)(r);
        ExpectNear(f.Lefts(), c.lefts, c.name);
        ExpectNear(f.Tops(), c.tops, c.name);
    }
}

TEST(Selection, DistributesBetweenTheEdgesInEdgeOrder)
{
    // Sorted by left edge: b (1..3, w 2), a (5..6, w 1), c (8..9, w 1).
    const CZM_CornerRect r {0, 0, 10, 10};
    struct Case {
        const char* name;
        void (CZM_TalvoSelection::*spread)(const CZM_CornerRect&, CZM_DistributeFlags);
        std::vector<double> lefts;  // a, b, c
    };
    const Case cases[] = {
        {"left edges", &CZM_TalvoSelection::DistributeLeftIn, {4.5, 0, 9}},
        {"right edges", &CZM_TalvoSelection::DistributeRightIn, {5, 0, 9}},
        {"centres", &CZM_TalvoSelection::DistributeCentersHorizontallyIn, {4.75, 0, 9}},
        {"spacing", &CZM_TalvoSelection::DistributeSpacingHorizontallyIn, {5, 0, 9}},
    };
    for (const Case& c : cases) {
        ThreeBoxes f;
        (f.selection().*c.spread)(r, CZM_DistributeFlags::None);
        ExpectNear(f.Lefts(), c.lefts, c.name);
        ExpectNear(f.Tops(), {4, 0, 2}, c.name);
    }

    ThreeBoxes narrow;
    narrow.selection().DistributeSpacingHorizontallyIn({0, 0, 3, 0}, CZM_DistributeFlags::None);
    ExpectNear(narrow.Lefts(), {1.5, 0, 2}, "overlapping spacing");

    ThreeBoxes vertical;
    vertical.selection().DistributeTopIn({0, 0, 10, 10}, CZM_DistributeFlags::None);
    ExpectNear(vertical.Tops(), {9, 0, 4.5}, "tops");

    ThreeBoxes kept;
    kept.selection().DistributeLeftIn(r, CZM_DistributeFlags::KeepFirst);
    ExpectNear(kept.Lefts(), {5, 1, 8}, "two left after keeping the first: nothing moves");
}

TEST(Selection, ScaleToHandlesFlatSelectionsAndProportions)
{
    PageFixture f;
    CZM_TalvoObject* line = f.Add(MakeRectInches(2, 1, 2, 3));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(line, false, false);
    selection.ScaleTo(5, 4, false);
    EXPECT_NEAR(selection.GetSize().x, 0.0, kTol);
    EXPECT_NEAR(selection.GetSize().y, 4.0, kTol);

    ThreeBoxes boxes;  // 8 x 5
    boxes.selection().ScaleTo(8, 10, true);
    EXPECT_NEAR(boxes.selection().GetSize().x, 16.0, kTol);
    EXPECT_NEAR(boxes.selection().GetSize().y, 10.0, kTol);
    boxes.selection().SetWidth(4, true);
    EXPECT_NEAR(boxes.selection().GetSize().y, 2.5, kTol);
}

TEST(Selection, RotateAboutASharedReferencePoint)
{
    ThreeBoxes f;
    f.selection().Clear();
    f.selection().Add(f.b, false, false);
    f.selection().Add(f.c, false, false);
    const CZM_PointD centre = f.selection().GetCenter();
    f.selection().SetReferencePoint(centre.x, centre.y);
    f.selection().Rotate(180);
    EXPECT_NEAR(f.b->GetLeft(), 7, 1e-6);
    EXPECT_NEAR(f.b->GetTop(), 2, 1e-6);
    EXPECT_NEAR(f.c->GetLeft(), 1, 1e-6);
    EXPECT_NEAR(f.c->GetTop(), 0, 1e-6);
}

TEST(Selection, NodeSelectionTakesAnchorsOnceAndNormalisesTheRectangle)
{
    PageFixture f;
    CZM_TalvoObject* square = f.Add(MakeRectInches(0, 0, 2, 2));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(square, false, false);
    selection.SelectAllNodes();
    const int all = selection.GetNodeSelection().Count();
    EXPECT_EQ(all, 4);
    selection.SelectAllNodes();
    EXPECT_EQ(selection.GetNodeSelection().Count(), all);

    selection.SelectNodesInRect(3, 3, -2, -2, true);  // the corner at (2, 2) only
    EXPECT_EQ(selection.GetNodeSelection().Count(), 1);
    selection.SelectNodesInRect(-1, -1, 2, 4, true);  // the left edge
    EXPECT_EQ(selection.GetNodeSelection().Count(), 2);
}

TEST(Selection, NodeEditsOfAShadowedObjectMoveItsOwnOutlineAndTheShadowFollows)
{
    PageFixture f;
    CZM_TalvoObject* square = f.Add(MakeRectInches(0, 0, 3, 3));
    square->SetShadowType(CZM_ShadowCorner::Rounded);
    ASSERT_TRUE(square->SetShadowSize(0.5));
    square->SetStyle(CZM_ObjectStyle::Shadow);
    ASSERT_NE(square->GetShadowObject(), nullptr);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(square, false, false);

    selection.SelectAllNodes();  // the square's four corners, not the shadow's
    EXPECT_EQ(selection.GetNodeSelection().Count(), 4);
    selection.SelectNodesInRect(2.5, 2.5, 1, 1, true);  // the corner at (3, 3)
    ASSERT_EQ(selection.GetNodeSelection().Count(), 1);
    selection.GetNodeSelection().MoveSelectedNodes(1.0, 0.0);

    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    EXPECT_NEAR(square->GetPathList().GetTightBounds().right, 4 * k, 1e-9);
    EXPECT_NEAR(square->GetShadowObject()->GetPathList().GetTightBounds().right, 4.5 * k, 0.2);
    EXPECT_NEAR(square->GetTightBox().left, -0.5 * k, 0.2);

    std::vector<CZM_TalvoObject*> emptied;
    selection.GetNodeSelection().DeleteSelectedNodes(emptied);  // back to a right triangle
    EXPECT_NEAR(square->GetShadowObject()->GetPathList().GetTightBounds().right, 3.5 * k, 0.2);
}

TEST(Selection, SelectAllFromNothingLeavesTheListingFlagsAndBoxThatAnAddOfEachLeaves)
{
    // The odd children sit at the ends and inside: hidden, locked, flagged without a listing, and
    // the ones that hold the box's sides.
    constexpr int kCount = 9000;
    const auto build = [](PageFixture& f) {
        std::vector<CZM_TalvoObject*> objects;
        for (int i = 0; i < kCount; ++i) {
            const double x = i == 2250 ? -3.0 : 1.0 + 0.001 * (i % 100);
            const double y = i == kCount - 1 ? 40.0 : 2.0 + 0.001 * (i / 100);
            objects.push_back(f.Add(MakeRectInches(x, y, x + 0.0005, y + 0.0005)));
        }
        objects[0]->SetVisible(false);
        objects[4500]->SetLocked(true);
        objects[6750]->SetSelected(true, true);  // flagged without being listed
        objects[2250]->SetLocked(true);  // the far left is not selectable
        return objects;
    };
    PageFixture expectedPage;
    const std::vector<CZM_TalvoObject*> expectedObjects = build(expectedPage);
    CZM_TalvoSelection& expected = expectedPage.page().GetSelection();
    for (auto it = expectedObjects.rbegin(); it != expectedObjects.rend(); ++it)
        expected.Add(*it, false, false);

    PageFixture actualPage;
    const std::vector<CZM_TalvoObject*> actualObjects = build(actualPage);
    CZM_TalvoSelection& actual = actualPage.page().GetSelection();
    actualPage.page().SetAllSelected(true);

    ASSERT_EQ(actual.Objects().size(), expected.Objects().size());
    for (std::size_t i = 0; i < actualObjects.size(); ++i) {
        const auto place = [](const std::vector<CZM_TalvoObject*>& listed, const CZM_TalvoObject* object) {
            return std::find(listed.begin(), listed.end(), object) - listed.begin();
        };
        ASSERT_EQ(place(actual.Objects(), actualObjects[i]), place(expected.Objects(), expectedObjects[i]))
            << i;
        ASSERT_EQ(actualObjects[i]->IsSelected(), expectedObjects[i]->IsSelected()) << i;
        ASSERT_EQ(actual.Contains(actualObjects[i]), expected.Contains(expectedObjects[i])) << i;
    }
    const CZM_CornerRect a = actual.GetBounds();
    const CZM_CornerRect e = expected.GetBounds();
    EXPECT_EQ(std::tie(a.x1, a.y1, a.x2, a.y2), std::tie(e.x1, e.y1, e.x2, e.y2));
    // The box kept from the pass follows a change as one read afresh does.
    actualObjects[kCount / 2 + 1]->Translate(0, -3.0 * CZM_TalvoObject::kUnitsPerInch,
                                             CZM_TransformFlags::None);
    expectedObjects[kCount / 2 + 1]->Translate(0, -3.0 * CZM_TalvoObject::kUnitsPerInch,
                                               CZM_TransformFlags::None);
    const CZM_CornerRect moved = actual.GetBounds();
    const CZM_CornerRect fresh = expected.GetBounds();
    EXPECT_EQ(std::tie(moved.x1, moved.y1, moved.x2, moved.y2),
              std::tie(fresh.x1, fresh.y1, fresh.x2, fresh.y2));
    EXPECT_NE(moved.y1, a.y1);
}

TEST(Selection, ClearOfALongListingLeavesNoObjectFlagged)
{
    // Long enough to be cleared in ranges: plain shapes alone, and with a group in the middle
    // whose member is listed beside it, as node editing lists one.
    constexpr int kCount = 20000;
    for (const bool withGroup : {false, true}) {
        PageFixture f;
        std::vector<CZM_TalvoObject*> objects;
        CZM_TalvoObject* member = nullptr;
        for (int i = 0; i < kCount; ++i) {
            if (withGroup && i == kCount / 2) {
                auto group = std::make_unique<CZM_TalvoObjectGroup>();
                member = group->AddChild(MakeRectInches(0, 0, 1, 1));
                objects.push_back(f.Add(std::move(group)));
                continue;
            }
            objects.push_back(f.Add(MakeRectInches(1, 1, 1.5, 1.5)));
        }
        CZM_TalvoSelection& selection = f.page().GetSelection();
        f.page().SetAllSelected(true);
        if (member != nullptr) {
            selection.SetNodeEditObject(member, false);
            ASSERT_TRUE(member->IsSelected());
        }
        ASSERT_EQ(selection.GetCount(), kCount + (withGroup ? 1 : 0));

        selection.Clear();
        EXPECT_TRUE(selection.IsEmpty());
        for (std::size_t i = 0; i < objects.size(); ++i)
            ASSERT_FALSE(objects[i]->IsSelected()) << withGroup << " " << i;
        if (member != nullptr) {
            EXPECT_FALSE(member->IsSelected());
        }
    }
}

namespace {

/// An empty group that counts how often it was deselected: a text drops its caret then.
class DeselectCounting : public CZM_TalvoObjectGroup {
public:
    void SetSelected(bool selected, bool recursive) override
    {
        if (!selected)
            ++deselected;
        CZM_TalvoObjectGroup::SetSelected(selected, recursive);
    }
    int deselected = 0;
};

/// Six layers, the second and fifth with members; the third hidden, the fourth locked.
struct LayeredPage : PageFixture {
    LayeredPage()
    {
        for (int i = 0; i < 6; ++i) {
            auto layer = std::make_unique<DeselectCounting>();
            if (i == 1 || i == 4)
                for (int j = 0; j < 2; ++j)
                    members.push_back(layer->AddChild(std::make_unique<DeselectCounting>()));
            layers.push_back(Add(std::move(layer)));
        }
        layers[2]->SetVisible(false);
    }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    /// Every object in tree order: layers, each followed by its members.
    std::vector<CZM_TalvoObject*> All()
    {
        std::vector<CZM_TalvoObject*> all;
        for (const auto& layer : page().GetRoot().Children()) {
            all.push_back(layer.get());
            for (const auto& member : layer->Children())
                all.push_back(member.get());
        }
        return all;
    }
    /// The listed objects as places in All(), the flags, and who was deselected since the start.
    std::string State()
    {
        const std::vector<CZM_TalvoObject*> all = All();
        std::string text;
        for (CZM_TalvoObject* listed : selection().Objects()) {
            const auto at = std::find(all.begin(), all.end(), listed);
            text += at == all.end() ? std::string("root ") : std::to_string(at - all.begin()) + " ";
        }
        text += "|";
        for (CZM_TalvoObject* object : all) {
            text += object->IsSelected() ? 'S' : '-';
            text += static_cast<DeselectCounting*>(object)->deselected > 0 ? 'd' : ' ';
        }
        return text;
    }
    /// What Select All should leave: a Clear, then an Add of each shown, unlocked layer, the
    /// last first.
    void ClearAndAddEachLayer()
    {
        selection().Clear();
        const auto& layers = page().GetRoot().Children();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if ((*it)->IsVisible() && !(*it)->IsLocked())
                selection().Add(it->get(), false, false);
    }
    void ForgetDeselections()
    {
        for (CZM_TalvoObject* object : All())
            static_cast<DeselectCounting*>(object)->deselected = 0;
    }

    std::vector<CZM_TalvoObject*> layers;
    std::vector<CZM_TalvoObject*> members;
};

}  // namespace

TEST(Selection, SelectAllLeavesWhatAClearAndAnAddOfEachLayerLeave)
{
    const std::vector<std::pair<const char*, void (*)(LayeredPage&)>> starts = {
        {"nothing selected", [](LayeredPage&) {}},
        {"every layer selected", [](LayeredPage& p) { p.page().SetAllSelected(true); }},
        {"members only",
         [](LayeredPage& p) {
             p.selection().Add(p.members[0], false, false);
             p.selection().Add(p.members[3], false, false);
         }},
        {"layers, a member, a hidden and a since-locked layer, flags without a listing",
         [](LayeredPage& p) {
             p.selection().Add(p.layers[3], false, false);
             p.layers[3]->SetLocked(true);
             p.selection().Add(p.layers[0], false, false);
             p.selection().Add(p.members[1], false, false);
             p.selection().Add(p.layers[2], false, true);
             p.layers[5]->SetSelected(true, true);
             p.members[2]->SetSelected(true, false);
         }},
        {"the root listed", [](LayeredPage& p) { p.selection().Add(&p.page().GetRoot(), false, true); }},
    };
    for (const auto& [name, start] : starts) {
        LayeredPage expected;
        start(expected);
        expected.ForgetDeselections();
        expected.ClearAndAddEachLayer();

        LayeredPage actual;
        start(actual);
        actual.ForgetDeselections();
        actual.page().SetAllSelected(true);
        EXPECT_EQ(actual.State(), expected.State()) << name;
    }
}

TEST(Selection, SelectAllOfAPageSelectedWholeKeepsTheListingOnlyWhileNothingItReadChanged)
{
    // Every layer shown and selected, then one change: Select All again lists and flags what a
    // Clear and an Add of each layer would (the deselections it makes on the way aside), and
    // keeps the listing as it stands, its revision with it, only when nothing changed.
    struct Case {
        const char* name;
        void (*change)(LayeredPage&);
        bool kept;
    };
    const std::vector<Case> cases = {
        {"nothing", [](LayeredPage&) {}, true},
        {"a layer moved", [](LayeredPage& p) { p.layers[2]->Translate(50, 20, CZM_TransformFlags::None); },
         true},
        {"a layer locked", [](LayeredPage& p) { p.layers[0]->SetLocked(true); }, false},
        {"a layer hidden", [](LayeredPage& p) { p.layers[5]->SetVisible(false); }, false},
        {"a member joins a layer",
         [](LayeredPage& p) { (void)p.layers[1]->AddChild(std::make_unique<DeselectCounting>()); }, false},
        {"a member leaves a layer", [](LayeredPage& p) { (void)p.layers[4]->RemoveChild(p.members[2]); },
         false},
        {"a layer brought to the front", [](LayeredPage& p) { p.layers[0]->BringToFront(); }, false},
    };
    const auto listingAndFlags = [](LayeredPage& p) {
        std::string state = p.State();
        std::replace(state.begin(), state.end(), 'd', ' ');
        return state;
    };
    for (const Case& each : cases) {
        LayeredPage expected;
        expected.layers[2]->SetVisible(true);
        expected.page().SetAllSelected(true);
        each.change(expected);
        expected.ClearAndAddEachLayer();

        LayeredPage actual;
        actual.layers[2]->SetVisible(true);
        actual.page().SetAllSelected(true);
        each.change(actual);
        const std::uint64_t revision = actual.selection().GetMembershipRevision();
        actual.page().SetAllSelected(true);
        EXPECT_EQ(listingAndFlags(actual), listingAndFlags(expected)) << each.name;
        EXPECT_EQ(actual.selection().GetMembershipRevision() == revision, each.kept) << each.name;
    }
}

TEST(Selection, ACappedCountOfLeavesAgreesWithTheFullCountUpToItsLimit)
{
    // Folders count as their contents, nested folders too, and an empty folder as nothing.
    PageFixture f;
    auto outer = std::make_unique<CZM_TalvoObjectGroupFolder>();
    auto inner = std::make_unique<CZM_TalvoObjectGroupFolder>();
    inner->AddChild(MakeRectInches(0, 0, 1, 1));
    inner->AddChild(MakeRectInches(1, 0, 2, 1));
    outer->AddChild(std::move(inner));
    outer->AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    outer->AddChild(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoObject* folder = f.Add(std::move(outer));
    CZM_TalvoObject* empty = f.Add(std::make_unique<CZM_TalvoObjectGroupFolder>());
    CZM_TalvoObject* plain = f.Add(MakeRectInches(4, 0, 5, 1));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    const struct {
        std::vector<CZM_TalvoObject*> selected;
        int leaves;
    } cases[]
        = {{{}, 0}, {{empty}, 0}, {{plain}, 1}, {{empty, plain}, 1}, {{folder}, 3}, {{folder, plain}, 4}};
    for (const auto& c : cases) {
        selection.Clear();
        for (CZM_TalvoObject* object : c.selected)
            selection.Add(object, false, true);
        ASSERT_EQ(selection.CountLeafObjects(), c.leaves);
        for (int limit = 1; limit <= 5; ++limit)
            EXPECT_EQ(selection.CountLeafObjectsUpTo(limit), std::min(c.leaves, limit))
                << c.selected.size() << " listed, limit " << limit;
        EXPECT_EQ(selection.HasLeafObjects(), c.leaves > 0);
    }
}

// Select All of a page's objects, and each nudge, read what the next nudge reads first: every
// object's id and whether each moves alone. That reading stands only while nothing changed.
TEST(Selection, ANudgeReadsTheObjectsAgainOnceOneChanged)
{
    const struct {
        const char* name;
        bool nudgedFirst;
        bool gradient;
    } cases[] = {
        {"after Select All", false, false},
        {"after a nudge", true, false},
        {"after Select All, a gradient given to one", false, true},
        {"after a nudge, a gradient given to one", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        std::vector<CZM_TalvoObject*> shapes;
        for (int i = 0; i < 4; ++i)
            shapes.push_back(f.Add(MakeRectInches(i * 2.0, 0, i * 2.0 + 1, 1)));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        selection.SelectAllChildren(f.page().GetRoot());
        std::vector<int> listed;
        for (const CZM_TalvoObject* object : selection.Objects())
            listed.push_back(object->GetId());
        if (c.nudgedFirst) {
            const CZM_SavedTransformsReading read = selection.BeginNudge();
            selection.NudgeBy(0.5, 0.0, read);
            selection.EndTransform();
            selection.KeepNudgeReading();
        }
        if (c.gradient) {
            CZM_TalvoGradient gradient;
            gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
            const CZM_Bounds box = shapes[2]->GetTightBox();
            ASSERT_TRUE(shapes[2]->SetFillGradient(&gradient, &box));
        }
        const CZM_SavedTransformsReading read = selection.BeginNudge();
        EXPECT_EQ(read.eachMovesAlone, !c.gradient);
        EXPECT_EQ(read.leftUnsaved, !c.gradient);
        selection.SaveSelectedIds(false);
        EXPECT_EQ(selection.GetSavedIds(false), listed);
        selection.NudgeBy(0.25, 0.0, read);
        selection.EndTransform();
        const double moved = c.nudgedFirst ? 0.75 : 0.25;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            EXPECT_NEAR(shapes[i]->GetLeft(), double(i) * 2.0 + moved, kTol) << "#" << i;
    }
}

namespace {

/// Pages of 400 shapes in groups placed by their own matrices, as the nudge below takes them.
struct LeftPassCase {
    const char* name;
    int pages;
    bool turned;  // by a turn and a scale, not a translation alone
    bool nested;  // one page holds a group of its own
};
constexpr LeftPassCase kLeftPassCases[] = {
    {"four pages moved", 4, false, false},
    {"sixteen pages moved, on threads", 16, false, false},
    {"sixteen pages turned and scaled, on threads", 16, true, false},
    {"sixteen pages moved, one holding a group", 16, false, true},
};

/// Every bit a nudge leaves in a shape that undo and drawing read: its matrices, its outline's
/// points and stored points, its boxes and whether it counts as modified.
std::vector<std::uint64_t> ShapeBits(const CZM_TalvoObject& shape)
{
    std::vector<std::uint64_t> bits;
    const auto add = [&bits](double value) { bits.push_back(std::bit_cast<std::uint64_t>(value)); };
    for (const CZM_Matrix* matrix : {&shape.GetMatrix(), &shape.GetSavedMatrix()})
        for (const auto& row : matrix->m)
            for (const double value : row)
                add(value);
    for (const CZM_TalvoPath* path : shape.GetPathList().Paths())
        for (const auto& node : path->Nodes()) {
            add(node->x);
            add(node->y);
            add(node->originalX);
            add(node->originalY);
        }
    for (const CZM_Bounds& box : {shape.GetHullBox(), shape.GetTightBox()}) {
        add(box.left);
        add(box.top);
        add(box.right);
        add(box.bottom);
    }
    bits.push_back(shape.IsModified() ? 1 : 0);
    return bits;
}

}  // namespace

// A nudge of groups placed by their own matrices, as the window nudges them, whose pass leaves
// each group of shapes alone's part to the move, leaves every member as the pass made in full
// before the move leaves it: matrices and saved matrices to the bit, outlines, boxes and marks,
// and a restore of the saved transforms gives each member back as it was. Pages few enough for
// the calling thread alone, which pass in full, and many enough for the move's threads, placed by
// a translation or by a turn and a scale, one holding a group of its own, which passes in full.
TEST(Selection, ANudgeWhosePassIsLeftToTheMoveLeavesEachMemberAsThePassInFull)
{
    for (const LeftPassCase& c : kLeftPassCases) {
        SCOPED_TRACE(c.name);
        const auto build = [&c](PageFixture& f) {
            for (int g = 0; g < c.pages; ++g) {
                auto made = std::make_unique<CZM_TalvoObjectGroup>();
                for (int i = 0; i < 400; ++i) {
                    const double x = 0.05 * (i % 40);
                    const double y = 0.5 * g + 0.05 * (i / 40);
                    if (i % 3 == 0)
                        made->AddChild(MakeRectInches(x, y, x + 0.03, y + 0.03));
                    else
                        made->AddChild(MakeCurveInches(x, y));
                }
                if (c.nested && g == 1) {
                    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
                    inner->AddChild(MakeCurveInches(3, 0.5 * g));
                    made->AddChild(std::move(inner));
                }
                CZM_TalvoObject* group = f.Add(std::move(made));
                group->Translate(0.5 + 0.01 * g, 0.25, CZM_TransformFlags::Store);
                if (c.turned) {
                    (void)group->Rotate(15.0 + g);
                    group->SetSize(group->GetWidth() * 1.25, group->GetHeight());
                }
            }
            f.page().SetAllSelected(true);
        };
        PageFixture left;
        PageFixture whole;
        build(left);
        build(whole);
        const auto nudge = [&c](PageFixture& f, bool leaves) {
            CZM_TalvoSelection& selection = f.page().GetSelection();
            const CZM_SavedTransformsReading read = selection.BeginNudge();
            CZM_PassUnseen unseen = CZM_PassUnseen::No;
            std::vector<std::uint8_t> plainMembers;
            std::vector<CZM_TalvoObject::MatrixLeftToMembers> leftToMove;
            (void)selection.PushTopLevelTransforms(&read, true, &unseen, &plainMembers,
                                                   leaves ? &leftToMove : nullptr);
            // Only a move on threads takes the pass: four pages are mapped on the calling thread.
            if (leaves) {
                EXPECT_EQ(std::ranges::any_of(
                              leftToMove,
                              [](const CZM_TalvoObject::MatrixLeftToMembers& each) { return each.left; }),
                          c.pages > 4);
            }
            selection.NudgeBy(0.1, 0.0, read, nullptr, unseen == CZM_PassUnseen::Yes, plainMembers,
                              leftToMove);
            selection.EndTransform();
        };
        // The objects of the two pages, in the same order, that differ in any bit.
        const auto differing = [](const CZM_TalvoObject& a, const CZM_TalvoObject& b) {
            std::size_t count = 0;
            const auto walk
                = [&count](const CZM_TalvoObject& x, const CZM_TalvoObject& y, const auto& self) -> void {
                if (ShapeBits(x) != ShapeBits(y) || x.Children().size() != y.Children().size()) {
                    ++count;
                    return;
                }
                for (std::size_t i = 0; i < x.Children().size(); ++i)
                    self(*x.Children()[i], *y.Children()[i], self);
            };
            walk(a, b, walk);
            return count;
        };
        // The second nudge finds the members' strokes read by the first one's pass, a reading
        // that still stands: that pass does not walk the members to find them plain shapes.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first nudge" : "nudge after a restore");
            const auto& first = static_cast<const CZM_TalvoObjectGroup&>(*left.page().GetRoot().GetChild(0));
            EXPECT_EQ(first.KeptWidestOfPlainMembers().has_value(), round == 1);
            nudge(left, true);
            nudge(whole, false);
            EXPECT_EQ(differing(left.page().GetRoot(), whole.page().GetRoot()), 0U);
            for (PageFixture* f : {&left, &whole})
                f->page().GetSelection().RestoreTransform();
            EXPECT_EQ(differing(left.page().GetRoot(), whole.page().GetRoot()), 0U);
        }
    }
}

// A save of the transforms that finds them saved, nothing changed since the last, gives each
// object's form as it is: after any change, the pass of a group's matrix among them, which counts
// no change, the next save saves again. A pass after a change finds the members plain shapes, or
// not, as they are then.
TEST(Selection, ASaveAfterAChangeSavesEveryFormAgainAndThePassReadsTheMembersAgain)
{
    using Change = std::function<void(CZM_TalvoSelection & selection, CZM_TalvoObject & group,
                                      CZM_TalvoObject & square)>;
    const auto member
        = [](CZM_TalvoObject& group, std::size_t i) -> CZM_TalvoObject& { return *group.Children()[i]; };
    const struct {
        const char* name;
        Change change;
        CZM_PassUnseen told;  // what the press's pass says after the change
    } cases[] = {
        {"nothing changed", [](CZM_TalvoSelection&, CZM_TalvoObject&, CZM_TalvoObject&) {},
         CZM_PassUnseen::Yes},
        {"a member moved",
         [&](CZM_TalvoSelection&, CZM_TalvoObject& g, CZM_TalvoObject&) {
             member(g, 3000).Translate(0.1, 0.0, CZM_TransformFlags::Store);
         },
         CZM_PassUnseen::Yes},
        {"the square turned",
         [](CZM_TalvoSelection&, CZM_TalvoObject&, CZM_TalvoObject& s) { (void)s.Rotate(30.0); },
         CZM_PassUnseen::Yes},
        {"the group moved, saved and its matrix passed down",
         [](CZM_TalvoSelection& selection, CZM_TalvoObject& g, CZM_TalvoObject&) {
             g.Translate(0.5, 0.25, CZM_TransformFlags::Store);
             (void)selection.SaveTransforms();
             (void)selection.PushTopLevelTransforms();
         },
         CZM_PassUnseen::Yes},
        {"the square's rotate type",
         [](CZM_TalvoSelection&, CZM_TalvoObject&, CZM_TalvoObject& s) {
             s.SetRotateType(CZM_RotateType::Skew);
         },
         CZM_PassUnseen::Yes},
        {"a member's fill ramp",
         [&](CZM_TalvoSelection&, CZM_TalvoObject& g, CZM_TalvoObject&) {
             CZM_TalvoGradient gradient;
             gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
             ASSERT_TRUE(member(g, 4000).SetFillGradient(&gradient, nullptr));
         },
         CZM_PassUnseen::No},
        {"a freehand line joined",
         [](CZM_TalvoSelection&, CZM_TalvoObject& g, CZM_TalvoObject&) {
             g.AddChild(MakeRectInches<CZM_TalvoObjectShapeFreehand>(0, 3, 1, 4));
         },
         CZM_PassUnseen::No},
    };
    // Every object of the trees whose saved form is not its form.
    const auto unsaved = [](const CZM_TalvoObject& root) {
        std::size_t count = 0;
        const auto walk = [&count](const CZM_TalvoObject& object, const auto& self) -> void {
            count += CZM_Matrix::SameBits(object.GetMatrix(), object.GetSavedMatrix())
                    && object.GetRotateType() == object.GetSavedRotateType()
                ? 0
                : 1;
            for (const auto& child : object.Children())
                self(*child, self);
        };
        for (const auto& top : root.Children())
            walk(*top, walk);
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        auto made = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 5000; ++i)
            made->AddChild(MakeRectInches(0.02 * i, 1, 0.02 * i + 0.01, 1.01));
        CZM_TalvoObject& group = *f.Add(std::move(made));
        CZM_TalvoObject& square = *f.Add(MakeRectInches(2, 5, 3, 6));
        f.page().SetAllSelected(true);
        CZM_TalvoSelection& selection = f.page().GetSelection();
        // As a press on the selection passes the matrices down, then saves.
        CZM_PassUnseen told = CZM_PassUnseen::No;
        (void)selection.PushTopLevelTransforms(nullptr, false, &told);
        ASSERT_EQ(told, CZM_PassUnseen::Yes);
        ASSERT_TRUE(selection.SaveTransforms().othersLongPlainGroups);
        c.change(selection, group, square);
        (void)selection.PushTopLevelTransforms(nullptr, false, &told);
        EXPECT_EQ(told, c.told);
        (void)selection.SaveTransforms();
        EXPECT_EQ(unsaved(f.page().GetRoot()), 0U);
    }
}
