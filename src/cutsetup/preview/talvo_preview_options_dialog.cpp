/*
 * Copies four preview flags from the preferences into check boxes as the dialog opens, and back
 * again only on OK. OnInitDialog binds and fills the boxes; OnCommand reads them and ends the
 * modal run that Run started. The preferences are held by reference, so OK changes the caller's
 * object directly.
 */
#include "cutsetup/preview/talvo_preview_options_dialog.h"

#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"

namespace {
constexpr std::uint32_t kRegMarks = FourCharCode("cRgm");
constexpr std::uint32_t kPrintMargins = FourCharCode("cPma");
constexpr std::uint32_t kPenColors = FourCharCode("cPco");
constexpr std::uint32_t kNodes = FourCharCode("cNod");
}  // namespace

CZM_TalvoPreviewOptionsDialog::CZM_TalvoPreviewOptionsDialog(CZM_Preferences& preferences)
    : preferences_(preferences)
{ }

std::int32_t CZM_TalvoPreviewOptionsDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoPreviewOptionsDialog::OnInitDialog()
{
    bool all = AttachControl(kRegMarks, regMarks_);
    // AttachControl stands before && so that one missing box does not keep the others from being
    // bound; the failure still stays in the result.
    all = AttachControl(kPrintMargins, printMargins_) && all;
    all = AttachControl(kPenColors, penColors_) && all;
    all = AttachControl(kNodes, nodes_) && all;
    regMarks_.SetValue(preferences_.showPreviewRegMarks ? 1 : 0, false);
    printMargins_.SetValue(preferences_.showPreviewPrintMargins ? 1 : 0, false);
    penColors_.SetValue(preferences_.showPreviewPenColors ? 1 : 0, false);
    nodes_.SetValue(preferences_.showPreviewNodes ? 1 : 0, false);
    return all;
}

bool CZM_TalvoPreviewOptionsDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok) {
        preferences_.showPreviewRegMarks = regMarks_.IsChecked();
        preferences_.showPreviewPrintMargins = printMargins_.IsChecked();
        preferences_.showPreviewPenColors = penColors_.IsChecked();
        preferences_.showPreviewNodes = nodes_.IsChecked();
        EndDialog(DialogResult::Ok);
        return true;
    }
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    // A click on a box ends up here too: its state stays in the control until OK.
    return false;
}
