// CZM_TalvoPropertiesSectionUI4Layers: the layers section of the properties panel. It gives the
// layers logic its pane: the header strip, the scrolling list, the delete, new-layer and
// new-folder buttons and the menu button with the layer menu, and passes the buttons' clicks on.
// The section fills its band of the panel. The main window reaches the layers logic through it
// (CZM_TalvoWorkspaceDialog::GetLayersControl).
#pragma once

#include "app/panels/talvo_control_layer_header.h"
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/controls/talvo_menu_button.h"

#include <string_view>

class CZM_TalvoPropertiesSectionUI4Layers : public CZM_TalvoPropertiesSectionUI4, public CZM_TalvoLayersUI {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_LAYERS2";
    static constexpr std::int32_t kDialogNumber = 5008;

    explicit CZM_TalvoPropertiesSectionUI4Layers(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4Layers() override;

    /// Cuts the section's pane out of its window, ready to be placed.
    bool CreateDetached() { return Create(); }

    /// Binds the controls, gives the menu button the layer menu and sets the tool tips.
    bool CreateControls() override;
    bool LayoutControls() override;
    /// The rows are read again as the section comes into view.
    bool OnShow() override;
    /// The three buttons' codes go to the layers logic; menu commands go on to the window.
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;

    CZM_TalvoControlLayers* GetLayersList() override { return &list_; }
    void RefreshPanel() override;
    void UpdateScrollRange() override;
    /// The workspace calls it after edits that change the page's objects or layers.
    void OnLayersChanged() override;

private:
    CZM_TalvoControlLayerHeader header_;
    CZM_ControlScrollView scroll_;
    CZM_TalvoControlLayers list_;
    CZM_TalvoMenuButton menuButton_;
};
