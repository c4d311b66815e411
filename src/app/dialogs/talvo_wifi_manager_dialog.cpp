/*
 * Shows the server's options and its start and stop buttons in one modal window. OnInitDialog
 * fills the controls from the preferences, KeepChoices writes them back and tells the server, and
 * ShowServerState redraws what depends on whether the server runs. Ok, Cancel, the close box and
 * the start button all go through KeepChoices; the stop button does not. The preferences and the
 * server are held by reference and must outlive the dialog.
 */
#include "app/dialogs/talvo_wifi_manager_dialog.h"

#include "app/workspace/network_server_host.h"
#include "cutting/network/wifi_server_settings.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/network_server.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/message_box.h"

#include <QEvent>

namespace {
constexpr std::uint32_t kPassword = FourCharCode("ePas");
constexpr std::uint32_t kStart = FourCharCode("bDis");
constexpr std::uint32_t kStop = FourCharCode("bStp");
constexpr std::uint32_t kAutoStart = FourCharCode("cAut");
constexpr std::uint32_t kRequirePassword = FourCharCode("cPas");
constexpr std::uint32_t kShownAs = FourCharCode("tNam");

/// What the user is told of a server that did not start, by what kept it from starting.
StringId StartFailureText(ServerStartFailure failure)
{
    // The switch has no default, so a compiler that checks enum switches can point out a failure
    // added later. None and CannotListen share the general text below.
    switch (failure) {
    case ServerStartFailure::NoDaemon:
        return strings::WifiStartNoDaemon;
    case ServerStartFailure::NameRefused:
        return strings::WifiStartNameRefused;
    case ServerStartFailure::NoAnswer:
        return strings::WifiStartNoAnswer;
    case ServerStartFailure::None:
    case ServerStartFailure::CannotListen:
        break;
    }
    return strings::WifiStartFailedText;
}
}  // namespace

CZM_TalvoWifiManagerDialog::CZM_TalvoWifiManagerDialog(CZM_Preferences& preferences,
                                                       CZM_NetworkServerHost& server)
    : preferences_(preferences)
    , server_(server)
{ }

CZM_TalvoWifiManagerDialog::~CZM_TalvoWifiManagerDialog() = default;

std::int32_t CZM_TalvoWifiManagerDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

// A close that arrives while the dialog is already closing is left alone: the branches of
// OnCommand that end the dialog have called KeepChoices by then.
bool CZM_TalvoWifiManagerDialog::PreTranslateEvent(QEvent* event)
{
    // The close box is the user's Cancel, which keeps the choices too; read them while the boxes
    // are still there.
    if (event->type() == QEvent::Close && !IsClosing()) {
        (void)KeepChoices();
    }
    return false;
}

bool CZM_TalvoWifiManagerDialog::OnInitDialog()
{
    // The fields must be tied to their controls before the values below can be put into them.
    AttachControl(kPassword, password_);
    AttachControl(kStart, start_);
    AttachControl(kStop, stop_);
    AttachControl(kAutoStart, autoStart_);
    AttachControl(kRequirePassword, requirePassword_);
    AttachControl(kShownAs, shownAs_);

    CZM_WifiServerSettings settings;
    settings.Load(preferences_);
    autoStart_.SetCheck(settings.GetAutoStart(), true);
    requirePassword_.SetCheck(settings.GetRequirePassword(), true);
    password_.SetText(settings.GetPassword(), true);
    password_.Enable(settings.IsPasswordEditable());
    ShowServerState();
    return true;
}

void CZM_TalvoWifiManagerDialog::ShowServerState()
{
    // The start button stays enabled while the server runs and only changes its title; the stop
    // button follows the state.
    const bool running = server_.IsRunning();
    (void)start_.SetTitleById(running ? strings::WifiServerRunning : strings::WifiStartServer, true);
    stop_.Enable(running);
    // The name may not be the computer's: another on the network may have had it first.
    const std::string name = server_.ServiceName();
    // A running server can still have an empty name; the label is then cleared and hidden, as for
    // a stopped one.
    if (running && !name.empty()) {
        (void)shownAs_.SetTextFormat(true, UiText(strings::WifiServerShownAs), {name});
    } else {
        (void)shownAs_.ClearText(true);
    }
    (void)shownAs_.Show(running && !name.empty());
}

bool CZM_TalvoWifiManagerDialog::KeepChoices()
{
    // The settings start fresh instead of being loaded, so whatever is to be saved must be set
    // here. A new option needs a line here and one in OnInitDialog.
    CZM_WifiServerSettings settings;
    settings.SetAutoStart(autoStart_.IsChecked());
    settings.SetRequirePassword(requirePassword_.IsChecked());
    CZM_String password;
    // The text is read even while the box is disabled, so clearing the require-password option
    // does not drop the password.
    password_.GetText(password);
    settings.SetPassword(password.str());
    const bool saved = settings.Save(preferences_);
    // Runs after the save and whatever its result, ahead of the message.
    server_.ApplyPreferences();
    if (!saved) {
        MessageBoxById(GetWindowRef(), strings::WifiSaveFailedTitle, strings::WifiSaveFailedText);
    }
    return saved;
}

bool CZM_TalvoWifiManagerDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    // Changes the password box alone; nothing is stored until KeepChoices runs.
    case kRequirePassword:
        password_.Enable(requirePassword_.IsChecked());
        return true;
    case kStop:
        server_.Stop();
        ShowServerState();
        return true;
    // The choices are kept first so that the server has been told of them when it starts. Success
    // is read from IsRunning afterwards; a failed start leaves the window open for another try.
    case kStart:
        (void)KeepChoices();
        (void)server_.Start(true);
        ShowServerState();
        if (server_.IsRunning()) {
            EndDialog(DialogResult::Ok);
        } else {
            MessageBoxById(GetWindowRef(), strings::WifiStartFailedTitle,
                           StartFailureText(server_.StartFailure()));
        }
        return true;
    // Ok ends as Cancel too, which leaves a successful start as the one way to an Ok result. A
    // failed save shows its message but does not hold the window open.
    case CommonCommand::Cancel:
    case CommonCommand::Ok:
        (void)KeepChoices();
        EndDialog(DialogResult::Cancel);
        return true;
    // The auto-start box lands here: its state is read when the choices are kept.
    default:
        return false;
    }
}
