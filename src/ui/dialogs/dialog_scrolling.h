// A dialog on a screen too small for its layout (a small laptop screen, or a large display scale):
// its content scrolls inside a window that fits, and the row of buttons that ends it stays in
// sight below. Private to the dialog code, like dialog_window.h.
#pragma once

#include <QSize>

class QWidget;

/// Moves the window's laid-out content into a scrolled area when the layout needs more than
/// `room` (the content's pixels the screen leaves the window), and sizes the window to fit.
/// Returns whether it did; a window already scrolled is left as it is.
bool ScrollContentBeyondRoom(QWidget& window, const QSize& room);
