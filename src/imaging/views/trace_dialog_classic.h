// CZM_TalvoTraceDialog: the earlier form of the trace dialog. It traces with the tracers that
// write SVG files and reads their outlines back through the SVG importer; it offers the outline and
// colour modes and the curve-optimisation settings, and shows the result fitted into a fixed
// preview, optionally over the faded picture. It has no crop, colour picking, palette or zoom.
// It shares the settings store, the result naming and grouping, and the placing of the result
// with CZM_TalvoTrace4Dialog.
//
// Ownership: as CZM_TalvoTrace4Dialog.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "imaging/trace/trace_settings.h"
#include "imaging/views/talvo_control_trace_preview.h"
#include "imaging/views/trace_result.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <optional>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoTraceDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_TRACE";
    static constexpr std::int32_t kDialogNumber = 2963;

    CZM_TalvoTraceDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TraceSettingsStore& settings);
    ~CZM_TalvoTraceDialog() override;

    /// Runs the dialog over the main window; the close box counts as Cancel. The result code.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_TalvoControlTracePreview& GetPreview() { return preview_; }
    CZM_ControlImage& GetImageControl() { return thumbnail_; }
    /// Loads the picture; false, the earlier picture kept, when it cannot be read.
    bool LoadImageFile(const CZM_FilePath& path, bool fromSelection);
    void SetPreviewImage(const CZM_Image& image);

protected:
    virtual std::optional<CZM_FilePath> AskImageFile();
    virtual std::optional<CZM_FilePath> AskSvgPath(const std::string& proposedName);

private:
    bool IsColorMode() const { return mode_.GetCurSel() == 1; }
    void LoadFromSettings();
    void EnableControls(bool on);
    void ShowLevel(bool colorMode);
    std::uint32_t PreviewFlags() const;
    void OnImageLoaded();
    void UpdateTracePreview();
    [[nodiscard]] bool ReadControls();
    void RestoreSavedValues();
    /// Traces the source picture and reads the outline back; null, with a message shown, on failure.
    std::unique_ptr<CZM_TalvoObject> TraceToObject(bool quietWhenEmpty);
    [[nodiscard]] bool CreateTraceObjects();
    void SaveSvgAs();
    void CloseWith(std::uint32_t result);

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TraceSettingsStore& settings_;
    CZM_TraceSettings opened_;
    bool open_ = false;

    CZM_Image source_;
    CZM_FilePath imagePath_;
    CZM_FilePath bitmapCopy_;  // "trace.bmp", removed at opening
    CZM_FilePath tempSvg_;  // "trace.svg"
    CZM_TraceSourceKind sourceKind_ = CZM_TraceSourceKind::None;
    const CZM_TalvoObject* sourceObject_ = nullptr;  // not owned
    double resolutionX_ = 72.0;
    double resolutionY_ = 72.0;
    bool loadFailed_ = false;

    CZM_TalvoControlTracePreview preview_;
    CZM_ControlButton browse_;
    CZM_ControlImage thumbnail_;
    CZM_ControlStaticText imageName_;
    CZM_ControlDropList mode_;
    CZM_ControlStaticText levelLabel_;
    CZM_ControlEditBox level_;
    CZM_ControlEditBox smoothness_;
    CZM_ControlEditBox noise_;
    CZM_ControlCheckBox optimize_;
    CZM_ControlEditBox tolerance_;
    CZM_ControlCheckBox showNodes_;
    CZM_ControlCheckBox showImage_;
    CZM_ControlStaticText nodeCount_;
    CZM_ControlCheckBox breakApart_;
    CZM_ControlCheckBox keepImage_;
    CZM_ControlCheckBox removeInner_;
    CZM_ControlGroupBox previewBox_;
    CZM_ControlGroupBox settingsBox_;
    CZM_ControlButton putBack_;
    CZM_ControlButton update_;
    CZM_ControlButton saveSvg_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;
};
