// CZM_TalvoToolUI: the base of every interactive canvas tool (arrow, node editing, text, zoom,
// hand, pen, shapes, ...). The canvas keeps one current tool and hands it the pointer, gesture and
// key events through the operations below; a tool overrides only what it cares about, and every
// default does nothing and answers false ("not handled"), so the canvas falls back to its own
// handling.
//
// Pointer operations take the point in canvas view pixels as the canvas delivers it and the
// modifier bits of KeyModifier (ui/dialogs/dialog.h). A drag is a press, any number of moves and a
// release (or a cancel): tools keep their drag as state between those calls and never wait in a
// loop of their own.
//
// Ownership: the canvas's tool box holds its tools as members and never deletes one through this
// base; the tool only refers to its canvas, through CZM_TalvoToolCanvas. The reference count tells the canvas
// how often a tool stands on its stack of temporary tools.
#pragma once

#include <cstdint>

class CZM_TalvoToolCanvas;

class CZM_TalvoToolUI {
public:
    explicit CZM_TalvoToolUI(CZM_TalvoToolCanvas& canvas)
        : canvas_(&canvas)
    { }
    CZM_TalvoToolUI(const CZM_TalvoToolUI&) = delete;
    CZM_TalvoToolUI& operator=(const CZM_TalvoToolUI&) = delete;

    // ---- Life on the canvas
    /// The canvas lets go of the tool: it ends its unfinished work (the pen ends its open path,
    /// a shape tool forgets the shape it drew last).
    virtual void FinishPendingWork() { }
    /// The user changed an option of the tool's option bar.
    virtual void OnOptionsChanged() { }
    /// A temporary tool is pushed over this one.
    virtual void OnSuspend() { }
    /// This tool is current again after the temporary tool above it was popped.
    virtual void OnResume() { }
    /// The last reference went away (see Release).
    virtual CZM_TalvoToolUI* OnLastRelease() { return this; }
    /// A temporary tool is being taken off the stack while this tool is current.
    virtual void OnToolPopped() { state_ = 0; }

    // ---- Pointer, view pixels
    /// Whether the tool's press may come while the view still shows a scaled stand-in of the page
    /// whose sharp drawing goes on. The canvas otherwise draws what is left of it before the
    /// press; a tool that says yes asks for it itself (CZM_TalvoToolCanvas::FinishSharpening) on
    /// the paths that draw from the objects layer.
    virtual bool PressesOverStandIn() const { return false; }
    virtual bool OnMouseDown(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    /// The button went up at the point.
    virtual bool OnMouseReleased(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    /// Every pointer movement over the canvas, button up or down: drag steps and hover feedback.
    virtual bool OnMouseMoved(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    /// The window's double click (the canvas delivers the pointer position); true consumes it.
    virtual bool OnMouseHover(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnDoubleClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnTripleClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    /// Buttons other than the first: press, move with the button down, release.
    virtual bool OnOtherMouseDown(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnOtherMouseDragged(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnOtherMouseUp(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }

    // ---- Gestures. Magnify amounts are relative to the gesture's start (1.0 unchanged);
    // rotate amounts are radians since the start.
    virtual bool OnMagnifyGestureBegin(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnMagnifyGestureEnd(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnMagnifyGesture(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnMagnifyGestureCancel(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnRotateGestureBegin(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnRotateGestureEnd(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnRotateGesture(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }
    virtual bool OnRotateGestureCancel(int /*x*/, int /*y*/, double /*amount*/, std::uint32_t /*modifiers*/)
    {
        return false;
    }

    /// The canvas composed the view anew on its own while the tool's drag goes on (the page's
    /// sharp drawing replaced its stand-in), wiping what the tool drew on it: the tool draws its
    /// feedback again.
    virtual void DrawFeedbackAgain() { }

    // ---- Keys
    /// The held modifiers changed; false lets the canvas pop a temporary tool.
    virtual bool OnModifiersChanged(std::uint32_t /*modifiers*/) { return false; }
    /// A typed character (Unicode code point) before the canvas looks for a tool shortcut.
    virtual bool OnKeyChar(std::uint32_t /*character*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnEnterKey() { return false; }
    virtual bool OnReturnKey() { return false; }
    /// Escape, or a drag the user cancelled.
    virtual bool OnCancel() { return false; }
    virtual bool OnForwardDelete() { return false; }
    /// Backspace deletes like forward delete unless a tool tells them apart.
    virtual bool OnBackspace() { return OnForwardDelete(); }
    virtual bool OnArrowLeft() { return false; }
    virtual bool OnArrowRight() { return false; }
    virtual bool OnArrowUp() { return false; }
    virtual bool OnArrowDown() { return false; }

    /// The Select All command: selects every selectable top-level object of the current page,
    /// redraws and tells the workspace; returns the workspace's answer (false without a page).
    virtual bool SelectAll();

    // ---- Reference count (the canvas's tool stack)
    CZM_TalvoToolUI* Retain()
    {
        ++references_;
        return this;
    }
    /// One reference less; at 0 the tool hears OnLastRelease and its answer is returned. The count
    /// never drops below 0: an unbalanced release changes nothing and calls nothing.
    CZM_TalvoToolUI* Release();
    int GetReferenceCount() const { return references_; }

    int GetState() const { return state_; }
    CZM_TalvoToolCanvas& Canvas() const { return *canvas_; }

protected:
    // Tools are never deleted through this base (the tool box holds them as members).
    ~CZM_TalvoToolUI() = default;

    void SetState(int state) { state_ = state; }

private:
    int state_ = 0;  // the tool's own state word
    CZM_TalvoToolCanvas* canvas_;  // not owned; fixed for the tool's life
    int references_ = 0;
};
