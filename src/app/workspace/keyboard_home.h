// Gives the keyboard back to the canvas when the control of the main window that has it goes
// away: it hides (its panel section folds or changes with the selection), goes grey, or is
// destroyed. Left to itself the toolkit hands the keys on along the tab order, to the zoom box,
// which then takes Ctrl+Z as its own undo while the arrows and Delete no longer reach the drawing.
// A control the user or the program gives the keyboard to keeps it: only a hand-on from a
// control that went away, or a return to a window whose control went away meanwhile, is turned
// to the canvas.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class CZM_KeyboardHome : public QObject {
public:
    /// `window` and `home` (not owned) may go away first; `home` is a control inside `window`.
    CZM_KeyboardHome(QWidget& window, QWidget& home);
    ~CZM_KeyboardHome() override;
    CZM_KeyboardHome(const CZM_KeyboardHome&) = delete;
    CZM_KeyboardHome& operator=(const CZM_KeyboardHome&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusChanged(const QWidget* old, QWidget* now);
    void CheckFocusLost();
    [[nodiscard]] bool Within(const QWidget* widget) const;
    [[nodiscard]] bool HeldControlGone() const;
    void GoHome();

    QPointer<QWidget> window_;
    QPointer<QWidget> home_;
    QPointer<QWidget> held_;  // the control of the window that last had the keyboard
    bool everHeld_ = false;  // a null `held_` then means that control was destroyed
    int reasonIn_ = -1;  // the reason of the focus-in event that came last, a Qt::FocusReason
};
