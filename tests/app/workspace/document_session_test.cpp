#include "app/workspace/document_session.h"

#include "foundation/files/small_disk.h"

#include "app/workspace/save_error_message.h"
#include "exchange/object_exporter.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "legacy/legacy_codecs.h"
#include "objects/object_image.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "session_fixture.h"
#include "string_ids/doc_commands.h"
#include "string_ids/older_versions.h"
#include "support/file_size_limit.h"
#include "support/refused_writes.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::SessionFixture;
using marlo::test::WriteFileBytes;

using Answer = CZM_SaveChangesAnswer;

/// A session whose document holds one rectangle and counts as unsaved.
class UnsavedDocument : public SessionFixture {
public:
    UnsavedDocument()
    {
        AddRect(1, 1, 2, 2);
        session.SetDocumentModified();
    }

    int ObjectCount() const { return Page().GetRoot().GetChildCount(); }

    /// Saves the rectangle and a picture as Photo.mq4, then adds a rectangle unsaved: three
    /// objects. Empty when the project could not be saved.
    std::filesystem::path SaveProjectWithAPicture()
    {
        auto photo = std::make_unique<CZM_TalvoObjectImage>();
        CZM_Image pixels;
        if (!pixels.Create(40, 30, 32) || !photo->SetImage(pixels, CZM_SetImageFlags::Store))
            return {};
        Page().GetRoot().AddChild(std::move(photo));
        const std::filesystem::path file = temp / "Photo.mq4";
        if (!session.SaveProjectTo(file))
            return {};
        AddRect(3, 3, 4, 4);
        session.SetDocumentModified();
        return file;
    }
};

class UnsavedSession : public UnsavedDocument, public ::testing::Test { };

namespace {

int ShapesIn(const std::filesystem::path& project)
{
    const std::string text = ReadFileBytes(project);
    int shapes = 0;
    for (std::size_t at = text.find("<shape "); at != std::string::npos; at = text.find("<shape ", at + 1))
        ++shapes;
    return shapes;
}

}  // namespace

TEST_F(UnsavedSession, NewOnAnUnchangedDocumentRunsWithoutAPrompt)
{
    SessionFixture clean;
    clean.AddRect(1, 1, 2, 2);
    ASSERT_FALSE(clean.session.HasUnsavedChanges());
    EXPECT_TRUE(clean.session.CmdNew());
    EXPECT_EQ(clean.window.prompts, 0);
    EXPECT_EQ(clean.Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(clean.window.title, "Untitled - Marlo");
    EXPECT_EQ(clean.view.tool, CZM_ToolKind::Arrow);
}

TEST_F(UnsavedSession, TheAnswerDecidesWhetherNewRuns)
{
    struct Case {
        Answer answer;
        bool saveChosen;
        int objectsAfter;
        int saveChoosers;
    };
    for (const Case& c : {Case {Answer::Cancel, false, 1, 0}, Case {Answer::DontSave, false, 0, 0},
                          Case {Answer::Save, true, 0, 1}, Case {Answer::Save, false, 1, 1}}) {
        UnsavedDocument test;
        test.window.answers = {c.answer};
        if (c.saveChosen)
            test.window.saveChoice = test.temp / "kept.mq4";
        EXPECT_TRUE(test.session.CmdNew());
        EXPECT_EQ(test.window.prompts, 1);
        EXPECT_EQ(test.ObjectCount(), c.objectsAfter) << static_cast<std::uint32_t>(c.answer);
        EXPECT_EQ(static_cast<int>(test.window.proposedNames.size()), c.saveChoosers);
        EXPECT_EQ(test.session.GetPendingAction(), CZM_DocumentAction::None);
        if (c.saveChosen) {
            EXPECT_TRUE(std::filesystem::exists(test.temp / "kept.mq4"));
            EXPECT_FALSE(test.session.HasUnsavedChanges());
        }
    }
}

TEST_F(UnsavedSession, SaveAfterACancelledQuitDoesNotQuit)
{
    ASSERT_TRUE(session.SaveProjectTo(temp / "a.mq4"));
    session.SetDocumentModified();
    window.answers = {Answer::Cancel};
    EXPECT_FALSE(session.RequestQuit());
    EXPECT_EQ(session.GetPromptResult(), Answer::Cancel);
    EXPECT_TRUE(session.CmdSave());
    EXPECT_EQ(window.quits, 0);
    EXPECT_FALSE(session.HasUnsavedChanges());
}

TEST_F(UnsavedSession, OpenWithSaveOnAnUntitledDocumentSavesThenOpensTheChooser)
{
    window.answers = {Answer::Save};
    window.saveChoice = temp / "first.mq4";
    EXPECT_TRUE(session.CmdOpen());
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Untitled.mq4"});
    EXPECT_EQ(window.openChoosers, 1);
    EXPECT_EQ(window.libraryRefreshes, 1);
    ASSERT_EQ(window.addedToLibrary.size(), 1u);  // the library lists the saved project
    EXPECT_EQ(window.addedToLibrary[0], *window.saveChoice);
}

TEST_F(UnsavedSession, AFailedSaveKeepsTheDocumentAndTheQuitDoesNotRun)
{
    window.answers = {Answer::Save};
    window.saveChoice = temp / "missing folder" / "x.mq4";
    EXPECT_FALSE(session.RequestQuit());
    EXPECT_EQ(window.quits, 0);
    EXPECT_EQ(session.GetPromptResult(), Answer::DontSave);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentSaveFolderMissing);
    EXPECT_EQ(window.errorArguments[0][0], (temp / "missing folder").string());
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_EQ(window.libraryRefreshes, 0);
    EXPECT_TRUE(window.addedToLibrary.empty());
}

TEST_F(UnsavedSession, ASaveThatCannotBeWrittenSaysWhyAndLeavesTheFileAlone)
{
    // A read-only project in a folder that may be written is refused, never replaced.
    const std::filesystem::path locked = temp / "Locked.mq4";
    ASSERT_TRUE(WriteFileBytes(locked, "kept"));
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read);
    EXPECT_FALSE(session.SaveProjectTo(locked));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentSaveReadOnly);
    EXPECT_EQ(window.errorArguments[0][0], "Locked.mq4");
    EXPECT_EQ(ReadFileBytes(locked), "kept");
    EXPECT_TRUE(session.HasUnsavedChanges());

    // A full disk names what the save needed, and what was free only while something was.
    for (int i = 0; i < 100; ++i)
        AddRect(1, 1, 2 + i * 0.01, 2);  // a project larger than the room made below
    marlo::test::SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    const std::filesystem::path filler = disk / "filler";
    std::ofstream(filler) << std::string(64 * 1024, 'x');  // fills it to the last byte
    const auto failedSave = [&] {
        window.errors.clear();
        window.errorArguments.clear();
        EXPECT_FALSE(session.SaveProjectTo(disk / "Full.mq4"));
        EXPECT_FALSE(std::filesystem::exists(disk / "Full.mq4"));
        for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
            EXPECT_EQ(entry.path().filename(), "filler") << "left behind";
        EXPECT_EQ(window.errors.size(), 1u);
        EXPECT_EQ(window.errorArguments.size(), 1u);
        EXPECT_TRUE(!window.errorArguments.empty() && window.errorArguments[0][0].ends_with("KB"));
        return window.errors.empty() ? StringId {} : window.errors[0];
    };
    EXPECT_EQ(failedSave(), strings::DocumentSaveDiskFullNoRoom);
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 4096);
    EXPECT_EQ(failedSave(), strings::DocumentSaveDiskFull);
    EXPECT_TRUE(window.errorArguments[0][1].ends_with(" KB")) << window.errorArguments[0][1];
}

// A disk whose file entries are all in use (full of small files) refuses a new file with room to
// spare: the save says it can hold no more files, not that it is full with room left.
TEST_F(UnsavedSession, ASaveOnADiskThatCanHoldNoMoreFilesSaysSo)
{
    marlo::test::SmallDisk disk(1 << 20, 4);
    MARLO_REQUIRE_SMALL_DISK(disk);
    for (int i = 0; i < 16 && WriteFileBytes(disk / std::to_string(i), ""); ++i) { }
    const auto filled = std::distance(std::filesystem::directory_iterator(disk.path()), {});
    EXPECT_FALSE(session.SaveProjectTo(disk / "Cards.mq4"));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentSaveNoMoreFiles);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), filled) << "left a file";
    EXPECT_TRUE(session.HasUnsavedChanges());
}

// A project opened through a link whose file is gone with its folder (a drive that is away):
// Save says that folder is missing and keeps the link, never putting a file in its place.
TEST_F(UnsavedSession, ASaveThroughALinkIntoAFolderThatIsGoneSaysSoAndKeepsTheLink)
{
    const std::filesystem::path link = temp / "Cards.mq4";
    std::filesystem::create_symlink(temp / "Drive" / "Cards.mq4", link);
    EXPECT_FALSE(session.SaveProjectTo(link));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentSaveFolderMissing);
    EXPECT_EQ(window.errorArguments[0][0], (temp / "Drive").string());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(session.HasUnsavedChanges());

    // Back in place, the drive takes the save, and the link still leads there.
    std::filesystem::create_directory(temp / "Drive");
    EXPECT_TRUE(session.SaveProjectTo(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ShapesIn(temp / "Drive" / "Cards.mq4"), ObjectCount());
}

// In a shared folder (sticky, as /tmp is) anyone may make files, but only a file's owner may
// replace it: Save of another user's project there says whose file it is, not that the folder
// refuses writes, and leaves the file and the folder as they were.
TEST_F(UnsavedSession, ASaveOverAnotherUsersFileInASharedFolderSaysWhoseFileItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file of another user needs the superuser";
    constexpr uid_t kOwner = 65534;
    constexpr uid_t kSaver = 54321;  // a user of no file here
    std::filesystem::permissions(temp.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::filesystem::path shared = temp / "Shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::filesystem::path project = shared / "Theirs.mq4";
    ASSERT_TRUE(WriteFileBytes(project, "theirs"));
    ASSERT_EQ(::chown(project.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(project.c_str(), 0666), 0);

    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kSaver, kSaver, kSaver) != 0
            || ::setresuid(kSaver, kSaver, kSaver) != 0)
            _exit(2);
        const bool told = !session.SaveProjectTo(project) && window.errors.size() == 1
            && window.errors[0] == strings::DocumentSaveOthersFile
            && window.errorArguments[0][0] == "Theirs.mq4";
        _exit(told ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFileBytes(project), "theirs");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << "left a file beside it";
}

TEST_F(UnsavedSession, ASaveLargerThanTheSessionAllowsSaysSoAndLeavesNothing)
{
    for (int i = 0; i < 100; ++i)
        AddRect(1, 1, 2 + i * 0.01, 2);
    const std::filesystem::path folder = temp / "projects";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    bool saved = true;
    CZM_SaveErrorMessage recovery;
    {
        marlo::test::ScopedFileSizeLimit limit(8 * 1024);
        ASSERT_TRUE(limit.Holds());
        saved = session.SaveProjectTo(folder / "Large.mq4");
        recovery = DescribeRecoveryWriteError(EFBIG);
    }

    EXPECT_FALSE(saved);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentSaveTooLargeForSession);
    EXPECT_TRUE(window.errorArguments[0][0].ends_with(" KB")) << window.errorArguments[0][0];
    EXPECT_EQ(window.errorArguments[0][1], "8.0 KB");
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "left behind";
    EXPECT_TRUE(session.HasUnsavedChanges());
    // The work kept for recovery meets the same limit.
    EXPECT_EQ(recovery.message, strings::RecoveryWriteTooLarge);
    EXPECT_EQ(recovery.first, "8.0 KB");
}

// A disk quota used up is no full disk: the disk may have room the quota does not allow, so the
// message tells of the quota and what the save needed, never what the disk has free. The kernel
// refuses the writes with the quota's errno in a child process, which reports what it was told.
TEST_F(UnsavedSession, ASaveRefusedByTheDiskQuotaSaysSoAndLeavesNothing)
{
    const std::filesystem::path folder = temp / "projects";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!marlo::test::RefuseFileWritesWith(EDQUOT))
            ::_exit(77);
        const bool saved = session.SaveProjectTo(folder / "Quota.mq4");
        const bool told = window.errors.size() == 1 && window.errors[0] == strings::DocumentSaveQuotaFull
            && window.errorArguments[0][0].ends_with(" KB")
            && (window.errorArguments[0].size() < 2 || window.errorArguments[0][1].empty());
        ::_exit(!saved && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the kernel takes no seccomp filter here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save was not told as the quota";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "left behind";
    // An export meets the same quota.
    const std::filesystem::path svg = folder / "Sign.svg";
    const CZM_SaveErrorMessage exported
        = DescribeExportError({svg, EDQUOT, 5000}, CZM_ExportRefusal::None, svg);
    EXPECT_EQ(exported.message, strings::ExportQuotaFull);
    EXPECT_EQ(exported.first, "4.9 KB");
}

TEST_F(UnsavedSession, ASaveToADiskMountedReadOnlySaysSoWhateverTheFilesPermissions)
{
    // Root is not stopped by permission bits, so only the mount itself can refuse here.
    marlo::test::SmallDisk disk(256 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    const std::filesystem::path writable = disk / "Shop sign.mq4";
    const std::filesystem::path locked = disk / "Locked.mq4";
    ASSERT_TRUE(WriteFileBytes(writable, "kept"));
    ASSERT_TRUE(WriteFileBytes(locked, "kept"));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    ASSERT_TRUE(disk.MakeReadOnly());
    for (const std::filesystem::path& file : {writable, locked, disk / "New.mq4"}) {
        window.errors.clear();
        window.errorArguments.clear();
        EXPECT_FALSE(session.SaveProjectTo(file));
        ASSERT_EQ(window.errors.size(), 1u) << file;
        EXPECT_EQ(window.errors[0], strings::DocumentSaveReadOnlyDisk) << file;
        EXPECT_EQ(window.errorArguments[0][0], disk.path().string()) << file;
        EXPECT_TRUE(session.HasUnsavedChanges());
    }
    EXPECT_EQ(ReadFileBytes(writable), "kept");
}

TEST_F(UnsavedSession, SavedProjectReopensAndPassesXmllint)
{
    const std::filesystem::path file = temp / "Round Trip.mq4";
    window.saveChoice = file;
    EXPECT_TRUE(session.CmdSaveAs());
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::string_view(Document().GetTitle()), "Round Trip");
    EXPECT_EQ(window.title, "Round Trip - Marlo");
    EXPECT_FALSE(session.HasUnsavedChanges());
    if (HasProgram("xmllint")) {
        std::string output;
        EXPECT_EQ(RunProgram({"xmllint", "--noout", file.string()}, &output), 0) << output;
    }

    // A save killed half-way left its side file; opening the project clears it away.
    const std::filesystem::path side = temp / ".Round Trip.mq4.saving-Zq81xK";
    ASSERT_TRUE(WriteFileBytes(side, "<xml half"));
    std::filesystem::last_write_time(side, std::filesystem::last_write_time(file) - std::chrono::minutes(5));

    SessionFixture other;
    EXPECT_TRUE(other.session.OpenPath(file, CZM_OpenFlags::None));
    EXPECT_FALSE(std::filesystem::exists(side));
    EXPECT_EQ(other.Page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(other.Document().GetFilePath().GetFsPath(), file);
    EXPECT_EQ(other.window.title, "Round Trip - Marlo");
    EXPECT_FALSE(other.session.HasUnsavedChanges());
    EXPECT_EQ(other.window.recentCount, 1u);

    // One that a save killed just before the open left cannot be told from a save just begun:
    // it stays through the open, and goes when the project closes.
    const std::filesystem::path young = temp / ".Round Trip.mq4.saving-Pw02sD";
    ASSERT_TRUE(WriteFileBytes(young, "<xml ha"));
    SessionFixture third;
    EXPECT_TRUE(third.session.OpenPath(file, CZM_OpenFlags::None));
    EXPECT_TRUE(std::filesystem::exists(young));
    std::filesystem::last_write_time(young, std::filesystem::last_write_time(file) - std::chrono::minutes(5));
    EXPECT_TRUE(third.session.NewDocument());
    EXPECT_FALSE(std::filesystem::exists(young));
}

TEST_F(UnsavedSession, ACorruptProjectChangesNothing)
{
    const std::filesystem::path good = temp / "good.mq4";
    ASSERT_TRUE(session.SaveProjectTo(good));
    const std::string text = ReadFileBytes(good);
    const std::filesystem::path bad = temp / "bad.mq4";
    ASSERT_TRUE(WriteFileBytes(bad, std::string_view(text).substr(0, text.size() / 2)));
    session.SetDocumentModified();

    CZM_TalvoDocument* before = &Document();
    for (const CZM_OpenFlags flags : {CZM_OpenFlags::None, CZM_OpenFlags::IntoCurrent}) {
        window.errors.clear();
        window.errorArguments.clear();
        EXPECT_FALSE(session.OpenPath(bad, flags));
        ASSERT_EQ(window.errors.size(), 1u);
        EXPECT_EQ(window.errors[0], strings::DocumentReadFailed);
        EXPECT_EQ(window.errorArguments[0], std::vector<std::string> {"bad.mq4"});
        EXPECT_EQ(&Document(), before);
        EXPECT_EQ(Document().GetPageCount(), 1);
        EXPECT_EQ(ObjectCount(), 1);
        EXPECT_EQ(Document().GetFilePath().GetFsPath(), good);
        EXPECT_TRUE(session.HasUnsavedChanges());
    }
    // Save still writes the document's own file, never the file that failed to open.
    EXPECT_TRUE(session.CmdSave());
    EXPECT_EQ(ReadFileBytes(bad).size(), text.size() / 2);

    // The recovery forms that waited while the replacement was read are made once it failed.
    session.GetUndoManager()->MakeAutosaveForms();
    EXPECT_FALSE(session.OpenPath(bad, CZM_OpenFlags::None));
    ASSERT_TRUE(session.GetUndoManager()->WantsAutosaveSlice());
    EXPECT_FALSE(session.AutosaveSlice());
    EXPECT_FALSE(session.GetUndoManager()->WantsAutosaveSlice());
}

// A good project with a picture, opened while the disk of the pictures' working copies is full:
// the message says so, never that the file is damaged, and the open document stays.
TEST_F(UnsavedSession, AProjectWhosePicturesCannotBeKeptOnAFullDiskIsNotCalledDamaged)
{
    const std::filesystem::path file = SaveProjectWithAPicture();
    ASSERT_FALSE(file.empty());

    marlo::test::SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    std::ofstream(disk / "filler") << std::string(64 * 1024, 'x');
    CZM_FilePath& assets = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets);
    const CZM_FilePath kept = std::exchange(assets, CZM_FilePath(disk.path()));
    window.errors.clear();
    window.errorArguments.clear();
    const bool opened = session.OpenPath(file, CZM_OpenFlags::None);
    assets = kept;
    EXPECT_FALSE(opened);
    EXPECT_EQ(window.errors, std::vector<StringId> {strings::DocumentPicturesNotKeptDiskFull});
    EXPECT_EQ(window.errorArguments, std::vector<std::vector<std::string>> {{"Photo.mq4"}});
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_TRUE(session.OpenPath(file, CZM_OpenFlags::None)) << "with room again";
}

// The kernel's own refusal of the pictures' copies, a used-up quota told apart from a full disk:
// making room on the disk would not lift a quota.
TEST_F(UnsavedSession, AProjectWhosePicturesCopiesAreRefusedSaysWhyTheDiskRefusedThem)
{
    const std::filesystem::path file = SaveProjectWithAPicture();
    ASSERT_FALSE(file.empty());
    // An empty folder of working copies: the open has to write the picture's copy afresh.
    const std::filesystem::path copies = temp / "copies";
    ASSERT_TRUE(std::filesystem::create_directory(copies));
    CZM_FilePath& assets = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets);
    const CZM_FilePath kept = std::exchange(assets, CZM_FilePath(copies));

    const struct {
        int error;
        StringId told;
    } cases[] = {{EDQUOT, strings::DocumentPicturesNotKeptQuotaFull},
                 {ENOSPC, strings::DocumentPicturesNotKeptDiskFull}};
    for (const auto& refusal : cases) {
        SCOPED_TRACE(std::strerror(refusal.error));
        const std::optional<int> outcome = marlo::test::RunRefusingFileWrites(refusal.error, [&] {
            window.errors.clear();
            window.errorArguments.clear();
            if (session.OpenPath(file, CZM_OpenFlags::None))
                return 1;
            if (window.errors != std::vector<StringId> {refusal.told}
                || window.errorArguments != std::vector<std::vector<std::string>> {{"Photo.mq4"}})
                return 2;
            return ObjectCount() == 3 && session.HasUnsavedChanges() ? 0 : 3;
        });
        if (!outcome) {
            assets = kept;
            GTEST_SKIP() << "the kernel takes no seccomp filter here";
        }
        EXPECT_EQ(*outcome, 0) << "1: it opened, 2: another message, 3: the open document changed";
    }
    assets = kept;
}

TEST_F(UnsavedSession, AnOlderVersionsProjectIsRefusedWithItsOwnMessage)
{
    InstallLegacyDrelmCodecs();
    const std::filesystem::path old = temp / "old.drelm2";
    const std::string text = "<xml><zorvek_file version_major=\"2\"><talvo2_data/></zorvek_file></xml>";
    ASSERT_TRUE(WriteFileBytes(old, text));
    CZM_TalvoDocument* before = &Document();
    for (const CZM_OpenFlags flags : {CZM_OpenFlags::None, CZM_OpenFlags::IntoCurrent}) {
        window.errors.clear();
        window.errorArguments.clear();
        EXPECT_FALSE(session.OpenPath(old, flags));
        ASSERT_EQ(window.errors.size(), 1u);
        EXPECT_EQ(window.errors[0], strings::DocumentOlderVersionOpen);
        EXPECT_EQ(window.errorArguments[0], (std::vector<std::string> {"old.drelm2", "2"}));
        EXPECT_EQ(&Document(), before);
        EXPECT_EQ(ObjectCount(), 1);
    }
    window.errors.clear();
    EXPECT_FALSE(session.SaveProjectTo(temp / "copy.drelm3"));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentOlderVersionSave);
    EXPECT_FALSE(std::filesystem::exists(temp / "copy.drelm3"));
    EXPECT_EQ(ReadFileBytes(old), text);
    SetLegacyDrelmCodecFactory({});
}

TEST_F(UnsavedSession, AMissingFileIsReportedAndChangesNothing)
{
    EXPECT_FALSE(session.OpenPath(temp / "nowhere.mq4", CZM_OpenFlags::None));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::DocumentFileMissing);
    EXPECT_EQ(window.errorArguments[0], std::vector<std::string> {"nowhere.mq4"});
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(UnsavedSession, OpenAsUntitledCopyKeepsNoPath)
{
    const std::filesystem::path file = temp / "template.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));
    EXPECT_TRUE(session.OpenPath(file, CZM_OpenFlags::Untitled));
    EXPECT_TRUE(Document().GetFilePath().IsEmpty());
    EXPECT_EQ(std::string_view(Document().GetTitle()), "Untitled");
    EXPECT_EQ(window.title, "Untitled - Marlo");
}

TEST_F(UnsavedSession, ImportIntoTheCurrentDocumentAddsPagesAndAsksToSave)
{
    const std::filesystem::path file = temp / "parts.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));
    EXPECT_FALSE(session.HasUnsavedChanges());
    EXPECT_TRUE(session.OpenPath(file, CZM_OpenFlags::IntoCurrent | CZM_OpenFlags::KeepPagesApart));
    EXPECT_EQ(Document().GetPageCount(), 2);
    EXPECT_EQ(Document().GetFilePath().GetFsPath(), file);
    EXPECT_TRUE(session.HasUnsavedChanges());
}

TEST_F(UnsavedSession, AskToSaveOpensOnlyAfterThePrompt)
{
    const std::filesystem::path file = temp / "other.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));
    AddRect(3, 3, 4, 4);
    session.SetDocumentModified();
    window.answers = {Answer::Cancel, Answer::DontSave};
    EXPECT_TRUE(session.OpenPath(file, CZM_OpenFlags::AskToSave));
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_TRUE(session.OpenPath(file, CZM_OpenFlags::AskToSave));
    EXPECT_EQ(ObjectCount(), 1);
}

// A file of an older version's name is not written in this version's format: Save asks where,
// offering the project's own name with this version's extension in its own folder.
TEST_F(UnsavedSession, SaveWritesInPlaceOnlyForThisVersionsProjects)
{
    struct Case {
        const char* name;
        const char* proposed;  // nothing: written in place
    };
    for (const Case& c : {Case {"a.pvy4", nullptr}, Case {"b.MQ4", nullptr}, Case {"c.drelm3", "c.mq4"},
                          Case {"Kitchen tiles.drelm", "Kitchen tiles.mq4"}}) {
        const std::filesystem::path file = temp / c.name;
        {
            std::ofstream placeholder(file);
        }
        Document().SetFilePath(CZM_FilePath(file));
        window.proposedNames.clear();
        window.projectStartFolders.clear();
        EXPECT_TRUE(session.CmdSave());
        EXPECT_EQ(std::filesystem::file_size(file) > 0, c.proposed == nullptr) << c.name;
        if (c.proposed == nullptr) {
            EXPECT_TRUE(window.proposedNames.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(window.proposedNames, std::vector<std::string> {c.proposed}) << c.name;
        EXPECT_EQ(window.projectStartFolders, std::vector<std::filesystem::path> {temp.path()}) << c.name;
        window.proposedNames.clear();
        EXPECT_TRUE(session.CmdSaveAs());
        EXPECT_EQ(window.proposedNames, std::vector<std::string> {c.proposed}) << c.name << ", Save As";
    }
}

// A project of this version that bears an older version's name (renamed by hand, or kept so by
// a folder of older work) opens; Save keeps its name and folder, and the older file stays.
TEST_F(UnsavedSession, SaveOfAProjectOpenedUnderAnOlderVersionsNameOffersItsOwnName)
{
    InstallLegacyDrelmCodecs();
    const std::filesystem::path folder = temp / "Shop signs";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(session.SaveProjectTo(temp / "written.mq4"));
    const std::filesystem::path older = folder / "Bakery.drelm3";
    std::filesystem::copy_file(temp / "written.mq4", older);
    ASSERT_TRUE(session.OpenPath(older, CZM_OpenFlags::None));
    AddRect(2, 1, 3, 2);
    session.SetDocumentModified();
    const std::string before = ReadFileBytes(older);
    window.proposedNames.clear();
    window.projectStartFolders.clear();
    window.saveChoice = folder / "Bakery.mq4";
    EXPECT_TRUE(session.CmdSave());
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Bakery.mq4"});
    EXPECT_EQ(window.projectStartFolders, std::vector<std::filesystem::path> {folder});
    EXPECT_EQ(ReadFileBytes(older), before);
    EXPECT_EQ(ShapesIn(folder / "Bakery.mq4"), ObjectCount());
    EXPECT_FALSE(session.HasUnsavedChanges());
    SetLegacyDrelmCodecFactory({});
}

TEST_F(UnsavedSession, SaveOfAProjectWhoseFolderWasRenamedAsksWhereWithTheProjectsName)
{
    const std::filesystem::path folder = temp / "cards";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(session.SaveProjectTo(folder / "Spring cards.mq4"));
    std::filesystem::rename(folder, temp / "cards, old");  // in the file manager, while it is open
    session.SetDocumentModified();
    window.proposedNames.clear();
    EXPECT_TRUE(session.CmdSave());
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Spring cards.mq4"});
    // The chooser starts where the project was, as near as the folders are still there.
    EXPECT_EQ(window.projectStartFolders.back(), folder);
}

TEST_F(UnsavedSession, SaveAsStartsInTheProjectsOwnFolder)
{
    // Untitled: the chooser is given no folder of its own and shows the projects folder.
    window.saveChoice = std::nullopt;
    EXPECT_TRUE(session.CmdSaveAs());
    ASSERT_EQ(window.projectStartFolders.size(), 1u);
    EXPECT_TRUE(window.projectStartFolders.back().empty());

    // Kept in a folder of the user's own: its copy is offered beside it, under its name.
    const std::filesystem::path folder = temp / "Client work";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(session.SaveProjectTo(folder / "Van door.mq4"));
    window.proposedNames.clear();
    EXPECT_TRUE(session.CmdSaveAs());
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Van door.mq4"});
    EXPECT_EQ(window.projectStartFolders.back(), folder);
}

namespace {

/// Another running copy saves its own work of `shapes` rectangles over the project, as it was
/// when that copy opened it (`opened`). Its save stops once it has checked the file and holds
/// it: `inGap` gets a byte then, and it goes on to replace the file once `goOn` gives one.
/// Answers the other copy's process.
pid_t SaveInAnotherCopy(const std::filesystem::path& project, const std::optional<CZM_FileStamp>& opened,
                        int shapes, int inGap, int goOn)
{
    const pid_t other = ::fork();
    if (other != 0)
        return other;
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    for (int i = 0; i < shapes; ++i)
        (void)document.GetCurrentPage()->AddLayer(marlo::test::RectInches(i, 3, i + 0.5, 3.5),
                                                  CZM_LayerFlags::None, nullptr);
    CZM_SafeFileWriter::SetReplaceHook([&](const std::filesystem::path&) {
        if (::write(inGap, "!", 1) != 1)
            _exit(2);
        // A bound only a hung test reaches: the other copy's save then leaves the file as it is
        // and the test fails, not hangs.
        pollfd waitFor {goOn, POLLIN, 0};
        char byte = 0;
        if (::poll(&waitFor, 1, 60'000) != 1 || ::read(goOn, &byte, 1) != 1)
            _exit(3);
    });
    CZM_TalvoDrelmWriter writer;
    writer.GuardReplace(opened);
    _exit(writer.Save(project, document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)) ? 0 : 1);
}

}  // namespace

// Two copies have the project open and save it at once: the other copy's save has checked the
// file and is about to replace it when this copy's save comes to replace it too. This copy must
// find the other's work there and ask, not replace it unseen.
TEST_F(UnsavedSession, ASaveThatMeetsAnotherCopysSaveAtTheReplaceAsksFirst)
{
    for (const CZM_ChangedFileAnswer answer :
         {CZM_ChangedFileAnswer::Cancel, CZM_ChangedFileAnswer::Replace}) {
        const bool replace = answer == CZM_ChangedFileAnswer::Replace;
        SCOPED_TRACE(replace ? "replaced" : "cancelled");
        const std::filesystem::path project = temp / (replace ? "replaced.mq4" : "cancelled.mq4");
        ASSERT_TRUE(session.SaveProjectTo(project));
        AddRect(2, 1, 3, 2);
        session.SetDocumentModified();
        window.changedFiles.clear();
        window.changedFileAnswer = answer;

        std::array<int, 2> inGap {};
        std::array<int, 2> goOn {};
        ASSERT_EQ(::pipe(inGap.data()), 0);
        ASSERT_EQ(::pipe(goOn.data()), 0);
        const pid_t other = SaveInAnotherCopy(project, CZM_FileStamp::Of(project), 3, inGap[1], goOn[0]);
        ASSERT_GT(other, 0);
        char byte = 0;
        ASSERT_EQ(::read(inGap[0], &byte, 1), 1);
        // Once this copy's save waits for the file, the other copy's goes on and ends.
        int status = -1;
        CZM_SafeFileWriter::SetLockWaitHook([&](const std::filesystem::path&) {
            if (::write(goOn[1], "!", 1) == 1)
                (void)::waitpid(other, &status, 0);
        });
        EXPECT_EQ(session.CmdSave(), replace);
        CZM_SafeFileWriter::SetLockWaitHook({});
        const bool waited = status != -1;
        if (!waited) {
            (void)::write(goOn[1], "!", 1);
            (void)::waitpid(other, &status, 0);
        }
        for (const int end : {inGap[0], inGap[1], goOn[0], goOn[1]})
            ::close(end);
        EXPECT_TRUE(waited) << "this copy's save never waited for the other's";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy's save failed";

        EXPECT_EQ(window.changedFiles, std::vector<std::string> {project.filename().string()});
        EXPECT_EQ(ShapesIn(project), replace ? ObjectCount() : 3);
        EXPECT_EQ(session.HasUnsavedChanges(), !replace);
    }
}

// Another copy stopped in the middle of its save (SIGSTOP, or hung) holds the project file's
// lock. Save must not wait for it with the window frozen: the user is asked, Cancel keeps the
// work open and unsaved with the file as it was, and a pending Quit does not run; Try Again once
// the other copy has let go saves.
TEST_F(UnsavedSession, ASaveThatAnotherCopyKeepsBusyAsksAndLosesNothing)
{
    const std::filesystem::path project = temp / "Spring cards.mq4";
    ASSERT_TRUE(session.SaveProjectTo(project));
    AddRect(2, 1, 3, 2);
    session.SetDocumentModified();
    const std::string saved = ReadFileBytes(project);
    int held = ::open(project.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    window.answers = {Answer::Save};
    EXPECT_FALSE(session.RequestQuit());
    EXPECT_EQ(window.busyFiles, std::vector<std::string> {"Spring cards.mq4"});
    EXPECT_EQ(window.quits, 0);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_EQ(ReadFileBytes(project), saved);
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();

    // The other copy goes on (or ends) while the question is up.
    window.busyFiles.clear();
    window.busyRetries = {true};
    window.onBusyQuestion = [&] {
        ::close(held);
        held = -1;
    };
    EXPECT_TRUE(session.CmdSave());
    EXPECT_EQ(window.busyFiles.size(), 1u);
    EXPECT_FALSE(session.HasUnsavedChanges());
    EXPECT_EQ(ShapesIn(project), ObjectCount());
    EXPECT_EQ(held, -1);
}

// The project file goes while its work is open (deleted, or moved by another program): a failed
// save, undo back to what was saved, and Quit still keep the work as unsaved.
TEST_F(UnsavedSession, WorkWhoseProjectFileWentCountsAsUnsavedWhateverIsUndone)
{
    const std::filesystem::path project = temp / "Spring cards.mq4";
    ASSERT_TRUE(session.SaveProjectTo(project));
    EXPECT_FALSE(session.HasUnsavedChanges());
    ASSERT_TRUE(session.PlaceObject(marlo::test::RectInches(3, 1, 4, 2), CZM_PlaceFlags::KeepPosition, 0, 0));
    std::filesystem::remove(project);
    window.saveChoice.reset();  // the chooser Save opens for the missing file is cancelled
    EXPECT_TRUE(session.CmdSave());
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_TRUE(session.HasUnsavedChanges());
    window.answers = {Answer::Cancel};
    EXPECT_FALSE(session.RequestQuit());
    EXPECT_EQ(window.prompts, 1);
}

TEST_F(UnsavedSession, SaveAsProposesTheFileNameUpToThirtyCharacters)
{
    const std::string thirty = std::string(26, 'n') + ".mq4";
    const std::string thirtyOne = std::string(27, 'n') + ".mq4";
    for (const std::string& name : {thirty, thirtyOne}) {
        ASSERT_TRUE(session.SaveProjectTo(temp / name));
        window.proposedNames.clear();
        EXPECT_TRUE(session.CmdSaveAs());
        ASSERT_EQ(window.proposedNames.size(), 1u);
        EXPECT_EQ(window.proposedNames[0], name == thirty ? thirty : "Untitled.mq4");
    }
}

TEST_F(UnsavedSession, ALoadedMaterialLargerThanItsMatIsClipped)
{
    ASSERT_TRUE(Document().SetMatSizeMilli(12000, 12000));
    ASSERT_TRUE(Document().SetMaterialSizeMilli(12000, 12000));
    const std::filesystem::path file = temp / "wide.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));
    // Make the file's material larger than its mat.
    std::string text = ReadFileBytes(file);
    const std::size_t at = text.find("material_wu=\"12000\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 19, "material_wu=\"15000\"");
    ASSERT_TRUE(WriteFileBytes(file, text));

    SessionFixture other;
    ASSERT_TRUE(other.session.OpenPath(file, CZM_OpenFlags::None));
    EXPECT_EQ(other.Document().GetMaterialSizeMilli().first, 12000);
}

TEST_F(UnsavedSession, ChangesWithoutAnUndoStepAskToSave)
{
    ASSERT_TRUE(session.SaveProjectTo(temp / "saved.mq4"));
    EXPECT_FALSE(session.HasUnsavedChanges());
    session.SetDocumentModified();
    EXPECT_TRUE(session.HasUnsavedChanges());
}

/// Every time `from` occurs in the text, `to` instead.
std::string ReplacedEverywhere(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> GlyphFontNames(const CZM_TalvoPage& page)
{
    std::vector<std::string> names;
    const auto* text = CZM_TalvoObjectGroupText::FromObject(page.GetRoot().GetChild(0));
    for (int i = 0; text != nullptr && i < text->GetGlyphCount(); ++i)
        names.emplace_back(std::string_view(text->GetGlyph(i)->GetFont().GetName()));
    return names;
}

TEST(MissingFonts, AFontThatIsNotInstalledIsAskedAboutAndKeptUnlessTheUserReplacesIt)
{
    CZM_TalvoFontManager fonts;
    ASSERT_TRUE(fonts.LoadSystemFonts(FontLoad::Replace));
    fonts.SortAndRemoveDuplicates();
    const CZM_TalvoFont* sans = fonts.FindByName("Liberation Sans", FontListKind::All);
    if (sans == nullptr) {
        GTEST_SKIP() << "Liberation Sans is not installed";
    }
    // A project with "Hi" in Liberation Sans, then the same naming a font nobody has, and Arial.
    SessionFixture saved;
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    for (const char c : std::string_view("Hi")) {
        CZM_TalvoGlyphRequest request;
        request.code = static_cast<std::uint16_t>(c);
        request.font = sans;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        ASSERT_TRUE(glyph->BuildFromFont(request));
        ASSERT_TRUE(text->InsertGlyph(std::move(glyph), nullptr));
    }
    (void)saved.Page().AddLayer(std::move(text), CZM_LayerFlags::None, nullptr);
    ASSERT_TRUE(saved.session.SaveProjectTo(saved.temp / "sans.mq4"));
    const std::string project = ReadFileBytes(saved.temp / "sans.mq4");
    ASSERT_NE(project.find("name=\"Liberation Sans\""), std::string::npos);
    const std::filesystem::path missing = saved.temp / "missing.mq4";
    const std::filesystem::path arial = saved.temp / "arial.mq4";
    ASSERT_TRUE(
        WriteFileBytes(missing, ReplacedEverywhere(project, "Liberation Sans", "Marlo Missing Sans")));
    ASSERT_TRUE(WriteFileBytes(arial, ReplacedEverywhere(project, "Liberation Sans", "Arial")));
    const std::vector<std::string> kept(2, "Marlo Missing Sans");
    const std::vector<std::string> replaced(2, "Liberation Sans");

    // Replacing nothing: the text keeps the font's name, and saving writes it back.
    {
        SessionFixture other;
        ASSERT_TRUE(other.session.OpenPath(missing, CZM_OpenFlags::None));
        EXPECT_EQ(other.window.missingFonts, std::vector<std::string> {"Marlo Missing Sans"});
        EXPECT_EQ(GlyphFontNames(other.Page()), kept);
        EXPECT_FALSE(other.session.HasUnsavedChanges());
        const std::filesystem::path again = other.temp / "again.mq4";
        ASSERT_TRUE(other.session.SaveProjectTo(again));
        const std::string written = ReadFileBytes(again);
        EXPECT_NE(written.find("name=\"Marlo Missing Sans\""), std::string::npos);
        EXPECT_EQ(written.find("Liberation"), std::string::npos);
    }
    // The user's choice goes into every glyph of the font and counts as a change.
    {
        SessionFixture other;
        other.window.fontReplacement = "Liberation Sans";
        ASSERT_TRUE(other.session.OpenPath(missing, CZM_OpenFlags::None));
        EXPECT_EQ(other.window.missingFonts.size(), 1u);
        EXPECT_EQ(GlyphFontNames(other.Page()), replaced);
        EXPECT_TRUE(other.session.HasUnsavedChanges());
    }
    // Arial is installed here as fontconfig's stand-in: nothing is asked.
    {
        SessionFixture other;
        ASSERT_TRUE(other.session.OpenPath(arial, CZM_OpenFlags::None));
        EXPECT_TRUE(other.window.missingFonts.empty());
        EXPECT_EQ(GlyphFontNames(other.Page()), replaced);
    }
}

}  // namespace

// Another program rewrites the saved project in place with as many bytes and sets its time back
// to what it was (an editor that keeps file times, a copy with `touch -r`, a disk that keeps
// whole seconds only): the next Save must still ask before replacing that work.
TEST_F(UnsavedSession, ASaveAsksWhenAnotherProgramRewroteTheFileWithItsSizeAndTime)
{
    const std::filesystem::path project = temp / "Spring cards.mq4";
    ASSERT_TRUE(session.SaveProjectTo(project));
    AddRect(2, 1, 3, 2);
    session.SetDocumentModified();
    struct stat saved { };
    ASSERT_EQ(::stat(project.c_str(), &saved), 0);
    std::string theirs = ReadFileBytes(project);
    theirs.replace(theirs.rfind("</"), 2, "<!");  // the same size, other bytes
    {
        std::ofstream out(project, std::ios::binary | std::ios::in | std::ios::out);
        out.write(theirs.data(), static_cast<std::streamsize>(theirs.size()));
    }
    const timespec times[2] = {saved.st_atim, saved.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, project.c_str(), times, 0), 0);

    window.changedFiles.clear();
    window.changedFileAnswer = CZM_ChangedFileAnswer::Cancel;
    EXPECT_FALSE(session.CmdSave() && !session.HasUnsavedChanges());
    EXPECT_EQ(window.changedFiles, std::vector<std::string> {project.filename().string()});
    EXPECT_EQ(ReadFileBytes(project), theirs);
}
