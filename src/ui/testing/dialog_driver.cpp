#include "ui/testing/dialog_driver.h"

#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"
#include "ui/testing/window_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A window still open this long after its script is taken for one that nobody will close.
constexpr int kLeftOpenMs = 10000;
// How often the window a script meant to close is looked at again, and its closing button
// pressed once more while it still shows.
constexpr int kRecheckMs = 200;

// The name of the timer a script waits on for its window, so that a test's end can find it.
constexpr char kWaitingScript[] = "CZM_DialogDriver waiting script";

/// The timer, owned by the application, that a script polls for its window on.
QTimer* WaitingScriptTimer()
{
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QLatin1StringView(kWaitingScript));
    return timer;
}

std::vector<std::string>& LeftOpen()
{
    static std::vector<std::string> windows;
    return windows;
}

/// The window's name as its interface file gives it (a window wrapped in a frame gives its
/// content's), and its title.
std::string WindowName(const QWidget& window)
{
    QString name = window.objectName();
    if (name.isEmpty()) {
        for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->objectName().isEmpty()) {
                name = child->objectName();
                break;
            }
        }
    }
    return (name.isEmpty() ? QStringLiteral("(unnamed)") : name).toStdString() + " \""
        + window.windowTitle().toStdString() + "\"";
}

/// Names the window on the error stream and among LeftOpen, and closes it as its close box does.
void CloseLeftOpen(QWidget& window, const char* why)
{
    std::string line = "the window " + WindowName(window) + " " + why;
    std::fprintf(stderr, "%s; closed with its close box\n", line.c_str());
    LeftOpen().push_back(std::move(line));
    QPointer<QWidget> alive = &window;
    (void)window.close();
    if (alive && alive->isVisible()) {
        alive->hide();  // a window that refuses its close box ends its loop as it hides
    }
}

/// Presses the button with the signature once more while the window stays the modal one, and
/// gives up on the window once kLeftOpenMs have passed.
void WatchUntilClosed(const QPointer<QWidget>& window, std::uint32_t closing)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, window, closing] {
        if (!window || !window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (clock->elapsed() > kLeftOpenMs) {
            timer->stop();
            timer->deleteLater();
            CloseLeftOpen(*window, "stayed open after its script");
            return;
        }
        // Not while a window the press opened waits over it.
        if (closing != 0 && QApplication::activeModalWidget() == window.data()) {
            CZM_DialogDriver(window.data()).Click(closing);
        }
    });
    timer->start(kRecheckMs);
}

}  // namespace

CZM_DialogDriver::CZM_DialogDriver(QWidget* window)
    : window_(window)
{ }

CZM_DialogDriver::CZM_DialogDriver(const CZM_Dialog& dialog)
    : window_(dialog.GetPaneView() != nullptr ? dialog.GetPaneView() : dialog.GetWindowRef())
{ }

void CZM_DialogDriver::WhenModalOpens(std::function<void(CZM_DialogDriver&)> script, int timeoutMs)
{
    auto* timer = WaitingScriptTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeoutMs, script = std::move(script)] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            // Focus moves (and the edits they commit) happen only in the active window. What
            // its showing left to do (its activation, the focus, its layout) is done first, as
            // it is before a user could click; a window manager activates it in its own time.
            if (!modal->isActiveWindow()) {
                modal->activateWindow();
            }
            if (!WaitForWindowManager(
                    [&modal] { return !modal || !modal->isVisible() || modal->isActiveWindow(); })) {
                std::fprintf(stderr, "the window %s never became active\n", WindowName(*modal).c_str());
            }
            QApplication::processEvents();
            if (!modal || !modal->isVisible()) {
                timer->start();  // a window that closed on its own: the next one is the script's
                return;
            }
            timer->deleteLater();
            CZM_DialogDriver driver(modal);
            script(driver);
            // A window the script pressed OK or Cancel in is seen to close.
            if (modal && modal->isVisible()) {
                WatchUntilClosed(modal, driver.closing_);
            }
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

void CZM_DialogDriver::WhenMenuOpens(std::function<void(QMenu&)> script, int timeoutMs)
{
    auto* timer = WaitingScriptTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeoutMs, script = std::move(script)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr && menu->isVisible()) {
            timer->stop();
            timer->deleteLater();
            script(*menu);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

bool CZM_DialogDriver::ChooseMenuItem(QMenu& menu, std::uint32_t command)
{
    for (QAction* action : menu.actions()) {
        if (MenuItemCommand(action) == command && action->isEnabled()) {
            menu.setActiveAction(action);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&menu, &press);
            return true;
        }
    }
    return false;
}

QWidget* CZM_DialogDriver::Find(std::uint32_t signature) const
{
    if (!window_) {
        return nullptr;
    }
    if (WidgetSignature(window_) == signature) {
        return window_;
    }
    // Panes of one window may share a signature: the one that shows, else one on a tab not
    // chosen, before a control its pane hid.
    QWidget* onOtherTab = nullptr;
    QWidget* hidden = nullptr;
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        if (WidgetSignature(widget) != signature) {
            continue;
        }
        if (widget->isVisibleTo(window_)) {
            return widget;
        }
        QWidget*& slot = widget->isHidden() ? hidden : onOtherTab;
        slot = slot != nullptr ? slot : widget;
    }
    return onOtherTab != nullptr ? onOtherTab : hidden;
}

bool CZM_DialogDriver::Click(std::uint32_t signature)
{
    if (signature == CommonCommand::Ok || signature == CommonCommand::Cancel) {
        closing_ = signature;
    }
    QWidget* widget = Find(signature);
    if (widget == nullptr || !widget->isEnabled()) {
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();  // a press and release inside the button, wherever its face is drawn
        return true;
    }
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QPointer<QWidget> target = widget;
    QApplication::sendEvent(widget, &press);
    if (target) {
        QApplication::sendEvent(widget, &release);
    }
    return true;
}

bool CZM_DialogDriver::Type(std::uint32_t signature, std::string_view text)
{
    QWidget* widget = Find(signature);
    if (widget == nullptr || !widget->isEnabled()) {
        return false;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr) {
        widget = combo->lineEdit();
    }
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->selectAll();
    } else if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        view->selectAll();
    }
    // The keys go where the keyboard focus went, as a user's do: an editable drop list's field
    // hands the focus to the list.
    QWidget* focused = widget->focusProxy() != nullptr ? widget->focusProxy() : widget;
    while (focused->focusProxy() != nullptr) {
        focused = focused->focusProxy();
    }
    const QString typed = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused, &press);
        QApplication::sendEvent(focused, &release);
    }
    return true;
}

bool CZM_DialogDriver::Choose(std::uint32_t signature, int index)
{
    auto* combo = qobject_cast<QComboBox*>(Find(signature));
    if (combo == nullptr || !combo->isEnabled() || index < 0 || index >= combo->count()) {
        return false;
    }
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return true;
}

bool CZM_DialogDriver::PressKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!window_) {
        return false;
    }
    QWidget* target = window_->focusWidget() != nullptr ? window_->focusWidget() : window_.data();
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
    QPointer<QWidget> alive = target;
    QApplication::sendEvent(target, &press);
    if (alive) {
        QApplication::sendEvent(target, &release);
    }
    return true;
}

bool CZM_DialogDriver::CloseBox()
{
    return window_ && window_->window()->close();
}

std::string CZM_DialogDriver::Text(std::uint32_t signature) const
{
    QWidget* widget = Find(signature);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text().toStdString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text().toStdString();
    }
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        return view->toPlainText().toStdString();
    }
    return widget != nullptr ? widget->property("text").toString().toStdString() : std::string();
}

bool CZM_DialogDriver::IsChecked(std::uint32_t signature) const
{
    auto* button = qobject_cast<QAbstractButton*>(Find(signature));
    return button != nullptr && button->isChecked();
}

bool CZM_DialogDriver::IsEnabled(std::uint32_t signature) const
{
    QWidget* widget = Find(signature);
    return widget != nullptr && widget->isEnabled();
}

void CZM_DialogDriver::CloseWindowsLeftOpen(int limitMs)
{
    static QPointer<QTimer> watch;
    delete watch.data();
    if (limitMs <= 0) {
        return;
    }
    watch = new QTimer(qApp);
    auto shown = std::make_shared<std::pair<QPointer<QWidget>, QElapsedTimer>>();
    QObject::connect(watch, &QTimer::timeout, watch, [shown, limitMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            shown->first.clear();
            return;
        }
        if (shown->first != modal) {
            shown->first = modal;
            shown->second.start();
        } else if (shown->second.elapsed() > limitMs) {
            shown->first.clear();
            CloseLeftOpen(*modal, "stayed open with no answer");
        }
    });
    watch->start(std::min(kRecheckMs, limitMs));
}

int CZM_DialogDriver::DropWaitingScripts()
{
    if (qApp == nullptr) {
        return 0;
    }
    int dropped = 0;
    for (QTimer* timer :
         qApp->findChildren<QTimer*>(QLatin1StringView(kWaitingScript), Qt::FindDirectChildrenOnly)) {
        // A stopped one has run its script and waits only for its deferred delete.
        dropped += timer->isActive() ? 1 : 0;
        delete timer;
    }
    return dropped;
}

std::vector<std::string> CZM_DialogDriver::TakeWindowsLeftOpen()
{
    return std::exchange(LeftOpen(), {});
}
