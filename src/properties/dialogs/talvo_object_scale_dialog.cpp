/*
 * Scales the selection to a size or by a percentage, as a whole or object by object, and on
 * request repeats this on the other pages. Opening records the sizes, the origin and each object's
 * bounds in inches; Apply always works from these after restarting the transform. scaleType_ tells
 * what the fields hold now, while the list tells what the user wants, and OnScaleTypeChanged
 * brings the two together. BeforeCommit derives ratios from the size Apply reached and uses them
 * on the remaining pages.
 */
#include "properties/dialogs/talvo_object_scale_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/object.h"
#include "properties/dialogs/length_unit.h"
#include "properties/dialogs/object_dialog_memory.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/canvas_tools.h"
#include "string_ids/properties.h"

namespace {

constexpr std::uint32_t kTypeList = FourCharCode("mOst");
constexpr std::uint32_t kWidthBox = FourCharCode("eOsw");
constexpr std::uint32_t kHeightBox = FourCharCode("eOsh");
constexpr std::uint32_t kKeepProportions = FourCharCode("cOsp");
constexpr std::uint32_t kAllPages = FourCharCode("cAll");
constexpr std::uint32_t kIndividually = FourCharCode("cInd");
constexpr std::uint32_t kApply = FourCharCode("bOsa");
constexpr double kTiny = 1e-9;  // inches: a smaller size has no proportions to keep

/// The target for one axis, in inches: the field's size, or its percentage of `base`; `base` when
/// the result is not positive.
double TargetOf(double field, bool percent, double base)
{
    // With a base of 4, a field of 50 percent gives 2. Zero, a negative number and NaN all fail
    // the comparison below and give the base, so an axis never collapses.
    const double target = percent ? field / 100.0 * base : field;
    return target > 0.0 ? target : base;
}

}  // namespace

CZM_TalvoObjectScaleDialog::CZM_TalvoObjectScaleDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoObjectTransformDialog(workspace, strings::UndoScale, kApply)
{ }

bool CZM_TalvoObjectScaleDialog::InitControls()
{
    bool all = AttachControl(kTypeList, typeList_);
    all = AttachControl(kWidthBox, widthBox_) && all;
    all = AttachControl(kHeightBox, heightBox_) && all;
    all = AttachControl(kKeepProportions, keepProportions_) && all;
    all = AttachControl(kAllPages, allPages_) && all;
    return AttachControl(kIndividually, individually_) && all;
}

bool CZM_TalvoObjectScaleDialog::InitValues()
{
    for (CZM_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
        (void)box->SetInputType(EditInputType::UnsignedDecimal);
        box->SetTabNotify(*this, 0xFFFFFFFF);
        (void)box->AttachSpinArrows(0.1, 99999.0, 0.25);
        box->SetPrecision(3);
        const std::uint32_t signature = box->GetSignature();
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    (void)typeList_.RemoveAll();
    (void)typeList_.AddItemById(strings::ScaleToSize);
    (void)typeList_.AddItemById(strings::ScaleByPercent);
    typeList_.SetCurSel(0);
    return true;
}

// Stores corners rather than sizes: left 2 and width 3 become x1 = 2 and x2 = 5, and
// ResizeEachObject gets the width back as x2 - x1. Empty slots in the selection are skipped.
CZM_TalvoObjectScaleDialog::Bounds
CZM_TalvoObjectScaleDialog::RecordObjectBounds(const CZM_TalvoSelection& selection)
{
    Bounds bounds;
    for (int i = 0; i < selection.GetCount(); ++i) {
        if (CZM_TalvoObject* object = selection.GetAt(i)) {
            bounds.emplace_back(object,
                                CZM_CornerRect {object->GetLeft(), object->GetTop(),
                                                object->GetLeft() + object->GetWidth(),
                                                object->GetTop() + object->GetHeight()});
        }
    }
    return bounds;
}

bool CZM_TalvoObjectScaleDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (const CZM_TalvoSelection* selection = Selection()) {
        bounds_ = RecordObjectBounds(*selection);
        const CZM_PointD size = selection->GetSize();
        const CZM_PointD origin = selection->GetOrigin();
        // The start values stay fixed as the base for percentages; the current ones change with
        // each Apply. Being equal now, they give BeforeCommit a ratio of 1 until something has
        // been applied.
        startWidth_ = currentWidth_ = size.x;
        startHeight_ = currentHeight_ = size.y;
        startX_ = origin.x;
        startY_ = origin.y;
    }
    // The sizes are written in inches here, without unitFactor_, so the fields must be in inches
    // until SetUnits changes them to the document's unit.
    widthBox_.SetUnit(MeasureUnit::Inch, false);
    heightBox_.SetUnit(MeasureUnit::Inch, false);
    (void)widthBox_.SetDouble(startWidth_, 0, 3, true);
    (void)heightBox_.SetDouble(startHeight_, 0, 3, true);
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        SetUnits(static_cast<int>(document->GetUnits()));
    }
    // The sizes as the fields show them before a remembered percentage replaces them.
    shownWidth_.Load(widthBox_, startWidth_);
    shownHeight_.Load(heightBox_, startHeight_);
    // Says that the fields hold sizes at this moment. If the remembered kind is percent,
    // OnScaleTypeChanged sees the difference and converts them, which gives 100 for an unchanged
    // selection.
    scaleType_ = kSize;
    const CZM_ObjectDialogMemory& memory = TheObjectDialogMemory();
    typeList_.SetCurSel(memory.scaleType);
    OnScaleTypeChanged();
    keepProportions_.SetCheck(memory.scaleKeepProportions ? 1 : 0, true);
    return true;
}

void CZM_TalvoObjectScaleDialog::SetUnits(int units)
{
    const CZM_LengthUnit unit = LengthUnitFor(units);
    const double step = PerUnit(units, 0.25, 1.0, 0.5);
    unitFactor_ = unit.factor;
    for (CZM_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
        box->SetUnit(unit.measureUnit, true);
        // Unlike in the move dialog, these limits are not converted: they are 0.1 to 1000 in
        // whichever unit is shown.
        box->SetSpinRange(0.1, 1000.0, step);
    }
}

// Converts the fields only when the kind really changes; choosing the same row again leaves them
// alone.
void CZM_TalvoObjectScaleDialog::OnScaleTypeChanged()
{
    const int chosen = typeList_.GetCurSel() == kPercent ? kPercent : kSize;
    double width = 0.0;
    double height = 0.0;
    const bool read = widthBox_.GetDoubleChecked(width) && heightBox_.GetDoubleChecked(height);
    if (read && chosen == kSize && scaleType_ == kPercent) {
        const CZM_TalvoDocument* document = Workspace().GetDocument();
        // Percentages are turned into inches first and into the document's unit last. With a start
        // width of 8 inches, 50 percent is written as 4 before SetUnits runs.
        widthBox_.SetUnit(MeasureUnit::Inch, false);
        heightBox_.SetUnit(MeasureUnit::Inch, false);
        (void)widthBox_.SetDouble(width / 100.0 * startWidth_, 0, 3, true);
        (void)heightBox_.SetDouble(height / 100.0 * startHeight_, 0, 3, true);
        SetUnits(document != nullptr ? static_cast<int>(document->GetUnits()) : 0);
    } else if (read && chosen == kPercent && scaleType_ == kSize) {
        // A selection without width or height has no percentage of it: show 100.
        const double widthRatio = startWidth_ > kTiny ? width / unitFactor_ / startWidth_ : 1.0;
        // The field is taken back to inches before it is compared with the start: 50.8 mm is 2
        // inches, and against a start of 4 inches that shows 50 percent.
        double heightRatio = startHeight_ > kTiny ? height / unitFactor_ / startHeight_ : 1.0;
        if (keepProportions_.IsChecked()) {
            // The two fields were rounded separately, so their ratios can differ slightly; with
            // kept proportions the width decides for both.
            heightRatio = widthRatio;
        }
        for (CZM_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
            box->SetUnit(MeasureUnit::Percent, false);
            box->SetSpinRange(1.0, 1000.0, 5.0);
        }
        (void)widthBox_.SetDouble(widthRatio * 100.0, 0, 2, true);
        (void)heightBox_.SetDouble(heightRatio * 100.0, 0, 2, true);
    }
    // Replaced last, because both branches above compare with the previous kind.
    scaleType_ = chosen;
}

void CZM_TalvoObjectScaleDialog::FollowProportions(bool fromWidth)
{
    CZM_ControlEditBoxMeasure& from = fromWidth ? widthBox_ : heightBox_;
    CZM_ControlEditBoxMeasure& to = fromWidth ? heightBox_ : widthBox_;
    double value = 0.0;
    if (!from.GetDoubleChecked(value)) {
        return;
    }
    (void)from.SetDouble(value, 0, 3, true);
    // When objects are resized individually the other field is not adjusted, even with proportions
    // kept.
    if (!keepProportions_.IsChecked() || individually_.IsChecked()) {
        return;
    }
    // Equal proportions mean equal percentages, so the value is simply copied.
    if (scaleType_ == kPercent) {
        (void)to.SetDouble(value, 0, 2, true);
        return;
    }
    const double fromStart = fromWidth ? startWidth_ : startHeight_;
    const double toStart = fromWidth ? startHeight_ : startWidth_;
    // A start of 4 by 2 inches and a typed width of 6 give a height of 3. The unit factor cancels
    // out, so this holds in every unit. A side of almost no length would mean dividing by zero, so
    // the other field then keeps its value.
    if (fromStart > kTiny) {
        (void)to.SetDouble(value / unitFactor_ * toStart / fromStart * unitFactor_, 0, 3, true);
    }
}

void CZM_TalvoObjectScaleDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (previousControl == kWidthBox || previousControl == kHeightBox) {
        // The other field has to follow before the preview, which reads both.
        FollowProportions(previousControl == kWidthBox);
        PreviewQuietly();
    }
}

bool CZM_TalvoObjectScaleDialog::OnCommand(std::uint32_t command)
{
    if (command == kTypeList) {
        // Changing the kind only converts the fields and applies nothing, whereas the two check
        // boxes below apply at once.
        OnScaleTypeChanged();
        return true;
    }
    if (command == kKeepProportions || command == kIndividually) {
        (void)Apply(true);
        return true;
    }
    return CZM_TalvoObjectTransformDialog::OnCommand(command);
}

// Percentages come back as typed. Sizes go through the shown measures with the unit factor, so
// that callers can compare them with the recorded inches.
bool CZM_TalvoObjectScaleDialog::ReadFields(bool percent, double& width, double& height) const
{
    if (percent) {
        return widthBox_.GetDoubleChecked(width) && heightBox_.GetDoubleChecked(height);
    }
    return shownWidth_.Read(widthBox_, unitFactor_, width)
        && shownHeight_.Read(heightBox_, unitFactor_, height);
}

// Each object is measured against its own box. At 50 percent, a 4 by 2 object becomes 2 by 1 and a
// 10 by 10 one 5 by 5; in size mode each gets the typed size. The boxes must be those from before
// any scaling, or percentages would add up.
bool CZM_TalvoObjectScaleDialog::ResizeEachObject(const Bounds& bounds)
{
    const bool percent = typeList_.GetCurSel() == kPercent;
    double width = 0.0;
    double height = 0.0;
    if (!ReadFields(percent, width, height)) {
        return false;
    }
    const bool keep = keepProportions_.IsChecked();
    for (const auto& [object, box] : bounds) {
        const double targetWidth = TargetOf(width, percent, box.x2 - box.x1);
        const double targetHeight = TargetOf(height, percent, box.y2 - box.y1);
        object->SetKeepAspectRatio(keep);
        // Every object keeps its own top-left corner.
        (void)object->SetSize(targetWidth, targetHeight);
        (void)object->SetPosition(box.x1, box.y1);
    }
    return true;
}

bool CZM_TalvoObjectScaleDialog::Apply(bool refresh)
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        return false;
    }
    // Goes back to the opening state first, so previewing 50 percent twice still gives half and
    // not a quarter.
    selection->RestartTransform();
    if (individually_.IsChecked()) {
        // This way updates neither the current sizes nor the dialog memory.
        if (!ResizeEachObject(bounds_)) {
            return false;
        }
    } else {
        const bool keep = keepProportions_.IsChecked();
        const bool percent = typeList_.GetCurSel() == kPercent;
        double width = 0.0;
        double height = 0.0;
        if (!ReadFields(percent, width, height)) {
            return false;
        }
        // From here on both values are target sizes in inches, even if a percentage was typed, and
        // the memory takes them in that form.
        width = TargetOf(width, percent, startWidth_);
        height = TargetOf(height, percent, startHeight_);
        CZM_ObjectDialogMemory& memory = TheObjectDialogMemory();
        memory.scaleType = percent ? kPercent : kSize;
        memory.scaleWidth = width;
        memory.scaleHeight = height;
        memory.scaleKeepProportions = keep;
        selection->SetKeepProportions(keep);
        selection->ScaleTo(width, height, keep);
        selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
        // Brings the top-left corner back to where it was at opening, whichever point the scaling
        // kept.
        selection->MoveTo(startX_, startY_);
        // Measured again rather than taken from width and height, since keeping proportions can
        // lead to a different size from the one asked for. The fields and BeforeCommit's ratios
        // depend on this result.
        const CZM_PointD size = selection->GetSize();
        currentWidth_ = size.x;
        currentHeight_ = size.y;
        if (IsQuiet()) {
            // The user is still at the fields: they keep what was typed.
        } else if (percent) {
            (void)widthBox_.SetDouble(startWidth_ > kTiny ? currentWidth_ / startWidth_ * 100.0 : 100.0, 0, 2,
                                      true);
            (void)heightBox_.SetDouble(startHeight_ > kTiny ? currentHeight_ / startHeight_ * 100.0 : 100.0,
                                       0, 2, true);
        } else {
            (void)widthBox_.SetDouble(currentWidth_ * unitFactor_, 0, 3, true);
            (void)heightBox_.SetDouble(currentHeight_ * unitFactor_, 0, 3, true);
        }
    }
    // Also covers the objects resized individually, which have not been refreshed until now.
    selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
    if (refresh) {
        ShowPreview();
    }
    return true;
}

void CZM_TalvoObjectScaleDialog::BeforeCommit(CZM_TalvoUndoRecorder& undo)
{
    CZM_TalvoDocument* document = Workspace().GetDocument();
    CZM_TalvoPage* current = Workspace().GetCurrentPage();
    if (!allPages_.IsChecked() || document == nullptr) {
        return;
    }
    // A width that went from 4 to 6 gives 1.5, so a selection 10 wide on another page becomes 15.
    // A start size of almost zero has no ratio and leaves that axis as it is.
    const double ratioX = startWidth_ > kTiny ? currentWidth_ / startWidth_ : 1.0;
    const double ratioY = startHeight_ > kTiny ? currentHeight_ / startHeight_ : 1.0;
    const bool keep = keepProportions_.IsChecked();
    for (int i = 0; i < document->GetPageCount(); ++i) {
        CZM_TalvoPage* page = document->GetPageAt(i);
        // The current page already has its new size from Apply; scaling it here would do so twice.
        if (page == nullptr || page == current) {
            continue;
        }
        // The other pages are scaled through their own selections, so everything on them is
        // selected first. A page whose selection stays empty is passed over.
        page->SetAllSelected(true);
        CZM_TalvoSelection& selection = page->GetSelection();
        if (selection.IsEmpty()) {
            continue;
        }
        selection.BeginTransform();
        // The bounds are taken anew for each page, and the typed values then apply to every object
        // there.
        if (individually_.IsChecked()) {
            (void)ResizeEachObject(RecordObjectBounds(selection));
        } else {
            const CZM_PointD size = selection.GetSize();
            // Read before scaling, so the move below can put the page's objects back at their old
            // corner.
            const CZM_PointD origin = selection.GetOrigin();
            selection.ScaleTo(size.x * ratioX, size.y * ratioY, keep);
            selection.RefreshTopLevelObjects(CZM_TransformFlags::None);
            selection.MoveTo(origin.x, origin.y);
        }
        selection.RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection.EndTransform();
        // The undo items are added once the transform has ended, to the recorder the caller passed
        // in, so these pages are undone with the current one.
        selection.AddTransformUndoItems(undo);
    }
}
