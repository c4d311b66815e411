/*
 * Registers one command that builds a new dialog on each run; the window is captured by reference
 * and must outlive the handler.
 */
#include "app/workspace/commands/driver_commands.h"

#include "command_codes.h"
#include "cutsetup/presets/install_usb_driver_dialog.h"
#include "ui/dialogs/dialog.h"
#include "workspace/command_table.h"

void RegisterDriverCommands(CZM_CommandTable& table, const CZM_Dialog& window)
{
    (void)table.Register(cmd::InstallUsbDriver, [&window] {
        CZM_TalvoInstallUsbDriverDialog dialog;
        (void)dialog.Run(window.GetWindowRef());
    });
}
