// CZM_TalvoMatDragState: the canvas's record of the pointer drag in progress: where it started and
// where it is now, which drag it is, and the undo action it holds until the tool commits or drops
// it. A drag that changed nothing never leaves an undo step: Commit adds the action only when the
// program-wide change counter moved since Begin.
//
// Units: points are document inches, angles degrees. Ownership: the held action is owned here
// until Commit hands it to the workspace; the workspace is not owned.
#pragma once

#include "geometry/math/point.h"

#include <memory>

class CZM_TalvoWorkspaceUI;
class CZM_UndoAction_Talvo;

class CZM_TalvoMatDragState {
public:
    explicit CZM_TalvoMatDragState(CZM_TalvoWorkspaceUI* workspace);
    ~CZM_TalvoMatDragState();
    CZM_TalvoMatDragState(const CZM_TalvoMatDragState&) = delete;
    CZM_TalvoMatDragState& operator=(const CZM_TalvoMatDragState&) = delete;

    /// Starts a drag at the point: drops an action still held, resets the change counter and, for
    /// a given action, saves its undo snapshot (item mode) and keeps it.
    void Begin(double x, double y, int mode, std::unique_ptr<CZM_UndoAction_Talvo> action);
    /// The drag is over: mode 0, not dragging, an action still held is dropped.
    void End();
    /// Hands the held action to the workspace when the change counter moved (after saving its
    /// redo snapshot); otherwise drops it. False when nothing was added.
    bool CommitUndo();
    /// Drops the held action.
    void DiscardUndo();

    /// The drag moves or reshapes objects: the kinds 2 to 8.
    bool IsObjectDrag() const { return mode >= 2 && mode <= 8; }
    CZM_UndoAction_Talvo* GetAction() const { return action_.get(); }
    bool HasAction() const { return action_ != nullptr; }

    CZM_PointD start;  // inches
    CZM_PointD current;  // inches
    double startAngle = 0.0;  // degrees
    int mode = 0;
    bool dragging = false;
    bool moved = false;  // a step has left the start point
    int stepCount = 0;  // raised while space moves the arrow tool's band; blocks the hand tool
    bool penDragged = false;  // a pen drag has left the 0.02 inch square around the press

private:
    CZM_TalvoWorkspaceUI* workspace_;
    std::unique_ptr<CZM_UndoAction_Talvo> action_;
};
