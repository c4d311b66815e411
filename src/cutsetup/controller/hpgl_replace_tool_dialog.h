// CZM_TalvoHpglReplaceToolDialog: walks the user through changing the tool in the holder in two
// pages: the head moves aside so the old tool can come out, then the new tool goes in. The
// cutter is finished with the head back at (0, 0) on every way out.
#pragma once

#include "cutsetup/controller/hpgl_controller_dialog_base.h"
#include "ui/controls/control_button.h"

#include <string_view>

class CZM_TalvoHpglReplaceToolDialog : public CZM_TalvoHpglControllerDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_REPLACE_TOOL";
    static constexpr std::int32_t kDialogNumber = 2217;
    /// Where the head waits while the tool is out (device steps).
    static constexpr int kChangeX = 2000;
    static constexpr int kChangeY = 0;

    using CZM_TalvoHpglControllerDialogBase::CZM_TalvoHpglControllerDialogBase;

    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool InitPage() override;
    bool OnCommand(std::uint32_t command) override;
    void OnPadConfirm(int x, int y) override;
    void OnOk() override;
    void OnCancel() override;

    void ShowPage0();
    void ShowPage1();
    void GoToPage(int page);
    void StepBy(int delta);
    void ConnectDevice();
    void EndWith(std::int32_t result);
    void ShowIntro();
    int GetPage() const { return page_; }
    int GetToolIndex() const { return tool_; }

private:
    CZM_ControlButton ok_;
    int page_ = 0;
    int tool_ = 0;
    bool reachable_ = false;
};
