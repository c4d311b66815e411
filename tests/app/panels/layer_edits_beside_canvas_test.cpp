// The layer windows beside a canvas tool whose edit is still open: a distortion becomes its own
// step before theirs, so each Undo takes back one of them and Redo gives both back.
#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/panels/talvo_control_layers_ui.h"
#include "canvas/tools/tool_fixture.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

class LayerEditsBesideTheCanvasTest : public marlo::test::CanvasToolTest {
protected:
    /// The square at (2, 2)-(4, 4) in, child 0, with its top-right corner dragged one inch up by
    /// the distort tool, which keeps the edit open; a second square, child 1, alone selected.
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Selection().Add(AddRect(2.0, 2.0, 4.0, 4.0), false, false);
        CZM_TalvoObject* other = AddRect(6.0, 6.0, 8.0, 8.0);
        Canvas().SelectTool(CZM_ToolKind::Distort, true);
        Drag(4.0, 2.0, 4.0, 1.0);
        Selection().Clear();
        Selection().Add(other, false, false);
    }

    /// The page's objects are looked up afresh: a whole-page undo puts copies in their place.
    CZM_TalvoObject& Child(int index) { return *Page().GetRoot().GetChild(index); }
    /// The top of the distorted square, the one left of the other.
    double DistortedTop()
    {
        const int index = Child(0).GetLeft() < Child(1).GetLeft() ? 0 : 1;
        return Child(index).GetTop();
    }

    /// Undo twice and redo twice around the layer edit that `edited` tells apart.
    template <typename Edited> void ExpectTwoSteps(Edited edited)
    {
        EXPECT_EQ(UndoSteps(), 2);
        ASSERT_TRUE(edited());
        CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();
        ASSERT_TRUE(undo.Undo());
        EXPECT_FALSE(edited());
        EXPECT_NEAR(DistortedTop(), 1.0, 0.011) << "the square stays distorted";
        ASSERT_TRUE(undo.Undo());
        EXPECT_NEAR(DistortedTop(), 2.0, 1e-9);
        ASSERT_TRUE(undo.Redo());
        EXPECT_NEAR(DistortedTop(), 1.0, 0.011);
        EXPECT_FALSE(edited());
        ASSERT_TRUE(undo.Redo());
        EXPECT_TRUE(edited());
    }
};

TEST_F(LayerEditsBesideTheCanvasTest, LayerPropertiesFirstEndTheEditOfTheCanvasTool)
{
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eLpn"), "Flowers");
        d.Click(CommonCommand::Ok);
    });
    ASSERT_EQ(ShowLayerProperties(workspace_, nullptr), DialogResult::Ok);
    ExpectTwoSteps([this] { return std::string_view(Child(1).GetName()) == "Flowers"; });
}

TEST_F(LayerEditsBesideTheCanvasTest, ALayerDraggedInTheListFirstEndsTheEditOfTheCanvasTool)
{
    // Whole-page steps put copies in place: the moved square is told by its place, right of the
    // other.
    CZM_TalvoControlLayersUI list {workspace_};
    // The rows show the front-most first: the selected square is row 0; below the last row it
    // goes to the back.
    ASSERT_TRUE(list.MoveRow(2, 0));
    ExpectTwoSteps([this] { return Child(0).GetLeft() > Child(1).GetLeft(); });
}

}  // namespace
