/*
 * Lets the user choose a firmware file and send it to the cutter. ChooseFile hands the path to the
 * device for checking, and only an accepted file enables Update. Upload then runs
 * ConnectAndTransfer, which changes the cutter's live port settings, reaches the cutter, sends the
 * file on a worker and puts the settings back. Its optional result separates a finished attempt
 * from one that never started, and only a finished attempt gets the settling wait and an outcome
 * message. The uploading_ flag spans all of this and keeps a second upload or a Cancel out.
 */
#include "cutsetup/controller/hpgl_firmware_update_dialog.h"

#include "cutsetup/controller/cutter_reach.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/please_wait_dialog.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "string_ids/cut_flow.h"
#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

namespace {
constexpr std::uint32_t kChoose = FourCharCode("bBin");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");
constexpr std::uint32_t kFileName = FourCharCode("sBin");

// The default chooser, which a caller can replace with SetFileChooser. A dialog that fails to run
// and one that ends without a result both come back as nullopt, so the caller sees a single
// "nothing chosen" case.
std::optional<std::filesystem::path> AskForFirmware(QWidget* parent)
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
    options.title = CZM_String(strings::FirmwareChooseTitle);
    options.filters.AddFilter(CZM_String(strings::FirmwareFileType).str(), {"*.bin"});
    options.filters.AddAllFilesFilter();
    CZM_FileDialog dialog;
    dialog.InitOpen();
    CZM_FileDialogReply reply;
    if (!dialog.Run(options, reply, parent) || !reply.hasResult) {
        return std::nullopt;
    }
    return reply.firstPath.GetFsPath();
}

void Tell(QWidget* parent, std::uint32_t icon, StringId title, StringId text)
{
    CZM_MessageBox::ShowById(std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | icon), title,
                             text);
}
}  // namespace

CZM_TalvoHpglFirmwareUpdateDialog::CZM_TalvoHpglFirmwareUpdateDialog(CZM_TalvoCutter& cutter,
                                                                     CZM_TalvoDevice& device)
    : cutter_(cutter)
    , device_(device)
    , chooser_(&AskForFirmware)
{ }

CZM_TalvoHpglFirmwareUpdateDialog::~CZM_TalvoHpglFirmwareUpdateDialog() = default;

std::int32_t CZM_TalvoHpglFirmwareUpdateDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // Any end code other than Ok is folded into Cancel, so callers have just two values to handle.
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoHpglFirmwareUpdateDialog::InitControls()
{
    return AttachControl(kFileName, file_) && AttachControl(kUpdate, update_);
}

bool CZM_TalvoHpglFirmwareUpdateDialog::InitValues()
{
    file_.ClearText(true);
    // Update stays disabled until ChooseFile has had a file accepted.
    update_.Enable(false);
    return true;
}

bool CZM_TalvoHpglFirmwareUpdateDialog::OnInitDialog()
{
    return InitControls() && InitValues();
}

bool CZM_TalvoHpglFirmwareUpdateDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kChoose:
        ChooseFile();
        return true;
    case kUpdate:
        Upload();
        return true;
    case CommonCommand::Cancel:
        // While an upload runs the command is still reported as handled but does nothing: the
        // worker and the settling loop both use this dialog, so it must not end under them.
        if (!uploading_) {
            EndDialog(DialogResult::Cancel);
        }
        return true;
    default:
        return false;
    }
}

void CZM_TalvoHpglFirmwareUpdateDialog::ChooseFile()
{
    const std::optional<std::filesystem::path> file = chooser_ ? chooser_(GetWindowRef()) : std::nullopt;
    // An unset chooser counts as a cancelled one. The earlier choice, its shown name and the state
    // of Update are left as they were.
    if (!file) {
        return;
    }
    // The path reaches the device only through this call; UploadFirmware is later called without
    // one.
    if (device_.CheckFirmwareFile(*file)) {
        file_.SetText(file->string(), true);
        update_.Enable(true);
        return;
    }
    // A refused file also clears a name accepted earlier, so Update is never left enabled beside a
    // choice that was turned down.
    file_.ClearText(true);
    update_.Enable(false);
    Tell(GetWindowRef(), MessageBoxFlag::StopIcon, strings::AlertTitleError, strings::FirmwareRefused);
}

std::optional<bool> CZM_TalvoHpglFirmwareUpdateDialog::ConnectAndTransfer()
{
    CZM_TalvoCutterSettings* settings = cutter_.GetSettings();
    if (settings == nullptr) {
        return false;
    }
    // A transfer needs quick, unpaced reads; the cutter's own values come back afterwards.
    CZM_SerialSettings& port = settings->serial;
    // The port variable is a reference into the cutter's own settings, so the values must be
    // copied before the lines below overwrite them.
    const CZM_SerialSettings kept = port;
    port.usbReadTimeoutMs = 10;
    port.minReadCount = 0;
    port.readWaitTenths = 1;
    // Only the XON/XOFF bit is cleared and other flow bits stay. Software flow control gives two
    // byte values a special meaning, and binary firmware data can contain both.
    port.flowControl &= ~static_cast<std::uint32_t>(SerialFlow::XonXoff);
    const CZM_CutterReach reach = ReachCutterForControl(device_, &cutter_, GetWindowRef());
    bool succeeded = false;
    if (reach == CZM_CutterReach::Reached) {
        ProgressHudParams params;
        InitProgressHudParams(params);
        params.ownerWindow = GetWindowRef();
        CZM_ProgressHUD hud;
        // The worker writes to a local captured by reference, so Show must not return before the
        // worker has finished. The value is read only after that.
        hud.Show(params, [this, &succeeded](CZM_ProgressHUD&) { succeeded = UploadThreadMain(); });
    }
    (void)device_.ClosePort();
    // The settings go back before the result of the connect is looked at, so a cancelled or failed
    // connect restores them too. Just the four changed fields are written; a change made to
    // another field meanwhile survives.
    port.usbReadTimeoutMs = kept.usbReadTimeoutMs;
    port.minReadCount = kept.minReadCount;
    port.readWaitTenths = kept.readWaitTenths;
    port.flowControl = kept.flowControl;
    if (reach == CZM_CutterReach::Cancelled) {
        return std::nullopt;
    }
    if (reach == CZM_CutterReach::NotFound) {
        Tell(GetWindowRef(), MessageBoxFlag::StopIcon, strings::AlertTitleError, strings::CutterNotFound);
        return std::nullopt;
    }
    return succeeded;
}

bool CZM_TalvoHpglFirmwareUpdateDialog::UploadThreadMain()
{
    return device_.UploadFirmware();
}

void CZM_TalvoHpglFirmwareUpdateDialog::Upload()
{
    // The settling loop below handles events, so another Update click can arrive while the first
    // call is still on the stack.
    if (uploading_) {
        return;
    }
    uploading_ = true;
    const std::optional<bool> succeeded = ConnectAndTransfer();
    // The cutter restarts after a transfer; the window keeps drawing meanwhile.
    if (succeeded && settleMs_ > 0) {
        // The condition tests whether there is a result, not whether it is true, so a failed
        // transfer waits as well. A settle time of 0 skips the wait.
        QEventLoop settle;
        QTimer::singleShot(settleMs_, &settle, &QEventLoop::quit);
        settle.exec();
    }
    uploading_ = false;
    // A wait the user cancelled sent nothing, and a cutter not found was told already.
    if (succeeded) {
        TellOutcome(*succeeded);
    }
}

// Only success ends the dialog. After a failure it stays open with the file still chosen, so the
// user can press Update again.
void CZM_TalvoHpglFirmwareUpdateDialog::TellOutcome(bool succeeded)
{
    if (succeeded) {
        Tell(GetWindowRef(), MessageBoxFlag::NoteIcon, strings::FirmwareDoneTitle, strings::FirmwareDone);
        EndDialog(DialogResult::Ok);
    } else {
        Tell(GetWindowRef(), MessageBoxFlag::StopIcon, strings::AlertTitleError, strings::FirmwareFailed);
    }
}
