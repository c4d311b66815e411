/*
 * Builds the properties panel with its sections and places it in a window beside a side bar and a
 * split bar. The constructor installs the sections, Attach ties the views to the window and
 * creates the sections in the side bar, and ApplyLayout arranges them from the preferences. The
 * remaining methods resize the area, switch hints and tabs, or look up a section by its kind.
 * Attach must come before the calls that need widgets.
 */
#include "app/panels/properties_panel_place.h"

#include "app/panels/talvo_properties_section_ui4_layers.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/appearance/talvo_properties_section_ui4_style.h"
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/hints/talvo_properties_section_ui4_hints.h"
#include "properties/hints/talvo_properties_section_ui4_marlo_info.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "properties/text/talvo_properties_section_ui4_text.h"
#include "workspace/workspace_ui.h"

#include <QWidget>

namespace {

// The values of `current_workspace`: layout B, layout A is 1, saved layouts from 100.
constexpr std::int32_t kLayoutB = 0;
constexpr std::int32_t kFirstSaved = 100;

}  // namespace

// parentView_ is built from the side bar's groups, so sideBar_ must be declared before it in the
// class: members are initialised in order of declaration, not in the order written here.
CZM_PropertiesPanelPlace::CZM_PropertiesPanelPlace(CZM_TalvoWorkspaceUI& workspace)
    : sideBar_(workspace)
    , parentView_(sideBar_.GetGroups())
    , panel_(workspace)
{
    // All sections go in before Attach, whose last step creates them in the side bar.
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4MarloInfo>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Document>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4PosSize>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Text>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Appearance>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Style>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Hints>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Layers>(panel_));
}

CZM_PropertiesPanelPlace::~CZM_PropertiesPanelPlace() = default;

// False means that a needed view could not be attached or the sections were not created; what was
// attached before that stays attached.
bool CZM_PropertiesPanelPlace::Attach(QWidget* window, std::int32_t dialogNumber)
{
    if (!parentView_.AttachInWindow(CZM_TalvoPropertiesParentView::kSignature, window, dialogNumber)) {
        return false;
    }
    QWidget* area = parentView_.GetWidget();
    // Pins the area to the width it has now, so that a Qt layout cannot stretch it; WidenBy later
    // sets a new fixed width.
    area->setFixedWidth(area->width());
    sideBar_.SetParentView(&parentView_);
    if (!sideBar_.AttachInWindow(CZM_TalvoPropSideBarUI::kSignature, window, dialogNumber)) {
        return false;
    }
    // The split bar is optional: without it the panel still comes up.
    if (splitBar_.AttachInWindow(CZM_TalvoControlPropertiesSplitBar::kSignature, window, dialogNumber)) {
        splitBar_.SetArea(area);
        splitBar_.SetSideBar(sideBar_.GetWidget());
        UpdateSplitLimits();
    }
    return panel_.CreateSections(&sideBar_);
}

// Returns the area's width after the change, or 0 when there is no area yet. A negative value
// narrows it.
int CZM_PropertiesPanelPlace::WidenBy(int pixels)
{
    QWidget* area = parentView_.GetWidget();
    if (area == nullptr) {
        return 0;
    }
    // Widening moves the split bar left by as much, as far as its limits let it.
    UpdateSplitLimits();
    const int left = splitBar_.GetLeftInWindow();
    // What counts is how far the bar may really go. With the bar at 900 and 50 pixels asked for, a
    // limit of 880 gives 900 - 880 = 20, so an area of 300 becomes 320; without that limit it
    // becomes 350.
    const int moved = left - splitBar_.ClampLeft(left - pixels);
    area->setFixedWidth(std::max(0, area->width() + moved));
    return area->width();
}

void CZM_PropertiesPanelPlace::UpdateSplitLimits()
{
    // Lets callers skip the test for a split bar that was not attached.
    if (splitBar_.GetWidget() != nullptr) {
        splitBar_.UpdateLimits();
    }
}

void CZM_PropertiesPanelPlace::ApplyLayout(const CZM_Preferences& preferences)
{
    const std::int32_t current = preferences.currentWorkspace;
    // Saved layouts are counted from zero past this value: 102 asks for saved layout 2. If it is
    // missing or has no sections, control falls through to the test below and, as 102 is not
    // layout B, the layers layout is applied.
    if (current >= kFirstSaved) {
        if (const CZM_WorkspaceLayout* layout = preferences.GetWorkspaceLayout(current - kFirstSaved)) {
            if (!layout->sectionIds.empty()) {
                sideBar_.RestoreLayout(*layout);
                return;
            }
        }
    }
    if (current == kLayoutB) {
        sideBar_.ApplyDefaultLayout();
    } else {
        sideBar_.ApplyLayersLayout();
    }
}

void CZM_PropertiesPanelPlace::ShowHintForTool(CZM_ToolKind tool)
{
    using Hints = CZM_TalvoPropertiesSectionUI4Hints;
    auto* hints = panel_.GetSectionAs<Hints>(CZM_PropertiesEntryKind::Hints);
    // A panel without a hints section shows no hint.
    if (hints == nullptr) {
        return;
    }
    switch (tool) {
    case CZM_ToolKind::Arrow:
        hints->ShowPage(Hints::kSelectObjects, false);
        break;
    case CZM_ToolKind::ArrowNode:
        hints->ShowPage(Hints::kEditShapes, false);
        break;
    case CZM_ToolKind::Text:
        hints->ShowPage(Hints::kAddText, false);
        break;
    case CZM_ToolKind::Zoom:
        hints->ShowPage(Hints::kZoomIn, false);
        break;
    case CZM_ToolKind::ZoomOut:
        hints->ShowPage(Hints::kZoomOut, false);
        break;
    case CZM_ToolKind::Hand:
        hints->ShowPage(Hints::kHandTool, false);
        break;
    default:
        // Tools without a page of their own get the drawing hint, including kinds added later.
        hints->ShowPage(Hints::kDrawing, false);
        break;
    }
}

void CZM_PropertiesPanelPlace::ShowImportHint()
{
    using Hints = CZM_TalvoPropertiesSectionUI4Hints;
    if (auto* hints = panel_.GetSectionAs<Hints>(CZM_PropertiesEntryKind::Hints)) {
        hints->ShowPage(Hints::kImport, false);
    }
}

void CZM_PropertiesPanelPlace::ShowTabsForSelection(bool hasSelection)
{
    // The flag is turned round: an empty selection passes true.
    sideBar_.ShowDocumentOrPositionTab(!hasSelection);
}

CZM_TalvoPropertiesSectionUI4Layers* CZM_PropertiesPanelPlace::Layers() const
{
    // Looked up at each call, so callers must be ready for null, as the hint methods above are.
    return panel_.GetSectionAs<CZM_TalvoPropertiesSectionUI4Layers>(CZM_PropertiesEntryKind::Layers);
}

CZM_TalvoPropertiesSectionUI4PosSize* CZM_PropertiesPanelPlace::Position() const
{
    return panel_.GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(CZM_PropertiesEntryKind::Position);
}

ZM_RECT CZM_PropertiesPanelPlace::GetPropertiesArea() const
{
    ZM_RECT split;
    ZM_RECT side;
    // Both frames are needed; if either view cannot give one, the result is an empty rectangle.
    if (!splitBar_.GetFrame(split) || !sideBar_.GetFrame(side)) {
        return {};
    }
    // The space between the two bars, as high as the side bar. A split bar ending at 905 and a
    // side bar from 1240, 60 down to 900 give 905, 60, 1240, 900.
    return {split.right, side.top, side.left, side.bottom};
}
