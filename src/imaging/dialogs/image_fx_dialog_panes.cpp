/*
 * Ties the lists, sliders and fields of four image effect dialogs to the settings inside the
 * effect being previewed. Opening runs in a fixed order: InitControls attaches the controls,
 * InitValues fills the lists and creates the effect, and LoadValues copies its settings into the
 * controls. After that a list or slider reports through OnCommand and a field through
 * OnFieldChanged; both store the changed value and ask the base for a preview. OK therefore works
 * from what these handlers stored, not from the controls. Black and white and greyscale share
 * their dithering rows through a second base class.
 */
#include "imaging/dialogs/image_fx_dialog_panes.h"

#include "string_ids/image_effects.h"
#include "ui/base/four_char_code.h"

#include <array>
#include <memory>

namespace {

// Some codes serve more than one dialog: kType is the greyscale method list in one and the
// halftone type list in another, and kMatrix and kPattern serve both the dithering rows and the
// halftone dialog. Within one dialog a code must name a single control, because OnCommand tells
// the controls apart by it alone.
constexpr std::uint32_t kDither = FourCharCode("mDit");
constexpr std::uint32_t kMatrixLabel = FourCharCode("sMat");
constexpr std::uint32_t kMatrix = FourCharCode("mMat");
constexpr std::uint32_t kPatternLabel = FourCharCode("sPat");
constexpr std::uint32_t kPattern = FourCharCode("mPat");
constexpr std::uint32_t kThresholdField = FourCharCode("eThr");
constexpr std::uint32_t kThresholdSlider = FourCharCode("slTh");
constexpr std::uint32_t kType = FourCharCode("mTyp");
constexpr std::uint32_t kShadesField = FourCharCode("eMax");
constexpr std::uint32_t kShadesSlider = FourCharCode("slMx");
constexpr std::uint32_t kKernelLabel = FourCharCode("sDif");
constexpr std::uint32_t kKernel = FourCharCode("mDif");
constexpr std::uint32_t kBrightnessField = FourCharCode("eBri");
constexpr std::uint32_t kContrastField = FourCharCode("eCon");
constexpr std::uint32_t kBrightnessSlider = FourCharCode("slBr");
constexpr std::uint32_t kContrastSlider = FourCharCode("slCn");

// Both constants are list positions counted from 0: ordered dithering is the second entry of the
// dithering list, error diffusion the second entry of the halftone type list. If either list is
// reordered, its constant has to follow.
constexpr int kOrdered = 1;
constexpr int kErrorDiffusion = 1;

// Replaces the entries of a list. For most lists the position of an entry is itself the number
// kept in the settings, so the order of the ids is part of their meaning and not just of the
// display.
void Fill(CZM_ControlDropList& list, std::initializer_list<StringId> entries)
{
    (void)list.RemoveAll();
    for (const StringId id : entries) {
        (void)list.AddItemById(id);
    }
}

// The order has to match MatrixEntry and MatrixSize, which translate between these positions and
// the cell sizes kept in the settings.
void FillMatrix(CZM_ControlDropList& list)
{
    Fill(list, {strings::ImageFxMatrix2, strings::ImageFxMatrix4, strings::ImageFxMatrix8});
}

void FillPattern(CZM_ControlDropList& list)
{
    Fill(list,
         {strings::ImageFxPatternDot, strings::ImageFxPatternBayer, strings::ImageFxPatternCorner,
          strings::ImageFxPattern45});
}

/// Matrix entries 0, 1, 2 are edges of 2, 4 and 8 cells.
int MatrixEntry(int size)
{
    // A size between two entries goes to the larger one and a size above 8 to the last: 3 gives
    // entry 1, which MatrixSize turns back into 4.
    return size <= 2 ? 0 : size <= 4 ? 1 : 2;
}
int MatrixSize(int entry)
{
    // A list without a selection, -1, comes out as 2 here, so a caller that has to notice a
    // missing selection must test the index before converting it.
    return entry <= 0 ? 2 : entry == 1 ? 4 : 8;
}

/// Stores a list's or slider's new value; true when it changed.
bool Store(int& field, int value)
{
    // An equal value answers false, and the callers then skip the preview: picking the entry that
    // is already set filters no pictures.
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

// The bounds go to the spin arrows; a typed number is still put to the settings' own setter in
// OnFieldChanged. The slider of the same value gets its range separately, so a changed bound has
// to be changed in both places.
void SetUpField(CZM_ControlEditBox& field, EditInputType type, int minimum, int maximum)
{
    (void)field.SetInputType(type);
    (void)field.AttachSpinArrows(minimum, maximum, 1);
}

/// The value typed into a field, or nothing for an empty or unreadable text.
std::optional<int> TypedValue(const CZM_ControlEditBox& field)
{
    int value = 0;
    // The empty text is ruled out first, so that a field cleared for retyping is not taken as the
    // value 0.
    if (field.GetTextLength() == 0 || !field.GetIntChecked(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Dithering rows ---------------------------------------------------------------------------------

bool CZM_TalvoImageFxDialog_DitherBase::AttachControls()
{
    // Here and in the InitControls overrides the attach call stands before "&& all": written the
    // other way round, one control that fails to attach would leave those after it unattached as
    // well.
    bool all = owner_.AttachControl(kDither, method_);
    all = owner_.AttachControl(kMatrix, matrix_) && all;
    all = owner_.AttachControl(kPattern, pattern_) && all;
    all = owner_.AttachControl(kMatrixLabel, matrixLabel_) && all;
    return owner_.AttachControl(kPatternLabel, patternLabel_) && all;
}

// Has to run before LoadPaneValues, which selects entries by position. The position in the first
// list is stored as the method: 0 is none, 1 ordered, 2 Floyd, 3 Jarvis and 4 Stucki.
void CZM_TalvoImageFxDialog_DitherBase::FillLists()
{
    Fill(method_,
         {strings::ImageFxDitherNone, strings::ImageFxDitherOrdered, strings::ImageFxDitherFloyd,
          strings::ImageFxDitherJarvis, strings::ImageFxDitherStucki});
    FillMatrix(matrix_);
    FillPattern(pattern_);
}

void CZM_TalvoImageFxDialog_DitherBase::LoadPaneValues()
{
    const CZM_TalvoImageFxDitherBaseSettings* settings = DitherSettings();
    if (settings == nullptr) {
        return;
    }
    method_.SetCurSel(settings->method);
    // The settings hold the matrix size in cells while the list works by position, so this one
    // value is converted; method and pattern are positions already.
    matrix_.SetCurSel(MatrixEntry(settings->matrixSize));
    pattern_.SetCurSel(settings->pattern);
    ShowOrderedRows(settings->method);
}

// Matrix and pattern matter to ordered dithering alone. Hiding their rows leaves the stored values
// untouched, so they are still there when the user returns to that method.
void CZM_TalvoImageFxDialog_DitherBase::ShowOrderedRows(int method)
{
    const bool ordered = method == kOrdered;
    (void)matrixLabel_.Show(ordered);
    (void)matrix_.Show(ordered);
    (void)patternLabel_.Show(ordered);
    (void)pattern_.Show(ordered);
}

// Answers false for a command outside the dithering rows, which lets the dialog go on to test its
// own controls.
bool CZM_TalvoImageFxDialog_DitherBase::OnPaneCommand(std::uint32_t command)
{
    if (command == kDither) {
        OnMethodChanged();
    } else if (command == kMatrix) {
        OnMatrixChanged();
    } else if (command == kPattern) {
        OnPatternChanged();
    } else {
        return false;
    }
    return true;
}

void CZM_TalvoImageFxDialog_DitherBase::OnMethodChanged()
{
    CZM_TalvoImageFxDitherBaseSettings* settings = DitherSettings();
    const int method = method_.GetCurSel();
    // The rows follow the list even when nothing can be stored: without settings, or with no
    // selection, which hides them.
    ShowOrderedRows(method);
    if (settings != nullptr && method >= 0 && Store(settings->method, method)) {
        owner_.UpdatePreviewIfAuto();
    }
}

void CZM_TalvoImageFxDialog_DitherBase::OnMatrixChanged()
{
    CZM_TalvoImageFxDitherBaseSettings* settings = DitherSettings();
    // The selection is tested before the conversion because MatrixSize would turn -1 into a valid
    // size of 2.
    if (settings != nullptr && matrix_.GetCurSel() >= 0
        && Store(settings->matrixSize, MatrixSize(matrix_.GetCurSel()))) {
        owner_.UpdatePreviewIfAuto();
    }
}

void CZM_TalvoImageFxDialog_DitherBase::OnPatternChanged()
{
    CZM_TalvoImageFxDitherBaseSettings* settings = DitherSettings();
    if (settings != nullptr && pattern_.GetCurSel() >= 0 && Store(settings->pattern, pattern_.GetCurSel())) {
        owner_.UpdatePreviewIfAuto();
    }
}

// Black and white --------------------------------------------------------------------------------

CZM_TalvoImageFxDialog_BlackWhite::CZM_TalvoImageFxDialog_BlackWhite(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoImageFxDialog(workspace, CZM_ImageFxKind::BlackWhite)
    , CZM_TalvoImageFxDialog_DitherBase(static_cast<CZM_TalvoImageFxDialog&>(*this))
{ }

// The cast relies on InitValues having given SetEffect this very effect class; the two must be
// changed together. The answer is null until then, and the pointer is good only as long as the
// dialog keeps that effect.
CZM_TalvoImageFxBlackWhiteSettings* CZM_TalvoImageFxDialog_BlackWhite::Settings()
{
    auto* effect = static_cast<CZM_TalvoImageFxBlackWhite*>(GetEffect());
    return effect != nullptr ? &effect->GetSettings() : nullptr;
}

bool CZM_TalvoImageFxDialog_BlackWhite::InitControls()
{
    bool all = CZM_TalvoImageFxDialog::InitControls();
    all = AttachControls() && all;
    all = AttachControl(kThresholdField, thresholdField_) && all;
    return AttachControl(kThresholdSlider, thresholdSlider_) && all;
}

bool CZM_TalvoImageFxDialog_BlackWhite::InitValues()
{
    (void)CZM_TalvoImageFxDialog::InitValues();
    FillLists();
    // The effect comes before WatchField because OnFieldChanged finds its settings through it and
    // refuses every change while there is none.
    SetEffect(std::make_unique<CZM_TalvoImageFxBlackWhite>());
    (void)thresholdSlider_.SetRange(0, 255, false);
    SetUpField(thresholdField_, EditInputType::UnsignedInteger, 0, 255);
    WatchField(thresholdField_);
    return true;
}

void CZM_TalvoImageFxDialog_BlackWhite::LoadValues()
{
    // The base prepares the preview first. The controls are then set from the effect's settings,
    // and only after that does the closing call filter the pictures, so the first preview agrees
    // with what the controls show.
    CZM_TalvoImageFxDialog::LoadValues();
    LoadPaneValues();
    if (const CZM_TalvoImageFxBlackWhiteSettings* settings = Settings()) {
        (void)thresholdSlider_.SetValue(settings->threshold, true);
        (void)thresholdField_.SetInt(settings->threshold, true);
    }
    UpdatePreviewIfAuto();
}

bool CZM_TalvoImageFxDialog_BlackWhite::OnCommand(std::uint32_t command)
{
    // The base goes first and takes OK, Cancel, zoom and update; the dithering rows come next.
    // Only a command that neither of them knows reaches the threshold slider.
    if (CZM_TalvoImageFxDialog::OnCommand(command) || OnPaneCommand(command)) {
        return true;
    }
    if (command != kThresholdSlider) {
        return false;
    }
    (void)thresholdField_.SetInt(thresholdSlider_.GetValue(), true);
    if (Settings() != nullptr && Store(Settings()->threshold, thresholdSlider_.GetValue())) {
        // The delayed preview reads the settings when it starts, not when it is scheduled: if
        // ticks 10, 11 and 12 arrive before it runs, the pictures are filtered once, at 12.
        SchedulePreviewIfAuto();
    }
    return true;
}

// Runs for each edit of the text and again when the field is left. Typing 128 offers 1, 12 and 128
// in turn; leaving the field then offers 128 once more, which equals the stored value and ends
// early. An empty or unreadable text stores nothing.
bool CZM_TalvoImageFxDialog_BlackWhite::OnFieldChanged(std::uint32_t control)
{
    CZM_TalvoImageFxBlackWhiteSettings* settings = Settings();
    if (control != kThresholdField || settings == nullptr) {
        return false;
    }
    if (const std::optional<int> value = TypedValue(thresholdField_)) {
        if (*value == settings->threshold) {
            return true;  // leaving a field that was not changed filters nothing
        }
        // A refused value stays as typed: its first digits may be on their way to a valid one.
        if (!settings->SetThreshold(*value)) {
            return false;
        }
        (void)thresholdSlider_.SetValue(*value, true);
    }
    UpdatePreviewIfAuto();
    return true;
}

// Greyscale --------------------------------------------------------------------------------------

CZM_TalvoImageFxDialog_Grayscale::CZM_TalvoImageFxDialog_Grayscale(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoImageFxDialog(workspace, CZM_ImageFxKind::Grayscale)
    , CZM_TalvoImageFxDialog_DitherBase(static_cast<CZM_TalvoImageFxDialog&>(*this))
{ }

CZM_TalvoImageFxGrayscaleSettings* CZM_TalvoImageFxDialog_Grayscale::Settings()
{
    auto* effect = static_cast<CZM_TalvoImageFxGrayscale*>(GetEffect());
    return effect != nullptr ? &effect->GetSettings() : nullptr;
}

bool CZM_TalvoImageFxDialog_Grayscale::InitControls()
{
    bool all = CZM_TalvoImageFxDialog::InitControls();
    all = AttachControls() && all;
    // This list holds the way grey is computed and reports as kType. The dithering rows use the
    // same member name for their own list, which reports as kDither, so the two must not be
    // confused when moving code between the classes.
    all = AttachControl(kType, method_) && all;
    all = AttachControl(kShadesField, shadesField_) && all;
    return AttachControl(kShadesSlider, shadesSlider_) && all;
}

bool CZM_TalvoImageFxDialog_Grayscale::InitValues()
{
    (void)CZM_TalvoImageFxDialog::InitValues();
    FillLists();
    SetEffect(std::make_unique<CZM_TalvoImageFxGrayscale>());
    // The position is stored as grayMethod, from 0 for the average to 7 for the blue channel.
    Fill(method_,
         {strings::ImageFxGrayAverage, strings::ImageFxGrayMax, strings::ImageFxGrayMin,
          strings::ImageFxGrayDesaturation, strings::ImageFxGrayLuma, strings::ImageFxGrayRed,
          strings::ImageFxGrayGreen, strings::ImageFxGrayBlue});
    (void)shadesSlider_.SetRange(2, 255, false);
    // The lower bound is 2 here, as on the slider above, so neither the arrows nor the slider lead
    // to a single shade.
    SetUpField(shadesField_, EditInputType::UnsignedInteger, 2, 255);
    WatchField(shadesField_);
    return true;
}

void CZM_TalvoImageFxDialog_Grayscale::LoadValues()
{
    CZM_TalvoImageFxDialog::LoadValues();
    LoadPaneValues();
    if (const CZM_TalvoImageFxGrayscaleSettings* settings = Settings()) {
        method_.SetCurSel(settings->grayMethod);
        (void)shadesSlider_.SetValue(settings->shades, true);
        (void)shadesField_.SetInt(settings->shades, true);
    }
    UpdatePreviewIfAuto();
}

bool CZM_TalvoImageFxDialog_Grayscale::OnCommand(std::uint32_t command)
{
    if (CZM_TalvoImageFxDialog::OnCommand(command) || OnPaneCommand(command)) {
        return true;
    }
    CZM_TalvoImageFxGrayscaleSettings* settings = Settings();
    if (command == kType) {
        // A choice from a list is a single event, unlike the ticks of a slider, so its preview is
        // made at once instead of being scheduled.
        if (settings != nullptr && method_.GetCurSel() >= 0
            && Store(settings->grayMethod, method_.GetCurSel())) {
            UpdatePreviewIfAuto();
        }
        return true;
    }
    if (command == kShadesSlider) {
        (void)shadesField_.SetInt(shadesSlider_.GetValue(), true);
        if (settings != nullptr && Store(settings->shades, shadesSlider_.GetValue())) {
            SchedulePreviewIfAuto();
        }
        return true;
    }
    return false;
}

// Works like the threshold field: an unchanged number ends early, a refused one stays in the field
// while the settings and the slider keep the last accepted value.
bool CZM_TalvoImageFxDialog_Grayscale::OnFieldChanged(std::uint32_t control)
{
    CZM_TalvoImageFxGrayscaleSettings* settings = Settings();
    if (control != kShadesField || settings == nullptr) {
        return false;
    }
    if (const std::optional<int> value = TypedValue(shadesField_)) {
        if (*value == settings->shades) {
            return true;
        }
        // A refused value stays as typed: 1 may become 10.
        if (!settings->SetShades(*value)) {
            return false;
        }
        (void)shadesSlider_.SetValue(*value, true);
    }
    UpdatePreviewIfAuto();
    return true;
}

// Halftone ---------------------------------------------------------------------------------------

CZM_TalvoImageFxDialog_Halftone::CZM_TalvoImageFxDialog_Halftone(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoImageFxDialog(workspace, CZM_ImageFxKind::Halftone)
{ }

CZM_TalvoImageFxHalftoneSettings* CZM_TalvoImageFxDialog_Halftone::Settings()
{
    auto* effect = static_cast<CZM_TalvoImageFxHalftone*>(GetEffect());
    return effect != nullptr ? &effect->GetSettings() : nullptr;
}

bool CZM_TalvoImageFxDialog_Halftone::InitControls()
{
    bool all = CZM_TalvoImageFxDialog::InitControls();
    all = AttachControl(kType, type_) && all;
    all = AttachControl(kKernelLabel, kernelLabel_) && all;
    all = AttachControl(kKernel, kernel_) && all;
    all = AttachControl(kMatrixLabel, matrixLabel_) && all;
    all = AttachControl(kMatrix, matrix_) && all;
    all = AttachControl(kPatternLabel, patternLabel_) && all;
    return AttachControl(kPattern, pattern_) && all;
}

bool CZM_TalvoImageFxDialog_Halftone::InitValues()
{
    (void)CZM_TalvoImageFxDialog::InitValues();
    SetEffect(std::make_unique<CZM_TalvoImageFxHalftone>());
    Fill(type_, {strings::ImageFxHalftoneDithering, strings::ImageFxHalftoneDiffusion});
    // The order differs from the dithering list, where Jarvis stands before Stucki. Here Stucki is
    // 1 and Jarvis 2, so a kernel number cannot be derived from a dithering method by subtracting
    // an offset.
    Fill(kernel_, {strings::ImageFxDitherFloyd, strings::ImageFxDitherStucki, strings::ImageFxDitherJarvis});
    FillMatrix(matrix_);
    FillPattern(pattern_);
    return true;
}

// Exactly one group is visible: the kernel for error diffusion, matrix and pattern for any other
// value, no selection included. The hidden settings keep their values.
void CZM_TalvoImageFxDialog_Halftone::ShowTypeRows(int type)
{
    const bool diffusion = type == kErrorDiffusion;
    (void)kernelLabel_.Show(diffusion);
    (void)kernel_.Show(diffusion);
    (void)matrixLabel_.Show(!diffusion);
    (void)matrix_.Show(!diffusion);
    (void)patternLabel_.Show(!diffusion);
    (void)pattern_.Show(!diffusion);
}

void CZM_TalvoImageFxDialog_Halftone::LoadValues()
{
    CZM_TalvoImageFxDialog::LoadValues();
    if (const CZM_TalvoImageFxHalftoneSettings* settings = Settings()) {
        type_.SetCurSel(settings->type);
        kernel_.SetCurSel(settings->kernel);
        matrix_.SetCurSel(MatrixEntry(settings->matrixSize));
        pattern_.SetCurSel(settings->pattern);
        ShowTypeRows(settings->type);
    }
    UpdatePreviewIfAuto();
}

bool CZM_TalvoImageFxDialog_Halftone::OnCommand(std::uint32_t command)
{
    if (CZM_TalvoImageFxDialog::OnCommand(command)) {
        return true;
    }
    CZM_TalvoImageFxHalftoneSettings* settings = Settings();
    // Each branch only picks the target and the new value, and the storing is done once below. A
    // null target means there are no settings yet; the command still counts as handled.
    int* field = nullptr;
    int value = 0;
    if (command == kType) {
        ShowTypeRows(type_.GetCurSel());
        field = settings != nullptr ? &settings->type : nullptr;
        value = type_.GetCurSel();
    } else if (command == kKernel) {
        field = settings != nullptr ? &settings->kernel : nullptr;
        value = kernel_.GetCurSel();
    } else if (command == kMatrix) {
        field = settings != nullptr ? &settings->matrixSize : nullptr;
        value = MatrixSize(matrix_.GetCurSel());
    } else if (command == kPattern) {
        field = settings != nullptr ? &settings->pattern : nullptr;
        value = pattern_.GetCurSel();
    } else {
        return false;
    }
    // For the lists stored by position, the test for a negative value keeps a missing selection
    // out of the settings.
    if (field != nullptr && value >= 0 && Store(*field, value)) {
        UpdatePreviewIfAuto();
    }
    return true;
}

// Brightness and contrast ------------------------------------------------------------------------

CZM_TalvoImageFxDialog_Brightness::CZM_TalvoImageFxDialog_Brightness(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoImageFxDialog(workspace, CZM_ImageFxKind::Brightness)
{ }

CZM_TalvoImageFxBrightnessSettings* CZM_TalvoImageFxDialog_Brightness::Settings()
{
    auto* effect = static_cast<CZM_TalvoImageFxBrightness*>(GetEffect());
    return effect != nullptr ? &effect->GetSettings() : nullptr;
}

bool CZM_TalvoImageFxDialog_Brightness::InitControls()
{
    bool all = CZM_TalvoImageFxDialog::InitControls();
    all = AttachControl(kBrightnessField, brightnessField_) && all;
    all = AttachControl(kContrastField, contrastField_) && all;
    all = AttachControl(kBrightnessSlider, brightnessSlider_) && all;
    return AttachControl(kContrastSlider, contrastSlider_) && all;
}

bool CZM_TalvoImageFxDialog_Brightness::InitValues()
{
    (void)CZM_TalvoImageFxDialog::InitValues();
    SetEffect(std::make_unique<CZM_TalvoImageFxBrightness>());
    // Both values share the range of -100 to 100, set for the sliders here and for the spin arrows
    // below.
    for (CZM_ControlSlider* slider : {&brightnessSlider_, &contrastSlider_}) {
        (void)slider->SetRange(-100, 100, false);
    }
    for (CZM_ControlEditBox* field : {&brightnessField_, &contrastField_}) {
        SetUpField(*field, EditInputType::SignedInteger, -100, 100);
        WatchField(*field);
    }
    return true;
}

void CZM_TalvoImageFxDialog_Brightness::LoadValues()
{
    CZM_TalvoImageFxDialog::LoadValues();
    if (const CZM_TalvoImageFxBrightnessSettings* settings = Settings()) {
        (void)brightnessSlider_.SetValue(settings->brightness, true);
        (void)brightnessField_.SetInt(settings->brightness, true);
        (void)contrastSlider_.SetValue(settings->contrast, true);
        (void)contrastField_.SetInt(settings->contrast, true);
    }
    UpdatePreviewIfAuto();
}

bool CZM_TalvoImageFxDialog_Brightness::OnCommand(std::uint32_t command)
{
    if (CZM_TalvoImageFxDialog::OnCommand(command)) {
        return true;
    }
    CZM_TalvoImageFxBrightnessSettings* settings = Settings();
    if (command == kBrightnessSlider || command == kContrastSlider) {
        // One flag picks field, slider and setting together, so that a brightness tick cannot end
        // up in the contrast value.
        const bool brightness = command == kBrightnessSlider;
        CZM_ControlSlider& slider = brightness ? brightnessSlider_ : contrastSlider_;
        (void)(brightness ? brightnessField_ : contrastField_).SetInt(slider.GetValue(), true);
        if (settings != nullptr
            && Store(brightness ? settings->brightness : settings->contrast, slider.GetValue())) {
            SchedulePreviewIfAuto();
        }
        return true;
    }
    return false;
}

bool CZM_TalvoImageFxDialog_Brightness::OnFieldChanged(std::uint32_t control)
{
    CZM_TalvoImageFxBrightnessSettings* settings = Settings();
    if ((control != kBrightnessField && control != kContrastField) || settings == nullptr) {
        return false;
    }
    const bool brightness = control == kBrightnessField;
    CZM_ControlEditBox& field = brightness ? brightnessField_ : contrastField_;
    CZM_ControlSlider& slider = brightness ? brightnessSlider_ : contrastSlider_;
    if (const std::optional<int> value = TypedValue(field)) {
        if (*value == (brightness ? settings->brightness : settings->contrast)) {
            return true;
        }
        const bool accepted = brightness ? settings->SetBrightness(*value) : settings->SetContrast(*value);
        // Read after the setter, so it is the new value when that was accepted and otherwise
        // whatever the setter left. If 15 is stored and 150 is refused without changing it, slider
        // and field both return to 15, unlike the threshold and shades fields, which keep the
        // refused text.
        const int stored = brightness ? settings->brightness : settings->contrast;
        (void)slider.SetValue(stored, true);
        if (!accepted) {
            // Out of range: the stored value comes back at once.
            (void)field.SetInt(stored, true);
            return false;
        }
    }
    UpdatePreviewIfAuto();
    return true;
}
