/*
 * Judges from the item count alone whether the marker is present: with `index` 4, a list of four
 * items gains a fifth, and a repeat call adds nothing.
 */
#include "properties/appearance/mixed_marker.h"

#include "ui/controls/control_drop_list.h"

#include "string_ids/appearance.h"

void ShowMixedMarker(CZM_ControlDropList& list, int index, bool mixed)
{
    if (mixed && list.GetCount() <= index) {
        list.AddItemById(strings::MixedMarker);
    } else if (!mixed && list.GetCount() > index) {
        list.RemoveLast();
    }
}
