/*
 * Drives the mat, material, units, page and zoom commands through their menu codes and checks what
 * they leave in the document, the menu checks, the undo history and the unsaved mark. The fixture
 * registers both command sets on one table; a test then calls Send and reads the result from the
 * document or the session. Commands that turn the mat or delete a page ask the window, so a test
 * sets the answer first. The turning tests also cover which undo steps survive and what the
 * recovery files hold before and after the next autosave.
 */
#include "app/workspace/commands/mat_commands.h"
#include "app/workspace/commands/page_commands.h"

#include "command_fixture.h"
#include "document/document.h"
#include "document/page.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/undo_bracket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using marlo::test::CommandFixture;

class MatAndPages : public CommandFixture, public ::testing::Test {
protected:
    // Tests change the window's answers and the context's canvas after this registration, so the
    // commands have to read both when they run, not when they are registered.
    MatAndPages()
    {
        RegisterMatCommands(table, context, window);
        RegisterPageCommands(table, context, window);
    }
};

TEST_F(MatAndPages, FixedMatSizesApplyAndCheckTheirItem)
{
    // The field other names the item that must lose its check when code is sent.
    struct Case {
        const char* code;
        int width;
        int height;
        const char* other;
    };
    for (const Case& c : {Case {"mSz3", 24000, 12000, "mSz2"}, Case {"mSz2", 12000, 12000, "mSz3"}}) {
        Send(c.code);
        EXPECT_EQ(Document().GetMatSizeMilliWH(), (CZM_SizePair<int> {c.width, c.height})) << c.code;
        // Choosing a mat gives the material the same size, so the second case also brings the
        // material down from 24000 wide to 12000.
        EXPECT_EQ(Document().GetMaterialSizeMilli(), (CZM_SizePair<int> {c.width, c.height})) << c.code;
        EXPECT_TRUE(Checked(c.code)) << c.code;
        EXPECT_FALSE(Checked(c.other)) << c.code;
    }
    // A mat size is saved with the document but leaves nothing to undo.
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_TRUE(session.HasUnsavedChanges());
}

TEST_F(MatAndPages, MaterialNeverExceedsTheMat)
{
    Send("mSz2");
    // The mat is 12000 square here, so whatever size this item stands for, the material may not
    // come out larger.
    Send("mPz6");
    EXPECT_EQ(Document().GetMaterialSizeMilli(), (CZM_SizePair<int> {12000, 12000}));
    Send("mPz3");
    // 8000 square fits on the mat, so it is taken as it is and its item is the one checked.
    EXPECT_EQ(Document().GetMaterialSizeMilli(), (CZM_SizePair<int> {8000, 8000}));
    EXPECT_TRUE(Checked("mPz3"));
    EXPECT_FALSE(Checked("mPz1"));
}

TEST_F(MatAndPages, ACustomMaterialSizeIsTypedKeptWithinTheMatAndChecked)
{
    Send("mSz2");
    EXPECT_FALSE(Checked("mPz7"));
    // The steps are set up before Send, because the command does not return until its modal dialog
    // has closed.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eMth"), "10");
        // The typed 10 becomes 10000 in the pair's first member. The 30 would be 30000 in the
        // second, but is held to the mat's 12000.
        d.Type(FourCharCode("eMtw"), "30");
        d.Click(CommonCommand::Ok);
    });
    Send("mPz7");
    EXPECT_EQ(Document().GetMaterialSizeMilli(), (CZM_SizePair<int> {10000, 12000}));
    EXPECT_TRUE(Checked("mPz7"));

    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eMth"), "5");
        d.Click(CommonCommand::Cancel);
    });
    // Cancel drops the 5 typed above, so the size from the first dialog stays.
    Send("mPz7");
    EXPECT_EQ(Document().GetMaterialSizeMilli(), (CZM_SizePair<int> {10000, 12000}));
}

TEST_F(MatAndPages, OrientationAsksOnlyWhenThePageHoldsObjects)
{
    ASSERT_EQ(Document().GetMatOrientation(), CZM_MatOrientation::Vertical);
    Send("mMoH");
    // The page is still empty, so the mat turns without a question.
    EXPECT_EQ(window.turnQuestions, 0);
    EXPECT_TRUE(Checked("mMoH"));
    EXPECT_TRUE(session.HasUnsavedChanges());

    // The arguments are two corners: from 1,2 to 3,3 the rectangle is 2 wide and 1 high, and
    // turned with the mat it is 1 by 2.
    CZM_TalvoObject& rect = AddRect(1, 2, 3, 3);
    window.turnAnswer = true;
    Send("mMoV");
    EXPECT_EQ(window.turnQuestions, 1);
    EXPECT_EQ(Document().GetMatOrientation(), CZM_MatOrientation::Vertical);
    EXPECT_NEAR(rect.GetWidth(), 1.0, 1e-6);
    EXPECT_NEAR(rect.GetHeight(), 2.0, 1e-6);
}

TEST_F(MatAndPages, TurningTheObjectsWithTheMatLeavesNoStepThatWouldUndoThemUnturned)
{
    CZM_TalvoObject& rect = AddRect(1, 2, 3, 3);
    {
        // The bracket files its step when the inner block ends, so the count is right only after
        // the closing brace.
        CZM_UndoBracket undo(session, CZM_String("Move"), CZM_UndoMode::WholePage);
        ASSERT_TRUE(rect.SetPosition(2.0, 2.0));
    }
    ASSERT_EQ(UndoSteps(), 1);
    window.turnAnswer = true;
    Send("mMoH");
    ASSERT_EQ(Document().GetMatOrientation(), CZM_MatOrientation::Horizontal);
    // The step filed above holds the page with its objects unturned. Undoing it now would lay them
    // that way on a turned mat, so the history is dropped.
    EXPECT_FALSE(session.CanUndo());
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 1.0, 1e-6);

    // Without the objects, the earlier steps still hold: nothing of theirs moved.
    {
        CZM_UndoBracket undo(session, CZM_String("Move"), CZM_UndoMode::WholePage);
        ASSERT_TRUE(ObjectAt(0).SetPosition(4.0, 4.0));
    }
    window.turnAnswer = false;
    Send("mMoV");
    EXPECT_TRUE(session.CanUndo());
}

// The history goes with the turn, but the recovery files stay: a crash before the next write
// gives back the work as it lay before the turn, and that write takes every page turned, and the
// mat they lie on.
TEST_F(MatAndPages, TurningTheObjectsWithTheMatKeepsTheRecoveryFilesUntilTheyHoldTheTurn)
{
    AddRect(1, 2, 3, 3);
    // With the second page current, the first shows whether the turn and the write reach pages
    // other than the current one.
    ASSERT_TRUE(Document().AppendPage(Document().CreatePage()));
    Document().SetCurrentPageIndex(1);
    AddRect(1, 2, 3, 3);
    CZM_UndoManager_Talvo& undo = *session.GetUndoManager();
    ASSERT_TRUE(undo.GetAutosave().Write(Document(), CZM_AutosaveFlags::AllPages));
    const CZM_FilePath index = undo.GetAutosave().GetIndexPath();
    // Each page's rectangle as the recovery files give it back, width and height in inches, and
    // the mat's orientation.
    CZM_MatOrientation orientation = CZM_MatOrientation::Vertical;
    // Each call reads the files into a new document, so nothing comes from the session's memory.
    // It also sets orientation, and gives an empty list when recovery fails.
    const auto recovered = [&index, &orientation] {
        CZM_TalvoAutosave reader;
        CZM_TalvoDocument document;
        std::vector<std::pair<double, double>> sizes;
        if (reader.Recover(document, index))
            for (int i = 0; i < document.GetPageCount(); ++i) {
                const CZM_TalvoObject* rect = document.GetPageAt(i)->GetRoot().GetChild(0);
                sizes.emplace_back(rect ? rect->GetWidth() : 0.0, rect ? rect->GetHeight() : 0.0);
            }
        orientation = document.GetMatOrientation();
        return sizes;
    };
    const std::vector<std::pair<double, double>> drawn {{2.0, 1.0}, {2.0, 1.0}};
    ASSERT_EQ(recovered(), drawn);

    window.turnAnswer = true;
    Send("mMoH");
    ASSERT_FALSE(session.CanUndo());
    EXPECT_EQ(recovered(), drawn) << "a crash now would lose the work";

    // Autosave is handed a time one minute ahead, so the test need not wait for it to fall due.
    // Each round uses up the slices, then writes and finishes, until nothing is left to check.
    for (int round = 0; round < 100 && undo.WantsAutosaveCheck(); ++round) {
        const auto later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (undo.AutosaveSlice(later)) { }
        (void)undo.AutosaveWhenDue(later);
        (void)undo.GetAutosave().FinishWrite(true);
    }
    const std::vector<std::pair<double, double>> turned {{1.0, 2.0}, {1.0, 2.0}};
    // This call must come before the orientation check, since it is what refreshes that variable.
    const std::vector<std::pair<double, double>> sizes = recovered();
    EXPECT_EQ(orientation, CZM_MatOrientation::Horizontal);
    // A failed recovery gives no sizes, and the loop below would then pass without comparing
    // anything.
    ASSERT_EQ(sizes.size(), turned.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_NEAR(sizes[i].first, turned[i].first, 1e-6) << "page " << i + 1;
        EXPECT_NEAR(sizes[i].second, turned[i].second, 1e-6) << "page " << i + 1;
    }
}

TEST_F(MatAndPages, TheCanvasFinishesItsToolsBeforeTheMatTurns)
{
    marlo::test::RecordingCanvas canvas;
    context.canvas = &canvas;
    AddRect(1, 2, 3, 3);
    window.turnAnswer = true;
    Send("mMoH");
    // The release count goes up once for a real turn, and a request for the orientation already
    // set leaves it alone.
    EXPECT_EQ(canvas.releases, 1);
    Send("mMoH");  // already horizontal: nothing to finish
    EXPECT_EQ(canvas.releases, 1);
}

TEST_F(MatAndPages, UnitsAreCheckedAndMarkTheDocument)
{
    Send("mRu3");
    EXPECT_EQ(Document().GetUnits(), CZM_DisplayUnits::Millimetres);
    EXPECT_TRUE(Checked("mRu3"));
    EXPECT_FALSE(Checked("mRu1"));
    EXPECT_TRUE(session.HasUnsavedChanges());
}

TEST_F(MatAndPages, DeletingThePageIsOneStepAndTheLastPageIsReplaced)
{
    AddRect(0, 0, 1, 1);
    window.deleteAnswer = false;
    Send("mPgd");
    EXPECT_EQ(ObjectCount(), 1);
    window.deleteAnswer = true;
    Send("mPgd");
    // Deleting the only page leaves one empty page in its place, and the two changes make a single
    // undo step.
    ASSERT_EQ(Document().GetPageCount(), 1);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
}

TEST_F(MatAndPages, PagesAreChosenAndMovedWithoutUndoButWantSaving)
{
    (void)Document().AppendPage(Document().CreatePage());
    (void)Document().AppendPage(Document().CreatePage());
    CZM_TalvoPage* first = Document().GetPageAt(0);
    // Three pages have the indexes 0 to 2, so 3 is refused.
    EXPECT_FALSE(CZM_PageCommands::SelectPage(context, 3));
    EXPECT_TRUE(CZM_PageCommands::SelectPage(context, 0));
    EXPECT_EQ(&Page(), first);
    EXPECT_FALSE(session.HasUnsavedChanges());
    // The destination 3 lies one past the last index, and the page ends up last, at index 2.
    EXPECT_TRUE(CZM_PageCommands::MovePage(context, 0, 3));
    EXPECT_EQ(Document().GetPageAt(2), first);
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(MatAndPages, ThePageMenuListsThePages)
{
    (void)Document().AppendPage(Document().CreatePage());
    Document().GetPageAt(1)->SetName("Back");
    const auto items = CZM_PageCommands::PageMenuItems(Document());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], (CZM_DocumentMenuItem {6501, "Back"}));
}

TEST_F(MatAndPages, ZoomStepsGoByAFactorAndStopAtATenth)
{
    ASSERT_TRUE(Document().SetZoom(3.51));
    Send("mZmo");
    EXPECT_NEAR(Document().GetZoom(), 2.925, 1e-9);
    for (int press = 0; press < 6; ++press)
        Send("mZmo");
    // One press above and six here make seven: 1.2 to the seventh is about 3.583, and 3.51 divided
    // by that is about 0.98.
    EXPECT_NEAR(Document().GetZoom(), 3.51 / std::pow(1.2, 7), 1e-9);  // 98 %: seven presses, not 25
    ASSERT_TRUE(Document().SetZoom(0.11));
    Send("mZmo");
    // 0.11 divided by 1.2 would be about 0.092, so the step stops at 0.1, and zooming in from
    // there gives 0.12.
    EXPECT_NEAR(Document().GetZoom(), 0.1, 1e-9);
    Send("mZmo");
    EXPECT_NEAR(Document().GetZoom(), 0.1, 1e-9);
    Send("mZmi");
    EXPECT_NEAR(Document().GetZoom(), 0.12, 1e-9);
    Send("mZma");
    EXPECT_NEAR(Document().GetZoom(), 1.0, 1e-9);
}

}  // namespace
