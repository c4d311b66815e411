// Keys a window hears before its controls. A window whose keys drive the machine (the arrows of
// a jog pad) would otherwise miss every key the focused control uses: a hint page scrolls with
// the arrows, a button takes the space bar.
#pragma once

class CZM_Dialog;

/// From now on the dialog hears the keys pressed in its controls before they do, except in text
/// fields, lists, sliders and drop lists, which keep the keys they edit or move with. Call once
/// its window exists.
void TakeKeysBeforeControls(CZM_Dialog& dialog);
