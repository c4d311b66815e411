// CZM_TalvoPreviewOptionsDialog: what the canvas's cut preview shows besides the cut itself: the
// registration marks, the printer's margins, the pen colours and the path nodes. Each box is one
// preference; OK stores the four, Cancel changes nothing.
#pragma once

#include "ui/controls/control_check_box.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_Preferences;
class QWidget;

class CZM_TalvoPreviewOptionsDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PREVIEW_OPTIONS";
    static constexpr std::int32_t kDialogNumber = 2919;

    explicit CZM_TalvoPreviewOptionsDialog(CZM_Preferences& preferences);

    /// Runs modally over the parent; 'ok  ' or 'not!' (-1 when the window could not open).
    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_ControlCheckBox regMarks_;
    CZM_ControlCheckBox printMargins_;
    CZM_ControlCheckBox penColors_;
    CZM_ControlCheckBox nodes_;
    CZM_Preferences& preferences_;
};
