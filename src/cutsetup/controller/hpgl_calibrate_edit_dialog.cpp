/*
 * Lets the user type the pointer offset in a chosen unit and stores it in steps. The boxes hold
 * text in the unit given by unitIndex_, while the settings hold whole steps; Typed and FromUser
 * convert inwards, Show and ToUser outwards. Changing the unit therefore goes through steps, and
 * the default button only fills the boxes. Apply is the one place that writes, and it does so
 * after both values have passed.
 */
#include "cutsetup/controller/hpgl_calibrate_edit_dialog.h"

#include "cutsetup/controller/hpgl_controller_dialog_base.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/hint_page.h"
#include "ui/dialogs/message_box.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

namespace {
constexpr std::uint32_t kUnits = FourCharCode("mUni");
constexpr std::uint32_t kOffsetX = FourCharCode("eOfx");
constexpr std::uint32_t kOffsetY = FourCharCode("eOfy");
constexpr std::uint32_t kHelp = FourCharCode("uHlp");
constexpr std::uint32_t kDefaults = FourCharCode("bDef");

// An empty result means the text is no number, which keeps it apart from a typed 0.
std::optional<double> ParseNumber(std::string_view text)
{
    const std::optional<TypedNumber> number = ReadFieldNumber(text);
    return number ? std::optional<double>(number->value) : std::nullopt;
}
}  // namespace

// The cutter must have a settings object, as the pointer is dereferenced here. Both are held by
// reference and have to outlive the dialog.
CZM_TalvoHpglCalibrateEditDialog::CZM_TalvoHpglCalibrateEditDialog(CZM_TalvoCutter& cutter)
    : cutter_(cutter)
    , settings_(*cutter.GetSettings())
{ }

CZM_TalvoHpglCalibrateEditDialog::~CZM_TalvoHpglCalibrateEditDialog() = default;

std::int32_t CZM_TalvoHpglCalibrateEditDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoHpglCalibrateEditDialog::InitControls()
{
    if (!AttachControl(kUnits, units_) || !AttachControl(kOffsetX, offsetX_)
        || !AttachControl(kOffsetY, offsetY_) || !AttachControl(kHelp, help_)) {
        return false;
    }
    // Signed input, because the pointer may sit on either side of the blade.
    offsetX_.SetInputType(EditInputType::SignedDecimal);
    offsetY_.SetInputType(EditInputType::SignedDecimal);
    return true;
}

bool CZM_TalvoHpglCalibrateEditDialog::InitValues()
{
    units_.RemoveAll();
    // The items must stay in the order of the Units enum: OnUnitsChanged takes the selected index
    // as the unit.
    for (StringId unit :
         {strings::CutterSettingsUnitInch, strings::CutterSettingsUnitMm, strings::CutterSettingsUnitSteps}) {
        units_.AddItemById(unit);
    }
    units_.SetCurSel(unitIndex_);
    return true;
}

bool CZM_TalvoHpglCalibrateEditDialog::OnInitDialog()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    // Set before ShowOffsets, which formats by unitIndex_. Running the same dialog object again
    // thus starts in inches, whatever unit was chosen last.
    unitIndex_ = kInches;
    units_.SetCurSel(unitIndex_);
    ShowOffsets();
    (void)ShowHintPageIn(help_, "intro", CZM_TalvoHpglControllerDialogBase::HintFolder("CalibrateEdit"));
    return true;
}

std::int32_t CZM_TalvoHpglCalibrateEditDialog::FromUser(double value, bool yAxis) const
{
    // X and Y can have different resolutions, so the same length may be a different number of
    // steps on each axis.
    const double perInch = yAxis ? settings_.resolutionY : settings_.resolutionX;
    double steps = value;
    if (unitIndex_ == kInches) {
        steps = value * perInch;
    } else if (unitIndex_ == kMillimetres) {
        steps = value / 25.4 * perInch;
    }
    // The cast drops the fraction, so the half is added on the side of the sign. At 1000 steps per
    // inch, -0.0126 inches is -12.6 steps, then -13.1, then -13; 6.35 mm gives 250.
    return static_cast<std::int32_t>(steps >= 0.0 ? steps + 0.5 : steps - 0.5);
}

// The reverse of FromUser without rounding: 250 steps at 1000 per inch are 0.25 inches or 6.35 mm.
double CZM_TalvoHpglCalibrateEditDialog::ToUser(double steps, bool yAxis) const
{
    const double perInch = yAxis ? settings_.resolutionY : settings_.resolutionX;
    if (unitIndex_ == kInches) {
        return steps / perInch;
    }
    if (unitIndex_ == kMillimetres) {
        return steps / perInch * 25.4;
    }
    return steps;
}

void CZM_TalvoHpglCalibrateEditDialog::Show(CZM_ControlEditBox& field, double steps, bool yAxis)
{
    // The argument is in steps whatever unit is shown. Steps appear as whole numbers, the other
    // units go through ToUser.
    if (unitIndex_ == kSteps) {
        field.SetText(std::to_string(static_cast<std::int32_t>(steps)), true);
    } else {
        field.SetText(FormatFixed(ToUser(steps, yAxis), 0, 3), true);
    }
}

void CZM_TalvoHpglCalibrateEditDialog::ShowOffsets()
{
    Show(offsetX_, settings_.laserOffsetX, false);
    Show(offsetY_, settings_.laserOffsetY, true);
}

void CZM_TalvoHpglCalibrateEditDialog::ShowDefaults()
{
    // Only the boxes change; the offset in use stays as it was until OK runs Apply.
    Show(offsetX_, settings_.defaultLaserOffsetX + (unitIndex_ == kSteps ? 0.5 : 0.0), false);
    Show(offsetY_, settings_.defaultLaserOffsetY + (unitIndex_ == kSteps ? 0.5 : 0.0), true);
}

std::optional<std::int32_t> CZM_TalvoHpglCalibrateEditDialog::Typed(const CZM_ControlEditBox& field,
                                                                    bool yAxis) const
{
    const std::optional<double> value = ParseNumber(field.GetFullText());
    if (!value) {
        return std::nullopt;
    }
    return FromUser(*value, yAxis);
}

void CZM_TalvoHpglCalibrateEditDialog::OnUnitsChanged()
{
    // Both boxes are read before unitIndex_ changes, because Typed converts with the unit the text
    // was written in. At 1000 steps per inch, 0.5 inches becomes 500 steps and then shows as 12.7
    // mm.
    const std::optional<std::int32_t> x = Typed(offsetX_, false);
    const std::optional<std::int32_t> y = Typed(offsetY_, true);
    // A negative selection index falls back to 0, inches.
    unitIndex_ = std::max(0, units_.GetCurSel());
    // A box that holds no number keeps its text; the other follows the new units.
    if (x) {
        Show(offsetX_, *x, false);
    }
    if (y) {
        Show(offsetY_, *y, true);
    }
}

bool CZM_TalvoHpglCalibrateEditDialog::Apply()
{
    const std::optional<std::int32_t> x = Typed(offsetX_, false);
    // The limit is checked in steps after conversion, so it is the same in each unit. At 1000
    // steps per inch it equals 4 inches or 101.6 mm, and exactly 4000 still passes.
    if (!x || *x < -kLimit || *x > kLimit) {
        CZM_MessageBox::ShowById(std::make_unique<CZM_MessageBox>(
                                     GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
                                 strings::AlertTitleWarning, strings::LaserOffsetXRefused);
        return false;
    }
    // Y is checked before anything is written, so a refused Y leaves the stored X unchanged too.
    const std::optional<std::int32_t> y = Typed(offsetY_, true);
    if (!y || *y < -kLimit || *y > kLimit) {
        CZM_MessageBox::ShowById(std::make_unique<CZM_MessageBox>(
                                     GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
                                 strings::AlertTitleWarning, strings::LaserOffsetYRefused);
        return false;
    }
    settings_.laserOffsetX = *x;
    settings_.laserOffsetY = *y;
    // The settings and the device class each hold a copy of the offset; both are written so that
    // they agree.
    CZM_TalvoDevice::SetCalibrationOffsetX(*x);
    CZM_TalvoDevice::SetCalibrationOffsetY(*y);
    return true;
}

bool CZM_TalvoHpglCalibrateEditDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kDefaults:
        ShowDefaults();
        return true;
    case kUnits:
        OnUnitsChanged();
        return true;
    case CommonCommand::Cancel:
        EndDialog(DialogResult::Cancel);
        return true;
    case CommonCommand::Ok:
        // After a refusal the dialog stays open with the typed text, and the command still counts
        // as handled.
        if (Apply()) {
            EndDialog(DialogResult::Ok);
        }
        return true;
    default:
        return false;
    }
}
