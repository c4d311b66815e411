// Waiting on a window manager: on a desktop a window is mapped, framed and given the keyboard
// some time after it was asked for, so whatever drives windows (tests, the window gallery) runs
// the event loop until what it asked for has happened, for a bounded time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

/// How long a window manager is given to answer a request.
inline constexpr int kWindowManagerWaitMs = 5000;

/// Runs the event loop until `done` holds; false when it still did not after `ms`.
template <class Condition>
[[nodiscard]] bool WaitForWindowManager(Condition done, int ms = kWindowManagerWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;  // wakes the loop while the window manager sends nothing
    tick.start(5);
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
