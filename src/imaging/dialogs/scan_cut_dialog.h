// CZM_TalvoScanCutDialog: the scan-to-cut wizard. The user chooses a photo or scan of the mat
// (with printed artwork on it), drags four points onto the mat's corners, and gives the mat's
// size; the wizard straightens that part of the picture into an upright picture of the mat's true
// size at 72 pixels per inch. With "pick marks" checked a second step shows the straightened
// picture, on which the user drags four points onto the printed registration marks.
//
// Finishing places the straightened picture on the current page, covering the mat from (0, 0),
// and sets the page's registration to four corners: the marks' positions, or the mat's own corners
// without the second step. Placing and registration are one undo step.
//
// Ownership: the dialog owns its pictures and a private working folder for the straightened
// picture, removed when the dialog goes; the workspace and its page belong to the caller.
#pragma once

#include "foundation/images/image.h"
#include "imaging/dialogs/scan_cut_preview.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;
class CZM_UndoAction;

class CZM_TalvoScanCutDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_SCANCUT";
    static constexpr std::int32_t kDialogNumber = 2998;
    static constexpr double kResolution = 72.0;  // pixels per inch of the straightened picture
    static constexpr double kZoomStep = 0.1;

    /// The mat size presets in inches, width by height, in the order of the size list; the
    /// list's last entry is the custom size.
    struct Preset {
        double width;
        double height;
    };
    static constexpr std::array<Preset, 5> kPresets {
        Preset {8.5, 11.0}, Preset {12.0, 12.0}, Preset {12.0, 24.0},
        Preset {11.69291338582677, 16.53543307086614}, Preset {8.26771653543307, 11.69291338582677}};
    static constexpr int kCustomPreset = 5;

    explicit CZM_TalvoScanCutDialog(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoScanCutDialog() override;

    /// Runs the wizard over the main window: its result code, -1 without a current page.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;
    /// A committed size field shows its value again with three decimals.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// The picture the wizard opens with, before Run; the user may choose another.
    void SetSourcePath(const std::filesystem::path& path) { sourcePath_ = path; }
    /// Draws the placed picture, the page's last top-level object, over the canvas's picture of
    /// the page as it was at tree revision `revisionBefore`, after `step` put it there (null when
    /// no step was recorded); false when the whole canvas must be drawn instead.
    using PlacedRedraw = std::function<bool(CZM_TalvoObject& placed, std::uint64_t revisionBefore,
                                            const CZM_UndoAction* step)>;
    /// Without one, the whole canvas is drawn after placing.
    void SetPlacedRedraw(PlacedRedraw redraw) { placedRedraw_ = std::move(redraw); }
    /// Loads the picture as the source of the first step and shows it; false, with "OK" disabled,
    /// when it cannot be read. The file becomes the source either way.
    bool ChooseSourcePicture(const std::filesystem::path& path);
    void ApplyMatSizePreset();
    /// Straightens the source picture by the corner points into the working file.
    [[nodiscard]] bool RectifyImage();
    /// Next in the first step with marks to pick, else Finish.
    void OnOk();

    CZM_TalvoScanCutPoints& Points() { return points_; }
    CZM_TalvoControlScanCutPreview& Preview() { return preview_; }
    const CZM_Image& Picture() const { return picture_; }
    /// The mat size in inches as the fields hold it; none when a field is not above zero.
    std::optional<Preset> ReadMatSize();

private:
    void ChooseImage();
    void InitSteps();
    void ShowIntroStep();
    void ShowMarksStep();
    bool LoadImage(const std::filesystem::path& path);
    void ShowHelp(std::string_view page);
    void UpdateOkTitle();
    void ShowSize(double width, double height);
    bool Finish();
    void Alert(StringId message, std::initializer_list<std::string_view> arguments = {});

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoScanCutPoints points_;
    CZM_TalvoControlScanCutPreview preview_;
    CZM_TalvoControlScanCutPreviewScrollView scrollView_;
    CZM_TalvoControlScanCutZoomPreview magnifier_;
    CZM_ControlButton load_;
    CZM_ControlStaticText fileName_;
    CZM_ControlStaticText fineHint_;
    CZM_ControlDropList matSize_;
    CZM_Control sizeGroup_;
    CZM_ControlEditBoxMeasure width_;
    CZM_ControlEditBoxMeasure height_;
    CZM_ControlCheckBox pickMarks_;
    std::array<CZM_ControlImage, 4> keys_;
    CZM_ControlButton zoomIn_;
    CZM_ControlButton zoomOut_;
    CZM_ControlButton zoomFit_;
    CZM_Control help_;
    CZM_ControlButton back_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;

    CZM_Image picture_;  // the picture of the current step, 32 bits per pixel
    bool pictureLoaded_ = false;
    double matWidth_ = 12.0;  // inches
    double matHeight_ = 12.0;
    double unitFactor_ = 1.0;  // inches to the document's unit
    std::filesystem::path helpFolder_;
    std::filesystem::path sourcePath_;
    PlacedRedraw placedRedraw_;
    std::filesystem::path workFolder_;  // private to this dialog, removed with it
    std::filesystem::path straightPath_;
};
