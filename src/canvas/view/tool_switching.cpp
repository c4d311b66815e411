// The canvas's current tool and its stack of temporary tools: selecting a kind, pushing a tool
// over the selected one (the hand while space is held, the arrow or zoom when a tool asks) and
// popping back to it.

#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "workspace/workspace_ui.h"

#include <optional>
#include <utility>

namespace {

/// What SelectTool applies for a kind: the cursor, the canvas's tool mode, and whether the kind
/// names a tool at all (5, 12, 24 and kinds above 30 do not).
struct ToolRow {
    int cursor = 1;
    CZM_CanvasToolMode mode = CZM_CanvasToolMode::Normal;
    bool hasTool = true;
};

ToolRow RowOf(CZM_ToolKind kind)
{
    using K = CZM_ToolKind;
    constexpr int kCross = 5;
    switch (kind) {
    case K::Arrow:
        return {1};
    case K::ArrowNode:
        return {2};
    case K::Text:
        return {21, CZM_CanvasToolMode::TextReady};
    case K::TextVertical:
        return {22, CZM_CanvasToolMode::TextReady};
    case K::TextPath:
        return {23, CZM_CanvasToolMode::TextReady};
    case K::TextArch:
        return {24, CZM_CanvasToolMode::TextReady};
    case K::Zoom:
        return {25};
    case K::ZoomOut:
        return {26};
    case K::Hand:
        return {12};
    case K::DrawBezier:
        return {11, CZM_CanvasToolMode::Pen};
    case K::Distort:
        return {1};
    case K::Dropper:
        return {27};
    case K::Crop:
        return {1};
    case K::Cut:
    case K::Freehand:
    case K::Lasso:
    case K::Brush:
    case K::Erase:
    case K::Gradient:
    case K::Ruler:
    case K::ShapeRect:
    case K::ShapeCircle:
    case K::ShapeStar:
    case K::ShapeTriangle:
    case K::ShapeRoundRect:
    case K::ShapePolygon:
    case K::Stencil:
    case K::ShapeSpiral:
        return {kCross};
    }
    if (static_cast<int>(kind) == 12) {
        return {1, CZM_CanvasToolMode::Normal, false};
    }
    return {0, CZM_CanvasToolMode::Normal, false};
}

bool IsKind(CZM_ToolKind kind, std::initializer_list<CZM_ToolKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

void CZM_TalvoControlMatUI::CreateTools()
{
    tools_ = CZM_ToolBox::Create(*this);
    currentTool_ = tools_->Get(CZM_ToolKind::Arrow);
    currentToolKind_ = CZM_ToolKind::Arrow;
}

CZM_TalvoToolUI* CZM_TalvoControlMatUI::GetTool(CZM_ToolKind kind) const
{
    return tools_ != nullptr ? tools_->Get(kind) : nullptr;
}

CZM_TalvoMatDragState& CZM_TalvoControlMatUI::GetDragState()
{
    return tools_->drag;
}

void CZM_TalvoControlMatUI::SelectTool(CZM_ToolKind kind, bool releaseStack)
{
    if (releaseStack) {
        for (auto it = toolStack_.rbegin(); it != toolStack_.rend(); ++it) {
            if (CZM_TalvoToolUI* tool = GetTool(*it)) {
                tool->Release();
            }
        }
        toolStack_.clear();
        PushToolKind(kind);
    }
    // The view drawn last shows the page and the selection's frame as they are: a text tool
    // chosen again, which draws only that frame over the page (its caret comes with the view's
    // paint), needs no view composed.
    const bool viewHeld = holdViewThroughToolChoice_ && kind == currentToolKind_ && IsTextToolKind(kind)
        && !previewShown_ && ObjectsLayerShowsPage();
    // The preview shows objects the page does not own: it ends before any tool can edit.
    if (previewShown_) {
        EndCutPreview();
    }
    if (kind != currentToolKind_) {
        ReleaseCurrentTools();
    }
    currentToolKind_ = kind;

    const ToolRow row = RowOf(kind);
    toolMode_ = row.mode;
    if (row.hasTool) {
        if (CZM_TalvoToolUI* tool = GetTool(kind)) {
            currentTool_ = tool;
        }
        SetCursor(row.cursor, false);
    } else if (static_cast<int>(kind) == 12) {
        SetCursor(row.cursor, false);
    }
    if (kind == CZM_ToolKind::ArrowNode || kind == CZM_ToolKind::DrawBezier) {
        tools_->hoveredObject = nullptr;
        tools_->hoveredNode = nullptr;
    }

    // Text being composed belongs to the text tool; the input method hears whether the canvas
    // takes text now.
    if (!IsTextToolKind(kind)) {
        EndInputMethodText();
    }
    NotifyInputMethod();
    if (viewHeld) {
        return;
    }

    // Repaint: the objects, unless their layer shows the page as it is, then the marks this tool
    // shows over them.
    if (!ObjectsLayerShowsPage()) {
        DrawDocument(objectsLayer_, 255);
    }
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (kind == CZM_ToolKind::ArrowNode && page != nullptr) {
        ObjectsWithNodeMarkers(*page).PaintOnto(0, 0, composedView_);
        DrawSelection(composedView_);
    } else {
        objectsLayer_.PaintOnto(0, 0, composedView_);
        if (kind == CZM_ToolKind::Distort) {
            tools_->ResetEnvelope();
            DrawEnvelopeFrame(composedView_);
        } else if (static_cast<int>(kind) != 12) {
            DrawSelection(composedView_);
        }
    }
    DrawRulerMarkers(false);
    Invalidate();
}

bool CZM_TalvoControlMatUI::PushToolKind(CZM_ToolKind kind)
{
    if (!toolStack_.empty()) {
        if (toolStack_.back() == kind) {
            return false;
        }
        // The tool being covered is the one just below the new top.
        if (CZM_TalvoToolUI* covered = GetTool(toolStack_.back())) {
            covered->OnSuspend();
        }
    }
    if (CZM_TalvoToolUI* tool = GetTool(kind)) {
        tool->Retain();
    }
    toolStack_.push_back(kind);
    return true;
}

void CZM_TalvoControlMatUI::PopTool()
{
    if (toolStack_.size() < 2) {
        return;
    }
    currentTool_->OnToolPopped();
    const CZM_ToolKind bottom = toolStack_.front();
    for (auto it = toolStack_.rbegin(); it != toolStack_.rend(); ++it) {
        if (CZM_TalvoToolUI* tool = GetTool(*it)) {
            tool->Release();
        }
    }
    toolStack_.clear();
    if (CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr) {
        document->SetCurrentTool(bottom);
    }
    SelectTool(bottom, false);
    PushToolKind(bottom);
    currentTool_->OnResume();
}

namespace {

void PushAndSelect(CZM_TalvoControlMatUI& canvas, CZM_TalvoWorkspaceUI* workspace, CZM_ToolKind kind)
{
    if (!canvas.PushToolKind(kind)) {
        return;
    }
    if (CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr) {
        document->SetCurrentTool(kind);
    }
    canvas.SelectTool(kind, false);
}

}  // namespace

void CZM_TalvoControlMatUI::PushHandTool()
{
    // No hand over a hand: a repeated space press finds the stack already holding it.
    if (toolStack_.size() >= 2) {
        return;
    }
    PushAndSelect(*this, workspace_, CZM_ToolKind::Hand);
}

void CZM_TalvoControlMatUI::SelectArrowTool()
{
    PushAndSelect(*this, workspace_, CZM_ToolKind::Arrow);
}

void CZM_TalvoControlMatUI::SelectArrowNodeTool()
{
    PushAndSelect(*this, workspace_, CZM_ToolKind::ArrowNode);
}

void CZM_TalvoControlMatUI::SelectZoomTool()
{
    PushAndSelect(*this, workspace_, CZM_ToolKind::Zoom);
}

void CZM_TalvoControlMatUI::SelectZoomOutTool()
{
    PushAndSelect(*this, workspace_, CZM_ToolKind::ZoomOut);
}

bool CZM_TalvoControlMatUI::PopTemporaryTool()
{
    PopTool();
    CZM_TalvoMatDragState& drag = GetDragState();
    if (drag.stepCount > 0) {
        drag.stepCount = 0;
    }
    return false;
}

bool CZM_TalvoControlMatUI::OnSpaceKey()
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    if (document == nullptr || GetDragState().stepCount > 0) {
        return false;
    }
    using K = CZM_ToolKind;
    if (!IsKind(document->GetToolData().currentTool, {K::Arrow, K::ArrowNode, K::Zoom, K::ZoomOut})) {
        return false;
    }
    PushHandTool();
    return true;
}

bool CZM_TalvoControlMatUI::OnModifiersChanged(std::uint32_t modifiers)
{
    currentModifiers_ = modifiers;
    if (currentTool_->OnModifiersChanged(modifiers)) {
        return true;
    }
    PopTemporaryTool();
    return false;
}

bool CZM_TalvoControlMatUI::OnModifiersReleased()
{
    if (toolStack_.size() < 2) {
        currentModifiers_ = 0;
        PopTemporaryTool();
    }
    return false;
}

void CZM_TalvoControlMatUI::SwitchZoomToZoomOut()
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    if (document != nullptr && document->GetToolData().currentTool == CZM_ToolKind::Zoom
        && toolStack_.size() >= 2) {
        SelectZoomOutTool();
    }
}

void CZM_TalvoControlMatUI::RevertToDefaultTool()
{
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    if (document == nullptr) {
        return;
    }
    using K = CZM_ToolKind;
    const K kind = document->GetToolData().currentTool;
    if (IsKind(kind, {K::Text, K::TextVertical, K::TextPath, K::Zoom, K::ZoomOut, K::Dropper, K::TextArch})) {
        SelectArrowTool();
    } else if (kind == K::Hand) {
        if (toolStack_.size() < 2) {
            SelectArrowTool();
        } else {
            SelectZoomTool();
        }
    }
}

bool CZM_TalvoControlMatUI::BeginZoomGesture(int x, int y, double magnification, std::uint32_t modifiers)
{
    CZM_TalvoToolUI* zoom = GetTool(CZM_ToolKind::Zoom);
    if (zoom == nullptr) {
        return false;
    }
    previousTool_ = currentTool_;
    currentTool_ = zoom;
    return zoom->OnMagnifyGestureBegin(x, y, magnification, modifiers);
}

void CZM_TalvoControlMatUI::ReleaseCurrentTools()
{
    if (const std::optional<CZM_Bounds> part = ReleaseCurrentToolsBefore(nullptr, false)) {
        RedrawArea(*part);
    }
}

std::optional<CZM_Bounds> CZM_TalvoControlMatUI::ReleaseCurrentToolsBefore(const CZM_UndoAction* step,
                                                                           bool undo)
{
    if (!MoveShownStandsFor(step, undo)) {
        DrawMoveShownFromPicture();
    }
    // A text whose edit ends draws its letters again without their marks, where the step
    // applied next draws its own part: that part is drawn once, with this one in it.
    holdsParts_ = true;
    heldPart_.reset();
    if (previousTool_ != nullptr) {
        previousTool_->FinishPendingWork();
    }
    currentTool_->FinishPendingWork();
    holdsParts_ = false;
    return std::exchange(heldPart_, std::nullopt);
}

bool CZM_TalvoControlMatUI::HasTemporaryTool() const
{
    return toolStack_.size() >= 2;
}

CZM_ToolKind CZM_TalvoControlMatUI::GetBaseToolKind() const
{
    return toolStack_.empty() ? CZM_ToolKind::Arrow : toolStack_.front();
}

CZM_TalvoToolUI* CZM_TalvoControlMatUI::GetPreviousTool(CZM_ToolKind* kind) const
{
    if (toolStack_.size() < 2) {
        return nullptr;
    }
    const CZM_ToolKind below = toolStack_[toolStack_.size() - 2];
    if (kind != nullptr) {
        *kind = below;
    }
    return GetTool(below);
}
