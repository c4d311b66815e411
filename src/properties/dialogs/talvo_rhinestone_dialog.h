// CZM_TalvoRhinestoneDialog: lays a rhinestone template on every selected object: a stone size,
// typed or picked from the chart of standard stone sizes, a spacing, stones along the outline or
// filling the area, and a stone picture from the palette. Preview builds the stones on the page
// and shows how many there are; OK keeps them as one undo step; Cancel puts the selection back.
#pragma once

#include "objects/decorations/rhinestone_settings.h"
#include "properties/dialogs/talvo_control_rhinestone_stones.h"
#include "properties/dialogs/talvo_decoration_dialog.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/controls/control_static_text.h"

#include <optional>
#include <span>
#include <string_view>

/// One row of the stone size chart: the size it stands for and its four texts.
struct CZM_RhinestoneChartRow {
    double size;  // millimetres, the value the row puts into the size field
    std::string_view ssName;
    std::string_view ppName;  // empty where the size has no PP name
    std::string_view millimetres;
    std::string_view inches;
};

/// The standard stone sizes, smallest first.
std::span<const CZM_RhinestoneChartRow> RhinestoneChart();
/// The first chart row whose size is at least `millimetres`; none beyond the last row.
std::optional<int> RhinestoneChartRowFor(double millimetres);

class CZM_TalvoRhinestoneDialog : public CZM_TalvoDecorationDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_RHINESTONE";
    static constexpr std::int32_t kDialogNumber = 2137;

    explicit CZM_TalvoRhinestoneDialog(CZM_TalvoWorkspaceUI& workspace);

    std::int32_t Run() { return CZM_TalvoDecorationDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    /// A size or spacing that was left shows its value again in millimetres.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply() override;

    /// Shows the settings: size and spacing in millimetres, the chart row of the size, the
    /// layout and the stone (the first of the set when the settings name none).
    void ShowSettings(const CZM_TalvoRhinestoneSettings& settings);
    /// The selected chart row, or -1.
    int GetChartRow() const { return chart_.GetSelectedRow(); }
    void SelectChartRow(int row);
    CZM_TalvoControlRhinestoneStones& GetPalette() { return palette_; }
    /// The number of stones of the last preview; -1 before one.
    int GetLastCount() const { return lastCount_; }

private:
    /// The settings of the fields; none when a field is unreadable or no stone exists.
    std::optional<CZM_TalvoRhinestoneSettings> ReadSettings() const;
    bool CanCommit() override;
    void OnChartSelected();

    CZM_ControlListView chart_;
    CZM_ControlEditBoxMeasure size_;
    CZM_ControlEditBoxMeasure spacing_;
    CZM_ControlCheckBox fill_;
    CZM_TalvoControlRhinestoneStonesScrollView paletteView_;
    CZM_TalvoControlRhinestoneStones palette_;
    CZM_ControlStaticText countLabel_;
    CZM_ControlStaticText count_;
    int lastCount_ = -1;
};
