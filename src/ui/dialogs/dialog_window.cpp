#include "ui/dialogs/dialog_window.h"

#include "ui/base/as_widget.h"
#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/dialog_scrolling.h"
#include "ui/system/window_placement.h"
#include "ui/system/work_area.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace {

constexpr int kBesideGap = 12;  // pixels between a window and the area it keeps clear

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

/// The modifiers after a modifier key went down or up (the event reports the state before).
Qt::KeyboardModifiers ModifiersAfter(const QKeyEvent& key)
{
    Qt::KeyboardModifiers state = key.modifiers();
    Qt::KeyboardModifier changed = Qt::NoModifier;
    switch (key.key()) {
    case Qt::Key_Shift:
        changed = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        changed = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        changed = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        changed = Qt::MetaModifier;
        break;
    default:
        break;
    }
    return key.type() == QEvent::KeyPress ? (state | changed) : (state & ~changed);
}

}  // namespace

std::uint32_t KeyModifierBits(Qt::KeyboardModifiers modifiers)
{
    std::uint32_t bits = 0;
    if (modifiers & Qt::ControlModifier) {
        bits |= KeyModifier::Command;
    }
    if (modifiers & Qt::ShiftModifier) {
        bits |= KeyModifier::Shift;
    }
    if (modifiers & Qt::AltModifier) {
        bits |= KeyModifier::Option;
    }
    if (modifiers & Qt::MetaModifier) {
        bits |= KeyModifier::Control;
    }
    return bits;
}

DialogWindow::DialogWindow(CZM_Dialog* owner, QWidget* parent)
    : QDialog(parent)
    , owner_(owner)
{ }

void DialogWindow::setVisible(bool visible)
{
    if (!visible || isVisible()) {
        if (!visible && isVisible()) {
            RememberMoveByUser();
        }
        QDialog::setVisible(visible);
        return;
    }
    // Sized first, so that the dialog centres itself over its parent at the size it shows with;
    // placed after, as the centring knows nothing of the title bar's height. A window placed
    // beside an area takes the size its layout gives it now, as showing would, to be placed by it.
    const std::optional<ZM_RECT> kept = owner_ != nullptr ? owner_->AreaToKeepClear() : std::nullopt;
    if (kept && !testAttribute(Qt::WA_Resized)) {
        adjustSize();
    }
    ScrollWhereTheScreenIsTooSmall();
    ShrinkWindowToWorkArea(*this);
    if (kept) {
        PlaceBeside(*kept);
    }
    QDialog::setVisible(true);
    FitWindowToWorkArea(*this);
    if (kept) {
        placedAt_ = pos();
    }
    // The frame tells of itself by a move, a resize or an exposure of the window, however long
    // a busy machine's window manager takes.
    if (QWindow* handle = windowHandle()) {
        handle->installEventFilter(this);
    }
    awaitingFrame_ = true;
    FitOnceFramed();
}

void DialogWindow::PlaceFrame(const QRect& frame)
{
    const bool framed = FrameMargins(*this).has_value();
    setGeometry(frame.marginsRemoved(WindowDecoration(*this)));
    placedFrame_ = frame;
    if (framed) {
        wantedFrame_.reset();
    } else {
        wantedFrame_.emplace(frame, geometry());
    }
}

bool DialogWindow::StandsAtPlacedFrame() const
{
    if (!isVisible() || !placedFrame_) {
        return false;
    }
    return wantedFrame_ ? wantedFrame_->second == geometry() : frameGeometry() == *placedFrame_;
}

void DialogWindow::PlaceBeside(const ZM_RECT& kept)
{
    // A move before the window shows keeps QDialog from centring it over its parent.
    if (const std::optional<QPoint> moved = MovedWindowPlace(owner_->windowName_)) {
        move(*moved);
        return;
    }
    const QRect area(QPoint(kept.left, kept.top), QPoint(kept.right - 1, kept.bottom - 1));
    const QSize frame = size().grownBy(WindowDecoration(*this));
    move(FramePlaceBeside(area, frame, WorkAreaFor(area), kBesideGap));
}

void DialogWindow::ScrollWhereTheScreenIsTooSmall()
{
    if (owner_ == nullptr || !owner_->ScrollsOnSmallScreens()) {
        return;
    }
    // A dialog opens over its parent, on the parent's screen.
    const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect place = over != nullptr ? over->frameGeometry() : geometry();
    const QSize room = WorkAreaFor(place).size().shrunkBy(WindowDecoration(*this));
    (void)ScrollContentBeyondRoom(*this, room);
}

void DialogWindow::RememberMoveByUser()
{
    if (owner_ != nullptr && placedAt_ && pos() != *placedAt_) {
        RememberMovedWindowPlace(owner_->windowName_, pos());
    }
    placedAt_.reset();
}

void DialogWindow::FitOnceFramed()
{
    if (!awaitingFrame_ || !isVisible()) {
        return;
    }
    // A maximised window is the window manager's to fit; it is fitted here when it comes back
    // to its own size (changeEvent).
    const bool framed = FrameMargins(*this).has_value();
    const bool stillLarge = restoredFrom_ && frameGeometry() == *restoredFrom_;
    if (!stillLarge) {
        restoredFrom_.reset();
    }
    if (!framed || stillLarge || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        return;
    }
    // The window manager may first tell of the frame with a size or place it has not yet given
    // up for the one PlaceFrame asked: the frame is put right once it has given that, by its own
    // borders.
    if (wantedFrame_) {
        if (wantedFrame_->second != geometry()) {
            return;
        }
        const QRect frame = wantedFrame_->first;
        wantedFrame_.reset();
        setGeometry(frame.marginsRemoved(WindowDecoration(*this)));
    }
    const QRect placed = geometry();
    const QRect frame = frameGeometry();
    if (!WorkAreaFor(frame).contains(frame)) {
        FitWindowToWorkArea(*this);
    }
    // The window manager has placed the frame: a move from here on is the user's.
    if (placedAt_) {
        placedAt_ = pos();
    }
    // Inside the work area, or as near as its size lets it be, the window is fitted; a fit that
    // moved it is looked at again as the window manager answers it.
    if (geometry() == placed) {
        awaitingFrame_ = false;
    }
}

void DialogWindow::AskFrameCheck()
{
    if (!awaitingFrame_ || frameCheckAsked_) {
        return;
    }
    // After the event that asked: the window's geometry is then what the window manager gave.
    frameCheckAsked_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            frameCheckAsked_ = false;
            FitOnceFramed();
        },
        Qt::QueuedConnection);
}

bool DialogWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // The window manager's news comes as spontaneous events; a move or resize by the program
        // itself, sent as it happens, leaves the window where that put it.
        if (wantedFrame_ && !event->spontaneous() && geometry() != wantedFrame_->second) {
            wantedFrame_.reset();
        }
        AskFrameCheck();
    }
    return QDialog::event(event);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        AskFrameCheck();
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const auto was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((was & large) && !(windowState() & large)) {
        restoredFrom_ = frameGeometry();
        awaitingFrame_ = true;
    }
    AskFrameCheck();
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    if (owner_ != nullptr && owner_->eventRoot_ == this && !owner_->pane_) {
        if (owner_->Close()) {
            event->accept();
            return;
        }
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool ends = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (owner_ != nullptr && ends && event->modifiers() == Qt::NoModifier) {
        owner_->HandleKeyPress(key);
        event->accept();
        return;
    }
    // Not through the dialog's own handling, which would close the window on Escape.
    QWidget::keyPressEvent(event);  // NOLINT(bugprone-parent-virtual-call)
}

DialogEventFilter::DialogEventFilter(CZM_Dialog& owner)
    : owner_(owner)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    // Keys go to the focused control first; the dialog would not hear those a control takes.
    qApp->installEventFilter(this);
}

namespace {

/// Set on a window that hears its controls' keys first.
constexpr char kKeysFirstProperty[] = "marloKeysBeforeControls";

/// Whether the control uses keys of its own: it edits text, or moves in a list or a range.
bool KeepsItsKeys(const QWidget& widget)
{
    if (qobject_cast<const QAbstractItemView*>(&widget) != nullptr
        || qobject_cast<const QAbstractSlider*>(&widget) != nullptr
        || qobject_cast<const QComboBox*>(&widget) != nullptr) {
        return true;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr;
}

}  // namespace

void TakeKeysBeforeControls(CZM_Dialog& dialog)
{
    if (QWidget* window = dialog.GetWindowRef()) {
        window->setProperty(kKeysFirstProperty, true);
    }
}

bool DialogEventFilter::FilterChildKey(QObject* watched, QEvent* event)
{
    QWidget* root = owner_.eventRoot_.data();
    QWidget* widget = AsWidget(watched);
    if (root == nullptr || widget == nullptr || widget == root || !root->property(kKeysFirstProperty).toBool()
        || !root->isAncestorOf(widget) || KeepsItsKeys(*widget)) {
        return false;
    }
    for (QWidget* up = widget; up != nullptr && up != root; up = up->parentWidget()) {
        if (CZM_Dialog::FromRootWidget(up) != nullptr) {
            return false;  // the pane's own dialog takes it
        }
    }
    if (!owner_.pane_ && (owner_.creationFlags_ & WindowFlag::Sheet) != 0
        && (owner_.creationFlags_ & WindowFlag::MovableModal) == 0) {
        return false;
    }
    const auto& key = *static_cast<const QKeyEvent*>(event);
    forwarded_ = {event, int(event->type()), key.key(), key.timestamp()};
    return owner_.PreTranslateEvent(event) || DispatchKey(event);
}

void DialogEventFilter::FocusChanged(QWidget* now)
{
    QWidget* root = owner_.eventRoot_.data();
    if (root == nullptr || now == nullptr || (now != root && !root->isAncestorOf(now))) {
        return;
    }
    // The control is the nearest widget with a signature; its dialog must be this one (the focus
    // may sit in a pane of its own inside this window).
    std::uint32_t signature = 0;
    for (QWidget* widget = now; widget != nullptr; widget = widget->parentWidget()) {
        if (signature == 0) {
            signature = WidgetSignature(widget);
        }
        if (CZM_Dialog* dialog = CZM_Dialog::FromRootWidget(widget)) {
            if (dialog == &owner_) {
                owner_.SetFocusControl(signature);
            }
            return;
        }
    }
}

bool DialogEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (watched != owner_.eventRoot_.data()) {
        return key && FilterChildKey(watched, event);
    }
    if (key && event == forwarded_.event && int(event->type()) == forwarded_.type
        && static_cast<const QKeyEvent*>(event)->key() == forwarded_.key
        && static_cast<const QKeyEvent*>(event)->timestamp() == forwarded_.timestamp) {
        // A control left the key the dialog saw already; it reaches the window on its way up.
        forwarded_ = {};
        return false;
    }
    // A sheet receives control hits only.
    if (!owner_.pane_ && (owner_.creationFlags_ & WindowFlag::Sheet) != 0
        && (owner_.creationFlags_ & WindowFlag::MovableModal) == 0) {
        return false;
    }
    if (owner_.PreTranslateEvent(event)) {
        return true;
    }
    return Dispatch(event);
}

bool DialogEventFilter::Dispatch(QEvent* event)
{
    QWidget* root = owner_.eventRoot_.data();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return DispatchMouse(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return DispatchKey(event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return DispatchDrag(event);
    case QEvent::Paint:
        // Painting goes on either way: the handlers only add to what the widgets draw.
        if (owner_.pane_) {
            owner_.OnDrawPane();
        } else {
            owner_.OnDraw();
        }
        return false;
    case QEvent::WindowActivate:
        if (!owner_.pane_) {
            owner_.OnActivate(true);
        }
        return false;
    case QEvent::Resize:
        if (owner_.geometryEvents_) {
            // This filter hears the event before the window's layout does: the event goes on
            // whatever the handler answers, to the layout and to the window's own handling (a
            // dialog's size grip). Taken here, a window resized by the window manager kept the
            // layout of its old size.
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            (void)owner_.OnSize(size.width(), size.height());
        }
        return false;
    case QEvent::Move:
        if (owner_.geometryEvents_) {
            return owner_.OnMove(root->geometry().x(), root->geometry().y());
        }
        return false;
    default:
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
            return owner_.OnOtherEvent(event);
        }
        return false;
    }
}

bool DialogEventFilter::DispatchMouse(QEvent* event)
{
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    const QPoint global = mouse.globalPosition().toPoint();
    const std::uint32_t modifiers = KeyModifierBits(mouse.modifiers());
    const int x = global.x();
    const int y = global.y();
    if (event->type() == QEvent::MouseMove) {
        return owner_.OnMouseMove(x, y, modifiers);
    }
    int button = 0;
    if (mouse.button() == Qt::RightButton || (modifiers & KeyModifier::Control) != 0) {
        button = 2;
    } else if (mouse.button() == Qt::LeftButton) {
        button = 1;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (button == 2) {
            return owner_.OnRightMouseDown(x, y, modifiers);
        }
        return button == 1 && owner_.OnMouseDown(x, y, modifiers);
    case QEvent::MouseButtonDblClick:
        if (button == 2) {
            return owner_.OnRightMouseDown(x, y, modifiers);
        }
        return button == 1 && (owner_.OnDoubleClick(x, y, modifiers) || owner_.OnMouseDown(x, y, modifiers));
    case QEvent::MouseButtonRelease:
        if (button == 2) {
            return owner_.OnRightMouseUp(x, y, modifiers);
        }
        return button == 1 && owner_.OnMouseUp(x, y, modifiers);
    default:
        return false;
    }
}

bool DialogEventFilter::DispatchKey(QEvent* event)
{
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (IsModifierKey(key.key())) {
        return owner_.OnModifiersChanged(KeyModifierBits(ModifiersAfter(key)));
    }
    const CZM_KeyEvent raw {key.key(), key.text().toStdString(), KeyModifierBits(key.modifiers())};
    if (event->type() == QEvent::KeyRelease) {
        return !key.isAutoRepeat() && owner_.OnKeyUp(raw);
    }
    if (key.isAutoRepeat()) {
        owner_.OnKeyRepeat(raw);
        return false;
    }
    return owner_.OnKeyDown(raw);
}

bool DialogEventFilter::DispatchDrag(QEvent* event)
{
    if (!owner_.dragAndDrop_) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    if (data == nullptr) {
        return false;
    }
    if (event->type() == QEvent::DragEnter) {
        owner_.OnDragEnter(*data);
        drop->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::DragMove) {
        owner_.OnDragWithin(*data);
        drop->acceptProposedAction();
        return true;
    }
    const QPoint global = owner_.eventRoot_->mapToGlobal(drop->position().toPoint());
    owner_.OnDragReceive(*data, global.x(), global.y());
    drop->acceptProposedAction();
    return true;
}
