/*
 * Runs a blocking call on a second thread and shows a cancellable window only if it outlasts a
 * short quiet period. The threads share the done flag and the cancel object.
 */
#include "cutsetup/flow_dialogs/working_window_wait.h"

#include "foundation/progress/talvo_progress.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include <atomic>
#include <chrono>
#include <thread>

bool WaitWithWorkingWindow(QWidget* parent, const std::function<void(CZM_TalvoProgress& window)>& describe,
                           const std::function<void(CZM_TalvoProgress& cancel)>& wait)
{
    CZM_TalvoProgress cancel;  // read by `wait`, set from the Working window
    std::atomic<bool> done {false};
    // The thread uses locals by reference, so it must be joined before they go away. An exception
    // escaping wait would end the program.
    std::thread waiting([&] {
        wait(cancel);
        done = true;
    });
    const auto quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuietWaitMs);
    while (!done && std::chrono::steady_clock::now() < quietUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool cancelled = false;
    if (!done) {
        CZM_TalvoProgressDialog working([&](CZM_TalvoProgress& window) {
            describe(window);
            window.EnableCancel(true);
            while (!done) {
                if (window.Cancelled()) {
                    // This is only a request: the loop keeps running until wait notices it and
                    // returns.
                    cancel.SetCancelled(true);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        working.SetPollInterval(50);
        working.HidePause();  // a wait cannot be paused; hidden before the window shows
        cancelled = working.Run(parent) == DialogResult::Cancel;
    }
    // Destroying an unjoined thread would terminate the program.
    waiting.join();
    return cancelled || cancel.Cancelled();
}
