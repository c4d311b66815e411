/*
 * Fills the style controls of the properties panel from the selected objects and writes the user's
 * changes back to them. UpdateFromSelection reads the panel's summary of the selection and shows
 * marker entries where the objects differ. List, box and button commands reach their handlers
 * through OnCommand, finished shadow field entries through OnFocusChange. Apart from the flips, an
 * edit handler ends the running tool edit, opens an undo bracket, records undo items, changes the
 * selection and commits. Objects hold the shadow size in inches, and unitFactor_ scales it for the
 * field, so SetUnits must run before that field is filled or read.
 */
#include "properties/appearance/talvo_properties_section_ui4_style.h"

#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/ascii_case.h"
#include "objects/object.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_items_state.h"
#include "properties/appearance/mixed_marker.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"
#include "workspace/edited_area.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/appearance.h"

#include <QLineEdit>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t kStyle = FourCharCode("mSty");
constexpr std::uint32_t kShadowSizeLabel = FourCharCode("sStz");
constexpr std::uint32_t kShadowSize = FourCharCode("eStz");
constexpr std::uint32_t kShadowMiterLabel = FourCharCode("sStm");
constexpr std::uint32_t kShadowMiter = FourCharCode("eStm");
constexpr std::uint32_t kFlipH = FourCharCode("bFlh");
constexpr std::uint32_t kFlipV = FourCharCode("bFlv");
constexpr std::uint32_t kWeld = FourCharCode("cWld");
constexpr std::uint32_t kCutType = FourCharCode("mEcd");
constexpr std::uint32_t kToolLabel = FourCharCode("sTol");
constexpr std::uint32_t kTool = FourCharCode("mTol");

// Undo item modes: 2 the stroke, 4 the weld (which the undo draws nothing for), 5 the cut type,
// 6 the tool.
constexpr int kStrokeItems = 2;
constexpr int kWeldItems = CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::kWeld;
constexpr int kCutTypeItems = 5;
constexpr int kToolItems = 6;

// One row of the style list: its text, and the style and shadow corner that choosing it applies.
// The position in kStyles is the list index, so the list needs no other lookup.
struct StyleItem {
    StringId text;
    CZM_ObjectStyle style;
    int shadowType;  // -1: the shadow type stays
};

// StyleIndex computes these positions by arithmetic, so the order is fixed: the shadow corners at
// 1 to 3, blackout at 4, the shadow blackout corners at 5 to 7. Eight rows also put the mixed
// marker at index 8, which is kStyleMixedIndex. A new or moved row means changing StyleIndex, and
// a new one kStyleMixedIndex too.
constexpr std::array<StyleItem, 8> kStyles {{
    {strings::StyleNormal, CZM_ObjectStyle::Normal, -1},
    {strings::StyleShadowPointed, CZM_ObjectStyle::Shadow, int(CZM_ShadowCorner::Pointed)},
    {strings::StyleShadowRounded, CZM_ObjectStyle::Shadow, int(CZM_ShadowCorner::Rounded)},
    {strings::StyleShadowStraight, CZM_ObjectStyle::Shadow, int(CZM_ShadowCorner::Straight)},
    {strings::StyleBlackout, CZM_ObjectStyle::Blackout, -1},
    {strings::StyleShadowBlackoutPointed, CZM_ObjectStyle::ShadowBlackout, int(CZM_ShadowCorner::Pointed)},
    {strings::StyleShadowBlackoutRounded, CZM_ObjectStyle::ShadowBlackout, int(CZM_ShadowCorner::Rounded)},
    {strings::StyleShadowBlackoutStraight, CZM_ObjectStyle::ShadowBlackout, int(CZM_ShadowCorner::Straight)},
}};

// Runs parallel to kCutTypeValues: the text at a position here names the value at the same
// position there. IndexFromCutType repeats that order in its switch, and five entries leave index
// 5, kCutTypeMixedIndex, for the marker.
constexpr std::array<StringId, 5> kCutTypes {strings::CutTypeCut, strings::CutTypeDraw,
                                             strings::CutTypePrintCutContour, strings::CutTypePrintCutPrint,
                                             strings::CutTypeCutNoPrint};
constexpr std::array<CZM_CutDrawType, 5> kCutTypeValues {
    CZM_CutDrawType::Cut, CZM_CutDrawType::Draw, CZM_CutDrawType::PrintCutCut, CZM_CutDrawType::PrintCutPrint,
    CZM_CutDrawType::ColorLayerKeyCut};

bool HasShadow(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Shadow || style == CZM_ObjectStyle::ShadowBlackout;
}

/// The list index that shows a style and shadow type.
int StyleIndex(CZM_ObjectStyle style, CZM_ShadowCorner corner)
{
    // Follows the corner order in kStyles; a corner that is neither pointed nor rounded counts as
    // straight. A shadow blackout with rounded corners gives 5 + 1 = 6, the row of
    // StyleShadowBlackoutRounded.
    const int byCorner = corner == CZM_ShadowCorner::Pointed ? 0
        : corner == CZM_ShadowCorner::Rounded                ? 1
                                                             : 2;
    switch (style) {
    case CZM_ObjectStyle::Shadow:
        return 1 + byCorner;
    case CZM_ObjectStyle::Blackout:
        return 4;
    case CZM_ObjectStyle::ShadowBlackout:
        return 5 + byCorner;
    // Normal has no case of its own and lands here, as does any style that is not listed above.
    default:
        return 0;
    }
}

}  // namespace

CZM_TalvoPropertiesSectionUI4Style::CZM_TalvoPropertiesSectionUI4Style(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Style, kWindowName, kPaneNumber, 218)
{ }

CZM_TalvoPropertiesSectionUI4Style::~CZM_TalvoPropertiesSectionUI4Style() = default;

// Null when there is no document or no current page, so the edit handlers test the result before
// they touch anything. The page is asked for only once a document is known to exist.
CZM_TalvoSelection* CZM_TalvoPropertiesSectionUI4Style::Selection() const
{
    CZM_TalvoPage* page = GetWorkspace().GetDocument() != nullptr ? GetWorkspace().GetCurrentPage() : nullptr;
    return page != nullptr ? &page->GetSelection() : nullptr;
}

bool CZM_TalvoPropertiesSectionUI4Style::CreateControls()
{
    bool all = true;
    const auto bind = [&](std::uint32_t signature, CZM_Control& control, int tip) {
        // The call stands to the left of &&, so the remaining controls are still attached after
        // one has failed. With the operands swapped, the first failure would leave the later ones
        // unattached.
        all = AttachControl(signature, control) && all;
        // A tip of 0 means that the control gets no help tag, as for the labels.
        if (tip != 0) {
            (void)SetControlHelpTag(control, StringId {tip});
        }
    };
    bind(kStyle, style_, IdNumber(strings::TipStyle));
    bind(kShadowSizeLabel, shadowSizeLabel_, 0);
    bind(kShadowSize, shadowSize_, IdNumber(strings::TipShadowSize));
    bind(kShadowMiterLabel, shadowMiterLabel_, 0);
    bind(kShadowMiter, shadowMiter_, IdNumber(strings::TipShadowMiter));
    bind(kFlipH, flipH_, IdNumber(strings::TipFlipHorizontal));
    bind(kFlipV, flipV_, IdNumber(strings::TipFlipVertical));
    bind(kWeld, weld_, IdNumber(strings::TipWeld));
    bind(kCutType, cutType_, IdNumber(strings::TipCutType));
    bind(kToolLabel, toolLabel_, 0);
    bind(kTool, tool_, 0);
    return all;
}

bool CZM_TalvoPropertiesSectionUI4Style::LayoutControls()
{
    // Emptied before it is filled, so that a second call does not add the rows twice and shift the
    // indexes that StyleIndex relies on.
    style_.RemoveAll();
    for (const StyleItem& item : kStyles) {
        style_.AddItemById(item.text);
    }
    style_.SetCurSel(0);
    tool_.RemoveAll();
    (void)shadowSize_.SetInputType(EditInputType::SignedDecimal);
    (void)shadowSize_.AttachSpinArrows(0, 10, 0.05);
    shadowSize_.SetPrecision(3);
    (void)shadowMiter_.SetInputType(EditInputType::SignedDecimal);
    (void)shadowMiter_.AttachSpinArrows(0, 10, 1);
    for (CZM_ControlEditBox* field :
         std::initializer_list<CZM_ControlEditBox*> {&shadowSize_, &shadowMiter_}) {
        field->SetTabNotify(*this, 0xFFFFFFFF);
        // The lambdas below keep their own copy of the signature, since this local is gone by the
        // time they run. They pass it as the control being left, so arrow steps and finished
        // typing both end in the same OnFocusChange path.
        const std::uint32_t signature = field->GetSignature();
        field->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
        if (auto* edit = qobject_cast<QLineEdit*>(field->GetWidget())) {
            // The line edit is also the context object of the connection, so Qt drops the
            // connection when the edit is destroyed.
            QObject::connect(edit, &QLineEdit::editingFinished, edit,
                             [this, signature] { OnFocusChange(0, signature); });
        }
    }
    (void)flipH_.SetIcon("flip_h", 0);
    (void)flipV_.SetIcon("flip_v", 0);
    cutType_.RemoveAll();
    for (StringId item : kCutTypes) {
        cutType_.AddItemById(item);
    }
    cutType_.SetCurSel(0);
    // The cutter settings give no tool names, so the tool list has nothing to offer.
    toolLabel_.Show(false);
    tool_.Show(false);
    return true;
}

// Sets unitFactor_ to the number of display units in an inch. In millimetres a shadow of 0.5 inch
// shows as 0.5 * 25.4 = 12.7, and a typed 12.7 goes back as 0.5. The spin ranges are set for each
// unit and are not conversions of one another: 200 mm equals 20 cm, but 10 inches are 254 mm.
void CZM_TalvoPropertiesSectionUI4Style::SetUnits(int units)
{
    switch (units) {
    case 0:
        shadowSize_.SetSpinRange(0, 10, 0.05);
        unitFactor_ = 1.0;
        shadowSize_.SetUnit(MeasureUnit::Inch, true);
        break;
    case 1:
        shadowSize_.SetSpinRange(0, 200, 5);
        unitFactor_ = 25.4;
        shadowSize_.SetUnit(MeasureUnit::Millimetre, true);
        break;
    case 2:
        shadowSize_.SetSpinRange(0, 20, 0.2);
        unitFactor_ = 2.54;
        shadowSize_.SetUnit(MeasureUnit::Centimetre, true);
        break;
    default:
        shadowSize_.SetUnit(MeasureUnit::Inch, true);
        break;
    }
}

void CZM_TalvoPropertiesSectionUI4Style::OnUnitsChanged()
{
    // Without a document the field keeps its last unit and factor.
    if (const CZM_TalvoDocument* document = GetWorkspace().GetDocument()) {
        SetUnits(int(document->GetUnits()));
    }
}

void CZM_TalvoPropertiesSectionUI4Style::OnCutterChanged()
{
    // Set before the marker call, which uses the count as the marker's index. With one tool the
    // marker belongs at index 1.
    toolCount_ = 1;
    ShowToolMixedMarker(false);
    toolLabel_.Show(false);
    tool_.Show(false);
}

CZM_CutDrawType CZM_TalvoPropertiesSectionUI4Style::CutTypeFromIndex(int index)
{
    // The bounds test covers both a list with no choice (-1) and the marker at index 5: either
    // gives Mixed instead of a read outside the table.
    return index >= 0 && index < int(kCutTypeValues.size()) ? kCutTypeValues[std::size_t(index)]
                                                            : CZM_CutDrawType::Mixed;
}

int CZM_TalvoPropertiesSectionUI4Style::IndexFromCutType(CZM_CutDrawType type)
{
    switch (type) {
    case CZM_CutDrawType::Cut:
        return 0;
    case CZM_CutDrawType::Draw:
        return 1;
    // Score has no row of its own and shares the one for the print-and-cut contour. The way back
    // is therefore not exact: CutTypeFromIndex gives PrintCutCut for index 2.
    case CZM_CutDrawType::Score:
    case CZM_CutDrawType::PrintCutCut:
        return 2;
    case CZM_CutDrawType::PrintCutPrint:
        return 3;
    case CZM_CutDrawType::ColorLayerKeyCut:
        return 4;
    // Mixed, and any type without a row, maps to the marker's index, which is a valid choice only
    // while the marker is in the list.
    default:
        return kCutTypeMixedIndex;
    }
}

void CZM_TalvoPropertiesSectionUI4Style::ShowShadowFields(bool size, bool miter)
{
    shadowSizeLabel_.Show(size);
    shadowSize_.Show(size);
    shadowMiterLabel_.Show(miter);
    shadowMiter_.Show(miter);
    // Each field sits in a box with its arrows; the box goes too, so nothing keeps its room.
    for (auto [field, visible] : {std::pair<CZM_Control*, bool> {&shadowSize_, size},
                                  std::pair<CZM_Control*, bool> {&shadowMiter_, miter}}) {
        QWidget* widget = field->GetWidget();
        // The box is recognised by an object name that ends in "Box". A field placed straight in
        // the pane has the pane as its parent, and hiding that would take the whole section away.
        if (QWidget* box = widget != nullptr ? widget->parentWidget() : nullptr;
            box != nullptr && box != GetPaneView() && box->objectName().endsWith(QLatin1String("Box"))) {
            box->setVisible(visible);
        }
    }
}

void CZM_TalvoPropertiesSectionUI4Style::EnableControls(bool enabled)
{
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&style_, &shadowSize_, &weld_, &flipH_,
                                                                     &flipV_, &cutType_, &tool_}) {
        control->Enable(enabled);
    }
}

void CZM_TalvoPropertiesSectionUI4Style::UpdateFromSelection()
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    // Must come before the size is shown below, because that multiplies by unitFactor_.
    SetUnits(int(document->GetUnits()));
    CZM_TalvoSelection* selection = Selection();
    // Without objects there is no summary to show, so the lists drop their markers, the shadow
    // fields go and the controls are disabled.
    if (selection == nullptr || !selection->HasLeafObjects()) {
        ShowCutTypeMixedMarker(false);
        cutType_.SetCurSel(IndexFromCutType(CurrentStyleRecord().GetCutType()));
        ShowStyleMixedMarker(false);
        style_.SetCurSel(0);
        ShowShadowFields(false, false);
        EnableControls(false);
        return;
    }
    // The summary pairs each value with whether the objects differ in it. A value is used for
    // display only when its property is not mixed.
    const CZM_SelectionSummary& common = GetPanel().SummaryOf(*selection);
    const CZM_ObjectStyle style = common.style.value;
    const CZM_ShadowCorner corner = common.shadowType.value;
    const double size = common.shadowSize.value;
    const double miter = common.shadowMiter.value;
    const bool styleMixed = common.style.IsMixed();
    const bool cornerMixed = common.shadowType.IsMixed();
    const bool sizeMixed = common.shadowSize.IsMixed();
    const bool miterMixed = common.shadowMiter.IsMixed();
    // One list row stands for style and corner together, so a difference in either makes the row
    // mixed.
    const bool mixed = styleMixed || cornerMixed;
    // The marker has to be in the list before its index can be chosen: the styles themselves end
    // at index 7.
    ShowStyleMixedMarker(mixed);
    style_.SetCurSel(mixed ? kStyleMixedIndex : StyleIndex(style, corner));
    // The question mark is text that the entry handlers ignore, so leaving the field without
    // typing keeps each object's own size.
    if (sizeMixed) {
        (void)shadowSize_.SetTextUtf8("?", true);
    } else {
        (void)shadowSize_.ShowValue(size * unitFactor_, 0, 3, true);
    }
    if (miterMixed) {
        (void)shadowMiter_.SetText("?", true);
    } else {
        (void)shadowMiter_.SetDouble(miter, 0, 3, true);
    }
    // A mixed row hides both fields even if all the objects have a shadow, for example one pointed
    // and one rounded. The miter shows only for pointed corners.
    const bool shadow = !mixed && HasShadow(style);
    ShowShadowFields(shadow, shadow && corner == CZM_ShadowCorner::Pointed);

    if (common.weld.IsMixed()) {
        weld_.SetValue(CZM_ControlCheckBox::kMixed, true);
    } else {
        weld_.SetValue(common.weld.value ? 1 : 0, true);
    }
    const bool typeMixed = common.cutDrawType.IsMixed();
    ShowCutTypeMixedMarker(typeMixed);
    cutType_.SetCurSel(typeMixed ? kCutTypeMixedIndex : IndexFromCutType(common.cutDrawType.value));
    EnableControls(true);
}

void CZM_TalvoPropertiesSectionUI4Style::ShowStyleMixedMarker(bool mixed)
{
    ShowMixedMarker(style_, kStyleMixedIndex, mixed);
}

void CZM_TalvoPropertiesSectionUI4Style::ShowCutTypeMixedMarker(bool mixed)
{
    ShowMixedMarker(cutType_, kCutTypeMixedIndex, mixed);
}

void CZM_TalvoPropertiesSectionUI4Style::ShowToolMixedMarker(bool mixed)
{
    // The marker comes right after the last tool, so its index moves with toolCount_ rather than
    // being a constant.
    ShowMixedMarker(tool_, toolCount_, mixed);
}

// ---- Edits

bool CZM_TalvoPropertiesSectionUI4Style::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kFlipH:
        FlipHorizontal();
        return true;
    case kFlipV:
        FlipVertical();
        return true;
    case kWeld:
        OnWeldChanged();
        return true;
    case kCutType:
        OnCutTypeChanged();
        return true;
    case kStyle:
        OnStyleChanged();
        return true;
    case kTool:
        OnToolChanged();
        return true;
    // The shadow fields have no case here, since their entries arrive through OnFocusChange.
    default:
        return false;
    }
}

void CZM_TalvoPropertiesSectionUI4Style::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // Only the control being left matters, which is why the field events can pass 0 for the new
    // one.
    if (previousControl == kShadowSize) {
        OnShadowSizeEntered();
    } else if (previousControl == kShadowMiter) {
        OnShadowMiterEntered();
    }
}

// The flip is sent on as a command of the main dialog, so this section records no undo items for
// it.
void CZM_TalvoPropertiesSectionUI4Style::FlipHorizontal()
{
    (void)GetWorkspace().GetMainDialog().SendCommand(cmd::FlipHorizontal);
}

void CZM_TalvoPropertiesSectionUI4Style::FlipVertical()
{
    (void)GetWorkspace().GetMainDialog().SendCommand(cmd::FlipVertical);
}

void CZM_TalvoPropertiesSectionUI4Style::OnWeldChanged()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        return;
    }
    // Only 1 counts as on; the mixed state would give false. The box is read before the tool edit
    // ends, so nothing that follows can alter the user's choice.
    const bool weld = weld_.GetValue() == 1;
    GetWorkspace().FinishToolEdit();
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoWeld));
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        // Recorded before SetWeld, while the objects still hold their old flags. Without a
        // recorder the change is still made, but no items are added here.
        selection->AddAppearanceSimpleUndoItems(*recorder, kWeldItems);
        CZM_TalvoObject::ResetChangeCount();
    }
    selection->SetWeld(weld);
    (void)undo.Commit();
}

void CZM_TalvoPropertiesSectionUI4Style::OnCutTypeChanged()
{
    CZM_TalvoSelection* selection = Selection();
    const int index = cutType_.GetCurSel();
    if (selection == nullptr || index < 0) {
        return;
    }
    const CZM_CutDrawType type = CutTypeFromIndex(index);
    GetWorkspace().FinishToolEdit();
    // Built before any object changes and redrawn only once the commit has succeeded.
    const CZM_EditedArea edited(GetWorkspace(), selection->Objects());
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoCutType));
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        selection->AddAppearanceSimpleUndoItems(*recorder, kCutTypeItems);
        // Drawing also gives the outlines a pen stroke, which an undo must take back too.
        if (type == CZM_CutDrawType::Draw) {
            selection->AddAppearanceSimpleUndoItems(*recorder, kStrokeItems);
        }
        CZM_TalvoObject::ResetChangeCount();
    }
    selection->SetCutDrawType(type);
    // Done inside the same bracket as the cut type, so that one undo step covers both changes.
    if (type == CZM_CutDrawType::Draw) {
        selection->SetStrokeType(CZM_StrokeType::Pen);
    }
    // Once a real type has been applied to the whole selection, there is no difference left to
    // mark.
    if (type != CZM_CutDrawType::Mixed) {
        ShowCutTypeMixedMarker(false);
    }
    if (undo.Commit()) {
        edited.Redraw();
    }
}

void CZM_TalvoPropertiesSectionUI4Style::OnStyleChanged()
{
    CZM_TalvoSelection* selection = Selection();
    CZM_TalvoPage* page = GetWorkspace().GetCurrentPage();
    const int index = style_.GetCurSel();
    // The marker only says that the objects differ: choosing it changes none of them.
    if (selection == nullptr || page == nullptr || index < 0 || index >= int(kStyles.size())) {
        return;
    }
    const StyleItem& item = kStyles[std::size_t(index)];
    GetWorkspace().FinishToolEdit();
    const CZM_EditedArea edited(GetWorkspace(), selection->Objects());
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoOutlineStyle));
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        selection->AddAppearanceUndoItems(*recorder);
        CZM_TalvoObject::ResetChangeCount();
    }
    // Normal and blackout rows carry -1 and leave the corners alone. Index 6, by contrast, takes
    // the other branch with ShadowBlackout and the rounded corner.
    if (item.shadowType < 0) {
        selection->SetStyle(item.style);
    } else {
        // The corner first: the style then grows each shadow once, with it.
        selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection->SetShadowType(CZM_ShadowCorner(item.shadowType));
        selection->SetStyle(item.style);
    }
    ShowStyleMixedMarker(false);
    if (undo.Commit()) {
        edited.Redraw();
        GetWorkspace().RefreshProperties(false);
    }
    // Taken from the chosen row and not read back from the selection, so the fields follow the
    // list even when Commit returns false and no refresh runs.
    const bool shadow = HasShadow(item.style);
    ShowShadowFields(shadow, shadow && item.shadowType == int(CZM_ShadowCorner::Pointed));
}

void CZM_TalvoPropertiesSectionUI4Style::OnShadowSizeEntered()
{
    CZM_TalvoSelection* selection = Selection();
    const std::string text = shadowSize_.GetFullText();
    // An empty field or the question mark of a mixed selection is no new value, so leaving the
    // field must not start an undo step.
    if (selection == nullptr || text.empty() || AsciiCaseCompare(text.c_str(), "?") == 0) {
        return;
    }
    double value = 0.0;
    if (!shadowSize_.GetDoubleChecked(value) || !std::isfinite(value)) {
        return;
    }
    // Back to the inches that the objects hold: 5 typed in centimetres becomes 5 / 2.54, about
    // 1.97.
    const double inches = value / unitFactor_;
    GetWorkspace().FinishToolEdit();
    const CZM_EditedArea edited(GetWorkspace(), selection->Objects());
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoShadowSize));
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        selection->AddAppearanceUndoItems(*recorder);
        CZM_TalvoObject::ResetChangeCount();
    }
    selection->SetShadowSize(inches);
    // The query needs this argument, but only its answer is used here.
    CZM_ShadowCorner corner = CZM_ShadowCorner::Pointed;
    ShowStyleMixedMarker(selection->GetCommonShadowType(corner) == CZM_QueryAnswer::Mixed);
    if (undo.Commit()) {
        edited.Redraw();
        GetWorkspace().RefreshProperties(false);
    }
}

void CZM_TalvoPropertiesSectionUI4Style::OnShadowMiterEntered()
{
    CZM_TalvoSelection* selection = Selection();
    const std::string text = shadowMiter_.GetFullText();
    if (selection == nullptr || text.empty() || text == "?") {
        return;
    }
    double miter = 0.0;
    // Zero is accepted. For refused text, UpdateFromSelection writes the selection's miter over
    // what was typed, or the question mark if the objects differ. The number has no unit, so
    // unitFactor_ plays no part.
    if (!shadowMiter_.GetDoubleChecked(miter) || !std::isfinite(miter) || miter < 0.0) {
        UpdateFromSelection();
        return;
    }
    GetWorkspace().FinishToolEdit();
    const CZM_EditedArea edited(GetWorkspace(), selection->Objects());
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoShadowMiter));
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        selection->AddAppearanceUndoItems(*recorder);
        CZM_TalvoObject::ResetChangeCount();
    }
    selection->SetShadowMiter(miter);
    if (undo.Commit()) {
        edited.Redraw();
        GetWorkspace().RefreshProperties(false);
    }
}

void CZM_TalvoPropertiesSectionUI4Style::OnToolChanged()
{
    CZM_TalvoSelection* selection = Selection();
    const int index = tool_.GetCurSel();
    // The marker sits at index toolCount_, so the upper bound turns it away. With a count of 1
    // only index 0 gets through.
    if (selection == nullptr || index < 0 || index >= toolCount_) {
        return;
    }
    GetWorkspace().FinishToolEdit();
    CZM_UndoBracket undo(GetWorkspace(), CZM_String(strings::UndoTool));
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        selection->AddAppearanceSimpleUndoItems(*recorder, kToolItems);
        CZM_TalvoObject::ResetChangeCount();
    }
    // The list index itself is passed as the tool, so the order of the list decides which tool an
    // object gets.
    selection->SetTool(index);
    (void)undo.Commit();
}
