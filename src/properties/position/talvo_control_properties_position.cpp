/*
 * Lets the user pick one of nine reference points by clicking on a plain widget, and paints the
 * current choice. OnAttach installs an event filter on the control's widget; after that, paint
 * events go to Paint and left presses go to OnClick. OnClick turns the position into a cell with
 * PointAt, stores it in the preferences, tells the owner and asks for a refresh. The control keeps
 * no copy of the point: each paint reads it from the preferences.
 */
#include "properties/position/talvo_control_properties_position.h"

#include "foundation/preferences/preferences.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
// Side of a grid dot in pixels. Paint's offsets count on it: a dot starting at w - 6 and 4 wide
// leaves a margin of 2, the same as on the left.
constexpr int kDot = 4;
}  // namespace

/// Hands the control's paint and click events to it.
class PositionControlFilter final : public QObject {
public:
    explicit PositionControlFilter(CZM_TalvoControlPropertiesPosition& control)
        : control_(control)
    { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* widget = control_.GetWidget();
        if (watched != widget) {
            return false;
        }
        if (event->type() == QEvent::Paint) {
            QPainter painter(widget);
            CZM_TalvoControlPropertiesPosition::Paint(painter, widget->width(), widget->height(),
                                                      ThePreferences().referencePoint);
            // Ends the event here, so the widget's own painting does not run over the grid.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if (mouse.button() == Qt::LeftButton) {
                control_.OnClick(int(mouse.position().x()), int(mouse.position().y()));
            }
            // Presses of other buttons stop here too, and so do those that OnClick ignores.
            return true;
        }
        return false;
    }

private:
    CZM_TalvoControlPropertiesPosition& control_;
};

CZM_TalvoControlPropertiesPosition::CZM_TalvoControlPropertiesPosition(ChangedNotice owner)
    : owner_(std::move(owner))
{ }

CZM_TalvoControlPropertiesPosition::~CZM_TalvoControlPropertiesPosition()
{
    // The filter refers to this control, so it comes off the widget before the members go. filter_
    // is empty if OnAttach never found a widget.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlPropertiesPosition::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<PositionControlFilter>(*this);
    widget->installEventFilter(filter_.get());
    return true;
}

bool CZM_TalvoControlPropertiesPosition::Enable(bool enabled)
{
    clickable_ = enabled;
    return true;
}

int CZM_TalvoControlPropertiesPosition::PointAt(int x, int y, int width, int height)
{
    // Cells of a third of the side; the pixels a size not divisible by 3 leaves over belong to
    // the last row and column.
    const int cellWidth = std::max(width / 3, 1);
    const int cellHeight = std::max(height / 3, 1);
    // With a width of 20 a cell is 6 wide, so x = 19 gives 3, which is clamped to column 2. The
    // floor of 1 on the cell size avoids a division by zero when a side is under 3 pixels.
    const int column = std::clamp(x / cellWidth, 0, 2);
    const int row = std::clamp(y / cellHeight, 0, 2);
    return row * 3 + column;
}

void CZM_TalvoControlPropertiesPosition::OnClick(int x, int y)
{
    const QWidget* widget = GetWidget();
    if (!clickable_ || widget == nullptr) {
        return;
    }
    const int point = PointAt(x, y, widget->width(), widget->height());
    // Stored before the notice goes out: the position section ignores the argument and reads the
    // preference when it shows X and Y.
    ThePreferences().referencePoint = point;
    if (owner_) {
        owner_(point);
    }
    Refresh();
}

void CZM_TalvoControlPropertiesPosition::Paint(QPainter& painter, int w, int h, int point)
{
    painter.fillRect(0, 0, w, h, Qt::white);
    painter.setPen(QColor::fromRgbF(0.6, 0.6, 0.6));
    // The outline covers one pixel more than the size it is given, hence the - 1.
    painter.drawRect(0, 0, w - 1, h - 1);
    for (const double y : {2.0, h * 0.5 - 2, h - 6.0}) {
        for (const double x : {2.0, w * 0.5 - 2, w - 6.0}) {
            painter.fillRect(QRectF(x, y, kDot, kDot), Qt::black);
        }
    }
    QPen pen(Qt::red);
    pen.setWidth(2);
    painter.setPen(pen);
    const int cx = int(w * 0.5);
    const int cy = int(h * 0.5);
    const int r = w - 2;
    const int b = h - 2;
    // Left ends of the top marker bars. For w = 40, t is 12, so the middle bar runs from 12 to 28
    // with its stem at 20; u is 30, so the right corner's bar runs from 30 to 38.
    const int t = int(w * 0.5 - 8);
    const int u = w - 2 - 8;
    const auto line = [&painter](int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); };
    switch (point) {
    case 0:
        line(2, 10, 2, 2), line(2, 2, 10, 2);
        break;
    case 1:
        line(t, 2, t + 16, 2), line(t + 8, 2, t + 8, 10);
        break;
    case 2:
        line(u, 2, u + 8, 2), line(u + 8, 2, u + 8, 10);
        break;
    case 3:
        line(2, cy - 8, 2, cy + 8), line(2, cy, 10, cy);
        break;
    case 4:
        line(cx, cy - 8, cx, cy + 8), line(cx - 8, cy, cx + 8, cy);
        break;
    case 5:
        line(r, cy - 8, r, cy + 8), line(r, cy, r - 8, cy);
        break;
    case 6:
        line(2, b - 8, 2, b), line(2, b, 10, b);
        break;
    case 7:
        line(cx, b - 8, cx, b), line(cx - 8, b, cx + 8, b);
        break;
    case 8:
        line(r, b - 8, r, b), line(r, b, r - 8, b);
        break;
    // A point outside 0 to 8 gives the grid without a marker.
    default:
        break;
    }
}
