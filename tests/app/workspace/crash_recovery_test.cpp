#include "app/workspace/document_session.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/project_lock.h"
#include "foundation/images/image.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "session_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iterator>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using marlo::test::RectInches;
using marlo::test::SessionFixture;

/// Runs a copy of the program's document side in a child process that autosaves a page with
/// `objects` rectangles, and the picture file when one is given (as a picture and as the pattern
/// fill of a rectangle), and is then killed, leaving its autosave set behind in `undoRoot`. The
/// child keeps its working pictures in `scratch`, its own as a crashed run's are.
void LeaveWorkBehind(const std::filesystem::path& undoRoot, int objects,
                     const std::filesystem::path& project = {}, const std::filesystem::path& picture = {},
                     const std::filesystem::path& scratch = {})
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CZM_TalvoDocument document;
        if (!project.empty())
            document.SetFilePath(CZM_FilePath(project));
        (void)document.AppendPage(document.CreatePage());
        for (int i = 0; i < objects; ++i)
            (void)document.GetCurrentPage()->AddLayer(RectInches(i, 0, i + 0.5, 0.5), CZM_LayerFlags::None,
                                                      nullptr);
        if (!picture.empty()) {
            CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets) = CZM_FilePath(scratch);
            auto image = std::make_unique<CZM_TalvoObjectImage>();
            if (!image->ImportFile(CZM_FilePath(picture))) {
                _exit(1);
            }
            (void)document.GetCurrentPage()->AddLayer(std::move(image), CZM_LayerFlags::None, nullptr);
            CZM_TalvoPatternFill fill;
            if (!fill.ImportFile(CZM_FilePath(picture), nullptr)) {
                _exit(1);
            }
            auto shape = RectInches(3, 0, 4, 1);
            shape->SetFillType(CZM_FillType::Pattern);
            (void)shape->SetPatternFill(&fill);
            (void)document.GetCurrentPage()->AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        }
        CZM_UndoManager_Talvo undo(document, 0, CZM_FilePath(undoRoot));
        // The project as the child opened it, which the session tells its autosave.
        if (!project.empty())
            undo.GetAutosave().SetProjectStamp(CZM_FileStamp::Of(project));
        (void)undo.GetAutosave().Write(document, CZM_AutosaveFlags::AllPages);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(CrashRecovery, RestoresThePagesAndStillAsksToSave)
{
    SessionFixture fixture;
    LeaveWorkBehind(fixture.temp / "undo", 3);
    EXPECT_TRUE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.window.recoveryQuestions, 1);
    EXPECT_EQ(fixture.Page().GetRoot().GetChildCount(), 3);
    EXPECT_TRUE(fixture.session.HasUnsavedChanges());
    EXPECT_EQ(fixture.window.title, "Untitled - Marlo");
    fixture.window.answers = {CZM_SaveChangesAnswer::Cancel};
    EXPECT_FALSE(fixture.session.RequestQuit());
    EXPECT_EQ(fixture.window.prompts, 1);

    // The restored work is in this run's own autosave now, so another crash keeps it.
    std::vector<CZM_FilePath> left;
    CZM_TalvoDocument probe;
    CZM_UndoManager_Talvo other(probe, 0, CZM_FilePath(fixture.temp / "undo"));
    EXPECT_FALSE(other.GetAutosave().FindRecoverable(left));
}

TEST(CrashRecovery, RestoredWorkOfAProjectKeepsItsNameAndSavesBackToIt)
{
    SessionFixture fixture;
    const std::filesystem::path project = fixture.temp / "Spring cards.mq4";
    ASSERT_TRUE(fixture.session.SaveProjectTo(project));  // saved once, then the work went on
    const auto saved = std::filesystem::file_size(project);
    LeaveWorkBehind(fixture.temp / "undo", 2, project);
    // The crash cut a save of the project short; taking the project up again clears its side file.
    const std::filesystem::path side = fixture.temp / ".Spring cards.mq4.saving-Kq3w9e";
    ASSERT_TRUE(marlo::test::WriteFileBytes(side, "<xml half"));
    std::filesystem::last_write_time(side,
                                     std::filesystem::last_write_time(project) - std::chrono::minutes(5));
    ASSERT_TRUE(fixture.session.OfferCrashRecovery());
    EXPECT_FALSE(std::filesystem::exists(side));
    EXPECT_EQ(fixture.window.title, "Spring cards - Marlo");
    EXPECT_TRUE(fixture.session.HasUnsavedChanges());
    // Started with the project named (from a file manager), its file does not replace the work.
    EXPECT_TRUE(fixture.session.HoldsUnsavedWorkOf(fixture.temp / "." / "Spring cards.mq4"));
    EXPECT_FALSE(fixture.session.HoldsUnsavedWorkOf(fixture.temp / "Autumn cards.mq4"));
    EXPECT_TRUE(fixture.session.CmdSave());
    EXPECT_TRUE(fixture.window.proposedNames.empty()) << "Save asked for a name";
    EXPECT_GT(std::filesystem::file_size(project), saved);
    EXPECT_FALSE(fixture.session.HasUnsavedChanges());
}

namespace {

/// Cuts the project's stamp in every recovery index below the folder down to the four numbers an
/// earlier version kept, without the status-change time.
void StampAsAnEarlierVersion(const std::filesystem::path& undoRoot)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(undoRoot)) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("_talvoauto_"))
            continue;
        std::string index = marlo::test::ReadFileBytes(entry.path());
        const std::size_t at = index.find("file_stamp=\"");
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = index.find('"', at + 12);
        index.erase(index.rfind(':', end), end - index.rfind(':', end));
        ASSERT_TRUE(marlo::test::WriteFileBytes(entry.path(), index));
    }
}

}  // namespace

TEST(CrashRecovery, SaveOfRestoredWorkAsksFirstWhenTheProjectWasSavedElsewhereMeanwhile)
{
    const std::pair<bool, bool> cases[] {{false, false}, {true, false}, {false, true}, {true, true}};
    // Every crashed run is forked before the first recovery, whose threads stay in this process.
    std::vector<std::unique_ptr<SessionFixture>> fixtures;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SessionFixture& fixture = *fixtures.emplace_back(std::make_unique<SessionFixture>());
        const std::filesystem::path project = fixture.temp / "cards.mq4";
        ASSERT_TRUE(fixture.session.SaveProjectTo(project));
        LeaveWorkBehind(fixture.temp / "undo", 2, project);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto [savedElsewhere, earlierIndex] = cases[i];
        SCOPED_TRACE(savedElsewhere ? "another copy saved the project meanwhile" : "nothing wrote it since");
        SCOPED_TRACE(earlierIndex ? "the recovery set of an earlier version" : "this version's recovery set");
        SessionFixture& fixture = *fixtures[i];
        const std::filesystem::path project = fixture.temp / "cards.mq4";
        if (earlierIndex)
            StampAsAnEarlierVersion(fixture.temp / "undo");
        const std::string theirs = "the other copy's save";
        if (savedElsewhere) {  // a save writes aside and renames: a new file in the project's place
            ASSERT_TRUE(marlo::test::WriteFileBytes(fixture.temp / "aside", theirs));
            std::filesystem::rename(fixture.temp / "aside", project);
        }
        ASSERT_TRUE(fixture.session.OfferCrashRecovery());
        fixture.window.changedFileAnswer = CZM_ChangedFileAnswer::Cancel;
        (void)fixture.session.CmdSave();
        EXPECT_EQ(fixture.window.changedFiles.size(), savedElsewhere ? 1u : 0u);
        EXPECT_EQ(marlo::test::ReadFileBytes(project) == theirs, savedElsewhere);
        EXPECT_EQ(fixture.session.HasUnsavedChanges(), savedElsewhere);
    }
}

TEST(CrashRecovery, DecliningDiscardsTheWorkAndNothingIsOfferedAgain)
{
    SessionFixture fixture;
    LeaveWorkBehind(fixture.temp / "undo", 2);
    fixture.window.recoverAnswer = false;
    EXPECT_FALSE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.Page().GetRoot().GetChildCount(), 0);
    EXPECT_FALSE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.window.recoveryQuestions, 1);
}

TEST(CrashRecovery, SetsThatCannotBeShownStayForTheNextStart)
{
    SessionFixture fixture;
    LeaveWorkBehind(fixture.temp / "undo", 1);
    LeaveWorkBehind(fixture.temp / "undo", 2);
    EXPECT_TRUE(fixture.session.OfferCrashRecovery());
    const int restored = fixture.Page().GetRoot().GetChildCount();
    EXPECT_TRUE(restored == 1 || restored == 2);

    // The next start finds what this run leaves once it has ended cleanly: its own folder goes.
    SessionFixture next;
    std::filesystem::copy(fixture.temp / "undo", next.temp / "undo",
                          std::filesystem::copy_options::recursive
                              | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(next.temp / "undo" / std::to_string(::getpid()));
    EXPECT_TRUE(next.session.OfferCrashRecovery());
    EXPECT_EQ(next.Page().GetRoot().GetChildCount(), 3 - restored);
}

// The newer of two sets does not read (the disk that holds its pages is away): the user hears of
// it once, with the project it holds and where its files stay, and gets the older set. The
// unread set is kept, not offered again while it does not read, and offered once it does.
TEST(CrashRecovery, ASetThatDoesNotReadIsToldOfOnceKeptAndOfferedAgainOnceItReads)
{
    SessionFixture fixture;
    const std::filesystem::path root = fixture.temp / "undo";
    const auto setsLeft = [&] {
        std::vector<std::filesystem::path> indexes;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.path().filename() == CZM_TalvoAutosave::kIndexName
                && entry.path().parent_path().parent_path().filename() != std::to_string(::getpid()))
                indexes.push_back(entry.path());
        return indexes;
    };
    LeaveWorkBehind(root, 1);
    const std::filesystem::path older = setsLeft().at(0);
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(older) - std::chrono::hours(1));
    LeaveWorkBehind(root, 2, fixture.temp / "Spring cards.mq4");
    std::filesystem::path newer;
    for (const std::filesystem::path& index : setsLeft())
        newer = index == older ? newer : index;
    ASSERT_FALSE(newer.empty());
    const std::filesystem::path away = fixture.temp / "away";
    std::filesystem::create_directory(away);
    for (const auto& entry : std::filesystem::directory_iterator(newer.parent_path()))
        if (entry.path().filename().string().starts_with("_sa_"))
            std::filesystem::rename(entry.path(), away / entry.path().filename());

    EXPECT_TRUE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.Page().GetRoot().GetChildCount(), 1);
    ASSERT_EQ(fixture.window.notes, std::vector<StringId> {strings::RecoveryUnreadableProject});
    ASSERT_EQ(fixture.window.noteArguments.at(0).size(), 3u);
    EXPECT_EQ(fixture.window.noteArguments[0][0], "Spring cards.mq4");
    EXPECT_EQ(fixture.window.noteArguments[0][2], newer.parent_path().string());
    EXPECT_TRUE(std::filesystem::exists(newer));

    // The next start finds only the set that does not read: nothing is asked or said.
    EXPECT_FALSE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.window.recoveryQuestions, 1);
    EXPECT_EQ(fixture.window.notes.size(), 1u);

    for (const auto& entry : std::filesystem::directory_iterator(away))
        std::filesystem::rename(entry.path(), newer.parent_path() / entry.path().filename());
    EXPECT_TRUE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.window.recoveryQuestions, 2);
    EXPECT_EQ(fixture.Page().GetRoot().GetChildCount(), 2);
    EXPECT_EQ(fixture.window.notes.size(), 1u);
    EXPECT_TRUE(setsLeft().empty());
}

TEST(CrashRecovery, TheSetWrittenLastComesBackWhateverItsProcessId)
{
    // Process ids wrap and grow digits, so the later run may have the id that sorts first.
    SessionFixture fixture;
    const std::filesystem::path root = fixture.temp / "undo";
    const auto renameNewFolder = [&](const std::string& name) {
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            const std::string folder = entry.path().filename().string();
            if (folder != std::to_string(::getpid()) && folder.size() < 10)
                std::filesystem::rename(entry.path(), root / name);
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / name))
            if (entry.path().filename() == CZM_TalvoAutosave::kIndexName)
                return entry.path();
        return std::filesystem::path();
    };
    LeaveWorkBehind(root, 1);
    const std::filesystem::path older = renameNewFolder("4294967295");
    LeaveWorkBehind(root, 2);
    const std::filesystem::path newer = renameNewFolder("4294967294");
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(newer) - std::chrono::hours(1));

    EXPECT_TRUE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.Page().GetRoot().GetChildCount(), 2);
}

// The crashed run's working pictures are gone by the next start (its scratch folder is cleared,
// or the machine restarted): the recovered page must still show the picture and the pattern.
TEST(CrashRecovery, PicturesComeBackWithTheirPixelsAfterTheCrashedRunsFilesAreGone)
{
    SessionFixture fixture;
    QImage photo(192, 96, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const std::filesystem::path png = fixture.temp / "photo.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(png.string()), "PNG"));
    const std::filesystem::path scratch = fixture.temp / "crashed run";
    ASSERT_TRUE(std::filesystem::create_directory(scratch));
    LeaveWorkBehind(fixture.temp / "undo", 0, {}, png, scratch);
    std::filesystem::remove_all(scratch);

    ASSERT_TRUE(fixture.session.OfferCrashRecovery());
    ASSERT_EQ(fixture.Page().GetRoot().GetChildCount(), 2);
    const auto* image = dynamic_cast<const CZM_TalvoObjectImage*>(fixture.Page().GetRoot().GetChild(0));
    ASSERT_NE(image, nullptr);
    CZM_Image stored;
    ASSERT_TRUE(image->LoadStoredImage(stored));
    EXPECT_EQ(stored.GetWidth(), 192);
    const CZM_TalvoPatternFill* fill = nullptr;
    ASSERT_EQ(fixture.Page().GetRoot().GetChild(1)->GetPatternFill(fill), CZM_QueryAnswer::Same);
    CZM_Image tile;
    ASSERT_TRUE(fill != nullptr && fill->LoadStoredImage(tile));
    EXPECT_EQ(tile.GetWidth(), 192);
    EXPECT_EQ(tile.GetHeight(), 96);
}

namespace {

/// Where the run that placed a picture was killed: before any autosave named it, while the
/// worker wrote the set that names it, or once that write had ended.
enum class KilledAt { BeforeTheWrite, DuringTheWrite, AfterTheWrite };

/// A child run autosaves a page of two rectangles, places the picture file on it (its working
/// copies in `scratch`, which are never synced) and is killed at `moment`.
void LeaveAPictureBehind(const std::filesystem::path& undoRoot, const std::filesystem::path& picture,
                         const std::filesystem::path& scratch, KilledAt moment)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets) = CZM_FilePath(scratch);
        CZM_TalvoDocument document;
        (void)document.AppendPage(document.CreatePage());
        CZM_TalvoPage& page = *document.GetCurrentPage();
        for (int i = 0; i < 2; ++i)
            (void)page.AddLayer(RectInches(i, 0, i + 0.5, 0.5), CZM_LayerFlags::None, nullptr);
        CZM_UndoManager_Talvo undo(document, 0, CZM_FilePath(undoRoot));
        CZM_TalvoAutosave& autosave = undo.GetAutosave();
        if (!autosave.Write(document, CZM_AutosaveFlags::AllPages))
            _exit(1);
        auto image = std::make_unique<CZM_TalvoObjectImage>();
        if (!image->ImportFile(CZM_FilePath(picture)))
            _exit(1);
        const int id = image->GetId();
        (void)page.AddLayer(std::move(image), CZM_LayerFlags::None, nullptr);
        autosave.MarkPageChanged(page.GetId());
        autosave.MarkObjectChanged(id, false);
        if (moment != KilledAt::BeforeTheWrite
            && !autosave.StartWrite(document, CZM_AutosaveFlags::CurrentPage))
            _exit(1);
        if (moment == KilledAt::AfterTheWrite && !autosave.FinishWrite(true))
            _exit(1);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

// The working copies of a picture are left to the system's flushing: whenever the run that placed
// it dies, the next start gets the page as the last whole write left it, the picture reading whole
// from the set alone, or the page before it.
TEST(CrashRecovery, APictureKilledAroundTheWriteThatNamesItComesBackWholeOrNotAtAll)
{
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(30, 140, 60));
    // When it was killed, and whether the page may come back as it was before the picture, and
    // with the picture.
    const struct {
        KilledAt moment;
        bool before;
        bool with;
    } cases[] {{KilledAt::BeforeTheWrite, true, false},
               {KilledAt::DuringTheWrite, true, true},
               {KilledAt::AfterTheWrite, false, true}};
    // Every crashed run is forked before the first recovery, whose threads stay in this process.
    std::vector<std::unique_ptr<SessionFixture>> fixtures;
    for (const auto& c : cases) {
        SessionFixture& fixture = *fixtures.emplace_back(std::make_unique<SessionFixture>());
        const std::filesystem::path png = fixture.temp / "photo.png";
        ASSERT_TRUE(photo.save(QString::fromStdString(png.string()), "PNG"));
        const std::filesystem::path scratch = fixture.temp / "crashed run";
        ASSERT_TRUE(std::filesystem::create_directory(scratch));
        LeaveAPictureBehind(fixture.temp / "undo", png, scratch, c.moment);
        std::filesystem::remove_all(scratch);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].moment));
        SessionFixture& fixture = *fixtures[i];
        ASSERT_TRUE(fixture.session.OfferCrashRecovery());
        const CZM_TalvoObject& root = fixture.Page().GetRoot();
        const bool before = root.GetChildCount() == 2;
        const bool with = root.GetChildCount() == 3;
        ASSERT_TRUE((before && cases[i].before) || (with && cases[i].with))
            << root.GetChildCount() << " objects";
        if (before)
            continue;
        const auto* image = dynamic_cast<const CZM_TalvoObjectImage*>(root.GetChild(2));
        ASSERT_NE(image, nullptr);
        CZM_Image stored;
        ASSERT_TRUE(image->LoadStoredImage(stored));
        ASSERT_EQ(stored.GetWidth(), 160);
        ASSERT_EQ(stored.GetHeight(), 120);
        std::uint32_t pixel = 0;
        ASSERT_TRUE(stored.GetPixel(80, 119, pixel));  // the last row: a picture cut short lacks it
        EXPECT_EQ(pixel & 0xFFFFFFu, 0x3C8C1Eu);
    }
}

TEST(CrashRecovery, NothingLeftBehindAsksNothing)
{
    SessionFixture fixture;
    EXPECT_FALSE(fixture.session.OfferCrashRecovery());
    EXPECT_EQ(fixture.window.recoveryQuestions, 0);
}

}  // namespace
