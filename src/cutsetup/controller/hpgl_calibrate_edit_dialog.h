// CZM_TalvoHpglCalibrateEditDialog: where the user types the laser pointer's offset from the
// blade in inches, millimetres or cutter steps, or takes the model's default. OK stores it in the
// cutter settings and in the offset the print-and-cut flow reads; an offset beyond 4000 steps
// either way is refused.
#pragma once

#include "ui/controls/control.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

class CZM_TalvoCutter;
class CZM_TalvoCutterSettings;

class CZM_TalvoHpglCalibrateEditDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CALIBRATE_EDIT_HPGL";
    static constexpr std::int32_t kDialogNumber = 2175;
    static constexpr int kLimit = 4000;  // steps either way

    /// Units of the shown values: 0 inches, 1 millimetres, 2 cutter steps.
    enum Units : int { kInches = 0, kMillimetres = 1, kSteps = 2 };

    explicit CZM_TalvoHpglCalibrateEditDialog(CZM_TalvoCutter& cutter);
    ~CZM_TalvoHpglCalibrateEditDialog() override;

    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    void ShowOffsets();
    void ShowDefaults();
    void OnUnitsChanged();
    /// Checks and stores both offsets; false (and told) for one out of range or not a number.
    bool Apply();

    /// Steps from a typed value, rounded half away from zero; and back to the units.
    std::int32_t FromUser(double value, bool yAxis) const;
    double ToUser(double steps, bool yAxis) const;

private:
    std::optional<std::int32_t> Typed(const CZM_ControlEditBox& field, bool yAxis) const;
    void Show(CZM_ControlEditBox& field, double steps, bool yAxis);

    CZM_TalvoCutter& cutter_;
    CZM_TalvoCutterSettings& settings_;
    CZM_ControlDropList units_;
    CZM_ControlEditBox offsetX_;
    CZM_ControlEditBox offsetY_;
    CZM_Control help_;
    int unitIndex_ = kInches;
};
