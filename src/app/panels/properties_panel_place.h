// CZM_PropertiesPanelPlace: the properties panel as the main window holds it. It binds the
// window's split bar ('uPsp'), the area of the bands ('vhPr') and the side bar ('uPrb'), installs
// the sections the program offers and builds them, and arranges the side bar for the workspace
// layouts.
#pragma once

#include "document/tool_data.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/sidebar/talvo_control_properties_split_bar.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "properties/sidebar/talvo_properties_parent_view.h"

#include <cstdint>

class CZM_Preferences;
class CZM_TalvoPropertiesSectionUI4Layers;
class CZM_TalvoPropertiesSectionUI4PosSize;
class CZM_TalvoWorkspaceUI;
class CZM_WorkspaceLayout;
class QWidget;

class CZM_PropertiesPanelPlace {
public:
    explicit CZM_PropertiesPanelPlace(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_PropertiesPanelPlace();
    CZM_PropertiesPanelPlace(const CZM_PropertiesPanelPlace&) = delete;
    CZM_PropertiesPanelPlace& operator=(const CZM_PropertiesPanelPlace&) = delete;

    /// Binds the window's three controls and builds the sections. False when the window lacks the
    /// side bar or the area of the bands.
    [[nodiscard]] bool Attach(QWidget* window, std::int32_t dialogNumber);

    /// The layout the preferences name: layout A shows Layers in a group of its own, layout B one
    /// group, a saved layout its own groups.
    void ApplyLayout(const CZM_Preferences& preferences);
    void SaveLayout(CZM_WorkspaceLayout& layout) const { sideBar_.SaveLayout(layout); }
    /// The selection changed (and the preferences ask for it): the side bar brings the position
    /// section forward for a selection, the Document section without one.
    void ShowTabsForSelection(bool hasSelection);
    /// The Hints section turns to the page of the tool just picked.
    void ShowHintForTool(CZM_ToolKind tool);
    /// The Hints section turns to the import page.
    void ShowImportHint();

    CZM_TalvoPropertiesUI4& Panel() { return panel_; }
    CZM_TalvoPropSideBarUI& SideBar() { return sideBar_; }
    /// The room between the split bar and the side bar, from the side bar's top to its bottom, in
    /// the frame coordinates of the two (the bands' area); empty while either is unbound.
    ZM_RECT GetPropertiesArea() const;
    /// The area of the bands widens by `pixels` (narrows for a negative number), within the
    /// limits the split bar keeps; the new width, 0 while the area is unbound.
    int WidenBy(int pixels);
    /// Sets the split bar's limits from where the side bar now is; the window calls it whenever
    /// it was resized, and a drag or a shift of the panels takes them afresh.
    void UpdateSplitLimits();
    CZM_TalvoPropertiesSectionUI4Layers* Layers() const;
    CZM_TalvoPropertiesSectionUI4PosSize* Position() const;

private:
    // Destroyed from the bottom up: the panel's sections leave the side bar's bands first.
    CZM_TalvoPropSideBarUI sideBar_;
    CZM_TalvoPropertiesParentView parentView_;
    CZM_TalvoControlPropertiesSplitBar splitBar_;
    CZM_TalvoPropertiesUI4 panel_;
};
