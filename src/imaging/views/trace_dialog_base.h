// CZM_TraceDialogBase: what the two trace dialogs share. Both turn the selected picture, or a
// picture file the user chooses, into cut outlines; both have the picture chooser and thumbnail,
// the mode list, the smoothness and noise fields, the finishing choices (break apart, keep the
// picture, remove inner paths), Update, Put Back, Save as SVG, OK and Cancel, under the same
// control codes. This base holds those controls, the picture and where it came from, and the
// commands they give; OK places the result through PlaceTraceResult, and Cancel puts the settings
// back as they were when the dialog opened. Each dialog adds its own tracing and preview.
//
// Ownership: the dialog owns its picture; the workspace, its page and the settings store belong to
// the caller and outlive the dialog.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "foundation/images/packed_image.h"
#include "imaging/trace/trace_settings.h"
#include "imaging/views/trace_result.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_static_text.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;

class CZM_TraceDialogBase : public CZM_EffectDialog {
public:
    ~CZM_TraceDialogBase() override;

    /// Runs the dialog over the main window; the close box counts as Cancel. The result code.
    std::int32_t Run();

    /// Browse, Update, Save as SVG, Put Back, OK and Cancel.
    bool OnCommand(std::uint32_t command) override;

    /// Loads the picture file into the source image; false, the earlier picture kept, when it
    /// cannot be read. A file the user chose forgets the selected picture.
    virtual bool LoadImageFile(const CZM_FilePath& path, bool fromSelection);
    /// Shows the picture in the thumbnail, fitted.
    void SetPreviewImage(const CZM_PackedImage& image);

protected:
    CZM_TraceDialogBase(CZM_TalvoWorkspaceUI& workspace, CZM_TraceSettingsStore& settings,
                        std::string_view windowName, std::int32_t dialogNumber);

    /// Asks for the picture file to trace; none when the user cancels.
    virtual std::optional<CZM_FilePath> AskImageFile();
    /// Asks where to save the SVG file, proposing the name; none when the user cancels.
    virtual std::optional<CZM_FilePath> AskSvgPath(const std::string& proposedName);

    // ---- What each dialog does for the shared commands
    /// After a picture was chosen or failed to load: shows it (or says why not).
    virtual void OnImageLoaded() = 0;
    virtual void UpdateTracePreview() = 0;
    /// Reads every field into the settings; false, with the reason shown, when one is refused.
    [[nodiscard]] virtual bool ReadControls() = 0;
    virtual void SaveSvgAs() = 0;
    /// Put Back: the fields show the settings saved at opening.
    virtual void RestoreSavedValues() = 0;
    /// Traces once more and places the result; false when nothing was placed.
    [[nodiscard]] virtual bool CreateTraceObjects() = 0;
    /// Runs first when the dialog closes.
    virtual void OnClosing() { }

    /// Attaches the controls both windows have; false when one is missing.
    bool AttachSharedControls();
    /// Loads the first picture of the current page's selection, if any, and shows it.
    void LoadSelectedPicture();
    /// The smoothness and noise fields into the settings; false, with the reason shown, when one
    /// is refused.
    [[nodiscard]] bool ReadSmoothnessAndNoise();
    /// The keep-picture and remove-inner-paths boxes into the settings.
    void ReadFinishingChoices();
    /// Takes the smoothness or noise field the focus left, warning when its value is refused;
    /// false for any other control.
    bool TakeSmoothnessOrNoise(std::uint32_t control);
    /// Names, sizes and places the result on the page as one new layer (PlaceTraceResult), from
    /// the loaded picture, cropped to `crop` while `cropOn`.
    [[nodiscard]] bool PlaceResult(std::unique_ptr<CZM_TalvoObject> result, bool cropOn = false,
                                   const ZM_TraceRect& crop = {});
    void CloseWithResult(std::int32_t result) override;

    CZM_TraceSettingsStore& settings_;
    /// Where "Break apart" puts the pieces: the older dialog makes a new layer of them.
    CZM_BreakMode breakMode_ = CZM_BreakMode::InPlace;
    CZM_TraceSettings opened_;  // the whole record as it was at opening, for Cancel

    CZM_PackedImage source_;  // as loaded, in the bytes its pixels need
    CZM_FilePath imagePath_;
    CZM_TraceSourceKind sourceKind_ = CZM_TraceSourceKind::None;
    const CZM_TalvoObject* sourceObject_ = nullptr;  // not owned
    double resolutionX_ = 72.0;
    double resolutionY_ = 72.0;
    bool loadFailed_ = false;

    CZM_ControlButton browse_;
    CZM_ControlStaticText imageName_;
    CZM_ControlImage thumbnail_;
    CZM_ControlDropList mode_;
    CZM_ControlStaticText levelLabel_;
    CZM_ControlEditBox smoothness_;
    CZM_ControlEditBox noise_;
    CZM_ControlCheckBox showNodes_;
    CZM_ControlStaticText nodeCount_;
    CZM_ControlCheckBox breakApart_;
    CZM_ControlCheckBox keepImage_;
    CZM_ControlCheckBox removeInner_;
    CZM_ControlGroupBox settingsBox_;
    CZM_ControlGroupBox previewBox_;
    CZM_ControlButton update_;
    CZM_ControlButton putBack_;
    CZM_ControlButton saveSvg_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;

private:
    std::string_view windowName_;
    std::int32_t dialogNumber_;
};
