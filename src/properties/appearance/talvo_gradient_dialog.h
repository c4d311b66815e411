// CZM_TalvoGradientDialog: the gradient editor. It edits a working copy of the selection's
// gradient (its kind and colour stops) on the Settings tab, or takes one of the presets of the
// Presets tab; Save as Preset names the working gradient and keeps it as a preset file. OK lays the
// gradient over the whole selection as one undo step, shows it in the fill swatch and makes it the
// gradient of the current style; Cancel changes nothing.
#pragma once

#include "objects/styles/gradient.h"
#include "properties/appearance/talvo_control_fill_gradient.h"
#include "properties/appearance/talvo_gradient_presets_pane.h"
#include "properties/appearance/talvo_gradient_settings_pane.h"
#include "ui/controls/control_tab.h"
#include "ui/dialogs/dialog.h"

#include <filesystem>
#include <string_view>

class CZM_TalvoControlFillButton4;
class CZM_TalvoGradientPresetList;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoGradientDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_GRADIENT";
    static constexpr std::int32_t kDialogNumber = 2944;

    /// The working gradient starts as a copy of `gradient`, or black to white. `fillButton` (not
    /// owned, may be null) shows the result on OK. The presets are those of list 0.
    CZM_TalvoGradientDialog(CZM_TalvoWorkspaceUI& workspace, const CZM_TalvoGradient* gradient,
                            CZM_TalvoControlFillButton4* fillButton);
    ~CZM_TalvoGradientDialog() override;

    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// On OK applies the working gradient; then ends the dialog with the result.
    void EndWithResult(std::int32_t result);
    /// Copies the preset into the working gradient and allows Remove for a user preset.
    void LoadPreset(CZM_TalvoGradient* preset);
    /// Asks for a name and saves the working gradient as a new preset of list 0.
    void SavePreset();

    /// Where presets are saved; the user folder "Gradients" unless a caller says otherwise.
    void SetPresetFolder(std::filesystem::path folder) { presetFolder_ = std::move(folder); }
    CZM_TalvoGradient& WorkingGradient() { return working_; }
    CZM_TalvoGradientSettingsPane& SettingsPane() { return settings_; }
    CZM_TalvoGradientPresetsPane& PresetsPane() { return presetsPane_; }

    /// Refuses what cannot be a preset's name, with a message parented to the window: empty,
    /// holding a path separator, or already used by a user preset (letter case aside).
    static bool ValidatePresetName(std::string_view name, std::int32_t mode, QWidget* window, void* presets);

private:
    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoControlFillButton4* fillButton_;
    CZM_TalvoGradientPresetList& presets_;
    std::filesystem::path presetFolder_;
    CZM_TalvoGradient working_;
    CZM_ControlTab tabs_;
    CZM_TalvoControlFillGradient preview_;
    CZM_TalvoGradientSettingsPane settings_;
    CZM_TalvoGradientPresetsPane presetsPane_;
};

/// Preset list 0, made (with the built-in presets) on first use.
CZM_TalvoGradientPresetList& GradientPresets();
