// The print-and-cut page of cutters that find the registration marks with their own sensor: the
// user locates nothing, sets up the material, can print the page or calibrate, and starts the
// cut. Ends with "bNxt" (settings applied, the cut proceeds), "bCal" or "not!". The device is
// left as it was on every ending: the cut flow owns and closes it.
#pragma once

#include "cutsetup/controller/hpgl_controller_dialog_base.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class CZM_TalvoCutJob;
class CZM_TalvoCutSettingsMaterialControls4;
class CZM_TalvoDocument;
class CZM_TalvoRegMarks;
struct CZM_TalvoRegMarkAlignment;

class CZM_TalvoOstralAutoPrint2CutDialog final : public CZM_TalvoHpglControllerDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_PRINTCUT_HPGL_SP4";
    static constexpr std::int32_t kDialogNumber = 2152;
    static constexpr std::uint32_t kCalibrate = 0x6243616c;  // 'bCal'
    static constexpr std::uint32_t kNext = 0x624e7874;  // 'bNxt'

    using PrintHandler = std::function<void()>;

    /// None of the arguments is owned; `job` may be null.
    CZM_TalvoOstralAutoPrint2CutDialog(CZM_TalvoDeviceHpgl& device, CZM_TalvoDocument& document,
                                       CZM_TalvoCutJob* job, CZM_TalvoRegMarkAlignment& record);
    ~CZM_TalvoOstralAutoPrint2CutDialog() override;

    /// "bNxt", "bCal" or "not!".
    std::int32_t Run(QWidget* parent);

    /// Binds only its own controls: this page has no jog pad and no position read-out.
    bool OnInitDialog() override;
    bool InitPage() override;
    bool OnCommand(std::uint32_t command) override;
    void OnPadConfirm(int /*x*/, int /*y*/) override { }
    void OnOk() override { OnNext(); }
    void OnCancel() override;

    void SetPrintHandler(PrintHandler print) { print_ = std::move(print); }
    void OnNext();
    void OnPrevious();
    void OnCalibrate();
    void OnPrint();
    /// Same rules as the wizard's: false (and the user told) when the controls refuse or no
    /// colour is chosen for the cut.
    [[nodiscard]] bool ApplySettings();

private:
    void LoadSettings();
    void ShowStep();

    CZM_TalvoDocument& document_;
    CZM_TalvoCutJob* job_;
    CZM_TalvoRegMarkAlignment& record_;
    CZM_TalvoRegMarks* marks_ = nullptr;
    std::unique_ptr<CZM_TalvoCutSettingsMaterialControls4> material_;
    CZM_ControlButton calibrate_;
    CZM_ControlButton next_;
    CZM_ControlButton previous_;
    CZM_ControlCheckBox softwareSpeed_;
    PrintHandler print_;
};
