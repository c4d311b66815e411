// CZM_WifiServerSettings: what the Wi-Fi server window shows and changes, without the window.
// It reads the two server options and the password from the preferences, keeps the password box
// usable only while a password is required, starts and stops the mobile cut-job server, and saves
// the choices back (the password sealed under the user's key, as the preferences store secrets).
#pragma once

#include "cutting/network/local_network_server.h"

#include <string>
#include <string_view>

class CZM_Preferences;
class CZM_SignInGate;

class CZM_WifiServerSettings {
public:
    /// Takes the options and the password from the preferences.
    void Load(const CZM_Preferences& preferences);
    /// Writes the options and the password into the preferences and saves them; false when
    /// they cannot be written.
    [[nodiscard]] bool Save(CZM_Preferences& preferences) const;

    bool GetAutoStart() const { return autoStart_; }
    void SetAutoStart(bool on) { autoStart_ = on; }
    bool GetRequirePassword() const { return requirePassword_; }
    void SetRequirePassword(bool on) { requirePassword_ = on; }
    const std::string& GetPassword() const { return password_; }
    void SetPassword(std::string_view password) { password_ = std::string(password); }
    /// The password box is enabled exactly while a password is required.
    bool IsPasswordEditable() const { return requirePassword_; }

    /// Makes the server ask new peers for this password, or for none.
    void ApplyTo(CZM_SignInGate& gate) const;

    /// Starts the mobile server, making it with the options when there is none (a stopped one
    /// starts again as it was made); true when it runs. When it does not, `why` (when given) gets
    /// the reason.
    [[nodiscard]] static bool StartServer(CZM_LocalNetworkServerBonjour::Options options = {},
                                          ServerStartFailure* why = nullptr);
    /// Stops the mobile server when there is one.
    static void StopServer();

private:
    bool autoStart_ = false;
    bool requirePassword_ = false;
    std::string password_;
};
