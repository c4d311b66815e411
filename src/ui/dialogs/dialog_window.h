// The window class of every dialog and the event filter that feeds a dialog's handlers. Private to
// the dialog code; nothing outside src/ui/dialogs includes this.
#pragma once

#include "ui/base/rect.h"

#include <QDialog>
#include <QObject>

#include <cstdint>
#include <optional>

class CZM_Dialog;

/// KeyModifier bits (dialog.h) of Qt's modifiers: Ctrl is Command, Alt is Option, Meta is Control.
std::uint32_t KeyModifierBits(Qt::KeyboardModifiers modifiers);

/// A QDialog whose close box, Esc and Return go to the dialog object instead of Qt's defaults.
class DialogWindow final : public QDialog {
    Q_OBJECT
public:
    DialogWindow(CZM_Dialog* owner, QWidget* parent);
    void Forget() { owner_ = nullptr; }
    /// Shows the window inside the work area of its screen, title bar included.
    void setVisible(bool visible) override;
    /// Puts the window's frame, title bar included, at the rectangle (global pixels). Until the
    /// window manager has framed the window, its title bar and borders are taken to be another
    /// window's, and the frame is put right once its own are known and the window manager has
    /// given the window the size and place asked, whatever it reported in between, unless the
    /// program has moved or sized the window since.
    void PlaceFrame(const QRect& frame);
    /// Whether the window shows at the frame PlaceFrame last put it at, or waits to be framed
    /// there: neither the user nor the fitting to the work area has moved or sized it since.
    bool StandsAtPlacedFrame() const;

protected:
    bool event(QEvent* event) override;
    /// Watches the window's exposure for its frame.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Fits the window again once the window manager has put its frame round it (a moment after
    /// it shows), or given it its own size after it was maximised: only then are the title bar's
    /// and borders' sizes known. Until then each move, resize, exposure or change of state of the
    /// window asks again (AskFrameCheck); without a window manager nothing ever comes.
    void FitOnceFramed();
    /// Runs FitOnceFramed once the event being handled is done, while the window waits for it.
    void AskFrameCheck();
    /// Moves the window beside the area its dialog keeps clear (global pixels), or where the user
    /// last moved it.
    void PlaceBeside(const ZM_RECT& kept);
    /// A window placed beside its area that the user moved is remembered there for the session.
    void RememberMoveByUser();
    /// On a screen too small for the window's layout, puts the content into a scrolled area with
    /// the row of buttons at the bottom kept below it, in sight.
    void ScrollWhereTheScreenIsTooSmall();

    CZM_Dialog* owner_;
    std::optional<QPoint> placedAt_;  // where PlaceBeside and the fitting left the frame
    // PlaceFrame's frame and the content's place it gave, until the window is framed or the
    // program moves or sizes it elsewhere.
    std::optional<std::pair<QRect, QRect>> wantedFrame_;
    std::optional<QRect> placedFrame_;  // PlaceFrame's last frame
    // The frame the window had when it came back from maximised, until the window manager gives
    // it its own size: a frame still that large fits the screen and tells nothing yet.
    std::optional<QRect> restoredFrom_;
    bool awaitingFrame_ = false;  // shown, or restored, and not yet fitted to its frame
    bool frameCheckAsked_ = false;
};

/// Watches a dialog's window or pane view and calls the dialog's handlers.
class DialogEventFilter final : public QObject {
    Q_OBJECT
public:
    explicit DialogEventFilter(CZM_Dialog& owner);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Dispatch(QEvent* event);
    bool DispatchMouse(QEvent* event);
    bool DispatchKey(QEvent* event);
    bool DispatchDrag(QEvent* event);
    void FocusChanged(QWidget* now);
    /// A key pressed or released while the focus is in one of the window's controls: a window
    /// that asked for it (TakeKeysBeforeControls) sees it before the control does, as it would
    /// see it on the window itself. Text fields, lists and sliders keep their keys, and a pane of
    /// its own inside the window takes the keys of its controls.
    bool FilterChildKey(QObject* watched, QEvent* event);

    CZM_Dialog& owner_;
    /// The last key event given to the dialog from a control, told apart from a later event at
    /// the same address by what it carries.
    struct Forwarded {
        const QEvent* event = nullptr;
        int type = 0;
        int key = 0;
        unsigned long long timestamp = 0;
    } forwarded_;
};
