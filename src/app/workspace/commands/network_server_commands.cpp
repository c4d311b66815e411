#include "app/workspace/commands/network_server_commands.h"

#include "app/dialogs/talvo_wifi_manager_dialog.h"
#include "command_codes.h"
#include "workspace/command_table.h"

namespace { }  // namespace

void RegisterNetworkServerCommands(CZM_CommandTable& table, CZM_Preferences& preferences,
                                   CZM_NetworkServerHost& server, std::function<QWidget*()> window)
{
    (void)table.Register(cmd::WifiServer, [&preferences, &server, window = std::move(window)] {
        CZM_TalvoWifiManagerDialog dialog(preferences, server);
        (void)dialog.Run(window ? window() : nullptr);
    });
}
