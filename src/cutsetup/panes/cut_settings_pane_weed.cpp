/*
 * Edits how many copies of the checked design are cut, on what media size and with what gaps. The
 * cut job holds the values: a field is committed to it when left or stepped, and the fields and
 * totals are then shown from the job again. A refused value is replaced by the one the job holds.
 * SaveToSettings does not rely on those commits; it reads all the fields once more and applies
 * them together. InitControls must run before InitValues, and both before LoadFromSettings.
 */
#include "cutsetup/panes/cut_settings_pane_weed.h"

#include "cutsetup/cut_settings_dialog.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/flow/repeat_settings.h"
#include "cutting/layout/cut_job.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/message_box.h"

#include <optional>
#include <string>
#include <utility>

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "string_ids/framework.h"

namespace {

constexpr std::uint32_t kOneSize = FourCharCode("sSz1");
constexpr std::uint32_t kGridSize = FourCharCode("sSz2");
constexpr std::uint32_t kTotal = FourCharCode("sTot");
constexpr std::uint32_t kMediaWidth = FourCharCode("eMtw");
constexpr std::uint32_t kMediaHeight = FourCharCode("eMth");
constexpr std::uint32_t kAcross = FourCharCode("eCol");
constexpr std::uint32_t kDown = FourCharCode("eRow");
constexpr std::uint32_t kGapAcross = FourCharCode("eHsp");
constexpr std::uint32_t kGapDown = FourCharCode("eVsp");

/// A length in inches with two decimals and the user's decimal mark, as the fields take it back.
std::string Inches(double value)
{
    return FormatFixed(value, 0, 2);
}

/// The field's length when its whole text is one number, with the point or the user's decimal
/// mark; `unreadable` for an empty box or any other text, which the job then refuses, so that a
/// stray mark is never taken for a space of 0.
double FieldInches(const CZM_ControlEditBox& field, double unreadable)
{
    const std::string text = field.GetFullText();
    const std::optional<TypedNumber> number = ReadFieldNumber(text);
    // The number's length is where the rest of the text starts: "2.5 " passes because only blanks
    // follow, "2.5x" does not.
    if (!number || text.find_first_not_of(" \t", number->length) != std::string::npos) {
        return unreadable;
    }
    return number->value;
}

std::string SizeText(double width, double height)
{
    return FillFormat(UiText(strings::CopiesSizeFormat), {Inches(width), Inches(height)});
}

}  // namespace

CZM_TalvoCutSettings2Pane_Weed::CZM_TalvoCutSettings2Pane_Weed(CZM_TalvoCutSettings2Dialog& dialog)
    : dialog_(dialog)
{ }

CZM_TalvoCutSettings2Pane_Weed::~CZM_TalvoCutSettings2Pane_Weed() = default;

// Stops at the first control that cannot be attached and returns false, which makes OnInitDialog
// fail before InitValues touches an unbound field.
bool CZM_TalvoCutSettings2Pane_Weed::InitControls()
{
    return AttachControl(kOneSize, oneSize_) && AttachControl(kGridSize, gridSize_)
        && AttachControl(kTotal, total_) && AttachControl(kRepeat, repeat_)
        && AttachControl(kMediaIsMat, mediaIsMat_) && AttachControl(kFit, fit_)
        && AttachControl(kMediaWidth, mediaWidth_) && AttachControl(kMediaHeight, mediaHeight_)
        && AttachControl(kAcross, across_) && AttachControl(kDown, down_)
        && AttachControl(kGapAcross, gapAcross_) && AttachControl(kGapDown, gapDown_);
}

bool CZM_TalvoCutSettings2Pane_Weed::InitValues()
{
    for (CZM_ControlEditBox* field : {&mediaWidth_, &mediaHeight_, &gapAcross_, &gapDown_}) {
        (void)field->SetInputType(EditInputType::UnsignedDecimal);
        // Tab is reported to this pane as well as the focus change, so one departure can reach
        // Commit twice.
        field->SetTabNotify(*this, 0xffff);
    }
    for (CZM_ControlEditBox* field : {&across_, &down_}) {
        (void)field->SetInputType(EditInputType::UnsignedInteger);
        field->SetTabNotify(*this, 0xffff);
    }
    (void)mediaWidth_.AttachSpinArrows(1, 1000, 1);
    (void)mediaHeight_.AttachSpinArrows(1, 1000, 1);
    (void)across_.AttachSpinArrows(1, 1000, 1);
    (void)down_.AttachSpinArrows(1, 1000, 1);
    (void)gapAcross_.AttachSpinArrows(0, 100, 0.1);
    (void)gapDown_.AttachSpinArrows(0, 100, 0.1);
    for (CZM_ControlEditBox* field :
         {&mediaWidth_, &mediaHeight_, &across_, &down_, &gapAcross_, &gapDown_}) {
        // The arrows change a field without the focus leaving it, so each step is committed
        // through OnEditChanged.
        field->StepEvent().Subscribe([this](CZM_ControlEditBox* changed) { OnEditChanged(changed); });
    }
    return true;
}

bool CZM_TalvoCutSettings2Pane_Weed::OnInitDialog()
{
    return InitControls() && InitValues();
}

// Null for the check boxes and any other control, which is how Commit ignores focus leaving
// something that is not a field.
CZM_ControlEditBox* CZM_TalvoCutSettings2Pane_Weed::FieldOf(std::uint32_t signature)
{
    switch (signature) {
    case kMediaWidth:
        return &mediaWidth_;
    case kMediaHeight:
        return &mediaHeight_;
    case kAcross:
        return &across_;
    case kDown:
        return &down_;
    case kGapAcross:
        return &gapAcross_;
    case kGapDown:
        return &gapDown_;
    default:
        return nullptr;
    }
}

// Each load starts with repeating off, in the job as well as in the boxes. The boxes are cleared
// before EnableFields, which reads them. Without a document horizontal_ keeps its earlier value.
void CZM_TalvoCutSettings2Pane_Weed::LoadFromSettings()
{
    CZM_TalvoCutJob& job = dialog_.GetCutJob();
    if (const CZM_TalvoDocument* document = dialog_.GetDocument()) {
        horizontal_ = document->GetMatOrientation() == CZM_MatOrientation::Horizontal;
    }
    job.SetCopiesEnabled(false);
    job.SetFillWithCopies(false);
    ShowValues();
    repeat_.SetCheck(false, false);
    mediaIsMat_.SetCheck(false, false);
    fit_.SetCheck(false, false);
    EnableFields();
}

void CZM_TalvoCutSettings2Pane_Weed::ShowValues()
{
    for (std::uint32_t field : {kMediaWidth, kMediaHeight, kAcross, kDown, kGapAcross, kGapDown}) {
        ShowJobValue(field);
    }
    ShowTotals();
}

// Shows a single field from the job, so that Commit can restore a refused one without overwriting
// text in the others.
void CZM_TalvoCutSettings2Pane_Weed::ShowJobValue(std::uint32_t signature)
{
    const CZM_TalvoCutJob& job = dialog_.GetCutJob();
    switch (signature) {
    case kMediaWidth:
        (void)mediaWidth_.SetText(Inches(job.GetCopiesExtentA()), true);
        break;
    case kMediaHeight:
        (void)mediaHeight_.SetText(Inches(job.GetCopiesExtentB()), true);
        break;
    case kAcross:
        (void)across_.SetInt(job.GetColumns(), true);
        break;
    case kDown:
        (void)down_.SetInt(job.GetRows(), true);
        break;
    case kGapAcross:
        (void)gapAcross_.SetText(Inches(job.GetCopyGapA()), true);
        break;
    case kGapDown:
        (void)gapDown_.SetText(Inches(job.GetCopyGapB()), true);
        break;
    default:
        break;
    }
}

void CZM_TalvoCutSettings2Pane_Weed::ShowTotals()
{
    const CZM_TalvoCutJob& job = dialog_.GetCutJob();
    CZM_Bounds bounds;
    (void)job.GetColorGroups().GetCheckedBounds(bounds);
    const double width = bounds.Width();
    const double height = bounds.Height();
    (void)oneSize_.SetText(horizontal_ ? SizeText(height, width) : SizeText(width, height), true);
    (void)total_.SetInt(job.GetRows() * job.GetColumns(), true);
    double gridWidth = 0.0;
    double gridHeight = 0.0;
    (void)job.GetCopiesSize(gridWidth, gridHeight);
    (void)gridSize_.SetText(SizeText(gridWidth, gridHeight), true);
}

void CZM_TalvoCutSettings2Pane_Weed::EnableFields()
{
    const bool on = repeat_.IsChecked();
    mediaIsMat_.Enable(on);
    fit_.Enable(on);
    // A value that something else decides is locked: the media size while the mat sets it, the
    // counts while fitting does. The gaps stay open in both cases. With repeat and fit ticked but
    // not the mat box, the media size and gaps can be edited and the counts cannot.
    mediaWidth_.Enable(on && !mediaIsMat_.IsChecked());
    mediaHeight_.Enable(on && !mediaIsMat_.IsChecked());
    across_.Enable(on && !fit_.IsChecked());
    down_.Enable(on && !fit_.IsChecked());
    gapAcross_.Enable(on);
    gapDown_.Enable(on);
}

bool CZM_TalvoCutSettings2Pane_Weed::OnCommand(std::uint32_t command)
{
    CZM_TalvoCutJob& job = dialog_.GetCutJob();
    switch (command) {
    case kRepeat:
        job.SetCopiesEnabled(repeat_.IsChecked());
        EnableFields();
        dialog_.UpdatePreview(0);
        return true;
    case kMediaIsMat:
        EnableFields();
        if (const CZM_TalvoDocument* document = dialog_.GetDocument()) {
            // Runs on ticking and unticking alike, so after unticking the fields open with the
            // mat's size as the starting value. The job is changed first because ShowValues reads
            // from it.
            const CZM_SizePair<double> mat = document->GetMatSizeSwapped();
            (void)job.SetCopiesExtentA(mat.first);
            (void)job.SetCopiesExtentB(mat.second);
        }
        ShowValues();
        if (mediaIsMat_.IsChecked()) {
            dialog_.UpdatePreview(4);
        }
        return true;
    case kFit:
        EnableFields();
        // The job has to know the current cut mode before filling is switched on. Unticking leaves
        // the counts as they stand, so neither the fields nor the preview are refreshed then.
        FollowCutMode();
        job.SetFillWithCopies(fit_.IsChecked());
        if (fit_.IsChecked()) {
            ShowValues();
            dialog_.UpdatePreview(0);
        }
        return true;
    default:
        return false;
    }
}

void CZM_TalvoCutSettings2Pane_Weed::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    Commit(previousControl);
}

// Treats a step as leaving the field; the 0 for the new control is ignored by OnFocusChange.
void CZM_TalvoCutSettings2Pane_Weed::OnEditChanged(CZM_ControlEditBox* field)
{
    if (field != nullptr) {
        OnFocusChange(0, field->GetSignature());
    }
}

// Takes one field into the job, then refreshes what depends on it. An empty box is passed over
// without a message here, so a user can clear it and move on; SaveToSettings does not pass it over
// while repeat is ticked. Every return after committing_ is set must clear it again, or no field
// would be committed any more.
void CZM_TalvoCutSettings2Pane_Weed::Commit(std::uint32_t signature)
{
    CZM_ControlEditBox* field = FieldOf(signature);
    if (field == nullptr || committing_ || field->GetTextLength() == 0) {
        return;
    }
    committing_ = true;  // a message box moves the focus too
    FollowCutMode();
    CZM_TalvoCutJob& job = dialog_.GetCutJob();
    // Must be taken before the setters run, because the comparison below tells a real change from
    // a field merely passed through. With room for 4 across, changing 3 to 5 brings the message;
    // leaving the field again with 5 finds the same settings and says nothing.
    const CZM_TalvoRepeatSettings before = RepeatSettingsOf(job);
    // Unreadable text becomes -1 because 0 is a valid gap and could not stand for an error. The
    // two counts do not use this value; they are read as whole numbers.
    const double value = FieldInches(*field, -1.0);
    bool accepted = false;
    StringId refused = strings::RepeatMediaWidthRefused;
    int refresh = 0;
    switch (signature) {
    case kMediaWidth:
        accepted = job.SetCopiesExtentA(value);
        refresh = 2;
        break;
    case kMediaHeight:
        accepted = job.SetCopiesExtentB(value);
        refused = strings::RepeatMediaHeightRefused;
        refresh = 2;
        break;
    case kAcross:
        accepted = job.SetColumns(field->GetInt());
        refused = strings::RepeatColumnsRefused;
        break;
    case kDown:
        accepted = job.SetRows(field->GetInt());
        refused = strings::RepeatRowsRefused;
        break;
    case kGapAcross:
        accepted = job.SetCopyGapA(value);
        refused = strings::RepeatGapAcrossRefused;
        break;
    case kGapDown:
        accepted = job.SetCopyGapB(value);
        refused = strings::RepeatGapDownRefused;
        break;
    default:
        break;
    }
    if (!accepted) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, refused);
        ShowJobValue(signature);
        committing_ = false;
        return;
    }
    // While the job fills the media it works out the counts itself, so a new size or gap can
    // change both.
    if (job.GetFillWithCopies()) {
        ShowJobValue(kAcross);
        ShowJobValue(kDown);
    }
    ShowTotals();
    // Leaving a field is heard twice, from its Tab and from the focus that moves on, and every
    // field is left on the way to another: copies past the media's edge are said when a value
    // changes them, not again for each field passed.
    const std::optional<StringId> past = CopiesPastTheMedia(job);
    if (past && RepeatSettingsOf(job) != before) {
        SayRefused(*past);
    } else if (!past) {
        // A new media size asks for the same preview update as ticking the mat box; counts and
        // gaps ask for the one that repeat and fit use.
        dialog_.UpdatePreview(refresh == 2 ? 4 : 0);
    }
    committing_ = false;
}

// The cut mode is chosen among the general controls, outside this pane, so it is copied to the job
// again before each commit, fit change and save. No cutter settings counts as Wysiwyg.
void CZM_TalvoCutSettings2Pane_Weed::FollowCutMode()
{
    const CZM_TalvoCutterSettings* settings = dialog_.GetSettings();
    dialog_.GetCutJob().SetCopiesFollowDesign(
        settings == nullptr || settings->cutMode == CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg);
}

void CZM_TalvoCutSettings2Pane_Weed::SayRefused(StringId message)
{
    // Copies past the media's edge are told how many fit that way.
    int across = 0;
    int down = 0;
    dialog_.GetCutJob().GetCopiesThatFit(across, down);
    // Only the too-high message is given the count down; every other one gets the count across. If
    // 4 fit across and 6 down, too high says 6.
    const std::string fit = std::to_string(message == strings::RepeatTooHigh ? down : across);
    (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, message, {fit});
}

bool CZM_TalvoCutSettings2Pane_Weed::SaveToSettings()
{
    CZM_TalvoCutJob& job = dialog_.GetCutJob();
    // With repeat off the fields are not read at all, so bad text left in a locked box cannot
    // block saving.
    if (!repeat_.IsChecked()) {
        job.SetCopiesEnabled(false);
        return true;
    }
    // An empty or unreadable box is refused as its value would be.
    CZM_TalvoRepeatSettings settings;
    // The fallbacks differ because the limits do: a media size of 0 is refused, while a gap of 0
    // is allowed and needs -1 to be refused.
    settings.mediaWidth = FieldInches(mediaWidth_, 0.0);
    settings.mediaHeight = FieldInches(mediaHeight_, 0.0);
    settings.gapAcross = FieldInches(gapAcross_, -1.0);
    settings.gapDown = FieldInches(gapDown_, -1.0);
    // An empty count becomes 0, which is refused like a typed 0.
    settings.across = across_.GetTextLength() > 0 ? across_.GetInt() : 0;
    settings.down = down_.GetTextLength() > 0 ? down_.GetInt() : 0;
    settings.fit = fit_.IsChecked();
    // Comes before the settings are applied, so that they are checked under the cut mode chosen
    // now.
    FollowCutMode();
    if (const std::optional<StringId> refused = ApplyRepeatSettings(job, settings)) {
        SayRefused(*refused);
        return false;
    }
    return true;
}
