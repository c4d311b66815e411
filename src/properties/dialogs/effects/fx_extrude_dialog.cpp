/*
 * Runs one edit of extrusion parameters against the current selection. The constructor opens the
 * undo step, OnInitDialog attaches the controls and loads them from params_, and each preview or
 * commit reads them back before handing params_ to a CZM_TalvoFxExtrudeMaker. Lengths in params_
 * are inches, while the fields show document units, so SetUnits has to set unitFactor_ before a
 * field is filled or read. A preview goes to the overlay and leaves the page alone; CommitEdit
 * builds the object afresh, inserts it and records it in the undo step.
 */
#include "properties/dialogs/effects/fx_extrude_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "objects/operations/preview_path_set.h"
#include "properties/dialogs/effects/fx_fields.h"
#include "properties/dialogs/length_unit.h"
#include "string_ids/effects.h"
#include "ui/base/four_char_code.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <array>

namespace {

constexpr std::uint32_t kXOffset = FourCharCode("eAnx");
constexpr std::uint32_t kYOffset = FourCharCode("eAny");
constexpr std::uint32_t kZValue = FourCharCode("eAnz");
constexpr std::uint32_t kDepth = FourCharCode("eDep");
constexpr std::uint32_t kPreviewOn = FourCharCode("cPrv");
constexpr std::uint32_t kPerspective = FourCharCode("cPrs");
constexpr std::uint32_t kRemoveFront = FourCharCode("cRmf");
constexpr std::uint32_t kPreview = FourCharCode("bPrv");
// At 96 storage units to the inch this is about 0.002 inch, or 0.05 mm.
constexpr double kFitTolerance = 0.2;  // storage units

}  // namespace

CZM_TalvoFxExtrudeDialog::CZM_TalvoFxExtrudeDialog(CZM_TalvoWorkspaceUI& workspace,
                                                   CZM_CanvasOverlay* overlay)
    : CZM_EffectDialog(workspace)
    , overlay_(overlay)
{
    if (OpenUndoStep(CZM_String(strings::UndoExtrude))) {
        Page()->RenumberObjects();
    }
}

CZM_TalvoFxExtrudeDialog::~CZM_TalvoFxExtrudeDialog() = default;

std::int32_t CZM_TalvoFxExtrudeDialog::Run()
{
    return RunWindow(kWindowName, kDialogNumber);
}

bool CZM_TalvoFxExtrudeDialog::InitControls()
{
    // AttachControl stands left of && so that it runs for each control even after an earlier one
    // has failed; with the operands swapped, the first failure would leave the rest unattached.
    bool all = AttachControl(kXOffset, xOffset_);
    all = AttachControl(kYOffset, yOffset_) && all;
    all = AttachControl(kZValue, zValue_) && all;
    all = AttachControl(kDepth, depth_) && all;
    all = AttachControl(kPreviewOn, previewBox_) && all;
    all = AttachControl(kPerspective, perspective_) && all;
    return AttachControl(kRemoveFront, removeFront_) && all;
}

bool CZM_TalvoFxExtrudeDialog::InitValues()
{
    (void)xOffset_.SetInputType(EditInputType::SignedDecimal);
    (void)yOffset_.SetInputType(EditInputType::SignedDecimal);
    (void)depth_.SetInputType(EditInputType::UnsignedDecimal);
    (void)zValue_.SetInputType(EditInputType::SignedDecimal);
    // A click on a spin arrow does not move the focus, so each step is passed to OnFocusChange as
    // if the field had just been left. That gives arrows and typing the same preview rule. The
    // signature is captured by value because the loop variable is gone when the event fires.
    for (CZM_ControlEditBox* field :
         std::array<CZM_ControlEditBox*, 4> {&xOffset_, &yOffset_, &depth_, &zValue_}) {
        field->SetTabNotify(*this, 0xFFFFFFFF);
        const std::uint32_t signature = field->GetSignature();
        field->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    (void)xOffset_.AttachSpinArrows(-100.0, 100.0, 0.2);
    (void)yOffset_.AttachSpinArrows(-100.0, 100.0, 0.2);
    (void)depth_.AttachSpinArrows(0.0, 100.0, 0.2);
    return true;
}

bool CZM_TalvoFxExtrudeDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    // ShowParams and the unit test below use the document and the page, so they run only for an
    // open dialog.
    if (IsOpen()) {
        if (Workspace().GetDocument()->GetUnits() != CZM_DisplayUnits::Inches) {
            // A metric document starts from round millimetres, not from the inch values converted.
            params_.xOffset = params_.yOffset = InchesOfMillimetres(25.0);
            // 12.5 mm is stored as about 0.492 inch and shows as 12.5 in millimetres or 1.25 in
            // centimetres. The default of 0.5 inch would show as 12.7.
            params_.depth = InchesOfMillimetres(12.5);
        }
        ShowParams();
    }
    return true;
}

// Sets the factor, spin ranges and unit labels together, so that they agree. unitFactor_ is the
// field value per inch: 2 inches show as 50.8 in millimetres and 5.08 in centimetres. The ranges
// are round numbers per unit, not conversions of each other: 100 inches would be 2540 mm, but the
// millimetre arrows end at 1000. zValue_ carries no unit and is left out.
void CZM_TalvoFxExtrudeDialog::SetUnits(int units)
{
    int code = MeasureUnit::Inch;
    if (units == 0) {
        unitFactor_ = 1.0;
        xOffset_.SetSpinRange(-100.0, 100.0, 0.2);
        yOffset_.SetSpinRange(-100.0, 100.0, 0.2);
        depth_.SetSpinRange(0.0, 100.0, 0.2);
    } else if (units == 1 || units == 2) {
        const double step = units == 1 ? 1.0 : 0.5;
        unitFactor_ = units == 1 ? 25.4 : 2.54;
        code = units == 1 ? MeasureUnit::Millimetre : MeasureUnit::Centimetre;
        xOffset_.SetSpinRange(-1000.0, 1000.0, step);
        yOffset_.SetSpinRange(-1000.0, 1000.0, step);
        depth_.SetSpinRange(0.0, 1000.0, step);
    }
    for (CZM_ControlEditBoxMeasure* field : {&xOffset_, &yOffset_, &depth_}) {
        field->SetUnit(code, true);
    }
}

void CZM_TalvoFxExtrudeDialog::ShowParams()
{
    // Comes first because the lengths below are multiplied by the unitFactor_ it sets.
    SetUnits(static_cast<int>(Workspace().GetDocument()->GetUnits()));
    const CZM_ObjectList& selected = Page()->GetSelection().Objects();
    // Reset first, so a selection without a union box leaves zeros and not an earlier box. The box
    // arrives in inches and is kept in storage units, which is what the maker expects for the
    // perspective center.
    params_.selectionBounds = {};
    CZM_Bounds inches;
    if (CZM_TalvoObject::GetUnionBounds(selected, inches)) {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        params_.selectionBounds = {inches.left * k, inches.top * k, inches.right * k, inches.bottom * k};
    }
    (void)xOffset_.SetDouble(params_.xOffset * unitFactor_, 0, 3, true);
    (void)yOffset_.SetDouble(params_.yOffset * unitFactor_, 0, 3, true);
    (void)depth_.SetDouble(params_.depth * unitFactor_, 0, 3, true);
    (void)zValue_.SetDouble(params_.zValue, 0, 2, true);
    removeFront_.SetValue(params_.removeFront ? 1 : 0, true);
    perspective_.SetValue(params_.perspective ? 1 : 0, true);
    previewBox_.SetValue(previewOn_ ? 1 : 0, true);
    // Comes last because the preview reads its parameters back from the fields and the perspective
    // box filled above.
    PreviewIfOn();
}

bool CZM_TalvoFxExtrudeDialog::ReadParams(bool showAgain)
{
    // All four fields are read before anything is stored, so one bad field leaves params_ as it
    // was. The z value must read too, although it changes no geometry. Depth may be zero but not
    // negative.
    const auto x = ReadNumber(xOffset_);
    const auto y = ReadNumber(yOffset_);
    const auto z = ReadNumber(zValue_);
    const auto depth = ReadNumber(depth_);
    if (!x || !y || !z || !depth || *depth < 0.0) {
        return false;
    }
    // Back to inches: 50 typed in a millimetre document is stored as 50 / 25.4, about 1.969.
    params_.xOffset = *x / unitFactor_;
    params_.yOffset = *y / unitFactor_;
    params_.zValue = *z;
    params_.depth = *depth / unitFactor_;
    // The fields are rewritten with three decimals, so the next read takes the rounded number:
    // 1.23456 becomes 1.235 from then on.
    if (showAgain) {
        (void)xOffset_.SetDouble(params_.xOffset * unitFactor_, 0, 3, true);
        (void)yOffset_.SetDouble(params_.yOffset * unitFactor_, 0, 3, true);
        (void)depth_.SetDouble(params_.depth * unitFactor_, 0, 3, true);
    }
    params_.perspective = perspective_.IsChecked();
    return true;
}

void CZM_TalvoFxExtrudeDialog::Preview()
{
    // ReadParams is called before the overlay test, so params_ follows the fields even when there
    // is no overlay to draw on.
    if (!ReadParams(true) || overlay_ == nullptr) {
        return;
    }
    CZM_TalvoFxExtrudeMaker maker;
    std::unique_ptr<CZM_TalvoObject> result = maker.Make(Page()->GetSelection().Objects(), params_);
    if (!result) {
        return;
    }
    // The old preview is cleared only once a new one exists; unreadable fields or an empty trace
    // leave the last picture standing.
    overlay_->Clear();
    overlay_->Add(std::move(result), CZM_CanvasOverlay::List::Behind);
    Workspace().RedrawCanvas(false);
}

void CZM_TalvoFxExtrudeDialog::PreviewIfOn()
{
    if (previewOn_) {
        Preview();
    }
}

void CZM_TalvoFxExtrudeDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // Only the two offsets and the depth change the outline among the edit fields, so leaving the
    // z field starts no new trace.
    if (IsOpen()
        && (previousControl == kXOffset || previousControl == kYOffset || previousControl == kDepth)) {
        PreviewIfOn();
    }
}

bool CZM_TalvoFxExtrudeDialog::OnOwnCommand(std::uint32_t command)
{
    if (command == kPerspective) {
        PreviewIfOn();
        return true;
    }
    if (command == kPreview) {
        // The button previews even while automatic previews are switched off; the check box below
        // only changes that switch and draws nothing itself.
        Preview();
        return true;
    }
    if (command == kPreviewOn) {
        previewOn_ = previewBox_.IsChecked();
        return true;
    }
    return false;
}

void CZM_TalvoFxExtrudeDialog::ClearPreview()
{
    if (overlay_ != nullptr) {
        overlay_->Clear();
    }
}

bool CZM_TalvoFxExtrudeDialog::CommitEdit()
{
    // The overlay is emptied before anything can return, so no preview is left over the page
    // whichever way the commit ends.
    ClearPreview();
    if (!ReadParams(false)) {
        return false;
    }
    // Read here and not in ReadParams, so previews keep the front and only the inserted object can
    // lose it.
    params_.removeFront = removeFront_.IsChecked();
    CZM_TalvoFxExtrudeMaker maker;
    const CZM_TalvoSelection& selection = Page()->GetSelection();
    std::unique_ptr<CZM_TalvoObject> result = maker.Make(selection.Objects(), params_);
    if (!result) {
        // Nothing could be traced: nothing is inserted, and the empty step is dropped.
        return true;
    }
    // The page takes over the object below, which empties result; this pointer is still needed for
    // the undo record.
    CZM_TalvoObject* built = result.get();
    std::array<CZM_TalvoObject*, 1> alone {built};
    CZM_PreviewPathSet fitted;
    // The refit happens only on commit, before insertion; previews show the traced outline without
    // it.
    fitted.Build(alone, kFitTolerance, true);
    built->SetName(kResultName);
    // With no first selected object to sit beside, the result goes in through AddLayer instead.
    CZM_TalvoObject* anchor = selection.GetFirstInOrder();
    const bool placed = anchor != nullptr
        ? Page()->InsertBeside(std::move(result), anchor, CZM_LayerFlags::None)
        : Page()->AddLayer(std::move(result), CZM_LayerFlags::None, nullptr);
    if (!placed) {
        return false;
    }
    // Recorded only after the page has accepted the object, so the undo step never names one that
    // was not inserted.
    if (const std::unique_ptr<CZM_UndoBracket>& undo = UndoStep(); undo && undo->Recorder() != nullptr) {
        undo->Recorder()->RecordAddLayer(*built);
    }
    return true;
}
