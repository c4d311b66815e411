// The print-and-cut wizard: after the design was printed with registration marks, the sheet lies
// in the cutter somewhere the program does not know. The wizard drives the head to where each
// mark should be, the user jogs it exactly onto the mark and confirms, and from three or four
// confirmed marks the registration marks compute the placement (shift, stretch and turn) that the
// following cut applies to every path. The page also carries the material controls, so the cut
// is set up on the same window, and offers calibration and printing.
//
// Ends with "ok  " (placement computed, the cutter stays connected for the cut), "bCal" (the
// pointer is to be calibrated first) or "not!" (cancelled: the head goes home, the device is
// closed). The device, the document, the job and the mark record belong to the cut flow.
//
// CZM_TalvoHpglPrint2CutDialog holds the steps; CZM_TalvoOstralPrint2CutDialog, the window of
// the reseller's cutters, gives the hint pages and lays out each step's page.
#pragma once

#include "cutsetup/controller/hpgl_controller_dialog_base.h"
#include "cutsetup/printcut/print_cut_frame.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_static_text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class CZM_TalvoCutJob;
class CZM_TalvoCutSettingsMaterialControls4;
class CZM_TalvoDocument;
class CZM_TalvoRegMarks;
struct CZM_TalvoRegMarkAlignment;

class CZM_TalvoHpglPrint2CutDialog : public CZM_TalvoHpglControllerDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_PRINTCUT_HPGL_SP2";
    static constexpr std::int32_t kDialogNumber = 2152;
    static constexpr std::uint32_t kCalibrate = 0x6243616c;  // 'bCal'
    /// Milliseconds the buttons wait while the head travels to the first mark.
    static constexpr int kTravelMs = 2000;

    enum Step : int { kIntro = 0, kTopLeft = 1, kTopRight = 2, kBottomLeft = 3, kBottomRight = 4 };

    /// Runs the printer's window over the current document; the wizard stays open.
    using PrintHandler = std::function<void()>;

    /// None of the arguments is owned; `job` may be null (nothing to rebuild).
    CZM_TalvoHpglPrint2CutDialog(CZM_TalvoDeviceHpgl& device, CZM_TalvoDocument& document,
                                 CZM_TalvoCutJob* job, CZM_TalvoRegMarkAlignment& record);
    ~CZM_TalvoHpglPrint2CutDialog() override;

    /// "ok  ", "bCal" or "not!".
    std::int32_t Run(QWidget* parent);

    bool InitPage() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void OnPadConfirm(int x, int y) override;
    void OnOk() override { OnNext(); }
    void OnCancel() override;
    void OnPollTimer() override;

    void SetPrintHandler(PrintHandler print) { print_ = std::move(print); }
    /// Tests shorten the wait for the head's first move.
    void SetTravelDelay(int milliseconds) { travelMs_ = milliseconds; }

    void OnNext();
    void OnPrevious();
    void OnCalibrate();
    void OnPrint();
    void StepBy(int delta);
    int GetStep() const { return step_; }
    /// Stores the controls into the cutter settings and rebuilds the job's one sub-job; false (and
    /// the user told) when the controls refuse or no colour is chosen for the cut.
    [[nodiscard]] bool ApplySettings();

protected:
    void LoadSettings();
    /// Copies the marks' expected positions, as last built, into the mark record.
    void TakeExpectedMarks();
    [[nodiscard]] bool ConnectCutter();
    void EndWizard(std::int32_t code);
    /// Records the head position (x, y) for a seen corner, as the point under the pointer.
    void Remember(CZM_SeenCorner corner, int x, int y);
    /// The three-mark layouts leave one seen corner unmeasured: it completes the parallelogram,
    /// and the placement is computed from all four.
    /// False, with the user told and the wizard back at the first mark, when the marks measured
    /// cannot be the printed ones.
    [[nodiscard]] bool FinishRectangle();
    [[nodiscard]] bool FinishFourCorners();
    /// The head moves with the pointer offset of the cutter's current settings.
    void MoveHeadTo(CZM_PrintCutPoint documentPoint, bool withPointerOffset);
    /// Where the head should look for the seen corner, from what was measured so far.
    CZM_PrintCutPoint Target(CZM_SeenCorner corner) const;
    bool IsFourCorners() const;
    int Layout() const;
    CZM_PrintCutFrame Frame() const;
    virtual void ShowStep(int step) = 0;
    /// The buttons and pad of a mark's page; `last` titles Next for the cut.
    void ShowMarkPage(std::string_view hint, bool last);
    void ShowReadout(int readout, CZM_PrintCutPoint point);

    CZM_TalvoDocument& document_;
    CZM_TalvoCutJob* job_;
    CZM_TalvoRegMarkAlignment& record_;
    CZM_TalvoRegMarks* marks_ = nullptr;
    std::unique_ptr<CZM_TalvoCutSettingsMaterialControls4> material_;
    std::array<CZM_ControlStaticText, 3> readouts_;
    CZM_ControlCheckBox softwareSpeed_;
    CZM_ControlButton next_;
    CZM_ControlButton previous_;
    std::unique_ptr<QTimer> travel_;
    PrintHandler print_;
    std::array<bool, 4> known_ {};  // record corners confirmed in this pass
    int travelMs_ = kTravelMs;
    int step_ = kIntro;
};

class CZM_TalvoOstralPrint2CutDialog final : public CZM_TalvoHpglPrint2CutDialog {
public:
    using CZM_TalvoHpglPrint2CutDialog::CZM_TalvoHpglPrint2CutDialog;

protected:
    void ShowStep(int step) override;
};
