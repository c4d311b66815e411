#include "properties/dialogs/talvo_decoration_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

CZM_TalvoDecorationDialog::CZM_TalvoDecorationDialog(CZM_TalvoWorkspaceUI& workspace, StringId title)
    : workspace_(workspace)
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || selection->IsEmpty()) {
        return;
    }
    undo_ = std::make_unique<CZM_UndoBracket>(workspace_, CZM_String(title), CZM_UndoMode::Items);
    // The recorded appearance is what Cancel returns to, however many previews ran.
    if (CZM_UndoAction_Talvo* action = undo_->Action()) {
        selection->AddAppearanceUndoItems(*action);
        if (!action->SaveTemporaryCopy()) {
            undo_.reset();
            return;
        }
    } else {
        // Without a step the previews could never be taken back.
        undo_.reset();
        return;
    }
    open_ = true;
}

CZM_TalvoDecorationDialog::~CZM_TalvoDecorationDialog()
{
    if (open_) {
        Restore();
    }
}

std::int32_t CZM_TalvoDecorationDialog::Run(std::string_view windowName, std::int32_t dialogNumber)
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

CZM_TalvoSelection* CZM_TalvoDecorationDialog::Selection() const
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

void CZM_TalvoDecorationDialog::ShowPreview()
{
    if (CZM_TalvoSelection* selection = Selection()) {
        (void)workspace_.OnSelectionChanged(selection, 0);
    }
    workspace_.RedrawCanvas(false);
}

bool CZM_TalvoDecorationDialog::OnCommand(std::uint32_t command)
{
    if (previewCommand_ != 0 && command == previewCommand_) {
        if (open_ && Apply()) {
            ShowPreview();
        }
        return true;
    }
    if (command == CommonCommand::Ok) {
        // An unreadable field keeps the dialog open, so that nothing is taken for applied.
        if (open_ && CanCommit()) {
            (void)Apply();
            CloseWithResult(CommonCommand::Ok);
        }
        return true;
    }
    if (command == CommonCommand::Cancel) {
        CloseWithResult(CommonCommand::Cancel);
        return true;
    }
    return false;
}

void CZM_TalvoDecorationDialog::Restore()
{
    open_ = false;
    if (undo_) {
        if (CZM_UndoAction_Talvo* action = undo_->Action()) {
            (void)action->Undo();
        }
        undo_->Cancel();
        undo_.reset();
    }
}

void CZM_TalvoDecorationDialog::CloseWithResult(std::int32_t result)
{
    if (!open_) {
        return;
    }
    if (result == CommonCommand::Ok && undo_) {
        // A step that changed nothing is dropped by the bracket.
        (void)undo_->Commit();
        undo_.reset();
        open_ = false;
    } else {
        Restore();
    }
    ShowPreview();
    (void)EndDialog(result);
}
