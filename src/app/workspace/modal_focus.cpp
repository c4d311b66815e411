#include "app/workspace/modal_focus.h"

#include "ui/base/as_widget.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

/// A window beside its opener: not a menu, a tool tip or a pop-up, and not a window without one.
bool IsOwnedWindow(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return window.parentWidget() != nullptr && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

}  // namespace

CZM_ModalFocusKeeper::CZM_ModalFocusKeeper(QWidget* fallback)
    : fallback_(fallback)
{
    qApp->installEventFilter(this);
    // A chooser followed at once by an options window leaves no focus worth keeping at the time
    // the second opens, so each window's own last control is what comes back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Remember(now); });
    Remember(QApplication::focusWidget());
}

CZM_ModalFocusKeeper::~CZM_ModalFocusKeeper()
{
    qApp->removeEventFilter(this);
}

bool CZM_ModalFocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::Hide) {
        return false;
    }
    QWidget* widget = AsWidget(watched);
    if (widget == nullptr) {
        return false;
    }
    if (type == QEvent::WindowActivate && widget->isWindow()) {
        lastActive_ = widget;
    } else if (type == QEvent::Hide && widget->isWindow()) {
        // A platform may take the keyboard from a window before it tells the window it hides:
        // the window that last had it is what counts.
        if (widget->isModal() || (IsOwnedWindow(*widget) && lastActive_ == widget)) {
            ReturnFocus(widget);
        }
    }
    return false;
}

void CZM_ModalFocusKeeper::Remember(QWidget* control)
{
    std::erase_if(lastFocus_, [](const LastFocus& last) { return last.window == nullptr; });
    if (control == nullptr) {
        return;
    }
    QWidget* window = control->window();
    const auto known = std::find_if(lastFocus_.begin(), lastFocus_.end(),
                                    [window](const LastFocus& last) { return last.window == window; });
    if (known != lastFocus_.end()) {
        known->control = control;
    } else {
        lastFocus_.push_back({window, control});
    }
}

void CZM_ModalFocusKeeper::ReturnFocus(QWidget* modal)
{
    QWidget* parent = modal->parentWidget();
    const QPointer<QWidget> opener = parent != nullptr ? parent->window() : fallback_.data();
    if (opener == nullptr) {
        return;
    }
    const auto known = std::find_if(lastFocus_.begin(), lastFocus_.end(),
                                    [&opener](const LastFocus& last) { return last.window == opener; });
    const QPointer<QWidget> control = known != lastFocus_.end() ? known->control : QPointer<QWidget>();
    // After the modal window has gone: while it is still being hidden the opener is blocked.
    QTimer::singleShot(0, this, [opener, control] {
        // Another modal window opened meanwhile keeps the keyboard.
        const QWidget* active = QApplication::activeModalWidget();
        if (opener == nullptr || !opener->isVisible() || (active != nullptr && active != opener)) {
            return;
        }
        opener->activateWindow();
        if (control != nullptr && control->window() == opener && control->isVisible()) {
            control->setFocus(Qt::ActiveWindowFocusReason);
        }
    });
}
