#include "imaging/views/trace_dialog.h"

#include "foundation/strings/string.h"
#include "geometry/paths/path_list.h"
#include "imaging/filters/quantize_filter.h"
#include "imaging/trace/trace_bitmap4_color.h"
#include "imaging/trace/trace_mask.h"
#include "imaging/views/trace_files.h"
#include "objects/object.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "string_ids/trace_dialogs.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <system_error>

namespace {

constexpr std::uint32_t kImageSize = FourCharCode("sSiz");
constexpr std::uint32_t kMode = FourCharCode("mMod");
constexpr std::uint32_t kLevelSlider = FourCharCode("lAub");
constexpr std::uint32_t kLevelField = FourCharCode("eAub");
constexpr std::uint32_t kDuplicates = FourCharCode("eRdb");
constexpr std::uint32_t kUseAlpha = FourCharCode("cAlc");
constexpr std::uint32_t kColor = FourCharCode("bCol");
constexpr std::uint32_t kColorSwatch = FourCharCode("bClp");
constexpr std::uint32_t kColorValues = FourCharCode("sRgb");
constexpr std::uint32_t kPickHint = FourCharCode("sChc");
constexpr std::uint32_t kPalette = FourCharCode("uPlv");
constexpr std::uint32_t kPaletteScroll = FourCharCode("uPls");
constexpr std::uint32_t kPreview = FourCharCode("uPrv");
constexpr std::uint32_t kPreviewScroll = FourCharCode("uPrs");
constexpr std::uint32_t kBlend = FourCharCode("lAlp");
constexpr std::uint32_t kShowNodes = FourCharCode("cNod");
constexpr std::uint32_t kCrop = FourCharCode("bCrp");
constexpr std::uint32_t kZoomIn = FourCharCode("bZmi");
constexpr std::uint32_t kZoomOut = FourCharCode("bZmo");
constexpr std::uint32_t kZoomFit = FourCharCode("bZmf");
constexpr std::uint32_t kOutOfDate = FourCharCode("sAup");
// The main window's simplify command, swallowed while the dialog is open.
constexpr std::uint32_t kSimplify = FourCharCode("mSmp");

constexpr int kOutline = static_cast<int>(CZM_TraceMode::Outline);
constexpr int kColorLayers = static_cast<int>(CZM_TraceMode::ColorLayers);
constexpr int kPickedColor = static_cast<int>(CZM_TraceMode::PickedColor);
constexpr int kConcaveHull = static_cast<int>(CZM_TraceMode::ConcaveHull);

constexpr std::uint32_t kPreviewStroke = 0xFF0000FF;  // red, packed 0xAABBGGRR
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr double kUnitsPerInch = 96.0;

/// The threshold as the level field shows it, the same at opening and at "put back": the
/// factory threshold 0.5 shows as 127 both times.
int ShownThresholdLevel(const CZM_TraceSettings& settings)
{
    return std::clamp(static_cast<int>(settings.threshold * 255.0 + 1e-9), 0, 255);
}

/// The level range of a mode: threshold, colour count or colour distance.
void LevelRange(int mode, int& low, int& high)
{
    low = mode == kColorLayers ? 2 : 0;
    high = mode == kPickedColor ? 100 : 255;
}

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

std::string ColorText(std::uint32_t color)
{
    char text[64];
    std::snprintf(text, sizeof(text), "R: %d; G: %d; B: %d", static_cast<int>(color & 0xFF),
                  static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
    return text;
}

/// The size an image control shows its picture at.
void ControlSize(const CZM_Control& control, int& width, int& height)
{
    width = 1;
    height = 1;
    if (const QWidget* widget = control.GetWidget()) {
        width = std::max(widget->width(), 1);
        height = std::max(widget->height(), 1);
    }
}

/// A swatch of one colour (0x00BBGGRR) that fills the control.
CZM_Image Swatch(const CZM_Control& control, std::uint32_t color)
{
    int width = 1;
    int height = 1;
    ControlSize(control, width, height);
    CZM_Image image;
    if (image.Create(width, height, 24)) {
        image.Fill(color & 0xFFFFFF);
    }
    return image;
}

}  // namespace

CZM_TalvoTrace4Dialog::CZM_TalvoTrace4Dialog(CZM_TalvoWorkspaceUI& workspace,
                                             CZM_TraceSettingsStore& settings)
    : CZM_TraceDialogBase(workspace, settings, kWindowName, kDialogNumber)
    , palette_(*this)
    , preview_(*this)
{ }

CZM_TalvoTrace4Dialog::~CZM_TalvoTrace4Dialog() = default;

bool CZM_TalvoTrace4Dialog::InitControls()
{
    struct Binding {
        std::uint32_t signature;
        CZM_Control& control;
    };
    const Binding bindings[] = {
        {kImageSize, imageSize_},     {kLevelSlider, levelSlider_},
        {kLevelField, levelField_},   {kDuplicates, duplicates_},
        {kUseAlpha, useAlpha_},       {kColor, color_},
        {kColorSwatch, colorSwatch_}, {kColorValues, colorValues_},
        {kPickHint, pickHint_},       {kPaletteScroll, paletteScroll_},
        {kPalette, palette_},         {kPreviewScroll, previewScroll_},
        {kPreview, preview_},         {kBlend, blend_},
        {kCrop, cropButton_},         {kZoomIn, zoomIn_},
        {kZoomOut, zoomOut_},         {kZoomFit, zoomFit_},
        {kOutOfDate, outOfDate_},
    };
    bool all = AttachSharedControls();
    for (const Binding& binding : bindings) {
        all = AttachControl(binding.signature, binding.control) && all;
    }
    palette_.SetScrollView(&paletteScroll_);
    preview_.SetScrollView(&previewScroll_);
    (void)cropButton_.SetIcon("tool_crop", kCrop);
    cropButton_.Show(true);
    color_.SuppressPicker(true);
    return all;
}

bool CZM_TalvoTrace4Dialog::InitValues()
{
    // This running copy's own folder: two copies of the program never share these files.
    (void)tempSvg_.SetToTempFile("trace.svg", true);
    (void)tempBmp_.SetToTempFile("trace.bmp", true);
    std::error_code ignored;
    std::filesystem::remove(tempSvg_.GetFsPath(), ignored);
    std::filesystem::remove(tempBmp_.GetFsPath(), ignored);

    for (CZM_ControlEditBox* field : {&levelField_, &smoothness_, &noise_, &duplicates_}) {
        (void)field->SetInputType(EditInputType::UnsignedInteger);
        field->SetTabNotify(*this, 0xFFFFFFFF);
        (void)field->AttachSpinArrows(0, 100, 1);
        const std::uint32_t signature = field->GetSignature();
        auto changed = [this, signature] {
            if (!IsOpen()) {
                return;
            }
            if (signature == kLevelField) {
                OnLevelEdited();
            } else {
                MarkOutOfDate(true);
            }
        };
        if (auto* line = qobject_cast<QLineEdit*>(field->GetWidget())) {
            QObject::connect(line, &QLineEdit::textEdited, line, changed);
        }
        field->StepEvent().Subscribe([changed](CZM_ControlEditBox*) { changed(); });
    }
    outOfDate_.Show(false);
    pickHint_.Show(false);
    colorValues_.Show(false);
    colorSwatch_.Show(false);
    (void)blend_.SetRange(0, 100, false);
    (void)levelSlider_.SetRange(0, 255, false);
    (void)mode_.RemoveAll();
    (void)mode_.AddItemById(strings::TraceModeOutline);
    (void)mode_.AddItemById(strings::TraceModeColors);
    (void)mode_.AddItemById(strings::TraceModePickedColor);
    (void)zoomIn_.SetIcon("zoomin", kZoomIn);
    (void)zoomOut_.SetIcon("zoomout", kZoomOut);
    (void)zoomFit_.SetIcon("zoomfit", kZoomFit);
    (void)thumbnail_.SetImage(ThumbnailOnWhite(thumbnail_, nullptr), 0);
    cropOn_ = false;
    cropButton_.SetDown(false, true);
    preview_.Redraw(true);
    return true;
}

bool CZM_TalvoTrace4Dialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    LoadFromSettings();
    return true;
}

void CZM_TalvoTrace4Dialog::LoadFromSettings()
{
    CZM_TraceSettings& s = settings_.current;
    if (s.mode < kOutline || s.mode > kConcaveHull) {
        s.mode = kOutline;  // a record set elsewhere: the dialog offers no such mode
    }
    (void)nodeCount_.ClearText(true);
    (void)imageSize_.ClearText(true);
    (void)imageName_.SetTextById(strings::ChooseImageTitle, true);
    showNodes_.SetValue(s.showNodes != 0 ? 1 : 0, true);
    (void)blend_.SetValue(s.previewBlend, true);
    preview_.SetBlend(s.previewBlend / 100.0);
    (void)smoothness_.SetInt(s.GetAlphaMaxPercent(), true);
    (void)noise_.SetInt(100 - s.GetTurdSize(), true);
    (void)duplicates_.SetInt(s.duplicateTolerance, true);
    keepImage_.SetValue(s.keepImage != 0 ? 1 : 0, true);
    removeInner_.SetValue(s.removeInnerPaths != 0 ? 1 : 0, true);
    useAlpha_.SetValue(s.useAlpha != 0 ? 1 : 0, true);
    mode_.SetCurSel(s.mode <= kPickedColor ? s.mode : kOutline);
    color_.SetColor(s.pickedColor, true);
    ShowModeControls(s.mode);
    settings_.saved = s;
    EnableControls(false);
    LoadSelectedPicture();
}

void CZM_TalvoTrace4Dialog::EnableControls(bool on)
{
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {
             &update_, &saveSvg_, &mode_, &useAlpha_, &levelField_, &smoothness_, &noise_, &duplicates_,
             &breakApart_, &keepImage_, &removeInner_, &zoomIn_, &zoomOut_, &zoomFit_, &cropButton_, &ok_,
             &levelSlider_, &color_}) {
        (void)control->Enable(on);
    }
}

void CZM_TalvoTrace4Dialog::ShowModeControls(int mode)
{
    if (mode < kOutline || mode > kConcaveHull) {
        return;
    }
    const CZM_TraceSettings& s = settings_.current;
    int low = 0;
    int high = 0;
    LevelRange(mode, low, high);
    int level = ShownThresholdLevel(s);
    if (mode == kColorLayers) {
        level = s.colorCount;
    } else if (mode == kPickedColor) {
        level = static_cast<int>(s.pickTolerance);
    }
    level_ = std::clamp(level, low, high);
    (void)levelLabel_.SetTextById(
        mode == kColorLayers ? strings::TraceColorCountLabel : strings::TraceLevelLabel, true);
    // The slider keeps the field's range, so that no position of it is a value the field refuses.
    (void)levelSlider_.SetRange(low, high, false);
    (void)levelSlider_.SetValue(level_, true);
    levelField_.SetSpinRange(low, high, 1);
    (void)levelField_.SetInt(level_, true);
    const bool outline = mode == kOutline || mode == kConcaveHull;
    useAlpha_.Show(outline && source_.HasAlpha());
    color_.Show(mode == kPickedColor);
    colorSwatch_.Show(false);
    palette_.Show(mode == kColorLayers);
    paletteScroll_.Show(mode == kColorLayers);
}

void CZM_TalvoTrace4Dialog::MarkOutOfDate(bool clearOutline)
{
    previewCurrent_ = false;
    outOfDate_.Show(true);
    if (clearOutline) {
        (void)preview_.SetTraceResult(nullptr, true);
    }
}

void CZM_TalvoTrace4Dialog::ApplyFilter(bool show)
{
    filterPending_ = false;
    previewCurrent_ = false;
    outOfDate_.Show(true);
    (void)preview_.SetTraceResult(nullptr, false);
    if (!PreparePicture() || !show) {
        return;
    }
    const bool colors = Mode() == kColorLayers;
    previewShowsSource_ = false;
    if (cropOn_ && colors) {
        (void)preview_.SetImageWithOverlay(&source_, &reduced_, crop_.left, crop_.top);
    } else if (cropOn_) {
        (void)preview_.SetImageWithOverlay(&source_, &mask_, crop_.left, crop_.top);
    } else if (colors) {
        (void)preview_.SetImage(&reduced_);
    } else {
        (void)preview_.SetImage(&mask_);
    }
    preview_.NotifyContentChanged();
}

bool CZM_TalvoTrace4Dialog::PreparePicture()
{
    // A picture that cannot be prepared leaves none: no trace may read an older one.
    reduced_ = CZM_Image();
    mask_ = CZM_PackedImage();
    if (!source_.HasData()) {
        return false;
    }
    CZM_TraceSettings& s = settings_.current;
    const ZM_ImageRect whole {0, 0, source_.GetWidth(), source_.GetHeight()};
    const ZM_ImageRect region
        = cropOn_ ? ZM_ImageRect {crop_.left, crop_.top, crop_.right, crop_.bottom} : whole;
    if (region.Width() <= 0 || region.Height() <= 0) {
        return false;  // an empty crop: tracing reports it
    }
    if (Mode() == kColorLayers) {
        CZM_ImageFilterQuantize2 reduce;
        reduce.SetColorCount(level_);
        const bool made = reduce.ApplyTo(source_, reduced_, cropOn_ ? ZM_FilterRegion(region) : std::nullopt);
        // A new palette: every colour is traced again until the user leaves some out.
        s.SelectAllColors();
        palette_.Reset();
        return made;
    }
    return MakeTraceMask(source_, region, s, level_, mask_);
}

void CZM_TalvoTrace4Dialog::ShowSourceInPreview()
{
    if (!previewShowsSource_) {
        (void)preview_.SetImage(&source_);
        previewShowsSource_ = true;
    }
}

void CZM_TalvoTrace4Dialog::ScheduleFilter()
{
    MarkOutOfDate(false);
    if (filterPending_) {
        return;
    }
    if (!filterTimer_) {
        filterTimer_ = std::make_unique<QObject>();
    }
    filterPending_ = true;
    // The context object goes with the dialog, and with it a filter still waiting.
    QTimer::singleShot(0, filterTimer_.get(), [this] {
        if (filterPending_ && IsOpen()) {
            ApplyFilter(true);
        }
    });
}

namespace {

/// How long a trace may take before the Working window shows it.
constexpr std::chrono::milliseconds kQuietTrace {300};

/// Runs the job on a thread of its own, as an import's reading runs. A large or noisy picture
/// takes seconds to trace: one that takes longer than a moment brings up the Working window until
/// the job ends, so that the window is never left frozen. The job cannot be stopped part way, so
/// the Working window has no Cancel.
void RunWithWorkingWindow(const std::function<void()>& job, QWidget* parent)
{
    std::future<void> pending = std::async(std::launch::async, job);
    if (pending.wait_for(kQuietTrace) != std::future_status::ready) {
        CZM_TalvoProgressDialog working([&pending](CZM_TalvoProgress& window) {
            window.SetStatusTextById(strings::TraceWorking);
            window.EnableCancel(false);
            pending.wait();
        });
        working.SetPollInterval(50);
        (void)working.Run(parent);
    }
    pending.get();
}

}  // namespace

CZM_TraceStatus CZM_TalvoTrace4Dialog::TracePrepared(const CZM_FilePath& svgPath, bool writeSvg,
                                                     std::unique_ptr<CZM_TalvoObject>& result, int& nodes)
{
    result.reset();
    nodes = 0;
    // A filter still waiting for its turn would make the picture again under the trace's thread,
    // as the Working window lets the events run: it is made now, before the trace reads it.
    if (filterPending_) {
        ApplyFilter(true);
    }
    CZM_TraceSettings& s = settings_.current;
    if (Mode() != kColorLayers || refilter_ || !IsPrepared()) {
        // Every trace reads a picture made from the present crop, level and colour. A colour
        // reduction is made again only when the crop changed, keeping the colours left out.
        refilter_ = false;
        (void)PreparePicture();
    }
    if (!IsPrepared()) {
        return CZM_TraceStatus::NoInput;
    }
    // The traced part is the whole prepared picture, which is already cut to the crop.
    s.sourceRect = Mode() == kColorLayers ? ZM_TraceRect {0, 0, reduced_.GetWidth(), reduced_.GetHeight()}
                                          : ZM_TraceRect {0, 0, mask_.GetWidth(), mask_.GetHeight()};
    s.writeSvg = writeSvg ? 1 : 0;
    CZM_TraceStatus status = CZM_TraceStatus::Ok;
    if (Mode() == kColorLayers) {
        CZM_TraceBitmap4Color tracer;
        RunWithWorkingWindow([&] { status = tracer.TraceImage(reduced_, svgPath.GetFsPath(), s); },
                             GetWindowRef());
        std::vector<CZM_TraceLayer> layers = tracer.TakeLayers();
        for (const CZM_TraceLayer& layer : layers) {
            nodes += layer.paths ? layer.paths->GetNodeCount() : 0;
        }
        if (status == CZM_TraceStatus::Ok) {
            result = MakeColorLayerGroup(layers);
        }
    } else {
        CZM_TraceBitmap4 tracer;
        RunWithWorkingWindow([&] { status = tracer.TraceMask(mask_, svgPath.GetFsPath(), s); },
                             GetWindowRef());
        const std::uint32_t color = Mode() == kPickedColor ? ((s.pickedColor & 0xFFFFFF) | kBlack) : kBlack;
        if (status == CZM_TraceStatus::Ok) {
            result = MakeTraceShape(tracer.GetResult(), color);
            nodes = tracer.GetResult() != nullptr ? tracer.GetResult()->GetNodeCount() : 0;
        }
    }
    s.writeSvg = 0;
    return status;
}

void CZM_TalvoTrace4Dialog::UpdateTracePreview()
{
    settings_.current.showNodes = showNodes_.IsChecked() ? 1 : 0;
    if (!source_.HasData() || !CheckCrop()) {
        return;
    }
    std::unique_ptr<CZM_TalvoObject> traced;
    int nodes = 0;
    const CZM_TraceStatus status = TracePrepared(tempSvg_, false, traced, nodes);
    if (Mode() != kColorLayers) {
        ShowSourceInPreview();
        preview_.NotifyContentChanged();
    }
    if (status != CZM_TraceStatus::Ok) {
        if (Mode() == kColorLayers) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceFailed);
        }
        return;  // the notice stays: the preview is not current
    }
    if (traced) {
        if (Mode() != kColorLayers) {
            traced->SetStrokeType(CZM_StrokeType::Color);
            traced->SetStrokeColor(kPreviewStroke);
            if (settings_.current.removeInnerPaths != 0) {
                DeleteInnerTracePaths(*traced);
                nodes = CountTraceNodes(traced.get());
            }
        }
        if (cropOn_) {
            // Over the cropped part of the picture.
            traced->Translate(crop_.left / kUnitsPerInch, crop_.top / kUnitsPerInch,
                              CZM_TransformFlags::Store);
        }
    }
    (void)preview_.SetTraceResult(std::move(traced), true);
    (void)nodeCount_.SetInt(nodes, true);
    std::error_code ignored;
    std::filesystem::remove(tempSvg_.GetFsPath(), ignored);
    outOfDate_.Show(false);
    previewCurrent_ = true;
}

void CZM_TalvoTrace4Dialog::SetLevel(int level)
{
    CZM_TraceSettings& s = settings_.current;
    switch (Mode()) {
    case kColorLayers:
        // A count outside 2..255 stays in the field but is never stored or reduced to.
        if (!s.SetColorCount(level)) {
            MarkOutOfDate(true);
            return;
        }
        break;
    case kPickedColor:
        s.pickTolerance = level;
        break;
    default:
        if (!s.SetThresholdLevel(level)) {
            MarkOutOfDate(true);
            return;
        }
        break;
    }
    level_ = level;
    (void)levelSlider_.SetValue(level, true);
    ScheduleFilter();
}

void CZM_TalvoTrace4Dialog::OnLevelEdited()
{
    SetLevel(levelField_.GetInt());
}

void CZM_TalvoTrace4Dialog::OnModeChanged()
{
    const int index = mode_.GetCurSel();
    if (index < kOutline || index > kPickedColor) {
        ShowModeControls(Mode());
        ApplyFilter(true);
        return;
    }
    settings_.current.SetMode(index);
    ShowModeControls(index);
    if (index == kColorLayers) {
        ApplyFilter(true);
    } else {
        UpdateTracePreview();
    }
}

bool CZM_TalvoTrace4Dialog::ReadControls()
{
    CZM_TraceSettings& s = settings_.current;
    const int index = mode_.GetCurSel();
    if (index >= kOutline && index <= kPickedColor) {
        s.SetMode(index);
    }
    if (Mode() == kColorLayers) {
        if (!s.SetColorCount(levelField_.GetInt())) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceColorCountRange);
            return false;
        }
        if (level_ != s.colorCount) {
            level_ = s.colorCount;
            refilter_ = true;
        }
    }
    if (!ReadSmoothnessAndNoise()) {
        return false;
    }
    s.duplicateTolerance = duplicates_.GetInt();
    ReadFinishingChoices();
    return true;
}

bool CZM_TalvoTrace4Dialog::CheckCrop()
{
    if (cropOn_ && (crop_.right - crop_.left <= 0 || crop_.bottom - crop_.top <= 0)) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TraceEmptyCrop);
        return false;
    }
    return true;
}

void CZM_TalvoTrace4Dialog::RestoreSavedValues()
{
    const CZM_TraceSettings& saved = settings_.saved;
    int level = ShownThresholdLevel(saved);
    if (Mode() == kColorLayers) {
        level = saved.colorCount;
    } else if (Mode() == kPickedColor) {
        level = static_cast<int>(saved.pickTolerance);
    }
    int low = 0;
    int high = 0;
    LevelRange(Mode(), low, high);
    levelField_.SetSpinRange(low, high, 1);
    (void)levelLabel_.SetTextById(
        Mode() == kColorLayers ? strings::TraceColorCountLabel : strings::TraceLevelLabel, true);
    (void)levelField_.SetInt(level, true);
    OnLevelEdited();
    (void)smoothness_.SetInt(saved.GetAlphaMaxPercent(), true);
    (void)noise_.SetInt(100 - saved.GetTurdSize(), true);
    (void)settings_.current.SetAlphaMaxPercent(saved.GetAlphaMaxPercent());
    (void)settings_.current.SetTurdSize(saved.GetTurdSize());
    MarkOutOfDate(true);
}

void CZM_TalvoTrace4Dialog::StartColorPick()
{
    if (!source_.HasData()) {
        return;
    }
    picking_ = true;
    ShowSourceInPreview();
    preview_.NotifyContentChanged();
    preview_.SetPickMode(1);
    pickHint_.Show(true);
    OnColorPicked(settings_.current.pickedColor, true);
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&browse_, &levelSlider_, &levelField_}) {
        (void)control->Enable(false);
    }
    colorSwatch_.Show(true);
    colorValues_.Show(true);
    levelLabel_.Show(false);
    levelSlider_.Show(false);
    levelField_.Show(false);
}

void CZM_TalvoTrace4Dialog::EndColorPickLayout()
{
    picking_ = false;
    pickHint_.Show(false);
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&browse_, &levelSlider_, &levelField_}) {
        (void)control->Enable(true);
    }
    colorSwatch_.Show(false);
    colorValues_.Show(false);
    levelLabel_.Show(true);
    levelSlider_.Show(true);
    levelField_.Show(true);
}

void CZM_TalvoTrace4Dialog::OnColorPicked(std::uint32_t color, bool hovering)
{
    if (hovering) {
        (void)colorValues_.SetText(ColorText(color), true);
        (void)colorSwatch_.SetImage(Swatch(colorSwatch_, color), 0);
        (void)colorSwatch_.Invalidate();
        return;
    }
    settings_.current.pickedColor = color & 0xFFFFFF;
    color_.SetColor(settings_.current.pickedColor, true);
    EndColorPickLayout();
    ApplyFilter(true);
}

void CZM_TalvoTrace4Dialog::OnColorPickCancelled()
{
    // A click beside the picture: the pick ends, the colour and the preview stay as they were.
    EndColorPickLayout();
    ApplyFilter(true);
}

bool CZM_TalvoTrace4Dialog::LoadImageFile(const CZM_FilePath& path, bool fromSelection)
{
    if (!CZM_TraceDialogBase::LoadImageFile(path, fromSelection)) {
        return false;
    }
    // The crop belongs to the picture it was drawn on: a new picture starts whole.
    previewShowsSource_ = false;
    crop_ = {0, 0, source_.GetWidth(), source_.GetHeight()};
    refilter_ = false;
    // The other modes make their black and white as the picture is first traced.
    reduced_ = CZM_Image();
    mask_ = CZM_PackedImage();
    if (Mode() == kColorLayers) {
        CZM_ImageFilterQuantize2 reduce;
        reduce.SetColorCount(settings_.current.colorCount);
        (void)reduce.ApplyTo(source_, reduced_, std::nullopt);
    }
    ShowModeControls(Mode());
    return true;
}

void CZM_TalvoTrace4Dialog::OnImageLoaded()
{
    if (loadFailed_) {
        (void)MessageBoxById(GetWindowRef(), strings::PictureUnreadableTitle, strings::PictureUnreadable);
        return;
    }
    CZM_TraceSettings& s = settings_.current;
    // An alpha channel that is opaque throughout would trace the picture's rectangle: the box
    // starts unticked then, and stays there for the user to tick.
    s.useAlpha = source_.HasTransparency() ? 1 : 0;
    useAlpha_.SetValue(s.useAlpha, true);
    useAlpha_.Show(source_.HasAlpha() && (Mode() == kOutline || Mode() == kConcaveHull));
    s.SelectAllColors();
    (void)preview_.SetTraceResult(nullptr, false);
    if (!source_.HasData()) {
        EnableControls(false);
        return;
    }
    std::uint32_t center = 0;
    if (source_.GetPixel(source_.GetWidth() / 2, source_.GetHeight() / 2, center)) {
        s.pickedColor = center & 0xFFFFFF;
    }
    color_.SetColor(s.pickedColor, true);
    ShowSourceInPreview();
    SetPreviewImage(source_);
    if (sourceKind_ == CZM_TraceSourceKind::Selection) {
        (void)imageName_.SetTextById(strings::TraceSelectionName, true);
    } else {
        (void)imageName_.SetText(imagePath_.GetFileName(false), true);
    }
    (void)imageSize_.SetText(Format("(%d x %d)", source_.GetWidth(), source_.GetHeight()), true);
    crop_ = {0, 0, source_.GetWidth(), source_.GetHeight()};
    s.sourceRect = crop_;
    EnableControls(true);
    (void)thumbnail_.Invalidate();
    preview_.Zoom(CZM_TalvoControlTrace4Preview::ZoomKind::Fit, kZoomStep, true);
    preview_.NotifyContentChanged();
    if (Mode() == kColorLayers) {
        palette_.Reset();
        MarkOutOfDate(false);
    } else {
        UpdateTracePreview();
    }
}

void CZM_TalvoTrace4Dialog::ToggleCrop()
{
    refilter_ = true;
    cropOn_ = !cropOn_;
    cropButton_.SetDown(cropOn_, true);
    MarkOutOfDate(true);
    preview_.Refresh();
}

bool CZM_TalvoTrace4Dialog::CreateTraceObjects()
{
    if (!source_.HasData() || !CheckCrop()) {
        return false;
    }
    std::unique_ptr<CZM_TalvoObject> result;
    int nodes = 0;
    if (TracePrepared(tempSvg_, false, result, nodes) != CZM_TraceStatus::Ok) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceFailed);
        return false;
    }
    if (!result) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceNothingTraced);
        return false;
    }
    return PlaceResult(std::move(result), cropOn_, crop_);
}

void CZM_TalvoTrace4Dialog::SaveSvgAs()
{
    const std::optional<CZM_FilePath> path = AskSvgPath(ProposedSvgName(imagePath_));
    if (path && !WriteSvg(*path)) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::TraceSvgNotWritten);
    }
}

bool CZM_TalvoTrace4Dialog::WriteSvg(const CZM_FilePath& path)
{
    if (!source_.HasData() || !CheckCrop()) {
        return false;
    }
    std::unique_ptr<CZM_TalvoObject> traced;
    int nodes = 0;
    return TracePrepared(path, true, traced, nodes) == CZM_TraceStatus::Ok;
}

bool CZM_TalvoTrace4Dialog::OnCommand(std::uint32_t command)
{
    if (!IsOpen()) {
        return false;
    }
    switch (command) {
    case kColor:
        StartColorPick();
        return true;
    case kCrop:
        ToggleCrop();
        return true;
    case kZoomFit:
        preview_.Zoom(CZM_TalvoControlTrace4Preview::ZoomKind::Fit, kZoomStep, true);
        preview_.NotifyContentChanged();
        return true;
    case kZoomIn:
        preview_.Zoom(CZM_TalvoControlTrace4Preview::ZoomKind::In, kZoomStep, true);
        preview_.NotifyContentChanged();
        return true;
    case kZoomOut:
        preview_.Zoom(CZM_TalvoControlTrace4Preview::ZoomKind::Out, kZoomStep, true);
        preview_.NotifyContentChanged();
        return true;
    case kUseAlpha:
        settings_.current.useAlpha = useAlpha_.IsChecked() ? 1 : 0;
        ScheduleFilter();
        return true;
    case kShowNodes:
        settings_.current.showNodes = showNodes_.IsChecked() ? 1 : 0;
        preview_.Refresh();
        return true;
    case kBlend:
        preview_.SetBlend(blend_.GetValue() / 100.0);
        preview_.Refresh();
        return true;
    case kLevelSlider:
        (void)levelField_.SetInt(levelSlider_.GetValue(), true);
        SetLevel(levelSlider_.GetValue());
        return true;
    case kMode:
        OnModeChanged();
        return true;
    case kSimplify:
        return true;
    default:
        return CZM_TraceDialogBase::OnCommand(command);
    }
}

void CZM_TalvoTrace4Dialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (!IsOpen()) {
        return;
    }
    switch (previousControl) {
    case kLevelField:
        OnLevelEdited();
        break;
    case kDuplicates:
        MarkOutOfDate(true);
        break;
    default:
        (void)TakeSmoothnessOrNoise(previousControl);
        break;
    }
}

bool CZM_TalvoTrace4Dialog::OnSize(int /*width*/, int /*height*/)
{
    // The window's layouts place the controls; the preview refits when its size changed.
    preview_.Redraw(true);
    return false;
}

void CZM_TalvoTrace4Dialog::OnClosing()
{
    filterPending_ = false;
}
