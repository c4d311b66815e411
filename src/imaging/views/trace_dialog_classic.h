// CZM_TalvoTraceDialog: the earlier form of the trace dialog. It traces with the tracers that
// write SVG files and reads their outlines back through the SVG importer; it offers the outline and
// colour modes and the curve-optimisation settings, and shows the result fitted into a fixed
// preview, optionally over the faded picture. It has no crop, colour picking, palette or zoom.
// It shares its common controls and commands, the settings store, the result naming and grouping,
// and the placing of the result with CZM_TalvoTrace4Dialog (CZM_TraceDialogBase).
//
// Ownership: as CZM_TraceDialogBase.
#pragma once

#include "imaging/views/talvo_control_trace_preview.h"
#include "imaging/views/trace_dialog_base.h"

#include <cstdint>
#include <memory>

class CZM_TalvoTraceDialog : public CZM_TraceDialogBase {
public:
    static constexpr char kWindowName[] = "IDD_TRACE";
    static constexpr std::int32_t kDialogNumber = 2963;

    CZM_TalvoTraceDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TraceSettingsStore& settings);
    ~CZM_TalvoTraceDialog() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_TalvoControlTracePreview& GetPreview() { return preview_; }

private:
    bool IsColorMode() const { return mode_.GetCurSel() == 1; }
    void LoadFromSettings();
    void EnableControls(bool on);
    void ShowLevel(bool colorMode);
    std::uint32_t PreviewFlags() const;
    void OnImageLoaded() override;
    void UpdateTracePreview() override;
    [[nodiscard]] bool ReadControls() override;
    void RestoreSavedValues() override;
    /// Traces the source picture and reads the outline back; null, with a message shown, on failure.
    std::unique_ptr<CZM_TalvoObject> TraceToObject(bool quietWhenEmpty);
    [[nodiscard]] bool CreateTraceObjects() override;
    void SaveSvgAs() override;

    CZM_Image picture_;  // the loaded picture at 32 bits, as this dialog's tracers and preview read it
    CZM_FilePath bitmapCopy_;  // "trace.bmp", removed at opening
    CZM_FilePath tempSvg_;  // "trace.svg"

    CZM_TalvoControlTracePreview preview_;
    CZM_ControlEditBox level_;
    CZM_ControlCheckBox optimize_;
    CZM_ControlEditBox tolerance_;
    CZM_ControlCheckBox showImage_;
};
