/*
 * Previews and commits a knockout of the page's selected objects at one typed distance. The
 * constructor numbers the page's objects and opens the undo step, Run shows the window, and
 * OnInitDialog attaches the field before SetUnits fills it. The preview button and OK both go
 * through ReadDistance and Build; the button puts a clone of the result on the overlay, while OK
 * moves the result into the page and deletes the sources. Distances are held in inches and
 * multiplied by unitFactor_ only for display.
 */
#include "properties/dialogs/talvo_knockout_dialog.h"

#include "document/document.h"
#include "document/operations/object_utils_bool_op.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/undo_recorder.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "properties/dialogs/length_unit.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/knockout_dialog.h"

#include <cmath>

namespace {

constexpr auto kEveryProperty = static_cast<CZM_PropertyFlags>(0xFFFF);

}  // namespace

CZM_TalvoKnockoutDialog::CZM_TalvoKnockoutDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay)
    : CZM_EffectDialog(workspace)
    , overlay_(overlay)
{
    if (Page() == nullptr) {
        return;
    }
    // Build sorts the selection by object order, so the numbers must be current before the first
    // preview is made.
    Page()->RenumberObjects();
    (void)OpenUndoStep(CZM_String(strings::UndoKnockout));
}

// Defined here because the header only forward-declares CZM_TalvoObject, and destroying the
// unique_ptr member needs the complete type.
CZM_TalvoKnockoutDialog::~CZM_TalvoKnockoutDialog() = default;

std::int32_t CZM_TalvoKnockoutDialog::Run()
{
    if (!IsOpen()) {
        return -1;
    }
    const std::int32_t result = RunWindow(kWindowName, kDialogNumber);
    // Whatever else ends the window is reported as Cancel.
    return result == CommonCommand::Ok ? result : static_cast<std::int32_t>(CommonCommand::Cancel);
}

bool CZM_TalvoKnockoutDialog::InitControls()
{
    const bool attached = AttachControl(kDistance, distanceBox_);
    distanceBox_.SetTabNotify(*this, 0xFFFFFFFF);
    return attached;
}

bool CZM_TalvoKnockoutDialog::InitValues()
{
    (void)distanceBox_.SetInputType(EditInputType::SignedDecimal);
    return true;
}

bool CZM_TalvoKnockoutDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    SetUnits();
    return true;
}

// Needs the field attached, and must set unitFactor_ before the distance is shown or read. The
// spin limits are in the document's unit, as the typed number is; the low ends are negative, so a
// distance may be too.
void CZM_TalvoKnockoutDialog::SetUnits()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    const int units = document != nullptr ? static_cast<int>(document->GetUnits()) : 0;
    const CZM_LengthUnit unit = LengthUnitFor(units);
    const double low = PerUnit(units, -10.0, -20.0, -20.0);
    const double high = PerUnit(units, 99.0, 200.0, 20.0);
    const double step = PerUnit(units, 0.05, 1.0, 0.1);
    unitFactor_ = unit.factor;
    distanceBox_.SetUnit(unit.measureUnit, true);
    (void)distanceBox_.AttachSpinArrows(low, high, step);
    (void)distanceBox_.SetDouble(distance_ * unitFactor_, 0, 2, true);
}

std::optional<double> CZM_TalvoKnockoutDialog::ReadDistance() const
{
    double typed = 0.0;
    if (!distanceBox_.GetDoubleChecked(typed) || !std::isfinite(typed)) {
        return std::nullopt;
    }
    // With a factor of 25.4, a typed 12.7 gives 0.5 inch.
    return typed / unitFactor_;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoKnockoutDialog::Build(double distance, bool preview) const
{
    if (Page() == nullptr) {
        return nullptr;
    }
    // Sorting works on a local list, so the selection keeps its own order.
    CZM_ObjectList objects = Page()->GetSelection().Objects();
    CZM_TalvoObject::SortObjectsByOrder(objects);
    CZM_TalvoObjectUtilsKnockout knockout;
    knockout.AddObjects(objects, CZM_LeafFilter::All);
    CZM_KnockoutParameters parameters;
    parameters.distance = distance;
    parameters.preview = preview ? 1 : 0;
    return knockout.Knockout(parameters);
}

void CZM_TalvoKnockoutDialog::ClearPreview()
{
    if (overlay_ != nullptr) {
        overlay_->Clear();
    }
}

void CZM_TalvoKnockoutDialog::UpdatePreview()
{
    const std::optional<double> distance = ReadDistance();
    if (!distance) {
        (void)distanceBox_.Redisplay();
        return;
    }
    distance_ = *distance;
    // The old picture goes before the build, so a selection that yields no result leaves the
    // overlay empty; the redraw below runs in that case too.
    ClearPreview();
    preview_ = Build(distance_, true);
    previewDistance_ = distance_;
    // The overlay draws a copy of its own: the dialog's result may go to the page or be replaced
    // while the canvas still shows the last preview.
    if (preview_ != nullptr && overlay_ != nullptr) {
        if (std::unique_ptr<CZM_TalvoObject> shown
            = preview_->Clone(CZM_CloneFlags::Geometry, kEveryProperty)) {
            overlay_->Add(std::move(shown), CZM_CanvasOverlay::List::Copies);
        }
    }
    Workspace().RedrawCanvas(false);
}

bool CZM_TalvoKnockoutDialog::CommitEdit()
{
    const std::optional<double> distance = ReadDistance();
    if (!distance) {
        (void)distanceBox_.Redisplay();
        return false;
    }
    distance_ = *distance;
    // A preview made at another distance is no answer to what the field says now.
    if (preview_ == nullptr || previewDistance_ != distance_) {
        preview_ = Build(distance_, false);
    }
    if (preview_ == nullptr) {
        return false;
    }
    ClearPreview();
    CZM_TalvoUndoRecorder* recorder = UndoStep() ? UndoStep()->Recorder() : nullptr;
    CZM_TalvoPage* page = Page();
    // The list is copied before the selection is cleared, because the sources are still needed for
    // placing the result and for the deletion. A result exists only if Build found a page, so page
    // is not null here.
    CZM_ObjectList sources = page->GetSelection().Objects();
    page->GetSelection().Clear();
    // The result stands where the front-most source stood, below what lay in front of it.
    page->RenumberObjects();
    CZM_TalvoObject::SortObjectsByOrder(sources);
    // Kept as a plain pointer because preview_ gives up the object in the call below, while the
    // recorder still has to be told about it.
    CZM_TalvoObject* result = preview_.get();
    if (sources.empty() || !page->InsertBeside(std::move(preview_), sources.back(), CZM_LayerFlags::None)) {
        (void)page->AddLayer(std::move(preview_), CZM_LayerFlags::None, recorder);
    } else if (recorder != nullptr) {
        // InsertBeside is not given the recorder, so the addition is recorded by hand; AddLayer
        // above receives it as an argument.
        recorder->RecordAddLayer(*result);
    }
    // The sources go last, since the front-most one marks the place where the result is inserted.
    for (CZM_TalvoObject* source : sources) {
        (void)page->DeleteLayer(source, recorder);
    }
    return true;
}

bool CZM_TalvoKnockoutDialog::OnOwnCommand(std::uint32_t command)
{
    if (command != kPreview) {
        return false;
    }
    UpdatePreview();
    return true;
}

void CZM_TalvoKnockoutDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (previousControl != kDistance) {
        return;
    }
    // Leaving the field only tidies its text to three decimals, so 0.12345 shows as 0.123.
    // distance_ and the preview stay as they are until the preview button or OK reads the field.
    if (const std::optional<double> distance = ReadDistance()) {
        (void)distanceBox_.SetDouble(*distance * unitFactor_, 0, 3, true);
    }
}
