/*
 * Handles both the adding and the editing of a page, and a null page_ is what selects adding. The
 * constructor takes the undo snapshot, OnInitDialog binds the controls and fills them, and OK runs
 * Validate and then Finish. Validate copies the fields into name_ and color_, and Finish and
 * AddNewPage read only those two, so neither may run before Validate has succeeded.
 */
#include "properties/dialogs/talvo_page_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/page_dialog.h"

namespace {

constexpr std::uint32_t kNameBox = FourCharCode("ePgn");
constexpr std::uint32_t kColorButton = FourCharCode("bPgc");

}  // namespace

// The snapshot is taken here, before AddNewPage can touch the document, so that it holds the state
// without the new page. If it fails, undo_ becomes null and AddNewPage only marks the document as
// modified.
CZM_TalvoPageDialog::CZM_TalvoPageDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoPage* page)
    : page_(page)
    , workspace_(workspace)
{
    CZM_TalvoObject::ResetChangeCount();
    undo_ = workspace_.NewUndoAction(CZM_String(strings::UndoNewPage), 1);
    if (undo_ && !undo_->SaveUndoSnapshot(CZM_UndoMode::Items))
        undo_.reset();
}

CZM_TalvoPageDialog::~CZM_TalvoPageDialog() = default;

bool CZM_TalvoPageDialog::InitControls()
{
    AttachControl(kNameBox, nameBox_);
    AttachControl(kColorButton, colorButton_);
    return true;
}

bool CZM_TalvoPageDialog::OnInitDialog()
{
    InitControls();
    InitValues();
    LoadValues();
    return true;
}

void CZM_TalvoPageDialog::LoadValues()
{
    if (page_ != nullptr) {
        nameBox_.SetTextString(page_->GetName(), true);
        colorButton_.SetColor(page_->GetColor(), true);
    } else if (CZM_TalvoDocument* document = workspace_.GetDocument()) {
        // Peek only: the counters move when the page is really made.
        CZM_String name;
        document->NextPageName(name, false);
        nameBox_.SetTextString(name, true);
        colorButton_.SetColor(document->NextPageColor(false), true);
    }
    // Selecting the whole text lets the first key typed replace the name shown.
    nameBox_.SelectAll();
    SetFocusControl(kNameBox);
}

bool CZM_TalvoPageDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        // A refused name still counts as a handled command: true is returned and the dialog stays
        // open.
        if (Validate())
            Finish(DialogResult::Ok);
        return true;
    }
    return false;
}

bool CZM_TalvoPageDialog::Validate()
{
    CZM_String typed;
    nameBox_.GetText(typed);
    // The cut comes before the empty test, so the test sees the text that will be stored. A plain
    // ASCII name of 600 bytes keeps its first 511.
    name_ = CZM_String(TruncateUtf8(std::string_view(typed), kMaxNameBytes));
    if (std::string_view(name_).empty()) {
        MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PageNameEmpty);
        return false;
    }
    color_ = colorButton_.GetColor();
    return true;
}

void CZM_TalvoPageDialog::Finish(std::int32_t result)
{
    if (page_ != nullptr) {
        // A rename or recolour is no undo step, but it is a change worth saving.
        const bool changed
            = std::string_view(page_->GetName()) != std::string_view(name_) || page_->GetColor() != color_;
        // The comparison above must come before these setters; after them both sides would be
        // equal and no change would be noticed.
        page_->SetName(std::string_view(name_));
        page_->SetColor(color_);
        if (changed)
            workspace_.SetDocumentModified();
        (void)workspace_.OnSelectionChanged(&page_->GetSelection(), 0);
        workspace_.RefreshPageBar();
        workspace_.UpdateMenus();
    } else {
        AddNewPage();
    }
    // A rename is no undo step, and a committed addition is the stack's now.
    undo_.reset();
    EndDialog(result);
}

void CZM_TalvoPageDialog::AddNewPage()
{
    CZM_TalvoDocument* document = workspace_.GetDocument();
    if (document == nullptr)
        return;
    // Making the page takes the document's next id, name number and colour.
    std::unique_ptr<CZM_TalvoPage> created = document->CreatePage();
    // The reference is taken before ownership moves to the document, because the steps after
    // AppendPage still need the page.
    CZM_TalvoPage& page = *created;
    page.SetName(std::string_view(name_));
    page.SetColor(color_);
    if (!document->AppendPage(std::move(created)))
        return;
    (void)workspace_.OnSelectionChanged(&page.GetSelection(), 0);
    workspace_.RefreshPageBar();
    workspace_.RedrawCanvas(true);
    workspace_.RefreshProperties(false);
    workspace_.UpdateMenus();
    if (undo_) {
        // The page is recorded first, then the items are finished and the redo state saved; only
        // then does the workspace take the action, which leaves undo_ null.
        undo_->RecordAddPage(page);
        if (undo_->FinishItems() && undo_->SaveRedoSnapshot(CZM_UndoMode::Items))
            workspace_.AddUndoAction(std::move(undo_));
    } else {
        workspace_.SetDocumentModified();
    }
    if (CZM_UndoManager_Talvo* manager = workspace_.GetUndoManager())
        (void)manager->GetAutosave().Write(*document, CZM_AutosaveFlags::AllPages);
}
