/*
 * Places objects through the session, one at a time with PlaceObject or several with PlaceRow, and
 * reads the outcome back from the page tree, the selection, the undo history and the counters of
 * the recording canvas and view. The test squares are built at (5, 5), so a left edge of 5
 * afterwards means the placement moved nothing, and any other value shows which flag decided. The
 * row tests put each object inside groups to reach the nesting limit. The last test turns to
 * replacing and loading a document and counts what the canvas is told.
 */
#include "app/workspace/document_session.h"

#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "objects/object_codes.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "session_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using marlo::test::RecordingCanvas;
using marlo::test::RectInches;
using marlo::test::SessionFixture;

class Placement : public SessionFixture, public ::testing::Test {
protected:
    Placement() { session.SetCanvas(&canvas); }

    // The reference is taken before the object is moved into the session, and stays good because
    // the page then holds that very object. This does not suit CZM_PlaceFlags::Clone, which puts a
    // copy on the page.
    CZM_TalvoObject& Place(CZM_PlaceFlags flags, double x = 0.0, double y = 0.0, double size = 1.0)
    {
        auto object = RectInches(5, 5, 5 + size, 5 + size);
        CZM_TalvoObject& placed = *object;
        EXPECT_TRUE(session.PlaceObject(std::move(object), flags, x, y));
        return placed;
    }

    RecordingCanvas canvas;
};

TEST_F(Placement, APointStartsARowAndTheNextObjectsJoinIt)
{
    CZM_TalvoObject& first = Place(CZM_PlaceFlags::AtPoint, 1.0, 2.0, 1.0);
    CZM_TalvoObject& second = Place(CZM_PlaceFlags::NextToBox, 0, 0, 2.0);
    // NextToBox starts at the right edge of the object before it: the first spans 1 to 2, the
    // second 2 to 4, so this one begins at 4. The x and y given as 0 play no part.
    CZM_TalvoObject& third = Place(CZM_PlaceFlags::NextToBox, 0, 0, 0.5);
    EXPECT_NEAR(first.GetLeft(), 1.0, 1e-6);
    EXPECT_NEAR(second.GetLeft(), 2.0, 1e-6);
    EXPECT_NEAR(third.GetLeft(), 4.0, 1e-6);
    for (const CZM_TalvoObject* object : {&first, &second, &third})
        EXPECT_NEAR(object->GetTop(), 2.0, 1e-6);
    EXPECT_EQ(Page().GetSelection().Objects(), (CZM_ObjectList {&third}));
    EXPECT_EQ(session.GetUndoManager()->GetPosition(), 3);
}

TEST_F(Placement, TheFirstPositionFlagDecides)
{
    canvas.newObjectPosition = {3.0, 4.0};
    // AtOrigin wins over the canvas position, so the left edge is 0 and not 3.
    CZM_TalvoObject& origin = Place(CZM_PlaceFlags::AtOrigin | CZM_PlaceFlags::AtNewObjectPosition);
    EXPECT_NEAR(origin.GetLeft(), 0.0, 1e-6);
    // KeepPosition does not hold the square at 5 when the canvas position is asked for beside it.
    CZM_TalvoObject& canvasPlaced = Place(CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::AtNewObjectPosition);
    EXPECT_NEAR(canvasPlaced.GetLeft(), 3.0, 1e-6);
    EXPECT_NEAR(canvasPlaced.GetTop(), 4.0, 1e-6);
    CZM_TalvoObject& kept = Place(CZM_PlaceFlags::None);
    EXPECT_NEAR(kept.GetLeft(), 5.0, 1e-6);
}

TEST_F(Placement, WithoutUndoThePlacementStaysAfterUndoButAsksToSave)
{
    // Without a step there is nothing to undo, yet the page has changed, so the unsaved state must
    // come from somewhere other than the undo history.
    Place(CZM_PlaceFlags::NoUndo | CZM_PlaceFlags::NoRedraw);
    EXPECT_EQ(view.redraws, 0);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
}

TEST_F(Placement, AClonePlacesACopyAndTheCallerKeepsTheObject)
{
    auto original = RectInches(1, 1, 2, 2);
    EXPECT_TRUE(session.PlaceObject(std::move(original), CZM_PlaceFlags::Clone, 0, 0));
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
    // A null object is refused with false.
    EXPECT_FALSE(session.PlaceObject(nullptr, CZM_PlaceFlags::None, 0, 0));
}

/// A square `size` inches wide inside `groups` groups, one in the other.
std::unique_ptr<CZM_TalvoObject> Nested(int groups, double size)
{
    std::unique_ptr<CZM_TalvoObject> object = RectInches(5, 5, 5 + size, 5 + size);
    for (int level = 0; level < groups; ++level) {
        // Each pass wraps what was built so far, so the square ends up innermost; with `groups` at
        // 0 the bare square comes back.
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(std::move(object));
        object = std::move(group);
    }
    return object;
}

TEST_F(Placement, ARowIsOneStepDrawnOnceWithItsLastObjectSelected)
{
    canvas.newObjectPosition = {1.0, 2.0};
    std::vector<std::unique_ptr<CZM_TalvoObject>> row;
    std::vector<CZM_TalvoObject*> objects;
    for (const double size : {1.0, 2.0, 0.5}) {
        row.push_back(Nested(1, size));
        // The pointers are noted now because the row itself is moved away by PlaceRow.
        objects.push_back(row.back().get());
    }
    EXPECT_EQ(session.PlaceRow(std::move(row), CZM_PlaceFlags::AtNewObjectPosition, 0.25), 3);
    // Each left edge is the one before plus its width plus the gap: 1 + 1 + 0.25 = 2.25, then 2.25
    // + 2 + 0.25 = 4.5.
    for (const auto& [object, left] : {std::pair {objects[0], 1.0}, {objects[1], 2.25}, {objects[2], 4.5}}) {
        EXPECT_NEAR(object->GetLeft(), left, 1e-6);
        EXPECT_NEAR(object->GetTop(), 2.0, 1e-6);
    }
    EXPECT_EQ(Page().GetSelection().Objects(), (CZM_ObjectList {objects[2]}));
    // One redraw and one notice for the whole row, not one for each of its three objects.
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(view.selectionNotices, 1);
    ASSERT_EQ(session.GetUndoManager()->GetPosition(), 1);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    ASSERT_TRUE(session.GetUndoManager()->Redo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 3);
    // The redo gives the selection back with the objects.
    ASSERT_EQ(Page().GetSelection().GetCount(), 1);
    // Looked up by position, since the pointers in `objects` need not outlive the undo.
    EXPECT_NEAR(Page().GetSelection().Objects().front()->GetLeft(), 4.5, 1e-6);
}

TEST_F(Placement, ARowLeavesOutWhatNestsTooDeepAndItsStepHoldsTheRest)
{
    // One of the first three nests too deep, and the last one always does: the user hears of it
    // once, and the others close up.
    for (const std::size_t refused : {1u, 0u, 2u}) {
        SCOPED_TRACE(refused);
        ASSERT_TRUE(session.NewDocument());
        window.errors.clear();
        std::vector<std::unique_ptr<CZM_TalvoObject>> row;
        for (std::size_t i = 0; i < 3; ++i)
            row.push_back(Nested(i == refused ? kMaxObjectNesting : 1, 1.0));
        row.push_back(Nested(kMaxObjectNesting, 1.0));
        EXPECT_EQ(session.PlaceRow(std::move(row), CZM_PlaceFlags::AtOrigin, 0.5), 2);
        EXPECT_EQ(window.errors, std::vector<StringId> {strings::PlaceNestsTooDeep});
        const CZM_TalvoObject& root = Page().GetRoot();
        ASSERT_EQ(root.GetChildCount(), 2);
        EXPECT_NEAR(root.GetChild(0)->GetLeft(), 0.0, 1e-6);
        // The first square ends at 1 and the gap is 0.5; a refused neighbour takes up neither
        // width nor gap.
        EXPECT_NEAR(root.GetChild(1)->GetLeft(), 1.5, 1e-6);
        ASSERT_EQ(session.GetUndoManager()->GetPosition(), 1);
        ASSERT_TRUE(session.GetUndoManager()->Undo());
        EXPECT_EQ(root.GetChildCount(), 0);
        ASSERT_TRUE(session.GetUndoManager()->Redo());
        EXPECT_EQ(root.GetChildCount(), 2);
    }
    // Nothing placeable: no step, no drawing.
    ASSERT_TRUE(session.NewDocument());
    const int redraws = view.redraws;
    std::vector<std::unique_ptr<CZM_TalvoObject>> row;
    row.push_back(Nested(kMaxObjectNesting, 1.0));
    EXPECT_EQ(session.PlaceRow(std::move(row), CZM_PlaceFlags::AtOrigin, 0.5), 0);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_EQ(view.redraws, redraws);
}

TEST_F(Placement, TheCanvasLetsGoOfItsToolsBeforeTheDocumentIsReplaced)
{
    EXPECT_TRUE(session.NewDocument());
    EXPECT_EQ(canvas.releases, 1);
    ASSERT_TRUE(session.SaveProjectTo(temp / "p.mq4"));
    EXPECT_TRUE(session.LoadProjectFile(temp / "p.mq4", CZM_OpenFlags::None));
    // Saving leaves the tools alone: over the save and the load the count rises by just one.
    EXPECT_EQ(canvas.releases, 2);
    EXPECT_EQ(canvas.relayouts, 2);
}

}  // namespace
