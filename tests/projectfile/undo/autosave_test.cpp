#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "text_undo_fixture.h"
#include "undo_fixtures.h"

#include "foundation/files/small_disk.h"
#include "foundation/system/let_go.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_files.h"
#include "support/memory_use.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

using marlo::test::DescribePage;
using marlo::test::MakeRectInches;
using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::UndoFixture;
using marlo::test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

/// Every page's description, whichever is current.
std::string Pages(const CZM_TalvoDocument& document)
{
    std::string out;
    for (int i = 0; i < document.GetPageCount(); ++i)
        out += DescribePage(*document.GetPageAt(i));
    return out;
}

/// Ends the process at once, as a crash would: no destructor runs.
[[noreturn]] void Die()
{
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
}

/// The threads of this process.
std::size_t ThreadCount()
{
    std::error_code error;
    const auto tasks = fs::directory_iterator("/proc/self/task", error);
    return static_cast<std::size_t>(std::distance(fs::begin(tasks), fs::end(tasks)));
}

/// The threads the process starts with (the thread checker's own among them).
const std::size_t kThreadsAtStart = ThreadCount();

/// Forks a child that stands for a run of the program. The thread checker follows no child of a
/// process that has threads of its own (a recovery leaves its walks' threads), and ends it at its
/// first thread: a test forks each of its runs before its own work starts any. Checked where the
/// test runs alone in its process, as the test command runs each; tests run before it in the same
/// process may have left threads.
pid_t ForkARun()
{
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        EXPECT_EQ(ThreadCount(), kThreadsAtStart) << "a run forked after the test's own threads started";
    }
    return ::fork();
}

/// Runs `work` in a child process, which calls Die() while its documents are open.
void RunAndKill(const std::function<void()>& work)
{
    const pid_t child = ForkARun();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

bool IsZombie(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    return std::getline(stat, line) && line.find(") Z ") != std::string::npos;
}

/// A document, its manager and some editing, the way a run of the program keeps them.
struct ProgramRun {
    explicit ProgramRun(const CZM_FilePath& root)
        : manager(document, 0, root)
    {
        manager.SetMaxDepth(CZM_UndoManager_Talvo::kWorkspaceDepth);
    }

    void AddShape(double x)
    {
        auto action = manager.NewAction("Add", CZM_UndoMode::Items);
        document.GetCurrentPage()->AddLayer(MakeRectInches(x, 0.1, x + 0.3, 0.9), CZM_LayerFlags::NextColor,
                                            action.get());
        (void)manager.FinishAction(std::move(action));
        // The window's check after the step, which writes a set that came due with it (the
        // first step's, every sixteenth's) however recent the step; the write is on disk before
        // a kill.
        (void)manager.AutosaveWhenDue(std::chrono::steady_clock::now());
        (void)manager.GetAutosave().FinishWrite(true);
    }

    /// The start of the run after a kill: a page, and the one set the killed run left recovered
    /// into it.
    ::testing::AssertionResult RecoverTheOneSet()
    {
        (void)document.AppendPage(document.CreatePage());
        std::vector<CZM_FilePath> sets;
        if (!manager.GetAutosave().FindRecoverable(sets))
            return ::testing::AssertionFailure() << "no set offered";
        if (sets.size() != 1)
            return ::testing::AssertionFailure() << sets.size() << " sets offered";
        if (!manager.RecoverFrom(sets[0]))
            return ::testing::AssertionFailure() << "the set did not recover";
        return ::testing::AssertionSuccess();
    }

    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager;
};

/// Edits three pages until the autosave after the seventeenth action has run, started by the
/// window's check after it; writes what the set then holds beside the root.
void EditThreePagesAndNote(const fs::path& root, const fs::path& note)
{
    ProgramRun run {CZM_FilePath(root)};
    for (int i = 0; i < 3; ++i)
        (void)run.document.AppendPage(run.document.CreatePage());
    for (int i = 0; i < 17; ++i) {
        run.document.SetCurrentPageIndex(i % 3);
        run.AddShape(0.1 * i);
    }
    (void)WriteFileBytes(note, Pages(run.document));
    Die();
}

TEST(Autosave, KillAfterEditingThreePagesRecoversAllThreeAndAgainAfterASecondKill)
{
    TempDir dir;
    const fs::path root = dir / "ru";
    RunAndKill([&] { EditThreePagesAndNote(root, dir / "first"); });
    const std::string first = ReadFileBytes(dir / "first");
    ASSERT_FALSE(first.empty());

    // The next run recovers, goes on working, and is killed too.
    RunAndKill([&] {
        ProgramRun run {CZM_FilePath(root)};
        (void)run.document.AppendPage(run.document.CreatePage());
        std::vector<CZM_FilePath> sets;
        if (!run.manager.GetAutosave().FindRecoverable(sets) || sets.size() != 1
            || !run.manager.RecoverFrom(sets[0]))
            Die();
        (void)WriteFileBytes(dir / "recovered", Pages(run.document));
        run.document.SetCurrentPageIndex(1);
        run.AddShape(2.0);  // the check after the run's first action autosaves
        (void)WriteFileBytes(dir / "second", Pages(run.document));
        Die();
    });
    EXPECT_EQ(ReadFileBytes(dir / "recovered"), first);
    const std::string second = ReadFileBytes(dir / "second");
    ASSERT_FALSE(second.empty());

    ProgramRun run {CZM_FilePath(root)};
    ASSERT_TRUE(run.RecoverTheOneSet());  // the first run's set went once it was safe in the second's
    EXPECT_EQ(Pages(run.document), second);
    EXPECT_EQ(run.document.GetPageCount(), 3);
    EXPECT_TRUE(run.manager.HasUnsavedChanges());
    // New objects take ids above the recovered ones.
    auto fresh = MakeRectInches(0, 0, 1, 1);
    for (int i = 0; i < run.document.GetPageCount(); ++i)
        EXPECT_EQ(run.document.GetPageAt(i)->FindObjectById(fresh->GetId()), nullptr);
    EXPECT_EQ(run.document.FindPageById(run.document.NextPageId(false)), nullptr);
}

TEST(Autosave, OnlyTheFirstStepIsWrittenAtTheNextCheckNotEachEditAfterUndoingEverything)
{
    // Each write holds the whole page, so a user who nudges and undoes on a big page must not pay
    // for one at every nudge; the quiet spell after the edit writes it instead.
    TempDir dir;
    ProgramRun run {CZM_FilePath(dir / "ru")};
    (void)run.document.AppendPage(run.document.CreatePage());
    run.AddShape(0.1);
    EXPECT_FALSE(run.manager.IsAutosaveDue()) << "the check after the first step writes it";
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(run.manager.Undo());
        ASSERT_EQ(run.manager.GetActionCount(), 1);
        run.AddShape(0.5);
        ASSERT_EQ(run.manager.GetActionCount(), 1);
        EXPECT_TRUE(run.manager.IsAutosaveDue()) << "round " << round;
    }
    const auto later = std::chrono::steady_clock::now() + CZM_UndoManager_Talvo::kAutosaveQuiet;
    EXPECT_TRUE(run.manager.AutosaveWhenDue(later));
    EXPECT_FALSE(run.manager.IsAutosaveDue());
}

TEST(Autosave, ChangesThatKeepComingAreWrittenWithinTheLongestWait)
{
    // Typing never pauses long enough for a quiet spell: the oldest change bounds the wait.
    using std::chrono::milliseconds;
    TempDir dir;
    ProgramRun run {CZM_FilePath(dir / "ru")};
    (void)run.document.AppendPage(run.document.CreatePage());
    run.AddShape(0.1);  // the first step is written by the check after it
    const fs::path pageFile
        = run.manager.GetAutosave().PageFilePath(run.document.GetCurrentPage()->GetId()).GetFsPath();
    const std::string written = ReadFileBytes(pageFile);
    run.AddShape(0.2);
    const auto first = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(milliseconds(1300));
    const auto beforeLast = std::chrono::steady_clock::now();
    run.AddShape(0.3);
    ASSERT_LT(first + CZM_UndoManager_Talvo::kAutosaveLongest - beforeLast,
              CZM_UndoManager_Talvo::kAutosaveQuiet);
    EXPECT_FALSE(run.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + milliseconds(100)));
    EXPECT_TRUE(run.manager.AutosaveWhenDue(first + CZM_UndoManager_Talvo::kAutosaveLongest));
    EXPECT_FALSE(run.manager.IsAutosaveDue());
    (void)run.manager.GetAutosave().FinishWrite(true);
    EXPECT_NE(ReadFileBytes(pageFile), written);
}

TEST(Autosave, WorkIdleAFewSecondsSurvivesAKillWithItsProjectsName)
{
    TempDir dir;
    const fs::path root = dir / "ru";
    const fs::path project = dir / "Spring cards.mq4";
    RunAndKill([&] {
        ProgramRun run {CZM_FilePath(root)};
        run.document.SetFilePath(CZM_FilePath(project));
        (void)run.document.AppendPage(run.document.CreatePage());
        run.AddShape(0.1);  // the project file holds the rest: written in the quiet spell
        // A second page, as the page command adds it, then five steps on it: fewer than the
        // count that autosaves by itself.
        (void)run.document.AppendPage(run.document.CreatePage());
        (void)run.manager.GetAutosave().Write(run.document, CZM_AutosaveFlags::CurrentPage);
        for (int i = 0; i < 5; ++i)
            run.AddShape(0.5 + 0.4 * i);
        const auto now = std::chrono::steady_clock::now();
        if (!run.manager.IsAutosaveDue() || run.manager.AutosaveWhenDue(now)
            || !run.manager.AutosaveWhenDue(now + CZM_UndoManager_Talvo::kAutosaveQuiet)
            || run.manager.IsAutosaveDue())
            Die();
        (void)run.manager.GetAutosave().FinishWrite(true);
        (void)WriteFileBytes(dir / "edited", Pages(run.document));
        Die();
    });
    const std::string edited = ReadFileBytes(dir / "edited");
    ASSERT_FALSE(edited.empty());

    ProgramRun run {CZM_FilePath(root)};
    ASSERT_TRUE(run.RecoverTheOneSet());
    EXPECT_EQ(Pages(run.document), edited);
    EXPECT_EQ(run.document.GetFilePath().GetFsPath(), project);
    EXPECT_EQ(std::string_view(run.document.GetTitle()), "Spring cards");
}

// A project whose name is in another encoding than UTF-8 (a folder from an older system) or holds
// a control character comes back under its own name, not one with the odd bytes replaced.
TEST(Autosave, AProjectOfAnyNameComesBackUnderThatName)
{
    const std::vector<std::string> names {"caf\xe9 cards.mq4", "two\nlines\x01.mq4", "\xc3\xa9t\xc3\xa9.mq4"};
    TempDir dir;
    const auto root = [&](std::size_t i) { return dir / ("ru" + std::to_string(i)); };
    for (std::size_t i = 0; i < names.size(); ++i)
        RunAndKill([&] {
            ProgramRun run {CZM_FilePath(root(i))};
            run.document.SetFilePath(CZM_FilePath(dir / names[i]));
            (void)run.document.AppendPage(run.document.CreatePage());
            run.AddShape(0.1);
            (void)run.manager.GetAutosave().Write(run.document, CZM_AutosaveFlags::CurrentPage);
            Die();
        });
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ProgramRun run {CZM_FilePath(root(i))};
        ASSERT_TRUE(run.RecoverTheOneSet());
        EXPECT_EQ(run.document.GetFilePath().GetFsPath().native(), (dir / names[i]).native());
    }
}

// Recovered work must know the project file it was based on, so that Save asks before it
// replaces what another copy saved there while the work lay in recovery.
TEST(Autosave, TheProjectFileAsLastSavedComesBackWithTheWork)
{
    const CZM_FileStamp opened {2049, 7340033, 1824, 1767225600123456789LL};
    const CZM_FileStamp saved {2049, 7340041, 2968, -5};  // a save: a new file, its time from the clock
    TempDir dir;
    const auto root = [&](bool titled) { return dir / (titled ? "ru titled" : "ru untitled"); };
    for (const bool titled : {true, false})
        RunAndKill([&] {
            ProgramRun run {CZM_FilePath(root(titled))};
            if (titled)
                run.document.SetFilePath(CZM_FilePath(dir / "cards.mq4"));
            (void)run.document.AppendPage(run.document.CreatePage());
            run.manager.GetAutosave().SetProjectStamp(opened);
            run.AddShape(0.1);
            (void)run.manager.GetAutosave().Write(run.document, CZM_AutosaveFlags::CurrentPage);
            // Saved: only the stamp changes, and the set must still be rewritten for it.
            run.manager.GetAutosave().SetProjectStamp(saved);
            (void)run.manager.GetAutosave().Write(run.document, CZM_AutosaveFlags::CurrentPage);
            Die();
        });
    for (const bool titled : {true, false}) {
        SCOPED_TRACE(titled ? "a project" : "untitled");
        ProgramRun run {CZM_FilePath(root(titled))};
        ASSERT_TRUE(run.RecoverTheOneSet());
        EXPECT_EQ(run.manager.GetAutosave().GetProjectStamp(), titled ? std::optional(saved) : std::nullopt);
    }
}

TEST(Autosave, ACleanCloseOrALiveCopyOffersNothing)
{
    TempDir dir;
    const CZM_FilePath root(dir / "ru");
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ForkARun();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProgramRun live {root};
        (void)live.document.AppendPage(live.document.CreatePage());
        live.AddShape(0.5);
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);  // until the test lets go
        ::_exit(0);
    }
    char byte = 0;
    ::close(ready[1]);  // a child that ends before it is ready fails the read instead of hanging it
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // A run closed cleanly beside the live copy, which was forked before this one's threads.
    {
        ProgramRun closed {root};
        (void)closed.document.AppendPage(closed.document.CreatePage());
        closed.AddShape(0.5);
    }

    ProgramRun run {root};
    std::vector<CZM_FilePath> sets;
    EXPECT_FALSE(run.manager.GetAutosave().FindRecoverable(sets));
    EXPECT_TRUE(fs::exists(root.GetFsPath() / std::to_string(child)));

    // Once it is gone without closing, its set is offered.
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(run.manager.GetAutosave().FindRecoverable(sets));
    ASSERT_EQ(sets.size(), 1u);
    // Answered No: the set goes and is not offered again.
    EXPECT_TRUE(CZM_TalvoAutosave::DiscardSet(sets[0]));
    EXPECT_FALSE(fs::exists(root.GetFsPath() / std::to_string(child)));
    sets.clear();
    EXPECT_FALSE(run.manager.GetAutosave().FindRecoverable(sets));
    ::close(ready[0]);
    ::close(release[0]);
    ::close(release[1]);
}

// A run told to end that cannot ask to save keeps its latest state, though it closes its
// documents: the next start offers it, with the edits made since the last autosave.
TEST(Autosave, WorkKeptForRecoveryOutlivesACloseWithItsLatestEdits)
{
    TempDir dir;
    const CZM_FilePath root(dir / "ru");
    const pid_t child = ForkARun();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            ProgramRun run {root};
            (void)run.document.AppendPage(run.document.CreatePage());
            for (int i = 0; i < 3; ++i)
                run.AddShape(0.5 * i);  // only the check after the first action autosaves
            (void)WriteFileBytes(dir / "kept", Pages(run.document));
            if (!run.manager.KeepForRecovery())
                ::_exit(2);
        }
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ProgramRun run {root};
    ASSERT_TRUE(run.RecoverTheOneSet());
    EXPECT_EQ(Pages(run.document), ReadFileBytes(dir / "kept"));
}

// Another live copy with this process id (another container sharing the folder) keeps its
// folder; this run works in one of its own.
TEST(Autosave, ALiveCopyWithTheSameProcessIdKeepsItsFolder)
{
    TempDir dir;
    const fs::path root = dir / "ru";
    const fs::path taken = root / std::to_string(::getpid());
    fs::create_directories(taken);
    ASSERT_TRUE(WriteFileBytes(taken / "lock", ""));
    ASSERT_TRUE(WriteFileBytes(taken / "theirs", "kept"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open((taken / "lock").c_str(), O_RDONLY);
        char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ::close(ready[1]);  // a child that ends before it is ready fails the read instead of hanging it
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    {
        ProgramRun run {CZM_FilePath(root)};
        EXPECT_TRUE(run.manager.IsUsable());
        EXPECT_NE(run.manager.GetProcessFolder().GetFsPath(), taken);
        (void)run.document.AppendPage(run.document.CreatePage());
        run.AddShape(0.5);
        EXPECT_TRUE(fs::exists(run.manager.GetAutosave().GetIndexPath().GetFsPath()));
    }
    EXPECT_EQ(ReadFileBytes(taken / "theirs"), "kept");
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ::close(ready[0]);
}

// A save keeps the mat, the material, the units, the notes and the current page of the project:
// work recovered after a crash keeps them too, or its objects past the default mat's edge would lie off it,
// and a save of the recovered work would drop the notes. A set of an older run holds none of them.
TEST(Autosave, TheMatTheMaterialTheUnitsTheNotesAndTheCurrentPageComeBackWithTheWork)
{
    UndoFixture f;
    (void)f.Add(MakeRectInches(14.0, 1.0, 15.0, 2.0));  // past a 12 in mat's edge
    for (int i = 0; i < 2; ++i)
        (void)f.document.AppendPage(f.document.CreatePage());
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages));
    // Changed once the pages were written: the next write takes them though no page changed.
    f.document.SetCurrentPageIndex(1);
    ASSERT_TRUE(f.document.SetMatSizeMilli(12000, 24000));
    ASSERT_TRUE(f.document.SetMaterialSizeMilli(8500, 11000));
    f.document.SetUnits(CZM_DisplayUnits::Millimetres);
    CZM_TalvoProjectInfo& info = f.document.GetProjectInfo();
    info.title = "Tall \"banner\" & co";
    info.notes = "Two lines\nof notes";
    info.keywords[2] = "vinyl";
    info.helpKind = 1;
    info.helpContent = "Weed the letters first.";
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage));

    const fs::path index = autosave.GetIndexPath().GetFsPath();
    // Recovered into a document of a run whose own mat and notes are other ones.
    const auto recovered = [&index] {
        auto document = std::make_unique<CZM_TalvoDocument>();
        (void)document->AppendPage(document->CreatePage());
        (void)document->SetMatSizeMilli(24000, 12000);
        document->SetUnits(CZM_DisplayUnits::Centimetres);
        document->GetProjectInfo().title = "Its own";
        CZM_TalvoAutosave reader;
        EXPECT_TRUE(reader.Recover(*document, CZM_FilePath(index)));
        return document;
    };
    {
        const std::unique_ptr<CZM_TalvoDocument> document = recovered();
        EXPECT_EQ(document->GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 24000}));
        EXPECT_EQ(document->GetMaterialSizeMilli(), (CZM_SizePair<int> {8500, 11000}));
        EXPECT_EQ(document->GetUnits(), CZM_DisplayUnits::Millimetres);
        const CZM_TalvoProjectInfo& read = document->GetProjectInfo();
        EXPECT_EQ(std::string_view(read.title), "Tall \"banner\" & co");
        EXPECT_EQ(std::string_view(read.notes), "Two lines\nof notes");
        EXPECT_EQ(std::string_view(read.keywords[2]), "vinyl");
        EXPECT_EQ(read.helpKind, 1);
        EXPECT_EQ(std::string_view(read.helpContent), "Weed the letters first.");
        EXPECT_EQ(Pages(*document), Pages(f.document));
        EXPECT_EQ(document->GetCurrentPageIndex(), 1);
    }

    std::string older = ReadFileBytes(index);
    for (const char* pattern : {R"( (mat_wu|mat_hu|material_wu|material_hu|mat_units)="[^"]*")",
                                R"(<project_(notes|help) [^\n]*\n)"})
        older = std::regex_replace(older, std::regex(pattern), "");
    ASSERT_EQ(older.find("project_"), std::string::npos);
    ASSERT_TRUE(WriteFileBytes(index, older));
    const std::unique_ptr<CZM_TalvoDocument> document = recovered();
    EXPECT_EQ(document->GetMatSizeMilliWH(), (CZM_SizePair<int> {24000, 12000}));
    EXPECT_EQ(document->GetUnits(), CZM_DisplayUnits::Centimetres);
    EXPECT_EQ(std::string_view(document->GetProjectInfo().title), "Its own");
    EXPECT_EQ(Pages(*document), Pages(f.document));
}

// One step can change two pages: shapes moved from the second page to the first. When the disk
// takes the second page's new file but not the first's, the set must stay as it was, both pages
// old, or work recovered from it would have lost the shapes in between. Once there is room again,
// the next write takes both.
TEST(Autosave, AWriteTheDiskRefusesHalfwayLeavesTheSetWhole)
{
    marlo::test::SmallDisk disk(512 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    ProgramRun run {CZM_FilePath(disk / "ru")};
    CZM_TalvoDocument& document = run.document;
    for (int i = 0; i < 2; ++i)
        (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& first = *document.GetPageAt(0);
    CZM_TalvoPage& second = *document.GetPageAt(1);
    (void)first.AddLayer(MakeRectInches(0, 2, 1, 3), CZM_LayerFlags::None, nullptr);
    for (int i = 0; i < 40; ++i)
        (void)second.AddLayer(MakeRectInches(0.1 * i, 0.1, 0.1 * i + 0.05, 0.9), CZM_LayerFlags::None,
                              nullptr);
    CZM_TalvoAutosave& autosave = run.manager.GetAutosave();
    ASSERT_TRUE(autosave.Write(document, CZM_AutosaveFlags::AllPages));
    const std::string before = Pages(document);
    const std::uint64_t secondFile = fs::file_size(autosave.PageFilePath(second.GetId()).GetFsPath());

    for (int i = 0; i < 35; ++i)
        first.GetRoot().AddChild(second.GetRoot().GetChild(0)->RemoveFromParent());
    for (const CZM_TalvoPage* page : {&first, &second}) {
        autosave.MarkPageChanged(page->GetId());
        autosave.ForgetPageForms(page->GetId());
    }
    // Room for the second page's new file, a few shapes, and not for the first's.
    const fs::path filler = disk / "filler";
    std::ofstream(filler) << std::string(512 * 1024, 'x');
    fs::resize_file(filler, fs::file_size(filler) - secondFile / 3);
    const auto recovered = [&] {
        CZM_TalvoAutosave reader;
        CZM_TalvoDocument back;
        return reader.Recover(back, autosave.GetIndexPath()) ? Pages(back) : std::string("unreadable");
    };
    EXPECT_FALSE(autosave.Write(document, CZM_AutosaveFlags::CurrentPage));
    EXPECT_EQ(autosave.GetLastError(), ENOSPC);
    EXPECT_TRUE(recovered() == before) << "the set mixes the pages before and after the move";

    fs::remove(filler);
    EXPECT_TRUE(autosave.Write(document, CZM_AutosaveFlags::CurrentPage));
    EXPECT_TRUE(recovered() == Pages(document));
}

TEST(Autosave, TheIndexListsThePagesInOrderAndMarksTheCurrentOne)
{
    UndoFixture f;
    for (int i = 0; i < 2; ++i)
        (void)f.document.AppendPage(f.document.CreatePage());
    f.document.SetCurrentPageIndex(1);
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage));
    const auto id = [&](int i) { return std::to_string(f.document.GetPageAt(i)->GetId()); };
    EXPECT_EQ(
        ReadFileBytes(autosave.GetIndexPath().GetFsPath()),
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n<talvo_auto p=\"3\" mat_orientation=\"vertical\" "
        "mat_wu=\"12000\" mat_hu=\"12000\" material_wu=\"12000\" material_hu=\"12000\" mat_units=\"in\" >\n"
        "<project_notes title=\"\" author=\"\" email=\"\" website=\"\" notes=\"\" category=\"\" "
        "keyword1=\"\" keyword2=\"\" keyword3=\"\" keyword4=\"\" description=\"\" cut_type=\"cut\" "
        "help=\"none\" />\n"
        "<page f=\"_sa_"
            + id(0) + "_0\" />\n<page f=\"_sa_" + id(1) + "_0\" current=\"true\" />\n<page f=\"_sa_" + id(2)
            + "_0\" />\n</talvo_auto>\n\n</xml>\n");
    const std::string page
        = ReadFileBytes(autosave.PageFilePath(f.document.GetPageAt(1)->GetId()).GetFsPath());
    EXPECT_EQ(page.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n<talvo_auto_page p=\"1\">\n<page ", 0),
              0u);
    EXPECT_EQ(fs::status(autosave.GetIndexPath().GetFsPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Pages that were moved, added and removed again, and pages edited by undo, all come back in
// the document's order with their latest content.
TEST(Autosave, WritesEveryChangedPageAndRewritesTheIndexWhenThePageListChanges)
{
    UndoFixture f;
    (void)f.document.AppendPage(f.document.CreatePage());
    f.document.SetCurrentPageIndex(0);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
    }));
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        (void)f.document.AppendPage(f.document.CreatePage());
        a.RecordAddPage(f.page());
    }));
    ASSERT_TRUE(f.document.MovePage(2, 0));
    f.document.SetCurrentPageIndex(2);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(1, 1, 2, 2), CZM_LayerFlags::None, &a);
    }));
    ASSERT_TRUE(f.manager.Undo());  // changes page 3 again
    ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::CurrentPage));

    CZM_TalvoDocument recovered;
    (void)recovered.AppendPage(recovered.CreatePage());  // the page a window starts with
    ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()));
    EXPECT_EQ(Pages(recovered), Pages(f.document));
    CZM_String next;
    recovered.NextPageName(next, false);
    EXPECT_EQ(next, CZM_String("Page 4"));  // and its colour, as a fourth page's in a new document
    EXPECT_EQ(recovered.NextPageColor(false), CZM_TalvoDocument::PageColors()[3]);
}

TEST(Autosave, FormsKeptFromWriteToWriteGiveThePageAsItIs)
{
    // Each write makes again only the forms of the objects the steps since the last one
    // touched; after every kind of step the set must still read back as the page is.
    UndoFixture f;
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    const auto top = [&f](int i) { return f.page().GetRoot().GetChild(i); };
    const auto move = [&f](CZM_TalvoObject* object) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            a.RecordObjectTransform(*object);
            object->Translate(7.0, 3.0, CZM_TransformFlags::Store);
        });
    };
    const std::vector<std::pair<std::string, std::function<bool()>>> steps {
        {"three shapes added",
         [&] {
             bool ok = true;
             for (int i = 0; i < 3; ++i)
                 ok = ok && f.Command([&](CZM_UndoAction_Talvo& a) {
                     f.page().AddLayer(MakeRectInches(i, 0, i + 0.5, 1), CZM_LayerFlags::None, &a);
                 });
             return ok;
         }},
        {"the second moved", [&] { return move(top(1)); }},
        {"the first deleted",
         [&] { return f.Command([&](CZM_UndoAction_Talvo& a) { (void)f.page().DeleteLayer(top(0), &a); }); }},
        {"the delete undone", [&] { return f.manager.Undo(); }},
        {"the delete redone", [&] { return f.manager.Redo(); }},
        {"the move undone and the first moved instead",
         [&] { return f.manager.Undo() && f.manager.Undo() && move(top(0)); }},
        {"all grouped, a whole-page step",
         [&] {
             return f.Command(
                 [&](CZM_UndoAction_Talvo&) {
                     f.page().SetAllSelected(true);
                     (void)f.page().GroupSelection();
                 },
                 CZM_UndoMode::WholePage);
         }},
        {"the group hidden outside the stack",
         [&] {
             top(0)->SetVisible(false);
             f.manager.NoteChangeOutsideUndo(f.page().GetId());
             return true;
         }},
    };
    for (const auto& [name, step] : steps) {
        ASSERT_TRUE(step()) << name;
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage)) << name;
        CZM_TalvoDocument recovered;
        ASSERT_TRUE(autosave.Recover(recovered, autosave.GetIndexPath())) << name;
        EXPECT_EQ(DescribePage(*recovered.GetPageAt(0), false), DescribePage(f.page(), false)) << name;
    }
}

TEST(Autosave, DamagedSetsLoseOnlyWhatIsDamaged)
{
    UndoFixture f;
    (void)f.document.AppendPage(f.document.CreatePage());
    f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages));

    CZM_TalvoDocument target;
    (void)target.AppendPage(target.CreatePage());

    // One page file missing: the other page comes back.
    const fs::path first = autosave.PageFilePath(f.document.GetPageAt(0)->GetId()).GetFsPath();
    const std::string firstBytes = ReadFileBytes(first);
    fs::remove(first);
    ASSERT_TRUE(autosave.Recover(target, autosave.GetIndexPath()));
    EXPECT_EQ(Pages(target), DescribePage(*f.document.GetPageAt(1)));

    // Every page file unreadable: the document keeps its pages.
    CZM_TalvoDocument other;
    (void)other.AppendPage(other.CreatePage());
    const std::string before = Pages(other);
    ASSERT_TRUE(WriteFileBytes(autosave.PageFilePath(f.document.GetPageAt(1)->GetId()).GetFsPath(), "<xml>"));
    EXPECT_FALSE(autosave.Recover(other, autosave.GetIndexPath()));
    EXPECT_EQ(Pages(other), before);

    // An index naming a file outside its folder reads nothing there.
    ASSERT_TRUE(WriteFileBytes(first, firstBytes));
    ASSERT_TRUE(WriteFileBytes(autosave.GetIndexPath().GetFsPath(),
                               "<xml><talvo_auto p=\"1\"><page f=\"../" + first.filename().string()
                                   + "\" /></talvo_auto></xml>"));
    EXPECT_FALSE(autosave.Recover(other, autosave.GetIndexPath()));
}

}  // namespace

// The leftovers of an ended run stay put while the process id on their folder belongs to a
// running copy of the program, even one that holds no lock on it.
TEST(Autosave, AFolderNamedForARunningCopyOfTheProgramIsNotOffered)
{
    TempDir dir;
    const CZM_FilePath root(dir / "ru");
    const pid_t crashed = ForkARun();
    ASSERT_GE(crashed, 0);
    if (crashed == 0) {
        ProgramRun lost {root};
        (void)lost.document.AppendPage(lost.document.CreatePage());
        lost.AddShape(0.5);
        ::_exit(0);  // ends without closing, as a crash does
    }
    ASSERT_EQ(::waitpid(crashed, nullptr, 0), crashed);

    // A copy of the program that now runs under another process id, which is the folder's name.
    fs::create_symlink("/bin/sleep", dir / "marlo");
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        ::execl((dir / "marlo").c_str(), "marlo", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    fs::rename(root.GetFsPath() / std::to_string(crashed), root.GetFsPath() / std::to_string(copy));
    for (int i = 0; i < 200; ++i) {  // until the child runs as "marlo"
        std::ifstream comm("/proc/" + std::to_string(copy) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "marlo")
            break;
        ::usleep(10000);
    }

    ProgramRun run {root};
    std::vector<CZM_FilePath> sets;
    EXPECT_FALSE(run.manager.GetAutosave().FindRecoverable(sets));
    // Killed and not yet reaped, the copy is a zombie that still bears its name: a restart at
    // once offers its work all the same.
    ::kill(copy, SIGKILL);
    for (int i = 0; i < 200 && !IsZombie(copy); ++i)
        ::usleep(10000);
    ASSERT_TRUE(IsZombie(copy));
    EXPECT_TRUE(run.manager.GetAutosave().FindRecoverable(sets));
    EXPECT_EQ(sets.size(), 1u);
    ASSERT_EQ(::waitpid(copy, nullptr, 0), copy);
}

namespace {

/// A page of many shapes, laid out without undo as an opened project's are: too many for the
/// saved forms to be made in one slice.
constexpr int kSlicedShapes = 6000;

void AddManyShapes(CZM_TalvoPage& page)
{
    for (int i = 0; i < kSlicedShapes; ++i)
        (void)page.AddLayer(MakeRectInches(0.01 * (i % 100), 0.01 * (i / 100), 0.01 * (i % 100) + 0.005,
                                           0.01 * (i / 100) + 0.005),
                            CZM_LayerFlags::None, nullptr);
}

/// How the many shapes sit on the page: each on its own, all in one group (a drawing imported
/// whole), in two groups inside one, the second in a folder, behind a shape of their own, or in
/// groups of groups side by side on the page.
enum class Layout { Flat, OneGroup, GroupsInAGroup, GroupsSideBySide };

const std::vector<std::pair<std::string, Layout>> kNamedLayouts {
    {"shapes", Layout::Flat}, {"one group", Layout::OneGroup}, {"groups in a group", Layout::GroupsInAGroup}};

void AddManyShapes(CZM_TalvoPage& page, Layout layout)
{
    AddManyShapes(page);
    if (layout == Layout::Flat)
        return;
    std::vector<std::unique_ptr<CZM_TalvoObject>> shapes = page.GetRoot().RemoveAllChildren();
    if (layout == Layout::GroupsSideBySide) {
        // Six large groups of ten groups of a hundred shapes.
        constexpr std::size_t kInAGroup = 1000;
        constexpr std::size_t kInAnInnerGroup = 100;
        for (std::size_t i = 0; i < shapes.size(); i += kInAGroup) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (std::size_t j = i; j < std::min(shapes.size(), i + kInAGroup); j += kInAnInnerGroup) {
                auto inner = std::make_unique<CZM_TalvoObjectGroup>();
                for (std::size_t k = j; k < std::min(shapes.size(), j + kInAnInnerGroup); ++k)
                    inner->AddChild(std::move(shapes[k]));
                group->AddChild(std::move(inner));
            }
            (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
        }
        return;
    }
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    if (layout == Layout::OneGroup) {
        for (auto& shape : shapes)
            group->AddChild(std::move(shape));
    } else {
        group->AddChild(std::move(shapes.back()));
        shapes.pop_back();
        // Two large groups, one in a folder, whose pieces are their children's; the second
        // starts with small groups, each of them one piece.
        auto first = std::make_unique<CZM_TalvoObjectGroup>();
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        auto second = std::make_unique<CZM_TalvoObjectGroup>();
        constexpr std::size_t kSmallGroups = 10;
        constexpr std::size_t kInASmallGroup = 100;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const std::size_t inSecond = i - shapes.size() / 2;
            if (i < shapes.size() / 2) {
                first->AddChild(std::move(shapes[i]));
            } else if (inSecond < kSmallGroups * kInASmallGroup) {
                if (inSecond % kInASmallGroup == 0)
                    second->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
                second->GetChild(second->GetChildCount() - 1)->AddChild(std::move(shapes[i]));
            } else {
                second->AddChild(std::move(shapes[i]));
            }
        }
        folder->AddChild(std::move(second));
        group->AddChild(std::move(first));
        group->AddChild(std::move(folder));
    }
    (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
}

/// The index-th shape of the page, in the order the file lists them.
CZM_TalvoObject& ShapeAt(CZM_TalvoPage& page, int index)
{
    std::vector<CZM_TalvoObject*> shapes;
    const std::function<void(CZM_TalvoObject&)> visit = [&](CZM_TalvoObject& object) {
        for (const auto& child : object.Children()) {
            if (child->HasChildren())
                visit(*child);
            else
                shapes.push_back(child.get());
        }
    };
    visit(page.GetRoot());
    return *shapes.at(static_cast<std::size_t>(index));
}

/// The window's idle time: slices until the autosave wants no more, the write they started on
/// disk after.
void RunSlices(CZM_UndoManager_Talvo& manager)
{
    while (manager.AutosaveSlice(std::chrono::steady_clock::now())) { }
    (void)manager.GetAutosave().FinishWrite(true);
}

/// The page file of the current page as the autosave last wrote it.
std::string CurrentPageFile(UndoFixture& f)
{
    return ReadFileBytes(f.manager.GetAutosave().PageFilePath(f.page().GetId()).GetFsPath());
}

/// Whether the page file the autosave last wrote is what a write making every form afresh gives.
bool SameAsAFreshWrite(UndoFixture& f)
{
    const std::string taken = CurrentPageFile(f);
    CZM_TalvoAutosave fresh;  // every form made again, beside the forms the manager keeps
    fresh.Init(f.manager);
    return fresh.Write(f.document, CZM_AutosaveFlags::AllPages) && taken == CurrentPageFile(f);
}

}  // namespace

// Whatever happens while the slices run, the set they lead to holds the page as it is: the
// same bytes as a write that makes every form afresh, also when the page is one large group
// whose form the slices make piece by piece.
TEST(AutosaveSlices, TheSetWrittenAfterTheSlicesIsTheWholePagesSavedForm)
{
    const auto move = [](UndoFixture& f, int index) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoObject& object = ShapeAt(f.page(), index);
            a.RecordObjectTransform(object);
            object.Translate(7.0, 3.0, CZM_TransformFlags::Store);
        });
    };
    const auto moveTops = [](UndoFixture& f, int wanted) {
        const int count = std::min(wanted, f.page().GetRoot().GetChildCount());
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoSelection& selection = f.page().GetSelection();
            for (int i = 0; i < count; ++i)
                selection.Add(f.page().GetRoot().GetChild(i), false, true);
            selection.BeginTransform();
            for (int i = 0; i < count; ++i)
                f.page().GetRoot().GetChild(i)->Translate(2.0, -1.0, CZM_TransformFlags::Store);
            selection.AddTransformUndoItems(a);
        });
    };
    const std::vector<std::pair<std::string, std::function<bool(UndoFixture&)>>> cases {
        {"nothing", [](UndoFixture&) { return true; }},
        {"the first and the last shape moved",
         [&](UndoFixture& f) { return move(f, 0) && move(f, kSlicedShapes - 1); }},
        {"a shape the slices passed deleted",
         [](UndoFixture& f) {
             return f.Command(
                 [&](CZM_UndoAction_Talvo& a) { (void)f.page().DeleteLayer(&ShapeAt(f.page(), 1), &a); });
         }},
        {"a move undone, redone and undone again",
         [&](UndoFixture& f) {
             return move(f, 2) && f.manager.Undo() && f.manager.Redo() && f.manager.Undo();
         }},
        // A move by one offset mends the kept forms of the shapes it moved, their selection
        // flag with them; a few moved are mended by the write itself.
        {"every object selected and moved by one offset, undone and redone",
         [&](UndoFixture& f) {
             return moveTops(f, f.page().GetRoot().GetChildCount()) && f.manager.Undo() && f.manager.Redo();
         }},
        {"two objects moved by one offset", [&](UndoFixture& f) { return moveTops(f, 2); }},
        {"a whole-page step",
         [](UndoFixture& f) {
             return f.Command(
                        [&](CZM_UndoAction_Talvo&) {
                            ShapeAt(f.page(), kSlicedShapes - 1)
                                .Translate(1.0, 1.0, CZM_TransformFlags::Store);
                        },
                        CZM_UndoMode::WholePage)
                 && f.manager.CanUndo();
         }},
        {"a shape hidden outside the stack",
         [](UndoFixture& f) {
             ShapeAt(f.page(), 3).SetVisible(false);
             f.manager.NoteChangeOutsideUndo(f.page().GetId());
             return true;
         }},
    };
    for (const auto& [layoutName, layout] : kNamedLayouts)
        for (const auto& [caseName, edit] : cases) {
            const std::string name = layoutName + ", " + caseName;
            UndoFixture f;
            AddManyShapes(f.page(), layout);
            // Slices of no length make one form each: the edit comes half-way through however
            // fast this machine makes forms.
            f.manager.SetAutosaveSliceLength({});
            f.manager.AutosaveAllPages();  // as an opened project is saved
            ASSERT_TRUE(f.manager.WantsAutosaveSlice()) << name;
            ASSERT_TRUE(f.manager.AutosaveSlice(std::chrono::steady_clock::now())) << name;
            EXPECT_FALSE(fs::exists(f.manager.GetAutosave().GetIndexPath().GetFsPath()))
                << name << ": written before every form was made";
            f.manager.SetAutosaveSliceLength(CZM_UndoManager_Talvo::kAutosaveSlice);
            ASSERT_TRUE(edit(f)) << name;
            RunSlices(f.manager);
            // Changes made after the slices' write began wait for the next, when it comes due.
            (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
            RunSlices(f.manager);
            EXPECT_FALSE(f.manager.IsAutosaveDue()) << name << ": the write left a change out";
            const std::string sliced = CurrentPageFile(f);

            CZM_TalvoDocument recovered;
            ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()))
                << name;
            EXPECT_EQ(DescribePage(*recovered.GetPageAt(0), false), DescribePage(f.page(), false)) << name;
            f.manager.GetAutosave().ResetIndex();  // every form made again, in one go
            ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::AllPages)) << name;
            EXPECT_TRUE(sliced == CurrentPageFile(f)) << name;
        }
}

// The kept forms' text lies in blocks of its own, outside the heap: the write packs the blocks
// the forms filled, and forms the page no longer keeps hand their blocks back to the system.
TEST(AutosaveSlices, TheKeptFormsArePackedByTheWriteAndTheirMemoryGoesBackWithThem)
{
    for (const auto& [layoutName, layout] : kNamedLayouts) {
        CZM_LetGo::Wait();
        const CZM_FormTextStore::Held before = CZM_FormTextStore::GetMapped();
        const auto held = [&before] {
            CZM_LetGo::Wait();
            const CZM_FormTextStore::Held now = CZM_FormTextStore::GetMapped();
            return now.plainBytes + now.packedBytes - before.plainBytes - before.packedBytes;
        };
        {
            UndoFixture f;
            AddManyShapes(f.page(), layout);
            f.manager.AutosaveAllPages();
            RunSlices(f.manager);
            const std::size_t file = CurrentPageFile(f).size();
            const std::size_t written = held();
            EXPECT_LE(CZM_FormTextStore::GetMapped().plainBytes - before.plainBytes,
                      CZM_FormTextStore::kBlockBytes)
                << layoutName << ": the forms were left plain";
            EXPECT_LT(written, file / 4) << layoutName;
            // Every form made again: the blocks of the old ones go.
            f.manager.NoteChangeOutsideUndo(f.page().GetId());
            RunSlices(f.manager);
            (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
            RunSlices(f.manager);
            EXPECT_LT(held(), written * 3 / 2) << layoutName << ": the forgotten forms' blocks stayed";
            EXPECT_TRUE(SameAsAFreshWrite(f)) << layoutName;
        }
        EXPECT_EQ(held(), 0u) << layoutName;
    }
}

// A write takes again, in runs, the forms the last write took where the page still holds the
// same objects in the same order; after each step, one after the other, what it writes must be
// what a write making every form afresh gives.
TEST(AutosaveSlices, TheFormsTakenAgainGiveWhatAFreshWriteGives)
{
    UndoFixture f;
    AddManyShapes(f.page(), Layout::Flat);
    f.manager.AutosaveAllPages();
    RunSlices(f.manager);
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    const auto move = [&f](int index) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoObject& object = ShapeAt(f.page(), index);
            a.RecordObjectTransform(object);
            object.Translate(0.5, 0.25, CZM_TransformFlags::Store);
        });
    };
    const auto moveMany = [&f](int count) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            for (int i = 0; i < count; ++i) {
                CZM_TalvoObject& object = ShapeAt(f.page(), i);
                a.RecordObjectTransform(object);
                object.Translate(-0.5, 0.0, CZM_TransformFlags::Store);
            }
        });
    };
    const auto remove = [&f](int index) {
        return f.Command(
            [&](CZM_UndoAction_Talvo& a) { (void)f.page().DeleteLayer(&ShapeAt(f.page(), index), &a); });
    };
    // Moved by one offset, the shapes (the hidden one is not selected) keep their forms as made
    // and the writes put each one's transform and selection flag in as they are then, from one
    // write to the next.
    const auto moveAll = [&f](double dx) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoSelection& selection = f.page().GetSelection();
            selection.SelectAllChildren(f.page().GetRoot());
            selection.BeginTransform();
            for (CZM_TalvoObject* top : selection.Objects())
                top->Translate(dx, -1.0, CZM_TransformFlags::Store);
            selection.AddTransformUndoItems(a);
        });
    };
    const std::vector<std::pair<std::string, std::function<bool()>>> steps {
        {"nothing", [] { return true; }},
        {"a shape in the middle moved", [&] { return move(3000); }},
        {"the same shape moved twice more", [&] { return move(3000) && move(3000); }},
        {"the first and a run's last shape moved", [&] { return move(0) && move(255); }},
        {"a shape added at the end",
         [&] {
             return f.Command([&](CZM_UndoAction_Talvo& a) {
                 f.page().AddLayer(MakeRectInches(2, 2, 2.5, 2.5), CZM_LayerFlags::None, &a);
             });
         }},
        {"shapes deleted in the middle and at the start", [&] { return remove(1000) && remove(0); }},
        {"a delete undone", [&] { return f.manager.Undo(); }},
        {"more shapes moved than a write takes one by one", [&] { return moveMany(1500); }},
        {"a shape moved after that", [&] { return move(10); }},
        {"a shape hidden outside the stack",
         [&] {
             ShapeAt(f.page(), 20).SetVisible(false);
             f.manager.NoteChangeOutsideUndo(f.page().GetId());
             return true;
         }},
        {"a shape moved after that", [&] { return move(4000); }},
        {"every shape moved by one offset", [&] { return moveAll(2.0); }},
        {"every shape moved by one offset again", [&] { return moveAll(0.125); }},
        {"that move undone", [&] { return f.manager.Undo(); }},
        {"one of them moved alone", [&] { return move(301); }},
        {"every shape moved by one offset a third time", [&] { return moveAll(-3.0); }},
    };
    for (const auto& [name, step] : steps) {
        ASSERT_TRUE(step()) << name;
        RunSlices(f.manager);
        (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        RunSlices(f.manager);
        ASSERT_FALSE(f.manager.IsAutosaveDue()) << name;
        const std::string taken = CurrentPageFile(f);
        CZM_TalvoAutosave fresh;  // every form made again, beside the forms the manager keeps
        fresh.Init(f.manager);
        ASSERT_TRUE(fresh.Write(f.document, CZM_AutosaveFlags::AllPages)) << name;
        EXPECT_TRUE(taken == CurrentPageFile(f)) << name;
        CZM_TalvoDocument recovered;
        ASSERT_TRUE(autosave.Recover(recovered, autosave.GetIndexPath())) << name;
        EXPECT_EQ(DescribePage(*recovered.GetPageAt(0), false), DescribePage(f.page(), false)) << name;
    }
}

// The write puts the moved shapes' transforms in a window of runs at a time, each window on a few
// threads: a page of more shapes than one window holds writes what a fresh write gives.
TEST(AutosaveSlices, AMoveOfMoreShapesThanTheWriteTakesAtOnceComesBackAsAFreshWriteGivesIt)
{
    UndoFixture f;
    for (int i = 0; i < 40000; ++i)
        f.page().GetRoot().AddChild(MakeRectInches(0.01 * (i % 200), 0.01 * (i / 200),
                                                   0.01 * (i % 200) + 0.005, 0.01 * (i / 200) + 0.005));
    f.manager.AutosaveAllPages();
    RunSlices(f.manager);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        CZM_TalvoSelection& selection = f.page().GetSelection();
        selection.SelectAllChildren(f.page().GetRoot());
        selection.BeginTransform();
        selection.MoveRight(0.75);  // as one batch, as a nudge moves them
        selection.EndTransform();
        selection.AddTransformUndoItems(a);
    }));
    RunSlices(f.manager);
    (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
    RunSlices(f.manager);
    ASSERT_FALSE(f.manager.IsAutosaveDue());
    CZM_TalvoDocument recovered;
    ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()));
    EXPECT_EQ(DescribePage(*recovered.GetPageAt(0), false), DescribePage(f.page(), false));
    const std::string taken = CurrentPageFile(f);
    CZM_TalvoAutosave fresh;
    fresh.Init(f.manager);
    ASSERT_TRUE(fresh.Write(f.document, CZM_AutosaveFlags::AllPages));
    EXPECT_TRUE(taken == CurrentPageFile(f));
}

// Moves by one offset with no write between them meet the same shapes again and again; each
// write after such a run, and after a run of moves of the shapes the last write took, gives what
// a write making every form afresh gives.
TEST(AutosaveSlices, RunsOfMovesBetweenWritesGiveWhatAFreshWriteGives)
{
    UndoFixture f;
    AddManyShapes(f.page(), Layout::Flat);
    f.manager.AutosaveAllPages();
    RunSlices(f.manager);
    // The first `count` shapes moved as one batch, as a nudge moves them.
    const auto moveFirst = [&f](int count, double dx) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoSelection& selection = f.page().GetSelection();
            selection.Clear();
            for (int i = 0; i < count; ++i)
                selection.Add(f.page().GetRoot().GetChild(i), false, true);
            selection.BeginTransform();
            selection.MoveRight(dx);
            selection.EndTransform();
            selection.AddTransformUndoItems(a);
        });
    };
    const auto moveAll = [&](double dx) { return moveFirst(kSlicedShapes, dx); };
    const auto tenth = kSlicedShapes / 10;
    const std::vector<std::pair<std::string, std::function<bool()>>> runs {
        {"a tenth moved three times",
         [&] { return moveFirst(tenth, 0.125) && moveFirst(tenth, 0.25) && moveFirst(tenth, -0.5); }},
        {"the same tenth moved once more", [&] { return moveFirst(tenth, 0.75); }},
        {"everything moved, undone, redone and moved again",
         [&] { return moveAll(0.25) && f.manager.Undo() && f.manager.Redo() && moveAll(-0.125); }},
        {"one shape moved otherwise, then everything twice",
         [&] {
             return f.Command([&](CZM_UndoAction_Talvo& a) {
                 CZM_TalvoObject& object = *f.page().GetRoot().GetChild(5);
                 a.RecordObjectTransform(object);
                 object.Scale(1.5, 1.0, CZM_TransformFlags::Store);
             }) && moveAll(0.5)
                 && moveAll(0.5);
         }},
        {"everything moved once", [&] { return moveAll(1.0); }},
    };
    for (const auto& [name, run] : runs) {
        ASSERT_TRUE(run()) << name;
        RunSlices(f.manager);
        (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        RunSlices(f.manager);
        ASSERT_FALSE(f.manager.IsAutosaveDue()) << name;
        EXPECT_TRUE(SameAsAFreshWrite(f)) << name;
        CZM_TalvoDocument recovered;
        ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()))
            << name;
        EXPECT_EQ(DescribePage(*recovered.GetPageAt(0), false), DescribePage(f.page(), false)) << name;
    }
}

// A move of every shape of the page is marked for all its forms at once: each form stays moved
// through what comes after it, so that the writes that look the shapes up one by one, or a pass
// of the slices, still take each shape's transform as it is.
TEST(AutosaveSlices, AMoveOfEveryShapeLeavesEachFormMovedForTheWritesAfterIt)
{
    constexpr int kChanged = 1100;  // more marks than the write takes around: it looks every shape up
    const auto settle = [](UndoFixture& f) {
        RunSlices(f.manager);
        (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        RunSlices(f.manager);
        return !f.manager.IsAutosaveDue();
    };
    const auto moveAll = [](UndoFixture& f, double dx) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoSelection& selection = f.page().GetSelection();
            selection.SelectAllChildren(f.page().GetRoot());
            selection.BeginTransform();
            selection.MoveRight(dx);
            selection.EndTransform();
            selection.AddTransformUndoItems(a);
        });
    };
    const auto changeMany = [](UndoFixture& f) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            for (int i = 0; i < kChanged; ++i) {
                CZM_TalvoObject& object = *f.page().GetRoot().GetChild(3 * i);
                a.RecordObjectTransform(object);
                object.Scale(1.5, 1.0, CZM_TransformFlags::Store);
            }
        });
    };
    const std::vector<std::pair<std::string, std::function<bool(UndoFixture&)>>> runs {
        {"moved, then many changed", [&](UndoFixture& f) { return moveAll(f, 0.25) && changeMany(f); }},
        {"moved and written, then many changed",
         [&](UndoFixture& f) { return moveAll(f, 0.25) && settle(f) && changeMany(f); }},
        {"moved twice, undone, then many changed",
         [&](UndoFixture& f) {
             return moveAll(f, 0.25) && moveAll(f, 0.5) && f.manager.Undo() && changeMany(f);
         }},
    };
    for (const auto& [name, run] : runs) {
        UndoFixture f;
        AddManyShapes(f.page(), Layout::Flat);
        // Selected before the first write, so that no write mends a flag gone stale, and with it
        // the transform, for another reason than the move.
        f.page().GetSelection().SelectAllChildren(f.page().GetRoot());
        f.manager.AutosaveAllPages();
        RunSlices(f.manager);
        ASSERT_TRUE(run(f)) << name;
        ASSERT_TRUE(settle(f)) << name;
        EXPECT_TRUE(SameAsAFreshWrite(f)) << name;
        CZM_TalvoDocument recovered;
        ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()))
            << name;
        EXPECT_EQ(DescribePage(*recovered.GetPageAt(0), false), DescribePage(f.page(), false)) << name;
    }
}

// The forms of a move of many shapes by one offset are found on threads and mended: with a shape
// among them whose form a step before took away (made again instead), what the write gives after
// the move, its undo and its redo is what a write making every form afresh gives.
TEST(AutosaveSlices, AMoveOfManyShapesMendsTheirFormsAsAFreshWriteGives)
{
    constexpr int kShapes = 17000;
    UndoFixture f;
    for (int i = 0; i < kShapes; ++i)
        (void)f.page().AddLayer(MakeRectInches(0.01 * (i % 200), 0.01 * (i / 200), 0.01 * (i % 200) + 0.005,
                                               0.01 * (i / 200) + 0.005),
                                CZM_LayerFlags::None, nullptr);
    f.manager.AutosaveAllPages();
    RunSlices(f.manager);
    CZM_TalvoObject& changed = *f.page().GetRoot().GetChild(kShapes / 2 + 7);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        a.RecordObjectTransform(changed);
        changed.Scale(1.5, 1.0, CZM_TransformFlags::Store);
    }));
    const auto matchesAFreshWrite = [&](const std::string& name) {
        RunSlices(f.manager);
        (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        RunSlices(f.manager);
        ASSERT_FALSE(f.manager.IsAutosaveDue()) << name;
        EXPECT_TRUE(SameAsAFreshWrite(f)) << name;
    };
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        CZM_TalvoSelection& selection = f.page().GetSelection();
        for (int i = 0; i < kShapes; ++i)
            selection.Add(f.page().GetRoot().GetChild(i), false, true);
        selection.BeginTransform();
        for (int i = 0; i < kShapes; ++i)
            f.page().GetRoot().GetChild(i)->Translate(2.0, -1.0, CZM_TransformFlags::Store);
        selection.AddTransformUndoItems(a);
    }));
    ASSERT_GE(
        f.manager.GetUndoAction()
            ? dynamic_cast<const CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction()).GetMovedTopIds().size()
            : 0,
        std::size_t {kShapes});
    matchesAFreshWrite("moved");
    ASSERT_TRUE(f.manager.Undo());
    matchesAFreshWrite("undone");
    ASSERT_TRUE(f.manager.Redo());
    matchesAFreshWrite("redone");
}

// Moves of the same shapes noted again with nothing else asked of the autosave between them (a
// nudge, its undo and redo) are looked up once; after a write, or a move of other shapes, they are
// looked up again. Each write gives what a fresh write gives.
TEST(AutosaveSlices, MovesNotedAgainWriteAsAFreshWrite)
{
    constexpr int kWrite = 0;
    const std::vector<std::pair<std::string, std::vector<int>>> runs {
        {"all twice", {kSlicedShapes, kSlicedShapes}},
        {"all, a write, all", {kSlicedShapes, kWrite, kSlicedShapes}},
        {"all, a write, a few, all", {kSlicedShapes, kWrite, 10, kSlicedShapes}},
    };
    for (const auto& [name, steps] : runs) {
        UndoFixture f;
        AddManyShapes(f.page());
        f.manager.AutosaveAllPages();
        RunSlices(f.manager);
        for (const int count : steps) {
            if (count == kWrite) {
                ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::CurrentPage))
                    << name;
                continue;
            }
            std::vector<int> ids;
            for (int i = 0; i < count; ++i) {
                CZM_TalvoObject& shape = *f.page().GetRoot().GetChild(i);
                shape.Translate(0.25, 0.0, CZM_TransformFlags::Store);
                ids.push_back(shape.GetId());
            }
            f.manager.GetAutosave().MarkObjectsMoved(ids);
        }
        ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::CurrentPage)) << name;
        EXPECT_TRUE(SameAsAFreshWrite(f)) << name;
    }
}

// A move of everything by one offset, its undo and its redo leave every kept form as it was:
// the write reads the shapes' transforms through the runs the last write took, so no pass of
// look-ups over the page comes between the step and its write, and the write gives what a fresh
// write gives. A page in one group, of shapes or of groups of them, moves as the group alone,
// whose pieces stay as they were made too, the flags of the objects inside it (the selection is
// made within the step, after the pieces) read again by each write.
TEST(AutosaveSlices, AMoveOfEverythingNeedsNoPassBeforeItsWrite)
{
    std::vector<std::pair<std::string, Layout>> layouts = kNamedLayouts;
    layouts.emplace_back("groups of groups side by side", Layout::GroupsSideBySide);
    for (const auto& [layoutName, layout] : layouts) {
        UndoFixture f;
        AddManyShapes(f.page(), layout);
        f.manager.AutosaveAllPages();
        RunSlices(f.manager);
        CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
        // As the window nudges: a group's matrix passes to its members before each move, so a
        // second move changes every member's transform.
        const auto nudge = [&] {
            return f.Command([&](CZM_UndoAction_Talvo& a) {
                CZM_TalvoSelection& selection = f.page().GetSelection();
                selection.SelectAllChildren(f.page().GetRoot());
                selection.BeginTransform();
                selection.PushTopLevelTransforms();
                selection.MoveRight(0.25);
                selection.EndTransform();
                selection.AddTransformUndoItems(a);
            });
        };
        const std::vector<std::pair<std::string, std::function<bool()>>> steps {
            {"moved", nudge},
            {"moved again", nudge},
            {"undone", [&] { return f.manager.Undo(); }},
            {"redone", [&] { return f.manager.Redo(); }},
            {"undone twice", [&] { return f.manager.Undo() && f.manager.Undo(); }},
        };
        for (const auto& [stepName, step] : steps) {
            const std::string name = layoutName + ", " + stepName;
            ASSERT_TRUE(step()) << name;
            const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
            EXPECT_TRUE(autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past))
                << name << ": a pass over the page before the write";
            (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
            RunSlices(f.manager);
            ASSERT_FALSE(f.manager.IsAutosaveDue()) << name;
            EXPECT_TRUE(SameAsAFreshWrite(f)) << name;
        }
        // A selection change alone marks no form: the next write still gives the page's flags,
        // those of shapes and groups inside the group too.
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const std::vector<std::pair<std::string, std::function<void()>>> selections {
            {"deselected", [&] { selection.Clear(); }},
            {"shapes and a small group inside selected",
             [&] {
                 for (int i = 0; i < kSlicedShapes; i += 97)
                     selection.Add(&ShapeAt(f.page(), i), false, false);
                 CZM_TalvoObject* inner = ShapeAt(f.page(), kSlicedShapes / 2 + 150).GetParent();
                 if (inner->GetKind() != CZM_ObjectKind::Root)
                     selection.Add(inner, false, false);
             }},
            {"deselected again", [&] { selection.Clear(); }},
        };
        for (const auto& [selectionName, select] : selections) {
            select();
            ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage)) << layoutName;
            EXPECT_TRUE(SameAsAFreshWrite(f)) << layoutName << ", " << selectionName;
        }
    }
}

// A change inside a large group takes its form away, and the write, which runs in one event,
// must not make it again: the slices do, one piece at a time. A small object changed on a page
// whose other forms are all kept is left to the write, also when it changes again before the
// write (a second letter typed into a text): no pass over the page looks for it.
TEST(AutosaveSlices, AChangeInsideALargeGroupIsMadeAgainInPiecesNotByTheWrite)
{
    const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
    for (const auto& [layout, sliced] : {std::pair {Layout::Flat, false}, std::pair {Layout::OneGroup, true},
                                         std::pair {Layout::GroupsInAGroup, true}}) {
        UndoFixture f;
        AddManyShapes(f.page(), layout);
        CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages));
        for (int step = 0; step < 3; ++step)
            ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                CZM_TalvoObject& shape = ShapeAt(f.page(), kSlicedShapes / 2);
                a.RecordObjectTransform(shape);
                shape.Scale(1.5, 1.0, CZM_TransformFlags::Store);
            }));
        // Each call past its deadline makes one piece more.
        int calls = 1;
        while (!autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past))
            ++calls;
        if (sliced)
            EXPECT_GT(calls, kSlicedShapes / 2) << static_cast<int>(layout);
        else
            EXPECT_EQ(calls, 1);
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage));
        const std::string pieces = CurrentPageFile(f);
        autosave.ResetIndex();
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages));
        EXPECT_TRUE(pieces == CurrentPageFile(f)) << static_cast<int>(layout);
    }
}

// A shape deleted from the page itself, and the delete undone and redone, changes no other
// shape's form: the kept forms stay, at most the shape's own is made again, and the write gives
// the bytes of one that makes every form afresh.
TEST(AutosaveSlices, AShapeLeavingThePageKeepsTheOtherShapesForms)
{
    UndoFixture f;
    AddManyShapes(f.page());
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    CZM_TalvoObject* shape = f.page().GetRoot().GetChild(kSlicedShapes / 2);
    // The first step writes the set at once; the delete is a later one.
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        a.RecordObjectTransform(*shape);
        shape->Translate(2.0, 0.0, CZM_TransformFlags::Store);
    }));
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages));
    const std::vector<std::pair<std::string, std::function<bool()>>> steps {
        {"deleted",
         [&] { return f.Command([&](CZM_UndoAction_Talvo& a) { (void)f.page().DeleteLayer(shape, &a); }); }},
        {"undone", [&] { return f.manager.Undo(); }},
        {"redone", [&] { return f.manager.Redo(); }},
    };
    const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
    for (const auto& [name, step] : steps) {
        ASSERT_TRUE(step()) << name;
        // Each call past its deadline makes one form, or looks up a run of kept ones.
        int calls = 1;
        while (!autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past))
            ++calls;
        EXPECT_LE(calls, 8) << name << ": the page's forms made again";
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage)) << name;
        const std::string kept = CurrentPageFile(f);
        autosave.ResetIndex();
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages)) << name;
        EXPECT_TRUE(kept == CurrentPageFile(f)) << name;
    }
}

// An object no pass has met, put on a page whose other forms are all kept, is left to the write
// when it is small: no pass over the page looks for it. A large one is made in pieces by the
// slices, as a changed large one is. Either way the write gives the bytes of a fresh one.
TEST(AutosaveSlices, ANewSmallObjectIsLeftToTheWriteAndANewLargeOneToTheSlices)
{
    const auto group = [](int shapes) {
        auto made = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < shapes; ++i)
            made->AddChild(MakeRectInches(2 + 0.01 * i, 2, 2.005 + 0.01 * i, 2.005));
        return made;
    };
    const std::vector<std::tuple<std::string, std::function<std::unique_ptr<CZM_TalvoObject>()>, bool>>
        cases {
            {"a shape", [] { return MakeRectInches(2, 2, 2.5, 2.5); }, false},
            {"a group of two", [&] { return group(2); }, false},
            {"a group of 300", [&] { return group(300); }, true},
        };
    const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
    for (const auto& [name, make, sliced] : cases) {
        UndoFixture f;
        AddManyShapes(f.page());
        f.manager.AutosaveAllPages();
        RunSlices(f.manager);
        CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
        // The first step writes the set at once; the one looked at is a later one.
        CZM_TalvoObject& first = ShapeAt(f.page(), 0);
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            a.RecordObjectTransform(first);
            first.Translate(2.0, 0.0, CZM_TransformFlags::Store);
        }));
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            (void)f.page().AddLayer(make(), CZM_LayerFlags::None, &a);
        })) << name;
        // Each call past its deadline makes one form or piece, or looks up a run of kept ones.
        int calls = 1;
        while (!autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past))
            ++calls;
        if (sliced)
            EXPECT_GT(calls, 100) << name;
        else
            EXPECT_EQ(calls, 1) << name << ": a pass over the page";
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage)) << name;
        const std::string written = CurrentPageFile(f);
        autosave.ResetIndex();
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages)) << name;
        EXPECT_TRUE(written == CurrentPageFile(f)) << name;
    }
}

// The start of a large group's element says what its children share, gathered a run of
// children at a time over the slices. With children that answer unevenly (empty groups among
// them, which compare as the child before them, a nested group whose own first child is empty,
// which answers from the value it is asked with, one shape of another fill colour) the page
// file still holds the group as the codec writes it whole, through the group's own getters.
TEST(AutosaveSlices, ALargeGroupOfUnevenChildrenStartsAsItsGettersAnswer)
{
    UndoFixture f;
    const auto wide = [](int i) {
        auto shape = MakeRectInches(0.01 * (i % 100), 0.01 * (i / 100), 0.01 * (i % 100) + 0.005,
                                    0.01 * (i / 100) + 0.005);
        (void)shape->SetStrokeWidth(2.0);
        shape->SetFillColor(0x0000FF);
        return shape;
    };
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 600; ++i) {
        if (i == 2 || i == 300)
            group->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
        if (i == 450)
            group->AddChild(wide(i))->SetFillColor(0x00FF00);
        else
            group->AddChild(wide(i));
    }
    auto nested = std::make_unique<CZM_TalvoObjectGroup>();
    nested->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
    nested->AddChild(wide(600));
    group->AddChild(std::move(nested));
    CZM_TalvoObject& top = *group;
    (void)f.page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);

    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, f.document);
    const std::string whole
        = undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WriteObject(top, writer); });
    const std::string start = whole.substr(0, whole.find("<objects>"));
    EXPECT_NE(start.find(" stroke_width=\"2\""), std::string::npos) << start;
    EXPECT_EQ(start.find(" fill_color="), std::string::npos) << start;

    // Each call past its deadline goes one run of children, or one piece, further.
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
    int calls = 1;
    while (!autosave.MakeForms(f.document, CZM_AutosaveFlags::AllPages, past))
        ++calls;
    EXPECT_GT(calls, 600);
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::AllPages));
    EXPECT_NE(CurrentPageFile(f).find(whole), std::string::npos);
}

// Select All and Select None are no undo steps and mark no kept form; the page's own selection,
// which the reader takes over the objects' flags, is written afresh with every write. A page
// recovered after a selection change and the next write comes back with the selection the page
// had, and on a page of shapes the next write brings their kept flags up to date too: it gives
// what a fresh write gives, also after a write that takes every form through a look-up.
TEST(AutosaveSlices, TheWriteAfterASelectionChangeHoldsThePagesSelection)
{
    const auto selectAll = [](CZM_TalvoPage& page) { page.GetSelection().SelectAllChildren(page.GetRoot()); };
    const auto selectNone = [](CZM_TalvoPage& page) { page.GetSelection().Clear(); };
    const auto selectSome = [](CZM_TalvoPage& page) {
        page.GetSelection().Clear();
        for (int i = 0; i < page.GetRoot().GetChildCount(); i += 2)
            page.GetSelection().Add(page.GetRoot().GetChild(i), false, true);
    };
    // Each selection change is followed by a step changing that many shapes: with more than a
    // write takes one by one, the write after looks every form up.
    const std::vector<std::tuple<std::string, std::vector<std::function<void(CZM_TalvoPage&)>>, int>> cases {
        {"select all", {selectAll}, 1},
        {"select all, then none", {selectAll, selectNone}, 1},
        {"every other object", {selectSome}, 1},
        {"select all, then many shapes changed", {selectAll, selectAll}, 1100},
    };
    for (const auto& [layoutName, layout] : kNamedLayouts)
        for (const auto& [caseName, steps, changed] : cases) {
            const std::string name = layoutName + ", " + caseName;
            UndoFixture f;
            AddManyShapes(f.page(), layout);
            f.manager.AutosaveAllPages();
            RunSlices(f.manager);
            for (const auto& step : steps) {
                step(f.page());
                ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                    for (int i = 0; i < changed; ++i) {
                        CZM_TalvoObject& shape = ShapeAt(f.page(), kSlicedShapes - 1 - i);
                        a.RecordObjectTransform(shape);
                        shape.Scale(1.0, 1.0 + 1.0 / 64, CZM_TransformFlags::Store);
                    }
                })) << name;
                (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
                RunSlices(f.manager);
                CZM_TalvoDocument recovered;
                ASSERT_TRUE(
                    f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()))
                    << name;
                EXPECT_EQ(DescribePage(*recovered.GetPageAt(0)), DescribePage(f.page())) << name;
                EXPECT_TRUE(SameAsAFreshWrite(f)) << name << ": a kept selection flag is stale";
            }
        }
}

// A run told to end while the slices run writes the page whole at once; a clean close leaves
// nothing behind.
TEST(AutosaveSlices, EndingWhileTheSlicesRunKeepsThePageOrLeavesNothing)
{
    TempDir dir;
    const auto folder = [&](bool keep) { return dir / (keep ? "kept" : "closed"); };
    for (const bool keep : {true, false}) {
        const fs::path root = folder(keep) / "ru";
        fs::create_directories(folder(keep));
        RunAndKill([&] {
            {
                ProgramRun run {CZM_FilePath(root)};
                (void)run.document.AppendPage(run.document.CreatePage());
                AddManyShapes(*run.document.GetCurrentPage());
                run.manager.SetAutosaveSliceLength({});  // one form a slice
                run.manager.AutosaveAllPages();
                if (!run.manager.AutosaveSlice(std::chrono::steady_clock::now()))
                    Die();  // the slices must still be running
                run.AddShape(5.0);
                (void)WriteFileBytes(folder(keep) / "page", Pages(run.document));
                if (keep && !run.manager.KeepForRecovery())
                    Die();
            }
            Die();
        });
    }
    for (const bool keep : {true, false}) {
        const std::string page = ReadFileBytes(folder(keep) / "page");
        ASSERT_FALSE(page.empty());
        ProgramRun next {CZM_FilePath(folder(keep) / "ru")};
        std::vector<CZM_FilePath> sets;
        ASSERT_EQ(next.manager.GetAutosave().FindRecoverable(sets), keep);
        if (keep) {
            ASSERT_TRUE(next.manager.RecoverFrom(sets[0]));
            EXPECT_EQ(Pages(next.document), page);
        }
    }
}

// Killed once the bound has passed after an edit made while the slices ran, the run loses
// nothing: the window's ticks and idle slices wrote the edit.
TEST(AutosaveSlices, AKillAfterTheBoundLosesNoEditMadeWhileTheSlicesRan)
{
    TempDir dir;
    const fs::path root = dir / "ru";
    RunAndKill([&] {
        ProgramRun run {CZM_FilePath(root)};
        (void)run.document.AppendPage(run.document.CreatePage());
        CZM_TalvoPage& page = *run.document.GetCurrentPage();
        AddManyShapes(page);
        run.manager.SetAutosaveSliceLength({});  // the edit comes while the slices run
        run.manager.AutosaveAllPages();
        if (!run.manager.AutosaveSlice(std::chrono::steady_clock::now()))
            Die();
        run.manager.SetAutosaveSliceLength(CZM_UndoManager_Talvo::kAutosaveSlice);
        auto action = run.manager.NewAction("Move", CZM_UndoMode::Items);
        CZM_TalvoObject& shape = *page.GetRoot().GetChild(kSlicedShapes - 1);
        action->RecordObjectTransform(shape);
        shape.Translate(9.0, 9.0, CZM_TransformFlags::Store);
        if (!run.manager.FinishAction(std::move(action)))
            Die();
        (void)WriteFileBytes(dir / "edited", Pages(run.document));
        // The window: a tick every 250 ms, slices in between while they are wanted, until the
        // bound for the edit has passed and nothing waits.
        const auto edited = std::chrono::steady_clock::now();
        auto tick = edited;
        while (std::chrono::steady_clock::now() < edited + CZM_UndoManager_Talvo::kAutosaveLongest
               || run.manager.IsAutosaveDue() || run.manager.WantsAutosaveSlice()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= tick) {
                (void)run.manager.AutosaveWhenDue(now);
                tick = now + std::chrono::milliseconds(250);
            }
            if (!run.manager.AutosaveSlice(now))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        (void)run.manager.GetAutosave().FinishWrite(true);  // what the worker had begun is on disk
        Die();
    });
    ProgramRun next {CZM_FilePath(root)};
    std::vector<CZM_FilePath> sets;
    ASSERT_TRUE(next.manager.GetAutosave().FindRecoverable(sets));
    ASSERT_TRUE(next.manager.RecoverFrom(sets[0]));
    EXPECT_EQ(Pages(next.document), ReadFileBytes(dir / "edited"));
}

// An opened project's recovery set is written by its first change, not when it opens, and in the
// quiet spell after that change, not within its step: until then the project file holds the
// pages. A run killed before that write or in the middle of it offers nothing (the file still
// holds the pages, and no index names a page file that is not there); killed once the write is
// on disk, it gives back the changed page.
TEST(AutosaveSlices, AnOpenedPageIsFirstWrittenInTheQuietSpellAfterItsFirstChangeAndAKillLosesNoPage)
{
    enum class Moment { BeforeTheWrite, MidWrite, AfterIt };
    constexpr Moment kMoments[] {Moment::BeforeTheWrite, Moment::MidWrite, Moment::AfterIt};
    const auto nameOf = [](Moment moment) {
        return moment == Moment::BeforeTheWrite ? "killed before the quiet spell"
            : moment == Moment::MidWrite        ? "killed in the middle of the write"
                                                : "killed after it";
    };
    TempDir top;
    const auto folder = [&](Moment moment) { return top / std::to_string(static_cast<int>(moment)); };
    // Every run is killed before the first recovery, whose threads would stay in this process.
    for (const Moment moment : kMoments) {
        const bool midWrite = moment == Moment::MidWrite;
        const std::string name = nameOf(moment);
        const fs::path dir = folder(moment);
        fs::create_directories(dir);
        const fs::path root = dir / "ru";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ForkARun();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ProgramRun run {CZM_FilePath(root)};
            (void)run.document.AppendPage(run.document.CreatePage());
            CZM_TalvoPage& page = *run.document.GetCurrentPage();
            for (int i = 0; i < 40000; ++i)
                page.GetRoot().AddChild(MakeRectInches(0.01 * (i % 200), 0.01 * (i / 200),
                                                       0.01 * (i % 200) + 0.005, 0.01 * (i / 200) + 0.005));
            run.document.SetFilePath(CZM_FilePath(dir / "cards.mq4"));
            run.manager.MakeAutosaveForms();
            while (run.manager.AutosaveSlice(std::chrono::steady_clock::now())) { }
            if (fs::exists(run.manager.GetAutosave().GetIndexPath().GetFsPath()))
                Die();  // written at open
            auto action = run.manager.NewAction("Nudge", CZM_UndoMode::Items);
            CZM_TalvoSelection& selection = page.GetSelection();
            selection.SelectAllChildren(page.GetRoot());
            selection.BeginTransform();
            selection.MoveRight(0.75);
            selection.EndTransform();
            selection.AddTransformUndoItems(*action);
            (void)WriteFileBytes(dir / "edited", Pages(run.document));
            (void)run.manager.FinishAction(std::move(action));
            if (run.manager.GetAutosave().IsWriting() || !run.manager.IsAutosaveDue())
                Die();  // written within the step
            const char started = 1;
            if (moment != Moment::BeforeTheWrite
                && !run.manager.AutosaveWhenDue(std::chrono::steady_clock::now()
                                                + CZM_UndoManager_Talvo::kAutosaveQuiet))
                Die();
            (void)!::write(ready[1], &started, 1);
            if (moment == Moment::AfterIt)
                (void)run.manager.GetAutosave().FinishWrite(true);
            (void)!::write(ready[1], &started, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char started = 0;
        ASSERT_EQ(::read(ready[0], &started, 1), 1) << name << ": the run ended before its first change";
        // In the middle: as soon as a page file is being written beside its place.
        bool sideSeen = false;
        for (int i = 0; midWrite && !sideSeen && i < 20000; ++i) {
            std::error_code error;
            for (const auto& entry : fs::recursive_directory_iterator(root, error))
                sideSeen = sideSeen || entry.path().filename().string().find(".saving-") != std::string::npos;
            if (!sideSeen)
                ::usleep(100);
        }
        if (!midWrite) {
            ASSERT_EQ(::read(ready[0], &started, 1), 1) << name;
        }
        if (moment == Moment::BeforeTheWrite) {
            std::error_code error;
            for (const auto& entry : fs::recursive_directory_iterator(root, error))
                EXPECT_FALSE(entry.path().filename().string().starts_with("_sa_")) << name;
        }
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        ::close(ready[0]);
        EXPECT_EQ(sideSeen, midWrite) << name;
    }
    for (const Moment moment : kMoments) {
        const std::string name = nameOf(moment);
        const fs::path dir = folder(moment);
        const fs::path root = dir / "ru";
        ProgramRun next {CZM_FilePath(root)};
        (void)next.document.AppendPage(next.document.CreatePage());
        std::vector<CZM_FilePath> sets;
        const bool offered = next.manager.GetAutosave().FindRecoverable(sets);
        if (moment == Moment::BeforeTheWrite) {
            EXPECT_FALSE(offered) << name;
            continue;
        }
        if (moment == Moment::MidWrite && !offered)
            continue;  // the page file had not gone in: nothing names it
        ASSERT_TRUE(offered) << name;
        ASSERT_TRUE(next.manager.RecoverFrom(sets[0])) << name;
        EXPECT_EQ(Pages(next.document), ReadFileBytes(dir / "edited")) << name;
        EXPECT_EQ(next.document.GetFilePath().GetFsPath(), dir / "cards.mq4") << name;
    }
}

namespace {

/// Pages of curved letters as an imported manual gives them: each page a group of a hundred
/// letters, too few for its form to be made in pieces, each letter an outline of forty curves.
constexpr int kLetterPages = 12;

void AddLetterPages(CZM_TalvoPage& page)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int p = 0; p < kLetterPages; ++p) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int letter = 0; letter < 100; ++letter) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            CZM_TalvoPathList& paths = shape->GetPathList();
            const double x = (p * 9 + letter % 10 * 0.8) * k;
            const double y = letter / 10 * 0.8 * k;
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
            for (int c = 1; c <= 40; ++c)
                paths.CurveTo(x + 0.013 * c * k, y + 0.3 * k, x + 0.017 * c * k, y - 0.1 * k,
                              x + 0.015 * c * k, y + 0.01 * (c % 7) * k);
            paths.EndPath(CZM_PathEnd::Close);
            group->AddChild(std::move(shape));
        }
        (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
}

/// Selects `objects` and nudges them as the window does, the groups' matrices passed to their
/// members first.
void NudgeAsTheWindowDoes(CZM_TalvoPage& page, std::span<CZM_TalvoObject* const> objects,
                          CZM_UndoAction_Talvo& action)
{
    CZM_TalvoSelection& selection = page.GetSelection();
    selection.Clear();
    for (CZM_TalvoObject* object : objects)
        selection.Add(object, false, false);
    selection.BeginTransform();
    selection.PushTopLevelTransforms();
    selection.MoveRight(0.25);
    selection.EndTransform();
    selection.AddTransformUndoItems(action);
}

std::vector<CZM_TalvoObject*> TopLevelObjects(CZM_TalvoPage& page)
{
    std::vector<CZM_TalvoObject*> tops;
    for (const auto& child : page.GetRoot().Children())
        tops.push_back(child.get());
    return tops;
}

}  // namespace

// Groups of a few hundred curved shapes are too few objects for their forms to be made in
// pieces, but their text is large: a step that changes many of them (a nudge of a manual's
// pages) leaves the write, which runs in one event, far more to make than a slice. Once the
// write is due, the slices make those forms first, one group a call; before it, nothing is
// made that the next key of a run would take away again. A change of one such group is still
// the write's.
TEST(AutosaveSlices, AStepOfManyGroupsOfCurvesHasItsFormsMadeInSlicesNotByTheWrite)
{
    const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
    for (const bool everything : {true, false}) {
        const std::string name = everything ? "every page nudged" : "one page nudged";
        UndoFixture f;
        AddLetterPages(f.page());
        f.manager.AutosaveAllPages();
        RunSlices(f.manager);
        CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
        const std::vector<CZM_TalvoObject*> tops = TopLevelObjects(f.page());
        const std::span<CZM_TalvoObject* const> nudged
            = everything ? std::span(tops) : std::span(tops).first(1);
        const auto nudge = [&] {
            return f.Command([&](CZM_UndoAction_Talvo& a) { NudgeAsTheWindowDoes(f.page(), nudged, a); });
        };
        const auto written = [&] {
            (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
            RunSlices(f.manager);
            return !f.manager.IsAutosaveDue() && SameAsAFreshWrite(f);
        };
        // The first step writes at once; the one looked at is a later one.
        ASSERT_TRUE(nudge()) << name;
        EXPECT_TRUE(written()) << name << ", the first step";
        ASSERT_TRUE(nudge()) << name;
        EXPECT_TRUE(autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past))
            << name << ": a pass before the write is due";
        int calls = 1;
        while (!autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past, true))
            ++calls;
        if (everything)
            EXPECT_GE(calls, kLetterPages) << name << ": the forms left to the write";
        else
            EXPECT_EQ(calls, 1) << name << ": a pass over the page";
        EXPECT_TRUE(written()) << name;
    }
}

// The pages nudged and written in the slices come back after a kill as they were nudged.
TEST(AutosaveSlices, NudgedPagesOfCurvesWrittenInTheSlicesComeBackAfterAKill)
{
    TempDir dir;
    const fs::path root = dir / "ru";
    RunAndKill([&] {
        ProgramRun run {CZM_FilePath(root)};
        (void)run.document.AppendPage(run.document.CreatePage());
        CZM_TalvoPage& page = *run.document.GetCurrentPage();
        AddLetterPages(page);
        run.document.SetFilePath(CZM_FilePath(dir / "manual.mq4"));
        run.manager.MakeAutosaveForms();
        while (run.manager.AutosaveSlice(std::chrono::steady_clock::now())) { }
        const std::vector<CZM_TalvoObject*> tops = TopLevelObjects(page);
        for (int step = 0; step < 2; ++step) {
            auto action = run.manager.NewAction("Nudge", CZM_UndoMode::Items);
            NudgeAsTheWindowDoes(page, tops, *action);
            (void)run.manager.FinishAction(std::move(action));
            (void)run.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
            while (run.manager.AutosaveSlice(std::chrono::steady_clock::now())) { }
            (void)run.manager.GetAutosave().FinishWrite(true);
        }
        if (!run.manager.IsAutosaveDue())
            (void)WriteFileBytes(dir / "nudged", Pages(run.document));
        Die();
    });
    ProgramRun next {CZM_FilePath(root)};
    (void)next.document.AppendPage(next.document.CreatePage());
    std::vector<CZM_FilePath> sets;
    ASSERT_TRUE(next.manager.GetAutosave().FindRecoverable(sets));
    ASSERT_TRUE(next.manager.RecoverFrom(sets[0]));
    ASSERT_TRUE(fs::exists(dir / "nudged")) << "the nudge was still due when the run was killed";
    EXPECT_EQ(Pages(next.document), ReadFileBytes(dir / "nudged"));
    EXPECT_EQ(next.document.GetFilePath().GetFsPath(), dir / "manual.mq4");
}

namespace {

/// An object's element as the codec writes it whole into a page file.
std::string WholeForm(CZM_TalvoDocument& document, const CZM_TalvoObject& object)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document);
    codec.State().saveMode &= ~static_cast<std::uint32_t>(CZM_DrelmSaveMode::StoredPictures);
    return undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WriteObject(object, writer); });
}

class LongTextAutosaveTest : public marlo::test::TextUndoFixture { };
class RecoveredTextTest : public marlo::test::TextUndoFixture { };

}  // namespace

// A long text's form is made in the slices, a piece at a time, after a letter typed into it and
// after its flags or caret change with no step of their own; the page file holds the very bytes
// of the text written whole, and the set recovers the page as it stands.
TEST_F(LongTextAutosaveTest, ALongTextIsMadeAgainInSlicesAndWritesAsAWholeWriteGivesIt)
{
    constexpr int kLetters = 600;
    const auto typeAtTheEnd = [this](UndoFixture& f, CZM_TalvoObjectGroupText& text) {
        text.SetCaret(text.GetGlyphCount());
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            ASSERT_TRUE(f.page().AddLayer(Glyph('x'), CZM_LayerFlags::None, &a));
        });
    };
    // A selection change and a moved caret are no steps: a step on the shape makes the write due.
    const auto thenMoveTheShape = [](UndoFixture& f) {
        return f.Command([&](CZM_UndoAction_Talvo& a) {
            CZM_TalvoObject& shape = *f.page().GetRoot().GetChild(0);
            a.RecordObjectTransform(shape);
            shape.Translate(0.5, 0.0, CZM_TransformFlags::Store);
        });
    };
    const std::vector<std::pair<std::string, std::function<bool(UndoFixture&, CZM_TalvoObjectGroupText&)>>>
        cases {
            {"a letter typed at the end", typeAtTheEnd},
            {"the text and its glyphs deselected",
             [&](UndoFixture& f, CZM_TalvoObjectGroupText& text) {
                 text.SetSelected(false, true);
                 return thenMoveTheShape(f);
             }},
            {"the caret moved",
             [&](UndoFixture& f, CZM_TalvoObjectGroupText& text) {
                 text.SetCaret(kLetters / 2);
                 return thenMoveTheShape(f);
             }},
        };
    for (const auto& [name, edit] : cases) {
        UndoFixture f;
        (void)f.Add(marlo::test::MakeRectInches(0, 0, 1, 1));
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            ASSERT_TRUE(f.page().AddLayer(Glyph('A'), CZM_LayerFlags::None, &a));
        })) << name;
        CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(f.page().GetRoot().GetChild(1));
        ASSERT_NE(text, nullptr) << name;
        text->SetSelected(true, true);
        text->SetCaretFlag(true);
        Type(*text, std::string(kLetters, 'a'));
        // One letter of another colour: the text's start says its colour is mixed.
        text->GetChild(kLetters / 3)->SetFillColor(0xff0000);
        f.manager.NoteChangeOutsideUndo(f.page().GetId());
        (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        RunSlices(f.manager);
        ASSERT_FALSE(f.manager.IsAutosaveDue()) << name;

        ASSERT_TRUE(edit(f, *text)) << name;
        f.manager.SetAutosaveSliceLength({});  // the write comes due and makes one piece
        (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        f.manager.SetAutosaveSliceLength(CZM_UndoManager_Talvo::kAutosaveSlice);
        // Each call past its deadline makes one piece more, as the write that waits asks.
        const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
        int calls = 1;
        while (!f.manager.GetAutosave().MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, past, true))
            ++calls;
        EXPECT_GT(calls, kLetters) << name << ": the text's form was made in one event";
        RunSlices(f.manager);
        ASSERT_FALSE(f.manager.IsAutosaveDue()) << name;
        EXPECT_NE(CurrentPageFile(f).find(WholeForm(f.document, *text)), std::string::npos)
            << name << ": the pieces differ from the text written whole";
        CZM_TalvoDocument recovered;
        ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()))
            << name;
        EXPECT_EQ(DescribePage(*recovered.GetPageAt(0)), DescribePage(f.page())) << name;
    }
}

using marlo::test::MemoryOf;

// Shapes, nested and clipping groups and a layer, selected and not, on two pages, save for
// recovery the same bytes once recovered as they saved before.
TEST(Autosave, ARecoveredPageSavesTheBytesItSavedBefore)
{
    UndoFixture f;
    (void)f.Add(marlo::test::MakeRectInches(0.1, 0.1, 0.4, 0.4));
    auto outer = std::make_unique<CZM_TalvoObjectGroup>();
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(marlo::test::MakeRectInches(1.0, 1.0, 1.3, 1.2));
    outer->AddChild(std::move(inner));
    outer->AddChild(marlo::test::MakeRectInches(1.4, 1.0, 1.6, 1.5));
    f.Add(std::move(outer))->Translate(0.2, 0.1, CZM_TransformFlags::Store);
    auto clipped = std::make_unique<CZM_TalvoObjectGroup>();
    clipped->AddChild(marlo::test::MakeRectInches<CZM_TalvoObjectClipShape>(2.0, 0.0, 3.0, 1.0));
    clipped->AddChild(marlo::test::MakeRectInches(2.5, 0.5, 3.5, 1.5));
    (void)f.Add(std::move(clipped));
    auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
    for (int i = 0; i < 50; ++i)
        layer->AddChild(marlo::test::MakeRectInches(0.1 * i, 2.0, 0.1 * i + 0.05, 2.5));
    (void)f.page().GetRoot().AddChild(std::move(layer));
    f.page().GetSelection().Add(f.page().GetRoot().GetChild(0), false, true);
    f.page().GetSelection().Add(f.page().GetRoot().GetChild(1), false, true);
    (void)f.document.AppendPage(f.document.CreatePage());
    (void)f.document.GetPageAt(1)->AddLayer(marlo::test::MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None,
                                            nullptr);
    ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::AllPages));

    CZM_TalvoDocument recovered;
    ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()));
    // Saved again, by a run of its own: each page's file holds the very bytes it held.
    CZM_UndoManager_Talvo next(recovered, 0, CZM_FilePath(f.root / "next"));
    ASSERT_TRUE(next.GetAutosave().Write(recovered, CZM_AutosaveFlags::AllPages));
    const fs::path before = f.manager.GetAutosave().GetIndexPath().GetFsPath().parent_path();
    const fs::path after = next.GetAutosave().GetIndexPath().GetFsPath().parent_path();
    ASSERT_EQ(recovered.GetPageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const std::string name = "_sa_" + std::to_string(f.document.GetPageAt(i)->GetId()) + "_0";
        const std::string bytes = ReadFileBytes(before / name);
        EXPECT_GT(bytes.size(), 500U) << name;
        EXPECT_EQ(ReadFileBytes(after / name), bytes) << name;
    }
}

// A text's letters come back with their metrics to the bit, so that the recovered text lays out
// where it lay and its page saves the bytes it saved before. The files hold each metric in the
// letter's em, a multiplication away from the inches it is held in: read back through the
// opposite one, "A" of size 1, 0.6 in wide, came back a rounding narrower.
TEST_F(RecoveredTextTest, ARecoveredTextKeepsItsLettersMetricsToTheBit)
{
    const auto bits = [](const CZM_TalvoObjectGlyph& glyph) {
        const CZM_TalvoObjectGlyph::StoredMetrics m = glyph.GetStoredMetrics();
        return std::vector<double> {m.ascent,       m.descent,      m.leading, m.leftBearing,
                                    m.rightBearing, m.advanceWidth, m.size};
    };
    for (const double size : {1.0, 0.75, 1.3, 2.25, 0.13}) {
        SCOPED_TRACE(size);
        UndoFixture f;
        CZM_TalvoObjectGroupText* text = nullptr;
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            ASSERT_TRUE(f.page().AddLayer(Glyph('A', size), CZM_LayerFlags::None, &a));
            text = CZM_TalvoObjectGroupText::FromObject(f.page().GetRoot().GetChild(0));
            ASSERT_NE(text, nullptr);
            Type(*text, "Ba B", size);
            text->SetSelected(true, true);  // as the page's selection gives it back
        }));
        ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::AllPages));

        CZM_TalvoDocument recovered;
        ASSERT_TRUE(f.manager.GetAutosave().Recover(recovered, f.manager.GetAutosave().GetIndexPath()));
        const CZM_TalvoObjectGroupText* back
            = CZM_TalvoObjectGroupText::FromObject(recovered.GetPageAt(0)->GetRoot().GetChild(0));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->GetGlyphCount(), text->GetGlyphCount());
        for (int i = 0; i < text->GetGlyphCount(); ++i)
            EXPECT_EQ(bits(*back->GetGlyph(i)), bits(*text->GetGlyph(i))) << "letter " << i;

        CZM_UndoManager_Talvo next(recovered, 0, CZM_FilePath(f.root / "next"));
        ASSERT_TRUE(next.GetAutosave().Write(recovered, CZM_AutosaveFlags::AllPages));
        const std::string name = "_sa_" + std::to_string(f.page().GetId()) + "_0";
        EXPECT_TRUE(
            ReadFileBytes(next.GetAutosave().GetIndexPath().GetFsPath().parent_path() / name)
            == ReadFileBytes(f.manager.GetAutosave().GetIndexPath().GetFsPath().parent_path() / name));
    }
}

// A page of many shapes recovered holds no more than the same page opened from its project:
// the page files' text is not kept, nor is the heap left holding what reading them took.
TEST(Autosave, ARecoveredPageTakesTheMemoryOfTheSameProjectOpened)
{
    constexpr int kShapes = 20000;
    UndoFixture f;
    auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
    for (int i = 0; i < kShapes; ++i)
        layer->AddChild(marlo::test::MakeRectInches(0.01 * (i % 100), 0.01 * (i / 100),
                                                    0.01 * (i % 100) + 0.005, 0.01 * (i / 100) + 0.005));
    (void)f.page().GetRoot().AddChild(std::move(layer));
    const fs::path project = f.root / "big.drelm4";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(project, f.document, 0));
    ASSERT_TRUE(f.manager.GetAutosave().Write(f.document, CZM_AutosaveFlags::AllPages));

    auto opened = std::make_unique<CZM_TalvoDocument>();
    const auto [openResident, openPeak]
        = MemoryOf([&] { ASSERT_TRUE(CZM_TalvoDrelmV4().Load(project, *opened, 0)); });
    auto recovered = std::make_unique<CZM_TalvoDocument>();
    const auto [recoverResident, recoverPeak] = MemoryOf([&] {
        ASSERT_TRUE(f.manager.GetAutosave().Recover(*recovered, f.manager.GetAutosave().GetIndexPath()));
    });
    ASSERT_EQ(recovered->GetPageAt(0)->GetRoot().GetChild(0)->GetChildCount(), kShapes);
    // Reading each page file whole held three to four times what the open holds, and kept it.
    EXPECT_LT(recoverResident, 1.5 * openResident) << "opened " << openResident << " kB";
    EXPECT_LT(recoverPeak, 1.5 * openPeak) << "opened " << openPeak << " kB";
}
