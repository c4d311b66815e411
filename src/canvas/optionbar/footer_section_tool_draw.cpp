/*
 * Turns the four node buttons into a node kind and applies it to the path being drawn or edited.
 * While a path is in progress only its cursor node kind is set; otherwise the selected nodes are
 * converted within an undo action. That second route depends on its order: undo snapshot, one item
 * for each outline, the conversion, the redo snapshot, and then the handover to the workspace.
 */
#include "canvas/optionbar/footer_section_tool_draw.h"

#include "canvas/optionbar/node_conversion_buttons.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "string_ids/canvas_tools.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Paired with kKinds by index: the third button, bFDs, gives Smooth. Reorder or extend both arrays
// together.
constexpr std::array<std::uint32_t, 4> kButtons
    = {FourCharCode("bFDc"), FourCharCode("bFDu"), FourCharCode("bFDs"), FourCharCode("bFDy")};
constexpr std::array<CZM_NodeKind, 4> kKinds
    = {CZM_NodeKind::Corner, CZM_NodeKind::Cusp, CZM_NodeKind::Smooth, CZM_NodeKind::Symmetric};

/// Each outline that holds a selected node, once, as its object and its place in the object's
/// path list: the undo step keeps every outline the conversion may change.
std::vector<std::pair<CZM_TalvoObject*, int>> OutlinesOfSelectedNodes(const CZM_TalvoNodeSelection& nodes)
{
    std::vector<std::pair<CZM_TalvoObject*, int>> outlines;
    for (const auto& entry : nodes.Entries()) {
        if (entry->object == nullptr || entry->path == nullptr) {
            continue;
        }
        const CZM_TalvoPathList& paths = entry->object->GetPathList();
        // The node entry holds a path pointer but the undo item needs an index, so the list is
        // searched for it. Two selected nodes on path 0 and one on path 2 of the same object give
        // two pairs, with indices 0 and 2.
        for (int i = 0; i < paths.GetPathCount(); ++i) {
            const std::pair<CZM_TalvoObject*, int> outline {entry->object, i};
            if (paths.GetPath(i) == entry->path
                && std::find(outlines.begin(), outlines.end(), outline) == outlines.end()) {
                outlines.push_back(outline);
            }
        }
    }
    return outlines;
}

}  // namespace

CZM_TalvoFooterSectionUI_ToolDraw::CZM_TalvoFooterSectionUI_ToolDraw(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolDraw::~CZM_TalvoFooterSectionUI_ToolDraw() = default;

bool CZM_TalvoFooterSectionUI_ToolDraw::InitControls()
{
    return AttachNodeConversionButtons(*this, kButtons, buttons_);
}

bool CZM_TalvoFooterSectionUI_ToolDraw::OnCommand(std::uint32_t command)
{
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (command == kButtons[i]) {
            ConvertNodes(kKinds[i]);
            return true;
        }
    }
    return false;
}

void CZM_TalvoFooterSectionUI_ToolDraw::ConvertNodes(CZM_NodeKind kind)
{
    CZM_TalvoWorkspaceUI& workspace = Workspace();
    CZM_TalvoDocument* document = workspace.GetDocument();
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (document == nullptr || page == nullptr) {
        return;
    }
    CZM_TalvoToolData& tools = document->GetToolData();
    // This branch comes first and returns without making an undo action or asking for a redraw.
    if (tools.pathInProgress != nullptr) {
        tools.pathInProgress->GetPathList().SetCursorNodeKind(kind);
        return;
    }
    const CZM_TalvoControlMatUI* canvas = workspace.GetMatControl();
    if (tools.editedPath == nullptr || canvas == nullptr || !canvas->HasTemporaryTool()) {
        return;
    }
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace.NewUndoAction(CZM_String(strings::UndoDrawPath), 0);
    // Nothing has been changed yet, so giving up here leaves the nodes as they were.
    if (action == nullptr || !action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        return;
    }
    CZM_TalvoNodeSelection& nodes = page->GetSelection().GetNodeSelection();
    // The items are made before SetNodeKind runs, while the outlines still have their old shape.
    for (const auto& [object, pathIndex] : OutlinesOfSelectedNodes(nodes)) {
        action->AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*object, pathIndex));
    }
    // Zero means no node was converted: the action is destroyed unused, so no empty step joins the
    // undo list.
    if (nodes.SetNodeKind(kind) == 0) {
        return;
    }
    CZM_TalvoObject::AddToChangeCount(1);
    if (action->FinishItems() && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace.AddUndoAction(std::move(action));
    }
    workspace.RedrawCanvas(false);
}
