/*
 * Leads the user through three steps, introduction, blade and laser, and turns the head's travel
 * in the last one into the stored offset. ShowStep is the single way into a step, and its Enter
 * method sets hint, buttons and pad together. The Next button and the pad's centre both arrive at
 * OnNext, which does the work of the step being left before moving on. The derived class supplies
 * the laser step and the storing. The position remembered at the blade step links the two halves,
 * and the endings pass through EndWith, which finishes and closes the device.
 */
#include "cutsetup/controller/hpgl_calibrate_dialog.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/hpgl_device.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <algorithm>
#include <memory>

#include "string_ids/cut_presets.h"

namespace {
constexpr std::uint32_t kNext = FourCharCode("bNxt");
constexpr std::uint32_t kPrevious = FourCharCode("bPrv");
using Mode = CZM_TalvoControlBladeMoverHpgl::Mode;
}  // namespace

std::int32_t CZM_TalvoHpglCalibrateDialog::Run(QWidget* parent)
{
    // Results other than Ok and kEdit, DialogResult::None included, become Cancel, so a caller has
    // three cases to handle.
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok || result == static_cast<std::int32_t>(kEdit) ? result
                                                                                    : DialogResult::Cancel;
}

bool CZM_TalvoHpglCalibrateDialog::InitControls()
{
    return AttachControl(kPrevious, previous_) && AttachControl(kNext, next_) && AttachHelpView();
}

bool CZM_TalvoHpglCalibrateDialog::InitValues()
{
    // The folder comes before ShowStep, because ShowHint shows nothing while no folder is set.
    SetHintFolder(HintFolder("Calibrate"));
    step_ = kIntro;
    ShowStep(kIntro);
    return true;
}

bool CZM_TalvoHpglCalibrateDialog::InitPage()
{
    return InitControls() && InitValues();
}

void CZM_TalvoHpglCalibrateDialog::ConnectDevice()
{
    // Initialises the cutter once per connection. StepBy and EnterStep1 both call this, and the
    // second call finds the work done.
    if (!IsConnected()) {
        Device().InitializeCutter();
        SetConnected(true);
    }
}

void CZM_TalvoHpglCalibrateDialog::EnterStep0()
{
    ShowHint("intro");
    previous_.Enable(false);
    next_.Enable(true);
    next_.SetTitleById(strings::ReplaceToolNext, true);
    Pad().SetPadEnabled(false);
    Pad().SetMode(Mode::Plain);
}

void CZM_TalvoHpglCalibrateDialog::EnterStep1()
{
    ConnectDevice();
    ShowHint("moveblade");
    previous_.Enable(true);
    next_.Enable(true);
    // Set again here because Previous can lead back from the laser step, where the title reads
    // Finish.
    next_.SetTitleById(strings::ReplaceToolNext, true);
    Pad().SetPadEnabled(true);
    Pad().SetMode(Mode::Cut);
}

void CZM_TalvoHpglCalibrateDialog::ShowLaserStep()
{
    ShowHint("movelaser");
    previous_.Enable(true);
    next_.Enable(true);
    next_.SetTitleById(strings::CalibrateFinish, true);
    Pad().SetPadEnabled(true);
    Pad().SetMode(Mode::Ok);
}

void CZM_TalvoHpglCalibrateDialog::ShowStep(int step)
{
    step_ = step;
    switch (step) {
    case kIntro:
        EnterStep0();
        break;
    case kMoveBlade:
        EnterStep1();
        break;
    case kMoveLaser:
        EnterStep2();
        break;
    default:
        break;
    }
}

void CZM_TalvoHpglCalibrateDialog::StepBy(int delta)
{
    // Only the first move off the introduction connects. Connect reaches the cutter, then
    // ConnectDevice initialises it; coming back to the introduction keeps the connection, so the
    // next move forward skips both.
    if (step_ == kIntro && !IsConnected()) {
        if (!Connect()) {
            return;  // told; the wizard stays on the introduction
        }
        ConnectDevice();
    }
    // The clamp keeps the step within 0 to 2: a delta of -1 at step 0 stays at 0.
    ShowStep(std::clamp(step_ + delta, static_cast<int>(kIntro), static_cast<int>(kMoveLaser)));
}

void CZM_TalvoHpglCalibrateDialog::RememberPosition()
{
    // Read before the cross is cut, so this is where the user put the blade and not where the cut
    // leaves the head.
    rememberedX_ = Device().GetHeadStepsX();
    rememberedY_ = Device().GetHeadStepsY();
    if (!Device().CutTestCross()) {
        // The cross may be cut by hand; the calibration can still be finished.
        CZM_MessageBox::ShowById(std::make_unique<CZM_MessageBox>(
                                     GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
                                 strings::CalibrateCrossFailedTitle, strings::CalibrateCrossFailed);
    }
}

void CZM_TalvoHpglCalibrateDialog::OnNext()
{
    switch (step_) {
    case kMoveLaser:
        // The pad is switched off and the offset taken before EndWith, since finishing the cutter
        // moves the head and the distance would be lost.
        Pad().SetPadEnabled(false);
        ApplyCalibration();
        EndWith(DialogResult::Ok);
        break;
    case kMoveBlade:
        // Has to precede StepBy, because entering the laser step sends the head to the remembered
        // point.
        RememberPosition();
        StepBy(1);
        break;
    default:
        StepBy(1);
        break;
    }
}

void CZM_TalvoHpglCalibrateDialog::OnPrevious()
{
    StepBy(-1);
}

void CZM_TalvoHpglCalibrateDialog::OnEdit()
{
    StopPollTimer();
    EndWith(static_cast<std::int32_t>(kEdit));
}

bool CZM_TalvoHpglCalibrateDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kEdit:
        OnEdit();
        return true;
    case kNext:
        OnNext();
        return true;
    case kPrevious:
        OnPrevious();
        return true;
    case CommonCommand::Cancel:
        OnCancel();
        return true;
    default:
        return false;
    }
}

void CZM_TalvoHpglCalibrateDialog::OnPadConfirm(int /*x*/, int /*y*/)
{
    // In this wizard the centre is a second Next button: it cuts the cross at the blade step and
    // finishes at the laser step.
    if (step_ > kIntro) {
        OnNext();
    }
}

void CZM_TalvoHpglCalibrateDialog::OnCancel()
{
    EndWith(DialogResult::Cancel);
}

void CZM_TalvoHpglCalibrateDialog::EndWith(std::int32_t result)
{
    FinishAndEnd(result, 1);
}

void CZM_TalvoOstralCalibrateDialog::ConnectDevice()
{
    // Read before the base call, which marks the device connected; read afterwards it would be
    // false and polling would not start.
    const bool first = !IsConnected();
    CZM_TalvoHpglCalibrateDialog::ConnectDevice();
    if (first) {
        StartPollTimer();
    }
}

void CZM_TalvoOstralCalibrateDialog::OnPollTimer()
{
    Device().Poll();
}

void CZM_TalvoOstralCalibrateDialog::EnterStep2()
{
    if (!IsConnected()) {
        Device().InitializeCutter();
        SetConnected(true);
    }
    Device().MoveToPoint(rememberedX_, rememberedY_);
    // The start is read back from the device after the move, so the later difference holds just
    // what the user jogged.
    startX_ = Device().GetHeadStepsX();
    startY_ = Device().GetHeadStepsY();
    ShowLaserStep();
}

void CZM_TalvoOstralCalibrateDialog::ApplyCalibration()
{
    // The head moved from the cross to the pointer: that distance is the pointer's offset.
    const int x = Device().GetHeadStepsX() - startX_;
    // With startY_ at 500 and the head now at 460, the offset is -40 steps; the sign gives the
    // direction.
    const int y = Device().GetHeadStepsY() - startY_;
    // These are static on the device class and are set even when there is no cutter or settings
    // object to write to.
    CZM_TalvoDevice::SetCalibrationOffsetX(x);
    CZM_TalvoDevice::SetCalibrationOffsetY(y);
    if (CZM_TalvoCutter* cutter = Device().GetCutter()) {
        if (CZM_TalvoCutterSettings* settings = cutter->GetSettings()) {
            settings->laserOffsetX = x;
            settings->laserOffsetY = y;
        }
    }
}
