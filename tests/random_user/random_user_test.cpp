// A seeded random user works the real main window for a few hundred steps (thousands in the
// sanitizer build) and after every step the documents must still be whole: finite points, a
// consistent tree, and, at random moments, an undo and redo that give back exactly what was there.
//
// MARLO_RANDOM_USER_SEED picks the seed and MARLO_RANDOM_USER_STEPS the number of steps, so that a
// failure replays: it prints both and the steps taken.
#include "app/workspace/workspace_dialog.h"
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "foundation/preferences/preferences.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "random_user/modal_answerer.h"
#include "random_user/page_invariants.h"
#include "random_user/random_user.h"
#include "support/qt_test_application.h"
#include "support/temp_dir.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

using marlo::test::RandomUser;
using marlo::test::TempDir;

const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("random_user_tests"));

constexpr std::uint64_t kDefaultSeed = 20261229;
constexpr long kDefaultSteps = MARLO_RANDOM_USER_DEFAULT_STEPS;
/// A step that takes longer is marked in the log, where a slow command shows.
constexpr long kSlowStepMs = 500;
/// A step that takes longer is printed as it happens, even in a run that passes.
constexpr long kVerySlowStepMs = 5000;

long EnvironmentNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end != nullptr && *end == '\0' && value >= 0) ? value : fallback;
}

// The log of the run in progress, for a crash: the sanitizers' death callback and the fatal
// signals print it before the process ends.
const RandomUser* runningUser = nullptr;
std::uint64_t runningSeed = 0;

void PrintReplay(const RandomUser& user, std::uint64_t seed)
{
    std::fprintf(stderr, "random user: replay with MARLO_RANDOM_USER_SEED=%llu; the steps were:\n",
                 static_cast<unsigned long long>(seed));
    for (const std::string& line : user.Log()) {
        std::fprintf(stderr, "  %s\n", line.c_str());
    }
    std::fflush(stderr);
}

void PrintReplayOnDeath()
{
    if (runningUser != nullptr) {
        PrintReplay(*runningUser, runningSeed);
    }
}

extern "C" void PrintReplayOnSignal(int signal)
{
    PrintReplayOnDeath();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// Makes the log reach the output however the run ends, while it lives.
class ReplayOnCrash {
public:
    ReplayOnCrash(const RandomUser& user, std::uint64_t seed)
    {
        runningUser = &user;
        runningSeed = seed;
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(PrintReplayOnDeath);
#endif
        std::signal(SIGSEGV, PrintReplayOnSignal);
        std::signal(SIGABRT, PrintReplayOnSignal);
        std::signal(SIGFPE, PrintReplayOnSignal);
        std::signal(SIGTERM, PrintReplayOnSignal);  // a time limit ran out: where did it hang?
    }
    ~ReplayOnCrash()
    {
        std::signal(SIGSEGV, SIG_DFL);
        std::signal(SIGABRT, SIG_DFL);
        std::signal(SIGFPE, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(nullptr);
#endif
        runningUser = nullptr;
    }
    ReplayOnCrash(const ReplayOnCrash&) = delete;
    ReplayOnCrash& operator=(const ReplayOnCrash&) = delete;
};

struct MainWindow {
    MainWindow()
    {
        setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        setenv("HOME", temp.path().c_str(), 1);
        ThePreferences().SetDefaults();
        // What start-up installs before the window opens: grouping, ungrouping and erasing go
        // through the object operations, typing through the text hooks.
        (void)CZM_TalvoObjectOperations::Install();
        (void)CZM_TalvoTextObjectHooks::Install();
        EXPECT_TRUE(window.CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                          CZM_TalvoWorkspaceDialog::kDialogNumber));
        window.ShowWorkspace();
        if (QWidget* widget = window.GetWindowRef()) {
            widget->resize(1366, 768);
        }
        QApplication::processEvents();
    }

    TempDir temp;
    CZM_TalvoWorkspaceDialog window {
        {marlo::test::SourcePath("resources"), temp / "Desktop", temp / "Marlo"}};
};

/// The line that names what the step did: the lines after it are notes about it.
std::string StepLine(const RandomUser& user, long step)
{
    const std::string head = std::to_string(step) + ":";
    for (auto line = user.Log().rbegin(); line != user.Log().rend(); ++line) {
        if (line->rfind(head, 0) == 0) {
            return *line;
        }
    }
    return {};
}

struct SlowStep {
    long long ms;
    std::string what;
};

/// The slowest steps of a run that passed, whose log is not printed, for whoever tunes them.
void PrintSlowest(std::vector<SlowStep> steps)
{
    constexpr std::size_t kShown = 5;
    const auto shown = std::min(steps.size(), kShown);
    std::partial_sort(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(shown), steps.end(),
                      [](const SlowStep& a, const SlowStep& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < shown; ++i) {
        std::fprintf(stderr, "random user: slow step, %lld ms: %s\n", steps[i].ms, steps[i].what.c_str());
    }
}

/// Every broken rule of the documents, one line each.
std::string Problems(CZM_TalvoWorkspaceDialog& window)
{
    std::string text;
    if (window.GetDocument() == nullptr) {
        return "the window has no document";
    }
    for (const std::string& problem : marlo::test::CheckDocument(*window.GetDocument())) {
        text += problem + "\n";
    }
    return text;
}

TEST(RandomUserTest, EveryStepLeavesTheDocumentsWholeAndUndoThenRedoChangesNothing)
{
    const auto seed = static_cast<std::uint64_t>(EnvironmentNumber("MARLO_RANDOM_USER_SEED", kDefaultSeed));
    const long steps = EnvironmentNumber("MARLO_RANDOM_USER_STEPS", kDefaultSteps);
    std::fprintf(stderr, "random user: seed %llu, %ld steps\n", static_cast<unsigned long long>(seed), steps);

    MainWindow f;
    RandomUser user(f.window, seed);
    ASSERT_GT(user.Commands().size(), 100u) << "the window registered its commands";
    marlo::test::ModalAnswerer answerer(seed ^ 0x9e3779b97f4a7c15ULL,
                                        [&user](std::string line) { user.Note(std::move(line)); });
    const ReplayOnCrash replay(user, seed);
    std::mt19937_64 checks(seed + 1);
    std::vector<SlowStep> slowest;

    for (long step = 1; step <= steps; ++step) {
        const auto started = std::chrono::steady_clock::now();
        user.Step();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        if (took.count() >= kSlowStepMs) {
            slowest.push_back({took.count(), StepLine(user, step)});
            user.Note("  took " + std::to_string(took.count()) + " ms");
        }
        if (took.count() >= kVerySlowStepMs) {
            std::fprintf(stderr, "random user: step %ld took %lld ms: %s\n", step,
                         static_cast<long long>(took.count()), slowest.back().what.c_str());
        }
        std::string problems = Problems(f.window);
        if (problems.empty() && std::bernoulli_distribution(0.15)(checks)) {
            user.SettleTools();
            const marlo::test::TreeSnapshot before = marlo::test::DocumentSnapshot(*f.window.GetDocument());
            switch (user.UndoThenRedo()) {
            case RandomUser::UndoRedo::NothingToUndo:
                break;
            case RandomUser::UndoRedo::NoRedoAfterUndo:
                problems = "an undo left nothing to redo\n";
                break;
            case RandomUser::UndoRedo::Done:
                user.SettleTools();  // redo may hand a path back to the pen to draw on
                if (const auto difference
                    = before.DifferenceFrom(marlo::test::DocumentSnapshot(*f.window.GetDocument()))) {
                    problems
                        = "undo then redo did not give back the pages as they were: " + *difference + "\n";
                } else {
                    problems = Problems(f.window);
                }
                break;
            }
        }
        if (!problems.empty()) {
            PrintReplay(user, seed);
            FAIL() << "step " << step << " of seed " << seed << ":\n" << problems;
        }
    }
    std::fprintf(stderr, "random user: %d modal windows answered\n", answerer.Answered());
    PrintSlowest(slowest);
}

/// The checks themselves: a page they pass is whole, and each kind of damage is named.
TEST(RandomUserTest, TheChecksNameANonFinitePointAndABrokenParentLink)
{
    MainWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
    paths.LineTo(96, 0);
    paths.LineTo(96, 96);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoObject& added = *shape;
    ASSERT_TRUE(page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr));
    EXPECT_TRUE(marlo::test::CheckPage(page).empty());

    added.GetPathList().GetPath(0)->GetNode(1)->x = std::numeric_limits<double>::quiet_NaN();
    const auto nonFinite = marlo::test::CheckPage(page);
    ASSERT_EQ(nonFinite.size(), 1u);
    EXPECT_NE(nonFinite[0].find("not finite"), std::string::npos) << nonFinite[0];
    added.GetPathList().GetPath(0)->GetNode(1)->x = 96;

    CZM_TalvoObject* parent = added.GetParent();
    added.SetParent(nullptr);
    const auto orphan = marlo::test::CheckPage(page);
    added.SetParent(parent);
    ASSERT_EQ(orphan.size(), 1u);
    EXPECT_NE(orphan[0].find("another parent"), std::string::npos) << orphan[0];
}

}  // namespace
