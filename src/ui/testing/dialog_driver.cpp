#include "ui/testing/dialog_driver.h"

#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"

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

CZM_DialogDriver::CZM_DialogDriver(QWidget* window)
    : window_(window)
{ }

CZM_DialogDriver::CZM_DialogDriver(const CZM_Dialog& dialog)
    : window_(dialog.GetPaneView() != nullptr ? dialog.GetPaneView() : dialog.GetWindowRef())
{ }

void CZM_DialogDriver::WhenModalOpens(std::function<void(CZM_DialogDriver&)> script, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeoutMs, script = std::move(script)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // Focus moves (and the edits they commit) happen only in the active window.
            if (!modal->isActiveWindow()) {
                modal->activateWindow();
                QApplication::processEvents();
            }
            CZM_DialogDriver driver(modal);
            script(driver);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

void CZM_DialogDriver::WhenMenuOpens(std::function<void(QMenu&)> script, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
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
