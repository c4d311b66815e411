#include "app/workspace/keyboard_home.h"

#include "ui/base/as_widget.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

CZM_KeyboardHome::CZM_KeyboardHome(QWidget& window, QWidget& home)
    : window_(&window)
    , home_(&home)
{
    // The reason comes with the focus-in event alone; the change itself is told after it.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
    if (QWidget* focused = QApplication::focusWidget(); Within(focused)) {
        held_ = focused;
        everHeld_ = true;
    }
}

CZM_KeyboardHome::~CZM_KeyboardHome()
{
    qApp->removeEventFilter(this);
}

bool CZM_KeyboardHome::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && AsWidget(watched) != nullptr) {
        reasonIn_ = static_cast<const QFocusEvent*>(event)->reason();
    }
    return false;
}

void CZM_KeyboardHome::FocusChanged(const QWidget* old, QWidget* now)
{
    const int reason = std::exchange(reasonIn_, -1);
    if (now == nullptr) {
        // A control destroyed while it has the keyboard leaves it with nothing. Whether that is
        // what happened shows once the control is gone, after its destructor has run. The home
        // letting go (the canvas hands the keys to the window at a press) leaves nothing to take
        // back, and a call posted then would make the press's drag wait for it (see the canvas's
        // picture drawn beside the events).
        if (old != home_) {
            QTimer::singleShot(0, this, [this] { CheckFocusLost(); });
        }
        return;
    }
    if (!Within(now)) {
        return;
    }
    // The toolkit hands the keys on along the tab order when their control hides or goes grey,
    // and picks the first control of the tab order for a window coming back whose control went.
    const bool handedOn = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ActiveWindowFocusReason;
    if (handedOn && now != held_ && now != home_ && HeldControlGone()) {
        GoHome();
        return;
    }
    held_ = now;
    everHeld_ = true;
}

void CZM_KeyboardHome::CheckFocusLost()
{
    if (window_ != nullptr && window_->isActiveWindow() && QApplication::focusWidget() == nullptr
        && HeldControlGone()) {
        GoHome();
    }
}

bool CZM_KeyboardHome::Within(const QWidget* widget) const
{
    return widget != nullptr && window_ != nullptr && (widget == window_ || window_->isAncestorOf(widget));
}

bool CZM_KeyboardHome::HeldControlGone() const
{
    if (!everHeld_) {
        return false;
    }
    return held_ == nullptr || !held_->isVisible() || !held_->isEnabled() || !Within(held_);
}

void CZM_KeyboardHome::GoHome()
{
    if (home_ != nullptr && home_->isVisible() && home_->isEnabled()) {
        home_->setFocus(Qt::OtherFocusReason);
    }
}
