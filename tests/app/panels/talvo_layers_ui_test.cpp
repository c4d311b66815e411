/*
 * Runs the commands of a layers panel and checks the object tree, the selection and the number of
 * undo steps they leave. One fixture works on a ready-made page, a second sets the panel beside a
 * canvas whose tool may still have an edit open, and a plain test goes through the command table
 * instead of the panel. Undo and redo are then used to show that a command is one step and that
 * steps come back in the right order.
 */
#include "app/panels/layer_commands.h"
#include "app/panels/layers_fixture.h"
#include "app/panels/talvo_properties_section_ui4_layers.h"
#include "canvas/tools/tool_fixture.h"
#include "document/document.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using marlo::test::LayersPage;

/// The fake workspace whose layers panel is the section under test.
class LayersWorkspace : public LayersPage {
public:
    // The section is built from the panel and the panel from the workspace, so this order of
    // declaration has to stay.
    CZM_TalvoPropertiesUI4 panel {workspace};
    CZM_TalvoPropertiesSectionUI4Layers section {panel};
};

class LayersPanelTest : public ::testing::Test, protected LayersWorkspace {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(section.CreateDetached());
        section.GetPaneView()->resize(260, 300);
        section.GetPaneView()->show();
    }
    // Looks a code up in the panel's own menu first and, when FindCommand returns a negative
    // position, asks the arrange submenu instead. That submenu hangs on the entry right after
    // "mLyc", hence the + 1: with "mLyc" at position 4 it is fetched from position 5. An entry
    // inserted between the two would break the lookup. The array reference accepts just four
    // characters plus the terminator.
    bool MenuEnabled(const char (&code)[5])
    {
        CZM_Menu arrange;
        section.GetMenu().GetSubMenu(section.GetMenu().FindCommand(FourCharCode("mLyc")) + 1, arrange);
        return section.GetMenu().FindCommand(FourCharCode(code)) >= 0
            ? section.GetMenu().IsItemEnabled(FourCharCode(code), false)
            : arrange.IsItemEnabled(FourCharCode(code), false);
    }
};

TEST_F(LayersPanelTest, HideAllThenShowAllShowsEveryObjectAndLeavesNothingSelected)
{
    // One object is hidden beforehand, so showing all must also reach what was hidden on its own
    // and not merely reverse the hiding of all.
    a->SetVisible(false);
    Select({s});
    section.SetAllVisible(false);
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_FALSE(g1->IsVisible());
    section.SetAllVisible(true);
    for (CZM_TalvoObject* object : {s, g, g1, f, a, b}) {
        EXPECT_TRUE(object->IsVisible());
    }
    EXPECT_TRUE(Selection().IsEmpty());
    // Hiding all and showing all are one step each, however many objects they change.
    EXPECT_EQ(workspace.undoStepsAdded, 2);
}

TEST_F(LayersPanelTest, UnlockingAllEmptiesTheSelectionLockingAllKeepsIt)
{
    Select({s});
    section.SetAllLocked(true);
    EXPECT_TRUE(a->IsLocked());
    // Checked before unlocking, so that the empty selection further down can only come from the
    // unlocking.
    EXPECT_TRUE(Selection().Contains(s));
    section.SetAllLocked(false);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_TRUE(Selection().IsEmpty());
}

TEST_F(LayersPanelTest, TheNewFolderButtonAddsASelectedTopFolderAsOneUndoStep)
{
    Select({s});
    // The button is found by its object name; click() runs its handler before returning, so the
    // page can be checked at once.
    qobject_cast<QAbstractButton*>(section.GetPaneView()->findChild<QWidget*>("newFolder"))->click();
    const CZM_TalvoObject& top = *page.GetRoot().Children().back();
    EXPECT_EQ(top.GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(std::string_view(top.GetName()), "<Folder>");
    EXPECT_TRUE(Selection().Contains(&top));
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // ChildNames puts a blank after each name, the last included, which is why the expected texts
    // end in one.
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
}

TEST_F(LayersPanelTest, RemovingEmptyFoldersLeavesNoneAndUndoesInOneStep)
{
    // The outer folder holds nothing but another folder, so it becomes empty only once the inner
    // one has gone.
    auto outer = marlo::test::Named<CZM_TalvoObjectGroupFolder>("outer");
    outer->AddChild(marlo::test::Named<CZM_TalvoObjectGroupFolder>("inner"));
    Add(std::move(outer));
    section.DeleteEmptyFolders();
    // The page takes a folder emptied by the removal along with it.
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
    EXPECT_EQ(LayersPage::ChildNames(*f), "b a ");
    // Two folders are gone, but they share a single step; the undo below has to restore the
    // nesting as well as the folders.
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    ASSERT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F outer ");
    EXPECT_EQ(LayersPage::ChildNames(*page.GetRoot().Children().back()), "inner ");
}

TEST_F(LayersPanelTest, DuplicatingClonesTheSelectionInOneStep)
{
    Select({s});
    section.DuplicateSelection();
    // The clone keeps its original's name and goes to the end of the page, hence the second "s".
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F s ");
    EXPECT_EQ(workspace.undoStepsAdded, 1);
}

TEST_F(LayersPanelTest, TheMenuFollowsThePageTheSelectionAndThePageCount)
{
    // Item states are worked out when UpdateMenu runs, so it is called again after each change to
    // the selection or the pages.
    section.UpdateMenu();
    EXPECT_TRUE(MenuEnabled("mLyf"));
    EXPECT_FALSE(MenuEnabled("mLyd"));
    EXPECT_FALSE(MenuEnabled("mLyv"));
    Select({s});
    section.UpdateMenu();
    EXPECT_TRUE(MenuEnabled("mLyd"));
    EXPECT_TRUE(MenuEnabled("mLy2"));
    EXPECT_FALSE(MenuEnabled("mLyv")) << "one page: nowhere to send to";
    CZM_TalvoDocument& document = *workspace.GetDocument();
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    // Keeps the page that holds the selection current while the menu is worked out.
    document.SetCurrentPageIndex(0);
    section.UpdateMenu();
    EXPECT_TRUE(MenuEnabled("mLyv"));
}

// The main window's table reaches the panel it is given and the window's other commands.
TEST(LayerCommands, TheMenuCodesReachThePanelAndTheWindow)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel(workspace);
    // CreateDetached is not called here, so the commands have to work on a section that has been
    // given no pane.
    CZM_TalvoPropertiesSectionUI4Layers section(panel);
    // The table gets a function that returns the panel, not the panel itself. It captures the
    // section by reference, so the section must outlive the table; being declared earlier, it
    // does.
    const CZM_LayersPanelSource layers = [&section] { return &section; };
    CZM_CommandTable table;
    ASSERT_TRUE(RegisterLayerCommands(table, workspace, layers));
    EXPECT_FALSE(RegisterLayerCommands(table, workspace, layers)) << "the codes are taken";

    EXPECT_FALSE(table.StateOf(FourCharCode("mLyd"))->enabled);
    EXPECT_TRUE(table.Dispatch(FourCharCode("mLyf")));
    const CZM_TalvoPage& page = *workspace.GetCurrentPage();
    // "mLyf" has added its folder to a page that was empty before.
    ASSERT_EQ(page.GetRoot().GetChildCount(), 1);
    EXPECT_TRUE(table.StateOf(FourCharCode("mLyd"))->enabled == false)
        << "an empty folder holds no objects to act on";
    EXPECT_TRUE(table.Dispatch(FourCharCode("mLy0")));
    // This code is not handled in the panel: it reaches the workspace as another command, "mOaF".
    EXPECT_EQ(workspace.commands.back(), FourCharCode("mOaF"));
}

}  // namespace

namespace {

TEST_F(LayersPanelTest, TheDeleteButtonRemovesTheSelectionAsOneStep)
{
    Select({s, g});
    qobject_cast<QAbstractButton*>(section.GetPaneView()->findChild<QWidget*>("delete"))->click();
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "F ");
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // Both objects return to their old places in front of the one that stayed, not to the end of
    // the page.
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
}

/// The panel beside a real canvas, whose tools can hold an edit open across several drags.
class LayersPanelBesideTheCanvasTest : public marlo::test::CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        ASSERT_TRUE(section.CreateDetached());
    }
    // Reads the first child, which in both tests is the distorted square: the folder or second
    // square comes after it, so adding or removing that one does not shift the index.
    double TopOfTheShape() { return Page().GetRoot().GetChild(0)->GetTop(); }

    CZM_TalvoPropertiesUI4 panel {workspace_};
    CZM_TalvoPropertiesSectionUI4Layers section {panel};
};

// A distortion still open on the canvas is its own step before the new folder's: were it recorded
// after, its undo would give back the page from before the folder too, and the folder's own undo
// and redo would then bring the folder back in a page that had lost it.
TEST_F(LayersPanelBesideTheCanvasTest, ANewFolderFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    Selection().Add(AddRect(2.0, 2.0, 4.0, 4.0), false, false);
    Canvas().SelectTool(CZM_ToolKind::Distort, true);
    // The y axis points down, so moving the corner from y = 2 to y = 1 takes the top from 2.0 to
    // 1.0. The tool stays selected afterwards, which keeps its edit open.
    Drag(4.0, 2.0, 4.0, 1.0);  // the top-right corner one inch up
    section.AddLayerFolder();
    // One step for the distortion and one for the folder.
    EXPECT_EQ(UndoSteps(), 2);
    CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1) << "the folder is gone";
    EXPECT_NEAR(TopOfTheShape(), 1.0, 0.011) << "the shape stays distorted";
    ASSERT_TRUE(undo.Undo());
    EXPECT_NEAR(TopOfTheShape(), 2.0, 1e-9);
    // Redo replays the older step first: the distortion, then the folder.
    ASSERT_TRUE(undo.Redo());
    ASSERT_TRUE(undo.Redo());
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 2);
    EXPECT_EQ(Page().GetRoot().GetChild(1)->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_NEAR(TopOfTheShape(), 1.0, 0.011);
}

TEST_F(LayersPanelBesideTheCanvasTest, TheDeleteButtonFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    Selection().Add(AddRect(2.0, 2.0, 4.0, 4.0), false, false);
    CZM_TalvoObject* other = AddRect(6.0, 6.0, 8.0, 8.0);
    Canvas().SelectTool(CZM_ToolKind::Distort, true);
    Drag(4.0, 2.0, 4.0, 1.0);
    // The selection moves to the other square while the first one's distortion is still open, so
    // the deletion and the open edit concern different objects.
    Selection().Clear();
    Selection().Add(other, false, false);
    section.DeleteLayer();
    EXPECT_EQ(UndoSteps(), 2);
    CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 2) << "the deleted square is back";
    EXPECT_NEAR(TopOfTheShape(), 1.0, 0.011) << "the shape stays distorted";
    ASSERT_TRUE(undo.Undo());
    EXPECT_NEAR(TopOfTheShape(), 2.0, 1e-9);
    ASSERT_TRUE(undo.Redo());
    // The first redo brings back only the distortion, so both squares are still there; the second
    // redo deletes one.
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 2);
    ASSERT_TRUE(undo.Redo());
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1);
    EXPECT_NEAR(TopOfTheShape(), 1.0, 0.011);
}

}  // namespace
