// CZM_TalvoTrace4Dialog: the trace dialog. It turns the selected picture, or a picture file the
// user chooses, into cut outlines: the user picks a mode (the dark parts, one layer per reduced
// colour, or the parts near a picked colour), sets the level, smoothness, noise and duplicate
// tolerance, may crop, and watches the outline over the picture in a zoomable preview. OK traces
// once more and adds the result to the page as one new layer in one undo step; the trace can also
// be saved as an SVG file. Cancel leaves page and settings as they were when the dialog opened.
//
// Its common controls and commands, and the placing of the result, are CZM_TraceDialogBase's.
//
// Ownership: the dialog owns its pictures and the preview's outline; the workspace, its page and
// the settings store belong to the caller and outlive the dialog.
#pragma once

#include "imaging/views/talvo_control_trace4_palette.h"
#include "imaging/views/talvo_control_trace4_preview.h"
#include "imaging/views/trace_dialog_base.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/controls/control_slider.h"

#include <cstdint>
#include <memory>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;
class QObject;

class CZM_TalvoTrace4Dialog : public CZM_TraceDialogBase,
                              public CZM_TracePreviewOwner,
                              public CZM_TracePaletteOwner {
public:
    static constexpr char kWindowName[] = "IDD_TRACE4";
    static constexpr std::int32_t kDialogNumber = 2964;
    static constexpr double kZoomStep = 0.1;

    CZM_TalvoTrace4Dialog(CZM_TalvoWorkspaceUI& workspace, CZM_TraceSettingsStore& settings);
    ~CZM_TalvoTrace4Dialog() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;
    /// Tab out of a field takes its value.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_TalvoControlTrace4Preview& GetPreview() { return preview_; }
    CZM_TalvoControlTrace4Palette& GetPalette() { return palette_; }
    /// As the base loads it, and a new picture starts uncropped and prepared for the mode.
    bool LoadImageFile(const CZM_FilePath& path, bool fromSelection) override;

    // ---- What the preview and the palette read and write
    const CZM_PackedImage* GetSourceImage() const override { return source_.HasData() ? &source_ : nullptr; }
    bool IsCropOn() const override { return cropOn_; }
    ZM_TraceRect& CropRect() override { return crop_; }
    bool ShowNodes() const override { return settings_.current.showNodes != 0; }
    void RequestRefilter() override { refilter_ = true; }
    void OnColorPicked(std::uint32_t color, bool hovering) override;
    void OnColorPickCancelled() override;
    const CZM_Image* GetPreparedImage() const override { return reduced_.HasData() ? &reduced_ : nullptr; }
    CZM_TraceSettings& TraceSettings() override { return settings_.current; }

    CZM_TraceSourceKind GetSourceKind() const { return sourceKind_; }
    const CZM_TalvoObject* GetSourceObject() const { return sourceObject_; }
    bool IsPreviewCurrent() const { return previewCurrent_; }
    bool IsPicking() const { return picking_; }

private:
    void LoadFromSettings();
    void EnableControls(bool on);
    void ShowModeControls(int mode);
    /// The mode the picture is prepared and traced in (0 to 3).
    int Mode() const { return settings_.current.mode; }
    /// Makes the prepared picture from the source for the current mode and level; `show` puts it
    /// into the preview.
    void ApplyFilter(bool show);
    /// The preview shows the picture, drawn into it only when it showed something else or the
    /// picture is new: a trace shows the same picture again after it.
    void ShowSourceInPreview();
    /// The prepared picture alone, without touching the preview; false when none could be made.
    bool PreparePicture();
    /// Whether the picture the present mode traces is made.
    bool IsPrepared() const { return Mode() == kColorLayersMode ? reduced_.HasData() : mask_.HasData(); }
    /// ApplyFilter(true) once the events already queued are handled: the ticks of one slider drag
    /// filter the picture once.
    void ScheduleFilter();
    void MarkOutOfDate(bool clearOutline);
    void UpdateTracePreview() override;
    void OnLevelEdited();
    void SetLevel(int level);
    void OnModeChanged();
    [[nodiscard]] bool ReadControls() override;
    [[nodiscard]] bool CheckCrop();
    void RestoreSavedValues() override;
    void StartColorPick();
    void EndColorPickLayout();
    void OnImageLoaded() override;
    void ToggleCrop();
    [[nodiscard]] bool CreateTraceObjects() override;
    void SaveSvgAs() override;
    [[nodiscard]] bool WriteSvg(const CZM_FilePath& path);
    /// Traces the prepared picture with the present settings into the object of the mode (null
    /// when nothing was found); the tracer's status, and the node count.
    CZM_TraceStatus TracePrepared(const CZM_FilePath& svgPath, bool writeSvg,
                                  std::unique_ptr<CZM_TalvoObject>& result, int& nodes);
    /// A filter still waiting is dropped.
    void OnClosing() override;

    // What the tracers read: the colour layers' reduced picture, or the other modes' black and white.
    static constexpr int kColorLayersMode = static_cast<int>(CZM_TraceMode::ColorLayers);
    CZM_Image reduced_;
    CZM_PackedImage mask_;
    bool cropOn_ = false;
    ZM_TraceRect crop_;
    bool refilter_ = false;
    bool previewCurrent_ = false;
    bool picking_ = false;
    bool filterPending_ = false;
    bool previewShowsSource_ = false;  // the preview's picture is the source as it is now
    int level_ = 0;  // the value of the level slider and field
    CZM_FilePath tempSvg_;
    CZM_FilePath tempBmp_;
    std::unique_ptr<QObject> filterTimer_;  // context of a scheduled filter; goes with the dialog

    CZM_ControlStaticText imageSize_;
    CZM_ControlSlider levelSlider_;
    CZM_ControlEditBox levelField_;
    CZM_ControlEditBox duplicates_;
    CZM_ControlCheckBox useAlpha_;
    CZM_ControlColorButton color_;
    CZM_ControlImage colorSwatch_;
    CZM_ControlStaticText colorValues_;
    CZM_ControlStaticText pickHint_;
    CZM_TalvoControlTrace4Palette palette_;
    CZM_ControlScrollView paletteScroll_;
    CZM_TalvoControlTrace4Preview preview_;
    CZM_ControlScrollView previewScroll_;
    CZM_ControlSlider blend_;
    CZM_ControlButtonSticky cropButton_;
    CZM_ControlButton zoomIn_;
    CZM_ControlButton zoomOut_;
    CZM_ControlButton zoomFit_;
    CZM_ControlStaticText outOfDate_;
};
