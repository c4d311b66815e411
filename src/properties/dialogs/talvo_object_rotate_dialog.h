// CZM_TalvoObjectRotateDialog: turns the selection by an angle about the centre of its bounds, or
// skews it by an angle per axis. A positive angle turns clockwise.
#pragma once

#include "properties/dialogs/talvo_object_transform_dialog.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"

#include <string_view>

class CZM_TalvoObjectRotateDialog : public CZM_TalvoObjectTransformDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_OBJECT_ROTATE4";
    static constexpr std::int32_t kDialogNumber = 2118;
    enum RotateType { kOneAngle = 0, kTwoAngles = 1 };

    explicit CZM_TalvoObjectRotateDialog(CZM_TalvoWorkspaceUI& workspace);

    std::int32_t Run() { return CZM_TalvoObjectTransformDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply(bool refresh) override;

private:
    void ShowTypeControls();

    CZM_ControlDropList typeList_;
    CZM_ControlEditBox angleBox_;
    CZM_ControlEditBox secondAngleBox_;
};
