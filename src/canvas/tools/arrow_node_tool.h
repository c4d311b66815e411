// CZM_TalvoToolUI_ArrowNode: the node tool. It edits the outlines of the selected objects node by
// node: a press on a node selects it (Shift adds or removes it) and a drag moves the selected
// nodes, Option-drag first makes them cusps; a press on a segment bends it by the grabbed point;
// a press elsewhere draws a band that selects the nodes inside it; the arrow keys nudge the
// selected nodes and Delete removes them. Every drag and every nudge is one undo step, and Escape
// during a drag keeps what was done so far as that step.
//
// Held with Command over the pen tool it edits the path the pen is drawing, and returns to the
// pen when the key that brought it is released.
//
// The tool keeps its drag as state between the press, the moves and the release; the canvas's
// drag record holds the mode (14 node drag, 15 segment drag, 16 band).
#pragma once

#include "canvas/tools/node_finder.h"
#include "canvas/tools/tool_ui.h"
#include "foundation/strings/string_id.h"
#include "geometry/math/point.h"
#include "geometry/paths/path_hit.h"

#include <cstdint>
#include <memory>

class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_UndoAction_Talvo;

class CZM_TalvoToolUI_ArrowNode : public CZM_TalvoToolUI {
public:
    static constexpr int kModeNodeDrag = 14;
    static constexpr int kModeSegmentDrag = 15;
    static constexpr int kModeMarquee = 16;

    explicit CZM_TalvoToolUI_ArrowNode(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_ArrowNode();

    /// How near (1/96 inch) the pointer must be to grab a node or a segment: 4 and 2 units up to
    /// zoom 1, the preferences' distances above it.
    static double NodeReach(double zoom);
    static double SegmentReach(double zoom);
    /// Below zoom 1 every distance grows with the view, so that a node stays as easy to grab
    /// (4 pixels) at any zoom: 1 / zoom there, else 1.
    static double ReachScale(double zoom);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    /// Continues a drag, or shows which node or segment a press would take.
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    /// A double click is handled as a full click.
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    /// Option is the tool's own modifier: it keeps the tool current.
    bool OnModifiersChanged(std::uint32_t modifiers) override;
    /// During a drag: the changes so far stay, as one undo step.
    bool OnCancel() override;
    /// Deletes the selected nodes (one undo step); without any, the selected objects.
    bool OnForwardDelete() override;
    bool OnArrowLeft() override { return Nudge(-1, 0); }
    bool OnArrowRight() override { return Nudge(1, 0); }
    bool OnArrowUp() override { return Nudge(0, -1); }
    bool OnArrowDown() override { return Nudge(0, 1); }
    /// Selects every object and all their nodes.
    bool SelectAll() override;
    void OnToolPopped() override;
    void FinishPendingWork() override;

    /// Moves the selected nodes by (dx, dy) inches as one undo step; false without a page.
    bool NudgeNodes(double dx, double dy);

private:
    CZM_TalvoPage* Page() const;
    /// The pen's path while the tool is temporary over the pen, else null.
    CZM_TalvoObject* PenPath() const;
    bool FindHit(CZM_PointD point, CZM_TalvoNodeHit& hit) const;
    /// Opens the drag's undo step: the pen's path alone while editing it, else the whole page.
    void OpenAction(StringId title, CZM_TalvoObject& edited);
    void CommitAction();

    void DragNodes(const CZM_TalvoNodeHit& hit, CZM_PointD point, std::uint32_t modifiers);
    void DragSegment(const CZM_TalvoNodeHit& hit, CZM_PointD point);
    void BeginMarquee(CZM_PointD point);
    void MoveSelectedNodes(CZM_PointD point);
    void MoveSegmentHandle(CZM_PointD point);
    void TrackNodeMarquee(CZM_PointD point);
    /// Keeps the drag's changes as one undo step and shows the edited objects with their nodes.
    void FinishNodeDrag();
    void FinishSegmentDrag();
    void FinishNodeMarquee();
    void Hover(CZM_PointD point);
    bool Nudge(int dx, int dy);
    /// The document, the selected objects with their nodes and the selection frame.
    void RedrawWithNodes();

    std::unique_ptr<CZM_UndoAction_Talvo> action_;  // the step of the drag in progress
    CZM_TalvoPathHit segmentDrag_;  // the grabbed segment
    std::uint32_t optionFlags_ = 0;  // Option while an Option-drag of nodes runs
    bool firstMove_ = false;  // the drag has moved since the press
    bool editingPen_ = false;  // the drag edits the pen's path
};
