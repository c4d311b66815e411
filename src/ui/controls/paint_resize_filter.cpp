/*
 * Sorts one widget's events into callbacks, the return value deciding whether the widget still
 * sees them. Paint is always kept back and a resize always passes on. Presses are kept back once
 * there is a press callback, moves and releases only for a filter made with a LeftDrag.
 */
#include "ui/controls/paint_resize_filter.h"

#include <QEvent>
#include <QMouseEvent>

CZM_PaintResizeFilter::CZM_PaintResizeFilter(QWidget& widget, std::function<void()> paint,
                                             std::function<void()> resized,
                                             std::function<void(int, int)> leftPress)
    : widget_(&widget)
    , paint_(std::move(paint))
    , resized_(std::move(resized))
    , leftPress_(std::move(leftPress))
{
    widget.installEventFilter(this);
}

CZM_PaintResizeFilter::CZM_PaintResizeFilter(QWidget& widget, std::function<void()> paint,
                                             std::function<void()> resized, LeftDrag drag)
    : CZM_PaintResizeFilter(widget, std::move(paint), std::move(resized), std::move(drag.press))
{
    // The delegated constructor has moved from drag.press alone, so the other three callbacks are
    // still whole here.
    leftMove_ = std::move(drag.move);
    leftRelease_ = std::move(drag.release);
    hover_ = std::move(drag.hover);
    drags_ = true;
}

CZM_PaintResizeFilter::~CZM_PaintResizeFilter()
{
    if (widget_) {
        widget_->removeEventFilter(this);
    }
}

bool CZM_PaintResizeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_.data()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        paint_();
        return true;
    case QEvent::Resize:
        resized_();
        return false;
    case QEvent::MouseButtonPress: {
        if (!leftPress_) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            leftPress_(at.x(), at.y());
        }
        // Presses of the other buttons stop here too, though no callback hears of them.
        return true;
    }
    case QEvent::MouseMove: {
        if (!drags_) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // A move event names no single button in button(); buttons() holds those that are down,
        // which tells a drag from a hover.
        if ((mouse->buttons() & Qt::LeftButton) != 0) {
            if (leftMove_) {
                leftMove_(at.x(), at.y(), (mouse->modifiers() & Qt::ShiftModifier) != 0);
            }
        } else if (hover_) {
            // Qt sends moves with no button down only to a widget with mouse tracking on, and this
            // filter does not turn that on.
            hover_(at.x(), at.y());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!drags_) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && leftRelease_) {
            const QPoint at = mouse->position().toPoint();
            leftRelease_(at.x(), at.y());
        }
        return true;
    }
    default:
        return false;
    }
}
