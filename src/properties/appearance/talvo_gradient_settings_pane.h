// CZM_TalvoGradientSettingsPane: the first tab of the gradient editor: the kind (linear or
// radial), the bar with its stop slider, the colour of the chosen stop, its position (shown only)
// and Reverse. Every change goes to the editor's working gradient and both previews follow.
#pragma once

#include "properties/appearance/talvo_control_fill_gradient.h"
#include "properties/appearance/talvo_control_fill_gradient_slider.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

class CZM_TalvoGradientDialog;

class CZM_TalvoGradientSettingsPane : public CZM_Dialog {
public:
    static constexpr std::int32_t kPaneId = 4400;

    /// The pane edits the dialog's working gradient; `mainPreview` follows every change.
    CZM_TalvoGradientSettingsPane(CZM_TalvoGradient& gradient, CZM_TalvoControlFillGradient& mainPreview);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Both previews again, and the kind list shows the gradient's kind.
    void Refresh();

    CZM_TalvoControlFillGradient& Bar() { return bar_; }
    CZM_TalvoControlFillGradientSlider& Slider() { return slider_; }

private:
    CZM_TalvoGradient& gradient_;
    CZM_ControlDropList kind_;
    CZM_ControlEditBox position_;
    CZM_ControlColorButton color_;
    CZM_TalvoControlFillGradient bar_;
    CZM_TalvoControlFillGradientSlider slider_;
};
