// Before a command records an undo step of its own, an edit that a canvas tool still holds open
// (a distortion between drags, a path being drawn) is ended as its own step: the whole-page copy
// the tool took when the edit began would otherwise take the command's change with it, and one
// Undo would then take back both.
#pragma once

#include "canvas/view/control_mat_ui.h"
#include "document/tool_data.h"
#include "workspace/workspace_ui.h"

/// Ends the canvas tools' open edit, except while a text tool is chosen: the text being typed,
/// which the text commands act on, keeps its caret (the text tools hold no edit open).
inline void FinishToolEditKeepingTyping(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoControlMatUI* canvas = workspace.GetMatControl();
    if (canvas == nullptr) {
        return;
    }
    switch (canvas->GetBaseToolKind()) {
    case CZM_ToolKind::Text:
    case CZM_ToolKind::TextVertical:
    case CZM_ToolKind::TextPath:
        return;
    default:
        canvas->ReleaseCurrentTools();
    }
}
