/*
 * Runs the part of a trace dialog that does not depend on how the picture is traced: binding the
 * common controls, loading the source picture, carrying out the commands and closing. Run opens
 * the window; after that, commands arrive in OnCommand, which calls virtual steps such as
 * ReadControls, UpdateTracePreview and CreateTraceObjects that a derived dialog fills in. The
 * loaded picture, its resolution, its origin and its path are kept as one set, and PlaceResult
 * hands that set on with the finished object. Settings are changed in the caller's store while the
 * dialog is open, so closing with anything but OK has to put the opening values back.
 */
#include "imaging/views/trace_dialog_base.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "imaging/views/trace_files.h"
#include "objects/object.h"
#include "objects/object_image.h"
#include "string_ids/framework.h"
#include "string_ids/trace_dialogs.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/readable_file.h"
#include "workspace/workspace_ui.h"

namespace {

// Signatures by which AttachSharedControls finds the controls in the window. The buttons' codes
// also arrive as commands in OnCommand, and TakeSmoothnessOrNoise compares the codes of its two
// fields.
constexpr std::uint32_t kBrowse = FourCharCode("bAui");
constexpr std::uint32_t kImageName = FourCharCode("sAui");
constexpr std::uint32_t kThumbnail = FourCharCode("uAui");
constexpr std::uint32_t kMode = FourCharCode("mMod");
constexpr std::uint32_t kLevelLabel = FourCharCode("sAub");
constexpr std::uint32_t kSmoothness = FourCharCode("eAuc");
constexpr std::uint32_t kNoise = FourCharCode("eAud");
constexpr std::uint32_t kShowNodes = FourCharCode("cNod");
constexpr std::uint32_t kNodeCount = FourCharCode("sNod");
constexpr std::uint32_t kBreakApart = FourCharCode("cAub");
constexpr std::uint32_t kKeepImage = FourCharCode("cImg");
constexpr std::uint32_t kRemoveInner = FourCharCode("cBlk");
constexpr std::uint32_t kSettingsBox = FourCharCode("xSet");
constexpr std::uint32_t kPreviewBox = FourCharCode("xOut");
constexpr std::uint32_t kUpdate = FourCharCode("bAup");
constexpr std::uint32_t kPutBack = FourCharCode("bDef");
constexpr std::uint32_t kSaveSvg = FourCharCode("bAus");

}  // namespace

// The settings are captured here, before any control can change them; CloseWithResult restores
// from this state.
CZM_TraceDialogBase::CZM_TraceDialogBase(CZM_TalvoWorkspaceUI& workspace, CZM_TraceSettingsStore& settings,
                                         std::string_view windowName, std::int32_t dialogNumber)
    : CZM_EffectDialog(workspace)
    , settings_(settings)
    , opened_(settings.current)
    , windowName_(windowName)
    , dialogNumber_(dialogNumber)
{ }

CZM_TraceDialogBase::~CZM_TraceDialogBase() = default;

std::int32_t CZM_TraceDialogBase::Run()
{
    OpenWithoutUndoStep();
    return RunWindow(windowName_, dialogNumber_);
}

bool CZM_TraceDialogBase::AttachSharedControls()
{
    struct Binding {
        std::uint32_t signature;
        CZM_Control& control;
    };
    const Binding bindings[] = {
        {kBrowse, browse_},
        {kImageName, imageName_},
        {kThumbnail, thumbnail_},
        {kMode, mode_},
        {kLevelLabel, levelLabel_},
        {kSmoothness, smoothness_},
        {kNoise, noise_},
        {kShowNodes, showNodes_},
        {kNodeCount, nodeCount_},
        {kBreakApart, breakApart_},
        {kKeepImage, keepImage_},
        {kRemoveInner, removeInner_},
        {kSettingsBox, settingsBox_},
        {kPreviewBox, previewBox_},
        {kUpdate, update_},
        {kPutBack, putBack_},
        {kSaveSvg, saveSvg_},
        {CommonCommand::Ok, ok_},
        {CommonCommand::Cancel, cancel_},
    };
    bool all = true;
    for (const Binding& binding : bindings) {
        // AttachControl stands left of the && so that it runs for every binding: if the third
        // fails, the remaining ones are still attached and the result is false.
        all = AttachControl(binding.signature, binding.control) && all;
    }
    return all;
}

void CZM_TraceDialogBase::LoadSelectedPicture()
{
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    if (Workspace().GetDocument() == nullptr || page == nullptr) {
        return;
    }
    const auto* picture = dynamic_cast<const CZM_TalvoObjectImage*>(page->GetSelection().FindFirstImage());
    if (picture == nullptr) {
        return;
    }
    // The object is recorded only after a successful load. On failure the earlier picture stays,
    // and so must the object that belongs to it.
    if (LoadImageFile(picture->GetStoredPath(), true)) {
        sourceObject_ = picture;
    }
    // Called after a failed load too, with loadFailed_ telling the two cases apart. With no
    // document, page or selected picture the method has already returned, and this step is not
    // reached.
    OnImageLoaded();
}

bool CZM_TraceDialogBase::LoadImageFile(const CZM_FilePath& path, bool fromSelection)
{
    // Read into locals first, so that a failed read cannot leave a new picture beside the old
    // resolution or path.
    CZM_PackedImage picture;
    int rx = 72;
    int ry = 72;
    if (!ReadTracePicture(path, picture, rx, ry)) {
        loadFailed_ = true;  // the earlier picture stays loaded
        return false;
    }
    source_ = std::move(picture);
    resolutionX_ = rx;
    resolutionY_ = ry;
    sourceKind_ = fromSelection ? CZM_TraceSourceKind::Selection : CZM_TraceSourceKind::File;
    if (!fromSelection) {
        // A chosen file is not the selected picture: its trace is sized by its own resolution.
        sourceObject_ = nullptr;
    }
    imagePath_ = path;
    loadFailed_ = false;
    return true;
}

void CZM_TraceDialogBase::SetPreviewImage(const CZM_PackedImage& image)
{
    (void)thumbnail_.SetImage(ThumbnailOnWhite(thumbnail_, &image), 0);
}

// Stops at the first value refused, after a warning. A smoothness accepted before the noise is
// refused is not taken back.
bool CZM_TraceDialogBase::ReadSmoothnessAndNoise()
{
    CZM_TraceSettings& s = settings_.current;
    if (!s.SetAlphaMaxPercent(smoothness_.GetInt())) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceSmoothnessRange);
        return false;
    }
    // The field counts the opposite way to the setting: 30 in the field passes 70, and 100 passes
    // 0.
    if (!s.SetTurdSize(100 - noise_.GetInt())) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceNoiseRange);
        return false;
    }
    return true;
}

// Must run before PlaceResult, which takes these two choices from the settings but reads the
// break-apart box directly.
void CZM_TraceDialogBase::ReadFinishingChoices()
{
    CZM_TraceSettings& s = settings_.current;
    s.keepImage = keepImage_.IsChecked() ? 1 : 0;
    s.removeInnerPaths = removeInner_.IsChecked() ? 1 : 0;
}

// The result says whether the control was one of these two fields, not whether its value was
// accepted: a refused value gives a warning and still returns true.
bool CZM_TraceDialogBase::TakeSmoothnessOrNoise(std::uint32_t control)
{
    CZM_TraceSettings& s = settings_.current;
    if (control == kSmoothness) {
        if (!s.SetAlphaMaxPercent(smoothness_.GetInt())) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceSmoothnessRange);
        }
        return true;
    }
    if (control == kNoise) {
        if (!s.SetTurdSize(100 - noise_.GetInt())) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceNoiseRange);
        }
        return true;
    }
    return false;
}

bool CZM_TraceDialogBase::PlaceResult(std::unique_ptr<CZM_TalvoObject> result, bool cropOn,
                                      const ZM_TraceRect& crop)
{
    const CZM_TraceSettings& s = settings_.current;
    ZM_TraceSource source;
    source.kind = sourceKind_;
    source.object = sourceObject_;
    source.imagePath = imagePath_;
    // Points at the dialog's own picture, so source_ must not be replaced until PlaceTraceResult
    // returns.
    source.image = &source_;
    source.resolutionX = resolutionX_;
    source.resolutionY = resolutionY_;
    source.cropOn = cropOn;
    source.crop = crop;
    ZM_TraceFinish finish;
    finish.removeInnerPaths = s.removeInnerPaths != 0;
    finish.breakApart = breakApart_.IsChecked();
    finish.breakMode = breakMode_;
    finish.keepImage = s.keepImage != 0;
    if (!PlaceTraceResult(Workspace(), GetWindowRef(), std::move(result), source, finish))
        return false;
    if (finish.breakApart && finish.breakMode == CZM_BreakMode::NewLayers) {
        // Placed without a redraw: the page changed again when the pieces became a layer.
        Workspace().RedrawCanvas(false);
        if (CZM_TalvoPage* page = Workspace().GetCurrentPage())
            (void)Workspace().OnSelectionChanged(&page->GetSelection(), 0);
    }
    return true;
}

std::optional<CZM_FilePath> CZM_TraceDialogBase::AskImageFile()
{
    return AskTracePictureFile(GetWindowRef());
}

std::optional<CZM_FilePath> CZM_TraceDialogBase::AskSvgPath(const std::string& proposedName)
{
    return AskTraceSvgFile(GetWindowRef(), proposedName);
}

// True means the command was recognised, even when its action failed or the user backed out; false
// is for unknown commands and a dialog that is not open.
bool CZM_TraceDialogBase::OnCommand(std::uint32_t command)
{
    if (!IsOpen()) {
        return false;
    }
    switch (command) {
    case kBrowse:
        // The picture shown stays when the chosen one is no file the readers may open.
        if (const std::optional<CZM_FilePath> path = AskImageFile();
            path && CheckReadableFile(GetWindowRef(), path->GetFsPath())) {
            (void)LoadImageFile(*path, false);
            // Runs whether or not the load succeeded, so a derived dialog has to check loadFailed_
            // rather than assume a new picture.
            OnImageLoaded();
        }
        return true;
    case kUpdate:
        if (ReadControls()) {
            UpdateTracePreview();
        }
        return true;
    case kSaveSvg:
        if (ReadControls()) {
            SaveSvgAs();
        }
        return true;
    case kPutBack:
        RestoreSavedValues();
        return true;
    case CommonCommand::Ok:
        // The controls are read first, and a refused value stops before anything is created. If
        // either step fails, the dialog stays open with its settings as they are.
        if (ReadControls() && CreateTraceObjects()) {
            CloseWithResult(CommonCommand::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        CloseWithResult(CommonCommand::Cancel);
        return true;
    default:
        return false;
    }
}

void CZM_TraceDialogBase::CloseWithResult(std::int32_t result)
{
    // Comes first so that a derived dialog can drop pending work before the dialog counts as
    // closed and its settings are put back.
    OnClosing();
    MarkClosed();
    if (result != CommonCommand::Ok) {
        // Cancel takes nothing along: the next opening shows what this one opened with.
        settings_.current = opened_;
    }
    Workspace().RedrawCanvas(false);
    (void)EndDialog(result);
}
