#include "cutsetup/controller/cutter_reach.h"

#include "cutting/devices/device.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "string_ids/cut_setup.h"

CZM_CutterReach ReachCutterForControl(CZM_TalvoDevice& device, CZM_TalvoCutter* cutter, QWidget* parent)
{
    // The device's cancel check reads this record.
    CZM_TalvoProgress attempt;
    std::atomic<bool> done {false};
    bool reached = false;
    std::thread connecting([&] {
        reached = device.ConnectForControl(cutter, &attempt);
        done = true;
    });
    const auto quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuietConnectMs);
    while (!done && std::chrono::steady_clock::now() < quietUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool cancelled = false;
    if (!done) {
        // Slower than a cutter on a cable answers: the Working window says what is waited for and
        // offers a Cancel that ends the wait.
        CZM_TalvoProgressDialog progress([&](CZM_TalvoProgress& window) {
            window.SetStatusTextById(strings::CutConnecting);
            window.EnableCancel(true);
            while (!done) {
                if (window.Cancelled()) {
                    attempt.SetCancelled(true);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        progress.SetPollInterval(50);
        cancelled = progress.Run(parent) == DialogResult::Cancel;
    }
    connecting.join();
    device.SetProgressSink(nullptr);  // the record goes with this call
    if (reached) {
        return CZM_CutterReach::Reached;
    }
    return cancelled || attempt.Cancelled() ? CZM_CutterReach::Cancelled : CZM_CutterReach::NotFound;
}
