// How the workspace opens the bridge line window: only over an open page, with the page's
// selection, modally, and with the page as it was afterwards.
#include "app/workspace/stencil_bridge_window.h"

#include "document/operations/object_utils_stencil_bridge_box.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/stencil_bridge_dialog.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

namespace {

/// The window with its last document closed.
class ClosedWorkspace : public CZM_FakeWorkspace {
public:
    CZM_TalvoDocument* GetDocument() const override { return nullptr; }
    CZM_TalvoPage* GetCurrentPage() const override { return nullptr; }
};

}  // namespace

TEST(StencilBridgeWindowTest, BuiltOnlyOverAnOpenPageAndShownModallyOverItsSelection)
{
    ClosedWorkspace closed;
    EXPECT_EQ(NewStencilBridgeDialog(closed), nullptr);
    ShowBridge(nullptr);  // nothing to show, nothing happens

    CZM_FakeWorkspace workspace;
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    for (double left : {0.0, 192.0}) {
        auto square = marlo::test::MakeRect(left, 0, left + 96, 96);
        CZM_TalvoObject* placed = square.get();
        ASSERT_TRUE(page.AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
        page.GetSelection().Add(placed, false, false);
    }
    std::unique_ptr<CZM_TalvoStencilBridgeDialog> dialog = NewStencilBridgeDialog(workspace);
    ASSERT_NE(dialog, nullptr);
    const CZM_TalvoStencilBridgeDialog* shown = dialog.get();
    bool opened = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        opened = true;
        // The box lies around both selected squares, 0..3 inches wide and 1 high, plus the margin.
        ASSERT_NE(shown->GetBox(), nullptr);
        EXPECT_NEAR(shown->GetBox()->GetX1(), -0.2, 1e-9);
        EXPECT_NEAR(shown->GetBox()->GetX2(), 3.2, 1e-9);
        EXPECT_NEAR(shown->GetBox()->GetY2(), 1.2, 1e-9);
        d.Click(CommonCommand::Ok);
    });
    const int steps = workspace.undoStepsAdded;
    ShowBridge(std::move(dialog));
    EXPECT_TRUE(opened);
    EXPECT_EQ(page.GetRoot().GetChildCount(), 2);
    EXPECT_EQ(page.GetSelection().Objects().size(), 2u);
    EXPECT_EQ(workspace.undoStepsAdded, steps);
}
