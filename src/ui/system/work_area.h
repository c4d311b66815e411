// Keeping windows inside the work area: the part of a screen that the window manager leaves to
// windows once panels and docks have taken theirs. A window placed from a stored frame, or one
// laid out taller than a small screen, is shrunk and moved until its title bar and borders lie
// inside it.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

/// The frame (title bar included) moved and, where it is larger, shrunk to lie inside the area.
/// The minimum size wins over the area, and the top-left corner then stays on it.
QRect FitFrameToArea(QRect frame, const QRect& area, const QSize& minimum = {});

/// The work area of the screen that shows most of the frame; the primary screen's when the frame
/// is on none (a screen that was there when it was stored has gone).
QRect WorkAreaFor(const QRect& frame);

/// The title bar and borders the window manager has put around a shown window; none before it
/// has framed the window, nor while the frame and the window's geometry disagree (a border
/// thinner than nothing: one of them still tells of an earlier size or place).
std::optional<QMargins> FrameMargins(const QWidget& window);

/// What the window manager adds around a window's content: measured on the window once it is
/// framed, otherwise taken from another framed window of the program (none before the first).
QMargins WindowDecoration(const QWidget& window);

/// Shrinks a top-level window that is larger than the work area of its screen, title bar
/// included; it is not moved (a dialog not yet shown still centres itself over its parent).
void ShrinkWindowToWorkArea(QWidget& window);

/// Moves and shrinks a top-level window so that its whole frame lies in the work area of its
/// screen. Does nothing to a maximised or full-screen window, which the window manager fits.
void FitWindowToWorkArea(QWidget& window);
