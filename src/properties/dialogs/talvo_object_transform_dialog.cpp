#include "properties/dialogs/talvo_object_transform_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

CZM_TalvoObjectTransformDialog::CZM_TalvoObjectTransformDialog(CZM_TalvoWorkspaceUI& workspace,
                                                               StringId title, std::uint32_t applyCommand)
    : workspace_(workspace)
    , applyCommand_(applyCommand)
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        return;
    }
    // The saved transforms are the state that Cancel and every Apply return to.
    selection->BeginTransform();
    undo_ = std::make_unique<CZM_UndoBracket>(workspace_, CZM_String(title), CZM_UndoMode::Items);
    open_ = true;
}

CZM_TalvoObjectTransformDialog::~CZM_TalvoObjectTransformDialog()
{
    if (open_) {
        Restore();
    }
}

std::int32_t CZM_TalvoObjectTransformDialog::Run(std::string_view windowName, std::int32_t dialogNumber)
{
    if (!open_) {
        return -1;
    }
    const std::int32_t result = DoModal(windowName, workspace_.GetMainDialog().GetWindowRef(), dialogNumber);
    // The close box ends the loop without an answer: that is a Cancel.
    if (open_) {
        CloseWithResult(CommonCommand::Cancel);
    }
    return result;
}

CZM_TalvoSelection* CZM_TalvoObjectTransformDialog::Selection() const
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

void CZM_TalvoObjectTransformDialog::ShowPreview()
{
    if (CZM_TalvoSelection* selection = Selection()) {
        selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
        (void)workspace_.OnSelectionChanged(selection, 0);
    }
    workspace_.RedrawCanvas(false);
}

void CZM_TalvoObjectTransformDialog::PreviewQuietly()
{
    quiet_ = true;
    (void)Apply(true);
    quiet_ = false;
}

bool CZM_TalvoObjectTransformDialog::OnCommand(std::uint32_t command)
{
    if (command == applyCommand_) {
        (void)Apply(true);
        return true;
    }
    if (command == CommonCommand::Ok) {
        (void)Apply(false);
        CloseWithResult(CommonCommand::Ok);
        return true;
    }
    if (command == CommonCommand::Cancel) {
        CloseWithResult(CommonCommand::Cancel);
        return true;
    }
    return false;
}

void CZM_TalvoObjectTransformDialog::Restore()
{
    open_ = false;
    if (undo_) {
        undo_->Cancel();
        undo_.reset();
    }
    if (CZM_TalvoSelection* selection = Selection()) {
        selection->RestoreTransform();
        // Outlines and their decorations follow the restored transforms.
        selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection->EndTransform();
        selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
    }
}

void CZM_TalvoObjectTransformDialog::CloseWithResult(std::int32_t result)
{
    if (!open_) {
        return;
    }
    CZM_TalvoSelection* selection = Selection();
    const bool changed = CZM_TalvoObject::GetChangeCount(false) != 0;
    if (result == CommonCommand::Ok && changed && selection != nullptr && undo_) {
        selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection->EndTransform();
        selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
        if (CZM_TalvoUndoRecorder* recorder = undo_->Recorder()) {
            selection->AddTransformUndoItems(*recorder);
            BeforeCommit(*recorder);
        }
        (void)undo_->Commit();
        undo_.reset();
        open_ = false;
    } else {
        Restore();
    }
    ShowPreview();
    (void)EndDialog(result);
}
