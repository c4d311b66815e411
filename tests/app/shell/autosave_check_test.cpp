// The window's autosave check runs only while some work is not yet saved for recovery: an idle
// program whose work is saved does not wake, and a change still reaches its recovery files when
// its quiet spell is over.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "projectfile/undo/autosave.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// Runs the window's events until `done` holds; false when `limit` passed first.
bool RunUntil(const std::function<bool()>& done, Clock::duration limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

TEST(AutosaveCheck, SleepsWhileTheWorkIsSavedAndAnEditIsStillWrittenOnTime)
{
    marlo::test::EditingWindow w;
    w.window.ShowWorkspace();
    CZM_UndoManager_Talvo& undo = *w.window.GetUndoManager();
    const auto asleep = [&] { return !w.window.IsAutosaveCheckSet(); };
    EXPECT_TRUE(RunUntil(asleep, 2s)) << "an untouched document has nothing to save";

    // The first change of an untitled document is written by the check's next tick, not within
    // the step's own event, and without waiting for a quiet spell; the check then takes the
    // write's outcome and sleeps again.
    const Clock::time_point placed = Clock::now();
    ASSERT_TRUE(w.window.PlaceObject(marlo::test::RectInches(1, 1, 2, 2), CZM_PlaceFlags::None, 0, 0));
    EXPECT_FALSE(undo.GetAutosave().IsWriting()) << "the step began the write itself";
    EXPECT_TRUE(w.window.IsAutosaveCheckSet());
    const std::filesystem::path pageFile = undo.GetAutosave().PageFilePath(w.Page().GetId()).GetFsPath();
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(pageFile); }, 5s));
    EXPECT_LT(Clock::now() - placed, CZM_UndoManager_Talvo::kAutosaveQuiet);
    ASSERT_TRUE(RunUntil(asleep, 5s));
    const auto firstWrite = std::filesystem::last_write_time(pageFile);

    // A later change waits for the quiet spell after it, as it always has.
    const Clock::time_point changed = Clock::now();
    ASSERT_TRUE(w.window.PlaceObject(marlo::test::RectInches(3, 1, 4, 2), CZM_PlaceFlags::None, 0, 0));
    EXPECT_TRUE(w.window.IsAutosaveCheckSet());
    ASSERT_TRUE(RunUntil([&] { return !undo.IsAutosaveDue(); }, 5s));
    const Clock::duration waited = Clock::now() - changed;
    EXPECT_GE(waited, CZM_UndoManager_Talvo::kAutosaveQuiet);
    EXPECT_LT(waited, CZM_UndoManager_Talvo::kAutosaveLongest);
    EXPECT_TRUE(RunUntil(asleep, 5s));
    EXPECT_NE(std::filesystem::last_write_time(pageFile), firstWrite);
}

}  // namespace
