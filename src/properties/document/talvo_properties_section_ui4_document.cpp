/*
 * Keeps the Document section's controls and the state behind them in step. UpdateFromSelection
 * pulls values from the document and the preferences into the controls; OnCommand and
 * OnFocusChange carry the user's choices back. Mat, orientation and unit choices are sent out as
 * commands and the outcome is read back, while grid, fade and outline choices are written straight
 * to the preferences, followed by a redraw. The mat list is rebuilt in place, so matListUnits_ and
 * customEntries_ must describe what it currently holds. unitFactor_ converts between the inches
 * stored for the grid and the units shown.
 */
#include "properties/document/talvo_properties_section_ui4_document.h"

#include "command_codes.h"
#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/resources/cursor.h"
#include "workspace/workspace_ui.h"

#include "string_ids/properties.h"

#include <algorithm>
#include <cstdio>

namespace {

// The same signatures attach the controls in CreateControls and identify them in OnCommand and
// OnFocusChange.
constexpr std::uint32_t kMatList = FourCharCode("mDsz");
constexpr std::uint32_t kOrientationList = FourCharCode("mDor");
constexpr std::uint32_t kUnitsList = FourCharCode("mDun");
constexpr std::uint32_t kGridBox = FourCharCode("cGrd");
constexpr std::uint32_t kGridDistance = FourCharCode("eGrd");
constexpr std::uint32_t kGridSubdivisions = FourCharCode("eGrs");
constexpr std::uint32_t kFadeSlider = FourCharCode("slWa");
constexpr std::uint32_t kFadeValue = FourCharCode("sWsa");
constexpr std::uint32_t kOutlinesBox = FourCharCode("cOut");

// The window's commands the section hands its choices to.
constexpr std::uint32_t kFirstCustomMat = 6900;
// Document units 0 inches, 1 millimetres, 2 centimetres.
constexpr std::uint32_t kUnitCommands[] = {cmd::UnitsInches, cmd::UnitsMillimetres, cmd::UnitsCentimetres};

constexpr int kSquareMat = 12000;  // thousandths of an inch
constexpr int kLongMat = 24000;

}  // namespace

CZM_TalvoPropertiesSectionUI4Document::CZM_TalvoPropertiesSectionUI4Document(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Document, kWindowName, kPaneNumber, 220)
{ }

CZM_TalvoPropertiesSectionUI4Document::~CZM_TalvoPropertiesSectionUI4Document() = default;

bool CZM_TalvoPropertiesSectionUI4Document::CreateControls()
{
    // One row per control: its signature, the member it binds to and its help text. A tip of
    // StringId 0 means no help tag is set, as for the fade value, which is plain text.
    struct Bound {
        std::uint32_t signature;
        CZM_Control* control;
        StringId tip;
    };
    const Bound controls[] = {
        {kMatList, &matList_, strings::DocMatSizeTip},
        {kOrientationList, &orientationList_, strings::DocOrientationTip},
        {kUnitsList, &unitsList_, strings::DocUnitsTip},
        {kGridBox, &gridBox_, strings::DocShowGridTip},
        {kGridDistance, &gridDistance_, strings::DocGridDistanceTip},
        {kGridSubdivisions, &gridSubdivisions_, strings::DocGridSubdivisionsTip},
        {kFadeSlider, &fadeSlider_, strings::DocFadeTip},
        {kFadeValue, &fadeValue_, StringId {0}},
        {kOutlinesBox, &outlinesBox_, strings::DocOutlinesTip},
    };
    bool all = true;
    for (const Bound& bound : controls) {
        // The attach call comes before "&& all" so that one failure does not stop the remaining
        // controls from being attached.
        all = AttachControl(bound.signature, *bound.control) && all;
        if (bound.tip != StringId {0}) {
            (void)SetControlHelpTag(*bound.control, bound.tip);
        }
    }
    return all;
}

bool CZM_TalvoPropertiesSectionUI4Document::LayoutControls()
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    // With no document open the sizes are told in inches; SetUnits refills the list later if the
    // document's units differ.
    FillMatList(document != nullptr ? static_cast<int>(document->GetUnits()) : 0);
    matList_.SetCurSel(0);

    (void)orientationList_.RemoveAll();
    (void)orientationList_.AddItemById(strings::DocOrientationHorizontal);
    (void)orientationList_.AddItemById(strings::DocOrientationVertical);
    // Item positions stand for CZM_MatOrientation values: UpdateFromSelection selects by casting
    // the enum and OnOrientationPicked compares against it. Reordering the items would swap the
    // two orientations.
    orientationList_.SetCurSel(0);

    (void)unitsList_.RemoveAll();
    // The order must be inches, millimetres, centimetres, because the item index is used directly
    // as the document unit and as the index into kUnitCommands.
    for (StringId unit : {strings::DocUnitsInches, strings::DocUnitsMm, strings::DocUnitsCm}) {
        (void)unitsList_.AddItemById(unit);
    }

    (void)gridDistance_.SetInputType(EditInputType::UnsignedDecimal);
    (void)gridDistance_.AttachSpinArrows(0.0, 20.0, 1.0);
    gridDistance_.SetTabNotify(*this, 0xFFFFFFFF);
    (void)gridSubdivisions_.SetInputType(EditInputType::UnsignedInteger);
    (void)gridSubdivisions_.AttachSpinArrows(0.0, 20.0, 1.0);
    gridSubdivisions_.SetTabNotify(*this, 0xFFFFFFFF);
    // A spin step sends no loss of focus by itself, so it is passed on as one, and the new value
    // is applied at once through the same path as typing.
    gridDistance_.StepEvent().Subscribe([this](CZM_ControlEditBox*) { OnFocusChange(0, kGridDistance); });
    gridSubdivisions_.StepEvent().Subscribe(
        [this](CZM_ControlEditBox*) { OnFocusChange(0, kGridSubdivisions); });
    (void)fadeSlider_.SetRange(0, 100, false);
    return true;
}

std::string CZM_TalvoPropertiesSectionUI4Document::StandardMatItemText(int width, int height, int units)
{
    // Dividing by 1000.0 keeps fractions of an inch: 12000 becomes 12.0 and 8500 would become 8.5,
    // where integer division would lose the half.
    return FormatSheetSize(width / 1000.0, height / 1000.0, static_cast<CZM_DisplayUnits>(units));
}

void CZM_TalvoPropertiesSectionUI4Document::FillMatList(int units)
{
    // The chosen index is saved because RemoveAll empties the list. Changing units alters the
    // texts but not the order, so the same index means the same mat afterwards.
    const int chosen = matList_.GetCurSel();
    // Must be set before RebuildCustomMatSizes runs, since that method picks the label unit from
    // it.
    matListUnits_ = units;
    (void)matList_.RemoveAll();
    (void)matList_.AddItem(StandardMatItemText(kSquareMat, kSquareMat, units));
    (void)matList_.AddItem(StandardMatItemText(kSquareMat, kLongMat, units));
    (void)matList_.AddSeparator();
    (void)matList_.AddItemById(strings::DocMatCustomSize);
    // At this point the list holds two standard sizes, the separator and the custom-size item. A
    // count of zero makes RebuildCustomMatSizes remove just that last item, then put it back after
    // the user's sizes.
    customEntries_ = 0;
    RebuildCustomMatSizes();
    // A negative index means nothing was chosen, and that is kept. Otherwise the index is capped
    // at the last item, in case the list has become shorter.
    if (chosen >= 0) {
        matList_.SetCurSel(std::min(chosen, matList_.GetCount() - 1));
    }
}

void CZM_TalvoPropertiesSectionUI4Document::RebuildCustomMatSizes()
{
    // The user's sizes and the trailing custom-size item go; the standard ones stay.
    for (int i = 0; i <= customEntries_ && matList_.GetCount() > kFixedEntries; ++i) {
        (void)matList_.RemoveLast();
    }
    // The loop above runs customEntries_ + 1 times, the extra one for the custom-size item. With
    // two user sizes the list has 6 items and 3 are removed, leaving the fixed 3; the count check
    // protects those even if the tally were too high.
    customEntries_ = 0;
    if (const CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const CZM_TalvoCustomMatSize* size = list->GetAt(i);
            if (size == nullptr) {
                continue;
            }
            // Told in the document's units, whatever unit the size was entered in.
            const CZM_CustomMatUnit unit = matListUnits_ == 1 ? CZM_CustomMatUnit::Millimetres
                : matListUnits_ == 2                          ? CZM_CustomMatUnit::Centimetres
                                                              : CZM_CustomMatUnit::Inches;
            (void)matList_.AddItem(size->Label(unit));
            // Counts items actually added, not list positions, so that the next rebuild removes
            // exactly as many as were put in.
            ++customEntries_;
        }
    }
    (void)matList_.AddItemById(strings::DocMatCustomSize);
}

void CZM_TalvoPropertiesSectionUI4Document::SetUnits(int units)
{
    // The list is refilled only when the units really change. Because matListUnits_ starts at -1,
    // the first call with a valid unit fills it even if LayoutControls has not.
    if (units != matListUnits_) {
        FillMatList(units);
    }
    // unitFactor_ is how many display units make an inch. It has to change together with the
    // field's unit, because ShowGridDistance multiplies by it and ApplyGridDistance divides by it.
    switch (units) {
    case 0:
        unitFactor_ = 1.0;
        gridDistance_.SetUnit(MeasureUnit::Inch, true);
        gridDistance_.SetSpinRange(0.0, 20.0, 1.0);
        break;
    case 1:
        // A step of an inch's worth: 25.4 mm.
        unitFactor_ = 25.4;
        gridDistance_.SetUnit(MeasureUnit::Millimetre, true);
        gridDistance_.SetSpinRange(0.0, 800.0, 25.4);
        break;
    case 2:
        unitFactor_ = 2.54;
        gridDistance_.SetUnit(MeasureUnit::Centimetre, true);
        gridDistance_.SetSpinRange(0.0, 40.0, 2.54);
        break;
    default:
        gridDistance_.SetUnit(MeasureUnit::Inch, true);
        break;
    }
}

void CZM_TalvoPropertiesSectionUI4Document::UpdateGridCheck()
{
    // The distance and subdivision fields follow the box: with the grid hidden they cannot be
    // edited.
    const bool shown = ThePreferences().showGrid;
    gridBox_.SetCheck(shown ? 1 : 0, true);
    (void)gridDistance_.Enable(shown);
    (void)gridSubdivisions_.Enable(shown);
}

// The preference is in inches: 0.5 with a factor of 25.4 is shown as 12.70. Call it after
// SetUnits, or the number is worked out with the old factor.
void CZM_TalvoPropertiesSectionUI4Document::ShowGridDistance()
{
    (void)gridDistance_.SetDouble(ThePreferences().gridDistance * unitFactor_, 0, 2, true);
}

void CZM_TalvoPropertiesSectionUI4Document::UpdateFromSelection()
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    const CZM_Preferences& preferences = ThePreferences();
    // Comes before the mat item is looked up, since a change of units rebuilds the list that the
    // indices below refer to.
    SetUnits(static_cast<int>(document->GetUnits()));

    const CZM_SizePair<int> mat = document->GetMatSizeMilli();
    // Starting from the last entry means a mat that matches neither a standard size nor a user's
    // size shows as the custom-size item.
    int item = matList_.GetCount() - 1;  // the custom-size entry
    // Sizes are whole thousandths of an inch, so exact comparison is enough. Standard sizes are
    // tested first, so a user's size of 12000 by 12000 still shows as item 0.
    if (mat.first == kSquareMat && mat.second == kSquareMat) {
        item = 0;
    } else if (mat.first == kSquareMat && mat.second == kLongMat) {
        item = 1;
    } else if (const CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const CZM_TalvoCustomMatSize* size = list->GetAt(i);
            // The name is compared as well as the dimensions, because two of the user's sizes may
            // measure the same; lastMatCustom tells which was meant.
            if (size != nullptr && size->width == mat.first && size->height == mat.second
                && std::string_view(size->name) == std::string_view(preferences.lastMatCustom)) {
                item = kFixedEntries + i;
                break;
            }
        }
    }
    matList_.SetCurSel(item);
    orientationList_.SetCurSel(static_cast<int>(document->GetMatOrientation()));
    unitsList_.SetCurSel(static_cast<int>(document->GetUnits()));

    UpdateGridCheck();
    ShowGridDistance();
    (void)gridSubdivisions_.SetInt(preferences.gridSubdivisions, true);
    (void)fadeSlider_.SetValue(preferences.workspaceAlphaFill, true);
    (void)fadeValue_.SetInt(preferences.workspaceAlphaFill, true);
    outlinesBox_.SetCheck(preferences.outlinesOnly ? 1 : 0, true);
}

void CZM_TalvoPropertiesSectionUI4Document::OnUnitsChanged()
{
    // Only the unit-dependent controls are refreshed here. The units are read from the document,
    // so it must already hold the new ones when this is called.
    if (const CZM_TalvoDocument* document = GetWorkspace().GetDocument()) {
        SetUnits(static_cast<int>(document->GetUnits()));
        unitsList_.SetCurSel(static_cast<int>(document->GetUnits()));
    }
}

bool CZM_TalvoPropertiesSectionUI4Document::SendToWindow(std::uint32_t command)
{
    // The result says whether the command was taken. The pick handlers ignore it, since they
    // refresh from the actual state afterwards.
    return GetWorkspace().GetMainDialog().SendCommand(command);
}

void CZM_TalvoPropertiesSectionUI4Document::OnMatSizePicked()
{
    const int index = matList_.GetCurSel();
    if (index < 0 || index == kFixedEntries - 1) {
        return;  // nothing chosen, or the separator
    }
    // Index 0 and 1 are the standard sizes and the last item opens the custom-size dialog.
    // Anything between is a user's size: index 4 in a list of 6 sends 6900 + (4 - 3) = 6901.
    if (index < kFixedEntries) {
        (void)SendToWindow(index == 1 ? cmd::Mat24x12 : cmd::Mat12x12);
    } else if (index == matList_.GetCount() - 1) {
        (void)SendToWindow(cmd::MatCustom);
    } else {
        (void)SendToWindow(kFirstCustomMat + static_cast<std::uint32_t>(index - kFixedEntries));
    }
    // Shows what the document now has rather than what was picked, so a command that left the mat
    // alone puts the list back.
    UpdateFromSelection();
}

void CZM_TalvoPropertiesSectionUI4Document::OnOrientationPicked()
{
    const int orientation = orientationList_.GetCurSel();
    // Nothing chosen gives a negative index, which must not fall through to the horizontal
    // command.
    if (orientation < 0 || orientation > 1) {
        return;
    }
    // The window's command asks whether the objects turn with the mat when the page holds any.
    (void)SendToWindow(orientation == static_cast<int>(CZM_MatOrientation::Vertical) ? cmd::MatVertical
                                                                                     : cmd::MatHorizontal);
    UpdateFromSelection();
}

void CZM_TalvoPropertiesSectionUI4Document::OnUnitsPicked()
{
    const int units = unitsList_.GetCurSel();
    // The check also guards the array access below: kUnitCommands has entries for 0 to 2 only.
    if (units < 0 || units > 2) {
        return;
    }
    (void)SendToWindow(kUnitCommands[units]);
    // Follows the command so that whoever reacts reads the document's new units.
    GetPanel().NotifyUnitsChanged();
}

void CZM_TalvoPropertiesSectionUI4Document::OnShowGridClicked()
{
    const bool wanted = gridBox_.IsChecked();
    // The command switches the grid over, so it is sent only when the box and the preference
    // disagree; sending it when they agree would turn the grid the wrong way.
    if (wanted != ThePreferences().showGrid) {
        (void)SendToWindow(cmd::ShowGrid);
    }
    // Written outright, so the preference matches the box whatever the command did with it.
    ThePreferences().showGrid = wanted;
    (void)gridDistance_.Enable(wanted);
    (void)gridSubdivisions_.Enable(wanted);
    GetWorkspace().RedrawCanvas(true);
}

void CZM_TalvoPropertiesSectionUI4Document::GridChanged()
{
    GetWorkspace().RedrawCanvas(true);
}

void CZM_TalvoPropertiesSectionUI4Document::ApplyGridDistance()
{
    double value = 0.0;
    // A distance of nothing would draw no grid and snap to nothing: it is refused.
    if (gridDistance_.GetDoubleChecked(value) && value / unitFactor_ > 0.0) {
        // Converted back to inches before storing: 12.7 typed in millimetres is 12.7 / 25.4 = 0.5.
        ThePreferences().gridDistance = value / unitFactor_;
        GridChanged();
    }
    // Runs after refused input too, so an unreadable or zero entry is replaced by the distance
    // still in force.
    ShowGridDistance();
}

void CZM_TalvoPropertiesSectionUI4Document::ApplyGridSubdivisions()
{
    int value = 0;
    // No subdivisions would divide the grid by zero: the field keeps the last count.
    if (gridSubdivisions_.GetIntChecked(value) && value > 0) {
        ThePreferences().gridSubdivisions = value;
        GridChanged();
    }
    (void)gridSubdivisions_.SetInt(ThePreferences().gridSubdivisions, true);
}

void CZM_TalvoPropertiesSectionUI4Document::OnFocusChange(std::uint32_t /*newControl*/,
                                                          std::uint32_t previousControl)
{
    // Only the field being left matters. Spin steps arrive here as well, with 0 for the new
    // control.
    if (previousControl == kGridDistance) {
        ApplyGridDistance();
    } else if (previousControl == kGridSubdivisions) {
        ApplyGridSubdivisions();
    }
}

bool CZM_TalvoPropertiesSectionUI4Document::OnCommand(std::uint32_t command)
{
    CZM_Preferences& preferences = ThePreferences();
    switch (command) {
    case kMatList:
        OnMatSizePicked();
        return true;
    case kOrientationList:
        OnOrientationPicked();
        return true;
    case kUnitsList:
        OnUnitsPicked();
        return true;
    case kGridBox:
        OnShowGridClicked();
        return true;
    case kOutlinesBox:
        // The view flag is stored as a preference, and the redraw makes it visible at once.
        preferences.outlinesOnly = outlinesBox_.IsChecked();
        GetWorkspace().RedrawCanvas(false);
        return true;
    case kFadeSlider: {
        // One slider value feeds the number beside it, the preference as a percentage and the
        // alpha as a fraction, so 35 becomes 0.35. The alpha is set through a static call and so
        // is not tied to one object; it has to be set before the redraw that uses it.
        const int value = std::clamp(fadeSlider_.GetValue(), 0, 100);
        (void)fadeValue_.SetInt(value, true);
        preferences.workspaceAlphaFill = value;
        CZM_TalvoObject::SetFadedAlpha(value / 100.0);
        GetWorkspace().RedrawCanvas(false);
        return true;
    }
    case kGridDistance:
    case kGridSubdivisions:
        return true;  // typing: applied when the field is left
    default:
        return false;
    }
}
