/*
 * Edits one set of lattice settings through fields, sliders, a check box and a list, and redraws a
 * picture of the strips as they change. Lengths are inches in settings_, the document's unit in
 * the fields and multiples of sliderStep_ on the sliders. OnInitDialog sets the factors and the
 * starting settings before ShowSettings fills the controls. After that, slider, box and list
 * changes arrive through OnCommand and left or stepped fields through OnFocusChange; both update
 * settings_ and call BuildPreview. Apply reads the controls again before it hands the settings to
 * the selection.
 */
#include "properties/dialogs/talvo_lattice_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "properties/dialogs/length_unit.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"
#include "workspace/workspace_ui.h"

#include "string_ids/path_dialogs.h"

#include <QLineEdit>

#include <cmath>
#include <initializer_list>

namespace {

constexpr std::uint32_t kWidth = FourCharCode("eSzw");
constexpr std::uint32_t kWidthSlider = FourCharCode("lSzw");
constexpr std::uint32_t kWidthUnit = FourCharCode("sSzw");
constexpr std::uint32_t kGap = FourCharCode("eGap");
constexpr std::uint32_t kGapSlider = FourCharCode("lGap");
constexpr std::uint32_t kGapUnit = FourCharCode("sGap");
constexpr std::uint32_t kAngle = FourCharCode("eAng");
constexpr std::uint32_t kAngleSlider = FourCharCode("lAng");
constexpr std::uint32_t kRotation = FourCharCode("eRot");
constexpr std::uint32_t kRotationSlider = FourCharCode("lRot");
constexpr std::uint32_t kInvert = FourCharCode("cInv");
constexpr std::uint32_t kDirections = FourCharCode("mLin");
constexpr std::uint32_t kPicture = FourCharCode("uPrv");
constexpr std::uint32_t kApply = FourCharCode("bPrv");

/// The arrows of the width and gap fields by document unit: minimum, maximum and step.
struct LengthArrows {
    double maximum;
    double step;
};

LengthArrows ArrowsFor(int measureUnit)
{
    if (measureUnit == MeasureUnit::Millimetre)
        return {1000.0, 1.0};
    if (measureUnit == MeasureUnit::Centimetre)
        return {1000.0, 0.5};
    return {100.0, 0.2};
}

/// The width and gap sliders in one document unit: a position's length, the last position, the
/// unit shown beside them and their tool tips.
struct SliderScale {
    double step;  // inches per position
    int maximum;
    StringId unit;
    StringId widthTip;
    StringId gapTip;
};

/// Every scale spans about two inches in round steps of its own unit.
SliderScale SliderScaleFor(int measureUnit)
{
    if (measureUnit == MeasureUnit::Millimetre)
        return {InchesOfMillimetres(0.5), 100, strings::LatticeMillimetre,
                strings::LatticeWidthTipMillimetres, strings::LatticeGapTipMillimetres};
    if (measureUnit == MeasureUnit::Centimetre)
        return {InchesOfMillimetres(1.0), 50, strings::LatticeCentimetre, strings::LatticeWidthTipCentimetres,
                strings::LatticeGapTipCentimetres};
    return {0.1, 20, strings::LatticeInch, strings::LatticeWidthTip, strings::LatticeGapTip};
}

}  // namespace

int NormalizeLatticeAngle(int degrees)
{
    // C++ remainders keep the sign of the dividend, so 360 is added before the second remainder:
    // -30 stays -30, becomes 330 and is kept, while 725 gives 5, then 365, then 5 again.
    return (degrees % 360 + 360) % 360;
}

std::int32_t LatticeDirectionsForItem(int item)
{
    if (item == 1)
        return CZM_TalvoLatticeSettings::kHorizontal;
    if (item == 2)
        return CZM_TalvoLatticeSettings::kVertical;
    // Item 0 lands here, and so does an index that stands for no selected item.
    return CZM_TalvoLatticeSettings::kHorizontal | CZM_TalvoLatticeSettings::kVertical;
}

int LatticeItemForDirections(std::int32_t directions)
{
    if (directions == CZM_TalvoLatticeSettings::kHorizontal)
        return 1;
    if (directions == CZM_TalvoLatticeSettings::kVertical)
        return 2;
    // Both families together give item 0, as does a value that matches neither single direction,
    // so the list has an item to show for whatever a record holds.
    return 0;
}

CZM_TalvoLatticeDialog::CZM_TalvoLatticeDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoDecorationDialog(workspace, strings::UndoLattice)
{
    SetPreviewCommand(kApply);
}

CZM_TalvoLatticeDialog::~CZM_TalvoLatticeDialog()
{
    // The window outlives this object's members: a field losing the focus as it closes must not
    // reach them.
    for (CZM_ControlEditBox* field : Fields()) {
        // The cast leaves out a field whose widget is missing or is not a line edit. The null
        // receiver drops every connection of this signal on the widget, not just the one made in
        // InitValues.
        if (auto* edit = qobject_cast<QLineEdit*>(field->GetWidget())) {
            QObject::disconnect(edit, &QLineEdit::editingFinished, nullptr, nullptr);
        }
    }
}

std::array<CZM_ControlEditBox*, 4> CZM_TalvoLatticeDialog::Fields()
{
    return {&width_, &gap_, &angle_, &rotation_};
}

// AttachControl stands to the left of && so that it runs even after an earlier failure; with the
// operands swapped, one missing control would leave the later ones unattached.
bool CZM_TalvoLatticeDialog::InitControls()
{
    bool all = AttachControl(kWidth, width_);
    all = AttachControl(kWidthSlider, widthSlider_) && all;
    all = AttachControl(kWidthUnit, widthUnit_) && all;
    all = AttachControl(kGap, gap_) && all;
    all = AttachControl(kGapSlider, gapSlider_) && all;
    all = AttachControl(kGapUnit, gapUnit_) && all;
    all = AttachControl(kAngle, angle_) && all;
    all = AttachControl(kAngleSlider, angleSlider_) && all;
    all = AttachControl(kRotation, rotation_) && all;
    all = AttachControl(kRotationSlider, rotationSlider_) && all;
    all = AttachControl(kInvert, invert_) && all;
    all = AttachControl(kDirections, directions_) && all;
    return AttachControl(kPicture, preview_) && all;
}

// The list items must be added in this order, because LatticeDirectionsForItem and
// LatticeItemForDirections rely on 0 for both, 1 for horizontal and 2 for vertical. The controls
// must be attached already: their widgets and signatures are used here.
bool CZM_TalvoLatticeDialog::InitValues()
{
    (void)directions_.AddItemById(strings::LatticeBothDirections);
    (void)directions_.AddItemById(strings::LatticeHorizontalOnly);
    (void)directions_.AddItemById(strings::LatticeVerticalOnly);
    for (CZM_ControlEditBoxMeasure* field : {&width_, &gap_}) {
        (void)field->SetInputType(EditInputType::UnsignedDecimal);
        field->SetPrecision(3);
    }
    for (CZM_ControlEditBox* field : {&angle_, &rotation_}) {
        (void)field->SetInputType(EditInputType::SignedInteger);
        (void)field->AttachSpinArrows(-360.0, 360.0, 5.0);
    }
    (void)angleSlider_.SetRange(0, 359, false);
    (void)rotationSlider_.SetRange(0, 359, false);
    for (CZM_ControlEditBox* field : Fields()) {
        field->SetTabNotify(*this, 0xFFFFFFFF);
        // A click elsewhere ends the edit as Tab does.
        if (auto* edit = qobject_cast<QLineEdit*>(field->GetWidget())) {
            const std::uint32_t signature = field->GetSignature();
            // The line edit is the context object, so Qt ends the connection with the widget and
            // not with the dialog; that is why the destructor has to disconnect it. The signature
            // is captured by value because the loop variable is gone when the signal fires.
            QObject::connect(edit, &QLineEdit::editingFinished, edit,
                             [this, signature] { OnFocusChange(0, signature); });
        }
    }
    return true;
}

bool CZM_TalvoLatticeDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    // Without a document the unit keeps its default values, and the scales below are chosen from
    // those.
    CZM_LengthUnit unit;
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        unit = LengthUnitFor(static_cast<int>(document->GetUnits()));
    }
    unitFactor_ = unit.factor;
    const LengthArrows arrows = ArrowsFor(unit.measureUnit);
    const SliderScale scale = SliderScaleFor(unit.measureUnit);
    sliderStep_ = scale.step;
    // Positions start at 1, so a slider cannot produce a zero length. A gap of 0 can still be
    // typed.
    for (CZM_ControlSlider* slider : {&widthSlider_, &gapSlider_}) {
        (void)slider->SetRange(1, scale.maximum, false);
    }
    for (CZM_ControlStaticText* label : {&widthUnit_, &gapUnit_}) {
        (void)label->SetTextById(scale.unit, false);
    }
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&width_, &widthSlider_}) {
        (void)SetControlHelpTag(*control, scale.widthTip);
    }
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&gap_, &gapSlider_}) {
        (void)SetControlHelpTag(*control, scale.gapTip);
    }
    for (CZM_ControlEditBoxMeasure* field : {&width_, &gap_}) {
        field->SetUnit(unit.measureUnit, false);
        (void)field->AttachSpinArrows(0.0, arrows.maximum, arrows.step);
        const std::uint32_t signature = field->GetSignature();
        // A step by the arrows is handled like leaving the field, so the slider and the picture
        // follow at once. Zero is passed as the new control because OnFocusChange looks only at
        // the previous one.
        field->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    for (CZM_ControlEditBox* field : {&angle_, &rotation_}) {
        const std::uint32_t signature = field->GetSignature();
        field->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        // Strips of round metric sizes in a metric document, unless the selection has its own.
        settings_.width = RoundLength(settings_.width, document->GetUnits());
        settings_.gap = RoundLength(settings_.gap, document->GetUnits());
    }
    // Only the first selected object is asked for its settings. They replace the defaults after
    // the rounding above, so stored sizes are shown as they are and not rounded to the document's
    // unit.
    if (const CZM_TalvoSelection* selection = Selection(); selection != nullptr && !selection->IsEmpty()) {
        if (const CZM_TalvoLatticeSettings* own = selection->GetAt(0)->GetLatticeSettings()) {
            // A damaged record (from a file, say) builds nothing; the dialog offers the defaults.
            if (own->width > 0.0 && own->gap >= 0.0 && std::isfinite(own->width + own->gap)) {
                settings_ = *own;
            }
        }
    }
    ShowSettings();
    return true;
}

// Adding 0.5 before the cast rounds a non-negative length to the nearest position: at 0.1 inch a
// step, 0.37 gives 4.2 and so position 4. The setting itself keeps 0.37, as only the slider is
// rounded.
int CZM_TalvoLatticeDialog::SliderPosition(double inches) const
{
    return static_cast<int>(inches / sliderStep_ + 0.5);
}

// Fields show an angle as stored, cut to whole degrees, while the sliders need it within 0 to 359:
// a stored -90 reads -90 in the field and puts the slider at 270. The factors and slider ranges
// must be set before this runs.
void CZM_TalvoLatticeDialog::ShowSettings()
{
    (void)width_.SetDouble(settings_.width * unitFactor_, 0, 3, true);
    (void)widthSlider_.SetValue(SliderPosition(settings_.width), true);
    (void)gap_.SetDouble(settings_.gap * unitFactor_, 0, 3, true);
    (void)gapSlider_.SetValue(SliderPosition(settings_.gap), true);
    (void)angle_.SetInt(static_cast<int>(settings_.angle), true);
    (void)angleSlider_.SetValue(NormalizeLatticeAngle(static_cast<int>(settings_.angle)), true);
    (void)rotation_.SetInt(static_cast<int>(settings_.rotation), true);
    (void)rotationSlider_.SetValue(NormalizeLatticeAngle(static_cast<int>(settings_.rotation)), true);
    invert_.SetCheck(settings_.invert ? 1 : 0, true);
    directions_.SetCurSel(LatticeItemForDirections(settings_.directions));
    BuildPreview();
}

// Rebuilds the strips from settings_ alone, so callers must store a changed value there first.
// strips_ owns the shapes and shown_ holds plain pointers to them in the same order, vertical
// family first.
void CZM_TalvoLatticeDialog::BuildPreview()
{
    // The picture's area in internal units is its size in pixels.
    int width = 0;
    int height = 0;
    (void)preview_.GetSize(width, height);
    // A picture without a size counts as one pixel, so the strips are not built for an empty area.
    const double w = std::max(width, 1) / CZM_TalvoObject::kUnitsPerInch;
    const double h = std::max(height, 1) / CZM_TalvoObject::kUnitsPerInch;
    // The picture holds views of the old strips until it is given the new ones.
    preview_.Clear();
    strips_.clear();
    shown_.clear();
    for (const bool vertical : {true, false}) {
        auto family = vertical ? settings_.BuildVerticalStrips(0.0, 0.0, w, h)
                               : settings_.BuildHorizontalStrips(0.0, 0.0, w, h);
        // A family that yields no strips is left out, so the picture may receive two, one or no
        // shapes. Moving the unique_ptr afterwards does not move the shape, so the pointer just
        // stored stays valid.
        if (family) {
            shown_.push_back(family.get());
            strips_.push_back(std::move(family));
        }
    }
    preview_.SetShapes(shown_, settings_.invert);
}

bool CZM_TalvoLatticeDialog::ReadLength(CZM_ControlEditBoxMeasure& field, double& inches,
                                        bool mayBeZero) const
{
    // An empty field counts as success and leaves inches untouched, so callers must pass in the
    // value they want to keep.
    if (field.GetTextLength() == 0) {
        return true;
    }
    const double value = field.GetDouble() / unitFactor_;
    // The finite test comes first because NaN would pass both comparisons. Zero is accepted only
    // when mayBeZero is set, which callers do for the gap and not for the width.
    if (!std::isfinite(value) || value < 0.0 || (!mayBeZero && value <= 0.0)) {
        return false;
    }
    inches = value;
    return true;
}

bool CZM_TalvoLatticeDialog::ReadControls()
{
    bool all = true;
    // The values gather in a copy that starts from the current settings, so whatever is not read
    // keeps its old value. A refused length does not hold back the others: with a width of 0 and a
    // valid new gap, the width field is reset, the gap is stored and the answer is false.
    CZM_TalvoLatticeSettings read = settings_;
    if (!ReadLength(width_, read.width, false)) {
        (void)width_.SetDouble(settings_.width * unitFactor_, 0, 3, true);
        all = false;
    }
    if (!ReadLength(gap_, read.gap, true)) {
        (void)gap_.SetDouble(settings_.gap * unitFactor_, 0, 3, true);
        all = false;
    }
    int degrees = 0;
    // An angle that cannot be read keeps its setting and does not make the result false.
    if (angle_.GetIntChecked(degrees)) {
        read.angle = NormalizeLatticeAngle(degrees);
    }
    if (rotation_.GetIntChecked(degrees)) {
        read.rotation = NormalizeLatticeAngle(degrees);
    }
    read.invert = invert_.IsChecked();
    read.directions = LatticeDirectionsForItem(directions_.GetCurSel());
    settings_ = read;
    return all;
}

bool CZM_TalvoLatticeDialog::Apply()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || !ReadControls()) {
        return false;
    }
    // The picture is rebuilt from the values just read, so it matches what the selection receives
    // on the next line.
    BuildPreview();
    selection->SetLattice(settings_);
    return true;
}

void CZM_TalvoLatticeDialog::OnLengthEdited(CZM_ControlEditBoxMeasure& field, CZM_ControlSlider& slider,
                                            double& setting, bool mayBeZero)
{
    // Starts from the current setting because ReadLength writes nothing for an empty field.
    double inches = setting;
    if (ReadLength(field, inches, mayBeZero)) {
        // Written only after a successful read. The field and slider are then set from the setting
        // either way, so a refused entry turns back into the last valid length.
        setting = inches;
    }
    (void)field.SetDouble(setting * unitFactor_, 0, 3, true);
    (void)slider.SetValue(SliderPosition(setting), true);
    BuildPreview();
}

void CZM_TalvoLatticeDialog::OnAngleEdited(CZM_ControlEditBox& field, CZM_ControlSlider& slider,
                                           double& setting)
{
    int degrees = 0;
    if (field.GetIntChecked(degrees)) {
        // A typed 450 is stored as 90 and -45 as 315; the field is then rewritten, so the user
        // sees the turned value.
        setting = NormalizeLatticeAngle(degrees);
    }
    (void)field.SetInt(static_cast<int>(setting), true);
    (void)slider.SetValue(static_cast<int>(setting), true);
    BuildPreview();
}

void CZM_TalvoLatticeDialog::OnLengthSlider(CZM_ControlSlider& slider, CZM_ControlEditBoxMeasure& field,
                                            double& setting)
{
    // The slider replaces a typed length by a whole number of steps: position 7 at 0.1 inch gives
    // 0.7. Two decimals are enough to show such multiples.
    setting = slider.GetValue() * sliderStep_;
    (void)field.SetDouble(setting * unitFactor_, 0, 2, true);
    BuildPreview();
}

void CZM_TalvoLatticeDialog::OnAngleSlider(CZM_ControlSlider& slider, CZM_ControlEditBox& field,
                                           double& setting)
{
    // The slider's range is already 0 to 359, so the value needs no normalizing.
    setting = slider.GetValue();
    (void)field.SetInt(slider.GetValue(), true);
    BuildPreview();
}

// True means the command was dealt with here. The apply button is not among the cases: it was
// registered through SetPreviewCommand and goes on to the base class.
bool CZM_TalvoLatticeDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kWidthSlider:
        OnLengthSlider(widthSlider_, width_, settings_.width);
        return true;
    case kGapSlider:
        OnLengthSlider(gapSlider_, gap_, settings_.gap);
        return true;
    case kAngleSlider:
        OnAngleSlider(angleSlider_, angle_, settings_.angle);
        return true;
    case kRotationSlider:
        OnAngleSlider(rotationSlider_, rotation_, settings_.rotation);
        return true;
    case kInvert:
        settings_.invert = invert_.IsChecked();
        BuildPreview();
        return true;
    case kDirections:
        settings_.directions = LatticeDirectionsForItem(directions_.GetCurSel());
        BuildPreview();
        return true;
    case kWidth:
    case kGap:
    case kAngle:
    case kRotation:
        // Typing alone changes nothing: the value takes effect when the field is left.
        return true;
    default:
        return CZM_TalvoDecorationDialog::OnCommand(command);
    }
}

// Common end of the three ways an edit finishes: the tab notice, the line edit's editingFinished
// signal and a step of the arrows. The width is passed with mayBeZero false and the gap with true,
// the same rule ReadControls applies.
void CZM_TalvoLatticeDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    switch (previousControl) {
    case kWidth:
        OnLengthEdited(width_, widthSlider_, settings_.width, false);
        break;
    case kGap:
        OnLengthEdited(gap_, gapSlider_, settings_.gap, true);
        break;
    case kAngle:
        OnAngleEdited(angle_, angleSlider_, settings_.angle);
        break;
    case kRotation:
        OnAngleEdited(rotation_, rotationSlider_, settings_.rotation);
        break;
    default:
        break;
    }
}
