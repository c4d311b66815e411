/*
 * Runs the single modal page that comes before a cut whose marks the cutter finds itself. InitPage
 * binds the controls, turns the marks on and copies their expected positions into the caller's
 * alignment record; OnNext checks the printed sheet, stores the settings and ends with the code
 * for going on. The material controls and the marks come from the device's cutter in the
 * constructor, and LoadSettings and ApplySettings count on InitPage having found them.
 */
#include "cutsetup/printcut/auto_print_cut_dialog.h"

#include "cutsetup/panes/material_controls_view.h"
#include "cutsetup/presets/cut_settings_material_controls4.h"
#include "cutsetup/printcut/print_cut_job.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/reg_mark_alignment.h"
#include "ui/base/four_char_code.h"

#include "string_ids/print_cut.h"

namespace {
constexpr std::uint32_t kPrevious = FourCharCode("bPrv");
constexpr std::uint32_t kPrint = FourCharCode("bPrn");
constexpr std::uint32_t kSoftwareSpeed = FourCharCode("cFSp");
}  // namespace

CZM_TalvoOstralAutoPrint2CutDialog::CZM_TalvoOstralAutoPrint2CutDialog(CZM_TalvoDeviceHpgl& device,
                                                                       CZM_TalvoDocument& document,
                                                                       CZM_TalvoCutJob* job,
                                                                       CZM_TalvoRegMarkAlignment& record)
    : CZM_TalvoHpglControllerDialogBase(device)
    , document_(document)
    , job_(job)
    , record_(record)
{
    // Without a cutter both members stay null. The cast also gives null when the cutter's marks
    // are of another type, and InitPage then returns false.
    if (CZM_TalvoCutter* cutter = device.GetCutter()) {
        material_ = std::make_unique<CZM_TalvoCutSettingsMaterialControls4>(*this, &document, *cutter);
        marks_ = dynamic_cast<CZM_TalvoRegMarks*>(cutter->GetRegMarks());
    }
}

CZM_TalvoOstralAutoPrint2CutDialog::~CZM_TalvoOstralAutoPrint2CutDialog() = default;

std::int32_t CZM_TalvoOstralAutoPrint2CutDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // Each result but the two codes turns into Cancel, so a caller has only three endings to tell
    // apart.
    return result == static_cast<std::int32_t>(kNext) || result == static_cast<std::int32_t>(kCalibrate)
        ? result
        : DialogResult::Cancel;
}

bool CZM_TalvoOstralAutoPrint2CutDialog::OnInitDialog()
{
    return InitPage();
}

bool CZM_TalvoOstralAutoPrint2CutDialog::InitPage()
{
    if (!material_ || marks_ == nullptr || !material_->Bind()) {
        return false;
    }
    HideAbsentMaterialControls(GetWindowRef(), kDialogNumber, *material_);
    // The box is bound for its value; this page does not offer it.
    if (!AttachControl(kSoftwareSpeed, softwareSpeed_)) {
        return false;
    }
    softwareSpeed_.Show(false);
    // The marks stay shown when the page ends by Next or Calibrate; only OnCancel hides them
    // again.
    marks_->SetShow(1);
    SetHintFolder(HintFolder("PrintCutScan"));
    if (!AttachHelpView()) {
        return false;
    }
    const auto& expected = marks_->GetExpectedPositions();
    // The record is flat, x before y: mark 2 goes to places 4 and 5. It has room for eight
    // numbers, so there may be four marks at most.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        record_.expected[2 * i] = expected[i].x;
        record_.expected[2 * i + 1] = expected[i].y;
    }
    if (!AttachControl(kPrevious, previous_) || !AttachControl(kNext, next_)
        || !AttachControl(kCalibrate, calibrate_)) {
        return false;
    }
    // These cutters have no pointer to calibrate: the flow would only end there.
    calibrate_.Show(false);
    LoadSettings();
    ShowStep();
    return true;
}

void CZM_TalvoOstralAutoPrint2CutDialog::LoadSettings()
{
    material_->LoadFromSettings();
    CZM_TalvoCutter* cutter = Device().GetCutter();
    const CZM_TalvoCutterSettings* settings = cutter->GetSettings();
    // Only a cutter with the software speed capability takes over the stored choice, and its
    // sliders are then enabled only while that choice is on.
    if (settings != nullptr && (cutter->GetFeatureBits() & material_capability::kSoftwareSpeed) != 0) {
        softwareSpeed_.SetCheck(settings->softwareSpeedForce ? 1 : 0, true);
        material_->EnableSliders(settings->softwareSpeedForce);
    }
}

bool CZM_TalvoOstralAutoPrint2CutDialog::ApplySettings()
{
    if (!material_->SaveToSettings()) {
        return false;
    }
    if (job_ != nullptr && !PreparePrintCutJob(*job_, GetWindowRef())) {
        return false;
    }
    // Written last, so a refusal above leaves the speed choice as it was, although the material
    // values may be stored by then.
    if (CZM_TalvoCutterSettings* settings = Device().GetCutter()->GetSettings()) {
        settings->softwareSpeedForce = softwareSpeed_.IsChecked();
    }
    return true;
}

void CZM_TalvoOstralAutoPrint2CutDialog::ShowStep()
{
    ShowHint("intro");
    // One page: there is nothing to go back to.
    previous_.Show(false);
    next_.Enable(true);
    next_.SetTitleById(strings::PrintCutStart, true);
}

bool CZM_TalvoOstralAutoPrint2CutDialog::OnCommand(std::uint32_t command)
{
    // The material controls see each command first, and one they take does not reach the switch.
    if (material_ && material_->OnCommand(command)) {
        return true;
    }
    switch (command) {
    case kCalibrate:
        OnCalibrate();
        return true;
    case kNext:
        OnNext();
        return true;
    case kPrint:
        OnPrint();
        return true;
    case kPrevious:
        OnPrevious();
        return true;
    case kSoftwareSpeed:
        // The sliders follow the box at once; the setting itself waits for ApplySettings.
        material_->EnableSliders(softwareSpeed_.IsChecked());
        return true;
    default:
        return CZM_TalvoHpglControllerDialogBase::OnCommand(command);
    }
}

void CZM_TalvoOstralAutoPrint2CutDialog::OnNext()
{
    // Asked before anything is stored, so a sheet that no longer matches leaves the page open and
    // the settings untouched.
    if (marks_ != nullptr && !PrintedSheetStillMatches(*marks_, document_, GetWindowRef())) {
        return;
    }
    if (ApplySettings()) {
        EndDialog(static_cast<std::int32_t>(kNext));
    }
}

void CZM_TalvoOstralAutoPrint2CutDialog::OnPrevious()
{
    // There is no page before this one; the cutter is only checked for being there.
    if (!Connect()) {
        return;
    }
    ShowStep();
}

void CZM_TalvoOstralAutoPrint2CutDialog::OnCalibrate()
{
    // ApplySettings is not run on this way out, unlike on Next.
    EndDialog(static_cast<std::int32_t>(kCalibrate));
}

void CZM_TalvoOstralAutoPrint2CutDialog::OnPrint()
{
    PrintForPrintCut(job_, GetWindowRef(), print_);
}

void CZM_TalvoOstralAutoPrint2CutDialog::OnCancel()
{
    marks_->SetShow(0);
    EndDialog(DialogResult::Cancel);
}
