// CZM_TalvoCutSettings2Pane_CutByColor: the cut-by-colour tab of the cut settings dialog. It
// lists the cut's colour groups, lets the user tick them, reorder them or tick all or none, and
// when the dialog keeps its settings it turns the checked groups into the cut job's sub-jobs: all
// checked colours in one job, or one job per colour in the order shown.
#pragma once

#include "cutsetup/panes/control_cut_colors.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoCutSettings2Dialog;

class CZM_TalvoCutSettings2Pane_CutByColor : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_SETTINGS_CUTBYCOLOR2";
    static constexpr std::int32_t kDialogNumber = 2916;
    static constexpr std::uint32_t kMode = 0x6d437443;  // 'mCtC'
    static constexpr std::uint32_t kCheckAll = 0x63436861;  // 'cCha'
    static constexpr std::uint32_t kColors = 0x75436c76;  // 'uClv'

    /// The dialog owns the pane and outlives it.
    explicit CZM_TalvoCutSettings2Pane_CutByColor(CZM_TalvoCutSettings2Dialog& dialog);
    ~CZM_TalvoCutSettings2Pane_CutByColor() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Shows the job's colour groups.
    void LoadFromSettings();
    /// The checked groups become the job's sub-jobs; false (and a message) when none is checked.
    [[nodiscard]] bool SaveToSettings();

private:
    CZM_TalvoCutSettings2Dialog& dialog_;
    CZM_ControlDropList mode_;
    CZM_TalvoControlCutColors colors_;
    CZM_ControlCheckBox checkAll_;
};
