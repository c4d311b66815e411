// The marker a drop list of the properties panel shows when the selected objects disagree.
#pragma once

class CZM_ControlDropList;

/// With `mixed`, the marker "---------" becomes the list's item `index` unless the list already
/// reaches that far; without, the item at `index` and beyond (the marker) goes again.
void ShowMixedMarker(CZM_ControlDropList& list, int index, bool mixed);
