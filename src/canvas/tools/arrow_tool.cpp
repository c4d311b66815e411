#include "canvas/tools/arrow_tool.h"

#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/page_hit_test.h"
#include "canvas/tools/tool_canvas.h"
#include "document/object_clipboard.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "string_ids/canvas_tools.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kHitTolerance = 2.0;  // 1/96 inch around an object's box
constexpr std::uint32_t kBandColor = 0xFF0000;  // blue (0xBBGGRR)
constexpr int kBandMargin = 2;
// The object under the pointer outlined in its layer colour, one pixel wide.
constexpr CZM_DrawFlags kHoverDrawFlags = CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents
    | CZM_DrawFlags::GivenStrokeColor | CZM_DrawFlags::Hairline | CZM_DrawFlags::GreyWhenUnstroked;

bool Shift(std::uint32_t modifiers)
{
    return (modifiers & KeyModifier::Shift) != 0 || CZM_TalvoToolCanvas::IsShiftKeyDown();
}

bool Option(std::uint32_t modifiers)
{
    return (modifiers & KeyModifier::Option) != 0 || CZM_TalvoToolCanvas::IsOptionKeyDown();
}

bool IsGripMode(int mode)
{
    return mode >= CZM_TalvoToolUI_Arrow::kModeFirstGrip && mode <= CZM_TalvoToolUI_Arrow::kModeLastGrip;
}

bool IsRightSide(CZM_GripPosition grip)
{
    return grip == CZM_GripPosition::TopRight || grip == CZM_GripPosition::Right
        || grip == CZM_GripPosition::BottomRight;
}

bool IsLeftSide(CZM_GripPosition grip)
{
    return grip == CZM_GripPosition::TopLeft || grip == CZM_GripPosition::Left
        || grip == CZM_GripPosition::BottomLeft;
}

bool IsBottomSide(CZM_GripPosition grip)
{
    return grip == CZM_GripPosition::BottomLeft || grip == CZM_GripPosition::Bottom
        || grip == CZM_GripPosition::BottomRight;
}

bool IsTopSide(CZM_GripPosition grip)
{
    return grip == CZM_GripPosition::TopLeft || grip == CZM_GripPosition::Top
        || grip == CZM_GripPosition::TopRight;
}

bool IsCorner(CZM_GripPosition grip)
{
    return grip == CZM_GripPosition::TopLeft || grip == CZM_GripPosition::TopRight
        || grip == CZM_GripPosition::BottomRight || grip == CZM_GripPosition::BottomLeft;
}

/// The resize cursor of a grip square, the rotate or skew cursor of its band.
int GripCursor(CZM_GripPosition grip, bool band)
{
    using P = CZM_GripPosition;
    if (!band) {
        switch (grip) {
        case P::TopLeft:
        case P::BottomRight:
            return 17;
        case P::TopRight:
        case P::BottomLeft:
            return 18;
        case P::Top:
        case P::Bottom:
            return 15;
        case P::Left:
        case P::Right:
            return 16;
        }
    }
    switch (grip) {
    case P::TopLeft:
        return 28;
    case P::Top:
        return 29;
    case P::TopRight:
        return 30;
    case P::Right:
        return 31;
    case P::BottomRight:
        return 32;
    case P::Bottom:
        return 33;
    case P::BottomLeft:
        return 34;
    case P::Left:
        return 35;
    }
    return 1;
}

}  // namespace

CZM_GripMetrics ArrowGripMetrics(bool advanced)
{
    return advanced ? CZM_GripMetrics {6, -3, 2} : CZM_GripMetrics {32, 0, 0};
}

CZM_TalvoToolUI_Arrow::CZM_TalvoToolUI_Arrow(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

bool CZM_TalvoToolUI_Arrow::IsAdvancedGripMode()
{
    return ThePreferences().gripMode == GripMode::Advanced;
}

CZM_GripMetrics CZM_TalvoToolUI_Arrow::GetGripMetrics()
{
    return ArrowGripMetrics(IsAdvancedGripMode());
}

CZM_TalvoPage* CZM_TalvoToolUI_Arrow::Page() const
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    return workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
}

CZM_TalvoToolUI_Arrow::GripAction CZM_TalvoToolUI_Arrow::ActionOf(CZM_GripPosition grip, int gripSet) const
{
    using P = CZM_GripPosition;
    if (gripSet == 1) {
        return GripAction::Scale;
    }
    if (gripSet == 2) {
        if (IsCorner(grip)) {
            return GripAction::Rotate;
        }
        return grip == P::Top || grip == P::Bottom ? GripAction::SkewX : GripAction::SkewY;
    }
    switch (grip) {
    case P::TopLeft:
        return GripAction::Move;
    case P::Top:
        return GripAction::MoveY;
    case P::Left:
        return GripAction::MoveX;
    case P::TopRight:
    case P::BottomLeft:
        return GripAction::Rotate;
    case P::Right:
    case P::BottomRight:
    case P::Bottom:
        return GripAction::Scale;
    }
    return GripAction::Move;
}

void CZM_TalvoToolUI_Arrow::PassSelectionMatricesDown(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page)
{
    // Groups that only moved show and reach alike once their members hold the matrix: the
    // objects layer still shows the page, and a drag's release draws again only where it moved.
    CZM_TalvoSelection& selection = page.GetSelection();
    const std::uint64_t unpassed = page.GetRoot().GetTreeRevision();
    CZM_PassUnseen unseen = CZM_PassUnseen::No;
    const std::vector<int> passed = selection.PushTopLevelTransforms(nullptr, false, &unseen);
    if (unseen == CZM_PassUnseen::Yes) {
        canvas.KeepLayerThroughMatricesPassed(unpassed);
    }
    const UnseenPass pass {page.GetRoot().GetTreeRevision(), selection.GetMembershipRevision(),
                           CZM_TalvoObject::GetChangesEver()};
    CZM_TalvoToolUI_Arrow& arrow = CZM_CanvasTools::Of(canvas).arrow;
    arrow.unseenPass_ = unseen == CZM_PassUnseen::Yes ? std::optional(pass) : std::nullopt;
    arrow.plainPass_ = unseen == CZM_PassUnseen::IfEachMovesAlone ? std::optional(pass) : std::nullopt;
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    if (CZM_UndoManager_Talvo* undo = workspace != nullptr ? workspace->GetUndoManager() : nullptr)
        undo->NoteFormsChangedOutsideUndo(page.GetId(), passed);
}

bool CZM_TalvoToolUI_Arrow::SelectionFrame(int& x0, int& y0, int& w, int& h) const
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr || !page->GetSelection().HasLeafObjects()) {
        return false;
    }
    PassSelectionMatricesDown(Canvas(), *page);
    const CZM_TalvoSelection& selection = page->GetSelection();
    const CZM_PointD origin = selection.GetOrigin();
    const CZM_PointD size = selection.GetSize();
    double vx = 0.0;
    double vy = 0.0;
    Canvas().DocumentToView(origin.x, origin.y, vx, vy);
    const double scale = CZM_TalvoToolCanvas::kPixelsPerInch * Canvas().GetZoom();
    x0 = int(vx);
    y0 = int(vy);
    w = int(size.x * scale);
    h = int(size.y * scale);
    return true;
}

bool CZM_TalvoToolUI_Arrow::TrackGripAtPoint(int vx, int vy, double x, double y)
{
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    if (!SelectionFrame(x0, y0, w, h)) {
        return false;
    }
    const bool advanced = IsAdvancedGripMode();
    const std::optional<CZM_GripHit> hit = HitTestGrips(vx, vy, x0, y0, w, h, GetGripMetrics(), advanced);
    if (!hit || GripYieldsToObject(vx, vy, x0, y0, w, h, x, y)) {
        return false;
    }
    if (hit->inBand) {
        Canvas().SetGripSet(2);
    }
    // A side of no extent has nothing to pull: the press is taken and nothing happens.
    if ((hit->position == CZM_GripPosition::Right && w == 0)
        || (hit->position == CZM_GripPosition::Bottom && h == 0)) {
        return true;
    }
    BeginGripDrag(hit->position, vx, vy, x, y, false);
    return true;
}

bool CZM_TalvoToolUI_Arrow::GripYieldsToObject(int vx, int vy, int x0, int y0, int w, int h, double x,
                                               double y) const
{
    // Grips stand outside the selection's frame, over whatever lies beside it: there a press on
    // another object is meant for that object.
    if (vx >= x0 && vx <= x0 + w && vy >= y0 && vy <= y0 + h) {
        return false;
    }
    CZM_TalvoPage* page = Page();
    const CZM_TalvoObject* under
        = page != nullptr ? HitTestPageObjects(Canvas(), *page, x, y, kHitTolerance) : nullptr;
    return under != nullptr && !page->GetSelection().CoversObject(under);
}

void CZM_TalvoToolUI_Arrow::BeginGripDrag(CZM_GripPosition grip, int vx, int vy, double x, double y,
                                          bool onObject)
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    // A move starts from the objects layer's picture, and a scale or turn redraws what it
    // changed over it: a stand-in of the page is made sharp first.
    canvas.FinishSharpening();
    CZM_CanvasTools& tools = CZM_CanvasTools::Of(canvas);
    CZM_TalvoSelection& selection = page->GetSelection();
    beganOnObject_ = onObject;
    const GripAction action = onObject ? GripAction::Move : ActionOf(grip, canvas.GetGripSet());
    const bool turns
        = action == GripAction::Rotate || action == GripAction::SkewX || action == GripAction::SkewY;
    double startAngle = 0.0;
    if (turns) {
        const CZM_PointD centre = selection.GetCenter();
        selection.SetReferencePoint(centre.x, centre.y);
        canvas.DocumentToView(centre.x, centre.y, tools.pivot.x, tools.pivot.y);
        startAngle = std::atan2(vy - tools.pivot.y, vx - tools.pivot.x) * kDegreesPerRadian;
    }
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();

    const CZM_PointD size = selection.GetSize();
    tools.dragStartSize = {size.x, size.y};
    const CZM_PointD origin = selection.GetOrigin();
    tools.moveOffset = {origin.x - x, origin.y - y};
    const bool moves
        = action == GripAction::Move || action == GripAction::MoveX || action == GripAction::MoveY;
    // A move's steps show a picture and leave the objects as they are until the release: their
    // transforms are saved beside the picture's drawing, where the canvas draws it so.
    if (moves) {
        selection.BeginTransformUnsaved();
    } else {
        dragRead_ = selection.BeginTransform();
    }
    dragTreeRevision_ = page->GetRoot().GetTreeRevision();
    dragMembership_ = selection.GetMembershipRevision();
    if (plainPass_
        && (plainPass_->tree != dragTreeRevision_ || plainPass_->membership != dragMembership_
            || plainPass_->changes != CZM_TalvoObject::GetChangesEver())) {
        plainPass_.reset();
    }
    gripReach_ = moves ? std::nullopt : canvas.ReachBeforeEdit(selection.Objects());
    gripLayerDraws_ = canvas.ObjectsLayerDrawCount();
    tools.snapper.Clear();
    snapTargetsDue_ = ThePreferences().snapObjects;

    const StringId name = action == GripAction::Scale ? strings::UndoScale
        : turns                                       ? strings::UndoRotate
                                                      : strings::UndoMove;
    canvas.BeginDragTracking(x, y, kModeFirstGrip + static_cast<int>(grip),
                             workspace->NewUndoAction(CZM_String(name), 0));
    canvas.GetDragState().startAngle = startAngle;
    if (moves) {
        canvas.DrawMovingPictureBeforeTheFirstStep(
            [this, &selection] { dragRead_ = selection.SaveTransforms(); });
    }
}

void CZM_TalvoToolUI_Arrow::TakeTheSave()
{
    // The canvas runs the press's save, or waits for the thread it runs on.
    Canvas().JoinPictureBeside();
    // A pass that found no container to hand a matrix down left to the save whether each object
    // is a plain shape of its own, which it reads anyway: then the pass changed nothing drawn.
    if (plainPass_ && dragRead_.eachMovesAlone && dragRead_.eachTopLevel) {
        unseenPass_ = plainPass_;
    }
    plainPass_.reset();
}

bool CZM_TalvoToolUI_Arrow::OnMouseDown(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return false;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    if (TrackGripAtPoint(vx, vy, x, y)) {
        return true;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    if (CZM_TalvoObject* hit = HitTestPressedObject(Canvas(), *page, x, y, kHitTolerance)) {
        if (!selection.CoversObject(hit)) {
            if ((modifiers & KeyModifier::Shift) == 0) {
                selection.Clear();
            }
            selection.Add(hit, false, false);
            workspace->OnSelectionChanged(&selection, 1);
        }
        BeginGripDrag(CZM_GripPosition::TopLeft, vx, vy, x, y, true);
        return true;
    }
    if (!selection.IsEmpty()) {
        selection.Clear();
        workspace->OnSelectionChanged(&selection, 1);
    }
    BeginRubberBand(x, y);
    return true;
}

void CZM_TalvoToolUI_Arrow::BeginRubberBand(double x, double y)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    canvas.BeginDragTracking(x, y, kModeRubberBand, nullptr);
    bandLast_ = {x, y};
    bandShown_ = false;
}

bool CZM_TalvoToolUI_Arrow::OnMouseMoved(int vx, int vy, std::uint32_t modifiers)
{
    const int mode = Canvas().GetDragState().mode;
    if (IsGripMode(mode)) {
        DragStep(vx, vy, modifiers);
        return true;
    }
    if (mode == kModeRubberBand) {
        RubberBandStep(vx, vy);
        return true;
    }
    HoverFeedback(vx, vy);
    return false;
}

void CZM_TalvoToolUI_Arrow::DragStep(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_CanvasTools& tools = CZM_CanvasTools::Of(canvas);
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    if (!drag.moved) {
        if (x == drag.start.x && y == drag.start.y) {
            return;
        }
        drag.moved = true;
    }
    if (snapTargetsDue_) {
        snapTargetsDue_ = false;
        if (CZM_TalvoPage* page = Page()) {
            tools.snapper.Collect(*page);
        }
    }
    drag.current = {x, y};
    const auto grip = static_cast<CZM_GripPosition>(drag.mode - kModeFirstGrip);
    const bool shift = Shift(modifiers);
    const bool option = Option(modifiers);
    const GripAction action = beganOnObject_ ? GripAction::Move : ActionOf(grip, canvas.GetGripSet());
    const double mx = x + tools.moveOffset.x;
    const double my = y + tools.moveOffset.y;
    switch (action) {
    case GripAction::Move:
        canvas.DragMoveSelection(mx, my, 3u | (shift ? 0x400u : 0u) | (option ? 0x800u : 0u));
        break;
    case GripAction::MoveX:
        canvas.DragMoveSelection(mx, my, 1u);
        break;
    case GripAction::MoveY:
        canvas.DragMoveSelection(mx, my, 2u);
        break;
    case GripAction::Scale: {
        const double dw = IsRightSide(grip) ? x - drag.start.x : IsLeftSide(grip) ? drag.start.x - x : 0.0;
        const double dh = IsBottomSide(grip) ? y - drag.start.y : IsTopSide(grip) ? drag.start.y - y : 0.0;
        const std::uint32_t bits = static_cast<std::uint32_t>(GripBitOf(grip)) | (option ? 0x400u : 0u);
        canvas.TransformSelectionWithGrip(0.0, 0.0, dw, dh, shift, bits);
        break;
    }
    case GripAction::Rotate:
        canvas.RotateSelectionTo(vx - tools.pivot.x, vy - tools.pivot.y, 1);
        break;
    case GripAction::SkewX:
        canvas.RotateSelectionTo(vx - tools.pivot.x, vy - tools.pivot.y, 2);
        break;
    case GripAction::SkewY:
        canvas.RotateSelectionTo(vx - tools.pivot.x, vy - tools.pivot.y, 4);
        break;
    }
}

void CZM_TalvoToolUI_Arrow::RubberBandStep(int vx, int vy)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    const CZM_Bounds old {std::min(drag.start.x, drag.current.x), std::min(drag.start.y, drag.current.y),
                          std::max(drag.start.x, drag.current.x), std::max(drag.start.y, drag.current.y)};
    if (CZM_TalvoToolCanvas::IsSpaceKeyDown()) {
        // Space held: the whole band moves with the pointer instead of growing.
        drag.start.x += x - bandLast_.x;
        drag.start.y += y - bandLast_.y;
        ++drag.stepCount;
    }
    drag.current = {x, y};
    bandLast_ = {x, y};

    const ZM_RECT oldArea = canvas.DocumentRectToView(old);
    canvas.ClearFeedback(oldArea.left - kBandMargin, oldArea.top - kBandMargin,
                         oldArea.Width() + 2 * kBandMargin, oldArea.Height() + 2 * kBandMargin);
    DrawRubberBand();
    bandShown_ = true;
}

void CZM_TalvoToolUI_Arrow::DrawRubberBand()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_DrawContext& composed = canvas.GetComposedView();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    canvas.DocumentToView(drag.start.x, drag.start.y, x1, y1);
    canvas.DocumentToView(drag.current.x, drag.current.y, x2, y2);
    composed.Save();
    composed.SetColor(kBandColor);
    composed.SetLineWidth(1.0);
    composed.SetDotted(1);
    composed.AddRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    composed.Stroke();
    composed.Restore();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_Arrow::DrawFeedbackAgain()
{
    if (Canvas().GetDragState().mode == kModeRubberBand && bandShown_) {
        DrawRubberBand();
    }
}

bool CZM_TalvoToolUI_Arrow::OnMouseReleased(int /*vx*/, int /*vy*/, std::uint32_t modifiers)
{
    const int mode = Canvas().GetDragState().mode;
    if (IsGripMode(mode)) {
        FinishTransform(Option(modifiers));
    } else if (mode == kModeRubberBand) {
        FinishRubberBand(Shift(modifiers));
    }
    Finish();
    return true;
}

void CZM_TalvoToolUI_Arrow::Finish()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    if (CZM_TalvoPage* page = Page()) {
        page->GetSelection().EndTransform();
    }
    canvas.EndDragTracking(false);
    canvas.DrawRulerMarkers(true);
    CZM_CanvasTools::ClearTransformDirtyRect(canvas);
}

void CZM_TalvoToolUI_Arrow::FinishTransform(bool duplicate)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    // A move shows only a picture while it runs: the objects go where it ended now, once. Until
    // then they lie where the objects layer shows them, which only where they lay and where they
    // land needs drawing again.
    CZM_MovingSelection& moving = CZM_CanvasTools::Of(canvas).moving;
    // A press released where it began, every object as the press found it (a click on the
    // selection), leaves nothing for the decorations to follow and no step to record; the panels
    // already show the selection, since the press refreshed them if it changed it. Nothing reads
    // what the press saved: a save still left for the picture's first slice is not made.
    const bool unchanged = !drag.moved && !moving.IsActive() && drag.GetAction() != nullptr
        && CZM_TalvoObject::GetChangeCount(false) == 0;
    if (unchanged && canvas.DropPressSave()) {
        dragRead_ = {};
        plainPass_.reset();
    } else {
        TakeTheSave();
    }
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const bool moveDrag = drag.mode == kModeFirstGrip && (canvas.GetGripSet() == 0 || beganOnObject_);
    // A move of everything on the page goes as a nudge of everything does; one that leaves copies
    // goes the way below.
    const bool readStands = page->GetRoot().GetTreeRevision() == dragTreeRevision_
        && selection.GetMembershipRevision() == dragMembership_;
    if (moveDrag && !duplicate && drag.moved && readStands && canvas.DropMoveOfEverything(dragRead_)) {
        // The drop composed the view over the moved objects, the selection on top; only the rulers
        // differ from clearing it again, and the end of the drag lays them whole.
        canvas.Invalidate();
        if (IsAdvancedGripMode()) {
            canvas.SetGripSet(1);
        }
        return;
    }
    // A scale or turn: its reach from the press, unless the objects layer was drawn since, with the
    // objects as a step of the drag had them.
    const bool gripReachStands = gripReach_ && canvas.ObjectsLayerDrawCount() == gripLayerDraws_;
    const std::optional<CZM_Bounds> before = !drag.moved ? std::nullopt
        : moving.IsActive()                              ? canvas.ReachBeforeEdit(selection.Objects())
        : gripReachStands                                ? gripReach_
                                                         : std::nullopt;
    // Objects that only move, each looking alike moved, reach after the move where they reached
    // before, moved as their box moves: the members of a page in one group are not read again.
    // The steps only moved the picture, so what the press found when it passed the matrices down
    // holds while nothing changed since.
    const bool passedUnseen = unseenPass_ && unseenPass_->tree == page->GetRoot().GetTreeRevision()
        && unseenPass_->membership == selection.GetMembershipRevision()
        && unseenPass_->changes == CZM_TalvoObject::GetChangesEver();
    const bool onlyMoved = before && moving.IsActive() && (passedUnseen || selection.PassesMatricesUnseen());
    // Everything on the page only moved: the page's picture as it is stays for the undo.
    const bool keptBefore = onlyMoved && !duplicate && drag.GetAction() != nullptr
        && page->GetRoot().GetPaintCounts().editedTexts == 0 && canvas.KeepPictureBeforeMovingEverything();
    const CZM_CornerRect boxBefore = selection.GetBounds();
    const std::uint64_t treeBefore = page->GetRoot().GetTreeRevision();
    moving.Apply(selection, treeBefore);
    const bool duplicated = duplicate && moveDrag && drag.moved && DuplicateDraggedSelection();
    const CZM_UndoAction_Talvo* recorded = nullptr;
    const auto record = [&] {
        if (CZM_UndoAction_Talvo* action = drag.GetAction()) {
            selection.AddTransformUndoItems(*action);
            recorded = drag.CommitUndo() ? action : nullptr;
        }
    };
    if (unchanged) {
        drag.DiscardUndo();
    } else if (!duplicated) {
        // Decorations follow the objects (a moved lattice is moved, stones are laid out again)
        // before the marks that say how each object changed are cleared. Objects that only
        // moved are plain shapes and groups of them: they hold none, nor a node picked on one.
        if (!onlyMoved || !selection.GetNodeSelection().IsEmpty()) {
            selection.UpdateAttachments();
        }
        selection.ForEachSetFlag(CZM_LatticeUpdate::None);
        // A move of everything that only moved is recorded while the threads draw its area: the
        // record only reads the objects.
        if (!keptBefore) {
            record();
        }
    }
    // A press released where it began (a click that selects) changed no object: the objects'
    // picture stands, where it still shows the page as it is. A text being edited paints its
    // selected characters, which the selection may have changed: its page is drawn again.
    if (before && !duplicated && page->GetRoot().GetPaintCounts().editedTexts == 0) {
        if (onlyMoved) {
            const CZM_CornerRect boxAfter = selection.GetBounds();
            canvas.RedrawMoved(*before, {boxAfter.x1 - boxBefore.x1, boxAfter.y1 - boxBefore.y1},
                               keptBefore ? std::function<void()>(record) : std::function<void()>());
            if (keptBefore) {
                canvas.KeepPicturesAcrossMovingEverything(recorded);
            }
        } else {
            canvas.RedrawEdited(*before, selection.Objects());
        }
    } else if (drag.moved || !workspace->CanvasShowsPageAsItIs()
               || page->GetRoot().GetPaintCounts().editedTexts != 0) {
        canvas.RedrawObjectsLayer();
    }
    canvas.ClearFeedback();
    canvas.DrawSelection(canvas.GetComposedView());
    canvas.Invalidate();
    // Objects that only moved changed nothing the panels show but where they lie.
    if (onlyMoved && !duplicated) {
        workspace->RefreshPropertiesAfterMove(treeBefore);
    } else if (!unchanged) {
        workspace->RefreshProperties(false);
    }
    if (IsAdvancedGripMode()) {
        canvas.SetGripSet(1);
    }
}

bool CZM_TalvoToolUI_Arrow::DuplicateDraggedSelection()
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoSelection& selection = page->GetSelection();
    // Copies where the drag left the selection; the originals go back to where they were.
    CZM_TalvoObjectClipboard copies;
    if (!copies.Copy(&selection)) {
        return false;
    }
    selection.RestoreTransform();
    selection.ForEachSetFlag(CZM_LatticeUpdate::None);
    Canvas().GetDragState().DiscardUndo();
    CZM_TalvoObject::ResetChangeCount();
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace->NewUndoAction(CZM_String(strings::UndoDuplicate), 0);
    if (action != nullptr && !action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action.reset();
    }
    (void)copies.Paste(page, false, action.get());
    if (action != nullptr && CZM_TalvoObject::GetChangeCount(false) != 0
        && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace->AddUndoAction(std::move(action));
    }
    workspace->OnSelectionChanged(&selection, 0);
    return true;
}

void CZM_TalvoToolUI_Arrow::FinishRubberBand(bool touching)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    const double left = std::min(drag.start.x, drag.current.x);
    const double top = std::min(drag.start.y, drag.current.y);
    const double right = std::max(drag.start.x, drag.current.x);
    const double bottom = std::max(drag.start.y, drag.current.y);
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return;
    }
    SelectObjectsInBand(canvas, *page, left, top, right, bottom, touching);
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.ClearFeedback();
    canvas.DrawSelection(composed);
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    canvas.GetWorkspace()->OnSelectionChanged(&page->GetSelection(), 0);
}

bool CZM_TalvoToolUI_Arrow::OnCancel()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    const int mode = drag.mode;
    CZM_TalvoPage* page = Page();
    if (IsGripMode(mode) && page != nullptr) {
        TakeTheSave();
        drag.DiscardUndo();
        CZM_CanvasTools::Of(canvas).moving.Drop();
        page->GetSelection().RestoreTransform();
        canvas.GetWorkspace()->RefreshProperties(false);
        FinishTransform(false);  // never a copy: Escape with Option held only cancels
    } else if (mode == kModeRubberBand) {
        FinishRubberBand(false);
    }
    if (mode != 0) {
        canvas.EndDragTracking(false);
        CZM_CanvasTools::ClearTransformDirtyRect(canvas);
    }
    if (page != nullptr) {
        page->GetSelection().EndTransform();
    }
    return false;
}

bool CZM_TalvoToolUI_Arrow::OnDoubleClick(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return false;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoSelection& selection = page->GetSelection();
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    if (CZM_TalvoObject* hit = HitTestPageObjects(Canvas(), *page, x, y, kHitTolerance)) {
        if (!Shift(modifiers)) {
            selection.Clear();
        }
        selection.Add(hit, false, false);
        canvas.GetWorkspace()->OnSelectionChanged(&selection, 1);
        FinishTransform(false);
        selection.EndTransform();
        // An arrow pushed over another tool gives way to it.
        canvas.EndDragTracking(true);
        return true;
    }
    selection.Clear();
    canvas.GetWorkspace()->OnSelectionChanged(&selection, 1);
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnOtherMouseDown(int x, int y, std::uint32_t modifiers)
{
    OnMouseMoved(x, y, modifiers);
    OnMouseDown(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnOtherMouseDragged(int x, int y, std::uint32_t modifiers)
{
    OnMouseMoved(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    OnMouseReleased(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Arrow::BeginGesture(int mode, StringId name)
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr || !page->GetSelection().HasLeafObjects()) {
        return false;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_CanvasTools& tools = CZM_CanvasTools::Of(canvas);
    CZM_TalvoSelection& selection = page->GetSelection();
    // No press came first to hand a group's matrix down to its listed members: a member scales and
    // turns about where it is shown.
    PassSelectionMatricesDown(canvas, *page);
    plainPass_.reset();  // a gesture scales or turns: its save's reading is not kept
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    const CZM_PointD centre = selection.GetCenter();
    selection.SetReferencePoint(centre.x, centre.y);
    canvas.DocumentToView(centre.x, centre.y, tools.pivot.x, tools.pivot.y);
    const CZM_PointD size = selection.GetSize();
    tools.dragStartSize = {size.x, size.y};
    beganOnObject_ = false;
    snapTargetsDue_ = false;
    selection.BeginTransform();
    canvas.BeginDragTracking(0.0, 0.0, mode, workspace->NewUndoAction(CZM_String(name), 0));
    canvas.GetDragState().startAngle = 0.0;
    canvas.GetDragState().moved = true;
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers)
{
    constexpr int kBottomRightMode = kModeFirstGrip + static_cast<int>(CZM_GripPosition::BottomRight);
    if (!BeginGesture(kBottomRightMode, strings::UndoScale)) {
        // Nothing to scale: the gesture zooms the view instead.
        return Canvas().BeginZoomGesture(x, y, amount, modifiers);
    }
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnMagnifyGesture(int, int, double amount, std::uint32_t)
{
    if (!IsGripMode(Canvas().GetDragState().mode)) {
        return false;
    }
    const std::uint32_t aboutCentre
        = static_cast<std::uint32_t>(CZM_GripBits::BottomRight | CZM_GripBits::AboutCentre);
    Canvas().ScaleSelectionByFactors(amount, amount, false, aboutCentre);
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnMagnifyGestureEnd(int x, int y, double, std::uint32_t)
{
    return OnMouseReleased(x, y, 0);
}

bool CZM_TalvoToolUI_Arrow::OnMagnifyGestureCancel(int x, int y, double, std::uint32_t)
{
    return OnMouseReleased(x, y, 0);
}

bool CZM_TalvoToolUI_Arrow::OnRotateGestureBegin(int, int, double, std::uint32_t)
{
    return BeginGesture(kModeRotateGesture, strings::UndoRotate);
}

bool CZM_TalvoToolUI_Arrow::OnRotateGesture(int, int, double amount, std::uint32_t)
{
    if (Canvas().GetDragState().mode != kModeRotateGesture) {
        return false;
    }
    Canvas().RotateSelectionBy(amount * kDegreesPerRadian);
    return true;
}

bool CZM_TalvoToolUI_Arrow::OnRotateGestureEnd(int x, int y, double, std::uint32_t)
{
    return OnMouseReleased(x, y, 0);
}

bool CZM_TalvoToolUI_Arrow::OnRotateGestureCancel(int x, int y, double, std::uint32_t)
{
    return OnMouseReleased(x, y, 0);
}

bool CZM_TalvoToolUI_Arrow::OnForwardDelete()
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return false;
    }
    // The workspace draws the page again where the objects were and tells the panels: drawing
    // the whole view once more here would cost as much as the page holds.
    (void)workspace->DeleteSelection();
    return true;
}

bool CZM_TalvoToolUI_Arrow::Nudge(int direction)
{
    Canvas().NudgeSelection(direction);
    return true;
}

void CZM_TalvoToolUI_Arrow::UpdateGripCursor(int vx, int vy, bool& handled)
{
    handled = false;
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    if (!SelectionFrame(x0, y0, w, h)) {
        return;
    }
    const std::optional<CZM_GripHit> hit = HitTestGrips(vx, vy, x0, y0, w, h, GetGripMetrics(), true);
    double x = 0.0;
    double y = 0.0;
    Canvas().ViewToDocument(vx, vy, x, y);
    if (!hit || GripYieldsToObject(vx, vy, x0, y0, w, h, x, y)) {
        return;
    }
    handled = true;
    const bool flatSide = (IsRightSide(hit->position) && w == 0) || (IsBottomSide(hit->position) && h == 0);
    if (!flatSide) {
        Canvas().SetCursor(GripCursor(hit->position, hit->inBand), false);
    }
}

void CZM_TalvoToolUI_Arrow::HoverFeedback(int vx, int vy)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    if (IsAdvancedGripMode()) {
        bool handled = false;
        UpdateGripCursor(vx, vy, handled);
        if (handled) {
            return;
        }
    }
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    CZM_TalvoObject* hit = HitTestPageObjects(Canvas(), *page, x, y, kHitTolerance);
    canvas.SetCursor(hit != nullptr ? 14 : 1, false);
    CZM_CanvasTools& tools = CZM_CanvasTools::Of(canvas);
    if (hit == tools.hoveredObject) {
        return;
    }
    tools.hoveredObject = hit;
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.ClearFeedback();
    if (hit != nullptr) {
        canvas.DrawFeedbackObject(*hit, kHoverDrawFlags, 0, hit->GetLayerColor());
    }
    canvas.DrawSelection(composed);
    canvas.Invalidate();
}
