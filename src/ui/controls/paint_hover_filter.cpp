/*
 * Calls back into a control from its widget's events. Paint stops here once the callback has
 * drawn, so the widget's own painting never runs over it; enter and leave are reported and still
 * reach the widget.
 */
#include "ui/controls/paint_hover_filter.h"

#include <QEvent>

CZM_PaintHoverFilter::CZM_PaintHoverFilter(QWidget& widget, std::function<void()> paint,
                                           std::function<void(bool)> hover)
    : widget_(&widget)
    , paint_(std::move(paint))
    , hover_(std::move(hover))
{
    widget.installEventFilter(this);
    widget.setAttribute(Qt::WA_Hover);
}

CZM_PaintHoverFilter::~CZM_PaintHoverFilter()
{
    // Null once the widget has been destroyed, which may happen first.
    if (widget_) {
        widget_->removeEventFilter(this);
    }
}

bool CZM_PaintHoverFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsWatched(watched)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        paint_();
        return true;
    case QEvent::Enter:
        hover_(true);
        return false;
    case QEvent::Leave:
        hover_(false);
        return false;
    default:
        return false;
    }
}
