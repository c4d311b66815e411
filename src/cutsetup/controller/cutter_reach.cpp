#include "cutsetup/controller/cutter_reach.h"

#include "cutsetup/flow_dialogs/working_window_wait.h"
#include "cutting/devices/device.h"
#include "foundation/progress/talvo_progress.h"

#include "string_ids/cut_setup.h"

CZM_CutterReach ReachCutterForControl(CZM_TalvoDevice& device, CZM_TalvoCutter* cutter, QWidget* parent)
{
    bool reached = false;
    // Slower than a cutter on a cable answers: the Working window says what is waited for.
    const bool cancelled = WaitWithWorkingWindow(
        parent, [](CZM_TalvoProgress& window) { window.SetStatusTextById(strings::CutConnecting); },
        [&](CZM_TalvoProgress& attempt) {
            reached = device.ConnectForControl(cutter, &attempt);
            device.SetProgressSink(nullptr);  // the record goes with the wait
        });
    if (reached) {
        return CZM_CutterReach::Reached;
    }
    return cancelled ? CZM_CutterReach::Cancelled : CZM_CutterReach::NotFound;
}
