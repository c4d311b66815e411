#include "ui/controls/paint_resize_filter.h"

#include <QEvent>

CZM_PaintResizeFilter::CZM_PaintResizeFilter(QWidget& widget, std::function<void()> paint,
                                             std::function<void()> resized)
    : widget_(&widget)
    , paint_(std::move(paint))
    , resized_(std::move(resized))
{
    widget.installEventFilter(this);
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
    default:
        return false;
    }
}
