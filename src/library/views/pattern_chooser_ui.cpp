/*
 * Runs the pattern chooser on one working copy, `fill_`, and one undo step, `action_`.
 * LoadSettings fills the copy from the selection, ShowFill puts it into the controls, ReadSettings
 * takes the controls back into it, and Apply lays it on the selection. The views supply entries,
 * and SelectPattern notes the one that ReadSettings later imports. Controls have to be set up and
 * views added before the settings are loaded, because the pattern lookup searches those views.
 * Finish settles the undo step either way, and the destructor undoes a step that is still held.
 */
#include "library/views/pattern_chooser_ui.h"

#include "document/document.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/strings/string.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entry.h"
#include "library/views/pattern_library.h"
#include "library/views/pattern_view_ui.h"
#include "objects/object.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/patterns.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kPreview = FourCharCode("bPrv");
constexpr std::uint32_t kOffsetMode = FourCharCode("mOff");

constexpr double kMillimetresPerInch = 25.4;
constexpr double kCentimetresPerInch = 2.54;
// Spin arrows of the position, size and offset fields (inches) and of the angles (degrees).
constexpr double kLengthMinimum = 0.001;
constexpr double kLengthMaximum = 99.0;
// The length limits and step are scaled by ToShown when the arrows are attached, so one click in a
// millimetre document moves 2.54, which is still 0.1 inch.
constexpr double kLengthStep = 0.1;
constexpr double kAngleMinimum = 0.0;
constexpr double kAngleMaximum = 360.0;
constexpr double kAngleStep = 5.0;
constexpr int kShownDecimals = 2;
// The picture well before a pattern is chosen.
constexpr std::uint32_t kEmptyWell = 0xffe6e6e6;

// Returns the extension without its dot, so "Leaf.TALVOPAT" gives "talvopat"; a name without an
// extension gives an empty string, which matches no format.
std::string LowerExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

/// The picture of a pattern file, handed over.
std::unique_ptr<CZM_Image> PictureOf(CZM_TalvoFileEntry& entry)
{
    // The kind has to be tested before each cast, since static_cast checks nothing at run time.
    // Entries of other kinds, such as folders, give null and the caller shows the empty well.
    if (entry.GetKind() == CZM_EntryKind::PatternDesign)
        return static_cast<CZM_TalvoFileEntryTalvoPattern&>(entry).GetPatternImage(true);
    if (entry.GetKind() == CZM_EntryKind::PatternImage)
        return static_cast<CZM_TalvoFileEntryPattern&>(entry).GetPatternImage(true);
    return nullptr;
}

/// What a field holds: nothing (the value stays as it is), a number, or something else.
enum class FieldRead { Empty, Number, Invalid };

// Writes `value` only when the result is Number, so the caller's default survives an empty or
// refused field.
FieldRead ReadField(const CZM_ControlEditBox& field, double& value)
{
    std::string text = field.GetFullText();
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // The reverse search stops at the last character that is not blank, and base() points just
    // behind it, so only trailing blanks go. A text of blanks is already empty here and stays so.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    if (text.empty())
        return FieldRead::Empty;
    // The whole text must be the number, either decimal mark taken.
    const std::optional<TypedNumber> read = ReadFieldNumber(text);
    // Comparing the length refuses trailing text: for "12abc" a number of length 2 in a text of 5
    // is Invalid, not 12. Infinities and NaN are refused as well, because they would pass the
    // later test for sizes of zero or less.
    if (!read || read->length != text.size() || !std::isfinite(read->value))
        return FieldRead::Invalid;
    value = read->value;
    return FieldRead::Number;
}

}  // namespace

CZM_TalvoMyPatternsUI::CZM_TalvoMyPatternsUI(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoSelection* selection,
                                             CZM_TalvoPatternLibrary& library,
                                             std::unique_ptr<CZM_UndoAction_Talvo> action,
                                             CZM_TalvoPatternChooserCaller caller)
    : workspace_(workspace)
    , selection_(selection)
    , library_(library)
    , caller_(std::move(caller))
    , action_(std::move(action))
{
    CZM_TalvoObject::ResetChangeCount();
    // A step from the caller is used as it comes. One opened here must record the selection's
    // appearance first and then take the undo snapshot, both before any preview changes the
    // objects; if the snapshot fails the step is dropped.
    if (!action_) {
        action_ = workspace_.NewUndoAction(CZM_String(strings::UndoPatternFill), 0);
        if (action_ && selection_ != nullptr)
            selection_->AddAppearanceSimpleUndoItems(*action_, 1);
        if (action_ && !action_->SaveUndoSnapshot(CZM_UndoMode::Items))
            action_.reset();
    }
    // Cancel restores from this copy however many previews ran; without it no preview could
    // be taken back, so the chooser then applies nothing unrecorded either.
    if (action_ && !action_->SaveTemporaryCopy())
        action_.reset();
    // The document's unit number is cast straight to CZM_PatternFieldUnit, so the two numberings
    // must agree. Without a document the fields stay in inches. The unit is read only here, so it
    // is fixed for the life of the chooser.
    if (const CZM_TalvoDocument* document = workspace_.GetDocument())
        unit_ = static_cast<CZM_PatternFieldUnit>(document->GetUnits());
}

CZM_TalvoMyPatternsUI::~CZM_TalvoMyPatternsUI()
{
    // A chooser closed without an answer (its close box) takes its previews back.
    if (action_)
        (void)action_->Undo();
}

// The order of the calls sets the index that ShowView takes, so the library view must be added
// first and the picture view second to match kLibraryView and kImageView.
void CZM_TalvoMyPatternsUI::AddView(std::unique_ptr<CZM_TalvoMyPatternsViewUI> view)
{
    if (!view)
        return;
    // The typed pointers only borrow. They stay valid after the move below because the view itself
    // does not move, only its ownership. A second view of the same kind is still stored, but
    // lookups keep using the first.
    if (view->GetKind() == CZM_TalvoMyPatternsViewUI::Kind::MyLibrary && libraryView_ == nullptr)
        libraryView_ = static_cast<CZM_TalvoMyPatternsViewUI_MyLibrary*>(view.get());
    if (view->GetKind() == CZM_TalvoMyPatternsViewUI::Kind::Image && imageView_ == nullptr)
        imageView_ = static_cast<CZM_TalvoMyPatternsViewUI_Image*>(view.get());
    views_.push_back(std::move(view));
}

double CZM_TalvoMyPatternsUI::ToShown(double inches) const
{
    // A unit value outside the three named ones matches no case and is treated as inches.
    switch (unit_) {
    case CZM_PatternFieldUnit::Millimetres:
        return inches * kMillimetresPerInch;
    case CZM_PatternFieldUnit::Centimetres:
        return inches * kCentimetresPerInch;
    case CZM_PatternFieldUnit::Inches:
        break;
    }
    return inches;
}

double CZM_TalvoMyPatternsUI::FromShown(double shown) const
{
    // Dividing by the size of one inch in the shown unit keeps both directions on the same
    // factors: 50.8 shown in millimetres is 50.8 / 25.4 = 2 inches.
    return shown / ToShown(1.0);
}

bool CZM_TalvoMyPatternsUI::SetupControls()
{
    // The limits are converted with the unit found in the constructor. The two angle fields are
    // set up separately below because degrees must not be scaled.
    for (CZM_ControlEditBox* field : {&originX_, &originY_, &width_, &height_, &offset_}) {
        (void)field->SetInputType(EditInputType::UnsignedDecimal);
        (void)field->AttachSpinArrows(ToShown(kLengthMinimum), ToShown(kLengthMaximum), ToShown(kLengthStep));
        field->SetPrecision(kShownDecimals);
    }
    for (CZM_ControlEditBox* field : {&rotation_, &skew_}) {
        (void)field->SetInputType(EditInputType::UnsignedDecimal);
        (void)field->AttachSpinArrows(kAngleMinimum, kAngleMaximum, kAngleStep);
        field->SetPrecision(kShownDecimals);
    }
    (void)offsetMode_.RemoveAll();
    (void)offsetMode_.AddItemById(strings::ChoiceNone);
    (void)offsetMode_.AddItemById(strings::PatternOffsetRow);
    (void)offsetMode_.AddItemById(strings::PatternOffsetColumn);
    // The list position is cast to and from CZM_PatternOffset in ShowFill and ReadSettings, so the
    // rows above must stay in the order of that enum, with no offset at position 0.
    offsetMode_.SetCurSel(0);
    return true;
}

// Without `withOffset`, the offset amount and the visibility of its three controls stay as they
// are, while the offset list is still set from the copy.
void CZM_TalvoMyPatternsUI::ShowFill(bool withOffset)
{
    const auto show = [this](CZM_ControlEditBox& field, double inches) {
        (void)field.SetDouble(ToShown(inches), 0, kShownDecimals, true);
    };
    show(originX_, fill_.GetOriginX());
    show(originY_, fill_.GetOriginY());
    show(width_, fill_.GetWidth());
    show(height_, fill_.GetHeight());
    (void)rotation_.SetDouble(fill_.GetRotation(), 0, kShownDecimals, true);
    (void)skew_.SetDouble(fill_.GetSkew(), 0, kShownDecimals, true);
    offsetMode_.SetCurSel(static_cast<int>(fill_.GetOffsetType()));
    if (withOffset) {
        show(offset_, fill_.GetOffset());
        const bool offsetShown = fill_.GetOffsetType() != CZM_PatternOffset::None;
        (void)offset_.Show(offsetShown);
        (void)offsetUnit_.Show(offsetShown);
        (void)offsetLabel_.Show(offsetShown);
    }
    mirrorH_.SetValue(fill_.GetMirrorH() ? 1 : 0, true);
    mirrorV_.SetValue(fill_.GetMirrorV() ? 1 : 0, true);
}

bool CZM_TalvoMyPatternsUI::ShowSettings()
{
    ShowFill(false);
    // A pattern already chosen is only shown again; the lookup from the fill's path runs when
    // nothing has been chosen yet.
    if (chosen_ != nullptr) {
        ShowPatternPreview(chosen_);
        return true;
    }
    return FindPatternOfFill();
}

bool CZM_TalvoMyPatternsUI::LoadSettings()
{
    const CZM_TalvoPatternFill* common = nullptr;
    // When the selection yields no common fill, the pointer stays null and the copy keeps the
    // values it has. A fill that is found is copied, so editing does not touch the objects until
    // Apply.
    if (selection_ != nullptr)
        (void)selection_->GetCommonPatternFill(common);
    if (common != nullptr)
        fill_ = *common;
    ShowFill(true);
    return FindPatternOfFill();
}

// The fill's source type decides where to look: File goes to the picture view, anything else to
// the library view. If that fails, a stored picture is the last resort. False means nothing was
// chosen, and `chosen_` is left alone.
bool CZM_TalvoMyPatternsUI::FindPatternOfFill()
{
    const fs::path source = fill_.GetSourcePath().GetFsPath();
    if (fill_.GetSourceType() == CZM_PatternSource::File && imageView_ != nullptr) {
        if (CZM_TalvoFileEntry* entry = imageView_->FindEntryForPath(source)) {
            SelectPattern(entry);
            (void)ShowView(kImageView);
            return true;
        }
    } else if (libraryView_ != nullptr) {
        if (CZM_TalvoFileEntry* entry = libraryView_->FindEntryForPath(source)) {
            // The folder is opened before the entry is chosen, so that the library view lists the
            // place the entry belongs to. An entry without a parent sits at the root.
            if (entry->GetParent() != nullptr)
                libraryView_->SelectFolder(entry->GetParent());
            else
                libraryView_->SelectRootFolder();
            SelectPattern(entry);
            return true;
        }
    }
    // A pattern whose file is in neither view (moved, deleted, or from another computer): its
    // stored picture is offered among the pictures.
    if (imageView_ != nullptr && !fill_.GetStoredPath().IsEmpty()) {
        if (CZM_TalvoFileEntry* entry = imageView_->AddEntryForFill(fill_)) {
            SelectPattern(entry);
            (void)ShowView(kImageView);
            return true;
        }
    }
    return false;
}

// Needs an entry that is not null; both callers test for it. An entry without a title is captioned
// with its name.
void CZM_TalvoMyPatternsUI::ShowEntryPicture(CZM_TalvoFileEntry* entry)
{
    const std::string& title = entry->GetTitle().empty() ? entry->GetName() : entry->GetTitle();
    (void)name_.SetText(title, true);
    if (std::unique_ptr<CZM_Image> image = PictureOf(*entry))
        (void)picture_.SetImage(*image, CZM_ControlImage::kFitWidth);
    else
        ShowNoPicture();
}

void CZM_TalvoMyPatternsUI::ShowNoPicture()
{
    picture_.FillBackground(kEmptyWell);
    (void)picture_.Invalidate();
}

void CZM_TalvoMyPatternsUI::SelectPattern(CZM_TalvoFileEntry* entry)
{
    // Null leaves the earlier choice in force, so a view may report an empty selection without
    // losing the pattern.
    if (entry == nullptr)
        return;
    chosen_ = entry;
    // An entry of another kind still becomes the chosen one, but the name and picture on show do
    // not change.
    if (entry->GetKind() == CZM_EntryKind::PatternDesign || entry->GetKind() == CZM_EntryKind::PatternImage)
        ShowEntryPicture(entry);
}

// Leaves `chosen_` alone, so looking at an entry does not change what Preview or OK will apply.
void CZM_TalvoMyPatternsUI::ShowPatternPreview(CZM_TalvoFileEntry* entry)
{
    (void)size_.SetText({}, true);
    if (entry == nullptr) {
        (void)name_.SetText({}, true);
        return;
    }
    ShowEntryPicture(entry);
}

// Returns whether the command was one of the chooser's own.
bool CZM_TalvoMyPatternsUI::OnCommand(std::uint32_t command)
{
    if (command == kPreview) {
        Preview();
        return true;
    }
    if (command == kOffsetMode) {
        OnOffsetModeChanged();
        return true;
    }
    if (command == CommonCommand::Cancel) {
        Finish(CommonCommand::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        // A refused field or unreadable picture keeps the chooser open for correction. The command
        // still counts as handled, hence the true below.
        if (Apply())
            Finish(CommonCommand::Ok);
        return true;
    }
    return false;
}

// Works in three stages: check all fields into local values, import the picture into a candidate,
// then store. The two early stages can return false without having touched `fill_`.
bool CZM_TalvoMyPatternsUI::ReadSettings()
{
    if (chosen_ == nullptr)
        return false;
    // Every field is read before anything is stored, so that a refused field changes nothing.
    struct Length {
        CZM_ControlEditBox& field;
        double value;
        void (CZM_TalvoPatternFill::*set)(double);
        bool shownInUnit;
    };
    // Each value starts from the copy, which is what an empty field falls back to. The order
    // matters, because the size test below picks width and height by the positions 2 and 3.
    std::array<Length, 6> fields {{
        {originX_, fill_.GetOriginX(), &CZM_TalvoPatternFill::SetOriginX, true},
        {originY_, fill_.GetOriginY(), &CZM_TalvoPatternFill::SetOriginY, true},
        {width_, fill_.GetWidth(), &CZM_TalvoPatternFill::SetWidth, true},
        {height_, fill_.GetHeight(), &CZM_TalvoPatternFill::SetHeight, true},
        {rotation_, fill_.GetRotation(), &CZM_TalvoPatternFill::SetRotation, false},
        {skew_, fill_.GetSkew(), &CZM_TalvoPatternFill::SetSkew, false},
    }};
    // A list without a selection may report a negative position; the clamp turns that into 0, no
    // offset.
    const int mode = std::clamp(offsetMode_.GetCurSel(), 0, 2);
    double offset = fill_.GetOffset();
    bool offsetTyped = false;
    for (Length& length : fields) {
        double shown = 0.0;
        const FieldRead read = ReadField(length.field, shown);
        if (read == FieldRead::Invalid) {
            (void)MessageBoxById(MessageParent(), strings::PatternChooserTitle, strings::PatternFieldRefused);
            return false;
        }
        // An empty field keeps the value it showed.
        if (read == FieldRead::Number)
            length.value = length.shownInUnit ? FromShown(shown) : shown;
    }
    // A tile of no size has nothing to show and could not be laid.
    if (fields[2].value <= 0.0 || fields[3].value <= 0.0) {
        (void)MessageBoxById(MessageParent(), strings::PatternChooserTitle, strings::PatternFieldRefused);
        return false;
    }
    // The offset field is hidden when there is no offset, so its text is not read then; otherwise
    // the user could be stopped by a field that is not on screen.
    if (mode > 0) {
        double shown = 0.0;
        const FieldRead read = ReadField(offset_, shown);
        if (read == FieldRead::Invalid) {
            (void)MessageBoxById(MessageParent(), strings::PatternChooserTitle, strings::PatternFieldRefused);
            return false;
        }
        offsetTyped = read == FieldRead::Number;
        if (offsetTyped)
            offset = FromShown(shown);
    }

    // The picture first: a file that cannot be read must not leave a fill without a picture.
    CZM_TalvoPatternFill candidate(fill_);
    if (!candidate.ImportFile(CZM_FilePath(chosen_->GetPath().string()), library_.Designs())) {
        (void)MessageBoxById(MessageParent(), strings::PictureUnreadableTitle,
                             strings::PatternPictureUnreadable);
        return false;
    }
    // The typed values are set after the imported candidate is taken over, so they win over any
    // geometry the import may have set. A width typed as 50.8 in a millimetre document is stored
    // as 2.0.
    fill_ = candidate;
    for (const Length& length : fields)
        (fill_.*length.set)(length.value);
    fill_.SetOffsetType(static_cast<CZM_PatternOffset>(mode));
    if (mode > 0 && offsetTyped)
        fill_.SetOffset(offset);
    // FindPatternOfFill relies on this type to pick the view the next time the fill is loaded.
    if (chosen_->GetKind() == CZM_EntryKind::PatternDesign)
        fill_.SetSourceType(CZM_PatternSource::DesignFile);
    else if (chosen_->GetKind() == CZM_EntryKind::PatternImage)
        fill_.SetSourceType(CZM_PatternSource::File);
    fill_.SetMirrorH(mirrorH_.IsChecked());
    fill_.SetMirrorV(mirrorV_.IsChecked());
    return true;
}

// Without a selection the copy is still updated and the result is true, so OK can hand the fill to
// the caller.
bool CZM_TalvoMyPatternsUI::Apply()
{
    if (!ReadSettings())
        return false;
    if (selection_ != nullptr) {
        selection_->SetFillType(CZM_FillType::Pattern);
        selection_->SetPatternFill(&fill_);
    }
    return true;
}

void CZM_TalvoMyPatternsUI::Preview()
{
    if (Apply())
        workspace_.RedrawCanvas(false);
}

// Follows the list itself, not the copy, which learns the new mode only in ReadSettings. Text
// typed in the hidden field is kept.
void CZM_TalvoMyPatternsUI::OnOffsetModeChanged()
{
    const bool shown = offsetMode_.GetCurSel() > 0;
    (void)offset_.Show(shown);
    (void)offsetUnit_.Show(shown);
    (void)offsetLabel_.Show(shown);
}

void CZM_TalvoMyPatternsUI::ShowUnitLabels()
{
    StringId unit = strings::PatternUnitInch;
    if (unit_ == CZM_PatternFieldUnit::Millimetres)
        unit = strings::PatternUnitMm;
    else if (unit_ == CZM_PatternFieldUnit::Centimetres)
        unit = strings::PatternUnitCm;
    for (CZM_ControlStaticText& caption : unitCaptions_)
        (void)caption.SetTextById(unit, true);
    (void)offsetUnit_.SetTextById(unit, true);
}

void CZM_TalvoMyPatternsUI::Finish(std::int32_t result)
{
    if (result == CommonCommand::Ok) {
        // The redo snapshot must be taken after Apply, when the objects carry the final fill. Only
        // a step with objects behind it and a good snapshot enters the undo list.
        if (action_ && selection_ != nullptr && selection_->HasLeafObjects()
            && action_->SaveRedoSnapshot(CZM_UndoMode::Items)) {
            workspace_.AddUndoAction(std::move(action_));
        }
        // Clears a step that was not handed over. With `action_` null, the destructor has nothing
        // to undo and the accepted pattern stays on the objects.
        action_.reset();
        CZM_Image picture;
        (void)fill_.LoadImage(picture, library_.Designs());
        if (caller_.showChosen)
            caller_.showChosen(fill_, picture);
        // The accepted fill also goes into the current style record, whether or not anything was
        // selected.
        CurrentStyleRecord().SetPatternFill(&fill_);
    } else {
        // The undo comes before the redraw below, so the canvas shows the restored objects.
        if (action_)
            (void)action_->Undo();
        action_.reset();
        if (caller_.restore && caller_.restoreFillControls)
            caller_.restoreFillControls();
        CZM_TalvoObject::ResetChangeCount();
    }
    workspace_.RedrawCanvas(false);
    workspace_.RefreshProperties(false);
}

// The library view takes pattern design files and the picture view takes image files; other files
// are ignored. The result is 0 in every case and does not tell whether anything was added.
int CZM_TalvoMyPatternsUI::OnFileDropped(const fs::path& path)
{
    if (LowerExtension(path) == "talvopat" && libraryView_ != nullptr)
        (void)libraryView_->ImportPatternFile(path);
    else if (CZM_TalvoPatternLibrary::IsPictureFile(path) && imageView_ != nullptr)
        (void)imageView_->CreatePatternEntry(path);
    return 0;
}

// A refused index leaves the current view as it was.
bool CZM_TalvoMyPatternsUI::ShowView(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= views_.size())
        return false;
    current_ = views_[static_cast<std::size_t>(index)].get();
    return true;
}

int CZM_TalvoMyPatternsUI::CollectPatternFileIds(std::vector<std::int32_t>& ids)
{
    if (libraryView_ != nullptr)
        (void)libraryView_->CollectPatternFileIds(ids);
    return 0;
}
