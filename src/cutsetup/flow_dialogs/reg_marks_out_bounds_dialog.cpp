/*
 * Runs a modal warning and turns its answer into a yes or no: only OK gives true, so the close box
 * counts as a refusal.
 */
#include "cutsetup/flow_dialogs/reg_marks_out_bounds_dialog.h"

#include "ui/base/four_char_code.h"

bool CZM_TalvoRegMarksOutBoundsDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok;
}

bool CZM_TalvoRegMarksOutBoundsDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        (void)EndDialog(command == CommonCommand::Ok ? DialogResult::Ok : DialogResult::Cancel);
        return true;
    }
    return false;
}
