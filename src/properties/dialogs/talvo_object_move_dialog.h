// CZM_TalvoObjectMoveDialog: places the selection's top-left corner at a position, or moves it by an
// offset from where it was when the dialog opened, in the document's units.
#pragma once

#include "properties/dialogs/shown_measure.h"
#include "properties/dialogs/talvo_object_transform_dialog.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"

#include <string_view>

class CZM_TalvoObjectMoveDialog : public CZM_TalvoObjectTransformDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_OBJECT_MOVE4";
    static constexpr std::int32_t kDialogNumber = 2117;
    enum MoveType { kAbsolute = 0, kRelative = 1 };

    explicit CZM_TalvoObjectMoveDialog(CZM_TalvoWorkspaceUI& workspace);

    std::int32_t Run() { return CZM_TalvoObjectTransformDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    /// A field that was left shows its value again, and the selection previews it.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply(bool refresh) override;
    /// Document units 0 inches, 1 millimetres, 2 centimetres.
    void SetUnits(int units);

    CZM_ControlEditBoxMeasure& GetXBox() { return xBox_; }
    CZM_ControlEditBoxMeasure& GetYBox() { return yBox_; }

private:
    void Show(CZM_ControlEditBoxMeasure& box, double inches);

    CZM_ControlDropList typeList_;
    CZM_ControlEditBoxMeasure xBox_;
    CZM_ControlEditBoxMeasure yBox_;
    double startX_ = 0.0;  // inches, the selection's top-left corner at opening
    double startY_ = 0.0;
    CZM_ShownMeasure shownX_;  // the exact corner behind the fields' first texts
    CZM_ShownMeasure shownY_;
    double unitFactor_ = 1.0;
};
