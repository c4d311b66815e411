/*
 * Runs the progress dialog and the please-wait box with jobs on a worker thread and checks how the
 * two threads meet. The worker reports through calls that return once the window shows them, while
 * the main thread sits in Run or Show and serves those calls. Scripts given to WhenModalOpens play
 * the user on the main thread, and atomic flags tell each side how far the other has come. A
 * script that waits must keep processing events, or the worker's calls would never be served and
 * both threads would stand still. Results gathered on the way are read after Run or Show has
 * returned.
 */
#include "ui/base/four_char_code.h"
#include "ui/dialogs/please_wait_dialog.h"
#include "ui/dialogs/talvo_progress_dialog.h"
#include "ui/testing/dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "string_ids/framework.h"

namespace {

// One button both pauses and resumes; its code stays the same and only its text changes.
constexpr std::uint32_t kPause = FourCharCode("bPau");

/// Seen on the main thread, as the window showed it when a worker call returned.
struct Shown {
    std::string status;
    // Both numbers stay at -1 when the window has no progress bar, so a check for a real maximum
    // or value then fails.
    int maximum = -1;
    int value = -1;
};

// Reads widgets, so it may run only on the main thread, and the window must not be null. The
// status label is told from other labels by its "sig" property.
Shown Read(QWidget* window)
{
    Shown shown;
    for (auto* label : window->findChildren<QLabel*>()) {
        if (label->property("sig").toString() == "sSta") {
            shown.status = label->text().toStdString();
        }
    }
    if (auto* bar = window->findChild<QProgressBar*>()) {
        shown.maximum = bar->maximum();
        shown.value = bar->value();
    }
    return shown;
}

// Only a visible window counts, so a hidden one of the same name is passed over. Gives null when
// none is up; like Read, it belongs on the main thread.
QWidget* ProgressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == "IDD_PROGRESS") {
            return widget;
        }
    }
    return nullptr;
}

TEST(ProgressDialog, EveryWorkerCallIsShownWhenItReturnsAndTheJobEndsTheDialog)
{
    std::vector<Shown> seen;
    auto look = std::make_unique<CZM_ThreadChannel>();  // made on the main thread
    CZM_TalvoProgressDialog dialog([&](CZM_TalvoProgress& progress) {
        progress.EnableCancel(true);
        progress.SetStatusText(CZM_String("Cutting page 1"));
        progress.SetRange(5, 50);
        // The worker may not touch widgets; it asks the main thread to look for it.
        const auto snapshot = [&] { look->Call([&] { seen.push_back(Read(ProgressWindow())); }); };
        // Taken directly after the progress calls with no wait in between, so it fails if a call
        // returns before the window shows its effect.
        snapshot();
        progress.StepPosition(45);
        // Two steps of 45 make at least 90, past the maximum of 50; both the bar and GetPosition
        // must stop at 50.
        progress.StepPosition(45);
        snapshot();
        EXPECT_EQ(progress.GetPosition(), 50);
        progress.SetStatusText(CZM_String());
        snapshot();
    });
    dialog.SetPollInterval(20);
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    // An assertion, not an expectation, because the lines below index three entries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].status, "Cutting page 1");
    EXPECT_EQ(seen[0].maximum, 50) << "the range starts at 0";
    EXPECT_EQ(seen[1].value, 50) << "the bar stops at its maximum";
    EXPECT_EQ(seen[2].status, "");
}

TEST(ProgressDialog, CancelAndTheCloseBoxStopTheWorkerAndEndWithCancel)
{
    for (const bool closeBox : {false, true}) {
        std::atomic<int> steps {0};
        CZM_TalvoProgressDialog dialog([&](CZM_TalvoProgress& progress) {
            progress.EnableCancel(true);
            // The worker leaves this loop only when it learns of the cancel, so Run returning at
            // all shows that the cancel reached it.
            while (!progress.Cancelled()) {
                progress.StepPosition(1);
                ++steps;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        dialog.SetPollInterval(20);
        CZM_DialogDriver::WhenModalOpens([closeBox, &steps](CZM_DialogDriver& d) {
            // Let the worker report once, so that the cancel meets a running job.
            while (steps == 0) {
                // Handling events here lets the worker's StepPosition return and the count go up;
                // a plain sleep would block the very thread that call waits for.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            if (closeBox) {
                d.CloseBox();
                // Closing only asks the worker to stop: the window is still up at this point, and
                // Run ends with Cancel after the worker has returned.
                EXPECT_TRUE(d.Window()->isVisible()) << "the window waits for the worker";
            } else {
                d.Click(CommonCommand::Cancel);
            }
        });
        EXPECT_EQ(dialog.Run(), DialogResult::Cancel) << (closeBox ? "close box" : "Cancel");
        EXPECT_TRUE(dialog.Cancelled());
        EXPECT_GT(steps, 0);
    }
}

// Once the job takes Cancel back (a cut wholly sent, waiting for the cutter), the close box stops
// nothing: the job ends as it would have, and the window goes with it.
TEST(ProgressDialog, TheCloseBoxAfterTheJobTookCancelBackWaitsForTheJobToEnd)
{
    std::atomic<bool> withdrawn {false};
    std::atomic<bool> closed {false};
    CZM_TalvoProgressDialog dialog([&](CZM_TalvoProgress& progress) {
        progress.EnableCancel(true);
        progress.EnableCancel(false);
        withdrawn = true;
        while (!closed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The job goes on for 50 ms after the close box, which leaves time for the window to end
        // early if the close were wrongly taken as a cancel.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    dialog.SetPollInterval(20);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The close box must not be used before Cancel is withdrawn; while it was still offered,
        // closing would count as a cancel and Run would not end with Ok.
        while (!withdrawn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        d.CloseBox();
        EXPECT_TRUE(d.Window()->isVisible()) << "the window waits for the job";
        closed = true;
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    EXPECT_FALSE(dialog.Cancelled());
}

TEST(ProgressDialog, PauseTogglesAndStaysAvailableToResume)
{
    std::atomic<bool> offered {false};
    std::atomic<bool> release {false};
    std::vector<bool> pausedSeen;
    CZM_TalvoProgressDialog dialog([&](CZM_TalvoProgress& progress) {
        progress.EnableCancel(true);
        progress.EnablePause(true);
        offered = true;  // each call returns once the window shows it
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    dialog.SetPollInterval(20);
    std::string firstTitle;
    std::string secondTitle;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        while (!offered) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Each click flips the state, so Paused reads true and then false. The button's text names
        // what the next click will do: "Resume" while paused, "Pause" once running again.
        d.Click(kPause);
        pausedSeen.push_back(dialog.Paused());
        firstTitle = d.Text(kPause);
        EXPECT_TRUE(d.IsEnabled(kPause));
        d.Click(kPause);
        pausedSeen.push_back(dialog.Paused());
        secondTitle = d.Text(kPause);
        // Has to come last: the worker loops until it is set, and Run cannot return before the
        // worker does.
        release = true;
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    EXPECT_EQ(pausedSeen, (std::vector<bool> {true, false}));
    EXPECT_EQ(firstTitle, "Resume");
    EXPECT_EQ(secondTitle, "Pause");
}

TEST(ProgressDialog, EveryStatusTextIsShownWholeAndTheUsualOnesDoNotMoveTheBar)
{
    struct Seen {
        int needed = 0;  // the label's height for its text at its width
        QRect label;
        QRect bar;
        QRect window;
    };
    const std::string words
        = "Waiting for the cutter to take in the last of the cut before the connection closes…";
    // The three lengths matter: the first two texts, of one and two lines, must fit without moving
    // the bar, while the third, three times the second, must push it down.
    const std::string texts[] = {"Connecting…", words, words + " " + words + " " + words};
    std::vector<Seen> seen;
    auto look = std::make_unique<CZM_ThreadChannel>();
    // A Seen that was never filled does not pass as laid out, because a null QRect contains
    // nothing; the loop below therefore goes on until the window has really been measured.
    const auto laidOut = [](const Seen& shown) {
        return shown.label.height() >= shown.needed && shown.label.bottom() <= shown.bar.top()
            && shown.window.contains(shown.bar);
    };
    // Compares every measurement, so a layout still in motion in any part is looked at again.
    const auto same = [](const Seen& a, const Seen& b) {
        return a.needed == b.needed && a.label == b.label && a.bar == b.bar && a.window == b.window;
    };
    CZM_TalvoProgressDialog dialog([&](CZM_TalvoProgress& progress) {
        for (const std::string& text : texts) {
            progress.SetStatusText(CZM_String(text));
            // The window lays itself out in the events after the text: it is looked at until it
            // shows the text laid out twice alike, or for long enough that it never will.
            Seen shown;
            Seen before;
            // The limit turns a layout that never settles into failed checks after the loop
            // instead of a test that hangs.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            do {
                before = shown;
                // The worker sleeps, not the main thread, which stays free to handle the layout
                // events being waited for.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                look->Call([&] {
                    if (QWidget* window = ProgressWindow()) {
                        auto* label = window->findChild<QLabel*>();
                        auto* bar = window->findChild<QProgressBar*>();
                        shown = {label->heightForWidth(label->width()), label->geometry(), bar->geometry(),
                                 window->rect()};
                    }
                });
            } while (!(laidOut(shown) && same(shown, before)) && std::chrono::steady_clock::now() < giveUp);
            // Filled on the worker's thread, unlike in the first test, so nothing else may touch
            // it until Run has returned.
            seen.push_back(shown);
        }
    });
    dialog.SetPollInterval(20);
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    ASSERT_EQ(seen.size(), std::size(texts));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].label.height(), seen[i].needed) << texts[i];
        EXPECT_LE(seen[i].label.bottom(), seen[i].bar.top()) << texts[i];
        EXPECT_TRUE(seen[i].window.contains(seen[i].bar)) << texts[i];
    }
    EXPECT_EQ(seen[0].bar.top(), seen[1].bar.top()) << "one and two lines: the bar stays put";
    EXPECT_GT(seen[2].bar.top(), seen[1].bar.top()) << "a longer text grows the window";
}

TEST(ProgressDialog, CallsFromTheMainThreadApplyAtOnce)
{
    CZM_TalvoProgressDialog dialog;
    // The dialog has no job and is not run: the main thread makes the calls itself, and the values
    // are read back without processing any events.
    ASSERT_TRUE(dialog.CreateModeless(CZM_TalvoProgressDialog::kWindowName, nullptr,
                                      CZM_TalvoProgressDialog::kDialogNumber));
    dialog.SetRange(0, 10);
    dialog.SetPosition(4);
    dialog.Finish();  // nothing pending: returns at once
    EXPECT_EQ(dialog.GetPosition(), 4);
    EXPECT_EQ(Read(dialog.GetWindowRef()).maximum, 10);
}

TEST(PleaseWait, TheBoxIsAlwaysSeenThenClosedByItsWorker)
{
    std::atomic<bool> wasShown {false};
    CZM_ProgressHUD hud;
    ProgressHudParams params;
    InitProgressHudParams(params);
    // The worker does not call Close; its return alone ends the box, with Ok as the result.
    EXPECT_TRUE(hud.Show(params, [&](CZM_ProgressHUD& running) { wasShown = running.IsShown(); }));
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(hud.Result(), DialogResult::Ok);
    EXPECT_FALSE(hud.IsShown());
}

TEST(PleaseWait, CancelEndsTheBoxAtOnceAndTheWorkerStillCloses)
{
    CZM_ProgressHUD hud;
    std::atomic<bool> offered {false};
    std::atomic<bool> cancelled {false};
    std::atomic<bool> closeReturned {false};
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Cancel can be clicked only once it is offered, and the worker's EnableCancel returns
        // only if events are handled here meanwhile.
        while (!offered) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        EXPECT_TRUE(d.Click(CommonCommand::Cancel));
        cancelled = true;
    });
    ProgressHudParams params;
    hud.Show(params, [&](CZM_ProgressHUD& running) {
        running.EnableCancel(true);
        offered = true;  // the call returns once the box offers Cancel
        while (!cancelled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The box has already been cancelled when this runs. Close must still return, and with
        // true, rather than wait for a box that is gone, and the result must stay Cancel.
        closeReturned = running.Close();
    });
    EXPECT_EQ(hud.Result(), DialogResult::Cancel);
    EXPECT_TRUE(closeReturned);
}

TEST(PleaseWait, TheCloseBoxIsTheUsersCancel)
{
    CZM_ProgressHUD hud;
    // Cancel is not enabled in this test, yet the close box ends with the Cancel result. Unlike
    // the progress dialog, the box goes without waiting for the worker, which learns of it by
    // IsShown turning false.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.CloseBox(); });
    ProgressHudParams params;
    EXPECT_TRUE(hud.Show(params, [](CZM_ProgressHUD& running) {
        while (running.IsShown()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }));
    EXPECT_EQ(hud.Result(), DialogResult::Cancel);
}

}  // namespace
