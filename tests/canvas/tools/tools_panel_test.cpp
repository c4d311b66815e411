/*
 * Checks that the tools panel finds a placeholder widget in the main window and takes over its
 * place in the layout. The window is built in code, with the placeholder first and a second view
 * beside it.
 */
#include "canvas/tools/tools_panel.h"
#include "workspace/testing/fake_workspace.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

/// A main window made in code with the tools placeholder in a layout beside another view.
class ToolsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.CreateWindow(0, 0, 640, 480, 0, nullptr));
        QWidget* window = workspace.GetWindowRef();
        auto* row = new QHBoxLayout(window);
        place = new QWidget(window);
        // The panel looks for this signature; the second test changes it and creation fails.
        place->setProperty("sig", "uTls");
        place->setProperty("dialogNumber", workspace.GetDialogNumber());
        row->addWidget(place);
        // With a neighbour in the row, index 0 proves that the panel took the placeholder's slot
        // and was not added at the end.
        row->addWidget(new QWidget(window), 1);
    }

    CZM_FakeWorkspace workspace;
    QWidget* place = nullptr;
};

TEST_F(ToolsPanelTest, TakesThePlaceholdersSlotWithThePalettesButtons)
{
    CZM_TalvoToolsPanel panel(workspace);
    ASSERT_TRUE(panel.CreateInWorkspace());
    QWidget* window = workspace.GetWindowRef();
    EXPECT_EQ(panel.GetPaneView()->window(), window);
    const auto buttons = panel.GetPaneView()->findChildren<QToolButton*>();
    EXPECT_GE(buttons.size(), 17);
    // The placeholder gave its slot to the panel.
    EXPECT_EQ(window->layout()->indexOf(panel.GetPaneView()), 0);
    EXPECT_EQ(window->layout()->indexOf(place), -1);
}

TEST_F(ToolsPanelTest, AWindowWithoutThePlaceRefuses)
{
    place->setProperty("sig", "xxxx");
    CZM_TalvoToolsPanel panel(workspace);
    EXPECT_FALSE(panel.CreateInWorkspace());
}

}  // namespace
