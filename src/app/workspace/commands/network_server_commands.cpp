#include "app/workspace/commands/network_server_commands.h"

#include "app/dialogs/talvo_wifi_manager_dialog.h"
#include "command_codes.h"
#include "ui/dialogs/dialog.h"
#include "workspace/command_table.h"

void RegisterNetworkServerCommands(CZM_CommandTable& table, CZM_Preferences& preferences,
                                   CZM_NetworkServerHost& server, const CZM_Dialog& window)
{
    (void)table.Register(cmd::WifiServer, [&preferences, &server, &window] {
        CZM_TalvoWifiManagerDialog dialog(preferences, server);
        (void)dialog.Run(window.GetWindowRef());
    });
}
