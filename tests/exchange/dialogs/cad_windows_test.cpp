// The windows of the CAD formats: the plot file options and the batch FCM window, worked as a
// user works them.
#include "exchange/cad/cad_formats.h"
#include "exchange/dialogs/talvo_batch_fcm_dialog.h"
#include "exchange/dialogs/talvo_export_plt_options_dialog.h"
#include "exchange/format_registry.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QFileDialog>
#include <gtest/gtest.h>

namespace {

TEST(ExportPltOptionsDialog, ShowsTheDefaultsAndStoresTheChoice)
{
    CZM_TalvoExportOptions options;
    CZM_TalvoExportPltOptionsDialog dialog(options);
    std::string units, width;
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
    EXPECT_EQ(units, "1016");
    EXPECT_EQ(width, "0.350");
    EXPECT_EQ(options.origin, 2);
    EXPECT_EQ(options.resolutionIndex, 2);
    EXPECT_EQ(options.unitsPerInch, 40);
    EXPECT_EQ(options.penWidth, 0.25);
    EXPECT_EQ(options.velocity, 10);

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
    EXPECT_FALSE(registry.FindExporter("plt")->chooseOptions);
    RegisterCadExportWindows(registry);
    EXPECT_TRUE(registry.FindExporter("plt")->chooseOptions);
}

TEST(BatchFcmDialog, ConvertsDroppedDrawingsAndRemembersTheBoxes)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    marlo::test::TempDir dir;
    std::filesystem::create_directories(dir / "in" / "inner");
    std::filesystem::create_directories(dir / "out");
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "square.plt", "PU0,0;PD1016,0;PD1016,1016;PD0,0;"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "broken.plt", "IN;SP0;"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "inner" / "line.plt", "PD500,500;"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "in" / "notes.txt", "not a drawing"));

    std::string count, status;
    bool keptChoice = false;
    {
        CZM_TalvoBatchFcmDialog dialog;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            EXPECT_EQ(d.Text(FourCharCode("sOut")), dialog.GetOutputFolder().string());
            EXPECT_FALSE(dialog.SetOutputFolder(dir / "missing"));
            EXPECT_TRUE(dialog.SetOutputFolder(dir / "out"));
            d.Click(FourCharCode("cSub"));
            d.Click(FourCharCode("cStr"));
            const std::filesystem::path dropped = dir / "in";
            dialog.Convert(std::span(&dropped, 1));
            count = d.Text(FourCharCode("sNum"));
            status = d.Text(FourCharCode("sSta"));
            d.Click(CommonCommand::Cancel);
        });
        (void)dialog.Run(nullptr);
    }
    EXPECT_EQ(count, "2 of 3 files converted");
    EXPECT_NE(status.find("broken.plt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "square.fcm"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "inner" / "line.fcm"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "broken.fcm"));

    CZM_TalvoBatchFcmDialog again;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        keptChoice = d.IsChecked(FourCharCode("cSub")) && d.IsChecked(FourCharCode("cStr"));
        d.Click(CommonCommand::Cancel);
    });
    (void)again.Run(nullptr);
    EXPECT_TRUE(keptChoice);
}

}  // namespace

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
        CZM_DialogDriver::WhenModalOpens([&dir](CZM_DialogDriver& chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser.Window());
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromStdString((dir / "chosen").string()));
            static_cast<QDialog*>(files)->accept();
        });
        EXPECT_TRUE(d.Click(FourCharCode("bOut")));
        shown = d.Text(FourCharCode("sOut"));
        const std::filesystem::path dropped = dir / "square.plt";
        dialog.Convert(std::span(&dropped, 1));
        d.Click(CommonCommand::Cancel);
    });
    (void)dialog.Run(nullptr);
    EXPECT_EQ(shown, (dir / "chosen").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "chosen" / "square.fcm"));
}

}  // namespace
