#include "canvas/view/control_mat_scroll_view.h"

#include "canvas/view/control_mat_ui.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_window.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Line step of the bars, pixels.
constexpr int kLineStep = 10;

}  // namespace

CZM_TalvoControlMatScrollView::CZM_TalvoControlMatScrollView(CZM_TalvoControlMatUI& canvas, QWidget* parent)
    : QAbstractScrollArea(parent)
    , canvas_(canvas)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
    // The canvas paints every pixel of the viewport from its own picture.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    WatchAncestors();
}

void CZM_TalvoControlMatScrollView::SyncScrollBars(bool layOutFirst)
{
    int imageWidth = 0;
    int imageHeight = 0;
    if (layOutFirst && !layingOut_) {
        // The area shows or hides a bar by its range in a queued call, which would resize the
        // viewport after the canvas drew the step, and the canvas would draw it again. Laid out
        // here, the resize comes first; the canvas, asked below, draws the step at the new size.
        canvas_.GetScrollPosition(imageWidth, imageHeight);
        SetRanges(imageWidth, imageHeight);
        layingOut_ = true;
        QEvent layout(QEvent::LayoutRequest);
        (void)QAbstractScrollArea::event(&layout);
        layingOut_ = false;
    }
    int x = 0;
    int y = 0;
    canvas_.OnGetScrollInfo(imageWidth, imageHeight, x, y);
    SetRanges(imageWidth, imageHeight);
    syncing_ = true;
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    syncing_ = false;
}

void CZM_TalvoControlMatScrollView::GetRoomWithoutBars(int& width, int& height) const
{
    // A bar the area shows takes its thickness from the viewport.
    const QScrollBar* vertical = verticalScrollBar();
    const QScrollBar* horizontal = horizontalScrollBar();
    width = viewport()->width() + (vertical->isVisibleTo(this) ? vertical->width() : 0);
    height = viewport()->height() + (horizontal->isVisibleTo(this) ? horizontal->height() : 0);
}

void CZM_TalvoControlMatScrollView::SetRanges(int imageWidth, int imageHeight)
{
    const QSize view = viewport()->size();
    syncing_ = true;
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, imageWidth - view.width()));
    horizontal->setPageStep(std::max(1, view.width()));
    horizontal->setSingleStep(kLineStep);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, imageHeight - view.height()));
    vertical->setPageStep(std::max(1, view.height()));
    vertical->setSingleStep(kLineStep);
    syncing_ = false;
}

void CZM_TalvoControlMatScrollView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    canvas_.OnDraw(painter, event->rect());
}

void CZM_TalvoControlMatScrollView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    if (!syncing_) {
        canvas_.OnScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
    }
}

void CZM_TalvoControlMatScrollView::keyPressEvent(QKeyEvent* event)
{
    // The bars' own arrow and page keys would scroll instead of moving the selection.
    event->ignore();
}

void CZM_TalvoControlMatScrollView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const std::uint32_t modifiers = KeyModifierBits(event->modifiers());
    bool handled = false;
    if (event->button() == Qt::LeftButton && (modifiers & KeyModifier::Control) == 0) {
        handled = canvas_.OnMouseDown(at.x(), at.y(), modifiers);
    } else if (event->button() == Qt::LeftButton) {
        // A click with the Control (Meta) key counts as a secondary click.
        handled = canvas_.OnContextMenuClick(at.x(), at.y());
    } else if (event->button() == Qt::MiddleButton) {
        otherButtonDown_ = true;
        handled = canvas_.OnOtherMouseDown(at.x(), at.y(), 2, modifiers);
    }
    event->setAccepted(handled || event->button() == Qt::LeftButton);
}

void CZM_TalvoControlMatScrollView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const std::uint32_t modifiers = KeyModifierBits(event->modifiers());
    if (otherButtonDown_) {
        canvas_.OnOtherMouseDragged(at.x(), at.y(), 2, modifiers);
    } else {
        canvas_.OnMouseMoved(at.x(), at.y(), modifiers);
    }
    event->accept();
}

void CZM_TalvoControlMatScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const std::uint32_t modifiers = KeyModifierBits(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        canvas_.OnMouseReleased(at.x(), at.y(), modifiers);
    } else if (event->button() == Qt::MiddleButton && otherButtonDown_) {
        otherButtonDown_ = false;
        canvas_.OnOtherMouseUp(at.x(), at.y(), 2, modifiers);
    }
    event->accept();
}

void CZM_TalvoControlMatScrollView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const std::uint32_t modifiers = KeyModifierBits(event->modifiers());
    // The second press of a double click: the tool decides first; otherwise it is a press as any
    // other, so the tool still sees a press for every release.
    if (!canvas_.OnMouseHover(at.x(), at.y(), modifiers)) {
        canvas_.OnMouseDown(at.x(), at.y(), modifiers);
    }
    event->accept();
}

void CZM_TalvoControlMatScrollView::wheelEvent(QWheelEvent* event)
{
    const std::uint32_t modifiers = KeyModifierBits(event->modifiers());
    // With Alt some platforms report the wheel as horizontal.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const QPoint at = event->position().toPoint();
    if (canvas_.OnWheel(delta, modifiers, at.x(), at.y())) {
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::ShiftModifier && angle.x() == 0) {
        // Shift + wheel scrolls sideways.
        QWheelEvent sideways(event->position(), event->globalPosition(), event->pixelDelta().transposed(),
                             angle.transposed(), event->buttons(), Qt::NoModifier, event->phase(),
                             event->inverted(), event->source());
        QAbstractScrollArea::wheelEvent(&sideways);
        event->setAccepted(sideways.isAccepted());
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CZM_TalvoControlMatScrollView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->pos();
    canvas_.OnContextMenuClick(at.x(), at.y());
    event->accept();
}

void CZM_TalvoControlMatScrollView::EndGesture(int x, int y, std::uint32_t modifiers, bool cancelled)
{
    const Gesture ending = gesture_;
    gesture_ = Gesture::None;
    if (ending == Gesture::Magnify) {
        if (cancelled) {
            canvas_.OnMagnifyGestureCancel(x, y, magnification_, modifiers);
        } else {
            canvas_.OnMagnifyGestureEnd(x, y, magnification_, modifiers);
        }
    } else if (ending == Gesture::Rotate) {
        if (cancelled) {
            canvas_.OnRotateGestureCancel(x, y, rotation_, modifiers);
        } else {
            canvas_.OnRotateGestureEnd(x, y, rotation_, modifiers);
        }
    }
}

void CZM_TalvoControlMatScrollView::OnNativeGesture(const QNativeGestureEvent& event)
{
    const QPoint at = event.position().toPoint();
    const std::uint32_t modifiers = KeyModifierBits(event.modifiers());
    const double value = event.value();
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
        // A sequence whose end never came is given up before the next one starts.
        EndGesture(at.x(), at.y(), modifiers, true);
        gestureOpen_ = true;
        return;
    case Qt::EndNativeGesture:
        EndGesture(at.x(), at.y(), modifiers, false);
        gestureOpen_ = false;
        return;
    case Qt::ZoomNativeGesture:
        // Each step gives the change of scale: 0.1 is ten percent larger. A step to nothing or
        // beyond is no scale.
        if (!std::isfinite(value) || value <= -1.0 || gesture_ == Gesture::Rotate) {
            return;
        }
        if (gesture_ == Gesture::None) {
            gesture_ = Gesture::Magnify;
            magnification_ = 1.0;
            canvas_.OnMagnifyGestureBegin(at.x(), at.y(), magnification_, modifiers);
        }
        magnification_ *= 1.0 + value;
        canvas_.OnMagnifyGesture(at.x(), at.y(), magnification_, modifiers);
        break;
    case Qt::RotateNativeGesture:
        // Each step gives the change of angle in degrees.
        if (!std::isfinite(value) || gesture_ == Gesture::Magnify) {
            return;
        }
        if (gesture_ == Gesture::None) {
            gesture_ = Gesture::Rotate;
            rotation_ = 0.0;
            canvas_.OnRotateGestureBegin(at.x(), at.y(), rotation_, modifiers);
        }
        rotation_ += value * std::numbers::pi / 180.0;
        canvas_.OnRotateGesture(at.x(), at.y(), rotation_, modifiers);
        break;
    default:
        return;
    }
    if (!gestureOpen_) {
        // A platform that sends lone steps: each is a gesture of its own.
        EndGesture(at.x(), at.y(), modifiers, false);
    }
}

bool CZM_TalvoControlMatScrollView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::NativeGesture:
        OnNativeGesture(static_cast<const QNativeGestureEvent&>(*event));
        event->accept();
        return true;
    case QEvent::Enter:
        canvas_.OnMouseEntered();
        break;
    case QEvent::Leave:
        canvas_.OnMouseExited();
        break;
    case QEvent::Move:
        canvas_.FollowPointer();
        break;
    case QEvent::Resize: {
        const bool result = QAbstractScrollArea::viewportEvent(event);
        canvas_.OnResize();
        SyncScrollBars();
        return result;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool CZM_TalvoControlMatScrollView::event(QEvent* event)
{
    const bool result = QAbstractScrollArea::event(event);
    FollowPointerAfter(*event);
    return result;
}

bool CZM_TalvoControlMatScrollView::eventFilter(QObject* watched, QEvent* event)
{
    FollowPointerAfter(*event);
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CZM_TalvoControlMatScrollView::FollowPointerAfter(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::ParentChange:
        // The chain above the view changed: the new one is watched from here on.
        WatchAncestors();
        canvas_.FollowPointer();
        break;
    case QEvent::Move:
    case QEvent::Enter:
    case QEvent::Leave:
        canvas_.FollowPointer();
        break;
    default:
        break;
    }
}

void CZM_TalvoControlMatScrollView::WatchAncestors()
{
    for (const QPointer<QWidget>& widget : watched_) {
        if (widget != nullptr) {
            widget->removeEventFilter(this);
        }
    }
    watched_.clear();
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        watched_.emplace_back(widget);
    }
}
