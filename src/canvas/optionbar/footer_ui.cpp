/*
 * Holds one section per slot and shows at most one of them, the one for the current tool. Start-up
 * creates the sections and then a detached pane for each; after that, changing tools only adds and
 * removes child panes. The workspace's footer kind is turned into a slot, the slot into a section,
 * and that section is refilled as it enters. Later document, selection and zoom changes go to
 * current_ alone, so hidden sections may be out of date until they are shown again.
 */
#include "canvas/optionbar/footer_ui.h"

#include "canvas/optionbar/footer_section_tool_arrow.h"
#include "canvas/optionbar/footer_section_tool_crop.h"
#include "canvas/optionbar/footer_section_tool_draw.h"
#include "canvas/optionbar/footer_section_tool_dropper.h"
#include "canvas/optionbar/footer_section_tool_erase.h"
#include "canvas/optionbar/footer_section_tool_freehand.h"
#include "canvas/optionbar/footer_section_tool_node.h"
#include "canvas/optionbar/footer_section_tool_ruler.h"
#include "canvas/optionbar/footer_section_tool_shapes.h"
#include "canvas/optionbar/footer_section_tool_stencil_bridge.h"
#include "canvas/optionbar/footer_section_tool_text_arch.h"
#include "canvas/optionbar/footer_section_tool_text_path.h"
#include "canvas/optionbar/footer_section_tool_tip.h"
#include "canvas/optionbar/footer_section_tool_zoom.h"
#include "canvas/optionbar/footer_section_ui.h"
#include "canvas/optionbar/spiral_options_section.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_placeholder.h"
#include "workspace/workspace_ui.h"

#include <QWidget>

#include <iterator>

namespace {

// Many section windows use this same pane code, so the window name is what tells their panes
// apart.
constexpr std::uint32_t kSectionPane = FourCharCode("vFtn");

// Ties a tool, its footer kind and its slot together. The table is searched both by tool and by
// kind, so each of the two should appear in one row only; the first match wins.
struct FooterRow {
    int footerKind;
    CZM_ToolKind tool;
    CZM_FooterSlot slot;
};

using K = CZM_ToolKind;
using S = CZM_FooterSlot;

/// Tools with a section of their own, and the footer kind the workspace passes for each.
constexpr FooterRow kRows[] = {
    {1, K::Arrow, S::Arrow},         {2, K::ArrowNode, S::Node},
    {4, K::Zoom, S::Zoom},           {5, K::DrawBezier, S::Pen},
    {7, K::Freehand, S::Freehand},   {8, K::Brush, S::Brush},
    {9, K::Erase, S::Eraser},        {13, K::Dropper, S::Dropper},
    {15, K::Ruler, S::Ruler},        {17, K::ShapeRoundRect, S::RoundRect},
    {19, K::ShapeStar, S::Star},     {20, K::ShapePolygon, S::Polygon},
    {23, K::ShapeSpiral, S::Spiral}, {24, K::Stencil, S::StencilBridge},
    {25, K::Crop, S::Crop},          {26, K::TextArch, S::TextArch},
    {27, K::TextPath, S::TextPath},
};

/// Tools that show the plain section, under footer kinds of their own.
constexpr std::pair<int, CZM_ToolKind> kPlainRows[] = {
    {3, K::Text},   {6, K::Hand},       {10, K::Gradient},    {11, K::Cut},           {12, K::Distort},
    {14, K::Lasso}, {16, K::ShapeRect}, {18, K::ShapeCircle}, {21, K::ShapeTriangle},
};

/// The order in which the bar cuts its sections' panes.
constexpr CZM_FooterSlot kPaneOrder[] = {
    S::Plain, S::Arrow,  S::Node,    S::Zoom,          S::Pen,      S::Freehand,
    S::Brush, S::Eraser, S::Ruler,   S::RoundRect,     S::Polygon,  S::Spiral,
    S::Star,  S::Crop,   S::Dropper, S::StencilBridge, S::TextArch, S::TextPath,
};
// Checks the count only, so a slot listed twice in place of another would still compile. A slot
// left out of the list never gets a pane from OnInitDialog.
static_assert(std::size(kPaneOrder) == kFooterSlotCount);

// The enumerator's value is the position in sections_, so the slots must be numbered from 0
// without gaps.
std::size_t Index(CZM_FooterSlot slot)
{
    return static_cast<std::size_t>(slot);
}

}  // namespace

CZM_TalvoFooterUI::CZM_TalvoFooterUI(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{ }

// The sections point back to this bar, so they are destroyed here, while the bar's members still
// exist. current_ points at one of them and is cleared first.
CZM_TalvoFooterUI::~CZM_TalvoFooterUI()
{
    current_ = nullptr;
    for (std::unique_ptr<CZM_TalvoFooterSectionUI>& section : sections_) {
        section.reset();
    }
}

// Looks among the tools with their own section, then among the plain ones: Zoom gives 4 and Hand
// gives 6. A tool in neither table gives no value, which is not the same as kind 0.
std::optional<int> CZM_TalvoFooterUI::FooterKindForTool(CZM_ToolKind tool)
{
    for (const FooterRow& row : kRows) {
        if (row.tool == tool) {
            return row.footerKind;
        }
    }
    for (const auto& [kind, plainTool] : kPlainRows) {
        if (plainTool == tool) {
            return kind;
        }
    }
    return std::nullopt;
}

// Kind 0 means no section at all. A kind found in kRows gives its slot, so 4 gives Zoom; any other
// number gives Plain. That is how 6, which stands only in kPlainRows, gets the plain section, and
// an unknown number does too.
std::optional<CZM_FooterSlot> CZM_TalvoFooterUI::SlotForFooterKind(int footerKind)
{
    if (footerKind == 0) {
        return std::nullopt;
    }
    for (const FooterRow& row : kRows) {
        if (row.footerKind == footerKind) {
            return row.slot;
        }
    }
    return CZM_FooterSlot::Plain;
}

CZM_FooterSectionWindow CZM_TalvoFooterUI::WindowOf(CZM_FooterSlot slot)
{
    switch (slot) {
    case S::Plain:
        // The plain section is cut from the same window, under the same pane code, as the bar
        // itself in Embed.
        return {kWindowName, kPaneCode, kDialogNumber};
    case S::Arrow:
        return {"IDD_FOOTER_TOOL_ARROW4", FourCharCode("vFta"), 2966};
    case S::Node:
        return {"IDD_FOOTER_TOOL_ARROWNODE4", kSectionPane, 2967};
    case S::Zoom:
        return {"IDD_FOOTER_TOOL_ZOOM4", FourCharCode("vFtz"), 2968};
    case S::Pen:
        return {"IDD_FOOTER_TOOL_DRAW4", kSectionPane, 2974};
    case S::Freehand:
        return {"IDD_FOOTER_TOOL_FREEHAND4", kSectionPane, 2979};
    case S::Brush:
        return {"IDD_FOOTER_TOOL_BRUSH4", kSectionPane, 2978};
    case S::Eraser:
        return {"IDD_FOOTER_TOOL_ERASE4", kSectionPane, 2980};
    case S::Ruler:
        return {"IDD_FOOTER_TOOL_RULER4", kSectionPane, 2981};
    case S::StencilBridge:
        return {"IDD_FOOTER_TOOL_STENCIL4", kSectionPane, 2988};
    case S::TextArch:
        return {"IDD_FOOTER_TOOL_TEXTARCH4", kSectionPane, 2989};
    case S::TextPath:
        return {"IDD_FOOTER_TOOL_TEXTPATH4", kSectionPane, 2990};
    case S::RoundRect:
        return {"IDD_FOOTER_TOOL_SHAPEROUNDRECT4", kSectionPane, 2975};
    case S::Star:
        return {"IDD_FOOTER_TOOL_SHAPESTAR4", kSectionPane, 2976};
    case S::Polygon:
        return {"IDD_FOOTER_TOOL_SHAPEPOLYGON4", kSectionPane, 2977};
    case S::Spiral:
        // This section's class carries its own window name and codes, so they are changed there
        // and not in this switch.
        return {CZM_TalvoFooterSectionUI_ToolShapeSpiral::kWindowName,
                CZM_TalvoFooterSectionUI_ToolShapeSpiral::kPaneCode,
                CZM_TalvoFooterSectionUI_ToolShapeSpiral::kDialogNumber};
    case S::Crop:
        return {"IDD_FOOTER_TOOL_CROP4", kSectionPane, 2984};
    case S::Dropper:
        return {"IDD_FOOTER_TOOL_DROPPER4", kSectionPane, 2985};
    }
    // Reached only by a value outside the listed slots, which is treated as Plain.
    return {kWindowName, kPaneCode, kDialogNumber};
}

// Fills four slots. The others stay null, which the code that walks or shows the sections checks
// for, so their tools get an empty bar.
void CZM_TalvoFooterUI::CreateSections()
{
    SetSection(S::Plain, std::make_unique<CZM_TalvoFooterSectionUI>(workspace_));
    SetSection(S::Arrow, std::make_unique<CZM_TalvoFooterSectionUI_ToolArrow>(workspace_));
    SetSection(S::Node, std::make_unique<CZM_TalvoFooterSectionUI_ToolArrowNode>(workspace_));
    SetSection(S::Zoom, std::make_unique<CZM_TalvoFooterSectionUI_ToolZoom>(workspace_));
}

// Takes ownership of the section and destroys the one that was in the slot, so a slot should be
// filled before its section is ever on show. Null empties the slot.
void CZM_TalvoFooterUI::SetSection(CZM_FooterSlot slot, std::unique_ptr<CZM_TalvoFooterSectionUI> section)
{
    if (section != nullptr) {
        // Done before the move below, after which the parameter no longer holds the section.
        section->SetBar(this);
    }
    sections_[Index(slot)] = std::move(section);
}

CZM_TalvoFooterSectionUI* CZM_TalvoFooterUI::GetSection(CZM_FooterSlot slot) const
{
    return sections_[Index(slot)].get();
}

bool CZM_TalvoFooterUI::OnInitDialog()
{
    // The loop below makes panes only for sections that exist, so they have to be created first.
    CreateSections();
    // Each pane's creation runs its section's OnInitDialog, which binds and fills its controls.
    for (const CZM_FooterSlot slot : kPaneOrder) {
        if (CZM_TalvoFooterSectionUI* section = GetSection(slot)) {
            // A section whose window is missing stays out of the bar; the others still come.
            const CZM_FooterSectionWindow window = WindowOf(slot);
            (void)section->CreatePaneDetached(window.windowName, window.paneCode, window.dialogNumber);
        }
    }
    return true;
}

bool CZM_TalvoFooterUI::InitControls()
{
    // Starts just past Plain, whose section is the bare base class. This binds controls without
    // filling them, unlike a section's OnInitDialog, and one failure does not stop the rest.
    for (std::size_t i = Index(S::Plain) + 1; i < sections_.size(); ++i) {
        if (sections_[i] != nullptr) {
            (void)sections_[i]->InitControls();
        }
    }
    return true;
}

bool CZM_TalvoFooterUI::Embed()
{
    CZM_ControlPlaceholder placeholder;
    // The placeholder is looked up first, so a window without one returns before any pane is
    // created.
    if (!placeholder.AttachInWindow(kPlaceholder, workspace_.GetWindowRef(), workspace_.GetDialogNumber())) {
        return false;
    }
    // On failure the placeholder has not been touched and stays in the workspace window.
    if (!CreatePaneDetached(kWindowName, kPaneCode, kDialogNumber)) {
        return false;
    }
    return placeholder.ReplaceWith(GetPaneView());
}

ZM_RECT CZM_TalvoFooterUI::GetFrame() const
{
    const QWidget* view = GetPaneView();
    if (view == nullptr) {
        return {};
    }
    const QRect frame = view->geometry();
    // Right and bottom are computed because QRect::right() is one less than left plus width. A
    // pane at left 10 with width 200 gives 210 here, where right() would give 209.
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CZM_TalvoFooterUI::ShowSectionForTool(int footerKind)
{
    // Asking for the kind already recorded changes nothing: the section is neither refilled nor
    // told again that it is shown.
    if (footerKind == currentKind_) {
        return;
    }
    (void)HideCurrentSection();
    // Recorded before the slot is looked up, so it holds the requested kind even when the bar ends
    // up empty.
    currentKind_ = footerKind;
    const std::optional<CZM_FooterSlot> slot = SlotForFooterKind(footerKind);
    if (!slot) {
        return;
    }
    CZM_TalvoFooterSectionUI* section = GetSection(*slot);
    // AddChildPane stands last because it changes the bar; it runs only once there is a section
    // and a bar pane to hold it.
    if (section == nullptr || section == current_ || GetPaneView() == nullptr
        || !AddChildPane(*section, nullptr)) {
        return;
    }
    // While hidden, the section received no document or selection changes, so it is refilled
    // before it hears that it is shown.
    section->UpdateFromDocument();
    section->OnShow(true);
    // Set last, so changes forwarded through current_ reach the section only after it is filled
    // and shown.
    current_ = section;
}

void CZM_TalvoFooterUI::ShowSectionForToolKind(CZM_ToolKind tool)
{
    // A tool without a footer kind leaves the present section in place, whereas kind 0 passed to
    // ShowSectionForTool clears the bar.
    if (const std::optional<int> kind = FooterKindForTool(tool)) {
        ShowSectionForTool(*kind);
    }
}

// Returns false both when nothing was on show and when the pane could not be removed.
bool CZM_TalvoFooterUI::HideCurrentSection()
{
    if (current_ == nullptr) {
        return false;
    }
    CZM_TalvoFooterSectionUI* section = current_;
    // Told while its pane is still in the bar. current_ is then cleared before the removal, so
    // nothing forwarded during it reaches the leaving section.
    section->OnShow(false);
    current_ = nullptr;
    return section->RemovePane();
}

void CZM_TalvoFooterUI::ForwardTextOptionChanged(CZM_TalvoSelection* selection)
{
    // With no section on show the change is dropped here; the next one shown reads the values
    // itself.
    if (current_ != nullptr) {
        current_->OnTextOptionChanged(selection);
    }
}

void CZM_TalvoFooterUI::RefreshCurrentSection()
{
    if (current_ != nullptr) {
        current_->UpdateFromDocument();
    }
}

void CZM_TalvoFooterUI::RefreshZoom()
{
    if (current_ != nullptr && current_ == GetSection(S::Zoom)) {
        // The cast relies on the Zoom slot holding a CZM_TalvoFooterSectionUI_ToolZoom, as both
        // CreateSections methods arrange. Another class put there would break it.
        static_cast<CZM_TalvoFooterSectionUI_ToolZoom*>(current_)->RefreshZoom();
    }
}

bool CZM_TalvoFooterUI::OnCommand(std::uint32_t command)
{
    // The bar acts on no command itself; the answer is the workspace's.
    return workspace_.OnCommand(command);
}

bool CZM_TalvoFooterUI::OnSize(int width, int height)
{
    // The section on show takes the bar's whole client area; hidden ones are not resized.
    if (current_ != nullptr) {
        (void)current_->SetClientSize(width, height);
    }
    return false;
}

CZM_TalvoFooterUI4::CZM_TalvoFooterUI4(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterUI(workspace)
{ }

CZM_TalvoFooterUI4::~CZM_TalvoFooterUI4() = default;

// Fills all eighteen slots. The order of these lines does not matter, since OnInitDialog creates
// the panes in the order of kPaneOrder.
void CZM_TalvoFooterUI4::CreateSections()
{
    CZM_TalvoWorkspaceUI& workspace = Workspace();
    // One line per section; a tool family without a section here shows an empty bar.
    SetSection(S::Plain, std::make_unique<CZM_TalvoFooterSectionUI>(workspace));
    // A different class from the one the base bar puts in this slot, though WindowOf names the
    // same window for both, so both must fit its controls.
    SetSection(S::Arrow, std::make_unique<CZM_TalvoFooterSectionUI4_ToolArrow>(workspace));
    SetSection(S::Node, std::make_unique<CZM_TalvoFooterSectionUI_ToolArrowNode>(workspace));
    SetSection(S::Zoom, std::make_unique<CZM_TalvoFooterSectionUI_ToolZoom>(workspace));
    SetSection(S::Pen, std::make_unique<CZM_TalvoFooterSectionUI_ToolDraw>(workspace));
    SetSection(S::Spiral, std::make_unique<CZM_TalvoFooterSectionUI_ToolShapeSpiral>(workspace));
    SetSection(S::TextArch, std::make_unique<CZM_TalvoFooterSectionUI_ToolTextArch>(workspace));
    SetSection(S::TextPath, std::make_unique<CZM_TalvoFooterSectionUI_ToolTextPath>(workspace));
    SetSection(S::Freehand, std::make_unique<CZM_TalvoFooterSectionUI_ToolFreehand>(workspace));
    SetSection(S::Brush, std::make_unique<CZM_TalvoFooterSectionUI_ToolBrush>(workspace));
    SetSection(S::Eraser, std::make_unique<CZM_TalvoFooterSectionUI_ToolErase>(workspace));
    SetSection(S::Crop, std::make_unique<CZM_TalvoFooterSectionUI_ToolCrop>(workspace));
    SetSection(S::RoundRect, std::make_unique<CZM_TalvoFooterSectionUI_ToolShapeRoundRect>(workspace));
    SetSection(S::Polygon, std::make_unique<CZM_TalvoFooterSectionUI_ToolShapePolygon>(workspace));
    SetSection(S::Star, std::make_unique<CZM_TalvoFooterSectionUI_ToolShapeStar>(workspace));
    SetSection(S::Dropper, std::make_unique<CZM_TalvoFooterSectionUI_ToolEyeDropper>(workspace));
    SetSection(S::Ruler, std::make_unique<CZM_TalvoFooterSectionUI_ToolRuler>(workspace));
    SetSection(S::StencilBridge, std::make_unique<CZM_TalvoFooterSectionUI_ToolStencilBridge>(workspace));
}
