/*
 * Passes a kind straight on as the linked list's selected index.
 */
#include "properties/appearance/talvo_control_color_picker.h"

#include "ui/controls/control_drop_list.h"

void CZM_TalvoControlColorPicker::SetKind(int kind)
{
    if (list_ != nullptr) {
        list_->SetCurSel(kind);
    }
}
