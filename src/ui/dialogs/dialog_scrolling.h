// A dialog on a screen too small for its layout (a small laptop screen, or a large display scale):
// its content scrolls inside a window that fits, and the row of buttons that ends it stays in
// sight below. The dialog window uses it as it shows, and the window gallery to show such a window
// whole.
#pragma once

#include <QSize>

#include <optional>

class QWidget;

/// Moves the window's laid-out content into a scrolled area when the layout needs more than
/// `room` (the content's pixels the screen leaves the window), and sizes the window to fit.
/// Returns whether it did; a window already scrolled is left as it is.
bool ScrollContentBeyondRoom(QWidget& window, const QSize& room);

/// The size (without title bar) a window that scrolls on a screen too small for its layout would
/// take on one with room, where its content would show whole; nothing for a window that does not
/// scroll.
std::optional<QSize> UnscrolledWindowSize(const QWidget& window);
