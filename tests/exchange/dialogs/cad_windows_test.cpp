// The windows of the CAD formats: the plot file options and the batch FCM window, worked as a
// user works them.
#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/cad_formats.h"
#include "exchange/dialogs/talvo_batch_fcm_dialog.h"
#include "exchange/dialogs/talvo_export_plt_options_dialog.h"
#include "exchange/format_registry.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "support/ways_out.h"

#include <QFileDialog>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ExportPltOptionsDialog, ShowsTheDefaultsAndStoresTheChoice)
{
    CZM_TalvoExportOptions options;
    CZM_TalvoExportPltOptionsDialog dialog(options);
    std::string units, width;
    // The script is handed over before Run, since it works on the window that Run opens. It reads
    // both fields before typing, so the strings hold the defaults.
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        units = d.Text(FourCharCode("eUni"));
        width = d.Text(FourCharCode("ePnw"));
        d.Choose(FourCharCode("mOri"), 2);
        d.Choose(FourCharCode("mRes"), 2);
        d.Type(FourCharCode("eUni"), "40");
        d.Type(FourCharCode("ePnw"), "0.25");
        d.Type(FourCharCode("ePnv"), "10");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(dialog.Run(nullptr));
    // The default is 40 units per millimetre: 40 * 25.4 = 1016. The pen width is shown with three
    // decimals.
    EXPECT_EQ(units, "1016");
    EXPECT_EQ(width, "0.350");
    // The menus store the chosen index as it is. The typed width can be compared exactly because
    // 0.25 has an exact binary form.
    EXPECT_EQ(options.origin, 2);
    EXPECT_EQ(options.resolutionIndex, 2);
    EXPECT_EQ(options.unitsPerInch, 40);
    EXPECT_EQ(options.penWidth, 0.25);
    EXPECT_EQ(options.velocity, 10);

    // Separate options for the Cancel run, so that 32 is the untouched default and not a value
    // left over from the first window.
    CZM_TalvoExportOptions untouched;
    CZM_TalvoExportPltOptionsDialog cancelled(untouched);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Type(FourCharCode("ePnv"), "99");
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_FALSE(cancelled.Run(nullptr));
    EXPECT_EQ(untouched.velocity, 32);
}

TEST(ExportPltOptionsDialog, HangsOnThePlotExporter)
{
    CZM_FormatRegistry& registry = CZM_FormatRegistry::Get();
    RegisterCadFormats(registry);
    // The formats come without windows, and the second call hangs the window on. As the registry
    // is shared between tests, this holds after another test has added the window only if
    // registering the formats again replaces the entry.
    EXPECT_FALSE(registry.FindExporter("plt")->chooseOptions);
    RegisterCadExportWindows(registry);
    EXPECT_TRUE(registry.FindExporter("plt")->chooseOptions);
}

/// The plot file the export command writes after the options window: each control of the window
/// shows in the bytes; without OK nothing is written.
TEST(ExportPltOptionsDialog, EachChoiceShowsInThePlotFile)
{
    using Check = std::function<void(const std::string&)>;
    const auto has = [](std::string part) {
        // Captures the part by value, because the check runs in the loop further down, long after
        // this call has returned. The whole file text goes into the failure message.
        return Check(
            [part](const std::string& text) { EXPECT_NE(text.find(part), std::string::npos) << text; });
    };
    const auto moves = [](const std::string& text) {
        std::size_t count = 0;
        // Counts the pen-down commands, stepping past both letters after each hit: "PD0,0;PD5,5;"
        // gives 2.
        for (std::size_t at = text.find("PD"); at != std::string::npos; at = text.find("PD", at + 2)) {
            ++count;
        }
        return count;
    };
    // One trip through the options window. The check doubles as the expectation: a filled one
    // means the file must be written, an empty one that the window must report no export.
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> choose;
        Check check;  // empty: nothing exported
    };
    // Wraps the choices of a case so that each ends with OK. The inner function keeps its own copy
    // of choose, since it is called after this one has returned.
    const auto ok = [](auto choose) {
        return [choose](CZM_DialogDriver& d) {
            choose(d);
            EXPECT_TRUE(d.Click(CommonCommand::Ok));
        };
    };
    // The page: a one-inch square from (1, 1) inch and a circle beside it, on a 12 x 12 mat.
    std::vector<Case> cases = {
        {"defaults", ok([](CZM_DialogDriver&) {}),
         has("IN;\nVS32,1;WU0;\nPW0.350,1;\nLT;SP1;\nPU1016,-1016;")},
        {"velocity", ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Type(FourCharCode("ePnv"), "10")); }),
         has("VS10,1;")},
        {"pen width", ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Type(FourCharCode("ePnw"), "0.25")); }),
         has("PW0.250,1;")},
        {"units per inch", ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Type(FourCharCode("eUni"), "40")); }),
         has("PU40,-40;")},
        {"origin bottom left",
         ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(FourCharCode("mOri"), 2)); }),
         has("PU1016,11176;")},
        {"origin top right", ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(FourCharCode("mOri"), 1)); }),
         has("PU-11176,-1016;")},
        {"low resolution", ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(FourCharCode("mRes"), 0)); }),
         [&](const std::string& text) { EXPECT_LT(moves(text), 40u) << "the circle in few steps"; }},
        {"high resolution", ok([](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(FourCharCode("mRes"), 2)); }),
         [&](const std::string& text) { EXPECT_GT(moves(text), 60u) << "the circle in many steps"; }},
    };
    for (marlo::test::WayOut& way : marlo::test::WaysOutWithoutOk()) {
        // Each way of leaving without OK becomes a case with an empty check. The function copies
        // way because it runs in the later loop, when this one is over.
        cases.push_back({way.name,
                         [way](CZM_DialogDriver& d) {
                             // Typed first so that there is something to lose: if leaving stored
                             // the field, velocity would read 99 instead of 32.
                             EXPECT_TRUE(d.Type(FourCharCode("ePnv"), "99"));
                             way.take(d);
                         },
                         {}});
    }
    CZM_FormatRegistry& registry = CZM_FormatRegistry::Get();
    RegisterCadFormats(registry);
    RegisterCadExportWindows(registry);
    const CZM_ExportFormat* plot = registry.FindExporter("plt");
    // The loop below calls both functions without looking again, so a missing exporter, window or
    // factory has to end the test here.
    ASSERT_TRUE(plot != nullptr && plot->chooseOptions && plot->make);
    CZM_TalvoDocument document;
    // The mat size enters the expected numbers: origins other than the default are measured from
    // its far edges.
    ASSERT_TRUE(document.SetMatSizeInches(12.0, 12.0));
    CZM_TalvoPage page {document};
    constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
    auto square = std::make_unique<CZM_TalvoObjectShape>();
    // The corner at (1, 1) inch gives the expected moves. With 1016 units per inch and y negated
    // it is 1016,-1016; with 40 units it is 40,-40. From the bottom left y becomes (12 - 1) * 1016
    // = 11176, and from the top right x becomes (1 - 12) * 1016 = -11176.
    square->GetPathList().AddRectangle({inch, inch, 2 * inch, 2 * inch});
    // The path was added directly to the list, so the bounds are worked out before the shape joins
    // the page.
    square->RecomputePathBounds();
    auto circle = std::make_unique<CZM_TalvoObjectShape>();
    // The one curve on the page. The two resolution cases rely on it: few steps keep the pen-down
    // count under 40, many push it over 60.
    circle->GetPathList().AddEllipse({3 * inch, inch, 5 * inch, 3 * inch});
    circle->RecomputePathBounds();
    page.GetRoot().AddChild(std::move(square));
    page.GetRoot().AddChild(std::move(circle));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marlo::test::TempDir dir;
        // New options and a new folder for each case, so no choice or file carries over to the
        // next.
        CZM_TalvoExportOptions options;
        CZM_DialogDriver::WhenModalOpens(c.choose);
        if (plot->chooseOptions(options)) {
            // Reached when the window reported OK. For a case that leaves another way the check is
            // empty, and the test stops before anything is written.
            ASSERT_TRUE(c.check) << "exported without OK";
            ASSERT_TRUE(plot->make()->Export(&document, &page, dir.path() / "page.plt", options));
            c.check(marlo::test::ReadFileBytes(dir.path() / "page.plt"));
        } else {
            EXPECT_FALSE(c.check) << "OK exported nothing";
            EXPECT_EQ(options.velocity, 32) << "the typed velocity is not taken";
        }
    }
}

TEST(BatchFcmDialog, ConvertsDroppedDrawingsAndRemembersTheBoxes)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    marlo::test::TempDir dir;
    std::filesystem::create_directories(dir / "in" / "inner");
    std::filesystem::create_directories(dir / "out");
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "square.plt", "PU0,0;PD1016,0;PD1016,1016;PD0,0;"));
    // Selects a pen and draws nothing. It is counted as a drawing but cannot be converted, unlike
    // notes.txt, which is not counted at all.
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "broken.plt", "IN;SP0;"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "inner" / "line.plt", "PD500,500;"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "notes.txt", "not a drawing"));

    std::string count, status;
    bool keptChoice = false;
    {
        // The window is gone at the end of this block, so the one opened later can know the boxes
        // only from what was stored.
        CZM_TalvoBatchFcmDialog dialog;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            EXPECT_EQ(d.Text(FourCharCode("sOut")), dialog.GetOutputFolder().string());
            // A folder that does not exist is refused; the next call shows that the window still
            // takes a good one afterwards.
            EXPECT_FALSE(dialog.SetOutputFolder(dir / "missing"));
            EXPECT_TRUE(dialog.SetOutputFolder(dir / "out"));
            // A click flips a box, so this relies on both being off when the window opens. The
            // expected files show their effect: cSub brings in the inner folder, and cStr repeats
            // it below the output folder.
            d.Click(FourCharCode("cSub"));
            d.Click(FourCharCode("cStr"));
            const std::filesystem::path dropped = dir / "in";
            dialog.Convert(std::span(&dropped, 1));
            // Read straight after Convert, so the conversion must be finished when that call
            // returns.
            count = d.Text(FourCharCode("sNum"));
            status = d.Text(FourCharCode("sSta"));
            d.Click(CommonCommand::Cancel);
        });
        (void)dialog.Run(nullptr);
    }
    // square.plt and inner/line.plt succeed and broken.plt fails, which makes 2 of 3. One failure
    // must not stop the others.
    EXPECT_EQ(count, "2 of 3 files converted");
    EXPECT_NE(status.find("broken.plt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "square.fcm"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "inner" / "line.fcm"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "broken.fcm"));

    CZM_TalvoBatchFcmDialog again;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The first window was closed with Cancel, so the boxes are remembered without an OK.
        keptChoice = d.IsChecked(FourCharCode("cSub")) && d.IsChecked(FourCharCode("cStr"));
        d.Click(CommonCommand::Cancel);
    });
    (void)again.Run(nullptr);
    EXPECT_TRUE(keptChoice);
}

}  // namespace

// Two drawings of one name, from two folders, would be written to one FCM file when the folders
// are not kept: the second is not converted and says why, and the first one's file stays.
TEST(BatchFcmDialog, TwoDrawingsOfOneNameNeverGoToOneFile)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    marlo::test::TempDir dir;
    std::filesystem::create_directories(dir / "out");
    // The empty name stands for "in" itself. The two files differ in content, a square outside and
    // a single line in "inner", so the output tells which one was written.
    for (const char* folder : {"", "inner"}) {
        std::filesystem::create_directories(dir / "in" / folder);
        ASSERT_TRUE(
            marlo::test::WriteFileBytes(dir / "in" / folder / "card.plt",
                                        *folder ? "PU0,0;PD500,500;" : "PU0,0;PD1016,0;PD1016,1016;PD0,0;"));
    }
    std::string count, status, again, first;
    CZM_TalvoBatchFcmDialog dialog;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_TRUE(dialog.SetOutputFolder(dir / "out"));
        // The window remembers its boxes from earlier ones, so the state is read before clicking;
        // a blind click could switch the wrong way. With cSub on and cStr off, both drawings aim
        // at out/card.fcm.
        if (!d.IsChecked(FourCharCode("cSub")))
            d.Click(FourCharCode("cSub"));
        if (d.IsChecked(FourCharCode("cStr")))
            d.Click(FourCharCode("cStr"));
        const std::filesystem::path dropped = dir / "in";
        dialog.Convert(std::span(&dropped, 1));
        count = d.Text(FourCharCode("sNum"));
        status = d.Text(FourCharCode("sSta"));
        // Taken before the second conversion writes card.fcm again, so it shows which drawing won
        // the first round.
        first = marlo::test::ReadFileBytes(dir / "out" / "card.fcm");
        // The same drawing dropped again is converted again, over its own file.
        const std::filesystem::path same = dir / "in" / "card.plt";
        dialog.Convert(std::span(&same, 1));
        again = d.Text(FourCharCode("sNum"));
        d.Click(CommonCommand::Cancel);
    });
    (void)dialog.Run(nullptr);
    EXPECT_EQ(count, "1 of 2 files converted");
    // The message has to name the drawing that already holds the output name, so the user can find
    // the pair.
    EXPECT_NE(status.find((dir / "in" / "card.plt").string()), std::string::npos) << status;
    // The counts add up while the window is open: 1 of 2 from the folder, then 1 of 1 for the
    // repeated file.
    EXPECT_EQ(again, "2 of 3 files converted");
    // Counts the entries of the output folder: the refused drawing must not have been written
    // under another name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);

    // The file kept is the first drawing's: converted alone, it gives the same bytes.
    marlo::test::TempDir alone;
    std::string expected;
    CZM_TalvoBatchFcmDialog single;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_TRUE(single.SetOutputFolder(alone.path()));
        const std::filesystem::path only = dir / "in" / "card.plt";
        single.Convert(std::span(&only, 1));
        expected = marlo::test::ReadFileBytes(alone / "card.fcm");
        d.Click(CommonCommand::Cancel);
    });
    (void)single.Run(nullptr);
    // Two empty strings would also be equal, so the comparison below means something only if this
    // one holds data.
    EXPECT_FALSE(expected.empty());
    // Works because the same drawing gives the same bytes each time. Comparing inside EXPECT_TRUE
    // keeps the binary content out of the failure message.
    EXPECT_TRUE(first == expected) << "card.fcm holds the other drawing";
}

namespace {

// The output folder's button opens the folder chooser; the folder chosen there is shown and takes
// the converted files.
TEST(BatchFcmDialog, TheChooseButtonSetsTheFolderTheFilesGoTo)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    marlo::test::TempDir dir;
    std::filesystem::create_directories(dir / "chosen");
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "square.plt", "PU0,0;PD1016,0;PD1016,1016;PD0,0;"));
    std::string shown;
    CZM_TalvoBatchFcmDialog dialog;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Set up before the click on bOut, because the folder chooser opens and closes within that
        // click. Only then does the outer script go on and read the folder shown.
        CZM_DialogDriver::WhenModalOpens([&dir](CZM_DialogDriver& chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser.Window());
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromStdString((dir / "chosen").string()));
            // QFileDialog makes accept protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(files)->accept();
        });
        EXPECT_TRUE(d.Click(FourCharCode("bOut")));
        shown = d.Text(FourCharCode("sOut"));
        const std::filesystem::path dropped = dir / "square.plt";
        dialog.Convert(std::span(&dropped, 1));
        d.Click(CommonCommand::Cancel);
    });
    (void)dialog.Run(nullptr);
    // The shown text and the place of the file are checked separately, since a label could change
    // while the files still went to the old folder.
    EXPECT_EQ(shown, (dir / "chosen").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "chosen" / "square.fcm"));
}

}  // namespace
