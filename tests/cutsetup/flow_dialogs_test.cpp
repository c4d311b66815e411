// The small windows of a cut: where a saved cut goes, the cutter-not-found note and the window
// before each colour.
#include "cutsetup/flow_dialogs/cut_color_job_dialog.h"
#include "cutsetup/flow_dialogs/cutter_not_found_dialog.h"
#include "cutsetup/flow_dialogs/cutter_save_cut_dialog.h"
#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"
#include "cutsetup/flow_dialogs/insert_pen_dialog.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/flow/cut_save_target.h"
#include "cutting/layout/cut_sub_job.h"
#include "document/document.h"
#include "objects/object_fixtures.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/testing/dialog_driver.h"

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "support/cut_dialog_fixture.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

using marlo::test::TempDir;
using marlo::test::cut_dialog::Boxes;
using marlo::test::cut_dialog::RecordingDevice;

namespace {

constexpr std::uint32_t kChoose = CZM_TalvoCutterSaveCutDialog::kChooseFolder;
constexpr std::uint32_t kName = CZM_TalvoCutterSaveCutDialog::kName;
constexpr std::uint32_t kAsMarked = CZM_TalvoCutterSaveCutDialog::kAsMarked;
constexpr std::uint32_t kFolderText = FourCharCode("sLoc");

class SaveCutDialogTest : public ::testing::Test {
protected:
    // The last folder is kept outside the dialog and outlives it; without this call, a folder
    // chosen in one test would be offered in the next.
    void TearDown() override { CZM_TalvoCutSaveTarget::ForgetLastFolder(); }

    /// Runs the dialog with the script; whether the device now writes to a file.
    bool Run(std::function<void(CZM_DialogDriver&)> script)
    {
        CZM_DialogDriver::WhenModalOpens(std::move(script));
        // The picker reads the member at the moment Choose is clicked, so a script can change the
        // folder while the window is open.
        CZM_TalvoCutterSaveCutDialog dialog(device, [this](QWidget*) { return folder; });
        return dialog.Run(nullptr);
    }

    RecordingDevice device;
    std::optional<std::filesystem::path> folder;
};

TEST_F(SaveCutDialogTest, TheChosenFolderAndNameNameTheFileAndTheFolderIsOfferedAgain)
{
    TempDir dir;
    folder = dir.path();
    EXPECT_TRUE(Run([](CZM_DialogDriver& d) {
        d.Click(kChoose);
        d.Type(kName, "sign.plt");
        // This tick is what turns registration mode on; the second run leaves it alone and ends
        // with the mode off, so the tick does not carry over from one run to the next.
        d.Click(kAsMarked);
        d.Click(CommonCommand::Ok);
    }));
    ASSERT_TRUE(device.GetLogFilePath().has_value());
    EXPECT_EQ(*device.GetLogFilePath(), dir.path() / "sign.plt");
    EXPECT_TRUE(device.GetRegistrationMode()) << "placed without the cut-mode offset";

    // With the picker's answer cleared and Choose not clicked, the folder shown in the second run
    // can come from nowhere but the remembered one.
    folder.reset();
    std::string shown;
    EXPECT_TRUE(Run([&](CZM_DialogDriver& d) {
        shown = d.Text(kFolderText);
        EXPECT_EQ(d.Text(kName), "") << "the name starts empty";
        d.Type(kName, "second.plt");
        d.Click(CommonCommand::Ok);
    }));
    EXPECT_EQ(shown, dir.path().string());
    EXPECT_EQ(*device.GetLogFilePath(), dir.path() / "second.plt");
    EXPECT_FALSE(device.GetRegistrationMode());
}

TEST_F(SaveCutDialogTest, AMissingFolderAnEmptyOrUnsafeNameKeepTheDialogOpen)
{
    std::filesystem::path gone;
    {
        TempDir dir;
        gone = dir.path() / "gone";
        std::filesystem::create_directory(gone);
        folder = gone;
        // A save that succeeds is what makes the dialog remember the folder. The inner scope then
        // ends and TempDir removes the directory, leaving a remembered folder that no longer
        // exists.
        ASSERT_TRUE(Run([](CZM_DialogDriver& d) {
            d.Click(kChoose);
            d.Type(kName, "a.plt");
            d.Click(CommonCommand::Ok);
        }));
    }
    ASSERT_FALSE(std::filesystem::exists(gone));
    // Clears the path left by the first save, so that the check at the end speaks of the second
    // run alone.
    device.SetLogFilePath(std::nullopt);
    TempDir other;
    Boxes boxes;
    // Each of the three OK clicks is refused with one message and leaves the window open for the
    // next attempt; Cancel then closes it, which makes Run return false.
    bool saved = Run([&](CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(kFolderText), UiText(strings::CutSaveNoFolderChosen))
            << "a deleted folder is not offered";
        d.Type(kName, "a.plt");
        d.Click(CommonCommand::Ok);  // no folder
        folder = other.path();
        d.Click(kChoose);
        d.Type(kName, " ");
        d.Click(CommonCommand::Ok);  // a name of spaces is no name
        // Joined to the chosen folder, this name would put the file in the parent folder.
        d.Type(kName, "../a.plt");
        d.Click(CommonCommand::Ok);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(device.GetLogFilePath().has_value());
    // In the order of the refused clicks: no folder, a blank name, a name that leaves the folder.
    // The count is checked first, so the loop cannot read past the collected texts.
    const StringId expected[] = {strings::CutSaveNoFolder, strings::NameMissing, strings::CutSaveBadName};
    ASSERT_EQ(boxes.texts.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NE(boxes.texts[i].find(UiText(expected[i])), std::string::npos) << boxes.texts[i];
    }
}

TEST(CutterNotFoundDialog, TheNoteFitsHowTheCutterIsReached)
{
    // Mode 44 gets the network wording and mode 2 the general one; the message control is the same
    // for both.
    for (const auto& [mode, text] :
         {std::pair {44u, strings::CutterNotFoundNetwork}, std::pair {2u, strings::CutterNotFound}}) {
        std::string shown;
        CZM_DialogDriver::WhenModalOpens([&shown](CZM_DialogDriver& d) {
            shown = d.Text(FourCharCode("sMsg"));
            d.Click(CommonCommand::Ok);
        });
        CZM_TalvoCutterNotFoundDialog(mode).Run(nullptr);
        EXPECT_EQ(shown, UiText(text)) << mode;
    }
}

TEST(CutColorJobDialog, NamesTheJobAndEndsWithTheUsersChoice)
{
    CZM_TalvoCutSubJob subJob;
    const std::pair<std::uint32_t, CZM_ColorJobResult> answers[] = {
        {CZM_TalvoCutColorJobDialog::kCut, CZM_ColorJobResult::Cut},
        {CZM_TalvoCutColorJobDialog::kSkip, CZM_ColorJobResult::Skip},
        {CZM_TalvoCutColorJobDialog::kStop, CZM_ColorJobResult::Stop},
    };
    for (const auto& [button, result] : answers) {
        std::string job;
        // The button is copied into a capture of its own because C++17 does not let a lambda
        // capture a structured binding by reference.
        CZM_DialogDriver::WhenModalOpens([&, button = button](CZM_DialogDriver& d) {
            job = d.Text(FourCharCode("sJob"));
            d.Click(button);
        });
        EXPECT_EQ(CZM_TalvoCutColorJobDialog(subJob, 1, 3).Run(nullptr), result);
        EXPECT_EQ(job, "Job 1 of 3");
    }
    // The close box differs from the Cancel command tested below: closing gives Stop and ends the
    // whole cut, while Cancel gives Skip.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.CloseBox(); });
    EXPECT_EQ(CZM_TalvoCutColorJobDialog(subJob, 2, 3).Run(nullptr), CZM_ColorJobResult::Stop)
        << "closing the window stops the cut";
    // Return and Escape, whether the focus is on a button or on the window itself.
    const std::pair<std::uint32_t, CZM_ColorJobResult> commands[] = {
        {CommonCommand::Ok, CZM_ColorJobResult::Cut},
        {CommonCommand::Cancel, CZM_ColorJobResult::Skip},  // passes over this job only
    };
    for (const auto& [command, result] : commands) {
        // The dialog is a named object here, made before the script, because the script sends the
        // command to the dialog itself instead of going through a button.
        CZM_TalvoCutColorJobDialog dialog(subJob, 2, 3);
        CZM_DialogDriver::WhenModalOpens(
            [&, command = command](CZM_DialogDriver&) { EXPECT_TRUE(dialog.SendCommand(command)); });
        EXPECT_EQ(dialog.Run(nullptr), result) << command;
    }
    // A real key press must end the same way as the Ok command sent above.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.PressKey(Qt::Key_Return); });
    EXPECT_EQ(CZM_TalvoCutColorJobDialog(subJob, 2, 3).Run(nullptr), CZM_ColorJobResult::Cut);
}

TEST(CutColorJobDialog, TheSwatchShowsTheColourOfAJobOfCutNotPrintedShapesAlone)
{
    // The sub-job is given a plain pointer, so the rectangle stays owned here and has to outlive
    // it.
    auto red = marlo::test::MakeRect(0, 0, 10, 10);
    red->SetFillType(CZM_FillType::Color);
    // Red sits in the low byte, so 0x0000FF is pure red; read as RGB it would be blue and the
    // comparison with Qt::red would fail.
    red->SetFillColor(0x0000FF);  // 0x00BBGGRR
    red->SetCutDrawType(CZM_CutDrawType::ColorLayerKeyCut);
    CZM_TalvoCutSubJob subJob;
    subJob.SetObjects({red.get()});
    QImage swatch;
    CZM_DialogDriver::WhenModalOpens([&swatch](CZM_DialogDriver& d) {
        // Finds the swatch as the label that carries a picture. It is copied into an image because
        // the label is gone by the time the checks run.
        for (const QLabel* label : d.Window()->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                swatch = label->pixmap().toImage();
        }
        d.Click(CZM_TalvoCutColorJobDialog::kCut);
    });
    EXPECT_EQ(CZM_TalvoCutColorJobDialog(subJob, 1, 2).Run(nullptr), CZM_ColorJobResult::Cut);
    ASSERT_FALSE(swatch.isNull());
    // The centre pixel is read so that a border drawn round the swatch cannot affect the result.
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(Qt::red))
        << "not the no-colour swatch";
}

TEST(CutColorJobDialog, BetweenTilesItAsksForTheNextTileNotAColour)
{
    CZM_TalvoCutSubJob tile;
    // The tile rectangle is what switches the wording: a sub-job without one reads "Job 1 of 3" in
    // the test above, this one "Tile job 2 of 2".
    tile.SetTileRect({0, 0, 960, 576});
    std::string title;
    std::string job;
    std::string hint;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        title = d.Window()->windowTitle().toStdString();
        job = d.Text(FourCharCode("sJob"));
        hint = d.Text(FourCharCode("sHnt"));
        d.Click(CZM_TalvoCutColorJobDialog::kCut);
    });
    EXPECT_EQ(CZM_TalvoCutColorJobDialog(tile, 2, 2).Run(nullptr), CZM_ColorJobResult::Cut);
    EXPECT_EQ(title, UiText(strings::TileJobTitle));
    EXPECT_EQ(job, "Tile job 2 of 2");
    EXPECT_EQ(hint, UiText(strings::TileJobHint));
}

}  // namespace

namespace {

using marlo::test::cut_dialog::TwoModelCutter;

constexpr std::uint32_t kHolder = FourCharCode("mHol");
constexpr std::uint32_t kToolMode = FourCharCode("mAut");
constexpr std::uint32_t kPenOption = FourCharCode("cPpx");
constexpr std::uint32_t kOffset = FourCharCode("eBof");

// Checks that a pen prompt shows the pen's name and set, locks the holder, tool mode and pen
// option, and hides the blade offset. Cancel passes over this one pen, while the skip-all button
// gives an answer of its own, so the caller can tell the two apart.
TEST(InsertPrompts, ThePenPromptNamesThePenAndKeepsTheHolderAndEachButtonAnswers)
{
    TwoModelCutter cutter(0x102fad7f);
    CZM_TalvoPenColor pen;
    pen.SetColor(0xff2040e0);
    pen.SetName("Fine Black");
    pen.SetSetName("Studio");
    const std::pair<std::uint32_t, CZM_PenPromptResult> answers[] = {
        {CommonCommand::Ok, CZM_PenPromptResult::Insert},
        {CommonCommand::Cancel, CZM_PenPromptResult::Skip},
        {CZM_TalvoInsertPenDialog::kSkipAll, CZM_PenPromptResult::SkipAllPens},
    };
    for (const auto& [button, result] : answers) {
        CZM_DialogDriver::WhenModalOpens([button = button](CZM_DialogDriver& d) {
            EXPECT_EQ(d.Text(FourCharCode("sCol")), "Fine Black");
            EXPECT_EQ(d.Text(FourCharCode("sSet")), "Studio");
            EXPECT_FALSE(d.IsEnabled(kHolder)) << "a pen prompt does not change the holder";
            EXPECT_FALSE(d.IsEnabled(kToolMode));
            EXPECT_FALSE(d.IsEnabled(kPenOption));
            // isVisibleTo asks whether the control would show whenever its window does, so the
            // answer does not depend on the window being on screen.
            EXPECT_FALSE(d.Find(kOffset)->isVisibleTo(d.Window())) << "a pen has no blade offset";
            d.Click(button);
        });
        CZM_TalvoInsertPenSpDialog4 prompt(pen, nullptr, cutter);
        EXPECT_EQ(prompt.Run(InsertPenWindowName(cutter), nullptr), result);
    }
}

// The reverse of the pen prompt: the holder can be changed, the offset is shown and the pen option
// is hidden. There are just two answers, so Run returns a bool, and false means the cut stops.
TEST(InsertPrompts, TheBladePromptShowsTheBladeValuesAndCancelStopsTheCut)
{
    TwoModelCutter cutter(0x102fad7f);
    for (const bool ok : {true, false}) {
        CZM_DialogDriver::WhenModalOpens([ok](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.IsEnabled(kHolder));
            EXPECT_FALSE(d.IsEnabled(kToolMode));
            EXPECT_FALSE(d.Find(kPenOption)->isVisibleTo(d.Window()));
            EXPECT_TRUE(d.Find(kOffset)->isVisibleTo(d.Window()));
            d.Click(ok ? CommonCommand::Ok : CommonCommand::Cancel);
        });
        CZM_TalvoInsertBladeDialog4 prompt(nullptr, cutter);
        EXPECT_EQ(prompt.Run(nullptr), ok);
    }
}

// The values a prompt shows are the tool's, and what the user changes there goes into the tool
// record at once, whichever button ends the prompt: the cut puts the record back at its end.
TEST(InsertPrompts, WhatAPromptChangesReachesTheToolRecordAtOnce)
{
    constexpr std::uint32_t kPasses = FourCharCode("mMul");
    struct Case {
        const char* name;
        bool pen;
        std::uint32_t button;
    };
    const Case cases[] = {
        {"pen, OK", true, CommonCommand::Ok},
        {"pen, Cancel", true, CommonCommand::Cancel},
        {"pen, skip all", true, CZM_TalvoInsertPenDialog::kSkipAll},
        {"blade, OK", false, CommonCommand::Ok},
        {"blade, Cancel", false, CommonCommand::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoModelCutter cutter(0x102fad7f);
        // A reference into the cutter's settings, so the check after the prompt reads the live
        // record and not a copy taken before it.
        CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
        // Starts at a value other than the one chosen below, so a 3 at the end must have come from
        // the prompt.
        tool.passes = 1;
        const double offset = cutter.GetSettings()->GetBladeOffsetMm(0);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            // The box counts from zero and the passes from one: index 2 puts 3 into the record.
            EXPECT_TRUE(d.Choose(kPasses, 2));  // three passes
            // A pen prompt hides the offset field, so the offset is typed in the blade cases
            // alone.
            if (!c.pen) {
                EXPECT_TRUE(d.Type(kOffset, "0.5"));
                // Tab moves the focus off the field, which ends the edit before the button is
                // clicked.
                EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
            }
            EXPECT_TRUE(d.Click(c.button));
        });
        if (c.pen) {
            CZM_TalvoPenColor pen;
            pen.SetName("Fine Black");
            CZM_TalvoInsertPenSpDialog4 prompt(pen, nullptr, cutter);
            (void)prompt.Run(InsertPenWindowName(cutter), nullptr);
        } else {
            CZM_TalvoInsertBladeDialog4 prompt(nullptr, cutter);
            (void)prompt.Run(nullptr);
            // Compares with the offset read before the prompt: the check is that the record moved,
            // also after Cancel, not that it holds exactly 0.5.
            EXPECT_NE(cutter.GetSettings()->GetBladeOffsetMm(0), offset) << "the typed offset";
        }
        EXPECT_EQ(tool.passes, 3);
    }
}

// Opens both prompts for kind 23 and for kind 2 and compares the window names. Kind 23 gets the
// windows ending in KNKFORCE and kind 2 the plain ones, while the controls are found by the same
// codes in both.
TEST(InsertPrompts, CuttersOfTheForceKindOpenTheirOwnWindowsWithTheSameControls)
{
    // No shipped family is of the force kind; a cutter made here is.
    for (const std::int32_t kind : {23, 2}) {
        TwoModelCutter cutter(0x102fad7f, kind);
        const bool force = kind == 23;
        CZM_TalvoPenColor pen;
        pen.SetName("Fine Black");
        pen.SetSetName("Studio");
        std::string penWindow;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            penWindow = d.Window()->objectName().toStdString();
            EXPECT_EQ(d.Text(FourCharCode("sCol")), "Fine Black");
            EXPECT_FALSE(d.IsEnabled(kHolder));
            d.Click(CommonCommand::Ok);
        });
        // The pen prompt is told its window name by the caller, through InsertPenWindowName; the
        // blade prompt below is given the cutter alone and picks the window itself.
        CZM_TalvoInsertPenSpDialog4 penPrompt(pen, nullptr, cutter);
        EXPECT_EQ(penPrompt.Run(InsertPenWindowName(cutter), nullptr), CZM_PenPromptResult::Insert);
        EXPECT_EQ(penWindow, force ? "IDD_INSERT_PEN4_KNKFORCE" : "IDD_INSERT_PEN4");

        std::string bladeWindow;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            bladeWindow = d.Window()->objectName().toStdString();
            EXPECT_TRUE(d.Find(kOffset)->isVisibleTo(d.Window()));
            d.Click(CommonCommand::Cancel);
        });
        CZM_TalvoInsertBladeDialog4 bladePrompt(nullptr, cutter);
        EXPECT_FALSE(bladePrompt.Run(nullptr));
        EXPECT_EQ(bladeWindow, force ? "IDD_INSERT_BLADE4_KNKFORCE" : "IDD_INSERT_BLADE4");
    }
}

}  // namespace

namespace {

// Changes the passes from 1 to 3, sends a test cut, then closes the window in one of four ways.
// The record must hold 3 during the test in every case; afterwards it stays 3 with OK and goes
// back to 1 with the others.
TEST(TestCutDialog, ATestCutSeesTheValuesShownOkKeepsThemAndEveryOtherWayOutPutsThemBack)
{
    constexpr std::uint32_t kPasses = FourCharCode("mMul");
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> close;
        bool keep;
    };
    const Case cases[] = {
        {"OK", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); }, true},
        {"Cancel", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); }, false},
        {"Escape", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); }, false},
        {"close box", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marlo::test::cut_dialog::TwoModelCutter cutter(0x102fad7f,
                                                       CZM_TalvoCutterTestCutDialog::kTestCutKind);
        RecordingDevice device;
        CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
        tool.passes = 1;
        int passesAtTest = 0;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            d.Choose(kPasses, 2);  // three passes
            d.Click(CZM_TalvoCutterTestCutDialog::kTestCut);
            // Read after the test cut but before the window closes, which shows that the shown
            // value reaches the record without waiting for OK.
            passesAtTest = tool.passes;
            c.close(d);
        });
        bool ok = false;
        Boxes boxes;
        {
            // The dialog holds a pointer to the document, so the document is declared first and
            // destroyed last.
            CZM_TalvoDocument document;
            CZM_TalvoCutterTestCutDialog dialog(&document, cutter, &device);
            ok = dialog.Run(nullptr);
        }
        EXPECT_EQ(ok, c.keep);
        // The device counts cut jobs and test patterns apart, which tells a real cut of the test
        // shape from a connection test.
        EXPECT_EQ(device.cutJobs, 1) << "the test shape is cut as a job";
        EXPECT_EQ(device.testPatterns, 0) << "not the connection test";
        ASSERT_EQ(boxes.texts.size(), 1u) << "the test ends with a message";
        EXPECT_NE(boxes.texts[0].find(UiText(strings::TestCutSent)), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(passesAtTest, 3) << "the test cut uses the values shown";
        EXPECT_EQ(tool.passes, c.keep ? 3 : 1);
    }
}

// Covers a test cut that would wait for ever: the working window must appear, its cancel must end
// the wait, and the dialog must remain usable, so that OK still closes it with true.
TEST(TestCutDialog, ATestCutWaitingOnTheCutterShowsTheWorkingWindowWhoseCancelEndsItUntold)
{
    using namespace std::chrono_literals;
    marlo::test::cut_dialog::TwoModelCutter cutter(0x102fad7f, CZM_TalvoCutterTestCutDialog::kTestCutKind);
    RecordingDevice device;
    device.testWaitsForCancel = true;  // as a cutter that never answers
    marlo::test::cut_dialog::WorkingWindowSeen working;
    std::chrono::steady_clock::duration endedAfterCancel {};
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Set up before the click, because the click does not return until the test cut has ended,
        // and the working window has to be cancelled in the meantime.
        marlo::test::cut_dialog::WhenWorkingWindowOpens(working, true);
        d.Click(CZM_TalvoCutterTestCutDialog::kTestCut);
        // Measures from the moment of the cancel to the return of the click, so the time spent
        // waiting before the cancel is left out.
        endedAfterCancel = std::chrono::steady_clock::now() - working.cancelledAt;
        d.Click(CommonCommand::Ok);
    });
    Boxes boxes;
    {
        CZM_TalvoDocument document;
        CZM_TalvoCutterTestCutDialog dialog(&document, cutter, &device);
        EXPECT_TRUE(dialog.Run(nullptr));
    }
    EXPECT_EQ(working.status, UiText(strings::TestCutSending));
    // The short limit shows that the cancel itself ended the wait.
    EXPECT_LT(endedAfterCancel, 1s);
    // The job is counted even though it was cancelled, so the cut had reached the device before
    // the wait began.
    EXPECT_EQ(device.cutJobs, 1);
    // The test above expects one message after a completed test cut; after a cancel there must be
    // none.
    EXPECT_TRUE(boxes.texts.empty()) << "a test the user cancelled is not told";
}

}  // namespace
