// Connecting a cutter for control off the window's thread, for the windows that drive it by hand
// and the firmware update. The connect runs on a thread of its own: a cutter on the network that
// never answers holds it for its whole time limit. A cutter on a cable answers at once and nothing
// shows; one slower than a moment brings up the Working window, saying that it is connecting, whose
// Cancel ends the wait.
#pragma once

class CZM_TalvoCutter;
class CZM_TalvoDevice;
class QWidget;

enum class CZM_CutterReach { Reached, NotFound, Cancelled };

/// Connects the device to the cutter for control; the Working window opens over `parent`. The
/// device keeps no progress record of the wait once this returns.
[[nodiscard]] CZM_CutterReach ReachCutterForControl(CZM_TalvoDevice& device, CZM_TalvoCutter* cutter,
                                                    QWidget* parent);
