/*
 * Sends the "mExp" command, or calls the exporter behind it, and then compares the files on disk
 * with what the window double recorded. With the double, window.saveChoice is the chooser's
 * answer, and the errors, their arguments, the start folders and the library offers are read back
 * after the send. Two tests put the real Qt file dialog in its place through ThroughTheDialog, so
 * that the format list and the name field take part. The double's lists grow from send to send, so
 * a test that sends more than once either clears them or relies on their order.
 */
#include "app/workspace/commands/export_commands.h"

#include "foundation/files/small_disk.h"

#include "app/workspace/document_window_dialogs.h"
#include "command_fixture.h"
#include "exchange/format_registry.h"
#include "exchange/image_export/image_export_formats.h"
#include "objects/object_image.h"
#include "string_ids/doc_commands.h"
#include "support/file_size_limit.h"
#include "support/gradient_picture.h"
#include "ui/testing/dialog_driver.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using marlo::test::CommandFixture;
using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;

/// The window's prompts without a main window behind them.
struct Dialogs final : CZM_DocumentWindowDialogs {
    Dialogs()
        : CZM_DocumentWindowDialogs(nullptr)
    { }
    // These overrides answer nothing and do nothing; the export chooser is not among them, so the
    // base class's own dialog is what opens.
    std::optional<std::string> ChooseFontReplacement(std::string_view) override { return std::nullopt; }
    void SetWindowTitle(std::string_view) override { }
    void Quit() override { }
    void RecentFilesChanged(const CZM_RecentFileList&) override { }
    void RefreshLibraryWindow() override { }
    void AddFileToLibrary(const std::filesystem::path&) override { }
    void AddFileToLibraryAlt(const std::filesystem::path&) override { }
    void FileImported() override { }
};

/// The export command as the main window runs it, its dialogs and all.
struct ThroughTheDialog {
    explicit ThroughTheDialog(const CZM_DocumentCommandContext& context)
        : exporter(context, dialogs)
    {
        RegisterExportCommands(commands, exporter);
    }

    // The order of these members matters: exporter is built with a reference to dialogs, and
    // commands is filled with exporter's commands. Destruction runs the other way, so neither
    // loses what it was given while it lives.
    Dialogs dialogs;
    CZM_FileExport exporter;
    CZM_CommandTable commands;
};

// The context, window and table come from CommandFixture, a base class, so they exist before
// exporter is built from them. Registering the commands lets a test go through Send("mExp") or
// call exporter directly.
class Exports : public CommandFixture, public ::testing::Test {
protected:
    Exports()
        : exporter(context, window)
    {
        RegisterExportCommands(table, exporter);
    }

    CZM_FileExport exporter;
};

TEST_F(Exports, ExportWritesAnSvgThatRendersAndChangesNothing)
{
    AddRect(1, 1, 2, 3);
    const std::filesystem::path file = temp / "page.svg";
    window.saveChoice = file;
    Send("mExp");
    // With no file path on the document the proposal falls back to "Untitled", and SVG is the kind
    // offered first.
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Untitled.svg"});
    EXPECT_EQ(window.chooserTitles, std::vector<std::string> {"Export"});
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(ReadFileBytes(file).find("<svg"), std::string::npos);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(window.exportedToLibrary, std::vector<std::filesystem::path> {file});
    // AddRect itself leaves no undo step and no unsaved mark, so a step or a mark found here would
    // come from the export.
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(session.HasUnsavedChanges());
    // The renderer is optional: on a machine without it the test rests on the "<svg" text alone.
    if (HasProgram("rsvg-convert")) {
        const std::filesystem::path png = temp / "page.png";
        EXPECT_EQ(RunProgram({"rsvg-convert", "-o", png.string(), file.string()}), 0);
        EXPECT_TRUE(std::filesystem::exists(png));
    }
}

// The command runs the export dialog of the main window: choosing a format in its list gives the
// name that format's extension, and the file is written in that format.
TEST_F(Exports, TheExportDialogsFormatListPicksTheFormatWritten)
{
    RegisterImageExportFormats(CZM_FormatRegistry::Get());
    AddRect(1, 1, 2, 3);
    ThroughTheDialog real(context);
    // The handler is set before the command is sent, because a modal dialog keeps Dispatch from
    // returning until it is closed. An ASSERT in here leaves only the handler, not the test.
    CZM_DialogDriver::WhenModalOpens([this](CZM_DialogDriver& d) {
        auto* dialog = qobject_cast<QFileDialog*>(d.Window());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(temp.path().string()));
        // "fileTypeCombo" and "fileNameEdit" are the object names inside Qt's own widget dialog; a
        // native system dialog has no such children to find.
        auto* formats = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(formats, nullptr);
        formats->setCurrentIndex(3);  // PNG
        // Setting the index from code does not emit activated or textActivated, which Qt keeps for
        // a user's choice, so both are emitted by hand.
        emit formats->activated(3);
        emit formats->textActivated(formats->itemText(3));
        // Only the stem is replaced. The extension stays as the format choice left it, so finding
        // page.png afterwards proves that the dialog changed the name.
        dialog->findChild<QLineEdit*>("fileNameEdit")
            ->setText(dialog->findChild<QLineEdit*>("fileNameEdit")->text().replace("Untitled", "page"));
        // accept is protected in QFileDialog but public in QDialog. The cast gives access, and the
        // virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(real.commands.Dispatch(FourCharCode("mExp")));
    const std::string bytes = ReadFileBytes(temp / "page.png");
    ASSERT_GE(bytes.size(), 8u);
    // A PNG file starts with one byte that is not text, then the letters "PNG", hence offset 1.
    // The size check before it keeps substr within the string.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(temp / "page.svg"));
}

// A name whose extension names a kind the export does not write gets the chosen format's
// extension, so no file of one kind lies under another kind's name; names without an extension
// or with one the export writes by are taken as typed.
TEST_F(Exports, ANameOfAnotherKindGetsTheExtensionOfTheKindWritten)
{
    RegisterImageExportFormats(CZM_FormatRegistry::Get());
    AddRect(1, 1, 2, 3);
    ThroughTheDialog real(context);
    struct Case {
        const char* typed;
        int format;  // in the dialog's list: 0 SVG, 3 PNG
        const char* written;
        const char* holds;  // near the written file's start
    };
    // An extension the export can write wins over the list: "e.png" with SVG chosen still gives a
    // PNG, and "f.JPEG" keeps its capitals. The ".2" of "c v1.2" names no such kind, so the name
    // is extended to "c v1.2.svg" instead of losing its end.
    for (const Case& c : {Case {"a.pdf", 0, "a.pdf.svg", "<svg"}, Case {"b.DXF", 3, "b.DXF.png", "PNG"},
                          Case {"c v1.2", 0, "c v1.2.svg", "<svg"}, Case {"d", 3, "d.png", "PNG"},
                          Case {"g", 0, "g.svg", "<svg"}, Case {"e.png", 0, "e.png", "PNG"},
                          Case {"f.JPEG", 0, "f.JPEG", "\xFF\xD8\xFF"}}) {
        SCOPED_TRACE(c.typed);
        CZM_DialogDriver::WhenModalOpens([this, &c](CZM_DialogDriver& d) {
            auto* dialog = qobject_cast<QFileDialog*>(d.Window());
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QString::fromStdString(temp.path().string()));
            auto* formats = dialog->findChild<QComboBox*>("fileTypeCombo");
            formats->setCurrentIndex(c.format);
            emit formats->textActivated(formats->itemText(c.format));
            // The name is typed after the format is chosen, since that choice rewrites the
            // extension and would alter the typed name.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(dialog)->accept();
        });
        ASSERT_TRUE(real.commands.Dispatch(FourCharCode("mExp")));
        const std::string bytes = ReadFileBytes(temp / c.written);
        // Searching the first 256 bytes leaves room for a header in front of "<svg"; the bytes of
        // the PNG and JPEG cases stand at the very start.
        EXPECT_NE(bytes.substr(0, 256).find(c.holds), std::string::npos);
        // For "e.png" and "f.JPEG" the typed and written names are the same file, which has to
        // exist.
        if (std::string(c.written) != c.typed) {
            EXPECT_FALSE(std::filesystem::exists(temp / c.typed));
        }
    }
}

TEST_F(Exports, TheExportOfASavedProjectProposesTheProjectsName)
{
    AddRect(1, 1, 2, 3);
    session.GetDocument()->SetFilePath(CZM_FilePath(temp / "Birthday card.drelm4"));
    // The chooser is cancelled, which is enough here: the proposed name is recorded before the
    // answer counts.
    window.saveChoice = std::nullopt;
    Send("mExp");
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Birthday card.svg"});
}

TEST_F(Exports, AnUnwritableTargetIsReportedWithItsCause)
{
    AddRect(1, 1, 2, 3);
    const std::filesystem::path locked = temp / "locked.svg";
    ASSERT_TRUE(marlo::test::WriteFileBytes(locked, "theirs"));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    // Through a link, what refused is the file it leads to, or that file's folder.
    std::filesystem::create_symlink(locked, temp / "to locked.svg");
    // This link leads into a folder that was never created, so the link exists while its target
    // cannot be made.
    std::filesystem::create_symlink(temp / "folder gone" / "page.svg", temp / "to gone.svg");
    struct Case {
        std::filesystem::path target;
        StringId message;
        std::string argument;
    };
    // The argument differs with the cause: a read-only file is given by its name alone, a folder
    // by its full path. "to locked.svg" is reported under the link's own name, but "to gone.svg"
    // under the missing folder it points into.
    for (const Case& c :
         {Case {temp / "no such folder" / "page.svg", strings::ExportFolderMissing,
                (temp / "no such folder").string()},
          Case {locked, strings::ExportReadOnly, "locked.svg"},
          Case {locked / "page.svg", strings::ExportFolderIsFile, locked.string()},
          Case {temp / "to locked.svg", strings::ExportReadOnly, "to locked.svg"},
          Case {temp / "to gone.svg", strings::ExportFolderMissing, (temp / "folder gone").string()}}) {
        // Each case expects exactly one error and reads it at index 0, so the previous case's
        // entry has to go first.
        window.errors.clear();
        window.errorArguments.clear();
        window.saveChoice = c.target;
        Send("mExp");
        ASSERT_EQ(window.errors.size(), 1u) << c.target;
        EXPECT_EQ(window.errors[0], c.message) << c.target;
        EXPECT_EQ(window.errorArguments[0][0], c.argument);
    }
    // The refused exports must neither empty the file nor put a regular file where the link was.
    EXPECT_EQ(ReadFileBytes(locked), "theirs");
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "to locked.svg"));
    EXPECT_TRUE(window.exportedToLibrary.empty());

    // A disk mounted read-only is named as such, not as a folder the user may not write to.
    marlo::test::SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    ASSERT_TRUE(disk.MakeReadOnly());
    window.errors.clear();
    window.errorArguments.clear();
    window.saveChoice = disk / "page.svg";
    Send("mExp");
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::ExportReadOnlyDisk);
    EXPECT_EQ(window.errorArguments[0][0], disk.path().string());

    // A disk with room but no file entries left is told as one that can hold no more files.
    marlo::test::SmallDisk crowded(1 << 20, 4);
    // Empty files use up entries but hardly any room. The loop ends at the first write that fails,
    // with 16 as its bound.
    for (int i = 0; i < 16 && marlo::test::WriteFileBytes(crowded / std::to_string(i), ""); ++i) { }
    window.errors.clear();
    window.saveChoice = crowded / "page.svg";
    Send("mExp");
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::ExportNoMoreFiles);
    EXPECT_FALSE(std::filesystem::exists(crowded / "page.svg"));
}

TEST_F(Exports, AnExportLargerThanTheSessionAllowsSaysSoWithTheLimit)
{
    // 200 rectangles against 4096 bytes leave about 20 bytes for each, less than a path element
    // with its coordinates takes.
    for (int i = 0; i < 200; ++i)
        AddRect(1, 1, 2 + i * 0.01, 3);
    // A folder of its own lets is_empty at the end catch a leftover under any name, not only
    // page.svg.
    const std::filesystem::path folder = temp / "exports";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    window.saveChoice = folder / "page.svg";
    {
        // The block holds the limit to the send alone, so the checks below run without it.
        marlo::test::ScopedFileSizeLimit limit(4 * 1024);
        ASSERT_TRUE(limit.Holds());
        Send("mExp");
    }
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::ExportTooLargeForSession);
    // The size needed depends on the SVG text, so only its unit is checked. The limit is known: 4
    // * 1024 bytes read as "4.0 KB".
    EXPECT_TRUE(window.errorArguments[0][0].ends_with(" KB")) << window.errorArguments[0][0];
    EXPECT_EQ(window.errorArguments[0][1], "4.0 KB");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Pictures are not written to SVG: a page of nothing else says so, and nothing is written.
TEST_F(Exports, APageOfPicturesOnlyIsRefusedWithItsReason)
{
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(image->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
    image->Scale(8.0, 8.0, CZM_TransformFlags::Store);
    (void)Page().AddLayer(std::move(image), CZM_LayerFlags::None, nullptr);
    const std::filesystem::path file = temp / "photo.svg";
    window.saveChoice = file;
    Send("mExp");
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::ExportOnlyPictures);
    // This message carries the full path of the target, unlike the read-only one, which names just
    // the file.
    EXPECT_EQ(window.errorArguments[0][0], file.string());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(window.exportedToLibrary.empty());
}

TEST_F(Exports, SelectionOnlyWritesTheSelectedObjects)
{
    CZM_TalvoObject& kept = AddRect(1, 1, 2, 2);
    AddRect(4, 4, 5, 5);
    Select({&kept});
    const std::filesystem::path all = temp / "all.svg";
    const std::filesystem::path selected = temp / "selected.svg";
    // ExportTo takes the path directly, so no chooser is involved; its second argument limits the
    // export to the selection.
    ASSERT_TRUE(exporter.ExportTo(all, false));
    ASSERT_TRUE(exporter.ExportTo(selected, true));
    const auto paths = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1))
            ++count;
        return count;
    };
    // Two equal rectangles against one: the ratio is compared, not a fixed count, so an object may
    // be written as one path or as several.
    EXPECT_EQ(paths(ReadFileBytes(all)), 2 * paths(ReadFileBytes(selected)));
}

TEST_F(Exports, TheChooserOpensWhereTheLastExportWentElseBesideTheDocument)
{
    AddRect(1, 1, 2, 3);
    const std::filesystem::path projects = temp / "projects";
    const std::filesystem::path exports = temp / "exports";
    std::filesystem::create_directories(projects);
    std::filesystem::create_directories(exports);
    session.GetDocument()->SetFilePath(CZM_FilePath(projects / "card.mq4"));

    // Before any export: the document's folder.
    window.saveChoice = exports / "card.svg";
    Send("mExp");
    ASSERT_TRUE(std::filesystem::exists(exports / "card.svg"));
    // After one: where it went, also when the next chooser is cancelled.
    window.saveChoice.reset();
    Send("mExp");
    // A failed export does not move it.
    window.saveChoice = temp / "no such folder" / "card.svg";
    Send("mExp");
    // This send fails like the one before, but its chooser opens after that failure, so
    // startFolders[3] shows whether a failed export moved the folder. Entry 2 was recorded before
    // the failure and could not tell.
    Send("mExp");
    ASSERT_EQ(window.startFolders.size(), 4u);
    EXPECT_EQ(window.startFolders[0], projects);
    EXPECT_EQ(window.startFolders[1], exports);
    EXPECT_EQ(window.startFolders[3], exports);
}

TEST_F(Exports, AnUnsavedDocumentStartsInTheDocumentsFolderNeverTheWorkingFolder)
{
    // The value is copied into a string because the pointer from getenv may not outlive the setenv
    // below.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", temp.path().c_str(), 1);
    AddRect(1, 1, 2, 3);
    EXPECT_FALSE(exporter.CmdExportImage(false));
    // HOME is put back before the first ASSERT, which would leave the test early and let later
    // tests run with the changed folder.
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(window.startFolders.size(), 1u);
    // weakly_canonical accepts a path whose end does not exist, so "Documents" need not be there,
    // and links in the temporary path do not matter.
    EXPECT_EQ(std::filesystem::weakly_canonical(window.startFolders[0]),
              std::filesystem::weakly_canonical(temp / "Documents"));
}

TEST_F(Exports, CancelWritesNothing)
{
    // saveChoice was never set, which the double answers as a cancel: the command returns false,
    // yet reports no error.
    EXPECT_FALSE(exporter.CmdExportImage(false));
    EXPECT_TRUE(window.errors.empty());
}

}  // namespace
