#include "app/workspace/commands/network_server_commands.h"

#include "app/dialogs/talvo_wifi_manager_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"

namespace {
constexpr std::uint32_t kWifiServer = FourCharCode("mWif");
}  // namespace

void RegisterNetworkServerCommands(CZM_CommandTable& table, CZM_Preferences& preferences,
                                   CZM_NetworkServerHost& server, std::function<QWidget*()> window)
{
    (void)table.Register(kWifiServer, [&preferences, &server, window = std::move(window)] {
        CZM_TalvoWifiManagerDialog dialog(preferences, server);
        (void)dialog.Run(window ? window() : nullptr);
    });
}
