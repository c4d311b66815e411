/*
 * Opens an undo action in the constructor, lets the user pick a target page, and on OK sends the
 * current page's selection there under that action. The page list runs parallel to the drop list,
 * so a chosen position leads straight to its page. The action goes to the workspace only after a
 * send that was recorded to the end; otherwise it is destroyed with the dialog.
 */
#include "app/dialogs/talvo_send_layer_dialog.h"

#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/panels.h"

namespace {
constexpr std::uint32_t kWhat = FourCharCode("sSll");
constexpr std::uint32_t kTarget = FourCharCode("mSlp");
constexpr std::uint32_t kCopy = FourCharCode("cSlc");
}  // namespace

CZM_TalvoSendLayerDialog::CZM_TalvoSendLayerDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{
    // Tools let go before the action is opened, so that an edit they still hold does not end up in
    // this step.
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    CZM_TalvoObject::ResetChangeCount();
    action_ = workspace_.NewUndoAction(CZM_String(strings::UndoSendToPage), 0);
    // Without a snapshot the action is dropped; Send then passes null and the objects are sent
    // with no undo step.
    if (action_ && !action_->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action_.reset();
    }
}

CZM_TalvoSendLayerDialog::~CZM_TalvoSendLayerDialog() = default;

bool CZM_TalvoSendLayerDialog::InitControls()
{
    AttachControl(kWhat, what_);
    AttachControl(kTarget, target_);
    AttachControl(kCopy, copy_);
    return true;
}

bool CZM_TalvoSendLayerDialog::OnInitDialog()
{
    InitControls();
    const CZM_TalvoPage* current = workspace_.GetCurrentPage();
    const CZM_TalvoSelection* selection = current != nullptr ? &current->GetSelection() : nullptr;
    // With none or several selected there is no single name to show, so dashes stand in.
    if (selection != nullptr && selection->GetCount() == 1) {
        what_.SetTextString(selection->GetAt(0)->GetName(), true);
    } else {
        what_.SetText("-----", true);
    }
    // Both are emptied together, since their positions must match.
    target_.RemoveAll();
    pages_.clear();
    if (const CZM_TalvoDocument* document = workspace_.GetDocument()) {
        for (int index = 0; index < document->GetPageCount(); ++index) {
            CZM_TalvoPage* page = document->GetPageAt(index);
            // Leaving out the current page shifts the positions: with page index 1 current out of
            // four, entries 0, 1 and 2 stand for page indexes 0, 2 and 3. That is why the pages
            // are kept beside the list.
            if (page != current) {
                target_.AddItem(std::string_view(page->GetName()));
                pages_.push_back(page);
            }
        }
    }
    target_.SetCurSel(0);
    return InitValues();
}

bool CZM_TalvoSendLayerDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
    } else if (command == CommonCommand::Ok) {
        Send();
        EndDialog(DialogResult::Ok);
    }
    return false;
}

bool CZM_TalvoSendLayerDialog::Send()
{
    const int chosen = target_.GetCurSel();
    CZM_TalvoPage* source = workspace_.GetCurrentPage();
    // Covers a list with no choice, where the position is negative, before it is used as an index.
    if (chosen < 0 || chosen >= int(pages_.size()) || source == nullptr) {
        return false;
    }
    const bool copy = copy_.IsChecked();
    if (source->GetSelection().SendToPage(pages_[std::size_t(chosen)], copy, action_.get())) {
        if (action_ && action_->FinishItems() && action_->SaveRedoSnapshot(CZM_UndoMode::Items)) {
            workspace_.AddUndoAction(std::move(action_));
        }
        // A move takes objects off the page on screen, so the selection and the canvas have to
        // follow; a copy leaves them there.
        if (!copy) {
            workspace_.OnSelectionChanged(&source->GetSelection(), 0);
            workspace_.RedrawCanvas(false);
        }
        workspace_.RefreshProperties(false);
    }
    return true;
}

std::int32_t RunSendLayerDialog(CZM_TalvoWorkspaceUI& workspace)
{
    const CZM_TalvoDocument* document = workspace.GetDocument();
    // Checked before the dialog is built, because its constructor already releases the tools and
    // opens an undo action.
    if (document == nullptr || document->GetPageCount() < 2) {
        return DialogResult::None;
    }
    CZM_TalvoSendLayerDialog dialog(workspace);
    return dialog.DoModal(CZM_TalvoSendLayerDialog::kWindowName, workspace.GetWindowRef(),
                          CZM_TalvoSendLayerDialog::kDialogNumber);
}
