// CZM_TalvoPropertiesSectionUI4Layers: the layers section of the properties side panel. It gives
// the layers logic its pane: the header strip, the scrolling list, the delete, new-layer and
// new-folder buttons and the menu button with the layer menu, and passes the buttons' clicks on.
// The main window reaches the layers logic through it (CZM_ViewHost::GetLayersControl).
#pragma once

#include "app/panels/talvo_control_layer_header.h"
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/controls/talvo_menu_button.h"
#include "ui/dialogs/dialog.h"

#include <string_view>

class CZM_TalvoPropertiesSectionUI4Layers : public CZM_Dialog, public CZM_TalvoLayersUI {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_LAYERS2";
    static constexpr std::int32_t kDialogNumber = 5008;

    explicit CZM_TalvoPropertiesSectionUI4Layers(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoPropertiesSectionUI4Layers() override;

    /// Cuts the section's pane out of its window, ready to be placed.
    bool CreateDetached();
    /// The same, put where the main window's placeholder 'vhLy' is.
    bool Embed();

    bool PreTranslateEvent(QEvent*) override { return false; }
    /// Binds the controls, gives the menu button the layer menu and sets the tool tips.
    bool InitControls() override;
    bool OnInitDialog() override;
    /// The three buttons' codes go to the layers logic; menu commands go on to the window.
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;

    CZM_TalvoControlLayers* GetLayersList() override { return &list_; }
    void RefreshPanel() override;
    void UpdateScrollRange() override;
    /// The workspace calls it after edits that change the page's objects or layers.
    void OnLayersChanged();
    CZM_TalvoMenuButton& GetMenuButton() { return menuButton_; }

private:
    CZM_TalvoControlLayerHeader header_;
    CZM_ControlScrollView scroll_;
    CZM_TalvoControlLayers list_;
    CZM_TalvoMenuButton menuButton_;
};
