#include "cutting/network/wifi_server_settings.h"

#include "cutting/network/local_network_server.h"
#include "cutting/network/local_network_sign_in.h"
#include "foundation/preferences/preferences.h"

void CZM_WifiServerSettings::Load(const CZM_Preferences& preferences)
{
    autoStart_ = preferences.autostartServer;
    requirePassword_ = preferences.serverAsksPassword;
    password_ = preferences.serverPassword.str();
}

bool CZM_WifiServerSettings::Save(CZM_Preferences& preferences) const
{
    preferences.autostartServer = autoStart_;
    preferences.serverAsksPassword = requirePassword_;
    preferences.serverPassword = CZM_String(password_);
    return preferences.Save();
}

void CZM_WifiServerSettings::ApplyTo(CZM_SignInGate& gate) const
{
    gate.SetPassword(requirePassword_, password_);
}

bool CZM_WifiServerSettings::StartServer(CZM_LocalNetworkServerBonjour::Options options,
                                         ServerStartFailure* why)
{
    CZM_LocalNetworkServerBonjour* server = GetMobileServer();
    if (server == nullptr) {
        return CreateMobileServer(std::move(options), why);
    }
    if (server->IsRunning() || server->Start("_talvomobile._tcp")) {
        return true;
    }
    if (why != nullptr) {
        *why = server->StartFailure();
    }
    return false;
}

void CZM_WifiServerSettings::StopServer()
{
    if (CZM_LocalNetworkServerBonjour* server = GetMobileServer()) {
        server->Stop();
    }
}
