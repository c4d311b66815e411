/*
 * Gives the dialogs that drive a cutter by hand their common parts: the pad, the position text,
 * the hint page, a poll timer, and connecting and finishing. OnInitDialog attaches the shared
 * controls and then hands over to InitPage of the derived dialog. Key events go to the pad, which
 * jogs the device itself and reports a centre press through OnPadConfirm. A derived dialog calls
 * Connect, initialises the cutter and marks it connected; FinishAndEnd undoes this in the reverse
 * order.
 */
#include "cutsetup/controller/hpgl_controller_dialog_base.h"

#include "cutsetup/controller/cutter_reach.h"

#include "cutting/devices/hpgl_device.h"
#include "foundation/files/file_path.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/hint_page.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/message_box.h"

#include <QTimer>

#include "string_ids/cut_flow.h"
#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

namespace {
constexpr std::uint32_t kPad = FourCharCode("uDir");
constexpr std::uint32_t kPosition = FourCharCode("sPos");
constexpr std::uint32_t kHelp = FourCharCode("uHlp");
}  // namespace

CZM_TalvoHpglControllerDialogBase::CZM_TalvoHpglControllerDialogBase(CZM_TalvoDeviceHpgl& device)
    : device_(device)
    , pad_(&device)
    , notFound_([](QWidget* parent) {
        // Kept in notFound_ as a callable, so Connect tells the user through it and stays silent
        // when it is empty.
        CZM_MessageBox::ShowById(
            std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::StopIcon),
            strings::AlertTitleError, strings::CutterNotFound);
    })
{ }

CZM_TalvoHpglControllerDialogBase::~CZM_TalvoHpglControllerDialogBase()
{
    // The timer's handler holds a bare pointer to this dialog, so the timer goes before the
    // members do.
    StopPollTimer();
}

std::filesystem::path CZM_TalvoHpglControllerDialogBase::HintFolder(std::string_view name)
{
    CZM_FilePath resources;
    resources.SetToResourcesFolder();
    return resources.GetFsPath() / "Hints" / "hpgl" / std::filesystem::path(std::string(name));
}

std::int32_t CZM_TalvoHpglControllerDialogBase::DoModal(std::string_view windowName, QWidget* parent,
                                                        std::int32_t dialogNumber)
{
    const std::int32_t result = CZM_Dialog::DoModal(windowName, parent, dialogNumber);
    // A window that never showed (no cutter) has already ended and closed the device.
    if (result == DialogResult::None && (connected_ || device_.IsPortOpen())) {
        // The call is virtual, so a derived dialog's own ending runs, such as the calibration
        // wizard's, which finishes the cutter and closes the device. The caller still receives
        // None.
        OnCancel();
    }
    return result;
}

bool CZM_TalvoHpglControllerDialogBase::OnInitDialog()
{
    if (!AttachControl(kPad, pad_)) {
        return false;
    }
    pad_.SetConfirmCallback([this](int x, int y) { OnPadConfirm(x, y); });
    if (!AttachControl(kPosition, position_)) {
        return false;
    }
    position_.SetTextById(strings::CutterSettingsNone, true);
    // The arrows jog the head wherever the focus is, the hint page included.
    TakeKeysBeforeControls(*this);
    // Runs last because a derived page may already use the pad, as the calibration wizard does
    // when it shows its first step.
    return InitPage();
}

bool CZM_TalvoHpglControllerDialogBase::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        OnCancel();
        return true;
    }
    if (command == CommonCommand::Ok) {
        OnOk();
        return true;
    }
    return false;
}

bool CZM_TalvoHpglControllerDialogBase::OnKeyDown(const CZM_KeyEvent& key)
{
    // Tab and Shift+Tab go on to the window, which moves the focus: the pad takes only its arrows.
    return pad_.OnPadKeyDown(key.key, key.modifiers);
}

bool CZM_TalvoHpglControllerDialogBase::OnKeyRepeat(const CZM_KeyEvent& key)
{
    // Each repeat counts as a new press, so holding an arrow sends one jog after another.
    return OnKeyDown(key);
}

bool CZM_TalvoHpglControllerDialogBase::OnKeyUp(const CZM_KeyEvent& key)
{
    // The pad's answer is ignored and the release is passed on, whether or not the pad used it.
    pad_.OnPadKeyUp(key.key);
    return false;
}

void CZM_TalvoHpglControllerDialogBase::OnPadConfirm(int x, int y)
{
    // The position arrives in steps and is shown in inches: 1500 steps at 1000 per inch give 1.5.
    const double perInch = device_.GetStepsPerInch();
    position_.SetText("(" + FormatFixedPair(x / perInch, y / perInch, 0, 2) + ")", true);
}

bool CZM_TalvoHpglControllerDialogBase::StartPollTimer()
{
    // A second start keeps the running timer, so ticks are not doubled.
    if (pollTimer_) {
        return true;
    }
    pollTimer_ = std::make_unique<QTimer>();
    pollTimer_->setInterval(kPollIntervalMs);
    QObject::connect(pollTimer_.get(), &QTimer::timeout, [this] { OnPollTimer(); });
    pollTimer_->start();
    return true;
}

void CZM_TalvoHpglControllerDialogBase::StopPollTimer()
{
    // Deleting the timer also drops its connection; with no timer this does nothing.
    pollTimer_.reset();
}

bool CZM_TalvoHpglControllerDialogBase::IsPolling() const
{
    return pollTimer_ != nullptr;
}

void CZM_TalvoHpglControllerDialogBase::OnOk()
{
    EndDialog(DialogResult::Ok);
}

void CZM_TalvoHpglControllerDialogBase::OnCancel()
{
    // This only ends the window. A dialog that connects overrides it to go through FinishAndEnd,
    // as the calibration wizard does.
    EndDialog(DialogResult::Cancel);
}

bool CZM_TalvoHpglControllerDialogBase::AttachHelpView()
{
    return AttachControl(kHelp, help_);
}

void CZM_TalvoHpglControllerDialogBase::ShowHint(std::string_view page)
{
    if (!hintFolder_.empty()) {
        (void)ShowHintPageIn(help_, page, hintFolder_);
    }
}

bool CZM_TalvoHpglControllerDialogBase::Connect()
{
    // Success does not set connected_: the caller does that once the cutter is initialised, and
    // FinishAndEnd relies on the difference.
    const CZM_CutterReach reach = ReachCutterForControl(device_, device_.GetCutter(), GetWindowRef());
    if (reach == CZM_CutterReach::Reached) {
        return true;
    }
    pad_.SetPadEnabled(false);
    // Only a cutter that was not found is reported; a user who cancelled the wait gets no message.
    if (reach == CZM_CutterReach::NotFound && notFound_) {
        notFound_(GetWindowRef());
    }
    return false;
}

void CZM_TalvoHpglControllerDialogBase::FinishAndEnd(std::int32_t result, std::uint32_t finishFlags)
{
    // Polling stops first, so that no tick reaches a device being finished or closed.
    StopPollTimer();
    if (connected_) {
        // Finishing needs the open connection and so comes before Close. Close runs even when
        // connected_ is false, since Connect may have succeeded without the cutter being
        // initialised.
        device_.FinishCutter((finishFlags & 1) != 0);
        connected_ = false;
    }
    (void)device_.Close();
    EndDialog(result);
}
