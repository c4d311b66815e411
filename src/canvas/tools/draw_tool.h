// CZM_TalvoToolUI_Draw: the Bezier pen. Each press places a node and dragging before the release
// pulls its handles; a press on the first node closes the path; Enter, Return, Escape or Delete
// end it (shift with Enter or Return closes it). With no path in progress a press on an end node
// of an existing path continues that path, on an inner node removes the node, and on a segment
// inserts one. The path is an ordinary shape named "<path>" on the current page; a path that ends
// with a single node is removed again, so a lone click leaves nothing.
//
// The document's tool record holds the path in progress, so the drawing survives a temporary
// tool (the hand tool while space is held) and continues afterwards. Every press that changes the
// path is one undo step.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/point.h"

#include <functional>
#include <memory>
#include <optional>

class CZM_TalvoDocument;
class CZM_TalvoObject;
class CZM_TalvoPage;
struct CZM_TalvoPathNode;
class CZM_UndoAction_Talvo;

class CZM_TalvoToolUI_Draw : public CZM_TalvoToolUI {
public:
    /// The canvas's drag mode while a node is placed.
    static constexpr int kModePlaceNode = 13;
    /// A drag counts once the pointer leaves this square around the press, inches.
    static constexpr double kDragThreshold = 0.02;

    explicit CZM_TalvoToolUI_Draw(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_Draw();

    /// The shape being drawn, or null.
    CZM_TalvoObject* GetPathInProgress() const;
    /// Undo or redo put back a path the pen drew: drawing goes on from its end.
    void AdoptPath(CZM_TalvoObject& shape);

    void FinishPendingWork() override;
    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    bool OnModifiersChanged(std::uint32_t modifiers) override;
    bool OnEnterKey() override;
    bool OnReturnKey() override;
    bool OnCancel() override;
    bool OnForwardDelete() override;
    bool OnArrowLeft() override { return MoveEndNode(-1.0, 0.0); }
    bool OnArrowRight() override { return MoveEndNode(1.0, 0.0); }
    bool OnArrowUp() override { return MoveEndNode(0.0, -1.0); }
    bool OnArrowDown() override { return MoveEndNode(0.0, 1.0); }
    void OnSuspend() override;
    void OnResume() override;
    CZM_TalvoToolUI* OnLastRelease() override;

private:
    // What a suspended drawing keeps until it resumes.
    struct Suspension {
        CZM_TalvoObject* shape = nullptr;  // compared, and used only once found again by id
        int shapeId = -1;
        int counter = 0;
    };

    CZM_TalvoPage* Page() const;
    CZM_TalvoDocument* Document() const;
    /// The path in progress when it is still on the current page; forgets it otherwise.
    CZM_TalvoObject* LiveShape();
    void SetShape(CZM_TalvoObject* shape);
    /// The point (inches) turned to a multiple of 45 degrees around the path's end node.
    CZM_PointD ConstrainToEnd(CZM_PointD point) const;
    double NodeTolerance() const;
    bool PressOnPath(CZM_TalvoObject& shape, CZM_PointD point);
    bool PressWithoutPath(CZM_TalvoPage& page, CZM_PointD point, bool& newShape);
    /// A node on a segment of an object that is not being drawn: one undo step.
    void InsertNodeInto(CZM_TalvoPage& page, CZM_TalvoObject& object, CZM_PointD storagePoint);
    void BeginNodeDrag(CZM_TalvoPage& page, CZM_PointD point, bool newShape);
    void DragStep(int vx, int vy);
    void PlaceNode();
    void HoverOnPath(CZM_TalvoObject& shape, CZM_PointD point);
    void HoverWithoutPath(CZM_TalvoPage& page, CZM_PointD point);
    /// One undo step around an edit of the path in progress.
    void EditPathAsOneStep(CZM_TalvoObject& shape, const std::function<void()>& edit);
    /// Undo steps keep the path without the rubber band that follows the pointer: it is taken
    /// off (keeping the handle the last node's drag pulled out) and put back around them.
    void StripRubberBand(CZM_TalvoObject& shape);
    void RestoreRubberBand(CZM_TalvoObject& shape);
    void RememberEditedPath(CZM_TalvoObject& shape);
    /// Hands the press's undo action to the workspace.
    void CommitPending(CZM_TalvoObject& shape);
    /// Deletes a path whose addition is in the undo history, as an undo step of its own.
    void RemoveRecorded(CZM_TalvoPage& page, CZM_TalvoObject& shape);
    void EndPath(bool close, bool redraw);
    void EndDrawing(bool redraw);
    bool MoveEndNode(double dx, double dy);
    void RepaintPath();

    bool onStartNode_ = false;
    bool onEndNode_ = false;
    bool continuing_ = false;
    bool pullFromCursor_ = false;  // the press took up a path at its end node
    bool takenUpAtStart_ = false;  // that end node was the path's first, and the path turned round
    CZM_PointD handleOffset_;  // inches from the pointer to the node a closing drag started on
    std::unique_ptr<Suspension> suspension_;
    std::unique_ptr<CZM_UndoAction_Talvo> pending_;  // opened by the press, committed at release
    int shapeId_ = -1;  // of the path in progress, to find it again safely
    int editedPathIndex_ = -1;  // the drawn path's place in the shape's path list
    std::optional<CZM_PointD> savedHandle_;  // storage units
};
