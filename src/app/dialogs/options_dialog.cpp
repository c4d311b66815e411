/*
 * Shows a preferences record in two tabbed panes and writes it back only when the user presses OK.
 * Opening the dialog attaches the tabs and both panes and then fills the controls from the record;
 * until OK the edits live in the controls alone. OK first checks the editing pane's fields, and
 * only then do both panes store into the record. The record's distances are inches: the editing
 * pane multiplies by its unit's factor to show them and divides by it to store them, so the unit
 * must be set before values are shown. A reset to defaults refills the controls and leaves the
 * record as it was.
 */
#include "app/dialogs/options_dialog.h"

#include "foundation/preferences/preferences.h"
#include "string_ids/framework.h"
#include "string_ids/options_checks.h"
#include "string_ids/shell.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t kTabs = FourCharCode("tbPf");
constexpr std::uint32_t kDefaults = FourCharCode("bDef");
constexpr std::uint32_t kNudge = FourCharCode("eNud");
constexpr std::uint32_t kArrowKeys = FourCharCode("eArr");
constexpr std::uint32_t kShadowSize = FourCharCode("eShz");
constexpr int kDecimals = 3;

// `factor` is how many of the unit make one inch; the spin limits are in the unit shown, not in
// inches.
struct UnitView {
    double factor;
    int unit;
    double spinMaximum;
    double spinStep;
};

UnitView ViewOf(CZM_OptionsUnits units)
{
    switch (units) {
    case CZM_OptionsUnits::Millimetres:
        return {25.4, MeasureUnit::Millimetre, 200.0, 1.0};
    case CZM_OptionsUnits::Centimetres:
        return {2.54, MeasureUnit::Centimetre, 200.0, 0.1};
    // Inches leave the switch for the return below it, which also serves a value that matches no
    // case.
    case CZM_OptionsUnits::Inches:
        break;
    }
    return {1.0, MeasureUnit::Inch, 20.0, 0.1};
}

}  // namespace

// ---- General pane

bool CZM_TalvoOptionsGeneralPane::OnInitDialog()
{
    bool attached = AttachControl(FourCharCode("mDpi"), svgDpi_);
    // The call stands before `&& attached`, so every control is tried even after one has failed;
    // the other order would skip the rest.
    attached = AttachControl(FourCharCode("cMsz"), rememberMat_) && attached;
    attached = AttachControl(FourCharCode("cAft"), fitMat_) && attached;
    attached = AttachControl(FourCharCode("cMvs"), keepMatVisible_) && attached;
    attached = AttachControl(FourCharCode("cAsw"), autoTabs_) && attached;
    attached = AttachControl(FourCharCode("cFnt"), warnFonts_) && attached;
    return attached;
}

void CZM_TalvoOptionsGeneralPane::ShowValues(const CZM_PreferenceSettings& record)
{
    rememberMat_.SetCheck(record.rememberLastMatSize, true);
    fitMat_.SetCheck(record.autoScaleMatToFitWindow, true);
    keepMatVisible_.SetCheck(record.keepMatVisible, true);
    autoTabs_.SetCheck(record.autoPropertyTabs, true);
    warnFonts_.SetCheck(record.warnTooManyFonts, true);
    svgDpi_.SetCurSel(record.svgDpiIndex);
}

void CZM_TalvoOptionsGeneralPane::StoreValues(CZM_PreferenceSettings& record) const
{
    record.rememberLastMatSize = rememberMat_.IsChecked();
    record.autoScaleMatToFitWindow = fitMat_.IsChecked();
    record.keepMatVisible = keepMatVisible_.IsChecked();
    record.autoPropertyTabs = autoTabs_.IsChecked();
    record.warnTooManyFonts = warnFonts_.IsChecked();
    // A negative index means that no entry is chosen, and the record then keeps the index it had.
    if (const int index = svgDpi_.GetCurSel(); index >= 0) {
        record.svgDpiIndex = index;
    }
}

// ---- Editing pane

bool CZM_TalvoOptionsEditPane::OnInitDialog()
{
    bool attached = AttachControl(FourCharCode("cDrg"), keepOnMat_);
    attached = AttachControl(FourCharCode("cKpr"), keepProportions_) && attached;
    attached = AttachControl(FourCharCode("cFpr"), freeProportions_) && attached;
    attached = AttachControl(FourCharCode("eAng"), angle_) && attached;
    attached = AttachControl(kNudge, nudge_) && attached;
    attached = AttachControl(kArrowKeys, arrowKeys_) && attached;
    attached = AttachControl(kShadowSize, shadowSize_) && attached;
    attached = AttachControl(FourCharCode("cSmp"), autoSimplify_) && attached;
    attached = AttachControl(FourCharCode("eSmp"), simplifyThreshold_) && attached;
    attached = AttachControl(FourCharCode("cFop"), fillClosedOnly_) && attached;
    // Nothing below touches a field unless every control was attached.
    if (!attached) {
        return false;
    }
    (void)angle_.SetInputType(EditInputType::UnsignedDecimal);
    // The window lays its fields out with layouts: arrows made beside a field before the layout
    // has placed it would land in the window's corner, so these fields take typed values, and
    // the ranges bound any stepping.
    angle_.SetSpinRange(0.0, 360.0, 5.0);
    (void)simplifyThreshold_.SetInputType(EditInputType::UnsignedInteger);
    simplifyThreshold_.SetSpinRange(0.0, kMaxSimplifyThreshold, 1.0);
    for (CZM_ControlEditBoxMeasure* field : {&nudge_, &arrowKeys_, &shadowSize_}) {
        (void)field->SetInputType(EditInputType::UnsignedDecimal);
        // A starting range only: SetUnits replaces it with the unit's own before the dialog shows
        // its first values.
        field->SetSpinRange(0.0, 20.0, 0.1);
        field->SetPrecision(kDecimals);
    }
    return true;
}

void CZM_TalvoOptionsEditPane::SetUnits(CZM_OptionsUnits units)
{
    const UnitView view = ViewOf(units);
    // ShowValues multiplies by this factor and StoreValues divides by it, so the fields must be
    // filled again whenever it changes, or the stored distances would be scaled wrongly.
    factor_ = view.factor;
    for (CZM_ControlEditBoxMeasure* field : {&nudge_, &arrowKeys_, &shadowSize_}) {
        field->SetUnit(view.unit, false);
        field->SetSpinRange(0.0, view.spinMaximum, view.spinStep);
    }
}

void CZM_TalvoOptionsEditPane::ShowValues(const CZM_PreferenceSettings& record)
{
    keepOnMat_.SetCheck(record.keepDragObjectsOnMat, true);
    keepProportions_.SetCheck(record.keepProportionsByDefault, true);
    // The box says the opposite of the record's flag, so it is negated here and again in
    // StoreValues; the two must change together.
    freeProportions_.SetCheck(!record.keepProportionsFreeTransform, true);
    (void)angle_.SetDouble(record.angleConstrain, 0, kDecimals, true);
    (void)nudge_.SetDouble(record.nudgeIncrement * factor_, 0, kDecimals, true);
    (void)arrowKeys_.SetDouble(record.arrowKeyIncrement * factor_, 0, kDecimals, true);
    (void)shadowSize_.SetDouble(record.defaultShadowSize * factor_, 0, kDecimals, true);
    autoSimplify_.SetCheck(record.autoSimplify, true);
    (void)simplifyThreshold_.SetInt(record.autoSimplifyThreshold, true);
    fillClosedOnly_.SetCheck(record.fillClosedOnly, true);
}

// Checks no ranges itself: the dialog asks HasSoundThreshold and HasNegativeDistance before it
// calls this.
void CZM_TalvoOptionsEditPane::StoreValues(CZM_PreferenceSettings& record) const
{
    record.keepDragObjectsOnMat = keepOnMat_.IsChecked();
    record.keepProportionsByDefault = keepProportions_.IsChecked();
    record.keepProportionsFreeTransform = !freeProportions_.IsChecked();
    // An empty field keeps the value it had.
    (void)angle_.GetDoubleChecked(record.angleConstrain);
    const auto storeDistance = [this](const CZM_ControlEditBoxMeasure& field, double& inches) {
        // Starts from the record's own distance in the shown unit, so a field that yields no
        // number converts back to what was there. With millimetres, a typed 12.7 is stored as 12.7
        // / 25.4 = 0.5 inch.
        double shown = inches * factor_;
        (void)field.GetDoubleChecked(shown);
        inches = shown / factor_;
    };
    storeDistance(nudge_, record.nudgeIncrement);
    storeDistance(arrowKeys_, record.arrowKeyIncrement);
    storeDistance(shadowSize_, record.defaultShadowSize);
    record.autoSimplify = autoSimplify_.IsChecked();
    int threshold = 0;
    // Unlike the distances, a threshold that gives no number becomes 0 instead of keeping its old
    // value; after the check on OK, only an empty field can come to this.
    record.autoSimplifyThreshold = simplifyThreshold_.GetIntChecked(threshold) ? threshold : 0;
    record.fillClosedOnly = fillClosedOnly_.IsChecked();
}

bool CZM_TalvoOptionsEditPane::HasSoundThreshold() const
{
    int threshold = 0;
    // An empty field passes, since StoreValues can turn it into 0. Other text must read as a whole
    // number from 0 to the maximum, both ends included.
    return simplifyThreshold_.GetFullText().empty()
        || (simplifyThreshold_.GetIntChecked(threshold) && threshold >= 0
            && threshold <= kMaxSimplifyThreshold);
}

bool CZM_TalvoOptionsEditPane::HasNegativeDistance() const
{
    // A field that does not read as a number counts as not negative, so it does not hold up OK,
    // and StoreValues keeps the record's distance.
    return std::ranges::any_of(std::array {&nudge_, &arrowKeys_, &shadowSize_}, [](const auto* field) {
        double value = 0.0;
        return field->GetDoubleChecked(value) && value < 0.0;
    });
}

void CZM_TalvoOptionsEditPane::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    OnFieldLeft(previousControl);
}

void CZM_TalvoOptionsEditPane::OnFieldLeft(std::uint32_t control)
{
    // Leaving one of the three distance fields rewrites its number in the common format; for other
    // controls the pointer is null and nothing happens.
    CZM_ControlEditBoxMeasure* field = control == kNudge ? &nudge_
        : control == kArrowKeys                          ? &arrowKeys_
        : control == kShadowSize                         ? &shadowSize_
                                                         : nullptr;
    double value = 0.0;
    // An empty field stays empty, so that StoreValues still finds no number there. The value is
    // read and written in the shown unit, so `factor_` has no part here.
    if (field != nullptr && !field->GetFullText().empty() && field->GetDoubleChecked(value)) {
        (void)field->SetDouble(value, 0, kDecimals, true);
    }
}

// ---- The dialog

CZM_TalvoOptionsDialog::CZM_TalvoOptionsDialog(CZM_Preferences& record, int startPage, CZM_OptionsUnits units)
    : record_(record)
    , startPage_(startPage == kEditingPage ? kEditingPage : kGeneralPage)
    , units_(units)
{ }

bool CZM_TalvoOptionsDialog::OnInitDialog()
{
    QWidget* window = GetWindowRef();
    // Stops at the first part that cannot be attached, before any tab is added or value shown.
    if (!AttachControl(kTabs, tabs_)
        || !general_.AttachToUserPane(CZM_TalvoOptionsGeneralPane::kPaneId, window, kDialogNumber)
        || !edit_.AttachToUserPane(CZM_TalvoOptionsEditPane::kPaneId, window, kDialogNumber)) {
        return false;
    }
    (void)tabs_.AddPane(CZM_TalvoOptionsGeneralPane::kPaneId, strings::OptionsGeneralTab);
    (void)tabs_.AddPane(CZM_TalvoOptionsEditPane::kPaneId, strings::OptionsEditingTab);
    (void)tabs_.SelectTab(startPage_, true);
    ShowValues(record_);
    return true;
}

void CZM_TalvoOptionsDialog::ShowValues(const CZM_PreferenceSettings& record)
{
    general_.ShowValues(record);
    // The unit comes first, because the editing pane scales its distances by the factor set here.
    edit_.SetUnits(units_);
    edit_.ShowValues(record);
}

// True means that the command was dealt with, which includes an OK that was refused and left the
// dialog open.
bool CZM_TalvoOptionsDialog::OnCommand(std::uint32_t command)
{
    if (command == kDefaults) {
        ResetToDefaults();
        return true;
    }
    // The record needs no restoring, since nothing is written to it before OK.
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        // Both checks come before either pane stores, so a refused OK leaves the record wholly
        // unchanged. The editing tab is brought forward first, so the user sees the field that the
        // message is about.
        if (!edit_.HasSoundThreshold()) {
            (void)tabs_.SelectTab(kEditingPage, true);
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning,
                                 strings::OptionsSimplifyThresholdOutOfRange);
            return true;
        }
        if (edit_.HasNegativeDistance()) {
            (void)tabs_.SelectTab(kEditingPage, true);
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning,
                                 strings::OptionsNegativeDistance);
            return true;
        }
        general_.StoreValues(record_);
        edit_.StoreValues(record_);
        EndDialog(DialogResult::Ok);
        return true;
    }
    return false;
}

void CZM_TalvoOptionsDialog::ResetToDefaults()
{
    // Starts as Cancel, so a box that never reports a result resets nothing.
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(GetWindowRef(),
                                                MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
    // The callback captures nothing and writes through the pointer to the local `answer`, so the
    // box has to report before this method returns; the answer is read right after ShowById.
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)CZM_MessageBox::ShowById(std::move(box), strings::OptionsResetTitle, strings::OptionsResetText);
    if (answer == DialogResult::Ok) {
        // A newly constructed settings object supplies the defaults. They go to the controls only:
        // OK still has to store them, and Cancel drops them.
        const CZM_PreferenceSettings defaults;
        ShowValues(defaults);
    }
}
