/*
 * Edits the arc radius, angle and placement of the page's selection. Leaving a number field leads
 * to CommitRadius or CommitAngle, while the position list commits from OnCommand. Each change is
 * made through the recorder of an undo bracket, and the canvas and properties are refreshed only
 * if Commit succeeds. Radius and placement are also stored as defaults. UpdateFromDocument sets
 * the unit factor that both display and CommitRadius rely on.
 */
#include "canvas/optionbar/footer_section_tool_text_arch.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "foundation/strings/string.h"
#include "string_ids/node_tools.h"
#include "ui/base/four_char_code.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

namespace {

namespace Control {
constexpr std::uint32_t Radius = FourCharCode("eRad");
constexpr std::uint32_t Angle = FourCharCode("eAng");
constexpr std::uint32_t Position = FourCharCode("mPos");
}  // namespace Control

// Install is called on every access, so this code relies on it returning the same defaults each
// time.
CZM_TalvoTextObjectHooks& Defaults()
{
    return CZM_TalvoTextObjectHooks::Install();
}

}  // namespace

CZM_TalvoFooterSectionUI_ToolTextArch::CZM_TalvoFooterSectionUI_ToolTextArch(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolTextArch::~CZM_TalvoFooterSectionUI_ToolTextArch() = default;

bool CZM_TalvoFooterSectionUI_ToolTextArch::InitControls()
{
    return AttachControl(Control::Radius, radius_) && AttachControl(Control::Angle, angle_)
        && AttachControl(Control::Position, position_);
}

bool CZM_TalvoFooterSectionUI_ToolTextArch::InitValues()
{
    radius_.SetInputType(EditInputType::UnsignedDecimal);
    radius_.SetTabNotify(*this, 0xFFFF);
    (void)radius_.AttachSpinArrows(0.1, 99999, 0.25);
    KeepArrowsBesideField(radius_);
    angle_.SetInputType(EditInputType::SignedInteger);
    angle_.SetTabNotify(*this, 0xFFFF);
    (void)angle_.AttachSpinArrows(-360, 360, 15);
    KeepArrowsBesideField(angle_);
    CommitOnSteps(radius_);
    CommitOnSteps(angle_);
    (void)position_.RemoveAll();
    (void)position_.AddItemById(strings::ArchPositionTop);
    (void)position_.AddItemById(strings::ArchPositionBottom);
    // This comes last because the list needs its items before a position can be selected in it.
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolTextArch::UpdateFromDocument()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    switch (document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches) {
    case CZM_DisplayUnits::Millimetres:
        unitFactor_ = 25.4;
        radius_.SetUnit(MeasureUnit::Millimetre, false);
        break;
    case CZM_DisplayUnits::Centimetres:
        unitFactor_ = 2.54;
        radius_.SetUnit(MeasureUnit::Centimetre, false);
        break;
    default:
        unitFactor_ = 1.0;
        radius_.SetUnit(MeasureUnit::Inch, false);
        break;
    }
    // The unit has to be settled by now, since OnTextOptionChanged multiplies the radius by
    // unitFactor_.
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    OnTextOptionChanged(page != nullptr ? &page->GetSelection() : nullptr);
}

// A null selection, passed when there is no page, shows the default radius, angle 0 and the first
// position. Radii arrive in inches, so 2 shows as 50.8 in a millimetre document.
void CZM_TalvoFooterSectionUI_ToolTextArch::OnTextOptionChanged(CZM_TalvoSelection* selection)
{
    const double radius = selection != nullptr ? selection->GetArcRadius() : Defaults().GetDefaultArcRadius();
    (void)radius_.SetDouble(radius * unitFactor_, 0, 3, true);
    (void)angle_.SetInt(selection != nullptr ? selection->GetArcAngle() : 0, true);
    position_.SetCurSel(selection != nullptr ? selection->GetArcPlacement() : 0);
}

void CZM_TalvoFooterSectionUI_ToolTextArch::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl == Control::Radius) {
        CommitRadius();
    } else if (previousControl == Control::Angle) {
        CommitAngle();
    }
}

void CZM_TalvoFooterSectionUI_ToolTextArch::CommitRadius()
{
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    double value = 0.0;
    // An empty or unreadable field changes nothing and keeps its text, unlike a number of zero or
    // less, which is replaced below.
    if (page == nullptr || radius_.GetFullText().empty() || !radius_.GetDoubleChecked(value)) {
        return;
    }
    const double inches = value / unitFactor_;
    // The negated comparison refuses NaN along with zero and negative numbers.
    if (!(inches > 0.0)) {
        OnTextOptionChanged(&page->GetSelection());  // refused: the field shows the radius in use
        return;
    }
    CZM_UndoBracket undo(Workspace(), CZM_String(strings::UndoArchRadius));
    // When the selection does not take the radius, the bracket is cancelled before the default is
    // touched.
    if (!page->GetSelection().SetArcRadius(inches, undo.Recorder())) {
        undo.Cancel();
        return;
    }
    // One call sets both defaults, so the current type is handed back unchanged. It runs before
    // Commit, so the new default stays even if Commit returns false.
    Defaults().SetArcDefaults(inches, Defaults().GetDefaultArcType());
    if (undo.Commit()) {
        Workspace().RedrawCanvas(false);
        Workspace().RefreshProperties(false);
    }
    OnTextOptionChanged(&page->GetSelection());  // the field shows the radius in its unit again
}

// Works like CommitRadius, but degrees need no unit conversion and no default is stored for them.
void CZM_TalvoFooterSectionUI_ToolTextArch::CommitAngle()
{
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    int degrees = 0;
    if (page == nullptr || !angle_.GetIntChecked(degrees)) {
        return;
    }
    CZM_UndoBracket undo(Workspace(), CZM_String(strings::UndoArchAngle));
    if (!page->GetSelection().SetArcAngle(degrees, undo.Recorder())) {
        undo.Cancel();
        return;
    }
    if (undo.Commit()) {
        Workspace().RedrawCanvas(false);
        Workspace().RefreshProperties(false);
    }
}

bool CZM_TalvoFooterSectionUI_ToolTextArch::OnCommand(std::uint32_t command)
{
    if (command != Control::Position) {
        return false;
    }
    const int index = position_.GetCurSel();
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    // Only 0 and 1, top and bottom, may reach the cast to CZM_ArchType. Otherwise the command is
    // handled without effect.
    if (index < 0 || index > 1 || page == nullptr) {
        return true;
    }
    // The default is stored before the selection is changed, whatever comes of that change; the
    // default radius is handed back as it was.
    Defaults().SetArcDefaults(Defaults().GetDefaultArcRadius(), static_cast<CZM_ArchType>(index));
    CZM_UndoBracket undo(Workspace(), CZM_String(strings::UndoArchPosition));
    page->GetSelection().SetArcPlacement(index, undo.Recorder());
    // The result of SetArcPlacement is not tested, so Commit alone decides whether anything is
    // redrawn.
    if (undo.Commit()) {
        Workspace().RedrawCanvas(false);
        Workspace().RefreshProperties(false);
    }
    return true;
}
