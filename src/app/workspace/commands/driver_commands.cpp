#include "app/workspace/commands/driver_commands.h"

#include "command_codes.h"
#include "cutsetup/presets/install_usb_driver_dialog.h"
#include "workspace/command_table.h"

namespace { }  // namespace

void RegisterDriverCommands(CZM_CommandTable& table, std::function<QWidget*()> window)
{
    (void)table.Register(cmd::InstallUsbDriver, [window = std::move(window)] {
        CZM_TalvoInstallUsbDriverDialog dialog;
        (void)dialog.Run(window ? window() : nullptr);
    });
}
