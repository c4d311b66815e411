// CZM_TalvoWifiManagerDialog: starts and stops the server that takes cut jobs from the mobile app,
// and keeps its two options (start with the program, require a password) and the password. The
// options are saved when the window closes or the server is started; the password is sealed in
// the preferences, never written in the clear.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <string_view>

class CZM_NetworkServerHost;
class CZM_Preferences;
class QWidget;

class CZM_TalvoWifiManagerDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_WIFI_SERVER";
    static constexpr std::int32_t kDialogNumber = 2955;

    CZM_TalvoWifiManagerDialog(CZM_Preferences& preferences, CZM_NetworkServerHost& server);
    ~CZM_TalvoWifiManagerDialog() override;

    /// Runs over the parent window: 'ok  ' once the server was started and runs, else 'not!'.
    std::int32_t Run(QWidget* parent);
    bool PreTranslateEvent(QEvent* event) override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    void ShowServerState();
    /// The choices on screen go into the preferences and to the server's receiver; false (after
    /// telling the user) when they could not be saved.
    bool KeepChoices();

    CZM_ControlEditBox password_;
    CZM_ControlButton start_;
    CZM_ControlButton stop_;
    CZM_ControlCheckBox autoStart_;
    CZM_ControlCheckBox requirePassword_;
    CZM_ControlStaticText shownAs_;  // the name senders list the running server under
    CZM_Preferences& preferences_;
    CZM_NetworkServerHost& server_;
};
