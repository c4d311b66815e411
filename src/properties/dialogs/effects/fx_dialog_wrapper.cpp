/*
 * Edits a wrapper's three dimensions, two offsets, two scales and two check boxes, kept in effect_
 * and remembered in the preferences. SetUpFields loads the remembered values,
 * StartFromMetricValues may replace the dimensions, ShowSettings fills the controls, and
 * ReadSettings takes the values back and saves them at the end. A dimension can be shown in
 * several forms; formIndex_ records the form its field holds now, and ShowDimension and
 * ReadDimension both go by it. Lengths are inches in the settings and are multiplied by
 * UnitFactor() for the fields, while scales are fractions there and percentages on screen.
 */
#include "properties/dialogs/effects/fx_dialog_wrapper.h"

#include "foundation/preferences/preferences.h"
#include "properties/dialogs/effects/fx_fields.h"
#include "properties/dialogs/length_unit.h"
#include "string_ids/effects.h"
#include "ui/base/four_char_code.h"

#include <cmath>

namespace {

constexpr std::array<std::uint32_t, 3> kDimensions {FourCharCode("eDit"), FourCharCode("eDib"),
                                                    FourCharCode("eHei")};
constexpr std::array<std::uint32_t, 3> kForms {FourCharCode("mDit"), FourCharCode("mDib"),
                                               FourCharCode("mHei")};
constexpr std::array<std::uint32_t, 2> kOffsets {FourCharCode("eBrh"), FourCharCode("eBrv")};
constexpr std::array<std::uint32_t, 2> kScales {FourCharCode("eScx"), FourCharCode("eScy")};
constexpr std::uint32_t kAddTemplate = FourCharCode("cBor");
constexpr std::uint32_t kKeepProportions = FourCharCode("cRat");
// Index of the side in the three-element arrays, after the top at 0 and the bottom at 1. It is
// singled out because its list offers other forms than those of the rims.
constexpr int kSide = 2;

}  // namespace

CZM_TalvoFxDialog_Wrapper::CZM_TalvoFxDialog_Wrapper(CZM_TalvoWorkspaceUI& workspace,
                                                     CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Wrapper)
{ }

bool CZM_TalvoFxDialog_Wrapper::BindControls()
{
    bool all = AttachControl(kAddTemplate, addTemplate_);
    all = AttachControl(kKeepProportions, keepProportions_) && all;
    for (int i = 0; i < 3; ++i) {
        // The attach comes before && all, so a control that fails does not keep the later ones
        // from being attached.
        all = AttachControl(kDimensions[i], dimensions_[i]) && all;
        all = AttachControl(kForms[i], forms_[i]) && all;
    }
    for (int i = 0; i < 2; ++i) {
        all = AttachControl(kOffsets[i], offsets_[i]) && all;
        all = AttachControl(kScales[i], scales_[i]) && all;
    }
    return all;
}

void CZM_TalvoFxDialog_Wrapper::SetUpFields()
{
    for (CZM_ControlEditBoxMeasure& field : dimensions_) {
        (void)field.SetInputType(EditInputType::UnsignedDecimal);
        (void)field.AttachSpinArrows(0.01, 100.0, 0.25);
        WatchField(field);
    }
    for (CZM_ControlEditBoxMeasure& field : offsets_) {
        (void)field.SetInputType(EditInputType::SignedDecimal);
        (void)field.AttachSpinArrows(-100.0, 100.0, 0.1);
        WatchField(field);
    }
    for (CZM_ControlEditBoxMeasure& field : scales_) {
        // Scales are percentages whatever the document's unit, so their unit is set once here and
        // UpdateUnitLabels leaves them out.
        field.SetUnit(MeasureUnit::Percent, false);
        (void)field.SetInputType(EditInputType::UnsignedInteger);
        (void)field.AttachSpinArrows(0, 300, 5);
        WatchField(field);
    }
    // Positions matter: a rim's list index is cast to CZM_RimForm, so diameter, radius and
    // circumference must stand in the enum's order. For the side, index 0 is the side length and 1
    // the height.
    const std::array<std::vector<StringId>, 3> items {
        std::vector<StringId> {strings::FxWrapperTopDiameter, strings::FxWrapperTopRadius,
                               strings::FxWrapperTopCircumference},
        std::vector<StringId> {strings::FxWrapperBottomDiameter, strings::FxWrapperBottomRadius,
                               strings::FxWrapperBottomCircumference},
        std::vector<StringId> {strings::FxWrapperSideLength, strings::FxWrapperHeight}};
    for (int i = 0; i < 3; ++i) {
        (void)forms_[i].RemoveAll();
        for (const StringId item : items[i]) {
            (void)forms_[i].AddItemById(item);
        }
    }
    // The preferences hold the rims as diameters and the side as its length, whichever forms were
    // on show; SaveToPreferences writes them the same way.
    const CZM_Preferences& p = ThePreferences();
    CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    (void)s.SetTop(p.fxWrapperTopDiameter, CZM_RimForm::Diameter);
    (void)s.SetBottom(p.fxWrapperBottomDiameter, CZM_RimForm::Diameter);
    (void)s.SetSideLength(p.fxWrapperSideHeight);
    (void)s.SetHorizontalOffset(p.fxWrapperX);
    (void)s.SetVerticalOffset(p.fxWrapperY);
    // Off while the two scales are loaded, so that setting one cannot pull the other along; the
    // remembered choice follows once both are in place.
    s.SetKeepProportions(false);
    (void)s.SetHorizontalScale(p.fxWrapperWidth);
    (void)s.SetVerticalScale(p.fxWrapperHeight);
    s.SetKeepProportions(p.fxWrapperKeepProportions);
    s.SetAddTemplate(p.fxWrapperAuto);
}

// Has to run after SetUpFields, whose three dimensions it overwrites; offsets, scales and check
// boxes stay as loaded. 60 mm becomes about 2.362 inches and 40 mm about 1.575.
void CZM_TalvoFxDialog_Wrapper::StartFromMetricValues()
{
    // The cup the window remembers, unless it is still the inch one it started with: that one
    // becomes a cup of the same shape in round millimetres.
    const CZM_Preferences& p = ThePreferences();
    // A freshly built object supplies the starting values to compare with. One differing dimension
    // is enough to keep the remembered cup.
    const CZM_PreferenceSettings defaults;
    if (p.fxWrapperTopDiameter != defaults.fxWrapperTopDiameter
        || p.fxWrapperBottomDiameter != defaults.fxWrapperBottomDiameter
        || p.fxWrapperSideHeight != defaults.fxWrapperSideHeight) {
        return;
    }
    CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    (void)s.SetTop(InchesOfMillimetres(60.0), CZM_RimForm::Diameter);
    (void)s.SetBottom(InchesOfMillimetres(40.0), CZM_RimForm::Diameter);
    (void)s.SetSideLength(InchesOfMillimetres(60.0));
}

void CZM_TalvoFxDialog_Wrapper::UpdateUnitLabels(int unitCode)
{
    for (CZM_ControlEditBoxMeasure& field : dimensions_) {
        field.SetUnit(FxMeasureUnit(unitCode), true);
    }
    for (CZM_ControlEditBoxMeasure& field : offsets_) {
        field.SetUnit(FxMeasureUnit(unitCode), true);
    }
}

void CZM_TalvoFxDialog_Wrapper::ShowDimension(int dimension)
{
    const CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    double inches = 0.0;
    if (dimension == kSide) {
        inches = formIndex_[kSide] == 0 ? s.GetSideLength() : s.GetHeight();
    } else {
        const auto form = static_cast<CZM_RimForm>(formIndex_[dimension]);
        inches = dimension == 0 ? s.GetTop(form) : s.GetBottom(form);
    }
    // A value that is not finite has no number to show, so the field keeps its former text.
    if (std::isfinite(inches)) {
        (void)dimensions_[dimension].SetDouble(inches * UnitFactor(), 0, 3, true);
    }
}

// Scales are rounded, not cut off: 1.15 * 100.0 falls just short of 115 in a double, and a plain
// cast would show 114.
void CZM_TalvoFxDialog_Wrapper::ShowOffsetsAndScales()
{
    const CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    (void)offsets_[0].SetDouble(s.GetHorizontalOffset() * UnitFactor(), 0, 3, true);
    (void)offsets_[1].SetDouble(s.GetVerticalOffset() * UnitFactor(), 0, 3, true);
    (void)scales_[0].SetInt(static_cast<int>(std::lround(s.GetHorizontalScale() * 100.0)), true);
    (void)scales_[1].SetInt(static_cast<int>(std::lround(s.GetVerticalScale() * 100.0)), true);
}

void CZM_TalvoFxDialog_Wrapper::ShowSettings()
{
    SetDocumentUnits();
    for (int i = 0; i < 3; ++i) {
        forms_[i].SetCurSel(formIndex_[i]);
        ShowDimension(i);
    }
    ShowOffsetsAndScales();
    keepProportions_.SetValue(effect_.Settings().GetKeepProportions() ? 1 : 0, true);
    addTemplate_.SetValue(effect_.Settings().GetAddTemplate() ? 1 : 0, true);
}

// Reads the field in the form given by formIndex_, not by the list's selection, which may already
// have moved on. False means either no number or a refused one. With a factor of 25.4, a typed 30
// in radius form is passed on as a radius of about 1.181 inches.
bool CZM_TalvoFxDialog_Wrapper::ReadDimension(int dimension)
{
    const auto value = ReadNumber(dimensions_[dimension]);
    if (!value) {
        return false;
    }
    const double inches = *value / UnitFactor();
    CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    if (dimension == kSide) {
        return formIndex_[kSide] == 0 ? s.SetSideLength(inches) : s.SetHeight(inches);
    }
    const auto form = static_cast<CZM_RimForm>(formIndex_[dimension]);
    return dimension == 0 ? s.SetTop(inches, form) : s.SetBottom(inches, form);
}

bool CZM_TalvoFxDialog_Wrapper::ReadSettings()
{
    for (int i = 0; i < 3; ++i) {
        // Unlike an offset or a scale, a dimension without a number fails the read. Dimensions
        // before the failing one have already been stored.
        if (!ReadDimension(i)) {
            return false;
        }
    }
    CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    s.SetAddTemplate(addTemplate_.IsChecked());
    if (const auto x = ReadNumber(offsets_[0])) {
        (void)s.SetHorizontalOffset(*x / UnitFactor());
    }
    if (const auto y = ReadNumber(offsets_[1])) {
        (void)s.SetVerticalOffset(*y / UnitFactor());
    }
    // As in SetUpFields, the link is off so that both scales are taken as typed. A refusal puts
    // the former flag back before leaving, while success takes the state of the check box.
    const bool keep = s.GetKeepProportions();
    s.SetKeepProportions(false);
    for (int i = 0; i < 2; ++i) {
        if (const auto percent = ReadNumber(scales_[i])) {
            const bool accepted
                = i == 0 ? s.SetHorizontalScale(*percent / 100.0) : s.SetVerticalScale(*percent / 100.0);
            if (!accepted) {
                s.SetKeepProportions(keep);
                return false;
            }
        }
    }
    s.SetKeepProportions(keepProportions_.IsChecked());
    // Reached only when the dimensions and scales were accepted, so a failed read leaves the
    // preferences untouched.
    SaveToPreferences();
    return true;
}

void CZM_TalvoFxDialog_Wrapper::SaveToPreferences() const
{
    const CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    CZM_Preferences& p = ThePreferences();
    p.fxWrapperTopDiameter = s.GetTopDiameter();
    p.fxWrapperBottomDiameter = s.GetBottomDiameter();
    p.fxWrapperSideHeight = s.GetSideLength();
    p.fxWrapperX = s.GetHorizontalOffset();
    p.fxWrapperY = s.GetVerticalOffset();
    p.fxWrapperWidth = s.GetHorizontalScale();
    p.fxWrapperHeight = s.GetVerticalScale();
    p.fxWrapperAuto = s.GetAddTemplate();
    p.fxWrapperKeepProportions = s.GetKeepProportions();
}

int CZM_TalvoFxDialog_Wrapper::OnValueChanged(std::uint32_t control)
{
    CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    bool known = false;
    for (int i = 0; i < 3; ++i) {
        if (control == kDimensions[i]) {
            if (!ReadDimension(i)) {
                return 0;
            }
            ShowDimension(i);
            known = true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (control == kOffsets[i]) {
            // An offset that cannot be read or is refused gives way on screen to the stored one,
            // and the change still counts as handled. A scale that fails, below, returns 0 with
            // its text left as typed.
            if (const auto value = ReadNumber(offsets_[i])) {
                (void)(i == 0 ? s.SetHorizontalOffset(*value / UnitFactor())
                              : s.SetVerticalOffset(*value / UnitFactor()));
            }
            ShowOffsetsAndScales();
            known = true;
        } else if (control == kScales[i]) {
            const auto percent = ReadNumber(scales_[i]);
            if (!percent
                || !(i == 0 ? s.SetHorizontalScale(*percent / 100.0)
                            : s.SetVerticalScale(*percent / 100.0))) {
                return 0;
            }
            // Both scales are redrawn, because with proportions kept a change to one can move the
            // other.
            ShowOffsetsAndScales();
            known = true;
        }
    }
    if (!known) {
        return 0;
    }
    PreviewIfLive();
    return 1;
}

bool CZM_TalvoFxDialog_Wrapper::OnOwnCommand(std::uint32_t command)
{
    if (command == kAddTemplate) {
        effect_.Settings().SetAddTemplate(addTemplate_.IsChecked());
        PreviewIfLive();
        return true;
    }
    if (command == kKeepProportions) {
        // Stores the flag alone; neither the scale fields nor the preview are refreshed here.
        effect_.Settings().SetKeepProportions(keepProportions_.IsChecked());
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        // The field still holds a number in the old form, so it is read before formIndex_ changes
        // and shown afterwards. A diameter of 3 switched to radius is stored as a diameter of 3
        // and then shown as 1.5; read after the switch, it would be taken for a radius of 3.
        if (command == kForms[i]) {
            (void)ReadDimension(i);  // a refused value is ignored
            const int index = forms_[i].GetCurSel();
            // A negative index means no selection, and the side's list has two entries where a
            // rim's has three. Outside that range the former form stays.
            if (index >= 0 && index < (i == kSide ? 2 : 3)) {
                formIndex_[i] = index;
            }
            ShowDimension(i);
            return true;
        }
    }
    return false;
}
