// Event routing of the canvas: pointer, wheel, key and gesture events reach the current tool here.
#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

/// The tool a lower-case shortcut letter picks.
std::optional<CZM_ToolKind> ShortcutTool(char32_t letter)
{
    // The match is by exact code point, so an upper-case 'V', or the 0 that OnRawKeyDown uses for
    // a key without text, falls to the default and picks no tool.
    switch (letter) {
    case U'a':
        return CZM_ToolKind::ArrowNode;
    case U'h':
        return CZM_ToolKind::Hand;
    case U'p':
        return CZM_ToolKind::DrawBezier;
    case U't':
        return CZM_ToolKind::Text;
    case U'v':
        return CZM_ToolKind::Arrow;
    case U'z':
        return CZM_ToolKind::Zoom;
    default:
        return std::nullopt;
    }
}

}  // namespace

// ---- Pointer

bool CZM_TalvoControlMatUI::OnMouseEntered()
{
    // OnMouseExited takes the cursor off the viewport, so coming back has to set the picture for
    // cursorId_ again.
    SetCursor(cursorId_, true);
    FollowPointer();
    return false;
}

bool CZM_TalvoControlMatUI::OnMouseExited()
{
    // Cleared before FollowPointer runs, so that call already finds no point over the view.
    pointerOverView_.reset();
    if (view_ != nullptr) {
        view_->viewport()->unsetCursor();
    }
    FollowPointer();
    return false;
}

bool CZM_TalvoControlMatUI::OnMouseDown(int x, int y, std::uint32_t modifiers)
{
    // Runs ahead of the early returns below, so a press joins the picture even when there is no
    // page or no tool takes it.
    JoinPictureBeside();
    if (workspace_ == nullptr || workspace_->GetCurrentPage() == nullptr) {
        return false;
    }
    workspace_->SetStatusMessage("");
    // Keys typed after a click on the canvas go to the window, not to the field that had them.
    if (QWidget* focused = QApplication::focusWidget();
        focused != nullptr && view_ != nullptr && focused->window() == view_->window()) {
        // Only a widget in the view's own window loses the focus. A field in another top-level
        // window, such as a separate dialog, keeps it.
        focused->clearFocus();
    }
    // A press during the preview stops here, but only after the status line was emptied and the
    // focus taken, so a click still has those two effects.
    if (previewShown_ || currentTool_ == nullptr) {
        return false;
    }
    // Most tools work over the objects layer: a scaled stand-in is made sharp first.
    if (!currentTool_->PressesOverStandIn()) {
        FinishSharpening();
    }
    // The stored point and the one the tool gets carry the same shift. With pointerDx_ 3 and
    // pointerDy_ 5, a press at (100, 40) is kept and passed on as (103, 45). It is set before
    // PassMatricesUnderPictureAhead, which therefore runs with the point of this press and not of
    // the last move.
    pointerOverView_ = CZM_Point<int> {x + pointerDx_, y + pointerDy_};
    PassMatricesUnderPictureAhead();
    return currentTool_->OnMouseDown(x + pointerDx_, y + pointerDy_, modifiers);
}

bool CZM_TalvoControlMatUI::OnMouseReleased(int x, int y, std::uint32_t modifiers)
{
    // The drag ends: no step is left to show the picture drawn beside.
    DropPictureBeside();
    // This check comes after the picture beside is dropped: a release that reaches no tool must
    // still end the drag's picture.
    if (previewShown_ || currentTool_ == nullptr) {
        return false;
    }
    pointerOverView_ = CZM_Point<int> {x + pointerDx_, y + pointerDy_};
    return currentTool_->OnMouseReleased(x + pointerDx_, y + pointerDy_, modifiers);
}

bool CZM_TalvoControlMatUI::OnMouseMoved(int x, int y, std::uint32_t modifiers)
{
    // The one path that answers true: with no view, or a hidden one, the move counts as dealt with
    // and nothing below runs.
    if (view_ == nullptr || !view_->isVisible()) {
        return true;
    }
    if (workspace_ == nullptr || workspace_->GetCurrentPage() == nullptr) {
        return false;
    }
    // Only the steps of the move pressed go on beside its picture.
    if (!moveBeforeFirstStep_ && !tools_->moving.IsActive()) {
        JoinPictureBeside();
    }
    // The position shown is the plain event point, without the pointerDx_ and pointerDy_ shift
    // that the tool gets below.
    ShowPointerPosition(CZM_Point<int> {x, y});
    // Every handler sees the point the cursor's picture points at, so that a drag starts and
    // ends under the same tip.
    pointerOverView_ = CZM_Point<int> {x + pointerDx_, y + pointerDy_};
    // The preview shuts out only the tool. The position and the ruler markers go on following the
    // pointer. The tool sees the move before the selection's picture is drawn ahead, so that
    // drawing starts from the state the tool has just left.
    if (!previewShown_ && currentTool_ != nullptr) {
        currentTool_->OnMouseMoved(x + pointerDx_, y + pointerDy_, modifiers);
        DrawSelectionPictureAheadUnder(x + pointerDx_, y + pointerDy_);
    }
    DrawRulerMarkers(true);
    return false;
}

// Tools learn of the end of a press from OnMouseReleased; this event is left unhandled.
bool CZM_TalvoControlMatUI::OnMouseUp(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/)
{
    return false;
}

bool CZM_TalvoControlMatUI::OnContextMenuClick(int /*x*/, int /*y*/)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    // The menus are placed in screen coordinates, so the cursor's global position is used and the
    // event's own view coordinates are ignored.
    const QPoint global = QCursor::pos();
    if (page->GetSelection().CountLeafObjects() == 0) {
        ShowDocumentMenu(global.x(), global.y());
    } else {
        ShowObjectMenu(global.x(), global.y());
    }
    return false;
}

bool CZM_TalvoControlMatUI::OnMouseHover(int x, int y, std::uint32_t modifiers)
{
    // The bounds are tested with the unshifted point, and the right and bottom edges still count
    // as inside: x equal to contentRect_.right passes, one more does not.
    if (x < 0 || y < 0 || x > contentRect_.right || y > contentRect_.bottom || previewShown_) {
        return false;
    }
    if (workspace_ == nullptr || workspace_->GetCurrentPage() == nullptr || currentTool_ == nullptr) {
        return false;
    }
    return currentTool_->OnMouseHover(x + pointerDx_, y + pointerDy_, modifiers);
}

bool CZM_TalvoControlMatUI::OnDoubleClick(int x, int y, std::uint32_t modifiers)
{
    // lastEvent_ keeps the raw view point, while the tool gets the shifted one.
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnDoubleClick(x + pointerDx_, y + pointerDy_, modifiers);
}

bool CZM_TalvoControlMatUI::OnTripleClick(int x, int y, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnTripleClick(x + pointerDx_, y + pointerDy_, modifiers);
}

bool CZM_TalvoControlMatUI::OnOtherMouseDown(int x, int y, int button, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    if (workspace_ == nullptr || workspace_->GetCurrentPage() == nullptr || currentTool_ == nullptr) {
        return false;
    }
    // Button 2 lends the Hand tool for the length of the drag. The test on previousTool_ keeps a
    // second press from saving the Hand over the real tool: with Arrow current, the first press
    // leaves Arrow in previousTool_ and Hand in currentTool_, and another press changes neither.
    // If there is no Hand tool, the current tool gets the drag itself.
    if (button == 2 && previousTool_ == nullptr) {
        if (CZM_TalvoToolUI* hand = GetTool(CZM_ToolKind::Hand); hand != nullptr) {
            previousTool_ = currentTool_;
            currentTool_ = hand;
        }
    }
    return currentTool_->OnOtherMouseDown(x, y, modifiers);
}

bool CZM_TalvoControlMatUI::OnOtherMouseDragged(int x, int y, int /*button*/, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnOtherMouseDragged(x, y, modifiers);
}

bool CZM_TalvoControlMatUI::OnOtherMouseUp(int x, int y, int /*button*/, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    if (currentTool_ == nullptr) {
        return false;
    }
    // The tool that ran the drag must hear of its end before GiveBackReplacedTool swaps
    // currentTool_, otherwise the release would go to a tool that never saw the press.
    currentTool_->OnOtherMouseUp(x, y, modifiers);
    GiveBackReplacedTool();
    return true;
}

// previousTool_ is set only while another tool stands in, and null means nothing is lent. A call
// with nothing lent does nothing, so the ends of drags and pinches can call this without asking
// first.
void CZM_TalvoControlMatUI::GiveBackReplacedTool()
{
    if (previousTool_ != nullptr) {
        currentTool_ = previousTool_;
        previousTool_ = nullptr;
    }
}

// ---- Gestures

bool CZM_TalvoControlMatUI::OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnMagnifyGestureBegin(x, y, amount, modifiers);
}

bool CZM_TalvoControlMatUI::OnMagnifyGestureEnd(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    if (currentTool_ == nullptr) {
        return false;
    }
    // The end goes to the tool that handled the pinch, before the swap back. Its answer is dropped
    // and the event is reported as unhandled.
    currentTool_->OnMagnifyGestureEnd(x, y, amount, modifiers);
    GiveBackReplacedTool();
    return false;
}

bool CZM_TalvoControlMatUI::OnMagnifyGesture(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnMagnifyGesture(x, y, amount, modifiers);
}

bool CZM_TalvoControlMatUI::OnMagnifyGestureCancel(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    if (currentTool_ == nullptr) {
        return false;
    }
    // The answer is taken before the tool is given back, because afterwards currentTool_ may point
    // to a different tool.
    const bool handled = currentTool_->OnMagnifyGestureCancel(x, y, amount, modifiers);
    // A pinch that zoomed the view gives the tool back however it ended.
    GiveBackReplacedTool();
    return handled;
}

// The rotate handlers leave previousTool_ alone, so unlike the magnify ones they have no tool to
// give back at the end or on a cancel.
bool CZM_TalvoControlMatUI::OnRotateGestureBegin(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnRotateGestureBegin(x, y, amount, modifiers);
}

bool CZM_TalvoControlMatUI::OnRotateGestureEnd(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnRotateGestureEnd(x, y, amount, modifiers);
}

bool CZM_TalvoControlMatUI::OnRotateGesture(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnRotateGesture(x, y, amount, modifiers);
}

bool CZM_TalvoControlMatUI::OnRotateGestureCancel(int x, int y, double amount, std::uint32_t modifiers)
{
    lastEvent_ = {x, y};
    return currentTool_ != nullptr && currentTool_->OnRotateGestureCancel(x, y, amount, modifiers);
}

// The zoom changes by a factor and not by an amount. A delta of 120 multiplies it by
// kWheelZoomStep, 60 by the square root of that, and -120 divides by it, so away from the limits a
// notch forth and a notch back cancel out.
bool CZM_TalvoControlMatUI::OnWheel(int delta, std::uint32_t modifiers, int x, int y)
{
    // Ctrl + wheel zooms, as on the desktop; Alt + wheel, which window managers often keep for
    // themselves, does the same where it gets through.
    if ((modifiers & (KeyModifier::Command | KeyModifier::Option)) == 0 || delta == 0
        || workspace_ == nullptr) {
        return false;
    }
    // One notch (120) zooms by the step; a touchpad's finer steps by their share of it. The
    // document keeps its zoom strictly inside the limits and keeps its own past them.
    double zoom = std::clamp(zoom_ * std::pow(kWheelZoomStep, delta / 120.0), kMinZoom, kMaxZoom);
    if (CZM_TalvoDocument* document = workspace_->GetDocument();
        document != nullptr && !document->SetZoom(zoom)) {
        // When the document refuses the value, its own zoom is read back, so that the view never
        // shows a zoom the document does not hold.
        zoom = document->GetZoom();
    }
    // A step the limits refuse leaves the view as it is: nothing is laid out or drawn again, so
    // the pictures kept for the undo of the last step, and a move's area still to be drawn, stand.
    if (zoom == zoom_) {
        return true;
    }
    // The point under the pointer stays under it: the view's centre moves with the zoom.
    double px = 0;
    double py = 0;
    // Has to run while the view still has the old zoom: it finds the document point now under the
    // pointer, which the new centre is worked out from.
    ViewToDocument(x, y, px, py);
    const double k = kPixelsPerInch * zoom;
    // Example: the view is 800 wide, the pointer at x = 200 lies over px = 5, and the new k is
    // 100. Then cx = 5 + (400 - 200) / 100 = 7, and point 5 is drawn 200 pixels left of the
    // middle, at 200 again.
    const double cx = px + (viewWidth_ * 0.5 - x) / k;
    const double cy = py + (viewHeight_ * 0.5 - y) / k;
    workspace_->SetZoomAt(zoom, cx, cy);
    return true;
}

// ---- Keys

bool CZM_TalvoControlMatUI::OnRawKeyDown(const CZM_KeyEvent& event)
{
    const QString text = QString::fromStdString(event.text);
    // The first whole code point is taken, so a character past the basic plane arrives as one
    // value and not as half a pair. A key without text gives 0.
    const char32_t character = text.isEmpty() ? 0 : text.toUcs4().value(0);
    // The tool comes first. A letter it takes ends here and never acts as a shortcut.
    if (currentTool_ != nullptr && currentTool_->OnKeyChar(character, event.modifiers)) {
        return true;
    }
    const CZM_TalvoDocument* document = workspace_ != nullptr ? workspace_->GetDocument() : nullptr;
    // While a text tool is chosen, no letter may switch tools, even one the tool did not take. The
    // kind is read from the document, since currentTool_ may be the Hand lent during a drag.
    if (document == nullptr || workspace_->GetCurrentPage() == nullptr
        || IsTextToolKind(document->GetToolData().currentTool)) {
        return false;
    }
    if (const std::optional<CZM_ToolKind> kind = ShortcutTool(character)) {
        workspace_->SelectToolById(*kind);
    }
    // The key is reported as unhandled even when it has just switched the tool.
    return false;
}

// Takes the codes that SpecialKeyCode gives. A listed key counts as handled whatever the tool
// answered, with one exception: Space passes on the answer of OnSpaceKey.
bool CZM_TalvoControlMatUI::OnSpecialKey(int character)
{
    switch (character) {
    case CanvasKey::Enter:
        OnEnterKey();
        return true;
    case CanvasKey::Backspace:
        OnBackspace();
        return true;
    case CanvasKey::Return:
        OnReturnKey();
        return true;
    case CanvasKey::Escape:
        OnEscapeKey();
        return true;
    case CanvasKey::Left:
        OnArrowLeft();
        return true;
    case CanvasKey::Right:
        OnArrowRight();
        return true;
    case CanvasKey::Up:
        OnArrowUp();
        return true;
    case CanvasKey::Down:
        OnArrowDown();
        return true;
    case CanvasKey::Space:
        return OnSpaceKey();
    case CanvasKey::ForwardDelete:
        OnForwardDelete();
        return true;
    default:
        return false;
    }
}

// Turns a Qt key into the code OnSpecialKey expects, with 0 for a key that has none. Qt's
// Key_Enter is the one on the keypad and Key_Return the main one, and they stay apart so that a
// tool can treat them differently.
int CZM_TalvoControlMatUI::SpecialKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Enter:
        return CanvasKey::Enter;
    case Qt::Key_Backspace:
        return CanvasKey::Backspace;
    case Qt::Key_Return:
        return CanvasKey::Return;
    case Qt::Key_Escape:
        return CanvasKey::Escape;
    case Qt::Key_Left:
        return CanvasKey::Left;
    case Qt::Key_Right:
        return CanvasKey::Right;
    case Qt::Key_Up:
        return CanvasKey::Up;
    case Qt::Key_Down:
        return CanvasKey::Down;
    case Qt::Key_Space:
        return CanvasKey::Space;
    case Qt::Key_Delete:
        return CanvasKey::ForwardDelete;
    default:
        return 0;
    }
}

bool CZM_TalvoControlMatUI::OnArrowLeft()
{
    return currentTool_ != nullptr && currentTool_->OnArrowLeft();
}

bool CZM_TalvoControlMatUI::OnArrowRight()
{
    return currentTool_ != nullptr && currentTool_->OnArrowRight();
}

bool CZM_TalvoControlMatUI::OnArrowUp()
{
    return currentTool_ != nullptr && currentTool_->OnArrowUp();
}

bool CZM_TalvoControlMatUI::OnArrowDown()
{
    return currentTool_ != nullptr && currentTool_->OnArrowDown();
}

bool CZM_TalvoControlMatUI::OnForwardDelete()
{
    return currentTool_ != nullptr && currentTool_->OnForwardDelete();
}

bool CZM_TalvoControlMatUI::OnBackspace()
{
    return currentTool_ != nullptr && currentTool_->OnBackspace();
}

bool CZM_TalvoControlMatUI::OnEnterKey()
{
    return currentTool_ != nullptr && currentTool_->OnEnterKey();
}

bool CZM_TalvoControlMatUI::OnReturnKey()
{
    return currentTool_ != nullptr && currentTool_->OnReturnKey();
}

// Escape has no key handler of its own in the tools: it arrives there as OnCancel.
bool CZM_TalvoControlMatUI::OnEscapeKey()
{
    return currentTool_ != nullptr && currentTool_->OnCancel();
}
