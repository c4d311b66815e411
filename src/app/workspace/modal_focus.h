// Gives the keyboard back to the window that opened a modal window once it closes, and inside it
// to the control that had it; the same for a window of the program's own (the library window)
// that closes or hides while it has the keyboard. A window manager gives the window back itself;
// without one (a bare X server, some kiosk sessions) focus stays with the closed window, and once
// the window is active again Qt hands the keys to its first field instead of the canvas, so
// shortcuts and tool letters stop working while the menus still do.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

class CZM_ModalFocusKeeper : public QObject {
public:
    /// Watches every modal window of the application, and every window with a parent that hides
    /// while it is the one that last had the keyboard; `fallback` (not owned, may go away first) takes the
    /// focus back from a modal window that has no parent.
    explicit CZM_ModalFocusKeeper(QWidget* fallback);
    ~CZM_ModalFocusKeeper() override;
    CZM_ModalFocusKeeper(const CZM_ModalFocusKeeper&) = delete;
    CZM_ModalFocusKeeper& operator=(const CZM_ModalFocusKeeper&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LastFocus {
        QPointer<QWidget> window;
        QPointer<QWidget> control;
    };

    void Remember(QWidget* control);
    void ReturnFocus(QWidget* modal);

    QPointer<QWidget> fallback_;
    QPointer<QWidget> lastActive_;  // the window that last became the active one
    std::vector<LastFocus> lastFocus_;  // per window, the control that last had the keyboard
};
