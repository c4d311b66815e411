// CZM_TalvoFxDialog_Wrapper: the cup's rims (as diameter, radius or circumference), its side (as
// side length or straight height), the template choice, and the design's offset and scale on the
// label. The values come from the preferences and go back every time all fields are read.
#pragma once

#include "operations/effects/fx_wrapper.h"
#include "properties/dialogs/effects/fx_dialog.h"
#include "ui/controls/control_drop_list.h"

#include <array>

class CZM_TalvoFxDialog_Wrapper : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_Wrapper(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;
    bool OnOwnCommand(std::uint32_t command) override;
    void UpdateUnitLabels(int unitCode) override;
    void StartFromMetricValues() override;

private:
    /// Dimension 0 top, 1 bottom, 2 side: the field read in its current form into the settings.
    bool ReadDimension(int dimension);
    void ShowDimension(int dimension);
    void ShowOffsetsAndScales();
    void SaveToPreferences() const;

    CZM_TalvoFxWrapper effect_;
    std::array<CZM_ControlEditBoxMeasure, 3> dimensions_;
    std::array<CZM_ControlDropList, 3> forms_;
    std::array<int, 3> formIndex_ {0, 0, 0};
    std::array<CZM_ControlEditBoxMeasure, 2> offsets_;
    std::array<CZM_ControlEditBoxMeasure, 2> scales_;
    CZM_ControlCheckBox addTemplate_;
    CZM_ControlCheckBox keepProportions_;
};
