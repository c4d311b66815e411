#include "support/temp_dir.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/testing/dialog_driver.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(FileFilter, PatternsAndTheirAliasesMatchWithoutRegardToCase)
{
    CZM_FileFilterList list;
    list.AddFilterForType("*.jpg", false);
    list.AddAllFilesFilter();
    list.AddFilter("First", {"*.svg"}, -1);
    list.BeginFilter("Pictures");
    list.AddPattern("*.png");
    list.AddPattern("*.tiff");
    list.AddPattern(nullptr);
    EXPECT_EQ(list.Names(), (std::vector<std::string> {"First", "JPEG (*.jpg)", "All Files", "Pictures"}));

    struct Case {
        int filter;
        const char* extension;
        bool accepted;
    };
    const Case cases[] = {{1, "JPEG", true}, {1, "jpg", true}, {1, "png", false}, {2, "", true},
                          {2, "xyz", true},  {3, "tif", true}, {3, "PNG", true},  {0, "svgz", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.GetFilter(c.filter)->MatchesExtension(c.extension), c.accepted)
            << list.GetFilter(c.filter)->Name() << " " << c.extension;
    }
    EXPECT_EQ(list.GetFilter(4), nullptr);
    EXPECT_EQ(QtFilterText(*list.GetFilter(1)), "JPEG (*.jpg) (*.jpg *.jpeg)");
    EXPECT_EQ(QtFilterText(*list.GetFilter(2)), "All Files (*)");
}

TEST(FileFilter, NamesTakeTheExtensionOfTheirFormat)
{
    EXPECT_EQ(ReplaceNameExtension("Untitled.png", "svg"), "Untitled.svg");
    EXPECT_EQ(ReplaceNameExtension("Untitled", "svg"), "Untitled.svg");
    EXPECT_EQ(ReplaceNameExtension("a.b.c", ""), "a.b");
    EXPECT_EQ(CZM_ExportFileDialog::NameForFormat("Untitled.svg", 3), "Untitled.png");
    EXPECT_EQ(CZM_ExportFileDialog::NameForFormat("name", 3), "name.png");
    EXPECT_EQ(CZM_ExportFileDialog::NameForFormat("name", 9), "name");
}

TEST(FileDialog, SeveralChosenFilesArriveInOrder)
{
    marlo::test::TempDir folder;
    for (const char* name : {"a.svg", "b.svg", "c.svg"}) {
        ASSERT_TRUE(marlo::test::WriteFileBytes(folder / name, "<svg/>"));
    }
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Several | FileDialogFlag::StartFolder | FileDialogFlag::Title;
    options.startFolder = CZM_FilePath(folder.path());
    options.title = CZM_String("Import");
    QString title;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.svg\" \"b.svg\" \"c.svg\"");
        static_cast<QDialog*>(dialog)->accept();
    });
    CZM_FileDialog files;
    files.InitOpen();
    CZM_FileDialogReply reply;
    ASSERT_TRUE(files.Run(options, reply, nullptr));
    EXPECT_EQ(title, "Import");
    EXPECT_EQ(reply.pathCount, 3);
    std::vector<CZM_FilePath> paths;
    reply.GetPaths(paths);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].GetFsPath().filename(), "a.svg");
    EXPECT_EQ(paths[2].GetFsPath().filename(), "c.svg");

    CZM_DialogDriver::WhenModalOpens(
        [](CZM_DialogDriver& d) { qobject_cast<QDialog*>(d.Window())->reject(); });
    CZM_FileDialogReply cancelled;
    EXPECT_FALSE(files.Run(options, cancelled, nullptr));
    EXPECT_FALSE(cancelled.hasResult);
}

TEST(FileDialog, SaveNamesGetTheDefaultExtensionAndExportSwapsItByFormat)
{
    marlo::test::TempDir folder;
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::FileName | FileDialogFlag::DefaultExtension | FileDialogFlag::StartFolder;
    options.fileName = CZM_String("Untitled");
    options.defaultExtension = CZM_String("svg");
    options.startFolder = CZM_FilePath(folder.path());
    CZM_DialogDriver::WhenModalOpens(
        [](CZM_DialogDriver& d) { qobject_cast<QDialog*>(d.Window())->accept(); });
    CZM_FileDialog save;
    save.InitSave();
    CZM_FileDialogReply reply;
    ASSERT_TRUE(save.Run(options, reply, nullptr));
    EXPECT_EQ(reply.firstPath.GetFsPath(), folder.path() / "Untitled.svg");

    std::string shownName;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        auto* formats = dialog->findChild<QComboBox*>("fileTypeCombo");
        formats->setCurrentIndex(3);
        emit formats->activated(3);
        shownName = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        static_cast<QDialog*>(dialog)->accept();
    });
    CZM_ExportFileDialog exporter;
    CZM_FileDialogReply exported;
    ASSERT_TRUE(exporter.Run(exported, nullptr));
    EXPECT_EQ(shownName, "Untitled.png");
    EXPECT_EQ(exported.filterIndex, 3);
    EXPECT_EQ(exported.firstPath.GetFsPath().filename(), "Untitled.png");
}

TEST(FileDialog, MainWindowFilterSets)
{
    CZM_TalvoChooseFileUI choose;
    choose.AddImageFilters();
    const CZM_FileFilterList& filters = choose.Options().filters;
    ASSERT_EQ(filters.GetCount(), 7);
    EXPECT_EQ(filters.GetFilter(3)->Name(), "JPEG (*.jpg)");
    EXPECT_TRUE(filters.GetFilter(0)->MatchesExtension("TIF"));
    EXPECT_TRUE(choose.Options().flags & FileDialogFlag::Filters);
    CZM_TalvoSaveFileUI save;
    save.AddExportFilters();
    EXPECT_EQ(save.Options().filters.GetCount(), 6);
}

}  // namespace
