/*
 * Runs two option forms for exporting an image, both over a settings record the caller owns. Each
 * form attaches its controls, fills the lists, shows the record in them and, on OK, writes the
 * controls back to the record and to the shared preferences. The picture form also draws a
 * preview, on request or after each change while live preview is on, and that goes through the
 * same write back first. Lengths are kept in inches and shown in the document's units, so the unit
 * factor must be set before a length is shown or read.
 */
#include "exchange/dialogs/export_options_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "exchange/image_export/image_exporter.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "workspace/measure_units.h"
#include "workspace/workspace_ui.h"

#include "string_ids/export_options.h"

#include <QLineEdit>

#include <iterator>
#include <string>

namespace {

// These codes do double duty: AttachControl binds a control by its code, and the same code comes
// back as the command in OnCommand or as the box's signature in TakeBoxValue. Being compile-time
// constants, they can serve as case labels, so two cases of one switch cannot share a code.
constexpr std::uint32_t kLivePreview = FourCharCode("cPrv");
constexpr std::uint32_t kRefresh = FourCharCode("bPrv");
constexpr std::uint32_t kMarks = FourCharCode("cRgm");
constexpr std::uint32_t kResolution = FourCharCode("mDpi");
constexpr std::uint32_t kSelection = FourCharCode("cSel");
constexpr std::uint32_t kCrop = FourCharCode("cCrp");
constexpr std::uint32_t kBorderX = FourCharCode("eBrx");
constexpr std::uint32_t kBorderY = FourCharCode("eBry");
constexpr std::uint32_t kBackground = FourCharCode("mBgt");
constexpr std::uint32_t kBackgroundColor = FourCharCode("bBgc");
constexpr std::uint32_t kShadow = FourCharCode("cShd");
constexpr std::uint32_t kPerObject = FourCharCode("cLay");
constexpr std::uint32_t kShadowX = FourCharCode("eShx");
constexpr std::uint32_t kShadowY = FourCharCode("eShy");
constexpr std::uint32_t kOpacity = FourCharCode("eSha");
constexpr std::uint32_t kBlur = FourCharCode("eShb");
constexpr std::uint32_t kShadowColor = FourCharCode("bShc");
constexpr std::uint32_t kTransparent = FourCharCode("cAbg");
constexpr std::uint32_t kSvgAt72 = FourCharCode("cDsp");

// Positions in the background list, which must match the order in which InitValues adds the
// entries: the colour first, then the transparent one.
constexpr int kColorEntry = 0;
constexpr int kTransparentEntry = 1;
// Dots per inch of the preview, whatever resolution is chosen for the export itself.
constexpr double kPreviewResolution = 72.0;

// Adds one entry per listed resolution in array order, so a list position is also an index into
// kResolutions. ChosenResolution and ResolutionIndex both depend on that; sorting the list or
// adding a heading entry would break them.
void FillResolutions(CZM_ControlDropList& list)
{
    (void)list.RemoveAll();
    // Copies the text into a std::string, because the view points into a temporary that is gone at
    // the end of this statement.
    const std::string format {std::string_view(CZM_String(strings::ExportResolutionDpi))};
    for (const int dpi : CZM_TalvoImageExportSettings::kResolutions)
        (void)list.AddItem(FillFormat(format, {std::to_string(dpi)}));
}

/// The listed resolution, or `kept` without a choice.
int ChosenResolution(const CZM_ControlDropList& list, int kept)
{
    // The position may be negative when nothing is selected, so both ends are checked before it is
    // used as an index.
    const int index = list.GetCurSel();
    if (index < 0 || index >= static_cast<int>(std::size(CZM_TalvoImageExportSettings::kResolutions)))
        return kept;
    return CZM_TalvoImageExportSettings::kResolutions[index];
}

// Gives a number box its input type and spin arrows, then ties it to the dialog in two ways: a
// step counts as a finished value and goes to OnFocusChange, while typing goes to
// OnEditValueChanged as a value still under way. The handlers hold the dialog and the box by
// address, so both must outlive the widget's events.
void SetUpBox(CZM_TalvoExportImageOptionsDialog4& dialog, CZM_ControlEditBox& box, EditInputType type,
              double minimum, double maximum, double step)
{
    (void)box.SetInputType(type);
    (void)box.AttachSpinArrows(minimum, maximum, step);
    box.SetTabNotify(dialog, 0xFFFFFFFF);
    const std::uint32_t signature = box.GetSignature();
    // A click on an arrow leaves the focus in the box, so the step is reported as if the box had
    // just been left. That stores the value at once and redraws a live preview.
    box.StepEvent().Subscribe(
        [&dialog, signature](CZM_ControlEditBox*) { dialog.OnFocusChange(0, signature); });
    if (auto* line = qobject_cast<QLineEdit*>(box.GetWidget())) {
        CZM_ControlEditBox* edited = &box;
        // Qt sends textEdited only for the user's own edits, not for text set by code, so showing
        // a value with SetDouble does not come back here as typing. Passing the line edit as
        // context ends the connection together with it.
        QObject::connect(line, &QLineEdit::textEdited, line,
                         [&dialog, edited] { dialog.OnEditValueChanged(*edited); });
    }
}

}  // namespace

// Searches the listed resolutions in order for an exact match. One that is not listed gives
// position 0, so the list always has an entry selected.
int ResolutionIndex(int dotsPerInch)
{
    const auto& list = CZM_TalvoImageExportSettings::kResolutions;
    for (std::size_t i = 0; i < std::size(list); ++i) {
        if (list[i] == dotsPerInch)
            return static_cast<int>(i);
    }
    return 0;
}

// ---- The picture form -----------------------------------------------------------------------------

CZM_TalvoExportImageOptionsDialog4::CZM_TalvoExportImageOptionsDialog4(CZM_TalvoWorkspaceUI& workspace,
                                                                       CZM_TalvoImageExportSettings& settings,
                                                                       const CZM_TalvoRegMarksBase* marks)
    : workspace_(workspace)
    , settings_(settings)
    , marks_(marks)
{ }

// Attaches every control of the form and reports whether all of them were found.
bool CZM_TalvoExportImageOptionsDialog4::InitControls()
{
    bool all = AttachControl(kLivePreview, livePreviewBox_);
    // The call stands before "&& all" so that it runs even after an earlier failure; the other way
    // round, one missing control would leave all later ones unattached.
    all = AttachControl(kMarks, marksBox_) && all;
    all = AttachControl(kResolution, resolutionList_) && all;
    all = AttachControl(kSelection, selectionBox_) && all;
    all = AttachControl(kCrop, cropBox_) && all;
    all = AttachControl(kBorderX, borderXBox_) && all;
    all = AttachControl(kBorderY, borderYBox_) && all;
    all = AttachControl(kBackground, backgroundList_) && all;
    all = AttachControl(kBackgroundColor, backgroundButton_) && all;
    all = AttachControl(kShadow, shadowBox_) && all;
    all = AttachControl(kPerObject, perObjectBox_) && all;
    all = AttachControl(kShadowX, shadowXBox_) && all;
    all = AttachControl(kShadowY, shadowYBox_) && all;
    all = AttachControl(kOpacity, opacityBox_) && all;
    all = AttachControl(kBlur, blurBox_) && all;
    all = AttachControl(kShadowColor, shadowColorButton_) && all;
    return AttachControl(FourCharCode("uPrv"), preview_) && all;
}

// Fills the lists and sets up the boxes once, before any setting is shown. UpdateControls needs
// the entries in place to select among them.
bool CZM_TalvoExportImageOptionsDialog4::InitValues()
{
    FillResolutions(resolutionList_);
    // The window holds every choice; one the caller does not offer is hidden and never read.
    (void)selectionBox_.Show(Has(settings_.offers, CZM_ImageExportOffer::SelectionOnly));
    (void)backgroundList_.RemoveAll();
    (void)backgroundList_.AddItemById(strings::ExportBackgroundColor);
    // Added last, so leaving it out does not move the colour entry, and no selection can then
    // equal kTransparentEntry.
    if (Has(settings_.offers, CZM_ImageExportOffer::TransparentBackground))
        (void)backgroundList_.AddItemById(strings::ExportBackgroundTransparent);
    SetUpBox(*this, borderXBox_, EditInputType::UnsignedDecimal, 0.0, 100.0, 0.5);
    SetUpBox(*this, borderYBox_, EditInputType::UnsignedDecimal, 0.0, 100.0, 0.5);
    SetUpBox(*this, shadowXBox_, EditInputType::SignedDecimal, -100.0, 100.0, 0.1);
    SetUpBox(*this, shadowYBox_, EditInputType::SignedDecimal, -100.0, 100.0, 0.1);
    SetUpBox(*this, opacityBox_, EditInputType::UnsignedDecimal, 0.0, 100.0, 1.0);
    opacityBox_.SetUnit(MeasureUnit::Percent, false);
    SetUpBox(*this, blurBox_, EditInputType::UnsignedDecimal, 0.0, 100.0, 1.0);
    // A preview of a new size needs a new picture. Resizes that arrive while the dialog is still
    // being set up are dropped, since RenderIfLive waits for open_.
    preview_.ResizedEvent().Subscribe([this](CZM_TalvoControlPreview*) { RenderIfLive(); });
    return true;
}

bool CZM_TalvoExportImageOptionsDialog4::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    // Set after the controls are attached and filled, but before UpdateControls, whose closing
    // RenderIfLive would otherwise draw nothing.
    open_ = true;
    UpdateControls();
    return true;
}

void CZM_TalvoExportImageOptionsDialog4::SetUnits(CZM_DisplayUnits units)
{
    // The factor by which inches are multiplied for display and typed lengths are divided for
    // storage. At 25.4 units to the inch, a border of 0.5 is shown as 12.7, and 12.7 is read back
    // as 0.5.
    unitFactor_ = UnitsPerInch(units);
    for (CZM_ControlEditBoxMeasure* box : {&borderXBox_, &borderYBox_, &shadowXBox_, &shadowYBox_})
        box->SetUnit(MeasureUnitOf(units), true);
}

void CZM_TalvoExportImageOptionsDialog4::ShowLength(CZM_ControlEditBoxMeasure& box, double inches)
{
    (void)box.SetDouble(inches * unitFactor_, 0, 3, true);
}

void CZM_TalvoExportImageOptionsDialog4::EnableCropControls()
{
    const bool crop = cropBox_.IsChecked();
    (void)borderXBox_.Enable(crop);
    (void)borderYBox_.Enable(crop);
}

void CZM_TalvoExportImageOptionsDialog4::EnableShadowControls()
{
    const bool shadow = shadowBox_.IsChecked();
    // The list names the base pointer type because the controls are of different classes, from
    // which no common element type could be deduced.
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {
             &perObjectBox_, &shadowXBox_, &shadowYBox_, &opacityBox_, &blurBox_, &shadowColorButton_})
        (void)control->Enable(shadow);
}

// The colour button is of use only with a plain background, so it is hidden while the transparent
// entry is selected.
void CZM_TalvoExportImageOptionsDialog4::ShowBackgroundButton()
{
    (void)backgroundButton_.Show(backgroundList_.GetCurSel() != kTransparentEntry);
}

// Shows the whole settings record in the controls, the counterpart of UpdateSettings. Each group
// sets its check box before the matching Enable call, which reads the box and not the record.
void CZM_TalvoExportImageOptionsDialog4::UpdateControls()
{
    // The units come first, as ShowLength below multiplies by the factor set here. Without a
    // document the factor stays as it was.
    if (const CZM_TalvoDocument* document = workspace_.GetDocument())
        SetUnits(document->GetUnits());
    resolutionList_.SetCurSel(ResolutionIndex(settings_.resolution));
    marksBox_.SetCheck(settings_.registrationMarks ? 1 : 0, true);
    if (Has(settings_.offers, CZM_ImageExportOffer::SelectionOnly))
        selectionBox_.SetCheck(settings_.selectionOnly ? 1 : 0, true);
    // A record asking for transparency that the caller does not offer falls back to the colour
    // entry, as the list then has no second one.
    const bool transparent = settings_.transparentBackground
        && Has(settings_.offers, CZM_ImageExportOffer::TransparentBackground);
    backgroundList_.SetCurSel(transparent ? kTransparentEntry : kColorEntry);
    backgroundButton_.SetColor(settings_.backgroundColor, true);
    ShowBackgroundButton();

    cropBox_.SetCheck(settings_.crop ? 1 : 0, true);
    ShowLength(borderXBox_, settings_.GetBorderX());
    ShowLength(borderYBox_, settings_.GetBorderY());
    EnableCropControls();

    shadowBox_.SetCheck(settings_.dropShadow ? 1 : 0, true);
    perObjectBox_.SetCheck(settings_.shadowPerObject ? 1 : 0, true);
    ShowLength(shadowXBox_, settings_.GetShadowOffsetX());
    ShowLength(shadowYBox_, settings_.GetShadowOffsetY());
    (void)opacityBox_.SetDouble(settings_.GetShadowOpacity() * 100.0, 0, 1, true);
    (void)blurBox_.SetDouble(settings_.GetShadowBlur(), 0, 2, true);
    shadowColorButton_.SetColor(settings_.shadowColor, true);
    EnableShadowControls();

    livePreviewBox_.SetCheck(livePreview_ ? 1 : 0, true);
    RenderIfLive();
}

// Reads the controls into the settings record and copies the result to the preferences, so the
// next export can start from it. It runs on OK and also before each full preview. Values that do
// not apply, such as the borders without cropping, are left as they were in both places.
void CZM_TalvoExportImageOptionsDialog4::UpdateSettings()
{
    CZM_Preferences& preferences = ThePreferences();
    settings_.resolution = ChosenResolution(resolutionList_, settings_.resolution);
    preferences.exportDpi = settings_.resolution;
    settings_.registrationMarks = marksBox_.IsChecked();
    preferences.exportRegMarks = settings_.registrationMarks;
    // The selection box is hidden when not offered, so its state means nothing and the caller's
    // value stands.
    if (Has(settings_.offers, CZM_ImageExportOffer::SelectionOnly)) {
        settings_.selectionOnly = selectionBox_.IsChecked();
        preferences.exportSelection = settings_.selectionOnly;
    }
    settings_.transparentBackground = backgroundList_.GetCurSel() == kTransparentEntry;
    // With transparency chosen the last colour is kept, ready for when a plain background is
    // chosen again.
    if (!settings_.transparentBackground)
        settings_.backgroundColor = backgroundButton_.GetColor();
    preferences.exportBackgroundTransparent = settings_.transparentBackground;
    preferences.exportBackgroundColor = settings_.backgroundColor;

    settings_.crop = cropBox_.IsChecked();
    preferences.exportCrop = settings_.crop;
    double value = 0.0;
    if (settings_.crop) {
        // A box whose text does not read as a valid number is skipped and the border keeps its
        // earlier value; the second box is still read.
        if (borderXBox_.GetDoubleChecked(value))
            (void)settings_.SetBorderX(value / unitFactor_);
        if (borderYBox_.GetDoubleChecked(value))
            (void)settings_.SetBorderY(value / unitFactor_);
        // Taken from the record and not from the box, so the preferences get what the setter
        // accepted, in inches.
        preferences.exportCropBorderX = settings_.GetBorderX();
        preferences.exportCropBorderY = settings_.GetBorderY();
    }

    settings_.dropShadow = shadowBox_.IsChecked();
    preferences.exportDropShadow = settings_.dropShadow;
    // Everything below describes the shadow. Without one, its last offsets, opacity, blur and
    // colour survive in the record and the preferences.
    if (!settings_.dropShadow)
        return;
    settings_.shadowPerObject = perObjectBox_.IsChecked();
    preferences.exportDropShadowLayers = settings_.shadowPerObject;
    if (shadowXBox_.GetDoubleChecked(value))
        (void)settings_.SetShadowOffsetX(value / unitFactor_);
    if (shadowYBox_.GetDoubleChecked(value))
        (void)settings_.SetShadowOffsetY(value / unitFactor_);
    // The box holds a percentage and the record a fraction: 75 is stored as 0.75. UpdateControls
    // multiplies by 100 to show it again.
    if (opacityBox_.GetDoubleChecked(value))
        (void)settings_.SetShadowOpacity(value / 100.0);
    if (blurBox_.GetDoubleChecked(value))
        (void)settings_.SetShadowBlur(value);
    settings_.shadowColor = shadowColorButton_.GetColor();
    preferences.exportDropShadowX = settings_.GetShadowOffsetX();
    preferences.exportDropShadowY = settings_.GetShadowOffsetY();
    preferences.exportDropShadowOpacity = settings_.GetShadowOpacity();
    preferences.exportDropShadowBlur = settings_.GetShadowBlur();
    preferences.exportDropShadowColor = settings_.shadowColor;
}

// The gate for every automatic redraw: live preview must be on and the dialog open. Until then the
// controls may not hold the settings yet, and RenderPreview would write their contents over the
// record.
void CZM_TalvoExportImageOptionsDialog4::RenderIfLive()
{
    if (livePreview_ && open_)
        RenderPreview();
}

// Draws what the controls say now. It stores them in the record first, which is why half-typed
// values go through RenderFrom instead.
void CZM_TalvoExportImageOptionsDialog4::RenderPreview()
{
    UpdateSettings();
    RenderFrom(settings_);
}

// Draws the current page from any settings record, without touching the controls or settings_, so
// a trial copy can be shown as well as the real one.
void CZM_TalvoExportImageOptionsDialog4::RenderFrom(const CZM_TalvoImageExportSettings& settings)
{
    CZM_TalvoImageExportOptions options;
    settings.ToExportOptions(options);
    // Must follow ToExportOptions, which fills the options from the record; the fixed value then
    // replaces the export resolution for the preview only.
    options.resolutionX = options.resolutionY = kPreviewResolution;
    options.markLayout = marks_;
    CZM_TalvoImageExporter exporter;
    // Rendering is tried only once the source is accepted. If either step fails, SetImage is not
    // called and the preview is not given a new picture.
    if (exporter.SetSource(workspace_.GetDocument(), workspace_.GetCurrentPage(), options)
        && exporter.Render())
        preview_.SetImage(exporter.GetContext());
}

// Returns true for commands handled here and false for the rest. Controls that govern others
// update those first and then redraw; the plain choices only redraw.
bool CZM_TalvoExportImageOptionsDialog4::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kLivePreview:
        // Only notes the switch. The picture is drawn at the next change, or at once with the
        // refresh button.
        livePreview_ = livePreviewBox_.IsChecked();
        return true;
    case kRefresh:
        RenderPreview();
        return true;
    case kCrop:
        EnableCropControls();
        RenderIfLive();
        return true;
    case kShadow:
        EnableShadowControls();
        RenderIfLive();
        return true;
    case kBackground:
        ShowBackgroundButton();
        RenderIfLive();
        return true;
    case kSelection:
    case kPerObject:
    case kBackgroundColor:
    case kShadowColor:
    case kMarks:
    case kResolution:
        RenderIfLive();
        return true;
    case CommonCommand::Ok:
        // Reads the controls before the dialog ends, which also picks up a box still being edited.
        UpdateSettings();
        EndDialog(DialogResult::Ok);
        return true;
    case CommonCommand::Cancel:
        EndDialog(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}

// Reads one number box, found by its signature, into the given record, converting from shown units
// to stored ones. The box is returned even when its text could not be read or its value was
// refused; null means only that the signature is not one of the six number boxes.
CZM_ControlEditBox* CZM_TalvoExportImageOptionsDialog4::TakeBoxValue(std::uint32_t box,
                                                                     CZM_TalvoImageExportSettings& into)
{
    double value = 0.0;
    const auto read = [&value](CZM_ControlEditBox& field) { return field.GetDoubleChecked(value); };
    // A value a setter refuses leaves the record as it was.
    switch (box) {
    case kBorderX:
        if (read(borderXBox_))
            (void)into.SetBorderX(value / unitFactor_);
        return &borderXBox_;
    case kBorderY:
        if (read(borderYBox_))
            (void)into.SetBorderY(value / unitFactor_);
        return &borderYBox_;
    case kShadowX:
        if (read(shadowXBox_))
            (void)into.SetShadowOffsetX(value / unitFactor_);
        return &shadowXBox_;
    case kShadowY:
        if (read(shadowYBox_))
            (void)into.SetShadowOffsetY(value / unitFactor_);
        return &shadowYBox_;
    case kOpacity:
        if (read(opacityBox_))
            (void)into.SetShadowOpacity(value / 100.0);
        return &opacityBox_;
    case kBlur:
        if (read(blurBox_))
            (void)into.SetShadowBlur(value);
        return &blurBox_;
    default:
        return nullptr;
    }
}

void CZM_TalvoExportImageOptionsDialog4::OnFocusChange(std::uint32_t /*newControl*/,
                                                       std::uint32_t previousControl)
{
    // The order matters: until the dialog is open nothing is read, and the call does the storing
    // as well as telling whether the control left was a number box.
    if (!open_ || TakeBoxValue(previousControl, settings_) == nullptr)
        return;
    // The box is filled again from the record, not from its own text, so an entry that was not
    // accepted is replaced by the value still in force.
    switch (previousControl) {
    case kBorderX:
        ShowLength(borderXBox_, settings_.GetBorderX());
        break;
    case kBorderY:
        ShowLength(borderYBox_, settings_.GetBorderY());
        break;
    case kShadowX:
        ShowLength(shadowXBox_, settings_.GetShadowOffsetX());
        break;
    case kShadowY:
        ShowLength(shadowYBox_, settings_.GetShadowOffsetY());
        break;
    case kOpacity:
        (void)opacityBox_.SetDouble(settings_.GetShadowOpacity() * 100.0, 0, 1, true);
        break;
    case kBlur:
        (void)blurBox_.SetDouble(settings_.GetShadowBlur(), 0, 1, true);
        break;
    default:
        return;
    }
    RenderIfLive();
}

void CZM_TalvoExportImageOptionsDialog4::OnEditValueChanged(CZM_ControlEditBox& box)
{
    if (!open_ || !livePreview_)
        return;
    // The preview shows the value being typed; the settings take it only once the box is left,
    // so "15" on the way to "150" is never kept.
    CZM_TalvoImageExportSettings trial = settings_;
    // Goes straight to RenderFrom, since RenderPreview would first store every box, the unfinished
    // one included. Signatures of other controls draw nothing.
    if (TakeBoxValue(box.GetSignature(), trial) != nullptr)
        RenderFrom(trial);
}

// ---- The drawing form -----------------------------------------------------------------------------

CZM_TalvoExportImageOptionsDialog::CZM_TalvoExportImageOptionsDialog(CZM_TalvoImageExportSettings& settings)
    : settings_(settings)
{ }

// Attaches all controls even if one fails, as in the picture form.
bool CZM_TalvoExportImageOptionsDialog::InitControls()
{
    bool all = AttachControl(kMarks, marksBox_);
    all = AttachControl(kResolution, resolutionList_) && all;
    all = AttachControl(kSelection, selectionBox_) && all;
    all = AttachControl(kTransparent, transparentBox_) && all;
    return AttachControl(kSvgAt72, svgAt72Box_) && all;
}

bool CZM_TalvoExportImageOptionsDialog::InitValues()
{
    FillResolutions(resolutionList_);
    // The window holds every choice; one the caller does not offer is hidden and never read.
    (void)selectionBox_.Show(Offers(CZM_ImageExportOffer::SelectionOnly));
    (void)transparentBox_.Show(Offers(CZM_ImageExportOffer::TransparentBackground));
    (void)svgAt72Box_.Show(Offers(CZM_ImageExportOffer::SvgAt72Dpi));
    return true;
}

// Follows the order of the picture form, but with no preview to hold back there is no open flag to
// set.
bool CZM_TalvoExportImageOptionsDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    UpdateControls();
    return true;
}

// Shows the record in the controls, leaving out choices that are not offered.
void CZM_TalvoExportImageOptionsDialog::UpdateControls()
{
    resolutionList_.SetCurSel(ResolutionIndex(settings_.resolution));
    if (Offers(CZM_ImageExportOffer::SvgAt72Dpi)) {
        svgAt72Box_.SetCheck(settings_.svgAt72Dpi ? 1 : 0, true);
        // The 72 dpi option overrides the resolution, so the list is moved to that entry and
        // locked. This comes after the stored resolution is selected, or that would replace it.
        if (settings_.svgAt72Dpi) {
            resolutionList_.SetCurSel(ResolutionIndex(72));
            (void)resolutionList_.Enable(false);
        }
    }
    marksBox_.SetCheck(settings_.registrationMarks ? 1 : 0, true);
    if (Offers(CZM_ImageExportOffer::SelectionOnly))
        selectionBox_.SetCheck(settings_.selectionOnly ? 1 : 0, true);
    if (Offers(CZM_ImageExportOffer::TransparentBackground))
        transparentBox_.SetCheck(settings_.transparentBackground ? 1 : 0, true);
}

// Reads the controls into the record and the preferences. In this form only OK leads here, so
// Cancel leaves the record as the caller passed it.
void CZM_TalvoExportImageOptionsDialog::UpdateSettings()
{
    CZM_Preferences& preferences = ThePreferences();
    // The list is read even while locked, so with the 72 dpi option on, the entry selected for it
    // becomes the stored resolution.
    settings_.resolution = ChosenResolution(resolutionList_, settings_.resolution);
    preferences.exportDpi = settings_.resolution;
    settings_.registrationMarks = marksBox_.IsChecked();
    preferences.exportRegMarks = settings_.registrationMarks;
    if (Offers(CZM_ImageExportOffer::SelectionOnly)) {
        settings_.selectionOnly = selectionBox_.IsChecked();
        preferences.exportSelection = settings_.selectionOnly;
    }
    if (Offers(CZM_ImageExportOffer::TransparentBackground))
        settings_.transparentBackground = transparentBox_.IsChecked();
    if (Offers(CZM_ImageExportOffer::SvgAt72Dpi)) {
        settings_.svgAt72Dpi = svgAt72Box_.IsChecked();
        preferences.exportSvgDs = settings_.svgAt72Dpi;
    }
}

// Only the 72 dpi box acts at once, because it governs the resolution list; the other choices wait
// to be read on OK.
bool CZM_TalvoExportImageOptionsDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kSvgAt72:
        // Ticking the box selects the 72 dpi entry and locks the list. Clearing it unlocks the
        // list but leaves that entry selected; the earlier choice is not brought back.
        if (svgAt72Box_.IsChecked())
            resolutionList_.SetCurSel(ResolutionIndex(72));
        (void)resolutionList_.Enable(!svgAt72Box_.IsChecked());
        return true;
    case CommonCommand::Ok:
        UpdateSettings();
        EndDialog(DialogResult::Ok);
        return true;
    case CommonCommand::Cancel:
        EndDialog(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}
