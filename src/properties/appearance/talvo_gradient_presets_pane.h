// CZM_TalvoGradientPresetsPane: the second tab of the gradient editor: the preset list and Remove,
// which deletes the chosen user preset and its file. Built-in presets cannot be removed.
#pragma once

#include "properties/appearance/talvo_control_gradient_presets.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/dialogs/dialog.h"

#include <functional>

class CZM_TalvoGradientPresetList;

class CZM_TalvoGradientPresetsPane : public CZM_Dialog {
public:
    static constexpr std::int32_t kPaneId = 4401;

    /// `onPick` is the editor's LoadPreset.
    CZM_TalvoGradientPresetsPane(CZM_TalvoGradientPresetList& presets,
                                 std::function<void(CZM_TalvoGradient*)> onPick);

    bool InitControls() override;
    /// Remove starts disabled.
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void Refresh() { list_.Refresh(true); }

    CZM_TalvoControlGradientPresets& List() { return list_; }
    CZM_ControlButton& RemoveButton() { return remove_; }

private:
    CZM_TalvoGradientPresetList& presets_;
    CZM_TalvoControlGradientPresets list_;
    CZM_ControlScrollView scroll_;
    CZM_ControlButton remove_;
};
