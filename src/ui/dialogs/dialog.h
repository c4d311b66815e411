// CZM_Dialog: the base of every dialog, panel, palette and pane, the main window included. The
// object stands for a window built from its .ui file, or, as a pane, for one view cut out of such a
// file. It turns the window's events into calls of the virtual On* handlers; a modal dialog runs
// until a handler calls EndDialog with a result code (ui/base/four_char_code.h), which DoModal returns.
//
// Control hits (a click, a choice in a drop list, typing) reach OnCommand with the control's
// signature, first in the innermost pane and, when it does not handle them, in the dialog around it.
// Commands (menus, SendCommand) reach the pane and always the dialog around it too.
#pragma once

#include "foundation/strings/string_id.h"
#include "ui/base/rect.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CZM_Control;
class QEvent;
class QMimeData;

/// Modifier bits of mouse and key handlers. Command is the Ctrl key, Option the Alt key, Control the
/// Meta key (a click with it counts as a right click).
namespace KeyModifier {
inline constexpr std::uint32_t Command = 0x100;
inline constexpr std::uint32_t Shift = 0x200;
inline constexpr std::uint32_t Option = 0x800;
inline constexpr std::uint32_t Control = 0x1000;
}  // namespace KeyModifier

/// Window kinds and features of CZM_Dialog::CreateWindow.
namespace WindowFlag {
inline constexpr std::uint32_t MovableModal = 0x1;
inline constexpr std::uint32_t ShowNow = 0x2;
inline constexpr std::uint32_t CloseBox = 0x4;
inline constexpr std::uint32_t Resizable = 0x10;
inline constexpr std::uint32_t Sheet = 0x200000;
inline constexpr std::uint32_t Utility = 0x400000;
inline constexpr std::uint32_t Floating = 0x800000;
}  // namespace WindowFlag

/// A key as the key handlers see it.
struct CZM_KeyEvent {
    int key = 0;  // Qt's key code
    std::string text;  // UTF-8, empty for keys that type nothing
    std::uint32_t modifiers = 0;  // KeyModifier bits
};

class CZM_Dialog {
public:
    CZM_Dialog() = default;
    virtual ~CZM_Dialog();
    CZM_Dialog(const CZM_Dialog&) = delete;
    CZM_Dialog& operator=(const CZM_Dialog&) = delete;

    // --- Windows -------------------------------------------------------------------------------

    /// Builds the named window, calls OnInitDialog and, when it agrees, runs the window modally.
    /// Returns the EndDialog result; -1 when the window cannot be built, OnInitDialog refused, or
    /// the window was closed without an answer (its close box).
    virtual std::int32_t DoModal(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber);
    /// Builds the named window and calls OnInitDialog, returning its answer; shows nothing.
    bool CreateModeless(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber);
    /// Builds an empty window in code with WindowFlag bits; ShowNow shows it.
    bool CreateWindow(int x, int y, int width, int height, std::uint32_t flags, QWidget* parent);
    /// Runs an already built window modally (a sheet of its parent for the sheet kind).
    std::int32_t RunModal();
    /// Ends the dialog with a result. False, and the result -1, when no modal loop was running.
    /// The window goes away after the handler that called this returns.
    bool EndDialog(std::int32_t result);

    // --- Panes ---------------------------------------------------------------------------------

    /// Cuts the view {signature, dialog number} out of the named window and puts it into the parent
    /// view, at the placement or at (0, 0) with its designed size. Panes made this way get OnSize.
    virtual bool CreatePane(std::string_view windowName, std::uint32_t signature, const ZM_RECT* placement,
                            CZM_Dialog& parentDialog, QWidget* parentView, std::int32_t dialogNumber);
    /// The same for a pane that a container places (when `place` is set, at once).
    virtual bool CreatePaneInContainer(std::string_view windowName, std::uint32_t signature,
                                       const ZM_RECT* placement, CZM_Dialog& container,
                                       std::int32_t dialogNumber, bool place);
    /// The same for a pane placed nowhere yet.
    virtual bool CreatePaneDetached(std::string_view windowName, std::uint32_t signature,
                                    std::int32_t dialogNumber);
    /// Puts the child's pane into this dialog; without a placement it fills this dialog.
    virtual bool AddChildPane(CZM_Dialog& child, const ZM_RECT* placement);
    /// Takes this pane out of its parent without destroying it.
    virtual bool RemovePane();
    /// Makes the user pane {0, pane id} of a window this dialog's pane.
    bool AttachToUserPane(std::int32_t paneId, QWidget* window, std::int32_t dialogNumber);
    void EnablePane(bool enabled);

    // --- Handlers ------------------------------------------------------------------------------

    /// The part of the screen (global pixels) the window leaves in sight when it opens: a window
    /// with one opens beside it, or where the user last moved it in this session. None, the
    /// default: the window centres itself over its parent.
    virtual std::optional<ZM_RECT> AreaToKeepClear() const { return std::nullopt; }
    /// Whether, on a screen too small for its layout, the window shows its content scrolled with
    /// its buttons in sight (a dialog's does). A window that places controls by its own size
    /// instead keeps its whole layout, larger than the screen.
    virtual bool ScrollsOnSmallScreens() const { return true; }
    /// Sees every event of the window before dispatch; true swallows it.
    virtual bool PreTranslateEvent(QEvent*) { return false; }
    virtual bool InitControls() { return true; }
    virtual bool InitValues() { return true; }
    /// False refuses to open.
    virtual bool OnInitDialog() { return true; }
    /// Hides the pane or window, ends a running modal loop, destroys the window.
    virtual bool Close();
    virtual bool OnDraw() { return false; }
    virtual bool OnDrawPane() { return true; }
    virtual bool OnCommand(std::uint32_t /*command*/) { return false; }
    virtual void OnActivate(bool /*activated*/) { }
    virtual bool OnSize(int /*width*/, int /*height*/) { return false; }
    virtual bool OnMove(int /*left*/, int /*top*/) { return false; }
    // Mouse handlers get global coordinates and KeyModifier bits.
    virtual bool OnDoubleClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnMouseDown(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnMouseUp(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnRightMouseDown(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnRightMouseUp(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnMouseMove(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual void OnDropFile(const std::filesystem::path& /*file*/, int /*x*/, int /*y*/) { }
    /// A drop: files go to OnDropFile sorted by name ignoring case, other data to
    /// OnDropPasteboardItem format by format until one takes it.
    virtual void OnDragReceive(const QMimeData& data, int x, int y);
    virtual int OnDragEnter(const QMimeData&) { return 0; }
    virtual int OnDragWithin(const QMimeData&) { return 0; }
    virtual bool OnKeyDown(const CZM_KeyEvent&) { return false; }
    /// Key repeats also keep their standard handling.
    virtual bool OnKeyRepeat(const CZM_KeyEvent&) { return false; }
    virtual bool OnKeyUp(const CZM_KeyEvent&) { return false; }
    virtual void OnOpenFile(const std::filesystem::path&) { }
    virtual bool OnDropPasteboardItem(const QMimeData&, std::string_view /*format*/, int /*x*/, int /*y*/)
    {
        return false;
    }
    virtual bool OnModifiersChanged(std::uint32_t /*modifiers*/) { return false; }
    /// Events of the program's own types (QEvent::User and above).
    virtual bool OnOtherEvent(QEvent*) { return false; }
    /// The keyboard focus or the last hit moved between controls (signatures, 0 for none).
    virtual void OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t /*previousControl*/) { }

    // --- Controls and commands -----------------------------------------------------------------

    /// Binds a control object to the control {signature, dialog number} of this dialog. A missing
    /// control is logged (the window gallery fails on it) and returns false.
    bool AttachControl(std::uint32_t signature, CZM_Control& control);
    void SetFocusControl(std::uint32_t signature);
    /// Delivers a command as a menu would: to this dialog and, from a pane, on to the one around it.
    bool SendCommand(std::uint32_t command);
    /// Routes a widget's user actions to this dialog as control hits. Windows and panes do it for
    /// every widget with a signature; controls created in code do it through BindCreated.
    void RouteControlHits(QWidget* widget);
    /// Delivers a hit of the widget to the innermost dialog around it, as a user's action would.
    static void DeliverControlHit(QWidget* widget) { DeliverHitFrom(widget); }

    // --- Window state --------------------------------------------------------------------------

    void SetTitle(std::string_view title);
    void SetTitleById(StringId stringId);
    void EnableDragAndDrop(bool on);
    void Show(bool visible = true);
    void Hide() { Show(false); }
    bool IsVisible() const;
    void Activate(bool on);
    void BringToFront();
    /// Returns a zoomed (maximized) window to its standard size, without bringing it to the front.
    void ZoomOut();
    void DestroyWindow();

    QWidget* GetWindowRef() const { return window_.data(); }
    QWidget* GetPaneView() const { return paneView_.data(); }
    std::int32_t GetDialogNumber() const { return dialogNumber_; }
    std::int32_t GetResult() const { return result_; }
    bool IsRunning() const { return running_; }
    bool IsPane() const { return pane_; }
    bool IsClosing() const { return closing_; }

    // --- Geometry (pixels; window rectangles are global, pane ones local) ------------------------

    bool GetContentRect(ZM_RECT& rect) const;
    /// Where the mouse is now, in the coordinates of the window's content; false without a window.
    bool GetMouseLocation(int& x, int& y) const;
    bool GetPosition(int& left, int& top) const;
    bool MoveTo(int left, int top);
    bool SetLeft(int left);
    bool CenterOnMainScreen();
    bool SetStructureRect(const ZM_RECT& rect);
    bool GetStructureRect(ZM_RECT& rect) const;
    /// The window shows at the frame SetStructureRect last gave it, or waits for the window
    /// manager to frame it there: nothing has moved or sized it since.
    bool StandsAtStructureRect() const;
    bool GetClientRect(ZM_RECT& rect) const;
    bool GetClientSize(int& width, int& height) const;
    int GetClientWidth() const;
    int GetClientHeight() const;
    /// A pane's frame, or a window's frame (title bar included) takes this size.
    bool SetClientSize(int width, int height);
    /// A pane's frame, or a window's content takes this width or height.
    bool SetClientWidth(int width);
    bool SetClientHeight(int height);

    /// The dialog whose window or pane the widget is, or null.
    static CZM_Dialog* FromRootWidget(const QWidget* widget);

private:
    friend class DialogEventFilter;
    friend class DialogWindow;

    bool BuildWindow(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber);
    bool CutPane(std::string_view windowName, std::uint32_t signature, std::int32_t dialogNumber,
                 bool geometryEvents);
    void Install(QWidget* root, bool geometryEvents);
    void Uninstall();
    std::int32_t RunLoop();
    void DeliverHit(QWidget* widget);
    bool DispatchHit(std::uint32_t signature);
    CZM_Dialog* Enclosing() const;
    void HandleKeyPress(int key);
    /// Clicks the window's enabled, visible default push button, if it has one.
    void PressDefaultButton();
    static void DeliverHitFrom(QWidget* widget);

    std::string windowName_;
    QPointer<QWidget> window_;
    QPointer<QWidget> paneView_;
    QPointer<QWidget> parentWindow_;
    QPointer<QWidget> eventRoot_;  // the widget the event filter watches
    std::unique_ptr<QObject> filter_;
    std::uint32_t creationFlags_ = 0;
    std::int32_t result_ = -1;
    std::int32_t dialogNumber_ = 0;
    std::uint32_t focusControl_ = 0;
    bool borrowed_ = false;
    bool running_ = false;
    bool pane_ = false;
    bool closing_ = false;
    bool geometryEvents_ = false;
    bool dragAndDrop_ = false;
};

/// Every failed AttachControl since the last call, as "IDD_NAME: sig" lines.
std::vector<std::string> TakeAttachFailures();
