/*
 * Checks the file filters and the open, save and export dialogs built on QFileDialog. The filter
 * tests work on plain lists and names. The dialog tests fill in options, register an action with
 * WhenModalOpens and then call Run, which blocks while the action picks a filter, types a name and
 * accepts or rejects. The action finds Qt's own child widgets by object name, which works only
 * with Qt's widget dialog and not with a native one. Chosen paths are checked against a temporary
 * folder.
 */
#include "support/temp_dir.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/testing/dialog_driver.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

/// Picks a pop-up item as a click does: both signals of a user's choice.
void Choose(QComboBox& box, int index)
{
    // Qt emits activated and textActivated for a user's choice, not when the index is set from
    // code, so they are emitted by hand below.
    box.setCurrentIndex(index);
    emit box.activated(index);
    emit box.textActivated(box.itemText(index));
}

TEST(FileFilter, PatternsAndTheirAliasesMatchWithoutRegardToCase)
{
    CZM_FileFilterList list;
    list.AddFilterForType("*.jpg", false);
    list.AddAllFilesFilter();
    // Position -1 puts the filter at the front, so JPEG moves to index 1 and All Files to index 2.
    list.AddFilter("First", {"*.svg"}, -1);
    list.BeginFilter("Pictures");
    list.AddPattern("*.png");
    list.AddPattern("*.tiff");
    // A null pattern must do no harm: Pictures still matches by the two before it.
    list.AddPattern(nullptr);
    std::vector<std::string> names {"theirs"};
    list.FillNameArray(names);
    // The list's names go in front of what the array already held.
    EXPECT_EQ(names, (std::vector<std::string> {"First", "JPEG (*.jpg)", "All Files", "Pictures", "theirs"}));
    EXPECT_EQ(list.GetExtension(1), "jpg");
    EXPECT_EQ(list.GetExtension(2), "") << "all files give no extension";
    // Index 9 is past the end and gives an empty text, just as the all-files filter does.
    EXPECT_EQ(list.GetExtension(9), "");

    struct Case {
        int filter;
        const char* extension;
        bool accepted;
    };
    // Filter 1 was made from "*.jpg" yet takes JPEG, and filter 3 takes tif through "*.tiff", both
    // as aliases. The extension has to match as a whole: "svgz" is not taken by "*.svg".
    const Case cases[] = {{1, "JPEG", true}, {1, "jpg", true}, {1, "png", false}, {2, "", true},
                          {2, "xyz", true},  {3, "tif", true}, {3, "PNG", true},  {0, "svgz", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.GetFilter(c.filter)->MatchesExtension(c.extension), c.accepted)
            << list.GetFilter(c.filter)->Name() << " " << c.extension;
    }
    // The four filters have the indexes 0 to 3.
    EXPECT_EQ(list.GetFilter(4), nullptr);
    // The name has a pattern of its own in brackets; Qt reads the patterns from the last pair, so
    // the full list with the alias stands there.
    EXPECT_EQ(QtFilterText(*list.GetFilter(1)), "JPEG (*.jpg) (*.jpg *.jpeg)");
    EXPECT_EQ(QtFilterText(*list.GetFilter(2)), "All Files (*)");
}

TEST(FileFilter, NamesTakeTheExtensionOfTheirFormat)
{
    EXPECT_EQ(ReplaceNameExtension("Untitled.png", "svg"), "Untitled.svg");
    EXPECT_EQ(ReplaceNameExtension("Untitled", "svg"), "Untitled.svg");
    // An empty extension takes off the last one and its dot, and no more.
    EXPECT_EQ(ReplaceNameExtension("a.b.c", ""), "a.b");
    // Format 3 is PNG, counted from 0. With eight formats, 9 names none and the name stays as it
    // is.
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
    // The StartFolder and Title flags go with the two fields set below.
    options.flags = FileDialogFlag::Several | FileDialogFlag::StartFolder | FileDialogFlag::Title;
    options.startFolder = CZM_FilePath(folder.path());
    options.title = CZM_String("Import");
    QString title;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // Qt's dialog takes several names typed in one line when each is quoted.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.svg\" \"b.svg\" \"c.svg\"");
        // accept is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and as the method is virtual QFileDialog's version still runs.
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
    // The same dialog object runs a second time; rejecting it returns false and leaves the reply
    // without a result.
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
    // "Untitled" has no extension, so the default one is added.
    EXPECT_EQ(reply.firstPath.GetFsPath(), folder.path() / "Untitled.svg");

    std::string shownName;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        // This Run gets no start folder, so the action moves the dialog to the temporary one.
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        auto* formats = dialog->findChild<QComboBox*>("fileTypeCombo");
        Choose(*formats, 3);
        // Read before accepting, to show that the name changes as soon as the format is chosen.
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

TEST(FileDialog, TheExportDialogListsItsFormatsInOrderAndStartsInTheGivenFolder)
{
    marlo::test::TempDir folder;
    std::vector<std::string> formats;
    std::string startedIn;
    std::string shownName;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        // Taken first, before anything in the action could change the folder.
        startedIn = dialog->directory().absolutePath().toStdString();
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i)
            formats.push_back(types->itemText(i).toStdString());
        // Index 7 is EPS, the last of the eight formats.
        Choose(*types, 7);
        shownName = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        static_cast<QDialog*>(dialog)->accept();
    });
    CZM_ExportFileDialog exporter;
    CZM_FileDialogReply reply;
    ASSERT_TRUE(exporter.Run(reply, nullptr, CZM_FilePath(folder.path())));
    EXPECT_EQ(
        formats,
        (std::vector<std::string> {"SVG (*.svg)", "Bitmap (*.bmp)", "JPEG (*.jpg)", "PNG (*.png)",
                                   "TIFF (*.tiff)", "FCM (*.fcm)", "HPGL Plotter (*.plt)", "EPS (*.eps)"}));
    // Compared in canonical form, as the path of a temporary folder may run through a symbolic
    // link.
    EXPECT_EQ(std::filesystem::path(startedIn), std::filesystem::weakly_canonical(folder.path()));
    EXPECT_EQ(shownName, "Untitled.eps");
    EXPECT_EQ(reply.filterIndex, 7);
    EXPECT_EQ(reply.firstPath.GetFsPath(), folder.path() / "Untitled.eps");
}

TEST(FileDialog, ThePictureChoosersFilterSet)
{
    CZM_TalvoChooseFileUI choose;
    choose.AddImageFilters();
    const CZM_FileFilterList& filters = choose.Options().filters;
    ASSERT_EQ(filters.GetCount(), 7);
    EXPECT_EQ(filters.GetFilter(3)->Name(), "JPEG (*.jpg)");
    EXPECT_TRUE(filters.GetFilter(0)->MatchesExtension("TIF"));
    // Adding the image filters also sets the flag for them, so a caller need not do it.
    EXPECT_TRUE(choose.Options().flags & FileDialogFlag::Filters);
}

}  // namespace

TEST(FileDialog, ChoosingAFilterInASaveDialogGivesTheNameItsExtension)
{
    marlo::test::TempDir folder;
    CZM_FileDialogOptions options;
    // Counted from 0, "*.png" is index 4, the one chosen below.
    for (const char* pattern : {"*.svg", "*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"}) {
        options.filters.AddFilterForType(pattern, false);
    }
    options.flags = FileDialogFlag::Filters | FileDialogFlag::FileName | FileDialogFlag::StartFolder
        | FileDialogFlag::DefaultExtension;
    options.fileName = CZM_String("Untitled.svg");
    options.defaultExtension = CZM_String("svg");
    options.startFolder = CZM_FilePath(folder.path());
    CZM_FileDialog save;
    save.InitSave();
    std::string shownName;
    std::string notAFilter;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        Choose(*types, 4);
        shownName = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        // With -1 there is no filter to take an extension from, so "Untitled.png" falls back to
        // the default, svg.
        notAFilter = save.ApplyFilterExtension(-1, "Untitled.png");
        // Asks again with the filter that stays chosen, so that the run does not end on the -1
        // call.
        save.ApplyFilterExtension(4, shownName);
        static_cast<QDialog*>(dialog)->accept();
    });
    CZM_FileDialogReply reply;
    ASSERT_TRUE(save.Run(options, reply, nullptr));
    EXPECT_EQ(shownName, "Untitled.png");
    EXPECT_EQ(notAFilter, "Untitled.svg") << "a choice that is no filter gives the default extension";
    EXPECT_EQ(reply.filterIndex, 4);
    EXPECT_EQ(reply.firstPath.GetFsPath().filename(), "Untitled.png");
}

// Qt gives its default suffix only to names without a dot: a name with a dot of its own whose
// extension is not the chosen kind's was taken as typed, and written under a name no reader of
// that kind knows.
TEST(FileDialog, ASaveNameOfAnotherKindGetsTheDefaultExtension)
{
    marlo::test::TempDir folder;
    CZM_FileDialogOptions options;
    options.filters.AddFilter("Projects", {"*.mq4"});
    options.filters.AddAllFilesFilter();
    options.flags = FileDialogFlag::Filters | FileDialogFlag::StartFolder | FileDialogFlag::DefaultExtension;
    options.defaultExtension = CZM_String("mq4");
    options.startFolder = CZM_FilePath(folder.path());
    struct Case {
        const char* typed;
        int filter;
        const char* written;
    };
    // With the Projects filter, the ".2" of "Card v1.2" is not the project extension, so "mq4" is
    // added after the whole name. "Card." already ends in a dot and gets no second one. "kept.MQ4"
    // matches without regard to case and keeps its spelling. Filter 1 is All Files, which leaves
    // "logo v2.1" as typed.
    for (const Case& c : {Case {"Card v1.2", 0, "Card v1.2.mq4"}, Case {"card.svg", 0, "card.svg.mq4"},
                          Case {"Card.", 0, "Card.mq4"}, Case {"plain", 0, "plain.mq4"},
                          Case {"kept.MQ4", 0, "kept.MQ4"}, Case {"logo v2.1", 1, "logo v2.1"}}) {
        SCOPED_TRACE(c.typed);
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            auto* dialog = qobject_cast<QFileDialog*>(d.Window());
            // The filter is chosen before the name is set, since choosing one can rewrite the name
            // field.
            Choose(*dialog->findChild<QComboBox*>("fileTypeCombo"), c.filter);
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(dialog)->accept();
        });
        CZM_FileDialog save;
        save.InitSave();
        CZM_FileDialogReply reply;
        ASSERT_TRUE(save.Run(options, reply, nullptr));
        EXPECT_EQ(reply.firstPath.GetFsPath(), folder.path() / c.written);
    }
}

TEST(FileDialog, AnOpenDialogListsFoldersAndTheFilesOfTheChosenFilter)
{
    marlo::test::TempDir folder;
    for (const char* name : {"a.JPEG", "b.png", "notes"})
        ASSERT_TRUE(marlo::test::WriteFileBytes(folder / name, "x"));
    // A folder with dots in its name, to show that folders are listed whatever the filter says
    // about extensions.
    std::filesystem::create_directory(folder / "sub.png.d");
    CZM_TalvoChooseFileUI choose;
    choose.AddImageFilters();  // readable, bmp, gif, jpg, png, tiff, all files
    CZM_FileDialogOptions& options = choose.Options();
    // Added with |= to keep the Filters flag that AddImageFilters has set.
    options.flags |= FileDialogFlag::StartFolder;
    options.startFolder = CZM_FilePath(folder.path());
    CZM_FileDialog open;
    open.InitOpen();
    std::string listed;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        // 3 is the jpg filter and 6 is all files. FilterItem is asked while the dialog runs,
        // because its answer follows the filter chosen at that moment.
        for (const int filter : {3, 6}) {
            Choose(*types, filter);
            listed += std::to_string(filter) + ":";
            for (const char* name : {"a.JPEG", "b.png", "notes", "sub.png.d"})
                if (open.FilterItem(CZM_FilePath(folder / name)))
                    listed += std::string(" ") + name;
            listed += ";";
        }
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("a.JPEG");
        static_cast<QDialog*>(dialog)->accept();
    });
    CZM_FileDialogReply reply;
    ASSERT_TRUE(open.Run(options, reply, nullptr));
    EXPECT_EQ(reply.firstPath.GetFsPath().filename(), "a.JPEG");
    // The loop left filter 6 chosen, and the reply reports it.
    EXPECT_EQ(reply.filterIndex, 6);
    // Under filter 3, "a.JPEG" passes by alias and without regard to case, "b.png" and "notes" are
    // hidden, and the folder stays. Under filter 6 the four names are listed.
    EXPECT_EQ(listed, "3: a.JPEG sub.png.d;6: a.JPEG b.png notes sub.png.d;");
    EXPECT_TRUE(open.FilterItem(CZM_FilePath(folder / "b.png"))) << "outside a run nothing is hidden";
}
