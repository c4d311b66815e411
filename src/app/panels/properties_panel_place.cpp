#include "app/panels/properties_panel_place.h"

#include "app/panels/talvo_properties_section_ui4_layers.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"

#include <QWidget>

namespace {

// The values of `current_workspace`: layout B, layout A is 1, saved layouts from 100.
constexpr std::int32_t kLayoutB = 0;
constexpr std::int32_t kFirstSaved = 100;

}  // namespace

CZM_PropertiesPanelPlace::CZM_PropertiesPanelPlace(CZM_TalvoWorkspaceUI& workspace)
    : sideBar_(workspace)
    , parentView_(sideBar_.GetGroups())
    , panel_(workspace)
{
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4PosSize>(panel_));
    panel_.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Layers>(panel_));
}

CZM_PropertiesPanelPlace::~CZM_PropertiesPanelPlace() = default;

bool CZM_PropertiesPanelPlace::Attach(QWidget* window, std::int32_t dialogNumber)
{
    if (!parentView_.AttachInWindow(CZM_TalvoPropertiesParentView::kSignature, window, dialogNumber)) {
        return false;
    }
    QWidget* area = parentView_.GetWidget();
    area->setFixedWidth(std::max(area->width(), kMinimumWidth));
    sideBar_.SetParentView(&parentView_);
    if (!sideBar_.AttachInWindow(CZM_TalvoPropSideBarUI::kSignature, window, dialogNumber)) {
        return false;
    }
    if (splitBar_.AttachInWindow(CZM_TalvoControlPropertiesSplitBar::kSignature, window, dialogNumber)) {
        splitBar_.SetArea(area);
        splitBar_.SetLimits(kMinimumWidth, kMaximumWidth);
    }
    return panel_.CreateSections(&sideBar_);
}

void CZM_PropertiesPanelPlace::ApplyLayout(const CZM_Preferences& preferences)
{
    const std::int32_t current = preferences.currentWorkspace;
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

void CZM_PropertiesPanelPlace::ShowTabsForSelection(bool hasSelection)
{
    sideBar_.ShowDocumentOrPositionTab(!hasSelection);
}

CZM_TalvoPropertiesSectionUI4Layers* CZM_PropertiesPanelPlace::Layers() const
{
    return panel_.GetSectionAs<CZM_TalvoPropertiesSectionUI4Layers>(CZM_PropertiesEntryKind::Layers);
}

CZM_TalvoPropertiesSectionUI4PosSize* CZM_PropertiesPanelPlace::Position() const
{
    return panel_.GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(CZM_PropertiesEntryKind::Position);
}
