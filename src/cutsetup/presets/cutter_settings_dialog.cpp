/*
 * Runs the modal dialog in which a cutter's machine settings are viewed and changed. An option
 * word decides which groups and rows of one common window are visible and which values are loaded
 * and saved. Opening binds the controls, fills the lists and ranges, then loads the values; OK
 * checks and stores them group by group and closes the dialog only if none is refused. Most
 * lengths appear in the user's display unit, while the resolution fields have a unit list of their
 * own. The text last shown in a number field is remembered, so an untouched field is not read back
 * from its rounded text.
 */
#include "cutsetup/presets/cutter_settings_dialog.h"

#include "cutsetup/presets/preset_dialog_support.h"

#include "cutsetup/controller/hpgl_firmware_update_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/layout/reg_marks.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/message_box.h"

#include <QLabel>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <memory>

#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

namespace {

namespace option = cutter_settings_option;

// Taking an array of five characters means that a literal without exactly four characters plus the
// terminator does not compile. The result must stay a constant expression, because OnCommand uses
// it in case labels.
constexpr std::uint32_t Sig(const char (&code)[5])
{
    return FourCharCode(code);
}

constexpr std::uint32_t kDefaults = Sig("bDef");
constexpr std::uint32_t kFirmware = Sig("bFrw");

// Both resolution limits are in motor steps, whichever unit the resolution fields are showing.
constexpr int kMinResolution = 10;
constexpr int kMaxResolution = 3000;
// The limit holds in both directions, so a typed origin may run from -40 to 40 mm on each axis.
constexpr double kOriginLimitMm = 40.0;
// Heights outside this range are pulled to the nearer end without a message: 900 is stored as 670.
constexpr int kMinToolHeight = 1;
constexpr int kMaxToolHeight = 670;
constexpr double kMillimetresPerInch = 25.4;
// Position of the steps entry in the unit list; ToSteps and FromSteps pass such values through
// unconverted.
constexpr int kUnitSteps = 2;

// The list box shows these rates in this order, and its selected position is used directly as an
// index into the array. A new rate is therefore offered, loaded and saved without further changes,
// but the preselected fallback is position 1, which is 9600 here.
constexpr int kBaudRates[] = {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

/// The layout list's items: text, layout bit, stored layout index (-1: the layout has none).
struct LayoutItem {
    const char* text;
    std::uint32_t bit;
    int index;
};
// The order here is the order in the list box, less the layouts a cutter does not support. The bit
// is tested against the supported layouts, while the index is what the settings store, and the two
// do not run in parallel: bit 0x400 goes with index 9.
constexpr LayoutItem kLayouts[] = {
    {"2 (TL,BR)", 0x1, 0},       {"2 (TL,TR)", 0x400, 9},  {"2 (BL,BR)", 0x800, 10},
    {"3 (TL,TR,BR)", 0x2, 1},    {"3 (TL,BL,BR)", 0x4, 2}, {"3 (TL,BL,TR)", 0x200, -1},
    {"4 (TL,TR,BL,BR)", 0x8, 3}, {"1 (TL)", 0x10, 4},      {"1 (TR)", 0x20, 5},
    {"1 (BL)", 0x40, 6},         {"1 (BR)", 0x80, 7},      {"Paper Edge", 0x100, 8},
};

/// Reads the number a field starts with, either decimal mark taken; false for none.
bool ParseNumber(std::string_view text, double& value)
{
    // When no number is found, value keeps what the caller put there; the origin code in
    // SaveToSettings starts from the stored position for that reason.
    const std::optional<TypedNumber> number = ReadFieldNumber(text);
    if (number) {
        value = number->value;
    }
    return number.has_value();
}

// The arguments are views, so the strings behind them must live until the call returns.
// Temporaries written inside the caller's braces do.
void Warn(QWidget* parent, StringId title, StringId message,
          std::initializer_list<std::string_view> arguments = {})
{
    CZM_MessageBox::ShowById(
        std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon), title,
        message, arguments);
}

std::string Fixed(double value, int decimals)
{
    return FormatFixed(value, 0, decimals);
}

/// The display units the user works in (those of the current document): 0 inches, 1
/// millimetres, 2 centimetres.
CZM_TalvoCutterSettingsDialog::LengthUnit UserLengthUnit()
{
    // Each entry gives the millimetres per unit, the decimals shown, the step of the spin arrows
    // and the name. The steps are about the same length in every unit: 0.5 mm, 0.05 cm (also 0.5
    // mm) and 0.02 in (0.508 mm). A preference other than 1 or 2 falls back to inches.
    switch (ThePreferences().currentUnits) {
    case 1:
        return {1.0, 2, 0.5, "mm"};
    case 2:
        return {10.0, 3, 0.05, "cm"};
    default:
        return {kMillimetresPerInch, 3, 0.02, "in"};
    }
}

}  // namespace

std::string_view CZM_TalvoCutterSettingsDialog::WindowName(std::int32_t /*kindCode*/)
{
    // The families with windows of their own (kinds 10, 44 and 45) are not made by this program.
    return "IDD_CUTTER_SETTINGS_MARK";
}

// The cutter must already have settings, since the pointer is dereferenced here. The display unit
// is read once, so labels, limits and typed values agree for as long as the dialog exists.
CZM_TalvoCutterSettingsDialog::CZM_TalvoCutterSettingsDialog(CZM_TalvoCutter& cutter,
                                                             std::uint32_t optionBits)
    : cutter_(cutter)
    , settings_(*cutter.GetSettings())
    , optionBits_(optionBits)
    , length_(UserLengthUnit())
{ }

CZM_TalvoCutterSettingsDialog::~CZM_TalvoCutterSettingsDialog() = default;

std::int32_t CZM_TalvoCutterSettingsDialog::Run(QWidget* parent)
{
    // Any way of closing other than OK is reported as Cancel, so callers have just two results to
    // handle.
    const std::int32_t result = DoModal(WindowName(cutter_.GetFamilyNumber()), parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

// Converts a value in the given unit (0 inches, 1 millimetres, otherwise steps already) to steps,
// without rounding; callers round or cut as they need. With a base resolution of 1016 steps per
// inch, 0.5 in gives 508, and so does 12.7 mm (12.7 / 25.4 * 1016).
double CZM_TalvoCutterSettingsDialog::ToSteps(double value, int unit) const
{
    const double base = settings_.baseResolution;
    switch (unit) {
    case 0:
        return value * base;
    case 1:
        return value / 25.4 * base;
    default:
        return value;
    }
}

// Inverse of ToSteps with the same unit numbers: at 1016 steps per inch, 508 steps give 0.5 in or
// 12.7 mm. The base resolution is the divisor and must not be zero.
double CZM_TalvoCutterSettingsDialog::FromSteps(double value, int unit) const
{
    const double base = settings_.baseResolution;
    switch (unit) {
    case 0:
        return value / base;
    case 1:
        return value / base * 25.4;
    default:
        return value;
    }
}

// --- Controls -------------------------------------------------------------------------------------

bool CZM_TalvoCutterSettingsDialog::BindGroup(std::uint32_t box, bool shown)
{
    // Group boxes have no member of their own, so the wrapper is made here and handed to groups_,
    // which keeps it alive after this method returns. A box that cannot be attached is dropped and
    // reported as failure.
    auto group = std::make_unique<CZM_Control>();
    if (!AttachControl(box, *group)) {
        return false;
    }
    group->Show(shown);
    groups_.push_back(std::move(group));
    return true;
}

bool CZM_TalvoCutterSettingsDialog::InitControls()
{
    // Every control is bound whatever the option word, so the window is checked whole; the
    // groups the model lacks are hidden and never read.
    const std::pair<std::uint32_t, CZM_Control*> controls[] = {
        {Sig("mUni"), &units_},
        {Sig("eRsx"), &resolutionX_},
        {Sig("eRsy"), &resolutionY_},
        {Sig("mP2m"), &layouts_},
        {Sig("eMko"), &markMargin_},
        {Sig("eMks"), &markSize_},
        {Sig("eMkt"), &markThickness_},
        {Sig("cSgs"), &segmentMarks_},
        {Sig("eSgx"), &segmentX_},
        {Sig("eSgy"), &segmentY_},
        {Sig("mBrt"), &baud_},
        {Sig("mLng"), &language_},
        {Sig("mStp"), &stepResolution_},
        {Sig("mSpd"), &commSpeed_},
        {Sig("eBlW"), &bladeOffset_},
        {Sig("eOvr"), &overcut_},
        {Sig("eBlX"), &originX_},
        {Sig("eBlY"), &originY_},
        {Sig("mCrv"), &curves_},
        {Sig("lScr"), &scoring_},
        {Sig("sScr"), &scoringText_},
        {Sig("lLzs"), &previewSpeed_},
        {Sig("sLzs"), &previewSpeedText_},
        {Sig("cSPs"), &simpleSpeed_},
        {Sig("cMVs"), &useMoveSpeed_},
        {Sig("lMVs"), &moveSpeed_},
        {Sig("sMVs"), &moveSpeedText_},
        {Sig("eJg1"), &jogNormal_},
        {Sig("eJg2"), &jogFast_},
        {Sig("eTox"), &toolX_},
        {Sig("eToy"), &toolY_},
        {Sig("eSfh"), &toolHeight_},
        {kFirmware, &firmwareButton_},
        {kDefaults, &defaults_},
    };
    // One control that cannot be attached ends the whole set-up: InitControls returns false, and
    // so does OnInitDialog.
    for (const auto& [signature, control] : controls) {
        if (!AttachControl(signature, *control)) {
            return false;
        }
    }
    // Registration marks and segment marks share one group box, so it has to appear when the model
    // has either of them; the rows below then sort out which part is visible.
    const bool marks = Has(option::kMarks) || Has(option::kSegmentMarks);
    if (!BindGroup(Sig("gRes"), Has(option::kResolution)) || !BindGroup(Sig("gMrk"), marks)
        || !BindGroup(
            Sig("gCon"),
            Has(option::kBaudRate | option::kLanguage | option::kStepResolution | option::kCommSpeed))
        || !BindGroup(Sig("gBld"),
                      Has(option::kBladeOffset | option::kOvercut | option::kOrigin | option::kCurves))
        || !BindGroup(
            Sig("gSpd"),
            Has(option::kScoring | option::kPreviewSpeed | option::kSimpleSpeed | option::kMoveSpeed))
        || !BindGroup(Sig("sJog"), Has(option::kJog)) || !BindGroup(Sig("gTof"), Has(option::kToolOffsets))) {
        return false;
    }
    // Rows of a shown group whose value the model lacks.
    const auto row = [this](std::uint32_t bits, std::initializer_list<std::uint32_t> signatures) {
        // Labels have no bound control, so the rows work on the widgets themselves. A signature
        // that is not in the window is skipped here, unlike in the binding above, where it is an
        // error.
        for (std::uint32_t signature : signatures) {
            if (QWidget* widget = FindControlWidget(GetWindowRef(), signature, kDialogNumber)) {
                widget->setVisible(Has(bits));
            }
        }
    };
    row(option::kMarks,
        {Sig("sP2m"), Sig("mP2m"), Sig("sMko"), Sig("eMko"), Sig("sMks"), Sig("eMks"), Sig("sMkt"),
         Sig("eMkt")});
    row(option::kSegmentMarks, {Sig("cSgs"), Sig("sSgx"), Sig("eSgx"), Sig("sSgy"), Sig("eSgy")});
    row(option::kBaudRate, {Sig("sBrt"), Sig("mBrt")});
    row(option::kLanguage, {Sig("sLng"), Sig("mLng")});
    row(option::kStepResolution, {Sig("sStp"), Sig("mStp")});
    row(option::kCommSpeed, {Sig("sCsp"), Sig("mSpd")});
    row(option::kBladeOffset, {Sig("sBlW"), Sig("eBlW")});
    row(option::kOvercut, {Sig("sOvr"), Sig("eOvr")});
    row(option::kOrigin, {Sig("sBlX"), Sig("eBlX"), Sig("sBlY"), Sig("eBlY")});
    row(option::kCurves, {Sig("sCrv"), Sig("mCrv")});
    row(option::kScoring, {Sig("sScL"), Sig("lScr"), Sig("sScr")});
    row(option::kPreviewSpeed, {Sig("sLzL"), Sig("lLzs"), Sig("sLzs")});
    row(option::kSimpleSpeed, {Sig("cSPs")});
    row(option::kMoveSpeed, {Sig("cMVs"), Sig("sMVL"), Sig("lMVs"), Sig("sMVs")});
    firmwareButton_.Show(Has(option::kFirmware));
    return true;
}

void CZM_TalvoCutterSettingsDialog::FillMarkLayouts()
{
    // Keeps layoutBits_ in step with the list box: entry i is the bit of item i, which is how
    // loading and saving find the layout behind a position. A supported mask of 0x9, for example,
    // gives the items for 0x1 and 0x8 and the bits {0x1, 0x8}.
    layouts_.RemoveAll();
    layoutBits_.clear();
    if (Has(option::kMarks) && cutter_.GetRegMarks() != nullptr) {
        for (const LayoutItem& item : kLayouts) {
            if ((settings_.supportedRegMarkLayouts & item.bit) != 0) {
                layouts_.AddItem(item.text);
                layoutBits_.push_back(item.bit);
            }
        }
    }
    // The single "none" item gets no entry in layoutBits_. That mismatch is intended:
    // SaveToSettings checks the position against the size of layoutBits_, so position 0 is out of
    // range and no layout is written.
    if (layoutBits_.empty()) {
        layouts_.AddItemById(strings::CutterSettingsNone);
        layouts_.SetCurSel(0);
    }
}

bool CZM_TalvoCutterSettingsDialog::InitValues()
{
    units_.RemoveAll();
    // The order is fixed by the unit numbers in ToSteps and FromSteps: inches 0, millimetres 1,
    // steps 2. The list position becomes unitIndex_ unchanged.
    for (StringId unit :
         {strings::CutterSettingsUnitInch, strings::CutterSettingsUnitMm, strings::CutterSettingsUnitSteps}) {
        units_.AddItemById(unit);
    }
    units_.SetCurSel(unitIndex_);
    for (CZM_ControlEditBox* field :
         {&resolutionX_, &resolutionY_, &markMargin_, &markSize_, &markThickness_, &segmentX_, &segmentY_,
          &bladeOffset_, &overcut_, &jogNormal_, &jogFast_}) {
        field->SetInputType(EditInputType::UnsignedDecimal);
    }
    // Origin and tool offsets can lie on either side of zero, so these four fields must accept a
    // minus sign.
    for (CZM_ControlEditBox* field : {&originX_, &originY_, &toolX_, &toolY_}) {
        field->SetInputType(EditInputType::SignedDecimal);
    }
    toolHeight_.SetInputType(EditInputType::UnsignedInteger);
    NameLengthUnits();
    FillMarkLayouts();
    if (const CZM_TalvoRegMarksBase* marks = cutter_.GetRegMarks(); marks != nullptr && Has(option::kMarks)) {
        // Limits come in as millimetres and are turned into the display unit, because the arrows
        // count in what the field shows. A margin limit of 0.5 in arrives as 12.7 mm and becomes
        // 1.27 for a user working in centimetres. Each step is committed to the marks at once
        // through CommitMarkField.
        const auto arrows = [this](CZM_ControlEditBox& field, double lowMm, double highMm) {
            field.AttachSpinArrows(Shown(lowMm), Shown(highMm), length_.markStep);
            preset_dialogs::PlaceSpinArrows(field);
            field.SetTabNotify(*this, 1);
            field.StepEvent().Subscribe(
                [this](CZM_ControlEditBox* stepped) { CommitMarkField(stepped->GetSignature()); });
        };
        // The marks keep their margin in inches, their size and line width in millimetres.
        arrows(markMargin_, marks->GetOffsetLimits().min * kMillimetresPerInch,
               marks->GetOffsetLimits().max * kMillimetresPerInch);
        arrows(markSize_, marks->GetSizeLimits().min, marks->GetSizeLimits().max);
        arrows(markThickness_, marks->GetThicknessLimits().min, marks->GetThicknessLimits().max);
    }
    baud_.RemoveAll();
    for (int rate : kBaudRates) {
        baud_.AddItem(std::to_string(rate));
    }
    // The settings' language and step-resolution lists: no model of this program offers choices.
    language_.RemoveAll();
    stepResolution_.RemoveAll();
    curves_.RemoveAll();
    // The position is cast straight to CurveResolution when saving and back when loading, so this
    // order must follow the values of the enumeration. The same goes for CommSpeed below.
    for (StringId text : {strings::SettingLow, strings::SettingNormal, strings::SettingHigh}) {
        curves_.AddItemById(text);
    }
    commSpeed_.RemoveAll();
    for (StringId text : {strings::SettingSlow, strings::SettingNormal, strings::SettingFast}) {
        commSpeed_.AddItemById(text);
    }
    // The ranges are the cutter's own, not those of the simple speed and force mode.
    const bool simple = settings_.simpleSpeedForce;
    // The flag must be off for both range queries and be put back afterwards. A return added
    // between here and the restoring line would leave the user's mode switched off in the
    // settings.
    settings_.simpleSpeedForce = false;
    int low = 0;
    int high = 0;
    cutter_.GetPressureRange(low, high);
    scoring_.SetRange(low, high, false);
    // Preview speed and move speed share the cutter's one speed range; low and high are reused
    // once the scoring slider has taken the pressure range.
    cutter_.GetSpeedRange(low, high);
    previewSpeed_.SetRange(low, high, false);
    moveSpeed_.SetRange(low, high, false);
    settings_.simpleSpeedForce = simple;
    return true;
}

bool CZM_TalvoCutterSettingsDialog::OnInitDialog()
{
    // The order matters: the controls must be bound before they are filled, and LoadFromSettings
    // needs the layoutBits_ that InitValues builds to find the current layout.
    if (!InitControls() || !InitValues()) {
        return false;
    }
    unitIndex_ = 0;
    LoadFromSettings();
    return true;
}

// --- Showing --------------------------------------------------------------------------------------

std::string CZM_TalvoCutterSettingsDialog::LengthText(double millimetres) const
{
    // Gives a length for messages in the user's unit, with the decimals the fields use: 12.7 mm
    // reads "12.70 mm", "1.270 cm" or "0.500 in".
    return Fixed(Shown(millimetres), length_.decimals) + " " + length_.name;
}

// Rewrites the length labels so that each carries the name of the display unit, which is filled
// into the localized text. Segment spacing is not in the table, as its values are shown without
// conversion. A signature that is missing or does not belong to a QLabel is passed over.
void CZM_TalvoCutterSettingsDialog::NameLengthUnits()
{
    const struct {
        const char* label;
        StringId text;
    } labels[] = {
        {"sMko", strings::CutterSettingsMarkMargin},    {"sMks", strings::CutterSettingsMarkSize},
        {"sMkt", strings::CutterSettingsMarkThickness}, {"sBlW", strings::CutterSettingsBladeOffset},
        {"sOvr", strings::CutterSettingsOvercut},       {"sBlX", strings::CutterSettingsOriginX},
        {"sBlY", strings::CutterSettingsOriginY},       {"sJg1", strings::CutterSettingsJogNormal},
        {"sJg2", strings::CutterSettingsJogFast},       {"sTox", strings::CutterSettingsToolX},
        {"sToy", strings::CutterSettingsToolY},
    };
    for (const auto& label : labels) {
        const std::uint32_t signature = FourCharCodeFromText(label.label);
        if (auto* shown
            = qobject_cast<QLabel*>(FindControlWidget(GetWindowRef(), signature, kDialogNumber))) {
            shown->setText(QString::fromStdString(FillFormat(UiText(label.text), {length_.name})));
        }
    }
}

void CZM_TalvoCutterSettingsDialog::ShowNumber(CZM_ControlEditBox& field, double value, int decimals)
{
    field.SetText(Fixed(value, decimals), true);
    // The text is read back from the field instead of keeping the formatted string, so the later
    // comparison is with exactly what the field holds. EditedNumber depends on this entry to tell
    // typed text from shown text.
    shownTexts_[field.GetSignature()] = field.GetFullText();
}

bool CZM_TalvoCutterSettingsDialog::Number(const CZM_ControlEditBox& field, double& value) const
{
    return ParseNumber(field.GetFullText(), value);
}

// Returns true only if the field holds a number and its text differs from what ShowNumber last put
// there. This protects stored values from display rounding: 100 steps at 1016 per inch show as
// 0.098 in, which would read back as 99.57 steps. A field without an entry in shownTexts_ counts
// as edited. On false, value is left alone, and callers keep the stored setting.
bool CZM_TalvoCutterSettingsDialog::EditedNumber(const CZM_ControlEditBox& field, double& value) const
{
    const auto shown = shownTexts_.find(field.GetSignature());
    if (shown != shownTexts_.end() && shown->second == field.GetFullText()) {
        return false;
    }
    return Number(field, value);
}

void CZM_TalvoCutterSettingsDialog::ShowResolution()
{
    // Steps are whole numbers; inches and millimetres get three decimals.
    const int decimals = unitIndex_ == kUnitSteps ? 0 : 3;
    ShowNumber(resolutionX_, FromSteps(settings_.resolutionX, unitIndex_), decimals);
    ShowNumber(resolutionY_, FromSteps(settings_.resolutionY, unitIndex_), decimals);
}

// Fills the visible controls from the settings and the marks, overwriting whatever was typed. It
// runs on opening and again after a reset to defaults, so it must set enabled states as well as
// values. Groups the option word leaves out are not touched.
void CZM_TalvoCutterSettingsDialog::LoadFromSettings()
{
    CZM_TalvoRegMarksBase* marks = cutter_.GetRegMarks();
    if (Has(option::kResolution)) {
        units_.SetCurSel(unitIndex_);
        ShowResolution();
    }
    if (Has(option::kToolOffsets)) {
        // The offset is stored in steps, while ShowLength takes millimetres, so it goes through
        // inches: 508 steps at 1016 per inch are 0.5 in, then 12.7 mm. The jog steps below take
        // the same way.
        ShowLength(toolX_, FromSteps(settings_.rtoolOffsetX, 0) * kMillimetresPerInch);
        ShowLength(toolY_, FromSteps(settings_.rtoolOffsetY, 0) * kMillimetresPerInch);
        ShowNumber(toolHeight_, settings_.toolSurfaceHeight, 0);
    }
    if (Has(option::kMarks)) {
        // A model may have the marks option while the cutter has no marks object. The margin, size
        // and thickness rows are then hidden, as there is nothing to read them from, and the
        // layout list stays with its "none" item.
        const bool shown = marks != nullptr;
        for (std::uint32_t signature :
             {Sig("sMko"), Sig("eMko"), Sig("sMks"), Sig("eMks"), Sig("sMkt"), Sig("eMkt")}) {
            if (QWidget* widget = FindControlWidget(GetWindowRef(), signature, kDialogNumber)) {
                widget->setVisible(shown);
            }
        }
        // Looks for the list position whose layout carries the stored index. If no offered layout
        // does, the first item is selected.
        int item = 0;
        for (std::size_t i = 0; i < layoutBits_.size(); ++i) {
            for (const LayoutItem& layout : kLayouts) {
                if (layout.bit == layoutBits_[i] && layout.index == settings_.printAndCutMarks) {
                    item = static_cast<int>(i);
                }
            }
        }
        layouts_.SetCurSel(item);
        if (shown) {
            ShowLength(markMargin_, marks->GetMarkOffset() * kMillimetresPerInch);
            ShowLength(markSize_, marks->GetMarkSize());
            ShowLength(markThickness_, marks->GetMarkThickness());
        }
    }
    if (Has(option::kSegmentMarks)) {
        if (marks != nullptr) {
            // Spacing is shown as the marks hold it, with two decimals and no unit conversion;
            // SaveToSettings likewise passes it back unconverted. The two fields can be edited
            // only while segment marks are on.
            segmentMarks_.SetCheck(marks->GetSegmentMarks() != 0 ? 1 : 0, true);
            ShowNumber(segmentX_, marks->GetSegmentSpacingX(), 2);
            ShowNumber(segmentY_, marks->GetSegmentSpacingY(), 2);
            segmentX_.Enable(marks->GetSegmentMarks() != 0);
            segmentY_.Enable(marks->GetSegmentMarks() != 0);
        } else {
            segmentX_.ClearText(true);
            segmentY_.ClearText(true);
            segmentX_.Enable(false);
            segmentY_.Enable(false);
            segmentMarks_.Enable(false);
        }
    }
    if (Has(option::kBaudRate)) {
        // A stored line speed that is not in kBaudRates shows as position 1, which is 9600.
        int item = 1;
        for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i) {
            if (kBaudRates[i] == static_cast<int>(settings_.serial.lineSpeed)) {
                item = i;
            }
        }
        baud_.SetCurSel(item);
    }
    if (Has(option::kBladeOffset)) {
        ShowLength(bladeOffset_, settings_.GetBladeOffsetMm(0));
    }
    if (Has(option::kOvercut)) {
        ShowLength(overcut_, settings_.GetOvercutMm(0));
    }
    if (Has(option::kJog)) {
        ShowLength(jogNormal_, FromSteps(settings_.jogStepNormal, 0) * kMillimetresPerInch);
        ShowLength(jogFast_, FromSteps(settings_.jogStepFast, 0) * kMillimetresPerInch);
    }
    if (Has(option::kOrigin)) {
        double x = 0.0;
        double y = 0.0;
        settings_.GetOrigin(x, y, SettingUnit::Millimetres);
        ShowLength(originX_, x);
        ShowLength(originY_, y);
    }
    if (Has(option::kCurves)) {
        curves_.SetCurSel(static_cast<int>(settings_.curveResolution));
    }
    if (Has(option::kCommSpeed)) {
        commSpeed_.SetCurSel(static_cast<int>(settings_.commSpeed));
    }
    if (Has(option::kScoring)) {
        // The slider and the text beside it are set separately, here and in OnCommand, and both
        // places must use the same formatter to agree.
        scoring_.SetValue(settings_.scoringPressure, true);
        scoringText_.SetText(cutter_.FormatPressure(settings_.scoringPressure), true);
    }
    if (Has(option::kPreviewSpeed)) {
        previewSpeed_.SetValue(settings_.previewSpeed, true);
        previewSpeedText_.SetText(cutter_.FormatSpeed(settings_.previewSpeed), true);
    }
    if (Has(option::kMoveSpeed)) {
        useMoveSpeed_.SetCheck(settings_.useMoveSpeed ? 1 : 0, true);
        moveSpeed_.SetValue(settings_.moveSpeed, true);
        moveSpeed_.Enable(settings_.useMoveSpeed);
        moveSpeedText_.SetText(cutter_.FormatSpeed(settings_.moveSpeed), true);
    }
    if (Has(option::kSimpleSpeed)) {
        simpleSpeed_.SetCheck(settings_.simpleSpeedForce ? 1 : 0, true);
    }
}

void CZM_TalvoCutterSettingsDialog::OnUnitsChanged()
{
    // Both fields must be read before unitIndex_ changes, because their text is still in the old
    // unit. Steps serve as the common middle: with 1000 steps per inch, a typed 0.5 in becomes 500
    // steps and then 12.700 mm. An unedited field starts from the stored steps instead of its
    // text, so switching units back and forth adds no rounding. Nothing is written to the settings
    // here.
    double x = 0.0;
    double y = 0.0;
    const bool editedX = EditedNumber(resolutionX_, x);
    const bool editedY = EditedNumber(resolutionY_, y);
    const double stepsX = editedX ? ToSteps(x, unitIndex_) : settings_.resolutionX;
    const double stepsY = editedY ? ToSteps(y, unitIndex_) : settings_.resolutionY;
    // An empty selection counts as inches, which keeps the index valid for the conversions.
    unitIndex_ = std::max(0, units_.GetCurSel());
    const int decimals = unitIndex_ == kUnitSteps ? 0 : 3;
    ShowNumber(resolutionX_, FromSteps(stepsX, unitIndex_), decimals);
    ShowNumber(resolutionY_, FromSteps(stepsY, unitIndex_), decimals);
    // A typed value stays a typed one in the new unit.
    if (editedX) {
        // ShowNumber has just recorded the converted text as shown, which would make EditedNumber
        // treat it as untouched and SaveToSettings ignore it. Removing the entry keeps the user's
        // value pending.
        shownTexts_.erase(resolutionX_.GetSignature());
    }
    if (editedY) {
        shownTexts_.erase(resolutionY_.GetSignature());
    }
}

// --- Saving ---------------------------------------------------------------------------------------

void CZM_TalvoCutterSettingsDialog::RefuseMark(std::uint32_t field)
{
    // Tells the user the permitted range and puts the marks' current value back in the field. The
    // marks object must exist; CommitMarkField calls this only after checking that.
    const CZM_TalvoRegMarksBase& marks = *cutter_.GetRegMarks();
    if (field == markMargin_.GetSignature()) {
        const CZM_RegMarkLimits& limits = marks.GetOffsetLimits();
        // Margin limits are held in inches and need converting before LengthText, which expects
        // millimetres; size and thickness limits already are in millimetres.
        Warn(GetWindowRef(), strings::AlertTitleWarning, strings::MarkMarginRefused,
             {LengthText(limits.min * kMillimetresPerInch), LengthText(limits.max * kMillimetresPerInch)});
        ShowLength(markMargin_, marks.GetMarkOffset() * kMillimetresPerInch);
    } else if (field == markSize_.GetSignature()) {
        const CZM_RegMarkLimits& limits = marks.GetSizeLimits();
        Warn(GetWindowRef(), strings::AlertTitleWarning, strings::MarkSizeRefused,
             {LengthText(limits.min), LengthText(limits.max)});
        ShowLength(markSize_, marks.GetMarkSize());
    } else {
        const CZM_RegMarkLimits& limits = marks.GetThicknessLimits();
        Warn(GetWindowRef(), strings::AlertTitleWarning, strings::MarkThicknessRefused,
             {LengthText(limits.min), LengthText(limits.max)});
        ShowLength(markThickness_, marks.GetMarkThickness());
    }
}

// Sends one typed mark value to the marks object, at once and not only on OK. It returns false
// only when the marks refuse the value. True also covers having nothing to do: another control's
// signature, no marks, an unedited field, or a number that is zero or negative, which is left
// unsent.
bool CZM_TalvoCutterSettingsDialog::CommitMarkField(std::uint32_t field)
{
    CZM_TalvoRegMarksBase* marks = cutter_.GetRegMarks();
    CZM_ControlEditBox* box = field == markMargin_.GetSignature() ? &markMargin_
        : field == markSize_.GetSignature()                       ? &markSize_
        : field == markThickness_.GetSignature()                  ? &markThickness_
                                                                  : nullptr;
    double value = 0.0;
    if (marks == nullptr || box == nullptr || !Has(option::kMarks) || !EditedNumber(*box, value)
        || value <= 0.0) {
        return true;
    }
    // A margin typed as 1.27 cm becomes 12.7 mm and is passed on as 0.5 in; a size or thickness is
    // passed on in millimetres.
    const double millimetres = Millimetres(value);
    const bool accepted = box == &markMargin_ ? marks->SetMarkOffset(millimetres / kMillimetresPerInch)
        : box == &markSize_                   ? marks->SetMarkSize(millimetres)
                                              : marks->SetMarkThickness(millimetres);
    if (!accepted) {
        RefuseMark(field);
        return false;
    }
    // Showing the accepted number again tidies its decimals and records it as shown, so the next
    // commit of this field, for instance on OK, finds nothing edited.
    ShowNumber(*box, value, length_.decimals);
    return true;
}

void CZM_TalvoCutterSettingsDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // Fires for whichever control loses the focus, since CommitMarkField ignores signatures that
    // are not mark fields. The result can be dropped here because a refusal has already warned the
    // user and restored the field.
    CommitMarkField(previousControl);
}

// Stores the groups in order and returns false at the first refused value, after a warning, which
// keeps the dialog open. Groups handled before that point have been written by then. Each group is
// saved only if the option word includes it, as the controls of the others were never loaded.
bool CZM_TalvoCutterSettingsDialog::SaveToSettings()
{
    const std::int32_t oldBase = settings_.baseResolution;
    std::int32_t newBase = oldBase;
    if (Has(option::kStepResolution) && stepResolution_.GetCurSel() >= 0) {
        // The model's step-resolution list: no family of this program fills it.
        newBase = oldBase;
    }
    double value = 0.0;
    if (Has(option::kResolution)) {
        const auto steps = [&](const CZM_ControlEditBox& field, std::int32_t stored) -> long {
            // An untouched field hands back the stored steps exactly. The range check below
            // applies to that value as well as to a typed one.
            if (!EditedNumber(field, value)) {
                return stored;
            }
            long result = std::lround(ToSteps(value, unitIndex_));
            if (newBase != oldBase) {
                result = std::lround(static_cast<double>(result) * newBase / oldBase);
            }
            return result;
        };
        // Both axes are worked out and checked before either is stored, so a refused Y does not
        // leave a new X behind.
        const long x = steps(resolutionX_, settings_.resolutionX);
        const long y = steps(resolutionY_, settings_.resolutionY);
        if (x < kMinResolution || x > kMaxResolution) {
            Warn(GetWindowRef(), strings::AlertTitleWarning, strings::ResolutionXRefused);
            return false;
        }
        if (y < kMinResolution || y > kMaxResolution) {
            Warn(GetWindowRef(), strings::AlertTitleWarning, strings::ResolutionYRefused);
            return false;
        }
        settings_.resolutionX = static_cast<std::int32_t>(x);
        settings_.resolutionY = static_cast<std::int32_t>(y);
    }
    if (Has(option::kToolOffsets)) {
        if (EditedNumber(toolX_, value)) {
            // The typed length goes from the display unit to millimetres, to inches and to the
            // nearest whole step: 12.7 mm at 1016 steps per inch is stored as 508.
            settings_.rtoolOffsetX = static_cast<std::int32_t>(
                std::lround(ToSteps(Millimetres(value) / kMillimetresPerInch, 0)));
        }
        if (EditedNumber(toolY_, value)) {
            settings_.rtoolOffsetY = static_cast<std::int32_t>(
                std::lround(ToSteps(Millimetres(value) / kMillimetresPerInch, 0)));
        }
        // An emptied field means the lowest height, 1. It has to be tested first, because
        // EditedNumber finds no number in empty text and would leave the old height in place.
        if (toolHeight_.GetFullText().empty()) {
            settings_.toolSurfaceHeight = kMinToolHeight;
        } else if (EditedNumber(toolHeight_, value)) {
            settings_.toolSurfaceHeight
                = std::clamp(static_cast<std::int32_t>(value), kMinToolHeight, kMaxToolHeight);
        }
    }
    settings_.baseResolution = newBase;
    if (CZM_TalvoRegMarksBase* marks = cutter_.GetRegMarks(); marks != nullptr && Has(option::kMarks)) {
        const int item = layouts_.GetCurSel();
        // This check also covers the "none" item, for which layoutBits_ is empty, and a list
        // without a selection.
        if (item >= 0 && item < static_cast<int>(layoutBits_.size())) {
            for (const LayoutItem& layout : kLayouts) {
                if (layout.bit == layoutBits_[static_cast<std::size_t>(item)] && layout.index >= 0) {
                    settings_.SetPrintAndCutMarks(layout.index);
                }
            }
        }
        // Picks up a mark value that was typed but not yet committed by a focus change or a spin
        // step. Values already committed count as unedited and pass straight through.
        for (CZM_ControlEditBox* field : {&markMargin_, &markSize_, &markThickness_}) {
            if (!CommitMarkField(field->GetSignature())) {
                return false;
            }
        }
    }
    if (CZM_TalvoRegMarksBase* marks = cutter_.GetRegMarks();
        marks != nullptr && Has(option::kSegmentMarks)) {
        marks->SetSegmentMarks(segmentMarks_.IsChecked() ? 1 : 0);
        // Spacing is taken over only while segment marks are on; with the box clear, the marks
        // keep their earlier spacing.
        if (segmentMarks_.IsChecked()) {
            if (EditedNumber(segmentX_, value)) {
                (void)marks->SetSegmentSpacingX(value);
            }
            if (EditedNumber(segmentY_, value)) {
                (void)marks->SetSegmentSpacingY(value);
            }
        }
    }
    if (Has(option::kBaudRate)) {
        const int item = baud_.GetCurSel();
        // Without a valid selection the first rate, 4800, is stored, so the array is never read
        // outside its bounds.
        settings_.serial.lineSpeed = static_cast<std::uint32_t>(
            item >= 0 && item < static_cast<int>(std::size(kBaudRates)) ? kBaudRates[item] : kBaudRates[0]);
    }
    if (Has(option::kBladeOffset) && EditedNumber(bladeOffset_, value)) {
        settings_.SetBladeOffsetMm(Millimetres(value), 0);
    }
    if (Has(option::kOvercut) && EditedNumber(overcut_, value)) {
        settings_.SetOvercutMm(Millimetres(value), 0);
    }
    if (Has(option::kOrigin)) {
        double x = 0.0;
        double y = 0.0;
        // The stored origin stands in for an axis that was not edited. Typed numbers are in the
        // display unit and are converted only if edited, while the stored ones are millimetres
        // already and must not be converted twice.
        settings_.GetOrigin(x, y, SettingUnit::Millimetres);
        double typedX = x;
        double typedY = y;
        const bool editedX = EditedNumber(originX_, typedX);
        const bool editedY = EditedNumber(originY_, typedY);
        typedX = editedX ? Millimetres(typedX) : x;
        typedY = editedY ? Millimetres(typedY) : y;
        const std::string low = LengthText(-kOriginLimitMm);
        const std::string high = LengthText(kOriginLimitMm);
        // Only a typed axis is checked, in millimetres whatever the display unit: 1.5 in is 38.1
        // mm and passes, 1.6 in is 40.64 mm and is refused. A refusal shows the stored position
        // again.
        if (editedX && (typedX < -kOriginLimitMm || typedX > kOriginLimitMm)) {
            Warn(GetWindowRef(), strings::AlertTitleError, strings::OriginXRefused, {low, high});
            ShowLength(originX_, x);
            return false;
        }
        if (editedY && (typedY < -kOriginLimitMm || typedY > kOriginLimitMm)) {
            Warn(GetWindowRef(), strings::AlertTitleError, strings::OriginYRefused, {low, high});
            ShowLength(originY_, y);
            return false;
        }
        // The origin is set as a pair, so an edit to one axis passes the other on with its stored
        // value; with neither edited, the call is skipped.
        if (editedX || editedY) {
            settings_.SetOrigin(typedX, typedY, SettingUnit::Millimetres);
        }
    }
    if (Has(option::kJog)) {
        if (EditedNumber(jogNormal_, value)) {
            // The cast drops the fraction where the tool offsets round: 0.1 in at 1016 steps per
            // inch is 101.6 and is stored as 101.
            settings_.jogStepNormal
                = static_cast<std::int32_t>(ToSteps(Millimetres(value) / kMillimetresPerInch, 0));
        }
        if (EditedNumber(jogFast_, value)) {
            settings_.jogStepFast
                = static_cast<std::int32_t>(ToSteps(Millimetres(value) / kMillimetresPerInch, 0));
        }
    }
    // A list without a selection leaves the stored value as it is, since a negative position must
    // not be cast to the enumeration.
    if (Has(option::kCurves) && curves_.GetCurSel() >= 0) {
        settings_.curveResolution = static_cast<CurveResolution>(curves_.GetCurSel());
    }
    if (Has(option::kCommSpeed) && commSpeed_.GetCurSel() >= 0) {
        settings_.commSpeed = static_cast<CommSpeed>(commSpeed_.GetCurSel());
    }
    if (Has(option::kScoring)) {
        // Sliders are stored without an edited test; their value is not rounded for display as the
        // text fields are.
        settings_.scoringPressure = scoring_.GetValue();
    }
    if (Has(option::kPreviewSpeed)) {
        settings_.previewSpeed = previewSpeed_.GetValue();
    }
    if (Has(option::kMoveSpeed)) {
        // The speed is stored even when its check box is clear, so it is still there when the user
        // turns the option on again.
        settings_.moveSpeed = moveSpeed_.GetValue();
        settings_.useMoveSpeed = useMoveSpeed_.IsChecked();
    }
    if (Has(option::kSimpleSpeed)) {
        settings_.simpleSpeedForce = simpleSpeed_.IsChecked();
    }
    return true;
}

// --- Commands -------------------------------------------------------------------------------------

bool CZM_TalvoCutterSettingsDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case CommonCommand::Ok:
        // A refused value leaves the dialog open, with the warning already shown by
        // SaveToSettings.
        if (SaveToSettings()) {
            EndDialog(DialogResult::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        EndDialog(DialogResult::Cancel);
        return true;
    case kDefaults:
        // The reset acts on the settings and the marks directly, without waiting for OK. Both must
        // be reset before LoadFromSettings, which reads them back into the controls and discards
        // pending edits; the resolution unit returns to inches.
        settings_.ResetDefaults(0x3486F);
        if (CZM_TalvoRegMarksBase* marks = cutter_.GetRegMarks()) {
            marks->ResetDefaults();
        }
        unitIndex_ = 0;
        LoadFromSettings();
        return true;
    case kFirmware:
        // The callback is optional; without one the button does nothing.
        if (firmware_) {
            firmware_(GetWindowRef());
        }
        return true;
    case Sig("cMVs"):
        // Check boxes and sliders update only the controls that depend on them here. Their values
        // reach the settings in SaveToSettings.
        moveSpeed_.Enable(useMoveSpeed_.IsChecked());
        return true;
    case Sig("cSgs"):
        segmentX_.Enable(segmentMarks_.IsChecked());
        segmentY_.Enable(segmentMarks_.IsChecked());
        return true;
    case Sig("lScr"):
        scoringText_.SetText(cutter_.FormatPressure(scoring_.GetValue()), true);
        return true;
    case Sig("lLzs"):
        previewSpeedText_.SetText(cutter_.FormatSpeed(previewSpeed_.GetValue()), true);
        return true;
    case Sig("lMVs"):
        moveSpeedText_.SetText(cutter_.FormatSpeed(moveSpeed_.GetValue()), true);
        return true;
    // Nothing else in the window depends on the layout list or the simple speed box, so their
    // changes are just accepted and read on OK.
    case Sig("mP2m"):
    case Sig("cSPs"):
        return true;
    case Sig("mUni"):
        OnUnitsChanged();
        return true;
    default:
        return false;
    }
}
