/*
 * Carries a shape-effect dialog from opening to closing; subclasses supply the effect, the fields
 * and the settings. The constructor opens the undo step, Run shows the window, and OnInitDialog
 * binds the controls, captures the selection and shows the first preview. Spin steps, Tab and loss
 * of focus lead to the subclass's OnValueChanged, which stores the value and may ask for a new
 * preview. CommitEdit puts the result into the page, while CloseWithResult either keeps the undo
 * step or takes it back. IsOpen guards the handlers that need the page.
 */
#include "properties/dialogs/effects/fx_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "operations/effects/fx.h"
#include "string_ids/effects.h"
#include "string_ids/framework.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <optional>

namespace {

constexpr std::uint32_t kLiveUpdate = FourCharCode("cUpd");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");

}  // namespace

// The code is one more than the document's unit number: unit 1 becomes code 2 in SetUnits and
// millimetres here. Any other code falls back to inches.
int FxMeasureUnit(int unitCode)
{
    return unitCode == 2 ? MeasureUnit::Millimetre
        : unitCode == 3  ? MeasureUnit::Centimetre
                         : MeasureUnit::Inch;
}

std::string_view CZM_TalvoFxDialog::WindowName(CZM_FxKind kind)
{
    switch (kind) {
    case CZM_FxKind::Rotate3d:
        return "IDD_TOOLS_FX_3DROTATE";
    case CZM_FxKind::Arch:
        return "IDD_TOOLS_FX_ARCH";
    case CZM_FxKind::BarrelDistortion:
        return "IDD_TOOLS_FX_BARREL_DISTORTION";
    case CZM_FxKind::Bulge:
        return "IDD_TOOLS_FX_BULGE";
    case CZM_FxKind::Perspective:
        return "IDD_TOOLS_FX_PERSPECTIVE";
    case CZM_FxKind::RandomEdge:
        return "IDD_TOOLS_FX_RANDOMEDGE";
    case CZM_FxKind::SphericalMap:
        return "IDD_TOOLS_FX_SPHERICALMAP";
    case CZM_FxKind::TitleCrawl:
        return "IDD_TOOLS_FX_TITLECRAWL";
    case CZM_FxKind::TunaCan:
        return "IDD_TOOLS_FX_TUNACAN";
    case CZM_FxKind::Wave:
        return "IDD_TOOLS_FX_WAVE";
    case CZM_FxKind::Wrapper:
        return "IDD_TOOLS_FX_WRAPPER";
    case CZM_FxKind::None:
        break;
    }
    return {};
}

CZM_TalvoFxDialog::CZM_TalvoFxDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay,
                                     CZM_FxKind kind)
    : CZM_EffectDialog(workspace)
    , overlay_(overlay)
    , kind_(kind)
{
    // The step is opened first, so the renumbering falls inside it and Cancel can take it back
    // too.
    if (OpenSelectionUndoStep(CZM_String(kEffectUndoName))) {
        Page()->RenumberObjects();
    }
}

CZM_TalvoFxDialog::~CZM_TalvoFxDialog() = default;

std::int32_t CZM_TalvoFxDialog::Run()
{
    return RunWindow(WindowName(kind_), kDialogNumber);
}

bool CZM_TalvoFxDialog::InitControls()
{
    const bool live = AttachControl(kLiveUpdate, liveUpdate_);
    // BindControls stands on the left so that it runs even when the live-update box was not found.
    return BindControls() && live;
}

bool CZM_TalvoFxDialog::InitValues()
{
    // The box takes the stored preference even without an open step; the capture below needs the
    // page and is then skipped.
    liveUpdate_.SetValue(ThePreferences().fxAutoUpdate ? 1 : 0, true);
    if (!IsOpen()) {
        return true;
    }
    // The selection's outlines are taken as they show, transforms applied. That changes no
    // pixel, but the canvas takes the page as changed until it draws the selection again.
    CZM_TalvoSelection& selection = Page()->GetSelection();
    // The area is measured before and after the transforms are applied, and the union is redrawn,
    // since the outlines may reach differently once baked. `shown` stays empty when the canvas
    // does not show the page as it is, and nothing is redrawn here.
    std::optional<CZM_Bounds> shown;
    if (Workspace().CanvasShowsPageAsItIs()) {
        shown = PaintReachOf(selection.Objects());
    }
    // Must come before SetSource, which would otherwise capture outlines without their transforms
    // applied.
    selection.RefreshEditedTopLevelObjects(CZM_TransformFlags::Commit);
    // `baked` can hold a value only when `shown` does, which is what allows the dereference below.
    const std::optional<CZM_Bounds> baked = shown ? PaintReachOf(selection.Objects()) : std::nullopt;
    if (baked) {
        shown->Unite(*baked);
        Workspace().RedrawCanvasArea(*shown);
    }
    (void)Effect().SetSource(Page()->GetSelection(), CZM_TalvoFx::Capture::Flattened);
    SetUpFields();
    return true;
}

bool CZM_TalvoFxDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    // The unit factor has to be known before ShowSettings scales lengths by it, and the metric
    // starting values have to be stored before they are shown.
    if (IsOpen()) {
        SetDocumentUnits();
        if (UnitFactor() != 1.0) {
            StartFromMetricValues();
        }
        ShowSettings();
        // The effect shows over the canvas from the start, live preview or not: the user sees at
        // once what the settings do and what to change.
        ShowPreview();
    }
    return true;
}

// The factor is the number of display units in an inch. Settings stay in inches, so 2 inches show
// as 50.8 in a millimetre document and typed lengths are divided by the factor.
void CZM_TalvoFxDialog::SetUnits(int units)
{
    int code = 1;
    if (units == 0) {
        unitFactor_ = 1.0;
    } else if (units == 1) {
        unitFactor_ = 25.4;
        code = 2;
    } else if (units == 2) {
        unitFactor_ = 2.54;
        code = 3;
    }
    UpdateUnitLabels(code);
}

void CZM_TalvoFxDialog::SetDocumentUnits()
{
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        SetUnits(static_cast<int>(document->GetUnits()));
    }
}

void CZM_TalvoFxDialog::WatchField(CZM_ControlEditBox& field)
{
    field.SetTabNotify(*this, 0xFFFFFFFF);
    // The handler captures `this`, so the field passed in must not outlive the dialog; the
    // subclasses pass their own members.
    field.StepEvent().Subscribe([this](CZM_ControlEditBox* control) {
        if (control != nullptr) {
            OnControlChanged(*control);
        }
    });
}

void CZM_TalvoFxDialog::OnControlChanged(CZM_ControlEditBox& control)
{
    (void)OnValueChanged(control.GetSignature());
}

// The preference changes as soon as the box is clicked, and closing with Cancel does not restore
// it.
void CZM_TalvoFxDialog::ReadAutoUpdate()
{
    ThePreferences().fxAutoUpdate = liveUpdate_.IsChecked();
}

bool CZM_TalvoFxDialog::OnCommand(std::uint32_t command)
{
    if (!IsOpen()) {
        return false;
    }
    // The command counts as handled even when Update refuses a value.
    if (command == kUpdate) {
        (void)Update();
        return true;
    }
    // Switching live preview on shows the settings as stored; the fields are not read again here.
    if (command == kLiveUpdate) {
        ReadAutoUpdate();
        PreviewIfLive();
        return true;
    }
    return CZM_EffectDialog::OnCommand(command);
}

void CZM_TalvoFxDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // Zero means that no control lost the focus. The answer is dropped because the control may
    // well be no field at all, for which the subclass returns 0.
    if (IsOpen() && previousControl != 0) {
        (void)OnValueChanged(previousControl);
    }
}

void CZM_TalvoFxDialog::PreviewIfLive()
{
    if (liveUpdate_.IsChecked()) {
        ShowPreview();
    }
}

bool CZM_TalvoFxDialog::Update()
{
    // A refused value leaves the previous preview standing.
    if (!ReadSettings()) {
        return false;
    }
    ShowPreview();
    return true;
}

void CZM_TalvoFxDialog::ClearPreview()
{
    if (overlay_ != nullptr) {
        overlay_->Clear();
    }
}

// The canvas is redrawn even when Apply fails, so that the cleared preview also disappears from
// view. Without an overlay the effect is still applied, but no result group is made.
void CZM_TalvoFxDialog::ShowPreview()
{
    ClearPreview();
    // A new preview may show a new random draw; OK applies again with the same one.
    Effect().DrawNewNumbers();
    // Settings without a finite image preview nothing; OK says why.
    if (Effect().Apply() && overlay_ != nullptr) {
        overlay_->Add(Effect().CreateResultGroup(), CZM_CanvasOverlay::List::Copies);
    }
    Workspace().RedrawCanvasPreview();
}

bool CZM_TalvoFxDialog::CommitEdit()
{
    // The fields are read again since the last one typed in may not have lost the focus yet. Both
    // refusals return before the selection or the page is touched.
    if (!ReadSettings()) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::FxValueRefused);
        return false;
    }
    // There is no call to DrawNewNumbers here: it would replace the random draw the user saw in
    // the preview.
    if (!Effect().Apply()) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::FxNoFiniteResult);
        return false;
    }
    Page()->GetSelection().Clear();
    (void)Effect().RefitResults();
    (void)Effect().Commit();
    return true;
}

void CZM_TalvoFxDialog::CloseWithResult(std::int32_t result)
{
    ClearPreview();
    MarkClosed();
    // Taking the outlines as they show may have baked transforms: on any answer but OK the page
    // goes back to the state it was opened in, whether or not the change counter moved (baking
    // does not move it).
    if (result != CommonCommand::Ok) {
        // Has to happen while the dialog still holds the step, thus before EndWithUndoStep.
        TakeBackUndoStep();
    }
    EndWithUndoStep(result);
}
