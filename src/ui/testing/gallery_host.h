// How the gallery's openers show what has no modal loop of its own: a window that a class shows
// and leaves, or a pane (a dialog that lives inside a panel or a bar) laid out on its own. Each
// returns once the gallery has taken the picture and closed the window.
#pragma once

class CZM_Dialog;
class QWidget;

/// Shows the window application-modal until it is closed or hidden.
void RunUntilClosed(QWidget* window);
/// Lays the pane alone into a window of width x height pixels, shows that until it is closed,
/// and takes the pane back out of it.
void ShowPaneUntilClosed(CZM_Dialog& pane, int width, int height);
