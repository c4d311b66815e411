// CZM_TalvoToolUI_Arrow: the selection tool, the canvas's default tool. A click picks an object
// (shift adds to the selection), a drag on empty space draws a rubber band, a drag on the
// selection moves it (with Option held at release it leaves moved copies instead), the eight
// grips scale, rotate or skew it, the arrow keys nudge it, Delete removes it, and trackpad
// gestures scale and rotate it. Every change is one undo step; Escape during a drag puts the
// selection back.
//
// The tool decides which operation a pointer drag performs; the geometry of each step is the
// canvas's (its selection-transform operations). A drag is a press, moves and a release.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "canvas/tools/transform_math.h"
#include "foundation/strings/string_id.h"
#include "objects/uniform_move.h"

class CZM_TalvoPage;

/// Grip sizes from the grip mode preference: basic 32 px pictures outside the frame, advanced
/// 6 px squares on it with an 8 px band around them for rotating and skewing.
CZM_GripMetrics ArrowGripMetrics(bool advanced);

class CZM_TalvoToolUI_Arrow : public CZM_TalvoToolUI {
public:
    /// Drag modes of the canvas while this tool drags.
    static constexpr int kModeRubberBand = 1;
    static constexpr int kModeFirstGrip = 2;  // 2 top-left ... 9 left, CZM_GripPosition order
    static constexpr int kModeLastGrip = 9;
    static constexpr int kModeRotateGesture = 4;

    explicit CZM_TalvoToolUI_Arrow(CZM_TalvoToolCanvas& canvas);

    static CZM_GripMetrics GetGripMetrics();
    static bool IsAdvancedGripMode();
    /// Hands each selected container's matrix down to its members, as a press does before a
    /// drag, and tells the document's autosave which objects' saved forms that changed: no step
    /// records the pass.
    static void PassSelectionMatricesDown(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page);

    /// A press on an empty spot clears the selection and starts a rubber band, both drawn over a
    /// stand-in of the page as well; a drag of the selection or of a grip makes it sharp first.
    bool PressesOverStandIn() const override { return true; }
    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    bool OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGesture(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureEnd(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureCancel(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGesture(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGestureEnd(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnRotateGestureCancel(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnCancel() override;
    bool OnForwardDelete() override;
    bool OnArrowLeft() override { return Nudge(0); }
    bool OnArrowRight() override { return Nudge(1); }
    bool OnArrowUp() override { return Nudge(2); }
    bool OnArrowDown() override { return Nudge(3); }

private:
    enum class GripAction { Move, MoveX, MoveY, Scale, Rotate, SkewX, SkewY };

    CZM_TalvoPage* Page() const;
    /// The grip set's meaning of a grip.
    GripAction ActionOf(CZM_GripPosition grip, int gripSet) const;
    /// Starts the grip's drag when a grip zone holds the view point; true when it took the press.
    bool TrackGripAtPoint(int vx, int vy, double x, double y);
    /// Whether a press on a grip at view (vx, vy), outside the selection's frame (x0, y0, w, h),
    /// lands on an unselected object at document (x, y), which then takes the press.
    bool GripYieldsToObject(int vx, int vy, int x0, int y0, int w, int h, double x, double y) const;
    void BeginGripDrag(CZM_GripPosition grip, int vx, int vy, double x, double y, bool onObject);
    /// Waits for the save of the transforms a move's press left to the canvas, and takes what it
    /// read: the release and Escape go back to what it saved.
    void TakeTheSave();
    void BeginRubberBand(double x, double y);
    void DragStep(int vx, int vy, std::uint32_t modifiers);
    void RubberBandStep(int vx, int vy);
    /// Draws the rubber band from the drag's start to its current point on the composed view.
    void DrawRubberBand();
    void DrawFeedbackAgain() override;
    /// Ends a grip or move drag; with `duplicate` a move leaves moved copies instead.
    void FinishTransform(bool duplicate);
    /// Selects what the band holds: wholly inside it, or with `touching` merely overlapping it.
    void FinishRubberBand(bool touching);
    /// The start of a trackpad gesture on the selection; false without one.
    bool BeginGesture(int mode, StringId name);
    bool DuplicateDraggedSelection();
    void Finish();
    bool Nudge(int direction);
    void HoverFeedback(int vx, int vy);
    void UpdateGripCursor(int vx, int vy, bool& handled);
    /// The selection's frame in view pixels; false without a page or selection.
    bool SelectionFrame(int& x0, int& y0, int& w, int& h) const;

    bool beganOnObject_ = false;
    // The page's lines to snap to are gathered at the drag's first step: a press that only
    // selects never reads the page's other objects.
    bool snapTargetsDue_ = false;
    // What saving the selection's transforms read of its objects when the drag began, which holds
    // while the page's tree and the selection's listing keep the revisions they had then.
    CZM_SavedTransformsReading dragRead_;
    std::uint64_t dragTreeRevision_ = 0;
    std::uint64_t dragMembership_ = 0;
    // Where the selection's matrices were last passed down with each object only moving
    // (CZM_TalvoSelection::PassesMatricesUnseen): the page's tree revision, the selection's
    // listing and the changes ever counted right after the pass. While all three stand, no
    // object changed since and each still only moves.
    struct UnseenPass {
        std::uint64_t tree = 0;
        std::uint64_t membership = 0;
        std::uint64_t changes = 0;
    };
    std::optional<UnseenPass> unseenPass_;
    // Where the last pass found no container, and so passed nothing, while nothing changed since:
    // whether it went unseen is whether each object is a plain shape of its own, which the save
    // of the press tells.
    std::optional<UnseenPass> plainPass_;
    // A scale or turn by a handle changes the objects at every step while the objects layer shows
    // them as the press found them: where they were drawn then, and the layer's count of drawings.
    std::optional<CZM_Bounds> gripReach_;
    std::uint64_t gripLayerDraws_ = 0;
    CZM_PointD bandLast_;  // the band corner at the previous step, inches
    bool bandShown_ = false;  // a step of the rubber band drew it: the view shows it
    bool bandTouching_ = false;
};
