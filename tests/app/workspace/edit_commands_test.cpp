/*
 * Drives the edit commands by sending their four-character codes to a registered command table,
 * then checks the page's objects, the selection, the clipboards and the undo history. A fixture
 * registers the commands once per test against a shared context and a set of clipboards, so a test
 * can alter either afterwards and the next command sees the change. Most tests add rectangles,
 * select some, copy, and then paste, cut, undo or redo. Adding objects and copying leave no undo
 * step, so step counts reflect only the commands that change the page.
 */
#include "app/workspace/commands/edit_commands.h"

#include "command_fixture.h"
#include "document/selection/selection.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::CommandFixture;

class EditCommands : public CommandFixture, public ::testing::Test {
protected:
    // The body runs after clipboards is constructed, although that member is declared below, so
    // the commands are given a live object.
    EditCommands() { RegisterEditCommands(table, context, clipboards); }

    CZM_EditClipboards clipboards;
};

TEST_F(EditCommands, PastesStepDownAndRightAndNumberTheCopies)
{
    CZM_TalvoObject& original = AddRect(1, 1, 2, 2);
    original.SetName("Box");
    Select({&original});
    Send("copy");
    EXPECT_TRUE(Enabled("past"));
    for (int paste = 1; paste <= 3; ++paste) {
        Send("past");
        CZM_TalvoObject& copy = ObjectAt(ObjectCount() - 1);
        // The offset grows with each paste from the same copy: the left edge lands at 1.25, 1.5
        // and then 1.75.
        EXPECT_NEAR(copy.GetLeft(), 1 + 0.25 * paste, 1e-6);
        EXPECT_NEAR(copy.GetTop(), 1 + 0.25 * paste, 1e-6);
        EXPECT_EQ(std::string_view(copy.GetName()), "Box (" + std::to_string(paste) + ")");
    }
    // This paste lands exactly on the original and does not reset the stepping, so the next "past"
    // is the fourth step: 1 + 0.25 * 4 = 2.0.
    Send("mPst");
    EXPECT_NEAR(ObjectAt(ObjectCount() - 1).GetLeft(), 1.0, 1e-6);
    Send("past");
    EXPECT_NEAR(ObjectAt(ObjectCount() - 1).GetLeft(), 2.0, 1e-6);
    // One original, four stepped pastes and one in place make six objects; only the five pastes
    // are undo steps.
    EXPECT_EQ(ObjectCount(), 6);
    EXPECT_EQ(UndoSteps(), 5);
}

TEST_F(EditCommands, PasteAndCutUndoInOneStepAndRedo)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    CZM_TalvoObject& b = AddRect(3, 1, 4, 2);
    Select({&a, &b});
    Send("copy");
    Send("past");
    ASSERT_EQ(ObjectCount(), 4);
    // Two objects were pasted, yet a single undo must remove both.
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(std::string_view(session.GetUndoTitle()), "Undo (Paste)");
    Send("undV");
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(std::string_view(session.GetRedoTitle()), "Redo (Paste)");
    Send("redV");
    EXPECT_EQ(ObjectCount(), 4);

    Select({&ObjectAt(0)});
    // The trailing space is part of the code, which is four characters long.
    Send("cut ");
    EXPECT_EQ(ObjectCount(), 3);
    Send("undV");
    EXPECT_EQ(ObjectCount(), 4);
    EXPECT_TRUE(session.HasUnsavedChanges());
}

// Ctrl+Z pressed in the text tool: while Ctrl is held the canvas shows the arrow, and undo and
// redo hand the pointer back to the text tool, not to that arrow.
TEST_F(EditCommands, UndoAndRedoGoBackToTheToolChosenNotTheOneCtrlShows)
{
    marlo::test::RecordingCanvas canvas;
    canvas.chosenTool = CZM_ToolKind::Text;
    context.canvas = &canvas;
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    Select({&a});
    Send("copy");
    Send("past");
    for (const char* code : {"undV", "redV"}) {
        // Both the document and the view are put back to the arrow on each pass, because the
        // previous command has already returned the view to the text tool.
        session.GetDocument()->SetCurrentTool(CZM_ToolKind::Arrow);
        view.tool = CZM_ToolKind::Arrow;
        Send(code);
        EXPECT_EQ(view.tool, CZM_ToolKind::Text) << code;
        EXPECT_GE(canvas.releases, 1) << code;
    }
}

TEST_F(EditCommands, UndoAndRedoAfterASaveAskToSaveAgain)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    Select({&a});
    Send("copy");
    Send("past");
    ASSERT_TRUE(session.SaveProjectTo(temp / "saved.mq4"));
    EXPECT_FALSE(session.HasUnsavedChanges());
    Send("undV");
    EXPECT_TRUE(session.HasUnsavedChanges());
    // Saving the undone state clears the flag again, so the check after the redo cannot pass on
    // the flag left by the undo.
    ASSERT_TRUE(session.SaveProjectTo(temp / "saved.mq4"));
    Send("redV");
    EXPECT_TRUE(session.HasUnsavedChanges());
}

TEST_F(EditCommands, CopyOfNothingEmptiesTheClipboardAndRecordsNothing)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    Select({&a});
    Send("copy");
    Select({});
    Send("copy");
    EXPECT_EQ(clipboards.objects.GetCount(), 0);
    EXPECT_FALSE(Enabled("mPst"));
    // Both commands are sent with nothing to act on, and must change neither the page nor the
    // history.
    Send("mPst");
    Send("cut ");
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(Enabled("undV"));
}

TEST_F(EditCommands, TextCopiedElsewhereIsNotMistakenForOurObjects)
{
    CZM_TalvoObject& a = AddRect(1, 1, 2, 2);
    Select({&a});
    Send("copy");
    ASSERT_TRUE(clipboards.desktop.SetText("from another program"));
    std::string pasted;
    // With no pasteText handler set, foreign text on the desktop clipboard makes this paste do
    // nothing, rather than fall back to the copied rectangle.
    Send("past");
    EXPECT_EQ(ObjectCount(), 1);
    clipboards.pasteText = [&pasted](std::string_view text) {
        pasted = std::string(text);
        return true;
    };
    Send("past");
    EXPECT_EQ(pasted, "from another program");
    EXPECT_EQ(ObjectCount(), 1);
    // Pasting in place still works from the object clipboard, which the desktop text did not
    // replace.
    Send("mPst");
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(EditCommands, FillWithCopiesIsOneStep)
{
    CZM_TalvoObject& a = AddRect(0, 0, 1, 1);
    Document().UpdateCutArea();
    Select({&a});
    Send("copy");
    Send("mPsf");
    // The copies are children of one new object, so the page gains a single entry however many
    // there are.
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_GT(ObjectAt(1).GetChildCount(), 1);
    EXPECT_EQ(UndoSteps(), 1);
    // Looks the child up afresh on each call, so no reference is held across an undo and redo.
    const auto fill = [this] {
        std::uint32_t colour = 0;
        (void)ObjectAt(1).GetChild(0)->GetFillColor(colour);
        return colour;
    };
    const std::uint32_t made = fill();
    const int copies = ObjectAt(1).GetChildCount();
    // Each redo gives back the copies as the step made them: undone and redone as they are, and
    // with a copy recoloured outside undo before the undo.
    for (const bool recoloured : {false, false, true, false}) {
        if (recoloured)
            ObjectAt(1).GetChild(0)->SetFillColor(made ^ 0x00FFFFFF);
        Send("undV");
        ASSERT_EQ(ObjectCount(), 1);
        Send("redV");
        ASSERT_EQ(ObjectCount(), 2);
        EXPECT_EQ(ObjectAt(1).GetChildCount(), copies) << recoloured;
        EXPECT_EQ(fill(), made) << recoloured;
    }
}

TEST_F(EditCommands, SelectAllAndDeselectAllWithoutACanvasActOnThePage)
{
    AddRect(0, 0, 1, 1);
    AddRect(2, 0, 3, 1);
    Send("sall");
    EXPECT_EQ(Page().GetSelection().GetCount(), 2);
    Send("mDsl");
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(EditCommands, DeleteWithoutACanvasRemovesTheSelectionAsOneStep)
{
    CZM_TalvoObject& a = AddRect(0, 0, 1, 1);
    Select({&a});
    Send("mOxx");
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(std::string_view(session.GetUndoTitle()), "Undo (Delete)");
    Send("undV");
    EXPECT_EQ(ObjectCount(), 1);
}

}  // namespace
