#include "imaging/dialogs/image_fx_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "imaging/effects/image_fx.h"
#include "objects/object.h"
#include "string_ids/framework.h"
#include "string_ids/image_effects.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kPreview = FourCharCode("uPrv");
constexpr std::uint32_t kScrollView = FourCharCode("uPrs");
constexpr std::uint32_t kZoomIn = FourCharCode("bZmi");
constexpr std::uint32_t kZoomOut = FourCharCode("bZmo");
constexpr std::uint32_t kZoomFit = FourCharCode("bZmf");
constexpr std::uint32_t kAutoUpdate = FourCharCode("cUpd");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");

/// The object and those below it that keep a transform apart from their points.
void CollectTransformed(const CZM_TalvoObject& object, std::vector<const CZM_TalvoObject*>& out)
{
    if (!CZM_Matrix::IsIdentity(object.GetMatrix())) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        CollectTransformed(*child, out);
    }
}

}  // namespace

std::string_view CZM_TalvoImageFxDialog::WindowName(CZM_ImageFxKind kind)
{
    switch (kind) {
    case CZM_ImageFxKind::BlackWhite:
        return "IDD_IMAGE_FX_BLACKWHITE";
    case CZM_ImageFxKind::Brightness:
        return "IDD_IMAGE_FX_BRIGHTNESS";
    case CZM_ImageFxKind::Grayscale:
        return "IDD_IMAGE_FX_GRAYSCALE";
    case CZM_ImageFxKind::Halftone:
        return "IDD_IMAGE_FX_HALFTONE";
    case CZM_ImageFxKind::None:
        break;
    }
    return {};
}

CZM_TalvoImageFxDialog::CZM_TalvoImageFxDialog(CZM_TalvoWorkspaceUI& workspace, CZM_ImageFxKind kind)
    : CZM_EffectDialog(workspace)
    , kind_(kind)
{
    (void)OpenSelectionUndoStep(CZM_String(kEffectUndoName));
}

CZM_TalvoImageFxDialog::~CZM_TalvoImageFxDialog()
{
    // The preview draws the effect's objects: it lets go of them before the step goes.
    preview_.SetEffect(nullptr);
}

std::int32_t CZM_TalvoImageFxDialog::Run()
{
    return RunWindow(WindowName(kind_), kDialogNumber);
}

bool CZM_TalvoImageFxDialog::InitControls()
{
    bool all = AttachControl(kScrollView, scrollView_);
    all = AttachControl(kPreview, preview_) && all;
    preview_.SetScrollView(&scrollView_);
    all = AttachControl(kZoomIn, zoomIn_) && all;
    all = AttachControl(kZoomOut, zoomOut_) && all;
    all = AttachControl(kZoomFit, zoomFit_) && all;
    return AttachControl(kAutoUpdate, autoUpdate_) && all;
}

bool CZM_TalvoImageFxDialog::InitValues()
{
    autoUpdate_.SetValue(ThePreferences().fxAutoUpdate ? 1 : 0, true);
    return true;
}

bool CZM_TalvoImageFxDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (IsOpen()) {
        LoadValues();
    }
    return true;
}

void CZM_TalvoImageFxDialog::SetEffect(std::unique_ptr<CZM_TalvoImageFx> effect)
{
    preview_.SetEffect(nullptr);
    effect_ = std::move(effect);
    if (effect_ == nullptr || Page() == nullptr) {
        return;
    }
    (void)effect_->SetSource(Page()->GetSelection());
    // Baking the transforms into the points changes no shape, but the undo steps before this one
    // hold those transforms: a bake belongs to this step, which OK keeps and Cancel takes back.
    std::vector<const CZM_TalvoObject*> transformed;
    for (const CZM_TalvoObject* object : Page()->GetSelection().Objects()) {
        CollectTransformed(*object, transformed);
    }
    const CZM_ObjectList& selected = Page()->GetSelection().Objects();
    const std::uint64_t unbaked = Page()->GetRoot().GetTreeRevision();
    Page()->GetSelection().RefreshTopLevelObjects(CZM_TransformFlags::Commit);
    // A picture keeps painting through the matrix it had: with pictures alone the canvas still
    // shows the page, and OK draws again only where they changed.
    if (std::all_of(selected.begin(), selected.end(), [](const CZM_TalvoObject* object) {
            return object->GetKind() == CZM_ObjectKind::Image && object->GetTopLevelAncestor() == nullptr;
        })) {
        Workspace().KeepCanvasThroughMatricesPassed(unbaked);
    }
    if (std::any_of(transformed.begin(), transformed.end(), [](const CZM_TalvoObject* object) {
            return CZM_Matrix::IsIdentity(object->GetMatrix());
        })) {
        CZM_TalvoObject::AddToChangeCount(1);
    }
    preview_.SetEffect(effect_.get());
}

void CZM_TalvoImageFxDialog::LoadValues()
{
    preview_.SetContent(true);
}

void CZM_TalvoImageFxDialog::WatchField(CZM_ControlEditBox& field)
{
    field.SetTabNotify(*this, 0xFFFFFFFF);
    const std::uint32_t signature = field.GetSignature();
    if (auto* line = qobject_cast<QLineEdit*>(field.GetWidget())) {
        QObject::connect(line, &QLineEdit::textEdited, line,
                         [this, signature] { (void)OnFieldChanged(signature); });
    }
    field.StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { (void)OnFieldChanged(signature); });
}

void CZM_TalvoImageFxDialog::UpdatePreview()
{
    if (effect_ == nullptr) {
        return;
    }
    previewPending_ = false;
    // The preview's pictures are the effect's own, not the page's: making them changes nothing
    // that Cancel would have to put back.
    const int changes = CZM_TalvoObject::GetChangeCount(false);
    (void)effect_->Apply();
    CZM_TalvoObject::AddToChangeCount(changes - CZM_TalvoObject::GetChangeCount(false));
    preview_.Refresh();
}

void CZM_TalvoImageFxDialog::UpdatePreviewIfAuto()
{
    if (IsAutoUpdate()) {
        UpdatePreview();
    }
}

void CZM_TalvoImageFxDialog::SchedulePreviewIfAuto()
{
    if (previewPending_) {
        return;
    }
    if (!previewTimer_) {
        previewTimer_ = std::make_unique<QObject>();
    }
    previewPending_ = true;
    // The context object goes with the dialog, and with it a preview still waiting.
    QTimer::singleShot(0, previewTimer_.get(), [this] {
        if (previewPending_) {
            previewPending_ = false;
            UpdatePreviewIfAuto();
        }
    });
}

bool CZM_TalvoImageFxDialog::OnCommand(std::uint32_t command)
{
    if (!IsOpen()) {
        return false;
    }
    switch (command) {
    case kUpdate:
        if (Validate()) {
            UpdatePreview();
        }
        return true;
    case kZoomFit:
        preview_.SetZoom(CZM_TalvoControlImageFxPreview::ZoomMode::Fit, kZoomStep, true);
        return true;
    case kZoomIn:
        preview_.SetZoom(CZM_TalvoControlImageFxPreview::ZoomMode::In, kZoomStep, true);
        return true;
    case kZoomOut:
        preview_.SetZoom(CZM_TalvoControlImageFxPreview::ZoomMode::Out, kZoomStep, true);
        return true;
    case kAutoUpdate:
        ThePreferences().fxAutoUpdate = autoUpdate_.IsChecked();
        return true;
    case CommonCommand::Ok:
    case CommonCommand::Cancel:
        // The base closes: after OK it draws again only where the step changed the page.
        return CZM_EffectDialog::OnCommand(command);
    default:
        return false;
    }
}

void CZM_TalvoImageFxDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (IsOpen() && previousControl != 0) {
        (void)OnFieldChanged(previousControl);
    }
}

bool CZM_TalvoImageFxDialog::CommitEdit()
{
    return Validate() && ApplyToPage();
}

bool CZM_TalvoImageFxDialog::ApplyToPage()
{
    Page()->GetSelection().Clear();
    if (effect_ == nullptr) {
        return true;
    }
    (void)effect_->Apply();
    if (!effect_->Commit()) {
        // The pictures that were written keep their result; the others are as they were.
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::ImageFxNotWritten);
    }
    return true;
}

void CZM_TalvoImageFxDialog::CloseWithResult(std::int32_t result)
{
    MarkClosed();
    previewPending_ = false;
    preview_.SetEffect(nullptr);
    // Taking the selection as it shows may have baked transforms: on any answer but OK the page
    // goes back to the state it was opened in.
    if (result != CommonCommand::Ok && CZM_TalvoObject::GetChangeCount(false) != 0) {
        TakeBackUndoStep();
    }
    EndWithUndoStep(result);
}
