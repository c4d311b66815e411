#include "canvas/view/control_mat_ui.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

namespace {

TEST(CanvasLayout, PlacesTheDocumentOriginInsideMarginsAndInsets)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoControlMat canvas(&workspace);
    workspace.matControl = &canvas;
    ASSERT_TRUE(canvas.CreateDetached(800, 600));
    canvas.SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
    double vx = 0;
    double vy = 0;
    canvas.DocumentToView(0, 0, vx, vy);
    EXPECT_EQ(vx, 88);
    EXPECT_EQ(vy, 88);
}

}  // namespace
