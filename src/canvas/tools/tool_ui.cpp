/*
 * Keeps a tool's reference count and carries out Select All on the workspace's current page.
 */
#include "canvas/tools/tool_ui.h"

#include "canvas/tools/tool_canvas.h"
#include "document/page.h"
#include "workspace/workspace_ui.h"

CZM_TalvoToolUI* CZM_TalvoToolUI::Release()
{
    const int before = references_;
    --references_;
    if (references_ == 0) {
        return OnLastRelease();
    }
    // A release at 0 has just made the count -1; resetting it lets the next Retain count from 0
    // again.
    if (before <= 0) {
        references_ = 0;
    }
    return this;
}

bool CZM_TalvoToolUI::SelectAll()
{
    CZM_TalvoWorkspaceUI* workspace = canvas_->GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    page->SetAllSelected(true);
    canvas_->RedrawSelectionChange();
    return workspace->OnSelectionChanged(&page->GetSelection(), 0);
}
