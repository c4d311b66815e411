/*
 * Shows a modal message whose wording is picked from the mode given at construction, and closes on
 * OK.
 */
#include "cutsetup/flow_dialogs/cutter_not_found_dialog.h"

#include "ui/base/four_char_code.h"

#include "string_ids/cut_flow.h"

namespace {
constexpr std::uint32_t kMessage = FourCharCode("sMsg");
}  // namespace

CZM_TalvoCutterNotFoundDialog::CZM_TalvoCutterNotFoundDialog(std::uint32_t mode)
    : mode_(mode)
{ }

void CZM_TalvoCutterNotFoundDialog::Run(QWidget* parent)
{
    (void)DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoCutterNotFoundDialog::OnInitDialog()
{
    // The text can only be set on an attached control, so a window that lacks it reports failure
    // here instead of opening blank.
    if (!AttachControl(kMessage, message_)) {
        return false;
    }
    (void)message_.SetTextById(
        mode_ == kNetworkMode ? strings::CutterNotFoundNetwork : strings::CutterNotFound, false);
    return true;
}

bool CZM_TalvoCutterNotFoundDialog::OnCommand(std::uint32_t command)
{
    // Any other command is returned as not handled.
    if (command == CommonCommand::Ok) {
        (void)EndDialog(DialogResult::Ok);
        return true;
    }
    return false;
}
