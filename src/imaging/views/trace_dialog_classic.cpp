/*
 * Runs the earlier trace dialog: the loaded picture is traced to SVG files, the outlines are read
 * back as objects, and the result goes to the preview or the page. Opening the dialog attaches the
 * controls, fills them from settings_.current and loads the selected picture, and OnImageLoaded
 * then makes the first preview. Tracing reads picture_ and settings_.current, not the number
 * fields, so an edit counts only once ReadControls or OnFocusChange has stored it. The mode is the
 * exception, as it is taken straight from the drop list. Preview and OK each trace afresh through
 * TraceToObject, while Save as SVG runs the tracer directly on the chosen path.
 */
#include "imaging/views/trace_dialog_classic.h"

#include "exchange/svg/object_importer_svg.h"
#include "foundation/strings/string.h"
#include "imaging/trace/trace_bitmap.h"
#include "imaging/views/trace_files.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "string_ids/framework.h"
#include "string_ids/project_info.h"
#include "string_ids/trace_dialogs.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace {

// These codes serve twice: to attach a control to its window item, and to recognise that control
// in OnCommand and OnFocusChange.
constexpr std::uint32_t kPreview = FourCharCode("uAup");
constexpr std::uint32_t kLevel = FourCharCode("eAub");
constexpr std::uint32_t kOptimize = FourCharCode("cAuo");
constexpr std::uint32_t kTolerance = FourCharCode("eAuo");
constexpr std::uint32_t kMode = FourCharCode("mMod");
constexpr std::uint32_t kShowNodes = FourCharCode("cNod");
constexpr std::uint32_t kShowImage = FourCharCode("cSbg");
// The colour-picker command, swallowed while the dialog is open.
constexpr std::uint32_t kColorPicker = FourCharCode("cAco");

constexpr std::uint32_t kPreviewStroke = 0xFF0000FF;  // red, packed 0xAABBGGRR
constexpr std::uint32_t kBlack = 0xFF000000;
// The files are read at one user unit per pixel: a pixel is one internal unit until the result
// is sized.
constexpr auto kImportFlags = CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96;
// 72 / 96 = 0.75. A picture 300 pixels wide is written as 300 points, which read at 96 units to
// the inch make 400 units; 400 * 0.75 gives 300 again.
constexpr double kPointsToPixels = 72.0 / 96.0;

// Gives null both for a file that can't be read and for one without outlines, so callers need a
// single test. An object that has children passes without a look at their nodes.
std::unique_ptr<CZM_TalvoObject> ImportSvg(const std::filesystem::path& path)
{
    CZM_TalvoObjectImporterSvg importer;
    std::unique_ptr<CZM_TalvoObject> object = importer.Import(path, kImportFlags);
    if (object && !object->HasChildren() && object->GetOwnNodeCount() == 0) {
        return nullptr;
    }
    return object;
}

}  // namespace

CZM_TalvoTraceDialog::CZM_TalvoTraceDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TraceSettingsStore& settings)
    : CZM_TraceDialogBase(workspace, settings, kWindowName, kDialogNumber)
{
    // Set in the body because a member of the base can't stand in this constructor's initialiser
    // list.
    breakMode_ = CZM_BreakMode::NewLayers;
}

CZM_TalvoTraceDialog::~CZM_TalvoTraceDialog() = default;

bool CZM_TalvoTraceDialog::InitControls()
{
    struct Binding {
        std::uint32_t signature;
        CZM_Control& control;
    };
    // Only the controls this dialog adds; the mode list and the show-nodes box belong to the base.
    const Binding bindings[] = {
        {kPreview, preview_},     {kLevel, level_},         {kOptimize, optimize_},
        {kTolerance, tolerance_}, {kShowImage, showImage_},
    };
    bool all = AttachSharedControls();
    for (const Binding& binding : bindings) {
        // AttachControl stands before "&& all" so that it still runs after an earlier control was
        // missing. The other way round, one missing control would leave the rest unattached.
        all = AttachControl(binding.signature, binding.control) && all;
    }
    return all;
}

// Needs the controls attached. The order of the two mode items matters: IsColorMode takes index 1
// for colour, so outline must be added first.
bool CZM_TalvoTraceDialog::InitValues()
{
    (void)tempSvg_.SetToTempFile("trace.svg", true);
    (void)bitmapCopy_.SetToTempFile("trace.bmp", true);
    std::error_code ignored;
    // Clears what an earlier run may have left. The error code overload is used so that a failed
    // removal neither throws nor stops the dialog from opening.
    std::filesystem::remove(tempSvg_.GetFsPath(), ignored);
    std::filesystem::remove(bitmapCopy_.GetFsPath(), ignored);
    // The 0 to 100 range is only a start for the level field; ShowLevel sets the range that suits
    // the mode.
    for (CZM_ControlEditBox* field : {&level_, &smoothness_, &noise_, &tolerance_}) {
        (void)field->SetInputType(EditInputType::UnsignedInteger);
        field->SetTabNotify(*this, 0xFFFFFFFF);
        (void)field->AttachSpinArrows(0, 100, 1);
    }
    (void)mode_.RemoveAll();
    (void)mode_.AddItemById(strings::TraceModeOutline);
    (void)mode_.AddItemById(strings::ProjectInfoColorColumn);
    (void)thumbnail_.SetImage(ThumbnailOnWhite(thumbnail_, nullptr), 0);
    return true;
}

bool CZM_TalvoTraceDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    LoadFromSettings();
    return true;
}

// One field serves two settings: a colour count from 2 to 255, or a threshold from 0 to 100
// percent. The value is taken from the settings each time, so a threshold of 50 percent doesn't
// turn into 50 colours when the mode changes.
void CZM_TalvoTraceDialog::ShowLevel(bool colorMode)
{
    const CZM_TraceSettings& s = settings_.current;
    if (colorMode) {
        (void)levelLabel_.SetTextById(strings::TraceColorCountLabel, true);
        level_.SetSpinRange(2, 255, 1);
        (void)level_.SetInt(s.colorCount, true);
    } else {
        // The outline mode's level is the brightness threshold in percent.
        (void)levelLabel_.SetTextById(strings::TraceLevelLabel, true);
        // Rounded, not cut off: 0.29 * 100.0 comes out just under 29 in floating point, and a
        // plain cast would show 28.
        level_.SetSpinRange(0, 100, 1);
        (void)level_.SetInt(static_cast<int>(std::lround(s.threshold * 100.0)), true);
    }
}

void CZM_TalvoTraceDialog::LoadFromSettings()
{
    CZM_TraceSettings& s = settings_.current;
    (void)nodeCount_.ClearText(true);
    (void)imageName_.SetTextById(strings::TraceBrowsePrompt, true);
    showNodes_.SetValue(0, true);
    showImage_.SetValue(0, true);
    // A stored mode other than 1 counts as outline, here and in ShowLevel below.
    mode_.SetCurSel(s.mode == 1 ? 1 : 0);
    ShowLevel(s.mode == 1);
    (void)smoothness_.SetInt(s.GetAlphaMaxPercent(), true);
    (void)noise_.SetInt(100 - s.GetTurdSize(), true);
    (void)tolerance_.SetInt(s.GetOptTolerancePercent(), true);
    optimize_.SetValue(s.optiCurve != 0 ? 1 : 0, true);
    keepImage_.SetValue(s.keepImage != 0 ? 1 : 0, true);
    removeInner_.SetValue(s.removeInnerPaths != 0 ? 1 : 0, true);
    // Taken before the picture loads and before the user can edit, so that Put Back has the values
    // from opening.
    settings_.saved = s;
    // Must come before the picture is loaded: OnImageLoaded switches the controls on, and
    // disabling them afterwards would lock a dialog that has a picture.
    EnableControls(false);
    LoadSelectedPicture();
}

// Locks what needs a picture. Browse and Cancel are not in the list, so the user can still choose
// a file or leave.
void CZM_TalvoTraceDialog::EnableControls(bool on)
{
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {
             &update_, &saveSvg_, &mode_, &level_, &smoothness_, &noise_, &tolerance_, &optimize_,
             &breakApart_, &keepImage_, &removeInner_, &ok_}) {
        (void)control->Enable(on);
    }
    // The loop has just enabled the tolerance field with the rest; it may stay so only while
    // optimisation is ticked.
    if (on) {
        (void)tolerance_.Enable(optimize_.IsChecked());
    }
}

// Builds the whole set from the controls each time, so callers replace the preview's flags and
// need not track single bits.
std::uint32_t CZM_TalvoTraceDialog::PreviewFlags() const
{
    std::uint32_t flags = showNodes_.IsChecked() ? CZM_TalvoControlTracePreview::kShowNodes : 0;
    if (showImage_.IsChecked()) {
        flags |= CZM_TalvoControlTracePreview::kShowImage;
    }
    if (IsColorMode()) {
        flags |= CZM_TalvoControlTracePreview::kColorLayers;
    }
    return flags;
}

void CZM_TalvoTraceDialog::OnImageLoaded()
{
    // A failed load leaves picture_, the preview and the controls as they were, so work with the
    // earlier picture can go on.
    if (loadFailed_) {
        (void)MessageBoxById(GetWindowRef(), strings::PictureUnreadableTitle, strings::PictureUnreadable);
        return;
    }
    (void)preview_.SetResult(nullptr, PreviewFlags());
    // picture_ is filled here, and the tracers read it, not source_. Without a usable copy the
    // tracing controls are switched off.
    if (!source_.HasData() || !source_.CopyToImage(picture_)) {
        EnableControls(false);
        return;
    }
    (void)preview_.SetBackgroundImage(&picture_);
    SetPreviewImage(source_);
    const std::string name = sourceKind_ == CZM_TraceSourceKind::Selection
        ? CZM_String(strings::TraceSelectionName).str()
        : imagePath_.GetFileName(false);
    // Ample room: two 11-character integers, the six fixed characters and the final zero take 29
    // bytes.
    char size[64];
    std::snprintf(size, sizeof(size), " (%d x %d)", source_.GetWidth(), source_.GetHeight());
    (void)imageName_.SetText(name + size, true);
    EnableControls(true);
    UpdateTracePreview();
}

// The caller owns the result. With quietWhenEmpty set, outline mode shows no message at all, while
// colour mode still reports a trace that failed and keeps silent only about an empty one.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoTraceDialog::TraceToObject(bool quietWhenEmpty)
{
    CZM_TraceSettings& s = settings_.current;
    s.writeSvg = 0;  // the colour layers go to files of their own, which are read back here
    if (IsColorMode()) {
        CZM_TraceBitmapColor tracer;
        if (tracer.Trace(picture_, tempSvg_.GetFsPath(), s) != CZM_TraceStatus::Ok) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceFailed);
            return nullptr;
        }
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        const auto& layers = tracer.GetLayers();
        // Walks the layers backwards, so layers A, B, C become the children C, B, A.
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            std::unique_ptr<CZM_TalvoObject> object = ImportSvg(layer->svgPath);
            std::error_code ignored;
            // Removed whether or not the import gave an object, so that empty layers leave no
            // files behind.
            std::filesystem::remove(layer->svgPath, ignored);
            if (!object) {
                continue;
            }
            object->SetName("");
            object->SetFillColor(layer->color);
            object->SetStrokeColor(layer->color);
            object->SetFillType(CZM_FillType::Color);
            object->SetStrokeType(CZM_StrokeType::Color);
            group->AddChild(std::move(object));
        }
        // Reached when there were no layers or each one came back empty.
        if (!group->HasChildren()) {
            if (!quietWhenEmpty) {
                (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceNothingTraced);
            }
            return nullptr;
        }
        group->UpdateBounds();
        return group;
    }
    CZM_TraceBitmap tracer;
    if (tracer.Trace(picture_, tempSvg_.GetFsPath(), s) != CZM_TraceStatus::Ok) {
        if (!quietWhenEmpty) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceFailed);
        }
        return nullptr;
    }
    std::unique_ptr<CZM_TalvoObject> object = ImportSvg(tempSvg_.GetFsPath());
    std::error_code ignored;
    std::filesystem::remove(tempSvg_.GetFsPath(), ignored);
    if (object) {
        // The outline file measures its page in points: back to one unit per pixel.
        object->Scale(kPointsToPixels, kPointsToPixels, CZM_TransformFlags::Store);
    }
    if (!object && !quietWhenEmpty) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceNothingTraced);
    }
    return object;
}

void CZM_TalvoTraceDialog::UpdateTracePreview()
{
    if (!source_.HasData()) {
        return;
    }
    std::unique_ptr<CZM_TalvoObject> traced = TraceToObject(true);
    // The red stroke is for the preview only; CreateTraceObjects traces anew and sets its own
    // colours. Colour layers keep theirs.
    if (traced && !IsColorMode()) {
        traced->SetStrokeType(CZM_StrokeType::Color);
        traced->SetStrokeColor(kPreviewStroke);
        // Done before the nodes are counted, so the number shown matches the outlines shown.
        if (settings_.current.removeInnerPaths != 0) {
            DeleteInnerTracePaths(*traced);
        }
    }
    (void)nodeCount_.SetInt(CountTraceNodes(traced.get()), true);
    (void)preview_.SetResult(std::move(traced), PreviewFlags());
}

// Stops at the first refused value. Those read before it stay in settings_.current; the new mode,
// for one, is already stored when the colour count is refused.
bool CZM_TalvoTraceDialog::ReadControls()
{
    CZM_TraceSettings& s = settings_.current;
    s.SetMode(IsColorMode() ? 1 : 0);
    if (IsColorMode()) {
        if (!s.SetColorCount(level_.GetInt())) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceColorCountRange);
            return false;
        }
    } else {
        // Out-of-range input is clamped without a message: 45 gives 0.45, and 130 gives 1.0.
        s.threshold = std::clamp(level_.GetInt(), 0, 100) / 100.0;
    }
    if (!ReadSmoothnessAndNoise()) {
        return false;
    }
    s.optiCurve = optimize_.IsChecked() ? 1 : 0;
    // The tolerance is checked only while optimisation is on, so a bad number in the disabled
    // field can't hold up OK.
    if (s.optiCurve != 0 && !s.SetOptTolerancePercent(tolerance_.GetInt())) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceOptToleranceRange);
        return false;
    }
    ReadFinishingChoices();
    return true;
}

void CZM_TalvoTraceDialog::RestoreSavedValues()
{
    const CZM_TraceSettings& saved = settings_.saved;
    if (IsColorMode()) {
        level_.SetSpinRange(2, 255, 1);
        (void)level_.SetInt(saved.colorCount, true);
    }
    (void)smoothness_.SetInt(saved.GetAlphaMaxPercent(), true);
    (void)noise_.SetInt(100 - saved.GetTurdSize(), true);
    (void)tolerance_.SetInt(saved.GetOptTolerancePercent(), true);
    optimize_.SetValue(saved.optiCurve != 0 ? 1 : 0, true);
    (void)tolerance_.Enable(saved.optiCurve != 0);
}

bool CZM_TalvoTraceDialog::CreateTraceObjects()
{
    if (!source_.HasData()) {
        return false;
    }
    std::unique_ptr<CZM_TalvoObject> result = TraceToObject(false);
    if (!result) {
        return false;
    }
    if (!IsColorMode()) {
        result->SetStrokeColor(kBlack);
        result->SetFillColor(kBlack);
        result->SetStrokeType(CZM_StrokeType::Color);
        result->SetFillType(CZM_FillType::Color);
    }
    return PlaceResult(std::move(result));
}

void CZM_TalvoTraceDialog::SaveSvgAs()
{
    const std::optional<CZM_FilePath> path = AskSvgPath(ProposedSvgName(imagePath_));
    if (!path || !source_.HasData()) {
        return;
    }
    CZM_TraceSettings& s = settings_.current;
    // s is the shared settings record, so the flag is raised for this one trace and lowered again
    // whether or not it succeeds.
    s.writeSvg = 1;
    CZM_TraceStatus status = CZM_TraceStatus::Ok;
    if (IsColorMode()) {
        CZM_TraceBitmapColor tracer;
        status = tracer.Trace(picture_, path->GetFsPath(), s);
    } else {
        CZM_TraceBitmap tracer;
        status = tracer.Trace(picture_, path->GetFsPath(), s);
    }
    s.writeSvg = 0;
    if (status != CZM_TraceStatus::Ok) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceSvgNotWritten);
    }
}

bool CZM_TalvoTraceDialog::OnCommand(std::uint32_t command)
{
    if (!IsOpen()) {
        return false;
    }
    switch (command) {
    case kShowNodes:
    case kShowImage:
        // Changes only how the existing trace is shown; nothing is traced again.
        preview_.SetFlags(PreviewFlags());
        return true;
    case kOptimize:
        (void)tolerance_.Enable(optimize_.IsChecked());
        return true;
    case kMode:
        // The list already holds the new mode here, so the level field and the new trace both
        // follow it.
        ShowLevel(IsColorMode());
        UpdateTracePreview();
        return true;
    case kColorPicker:
        return true;
    default:
        return CZM_TraceDialogBase::OnCommand(command);
    }
}

void CZM_TalvoTraceDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (!IsOpen()) {
        return;
    }
    CZM_TraceSettings& s = settings_.current;
    switch (previousControl) {
    case kLevel:
        // The mode is tested first so that a threshold percentage is never stored as a colour
        // count.
        if (IsColorMode() && !s.SetColorCount(level_.GetInt())) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceColorCountRange);
        }
        break;
    case kTolerance:
        if (!s.SetOptTolerancePercent(tolerance_.GetInt())) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceOptToleranceRange);
        }
        break;
    default:
        (void)TakeSmoothnessOrNoise(previousControl);
        break;
    }
}

bool CZM_TalvoTraceDialog::OnSize(int /*width*/, int /*height*/)
{
    preview_.SetFlags(PreviewFlags());
    return false;
}
