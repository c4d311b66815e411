/*
 * Shows the position and size of the selection in four fields and applies what the user types,
 * steps or clicks to the selected objects. Geometry is held in inches; unitFactor_ converts it to
 * the displayed unit and back, so it has to be set before a field is filled or read. Typing only
 * marks a field as edited, and the change is applied when the edit ends. TakeEdit then compares
 * the text with the value last shown, so that an untouched field changes nothing. Edits, nudges,
 * alignments and turns all go through RunTransform, which makes each of them one undo step, while
 * flips are sent on as commands.
 */
#include "properties/position/talvo_properties_section_ui4_pos_size.h"

#include "command_codes.h"
#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"
#include "workspace/edited_area.h"
#include "workspace/measure_units.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/canvas_tools.h"
#include "string_ids/doc_commands.h"
#include "string_ids/properties.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdint>

namespace {

// Ties a button's command code to its tip and icon. An entry's place in kButtons also selects the
// control in buttons_ and the handler in kActions, so the three have to keep the same order.
struct ButtonInfo {
    std::uint32_t signature;
    StringId tip;
    const char* icon;
};

// In the order the controls are enabled and the buttons_ array holds them.
constexpr std::array<ButtonInfo, 14> kButtons {{
    {FourCharCode("bNdl"), strings::PosNudgeLeftTip, "arrow_left"},
    {FourCharCode("bNdr"), strings::PosNudgeRightTip, "arrow_right"},
    {FourCharCode("bNdu"), strings::PosNudgeUpTip, "arrow_up"},
    {FourCharCode("bNdd"), strings::PosNudgeDownTip, "arrow_down"},
    {FourCharCode("sHLf"), strings::PosAlignLeftTip, "halign_left"},
    {FourCharCode("sHCn"), strings::PosAlignCenterTip, "halign_center"},
    {FourCharCode("sHRt"), strings::PosAlignRightTip, "halign_right"},
    {FourCharCode("sVTp"), strings::PosAlignTopTip, "valign_top"},
    {FourCharCode("sVCn"), strings::PosAlignMiddleTip, "valign_center"},
    {FourCharCode("sVBt"), strings::PosAlignBottomTip, "valign_bottom"},
    {FourCharCode("bRcw"), strings::PosRotateClockwiseTip, "rotate_cw"},
    {FourCharCode("bRcc"), strings::PosRotateCounterClockwiseTip, "rotate_ccw"},
    {FourCharCode("bFlh"), strings::PosFlipHorizontalTip, "flip_h"},
    {FourCharCode("bFlv"), strings::PosFlipVerticalTip, "flip_v"},
}};

// The index in this list is cast to Field, and kFieldTips is read with the same index: a new order
// here has to be matched in both.
constexpr std::array<std::uint32_t, 4> kFields {FourCharCode("ePsx"), FourCharCode("ePsy"),
                                                FourCharCode("ePsw"), FourCharCode("ePsh")};
constexpr std::array<StringId, 4> kFieldTips {strings::PosXTip, strings::PosYTip, strings::PosWidthTip,
                                              strings::PosHeightTip};
constexpr std::uint32_t kKeepProportions = FourCharCode("cRat");
constexpr std::uint32_t kAlignToMat = FourCharCode("cAlp");
constexpr std::uint32_t kReferencePoint = FourCharCode("uPsa");

constexpr double kPositionLimit = 99999.0;
constexpr double kFieldStep = 0.25;
constexpr double kTurn = 45.0;  // degrees; counter-clockwise is positive

/// The reference point's column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom).
int ColumnOf(int point)
{
    // Point 5 gives column 2 and, in RowOf, row 1: the middle of the right edge. The clamp keeps
    // the result between 0 and 2 for any stored value, as ShowX and ShowY index arrays of three
    // with it.
    return std::clamp(point, 0, 8) % 3;
}
int RowOf(int point)
{
    return std::clamp(point, 0, 8) / 3;
}

}  // namespace

// The picker's callback refreshes X and Y only, because width and height do not depend on the
// reference point. It ignores the argument, since the picker has already stored the point in the
// preferences. Capturing this is sound because the picker is a member and goes with the section.
CZM_TalvoPropertiesSectionUI4PosSize::CZM_TalvoPropertiesSectionUI4PosSize(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Position, kWindowName, kPaneNumber, 270)
    , referencePoint_([this](int) { RefreshPosition(); })
{ }

CZM_TalvoPropertiesSectionUI4PosSize::~CZM_TalvoPropertiesSectionUI4PosSize() = default;

// Gives the field's index, or -1 for a code that belongs to no field, so OnCommand and
// OnFocusChange can pass in whatever code they receive.
int CZM_TalvoPropertiesSectionUI4PosSize::FieldOf(std::uint32_t signature)
{
    const auto found = std::find(kFields.begin(), kFields.end(), signature);
    return found == kFields.end() ? -1 : static_cast<int>(found - kFields.begin());
}

bool CZM_TalvoPropertiesSectionUI4PosSize::CreateControls()
{
    bool all = true;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // AttachControl stands before && so that it runs for every control, even after one has
        // failed; the result still turns false on the first failure.
        all = AttachControl(kFields[i], fields_[i]) && all;
        (void)SetControlHelpTag(fields_[i], kFieldTips[i]);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        all = AttachControl(kButtons[i].signature, buttons_[i]) && all;
        (void)SetControlHelpTag(buttons_[i], kButtons[i].tip);
    }
    all = AttachControl(kKeepProportions, keepProportions_) && all;
    (void)SetControlHelpTag(keepProportions_, strings::PosKeepProportionsTip);
    all = AttachControl(kAlignToMat, alignToMat_) && all;
    (void)SetControlHelpTag(alignToMat_, strings::PosAlignToMatTip);
    all = AttachControl(kReferencePoint, referencePoint_) && all;
    (void)SetControlHelpTag(referencePoint_, strings::PosReferencePointTip);
    return all;
}

bool CZM_TalvoPropertiesSectionUI4PosSize::LayoutControls()
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        CZM_ControlEditBoxMeasure& field = fields_[i];
        (void)field.SetInputType(EditInputType::SignedDecimal);
        field.SetTabNotify(*this, 0xFFFFFFFF);
        // Fields before kWidth are positions and may be negative; a size steps down no further
        // than 0.1.
        const double minimum = i < kWidth ? -kPositionLimit : 0.1;
        (void)field.AttachSpinArrows(minimum, kPositionLimit, kFieldStep);
        field.SetPrecision(3);
        const auto which = static_cast<Field>(i);
        // A step marks the field itself, because TakeEdit drops a field without the mark: the
        // number would change and the object would stay. It applies at once, without waiting for
        // the focus to leave.
        field.StepEvent().Subscribe([this, which](CZM_ControlEditBox*) {
            edited_[which] = true;
            which < kWidth ? ApplyPosition(which) : ApplySize(which);
        });
        // A click on the canvas or anywhere outside the pane also ends the edit.
        if (auto* edit = qobject_cast<QLineEdit*>(field.GetWidget())) {
            // This signal and OnFocusChange can both report the end of one edit. The first call
            // takes the edited mark, so the second finds nothing to do. Passing the line edit as
            // context ends the connection when the line edit is destroyed.
            QObject::connect(edit, &QLineEdit::editingFinished, edit,
                             [this, which] { which < kWidth ? ApplyPosition(which) : ApplySize(which); });
        }
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        (void)buttons_[i].SetIcon(kButtons[i].icon, 0);
    }
    return true;
}

// Null when there is no current page, so callers test it first. It is looked up for each use and
// not kept, because the current page can change.
CZM_TalvoSelection* CZM_TalvoPropertiesSectionUI4PosSize::Selection() const
{
    CZM_TalvoPage* page = GetWorkspace().GetCurrentPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

// ---- Showing

void CZM_TalvoPropertiesSectionUI4PosSize::SetUnits(CZM_DisplayUnits units)
{
    // Factor from inches to the displayed unit. With 25.4 for millimetres, a length of 2 inches is
    // shown as 50.8.
    unitFactor_ = UnitsPerInch(units);
    for (CZM_ControlEditBoxMeasure& field : fields_) {
        field.SetUnit(MeasureUnitOf(units), true);
    }
}

// Shows the left edge, the middle or the right edge of the bounds, depending on the reference
// point's column. Bounds from 1 to 3 inches with point 4 (column 1) give 2, shown as 50.8 in
// millimetres. ReadX does the reverse.
void CZM_TalvoPropertiesSectionUI4PosSize::ShowX(const CZM_CornerRect& bounds)
{
    const double at
        = std::array {bounds.x1, bounds.x1 + (bounds.x2 - bounds.x1) * 0.5,
                      bounds.x2}[static_cast<std::size_t>(ColumnOf(ThePreferences().referencePoint))];
    (void)fields_[kX].SetDouble(at * unitFactor_, 0, 3, true);
    NoteShown(kX);
}

// Works like ShowX, with the row choosing among top, middle and bottom.
void CZM_TalvoPropertiesSectionUI4PosSize::ShowY(const CZM_CornerRect& bounds)
{
    const double at
        = std::array {bounds.y1, bounds.y1 + (bounds.y2 - bounds.y1) * 0.5,
                      bounds.y2}[static_cast<std::size_t>(RowOf(ThePreferences().referencePoint))];
    (void)fields_[kY].SetDouble(at * unitFactor_, 0, 3, true);
    NoteShown(kY);
}

void CZM_TalvoPropertiesSectionUI4PosSize::ShowSize(const CZM_CornerRect& bounds)
{
    (void)fields_[kWidth].SetDouble((bounds.x2 - bounds.x1) * unitFactor_, 0, 3, true);
    (void)fields_[kHeight].SetDouble((bounds.y2 - bounds.y1) * unitFactor_, 0, 3, true);
    NoteShown(kWidth);
    NoteShown(kHeight);
}

// Remembers what the field now holds, and so has to follow SetDouble. The value is read back from
// the field and not taken from the caller, so that rounding for display does not later look like
// an edit. If the field gives no number, nothing is remembered and no later value counts as
// unchanged. The mark is cleared last, so that filling the field is not left counting as typing.
void CZM_TalvoPropertiesSectionUI4PosSize::NoteShown(Field field)
{
    double value = 0.0;
    shown_[field] = fields_[field].GetDoubleChecked(value) ? std::optional(value) : std::nullopt;
    edited_[field] = false;
}

// Tells whether the field holds a real edit, and uses up the mark either way. If 1.3333 is
// displayed as 1.333, typing 1.333 again returns false, and the object is not moved by the
// rounding difference. Text that gives no number still counts as an edit, so that the caller gets
// to refuse it.
bool CZM_TalvoPropertiesSectionUI4PosSize::TakeEdit(Field field)
{
    double value = 0.0;
    const bool asShown = fields_[field].GetDoubleChecked(value) && shown_[field] == value;
    const bool edited = edited_[field] && !asShown;
    edited_[field] = false;
    return edited;
}

void CZM_TalvoPropertiesSectionUI4PosSize::Update(bool proportions)
{
    // Comes before the document test, because the box mirrors a preference that exists without a
    // document.
    SyncAlignToMatBox();
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    // Has to precede ShowX, ShowY and ShowSize, which multiply by unitFactor_.
    SetUnits(document->GetUnits());
    CZM_TalvoSelection* selection = Selection();
    if (selection != nullptr && selection->HasLeafObjects()) {
        const CZM_CornerRect bounds = selection->GetBoundsInUnits();
        ShowX(bounds);
        ShowY(bounds);
        ShowSize(bounds);
        if (proportions) {
            keepProportions_.SetCheck(selection->GetCommonKeepProportions() ? 1 : 0, true);
        }
        EnableControls(true);
    } else {
        for (CZM_ControlEditBoxMeasure& field : fields_) {
            (void)field.SetTextUtf8({}, true);  // a measure field would show 0 for an empty text
        }
        // Drops pending edits together with the texts, so that a later focus change does not try
        // to apply an emptied field.
        edited_ = {};
        EnableControls(false);
    }
}

// Without a document the last units stay in force.
void CZM_TalvoPropertiesSectionUI4PosSize::OnUnitsChanged()
{
    if (const CZM_TalvoDocument* document = GetWorkspace().GetDocument()) {
        SetUnits(document->GetUnits());
    }
}

// Renews the four numbers without touching the enabled state or the keep-proportions box. It sets
// unitFactor_ itself and leaves the fields' unit alone. An empty selection leaves the numbers as
// they are.
void CZM_TalvoPropertiesSectionUI4PosSize::RefreshPositionAndSize()
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    switch (document->GetUnits()) {
    case CZM_DisplayUnits::Millimetres:
        unitFactor_ = 25.4;
        break;
    case CZM_DisplayUnits::Centimetres:
        unitFactor_ = 2.54;
        break;
    default:
        unitFactor_ = 1.0;
        break;
    }
    CZM_TalvoSelection* selection = Selection();
    if (selection != nullptr && !selection->IsEmpty()) {
        const CZM_CornerRect bounds = selection->GetBoundsInUnits();
        ShowX(bounds);
        ShowY(bounds);
        ShowSize(bounds);
    }
}

// Relies on unitFactor_ as it was last set. The size fields keep their text and their edited
// marks.
void CZM_TalvoPropertiesSectionUI4PosSize::RefreshPosition()
{
    if (CZM_TalvoSelection* selection = Selection(); selection != nullptr && !selection->IsEmpty()) {
        const CZM_CornerRect bounds = selection->GetBoundsInUnits();
        ShowX(bounds);
        ShowY(bounds);
    }
}

void CZM_TalvoPropertiesSectionUI4PosSize::SyncAlignToMatBox()
{
    alignToMat_.SetCheck(ThePreferences().alignToMat ? 1 : 0, true);
}

// The reference point picker is not switched here, so this call does not stop a point from being
// picked while nothing is selected.
void CZM_TalvoPropertiesSectionUI4PosSize::EnableControls(bool enabled)
{
    // A rotate or nudge button clicked last keeps the keyboard until the selection goes.
    if (!enabled) {
        ReleaseKeyboard();
    }
    (void)fields_[kX].Enable(enabled);
    (void)fields_[kY].Enable(enabled);
    for (CZM_ControlBevelButton& button : buttons_) {
        (void)button.Enable(enabled);
    }
    (void)alignToMat_.Enable(enabled);
    (void)fields_[kWidth].Enable(enabled);
    (void)fields_[kHeight].Enable(enabled);
    (void)keepProportions_.Enable(enabled);
}

// ---- Reading

bool CZM_TalvoPropertiesSectionUI4PosSize::ReadX(double& left) const
{
    const CZM_TalvoSelection* selection = Selection();
    double value = 0.0;
    if (selection == nullptr || !fields_[kX].GetDoubleChecked(value)) {
        return false;
    }
    const double width = selection->GetSize().x;
    // Goes from the reference point back to the left edge. In millimetres, 76.2 is 3 inches; with
    // a width of 2 and column 2, the left edge is 3 - 2 * 0.5 * 2 = 1. On failure the method
    // returns earlier and leaves the output untouched.
    left = value / unitFactor_ - width * 0.5 * ColumnOf(ThePreferences().referencePoint);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4PosSize::ReadY(double& top) const
{
    const CZM_TalvoSelection* selection = Selection();
    double value = 0.0;
    if (selection == nullptr || !fields_[kY].GetDoubleChecked(value)) {
        return false;
    }
    const double height = selection->GetSize().y;
    // Same calculation with the row: 5 inches at the middle row of a selection 4 high puts the top
    // at 3.
    top = value / unitFactor_ - height * 0.5 * RowOf(ThePreferences().referencePoint);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4PosSize::ReadWidth(double& width) const
{
    double value = 0.0;
    if (!fields_[kWidth].GetDoubleChecked(value)) {
        return false;
    }
    // The floor is applied after the conversion, so it is the same length in every unit. A typed
    // zero or negative width becomes kMinimumSize and is not refused.
    width = std::max(kMinimumSize, value / unitFactor_);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4PosSize::ReadHeight(double& height) const
{
    double value = 0.0;
    if (!fields_[kHeight].GetDoubleChecked(value)) {
        return false;
    }
    height = std::max(kMinimumSize, value / unitFactor_);
    return true;
}

// Used when a field's text gives no number. The mark is cleared after the redisplay, so that
// nothing the redisplay does to the field is left counting as typing.
void CZM_TalvoPropertiesSectionUI4PosSize::Refuse(Field field)
{
    (void)fields_[field].Redisplay();
    edited_[field] = false;
}

// ---- Applying

bool CZM_TalvoPropertiesSectionUI4PosSize::RunTransform(StringId title, const Edit& edit)
{
    // Runs one edit as one undo step and returns what the commit returned. An empty selection ends
    // it before a bracket is opened, so the callback can count on having objects to work on.
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || selection->IsEmpty()) {
        return false;
    }
    // Done before the bracket opens, so that finishing a running tool's edit stays out of this
    // step.
    GetWorkspace().FinishToolEdit();
    // Only where the objects are drawn now and where they land is drawn again.
    const CZM_EditedArea edited(GetWorkspace(), selection->Objects());
    // The count is zeroed before the edit and read after it: this is how the method learns whether
    // the edit really changed an object.
    CZM_TalvoObject::ResetChangeCount();
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(title), CZM_UndoMode::Items);
    // The saved transforms are what the undo items give back.
    selection->BeginTransform();
    // A member of a group is placed, sized and turned by its box where it is shown.
    selection->PassMatricesToListedMembers();
    // Has to run between BeginTransform and EndTransform, after the old transforms have been
    // saved.
    edit(*selection);
    selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
    selection->EndTransform();
    // Stones, lattices, line fills and pierce holes are built on the outline: they follow it.
    selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
    // An edit that changes nothing, such as one setting the present position again, leaves the
    // count at zero and adds no undo items.
    if (undo.Recorder() != nullptr && CZM_TalvoObject::GetChangeCount(false) != 0) {
        selection->AddTransformUndoItems(*undo.Recorder());
    }
    // An edit whose step could not be kept still moved the objects: the canvas shows them where
    // they are either way.
    const bool changed = CZM_TalvoObject::GetChangeCount(false) != 0;
    const bool committed = undo.Commit();
    // Nothing changed, so there is nothing to draw again; the bracket has been committed all the
    // same.
    if (!changed) {
        return committed;
    }
    edited.Redraw();
    return committed;
}

// Applies a typed or stepped X or Y. An end of editing without a real edit stops at TakeEdit, so
// tabbing through the fields creates no undo steps.
void CZM_TalvoPropertiesSectionUI4PosSize::ApplyPosition(Field field)
{
    if (GetWorkspace().GetDocument() == nullptr || !TakeEdit(field)) {
        return;
    }
    double edge = 0.0;
    if (!(field == kX ? ReadX(edge) : ReadY(edge))) {
        Refuse(field);
        return;
    }
    const CZM_TalvoPage* page = GetWorkspace().GetCurrentPage();
    // Taken before the move, so that the refresh below receives the tree's revision from before
    // the edit.
    const std::uint64_t revision = page != nullptr ? page->GetRoot().GetTreeRevision() : 0;
    // A member moved within its group changes the layers list's picture of the group; an object
    // of the page looks in its own the same wherever it lies.
    const CZM_TalvoSelection* selection = Selection();
    const bool members = selection != nullptr
        && std::any_of(selection->Objects().begin(), selection->Objects().end(),
                       [](const CZM_TalvoObject* object) {
                           return object->GetTopLevelAncestor() != nullptr;
                       });
    const bool moved = RunTransform(strings::UndoMove, [field, edge](CZM_TalvoSelection& selection) {
        field == kX ? selection.SetLeft(edge) : selection.SetTop(edge);
    });
    if (moved && members && page != nullptr) {
        GetWorkspace().RefreshPropertiesAfterMove(revision);
    }
    // Not tied to the result: RunTransform can move the objects and still return false when the
    // step could not be kept.
    UpdateFromSelection();
}

// Applies a typed or stepped width or height, always from the top-left corner and whatever the
// reference point. A box from 1 to 3 set to a width of 4 then spans 1 to 5; with a right-hand
// point picked, the position to show in X goes from 3 to 5.
void CZM_TalvoPropertiesSectionUI4PosSize::ApplySize(Field field)
{
    if (GetWorkspace().GetDocument() == nullptr || !TakeEdit(field)) {
        return;
    }
    double size = 0.0;
    if (!(field == kWidth ? ReadWidth(size) : ReadHeight(size))) {
        Refuse(field);
        return;
    }
    const bool keep = keepProportions_.IsChecked();
    const bool changed = RunTransform(strings::UndoScale, [field, size, keep](CZM_TalvoSelection& selection) {
        // The top-left corner stays where it was.
        const CZM_PointD corner = selection.GetOrigin();
        field == kWidth ? selection.SetWidth(size, keep) : selection.SetHeight(size, keep);
        // Comes between the resize and the move, so that MoveTo starts from objects already
        // brought up to date with their new size.
        selection.RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection.MoveTo(corner.x, corner.y);
    });
    // Unlike a move, a resize refreshes the properties whether or not the selection holds group
    // members.
    if (changed) {
        GetWorkspace().RefreshProperties(false);
    }
    UpdateFromSelection();
}

void CZM_TalvoPropertiesSectionUI4PosSize::ApplyX()
{
    ApplyPosition(kX);
}

void CZM_TalvoPropertiesSectionUI4PosSize::ApplyY()
{
    ApplyPosition(kY);
}

void CZM_TalvoPropertiesSectionUI4PosSize::ApplyWidth()
{
    ApplySize(kWidth);
}

void CZM_TalvoPropertiesSectionUI4PosSize::ApplyHeight()
{
    ApplySize(kHeight);
}

// Distances are in inches, with positive values pointing right and down. The callers pass one
// distance and leave the other at zero. The sign selects the method and the distance passed on is
// positive: dx = -0.25 becomes MoveLeft(0.25).
void CZM_TalvoPropertiesSectionUI4PosSize::Nudge(double dx, double dy)
{
    if (GetWorkspace().GetDocument() == nullptr) {
        return;
    }
    (void)RunTransform(strings::UndoNudge, [dx, dy](CZM_TalvoSelection& selection) {
        dx<0.0 ? selection.MoveLeft(-dx) : dx> 0.0 ? selection.MoveRight(dx) : void();
        dy<0.0 ? selection.MoveUp(-dy) : dy> 0.0 ? selection.MoveDown(dy) : void();
    });
    if (CZM_TalvoSelection* selection = Selection(); selection != nullptr && !selection->IsEmpty()) {
        // Only the axis that moved is shown again, so the other field keeps its text and its
        // edited mark.
        dx != 0.0 ? ShowX(selection->GetBoundsInUnits()) : ShowY(selection->GetBoundsInUnits());
    }
}

void CZM_TalvoPropertiesSectionUI4PosSize::NudgeLeft()
{
    Nudge(-ThePreferences().nudgeIncrement, 0.0);
}

void CZM_TalvoPropertiesSectionUI4PosSize::NudgeRight()
{
    Nudge(ThePreferences().nudgeIncrement, 0.0);
}

// Y grows downwards, so up is the negative direction.
void CZM_TalvoPropertiesSectionUI4PosSize::NudgeUp()
{
    Nudge(0.0, -ThePreferences().nudgeIncrement);
}

void CZM_TalvoPropertiesSectionUI4PosSize::NudgeDown()
{
    Nudge(0.0, ThePreferences().nudgeIncrement);
}

// Shared by the six align buttons, each passing the selection method to run. The horizontal flag
// has no part in the alignment: it selects the field to renew and has to match the method's axis.
// Without the mat option the reference is the selection's own bounds, so that several objects line
// up among themselves.
void CZM_TalvoPropertiesSectionUI4PosSize::Align(void (CZM_TalvoSelection::*align)(const CZM_CornerRect&),
                                                 bool horizontal)
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    const bool toMat = ThePreferences().alignToMat;
    (void)RunTransform(strings::UndoAlign, [document, toMat, align](CZM_TalvoSelection& selection) {
        CZM_CornerRect reference = selection.GetBoundsInUnits();
        if (toMat) {
            // The cut area is kept in the mat's own frame; a vertical mat turns it.
            const bool horizontalMat = document->GetMatOrientation() == CZM_MatOrientation::Horizontal;
            // On a vertical mat the two axes change places: a cut area with left 1, top 2, right
            // 11 and bottom 23 becomes x from 2 to 23 and y from 1 to 11.
            reference = horizontalMat
                ? CZM_CornerRect {document->GetCutAreaLeft(), document->GetCutAreaTop(),
                                  document->GetCutAreaRight(), document->GetCutAreaBottom()}
                : CZM_CornerRect {document->GetCutAreaTop(), document->GetCutAreaLeft(),
                                  document->GetCutAreaBottom(), document->GetCutAreaRight()};
        }
        (selection.*align)(reference);
    });
    if (CZM_TalvoSelection* selection = Selection(); selection != nullptr && !selection->IsEmpty()) {
        horizontal ? ShowX(selection->GetBoundsInUnits()) : ShowY(selection->GetBoundsInUnits());
    }
}

void CZM_TalvoPropertiesSectionUI4PosSize::AlignLeft()
{
    Align(&CZM_TalvoSelection::AlignLeftIn, true);
}

void CZM_TalvoPropertiesSectionUI4PosSize::AlignHorizontalCenter()
{
    Align(&CZM_TalvoSelection::CenterHorizontallyIn, true);
}

void CZM_TalvoPropertiesSectionUI4PosSize::AlignRight()
{
    Align(&CZM_TalvoSelection::AlignRightIn, true);
}

void CZM_TalvoPropertiesSectionUI4PosSize::AlignTop()
{
    Align(&CZM_TalvoSelection::AlignTopIn, false);
}

void CZM_TalvoPropertiesSectionUI4PosSize::AlignVerticalCenter()
{
    Align(&CZM_TalvoSelection::CenterVerticallyIn, false);
}

void CZM_TalvoPropertiesSectionUI4PosSize::AlignBottom()
{
    Align(&CZM_TalvoSelection::AlignBottomIn, false);
}

void CZM_TalvoPropertiesSectionUI4PosSize::Rotate(double degrees)
{
    if (GetWorkspace().GetDocument() == nullptr) {
        return;
    }
    // Every object turns about the centre of the selection's bounds.
    const bool changed = RunTransform(strings::UndoRotate, [degrees](CZM_TalvoSelection& selection) {
        const CZM_PointD centre = selection.GetCenter();
        // Has to be set before Rotate. This point belongs to the selection and is separate from
        // the one picked in the panel, which has no influence on a turn.
        selection.SetReferencePoint(centre.x, centre.y);
        selection.Rotate(degrees);
    });
    // The layers list's pictures of the objects turned, and of the groups holding them.
    if (changed) {
        GetWorkspace().RefreshProperties(false);
    }
    // A turn can change the size of the bounds as well as their place: a 2 x 1 rectangle turned by
    // 45 degrees has bounds about 2.12 on each side.
    RefreshPositionAndSize();
}

void CZM_TalvoPropertiesSectionUI4PosSize::RotateClockwise()
{
    Rotate(-kTurn);
}

void CZM_TalvoPropertiesSectionUI4PosSize::RotateCounterClockwise()
{
    Rotate(kTurn);
}

// Both flips are sent to the main dialog as commands; no undo bracket is opened and no field is
// renewed here.
void CZM_TalvoPropertiesSectionUI4PosSize::FlipHorizontal()
{
    (void)GetWorkspace().GetMainDialog().SendCommand(cmd::FlipHorizontal);
}

void CZM_TalvoPropertiesSectionUI4PosSize::FlipVertical()
{
    (void)GetWorkspace().GetMainDialog().SendCommand(cmd::FlipVertical);
}

// Does not use RunTransform, because only a flag changes: nothing moves, so there is no area to
// redraw and no decoration to rebuild. The change count is used in the same way, so an undo item
// is added only if it is no longer zero.
void CZM_TalvoPropertiesSectionUI4PosSize::OnKeepProportionsClicked()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || selection->IsEmpty() || GetWorkspace().GetDocument() == nullptr) {
        return;
    }
    const bool keep = keepProportions_.IsChecked();
    GetWorkspace().FinishToolEdit();
    CZM_TalvoObject::ResetChangeCount();
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoKeepProportions), CZM_UndoMode::Items);
    // The flag travels with the saved transform: the transform undo item gives it back.
    selection->BeginTransform();
    selection->SetKeepProportions(keep);
    selection->EndTransform();
    if (undo.Recorder() != nullptr && CZM_TalvoObject::GetChangeCount(false) != 0) {
        selection->AddTransformUndoItems(*undo.Recorder());
    }
    (void)undo.Commit();
}

// The preference is the value that counts: Align reads it at its next click, and SyncAlignToMatBox
// copies it back to the box. No undo step is made for it.
void CZM_TalvoPropertiesSectionUI4PosSize::OnAlignToMatClicked()
{
    ThePreferences().alignToMat = alignToMat_.IsChecked();
    GetWorkspace().UpdateMenus();
}

// ---- Dispatch

bool CZM_TalvoPropertiesSectionUI4PosSize::OnCommand(std::uint32_t command)
{
    // Applying at each keystroke would move the object to 1 on the way to 12, so the value waits
    // until the edit ends.
    if (const int field = FieldOf(command); field >= 0) {
        // Typing: the field now holds the user's value.
        edited_[static_cast<std::size_t>(field)] = true;
        return true;
    }
    using Action = void (CZM_TalvoPropertiesSectionUI4PosSize::*)();
    // Matches kButtons entry by entry: "bRcw" is at index 10 there, and index 10 here is
    // RotateClockwise.
    static constexpr std::array<Action, 14> kActions {
        &CZM_TalvoPropertiesSectionUI4PosSize::NudgeLeft,
        &CZM_TalvoPropertiesSectionUI4PosSize::NudgeRight,
        &CZM_TalvoPropertiesSectionUI4PosSize::NudgeUp,
        &CZM_TalvoPropertiesSectionUI4PosSize::NudgeDown,
        &CZM_TalvoPropertiesSectionUI4PosSize::AlignLeft,
        &CZM_TalvoPropertiesSectionUI4PosSize::AlignHorizontalCenter,
        &CZM_TalvoPropertiesSectionUI4PosSize::AlignRight,
        &CZM_TalvoPropertiesSectionUI4PosSize::AlignTop,
        &CZM_TalvoPropertiesSectionUI4PosSize::AlignVerticalCenter,
        &CZM_TalvoPropertiesSectionUI4PosSize::AlignBottom,
        &CZM_TalvoPropertiesSectionUI4PosSize::RotateClockwise,
        &CZM_TalvoPropertiesSectionUI4PosSize::RotateCounterClockwise,
        &CZM_TalvoPropertiesSectionUI4PosSize::FlipHorizontal,
        &CZM_TalvoPropertiesSectionUI4PosSize::FlipVertical,
    };
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (kButtons[i].signature == command) {
            (this->*kActions[i])();
            return true;
        }
    }
    if (command == kKeepProportions) {
        OnKeepProportionsClicked();
        return true;
    }
    if (command == kAlignToMat) {
        OnAlignToMatClicked();
        return true;
    }
    // The reference point's code also ends here: its clicks arrive through the picker's own
    // callback and not as a command.
    return false;
}

// Applies the field that is being left; where the focus goes does not matter. Controls that are
// not fields give -1 and fall through to the default, and a field without an edit is dropped by
// TakeEdit.
void CZM_TalvoPropertiesSectionUI4PosSize::OnFocusChange(std::uint32_t /*newControl*/,
                                                         std::uint32_t previousControl)
{
    switch (FieldOf(previousControl)) {
    case kX:
        ApplyX();
        break;
    case kY:
        ApplyY();
        break;
    case kWidth:
        ApplyWidth();
        break;
    case kHeight:
        ApplyHeight();
        break;
    default:
        break;
    }
}
