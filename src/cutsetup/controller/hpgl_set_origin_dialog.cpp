/*
 * Lets the user jog the head to a new origin and keeps or drops that position on leaving.
 * InitValues fills the read-outs from the cutter's settings, connects, initializes the cutter and
 * only then enables the pad. OK, the pad's centre and Cancel all end in EndWith, where the result
 * decides if the head stays or goes home.
 */
#include "cutsetup/controller/hpgl_set_origin_dialog.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/hpgl_device.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"

namespace {
constexpr std::uint32_t kMoveX = FourCharCode("sMvx");
constexpr std::uint32_t kMoveY = FourCharCode("sMvy");
constexpr std::uint32_t kReset = FourCharCode("bRes");
}  // namespace

std::int32_t CZM_TalvoHpglSetOriginDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoHpglSetOriginDialog::InitControls()
{
    return AttachControl(kMoveX, moveX_) && AttachControl(kMoveY, moveY_) && AttachControl(kReset, reset_)
        && AttachHelpView();
}

bool CZM_TalvoHpglSetOriginDialog::InitValues()
{
    SetHintFolder(HintFolder("SetOrigin"));
    const CZM_TalvoCutterSettings* settings
        = Device().GetCutter() != nullptr ? Device().GetCutter()->GetSettings() : nullptr;
    // The button appears only under the setting that also makes ConnectDevice reset the cutter by
    // itself.
    reset_.Show(settings != nullptr && settings->resetOnControl);
    if (settings != nullptr) {
        moveX_.SetText(FormatFixed(settings->moveValues[0], 0, 3), true);
        moveY_.SetText(FormatFixed(settings->moveValues[1], 0, 3), true);
    }
    ShowHint("intro");
    if (!Connect()) {
        // EndWith has already ended the dialog, so true is returned to keep this from counting as
        // a set-up failure. Returning here also keeps the device from being initialized and the
        // pad from being enabled.
        EndWith(DialogResult::Cancel);
        return true;
    }
    ConnectDevice();
    Pad().SetPadEnabled(true);
    Pad().SetMode(CZM_TalvoControlBladeMoverHpgl::Mode::Ok);
    return true;
}

bool CZM_TalvoHpglSetOriginDialog::InitPage()
{
    return InitControls() && InitValues();
}

void CZM_TalvoHpglSetOriginDialog::ConnectDevice()
{
    // A second call must not initialize or reset the cutter again, since a reset belongs only to
    // the first connection.
    if (IsConnected()) {
        return;
    }
    Device().InitializeCutter();
    SetConnected(true);
    const CZM_TalvoCutterSettings* settings
        = Device().GetCutter() != nullptr ? Device().GetCutter()->GetSettings() : nullptr;
    if (settings != nullptr && settings->resetOnControl) {
        (void)Device().Reset();
    }
}

void CZM_TalvoHpglSetOriginDialog::OnReset()
{
    (void)Device().Reset();
}

bool CZM_TalvoHpglSetOriginDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kReset:
        OnReset();
        return true;
    case CommonCommand::Cancel:
        OnCancel();
        return true;
    case CommonCommand::Ok:
        OnOk();
        return true;
    default:
        return false;
    }
}

void CZM_TalvoHpglSetOriginDialog::OnPadConfirm(int /*x*/, int /*y*/)
{
    OnOk();
}

void CZM_TalvoHpglSetOriginDialog::OnOk()
{
    EndWith(DialogResult::Ok);
}

void CZM_TalvoHpglSetOriginDialog::OnCancel()
{
    EndWith(DialogResult::Cancel);
}

void CZM_TalvoHpglSetOriginDialog::EndWith(std::int32_t result)
{
    // FinishAndEnd takes the head home when bit 0 is set. kStayHere is 512, which leaves that bit
    // clear, while kGoHome is 1 and sets it.
    FinishAndEnd(result, result == DialogResult::Ok ? kStayHere : kGoHome);
}
