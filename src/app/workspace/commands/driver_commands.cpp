#include "app/workspace/commands/driver_commands.h"

#include "cutsetup/presets/install_usb_driver_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"

namespace {
constexpr std::uint32_t kInstallUsbDriver = FourCharCode("mUsb");
}  // namespace

void RegisterDriverCommands(CZM_CommandTable& table, std::function<QWidget*()> window)
{
    (void)table.Register(kInstallUsbDriver, [window = std::move(window)] {
        CZM_TalvoInstallUsbDriverDialog dialog;
        (void)dialog.Run(window ? window() : nullptr);
    });
}
