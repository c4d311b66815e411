// CZM_TalvoFxDialog_Wave: how many waves and how high, in the document's units. The effect keeps
// waves per inch and inches; the fields show waves per 100 mm or 10 cm and a height in mm or cm
// when the document measures in those.
#pragma once

#include "operations/effects/fx_wave.h"
#include "properties/dialogs/effects/fx_dialog.h"
#include "ui/controls/control_static_text.h"

class CZM_TalvoFxDialog_Wave : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_Wave(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;
    void UpdateUnitLabels(int unitCode) override;
    void StartFromMetricValues() override;

private:
    /// The shown number of waves per inch of the effect.
    double CyclesFactor() const;
    /// Decimals of the shown numbers: enough that a value shown and read back is the one kept.
    int AmplitudePrecision() const;
    bool StoreField(std::uint32_t control, double shown);

    CZM_TalvoFxWave effect_;
    CZM_ControlEditBox cycles_;
    CZM_ControlEditBox amplitude_;
    CZM_ControlStaticText cyclesLabel_;
    CZM_ControlStaticText amplitudeLabel_;
};
