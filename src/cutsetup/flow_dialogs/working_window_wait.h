// WaitWithWorkingWindow: a wait on something outside the program (a cutter, a print server), run
// off the window's thread. One that ends within a moment shows nothing; a longer one brings up the
// Working window, saying what is waited for, whose Cancel ends the wait.
#pragma once

#include <functional>

class CZM_TalvoProgress;
class QWidget;

/// Milliseconds a wait may take before the Working window shows it, with its Cancel.
inline constexpr int kQuietWaitMs = 300;

/// Runs `wait` on a thread of its own with a record whose Cancelled() turns true once the user
/// cancels (`wait` looks at it and ends soon after). The Working window opens over `parent` once
/// the wait has taken a moment, its text set by `describe`. Returns when `wait` has returned: true
/// when the user cancelled.
bool WaitWithWorkingWindow(QWidget* parent, const std::function<void(CZM_TalvoProgress& window)>& describe,
                           const std::function<void(CZM_TalvoProgress& cancel)>& wait);
