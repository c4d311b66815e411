/*
 * Runs the puzzle command through a command table, answers its modal dialog from a script, and
 * judges the outcome by the page's objects and the undo history. The script has to be handed to
 * the dialog driver before Dispatch, because the dialog opens and closes inside that call. Lambdas
 * may therefore write to the test's locals, which are read once Dispatch returns. One fixture uses
 * a bare fake workspace, the other a canvas with real tools, so that an unfinished tool edit can
 * precede the command.
 */
#include "app/workspace/commands/puzzle_commands.h"
#include "canvas/tools/tool_fixture.h"
#include "document/document.h"
#include "document/page.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kPuzzle = FourCharCode("mOPz");
constexpr std::uint32_t kWidth = FourCharCode("ePzw");
constexpr std::uint32_t kColumns = FourCharCode("eCol");
constexpr std::uint32_t kRows = FourCharCode("eRow");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");

class PuzzleCommandsTest : public ::testing::Test {
protected:
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    PuzzleCommandsTest() { EXPECT_TRUE(RegisterPuzzleCommands(table, workspace)); }

    int ObjectCount() { return workspace.GetCurrentPage()->GetRoot().GetChildCount(); }

    CZM_FakeWorkspace workspace;
    CZM_CommandTable table;
};

TEST_F(PuzzleCommandsTest, StartsFromTheMatAndPlacesThePreviewedPuzzleAsOneStep)
{
    const CZM_SizePair<double> mat = workspace.GetDocument()->GetMatSizeOriented();
    std::string width;
    std::string columns;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        width = d.Text(kWidth);
        columns = d.Text(kColumns);
        d.Type(kColumns, "3");
        d.Type(kRows, "2");
        d.Click(kUpdate);
        d.Type(kRows, "5");  // not read without Update: the previewed puzzle is placed
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(table.Dispatch(kPuzzle));
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f", mat.first);
    // Searching for the number instead of comparing the whole text lets the field carry other text
    // around it. A width of 12 is looked for as "12.00".
    EXPECT_NE(width.find(expected), std::string::npos) << width;
    // The proposed column count is the mat width with its fraction cut off, so 12.0 gives "12".
    EXPECT_EQ(columns, std::to_string(static_cast<int>(mat.first)));
    ASSERT_EQ(ObjectCount(), 1);
    const CZM_TalvoObject& puzzle = *workspace.GetCurrentPage()->GetRoot().GetChild(0);
    // Three columns need 3 - 1 = 2 dividing lines and two rows need 1, making 4 paths with the
    // outline. Had the 5 typed last been used, there would be 1 + 2 + 4 = 7.
    EXPECT_EQ(puzzle.GetPathList().GetPathCount(), 1 + 2 + 1) << "outline, two column lines, one row line";
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(PuzzleCommandsTest, RefusedCountsKeepThePreviewAndCancelPlacesNothing)
{
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Type(kColumns, "0");
        d.Click(kUpdate);
        d.Type(kColumns, "1000");
        d.Click(kUpdate);
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_TRUE(table.Dispatch(kPuzzle));
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_FALSE(workspace.GetUndoManager()->CanUndo());
}

// A distortion still open on the canvas is its own step before the puzzle's: were it recorded after,
// its undo would take the puzzle away with it and a redo of the puzzle would place it twice.
class PuzzleBesideTheCanvasTest : public marlo::test::CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        ASSERT_TRUE(RegisterPuzzleCommands(table, workspace_));
    }
    CZM_CommandTable table;
};

TEST_F(PuzzleBesideTheCanvasTest, ThePuzzleFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    Selection().Add(AddRect(2.0, 2.0, 4.0, 4.0), false, false);
    Canvas().SelectTool(CZM_ToolKind::Distort, true);
    // The vertical coordinate grows downwards, so dragging from 2.0 to 1.0 raises the corner and
    // the shape's top becomes 1.0.
    Drag(4.0, 2.0, 4.0, 1.0);  // the top-right corner one inch up
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); });
    ASSERT_TRUE(table.Dispatch(kPuzzle));
    EXPECT_EQ(UndoSteps(), 2);
    CZM_TalvoObject& root = Page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);

    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_EQ(root.GetChildCount(), 1) << "the puzzle is gone";
    // The dragged edge gets a looser tolerance than the undone one below, which must return to its
    // starting position almost exactly.
    EXPECT_NEAR(root.GetChild(0)->GetTop(), 1.0, 0.011) << "the shape stays distorted";
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(root.GetChild(0)->GetTop(), 2.0, 1e-9);
}

}  // namespace
