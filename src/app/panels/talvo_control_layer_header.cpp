/*
 * Draws the strip above the layers list by taking over a plain widget's painting. OnAttach loads
 * the two column pictures and puts a LayerHeaderFilter on the widget; from then on the filter
 * sends that widget's paint events to Paint, and Refresh only asks Qt for such an event. The
 * filter keeps a reference to the header, so the destructor takes it off the widget.
 */
#include "app/panels/talvo_control_layer_header.h"

#include "foundation/strings/string.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "string_ids/panels.h"

/// Hands the header's paint events to it.
class LayerHeaderFilter final : public QObject {
public:
    explicit LayerHeaderFilter(CZM_TalvoControlLayerHeader& header)
        : header_(header)
    { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == header_.GetWidget() && event->type() == QEvent::Paint) {
            header_.Paint();
            // True ends the event here; otherwise the widget's own paint handler would run after
            // Paint.
            return true;
        }
        return false;
    }

private:
    CZM_TalvoControlLayerHeader& header_;
};

CZM_TalvoControlLayerHeader::CZM_TalvoControlLayerHeader() = default;

CZM_TalvoControlLayerHeader::~CZM_TalvoControlLayerHeader()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlLayerHeader::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    eye_.LoadFromFile("layer_eye3.icns", 0);
    lock_.LoadFromFile("layer_lock2.icns", 0);
    filter_ = std::make_unique<LayerHeaderFilter>(*this);
    widget->installEventFilter(filter_.get());
    return true;
}

void CZM_TalvoControlLayerHeader::Refresh()
{
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
}

void CZM_TalvoControlLayerHeader::Paint()
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    const int w = widget->width();
    const int h = widget->height();
    painter.fillRect(0, 0, w, h / 2, QColor(135, 135, 135));
    // h - h / 2 gives the lower band the odd pixel: for a height of 25 the bands are 12 and 13
    // high, with no bare line left.
    painter.fillRect(0, h / 2, w, h - h / 2, QColor(150, 150, 150));
    // The 16 pixel pictures are centred on the middle and start at 4 and 20, where PaintRow puts
    // the eye and lock of a row.
    if (eye_.HasIconRef()) {
        eye_.IconRef().paint(&painter, QRect(4, h / 2 - 8, 16, 16));
    }
    if (lock_.HasIconRef()) {
        lock_.IconRef().paint(&painter, QRect(20, h / 2 - 8, 16, 16));
    }
    QFont font = painter.font();
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const std::string title {std::string_view(CZM_String(strings::LayersHeaderTitle))};
    painter.drawText(QRect(72, 0, w - 72, h), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(title));
    painter.setPen(QColor(100, 100, 100));
    // The right edge lies outside the view, so the header runs into the panel's edge.
    painter.drawRect(0, 0, w + 7, h - 1);
}
