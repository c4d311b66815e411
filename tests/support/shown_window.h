// A window shown as a user meets it on a desktop: a window manager maps, places and activates a
// window when it gets round to it, not as show() returns, so a test waits for that as the
// program's own code must. On the offscreen platform each wait ends at once.
#pragma once

#include "ui/testing/window_wait.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace marlo::test {

/// Shows the window, asks for the keyboard for it and waits until it is mapped and active;
/// false when the window manager never gave it.
[[nodiscard]] inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return WaitForWindowManager([&window] {
        return window.windowHandle() != nullptr && window.windowHandle()->isExposed()
            && window.isActiveWindow();
    });
}

/// Waits until the window is the active one; false when it never became so.
[[nodiscard]] inline bool WaitActive(const QWidget* window)
{
    return WaitForWindowManager([window] { return QApplication::activeWindow() == window; });
}

}  // namespace marlo::test
