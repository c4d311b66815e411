/*
 * Asks for a plain confirmation and, separately, turns the outcome of a test into one message. The
 * report checks success first, then the error, then the port, and the first case that fits decides
 * the text.
 */
#include "cutsetup/flow_dialogs/test_connection_dialog.h"

#include "cutting/transports/device_port.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"

#include <filesystem>
#include <memory>
#include <system_error>

bool CZM_TalvoTestConnectionDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok;
}

bool CZM_TalvoTestConnectionDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        (void)EndDialog(command == CommonCommand::Ok ? DialogResult::Ok : DialogResult::Cancel);
        return true;
    }
    return false;
}

void ReportCutterTestOutcome(QWidget* parent, StringId title, StringId sentText, bool sent, DeviceError error,
                             const CZM_TalvoDevicePort* port)
{
    // Success is decided by this flag alone; the error and port are not looked at.
    if (sent) {
        (void)CZM_MessageBox::ShowById(
            std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon), title,
            sentText);
        return;
    }
    // The null check must precede the dereference. An open failure without a known port falls
    // through to the general cutter-not-found text, and any error other than OpenFailed gives the
    // connection-failed text.
    if (error == DeviceError::OpenFailed && port != nullptr && IsPathButNoDevice(*port)) {
        (void)MessageBoxById(parent, title, strings::PortNotADevice, {port->path});
        return;
    }
    (void)MessageBoxById(parent, title,
                         error == DeviceError::OpenFailed ? strings::CutterNotFound
                                                          : strings::TestConnectionFailed);
}
