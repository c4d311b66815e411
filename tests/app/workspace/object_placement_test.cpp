#include "app/workspace/document_session.h"

#include "document/selection/selection.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "session_fixture.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::RecordingCanvas;
using marlo::test::RectInches;
using marlo::test::SessionFixture;

class Placement : public SessionFixture, public ::testing::Test {
protected:
    Placement() { session.SetCanvas(&canvas); }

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
    CZM_TalvoObject& origin = Place(CZM_PlaceFlags::AtOrigin | CZM_PlaceFlags::AtNewObjectPosition);
    EXPECT_NEAR(origin.GetLeft(), 0.0, 1e-6);
    CZM_TalvoObject& canvasPlaced = Place(CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::AtNewObjectPosition);
    EXPECT_NEAR(canvasPlaced.GetLeft(), 3.0, 1e-6);
    EXPECT_NEAR(canvasPlaced.GetTop(), 4.0, 1e-6);
    CZM_TalvoObject& kept = Place(CZM_PlaceFlags::None);
    EXPECT_NEAR(kept.GetLeft(), 5.0, 1e-6);
}

TEST_F(Placement, WithoutUndoThePlacementStaysAfterUndoButAsksToSave)
{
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
    EXPECT_FALSE(session.PlaceObject(nullptr, CZM_PlaceFlags::None, 0, 0));
}

TEST_F(Placement, TheCanvasLetsGoOfItsToolsBeforeTheDocumentIsReplaced)
{
    EXPECT_TRUE(session.NewDocument());
    EXPECT_EQ(canvas.releases, 1);
    ASSERT_TRUE(session.SaveProjectTo(temp / "p.mq4"));
    EXPECT_TRUE(session.LoadProjectFile(temp / "p.mq4", CZM_OpenFlags::None));
    EXPECT_EQ(canvas.releases, 2);
    EXPECT_EQ(canvas.relayouts, 2);
}

}  // namespace
