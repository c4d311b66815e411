/*
 * Builds copies of the selected objects along the back-most one and shows them on a canvas overlay
 * until the user accepts. The constructor takes the sources in stacking order and opens the undo
 * step; the controls then feed settings_, from which Build makes a new result each time.
 * UpdatePreview puts clones on the overlay and leaves the page's layers alone. CommitEdit reads
 * the controls again, builds once more, deletes the sources the user gave up and adds the result,
 * all through one recorder. Lengths are held in inches and converted by unitFactor_ only at the
 * fields.
 */
#include "properties/dialogs/talvo_object_on_path_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "operations/object_utils_object_on_path.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/object_on_path.h"

#include <algorithm>
#include <cmath>

namespace {

// Sets the low sixteen property bits, so the preview's clones are asked for all of them.
constexpr auto kEveryProperty = static_cast<CZM_PropertyFlags>(0xFFFF);
constexpr int kShownDecimals = 3;

/// The measure fields' unit and arrows for a document unit (0 inches, 1 millimetres, 2 centimetres).
struct UnitRange {
    int unit;
    double factor;
    double low;
    double high;
    double step;
};

// The limits and steps are in the field's own unit, not in inches, so they need no conversion by
// the factor. Any other code than 1 or 2 is treated as inches.
UnitRange RangeFor(int documentUnits)
{
    switch (documentUnits) {
    case 1:
        return {MeasureUnit::Millimetre, 25.4, -20.0, 200.0, 1.0};
    case 2:
        return {MeasureUnit::Centimetre, 2.54, -20.0, 20.0, 0.1};
    default:
        return {MeasureUnit::Inch, 1.0, -10.0, 99.0, 0.05};
    }
}

void ShowLength(CZM_ControlEditBoxMeasure& box, double inches, double factor)
{
    (void)box.SetDouble(inches * factor, 0, kShownDecimals, true);
}

/// The typed length in inches; the field shows its last value again when it cannot be read.
double ReadLength(CZM_ControlEditBoxMeasure& box, double inches, double factor)
{
    double typed = 0.0;
    // The finite test keeps infinity and NaN out of the settings. A typed 50.8 with a factor of
    // 25.4 returns 2 inches.
    if (box.GetDoubleChecked(typed) && std::isfinite(typed)) {
        return typed / factor;
    }
    ShowLength(box, inches, factor);
    return inches;
}

// The row number is cast straight to the enumeration, so FillLists must add its rows in the order
// of the enumerators, and `count` must match the number of rows. No selection (a negative index)
// keeps the fallback.
template <typename Code> Code ListCode(const CZM_ControlDropList& list, Code fallback, int count)
{
    const int index = list.GetCurSel();
    return index >= 0 && index < count ? static_cast<Code>(index) : fallback;
}

}  // namespace

CZM_TalvoObjectOnPathDialog::CZM_TalvoObjectOnPathDialog(CZM_TalvoWorkspaceUI& workspace,
                                                         CZM_CanvasOverlay* overlay)
    : CZM_EffectDialog(workspace)
    , overlay_(overlay)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        // Leaving here means no undo step is opened and selection_ stays empty.
        return;
    }
    // The sort below relies on the objects' order, so the numbers are renewed first. After it the
    // front of the list is the path and the rest are the objects to place.
    page->RenumberObjects();
    selection_ = page->GetSelection().Objects();
    CZM_TalvoObject::SortObjectsByOrder(selection_);
    (void)OpenUndoStep(CZM_String(strings::UndoObjectOnPath));
}

CZM_TalvoObjectOnPathDialog::~CZM_TalvoObjectOnPathDialog()
{
    // The overlay is not owned, so clones left on it would stay after the dialog is gone.
    ClearPreview();
}

std::int32_t CZM_TalvoObjectOnPathDialog::Run()
{
    if (!IsOpen()) {
        return -1;
    }
    const std::int32_t result = RunWindow(kWindowName, kDialogNumber);
    // Whatever else closes the window is reported as Cancel, so a caller has only Ok, Cancel and
    // -1 to tell apart.
    return result == CommonCommand::Ok ? result : static_cast<std::int32_t>(CommonCommand::Cancel);
}

bool CZM_TalvoObjectOnPathDialog::InitControls()
{
    // Each attach call is evaluated before `all`, so one missing control does not stop the others
    // from being attached.
    bool all = AttachControl(kStart, startBox_);
    all = AttachControl(kSpacing, spacingBox_) && all;
    all = AttachControl(kOffset, offsetBox_) && all;
    all = AttachControl(kRepeatCount, countBox_) && all;
    all = AttachControl(kRepeatMode, repeatList_) && all;
    all = AttachControl(kSpacingKind, spacingList_) && all;
    all = AttachControl(kAlignment, alignmentList_) && all;
    all = AttachControl(kCrop, cropList_) && all;
    all = AttachControl(kFollow, follow_) && all;
    all = AttachControl(kStretch, stretch_) && all;
    all = AttachControl(kWrap, wrap_) && all;
    all = AttachControl(kWeld, weld_) && all;
    all = AttachControl(kReverse, reverse_) && all;
    all = AttachControl(kRemovePath, removePath_) && all;
    all = AttachControl(kRemoveShapes, removeShapes_) && all;
    return AttachControl(kLivePreview, livePreviewBox_) && all;
}

bool CZM_TalvoObjectOnPathDialog::InitValues()
{
    for (CZM_ControlEditBox* box :
         {static_cast<CZM_ControlEditBox*>(&startBox_), static_cast<CZM_ControlEditBox*>(&spacingBox_),
          static_cast<CZM_ControlEditBox*>(&offsetBox_), &countBox_}) {
        box->SetTabNotify(*this, 0xFFFFFFFF);
        // A step of the arrows counts as leaving the field.
        const std::uint32_t signature = box->GetSignature();
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    for (CZM_ControlEditBoxMeasure* box : {&startBox_, &spacingBox_, &offsetBox_}) {
        (void)box->SetInputType(EditInputType::SignedDecimal);
    }
    (void)countBox_.SetInputType(EditInputType::UnsignedInteger);
    (void)countBox_.AttachSpinArrows(0, kMaxRepeatCount, 1);
    return true;
}

bool CZM_TalvoObjectOnPathDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    // The order matters: ShowSettings selects rows that FillLists must have added, and converts
    // lengths by the factor that SetUnits stores.
    FillLists();
    SetUnits();
    ShowSettings();
    return true;
}

void CZM_TalvoObjectOnPathDialog::FillLists()
{
    for (const StringId id : {strings::ObjectOnPathRepeatCount, strings::ObjectOnPathRepeatFill}) {
        (void)repeatList_.AddItemById(id);
    }
    (void)spacingList_.AddItemById(strings::ObjectOnPathSpacingLength);
    // This list has a single row, which stays selected; the kSpacingKind command selects it again.
    spacingList_.SetCurSel(0);
    for (const StringId id : {strings::ObjectOnPathAlignTop, strings::ObjectOnPathAlignCentre,
                              strings::ObjectOnPathAlignBottom}) {
        (void)alignmentList_.AddItemById(id);
    }
    for (const StringId id :
         {strings::ChoiceNone, strings::ObjectOnPathCropInside, strings::ObjectOnPathCropOutside}) {
        (void)cropList_.AddItemById(id);
    }
}

void CZM_TalvoObjectOnPathDialog::SetUnits()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    // Without a document the fields fall back to inches.
    const UnitRange range = RangeFor(document != nullptr ? static_cast<int>(document->GetUnits()) : 0);
    unitFactor_ = range.factor;
    for (CZM_ControlEditBoxMeasure* box : {&startBox_, &spacingBox_, &offsetBox_}) {
        box->SetUnit(range.unit, true);
        (void)box->AttachSpinArrows(range.low, range.high, range.step);
    }
}

void CZM_TalvoObjectOnPathDialog::ShowSettings()
{
    ShowLength(startBox_, settings_.start, unitFactor_);
    ShowLength(spacingBox_, settings_.spacing, unitFactor_);
    ShowLength(offsetBox_, settings_.offset, unitFactor_);
    (void)countBox_.SetInt(settings_.repeatCount, true);
    // The reverse of ListCode: the enumerator's value is the row to select.
    repeatList_.SetCurSel(static_cast<int>(settings_.repeatMode));
    alignmentList_.SetCurSel(static_cast<int>(settings_.alignment));
    cropList_.SetCurSel(static_cast<int>(settings_.crop));
    follow_.SetCheck(settings_.follow ? 1 : 0, true);
    stretch_.SetCheck(settings_.stretch ? 1 : 0, true);
    wrap_.SetCheck(settings_.wrap ? 1 : 0, true);
    weld_.SetCheck(settings_.weld ? 1 : 0, true);
    reverse_.SetCheck(settings_.reverse ? 1 : 0, true);
    removePath_.SetCheck(settings_.removePath ? 1 : 0, true);
    removeShapes_.SetCheck(settings_.removeShapes ? 1 : 0, true);
    livePreviewBox_.SetCheck(livePreview_ ? 1 : 0, true);
    ShowCountField();
}

// The count has a meaning only when copies are counted. This looks at settings_, not at the list,
// so the mode must be stored before the call.
void CZM_TalvoObjectOnPathDialog::ShowCountField()
{
    (void)countBox_.Show(settings_.repeatMode == CZM_RepeatMode::Count);
}

void CZM_TalvoObjectOnPathDialog::ReadControls()
{
    settings_.start = ReadLength(startBox_, settings_.start, unitFactor_);
    settings_.spacing = ReadLength(spacingBox_, settings_.spacing, unitFactor_);
    settings_.offset = ReadLength(offsetBox_, settings_.offset, unitFactor_);
    int count = 0;
    // A typed 250 becomes 100 and a negative number 0. An unreadable count keeps the last one, and
    // the field is rewritten in either case.
    if (countBox_.GetIntChecked(count)) {
        settings_.repeatCount = std::clamp(count, 0, kMaxRepeatCount);
    }
    (void)countBox_.SetInt(settings_.repeatCount, true);
    settings_.repeatMode = ListCode(repeatList_, settings_.repeatMode, 2);
    settings_.alignment = ListCode(alignmentList_, settings_.alignment, 3);
    settings_.crop = ListCode(cropList_, settings_.crop, 3);
    settings_.follow = follow_.IsChecked();
    settings_.stretch = stretch_.IsChecked();
    settings_.wrap = wrap_.IsChecked();
    settings_.weld = weld_.IsChecked();
    settings_.reverse = reverse_.IsChecked();
    settings_.removePath = removePath_.IsChecked();
    settings_.removeShapes = removeShapes_.IsChecked();
}

// Takes its sources from the list made at opening, so a later change of the page's selection does
// not alter the result. The caller owns what is returned, and null means there is nothing to
// place.
std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectOnPathDialog::Build(const CZM_TalvoObjectOnPathSettings& settings) const
{
    CZM_TalvoObjectUtilsObjectOnPath utility;
    utility.AddObjects(selection_, CZM_LeafFilter::All);
    return utility.Place(settings);
}

StringId CZM_TalvoObjectOnPathDialog::WhyNoCopies() const
{
    // This test has to come first, because front() on an empty list is undefined.
    if (selection_.size() < 2) {
        return strings::ObjectOnPathNeedsTwo;
    }
    if (selection_.front()->GetPathCount(false) != 1) {
        return strings::ObjectOnPathNeedsOneOutline;
    }
    return strings::ObjectOnPathNoCopies;
}

// Empties the overlay only; preview_ keeps its object until the next build or the commit replaces
// or drops it.
void CZM_TalvoObjectOnPathDialog::ClearPreview()
{
    if (overlay_ != nullptr) {
        overlay_->Clear();
    }
}

void CZM_TalvoObjectOnPathDialog::UpdatePreview()
{
    ReadControls();
    preview_ = Build(settings_);
    ClearPreview();
    // The canvas draws copies of its own, so that nothing it shows can go with the dialog's result.
    // While it shows them it hides the selection, so the sources OK keeps are drawn here too.
    if (overlay_ != nullptr && preview_ != nullptr) {
        for (std::size_t i = 0; i < selection_.size(); ++i) {
            // Index 0 is the path and follows removePath; the others follow removeShapes. With
            // three objects and only removeShapes set, the path is drawn and objects 1 and 2 are
            // left out.
            if (i == 0 ? settings_.removePath : settings_.removeShapes) {
                continue;
            }
            if (std::unique_ptr<CZM_TalvoObject> kept
                = selection_[i]->Clone(CZM_CloneFlags::Geometry, kEveryProperty)) {
                overlay_->Add(std::move(kept), CZM_CanvasOverlay::List::Copies);
            }
        }
        if (std::unique_ptr<CZM_TalvoObject> copies
            = preview_->Clone(CZM_CloneFlags::Geometry, kEveryProperty)) {
            overlay_->Add(std::move(copies), CZM_CanvasOverlay::List::Copies);
        }
    }
    // Redrawn even when Build gave nothing, so copies from an earlier preview disappear from the
    // canvas.
    Workspace().RedrawCanvas(false);
}

void CZM_TalvoObjectOnPathDialog::OnChange()
{
    // With live preview off nothing is lost by doing nothing here, since UpdatePreview and
    // CommitEdit both read all the settings controls again.
    if (livePreview_) {
        UpdatePreview();
    }
}

bool CZM_TalvoObjectOnPathDialog::CommitEdit()
{
    ReadControls();
    // Always built from the values shown now: a preview may be older than the last change.
    std::unique_ptr<CZM_TalvoObject> result = Build(settings_);
    // Nothing on the page has been touched yet, so the dialog can stay open and the user can try
    // other values.
    if (result == nullptr) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, WhyNoCopies());
        return false;
    }
    preview_.reset();
    ClearPreview();
    // The same recorder goes to every deletion and to the new layer, so they are undone together.
    // It is null when no undo step is open.
    CZM_TalvoUndoRecorder* recorder = UndoStep() ? UndoStep()->Recorder() : nullptr;
    CZM_TalvoPage* page = Page();
    // The page's selection is emptied before any of its layers is deleted; selection_ still lists
    // the sources for the loop below.
    page->GetSelection().Clear();
    if (selection_.size() >= 2) {
        if (settings_.removePath) {
            (void)page->DeleteLayer(selection_.front(), recorder);
        }
        if (settings_.removeShapes) {
            for (std::size_t i = 1; i < selection_.size(); ++i) {
                (void)page->DeleteLayer(selection_[i], recorder);
            }
        }
    }
    (void)page->AddLayer(std::move(result), CZM_LayerFlags::None, recorder);
    return true;
}

bool CZM_TalvoObjectOnPathDialog::OnOwnCommand(std::uint32_t command)
{
    switch (command) {
    case kPreview:
        UpdatePreview();
        return true;
    case kLivePreview:
        // Switching live preview on draws at once; switching it off leaves the last preview on the
        // canvas.
        livePreview_ = livePreviewBox_.IsChecked();
        OnChange();
        return true;
    case kRepeatMode:
        // Stored ahead of the other controls because ShowCountField decides from settings_.
        settings_.repeatMode = ListCode(repeatList_, settings_.repeatMode, 2);
        ShowCountField();
        OnChange();
        return true;
    case kSpacingKind:
        spacingList_.SetCurSel(0);
        return true;
    case kAlignment:
    case kCrop:
    case kFollow:
    case kStretch:
    case kWrap:
    case kWeld:
    case kReverse:
    case kRemovePath:
    case kRemoveShapes:
        // These controls need no reading here: a preview collects them all through ReadControls.
        OnChange();
        return true;
    default:
        return false;
    }
}

void CZM_TalvoObjectOnPathDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (!IsOpen()) {
        return;
    }
    // Only the four edit fields preview on being left; the lists and check boxes do so through
    // their commands.
    if (previousControl != kStart && previousControl != kSpacing && previousControl != kOffset
        && previousControl != kRepeatCount) {
        return;
    }
    ReadControls();
    // Rewrites what was typed in the common three-decimal form. ReadControls has already rewritten
    // the count.
    ShowLength(startBox_, settings_.start, unitFactor_);
    ShowLength(spacingBox_, settings_.spacing, unitFactor_);
    ShowLength(offsetBox_, settings_.offset, unitFactor_);
    OnChange();
}
