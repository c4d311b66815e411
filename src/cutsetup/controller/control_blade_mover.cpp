#include "cutsetup/controller/control_blade_mover.h"

#include "ui/dialogs/dialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

/// Paints the pad and turns mouse events on it into pad calls.
class CZM_BladeMoverEvents final : public QObject {
public:
    explicit CZM_BladeMoverEvents(CZM_TalvoControlBladeMover& pad)
        : pad_(pad)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(widget);
            pad_.DrawContent(painter);
            DrawFocusMark(*widget, painter);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The second click of a quick pair arrives as a double click: it is a press all the
            // same, so that every click moves the head one step.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && widget->isEnabled()) {
                const QPoint at = mouse->position().toPoint();
                (void)pad_.OnPadMouseDown(at.x(), at.y(), CZM_TalvoControlBladeMover::HeldModifiers());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            (void)pad_.OnPadMouseUp(at.x(), at.y());
            return true;
        }
        default:
            return false;
        }
    }

private:
    /// The desktop style's own focus mark around the pad while it has the focus, as a button
    /// shows it: the style decides whether it shows for a focus the mouse gave, too.
    static void DrawFocusMark(const QWidget& widget, QPainter& painter)
    {
        if (!widget.hasFocus())
            return;
        QStyleOptionFocusRect option;
        option.initFrom(&widget);
        option.backgroundColor = widget.palette().color(QPalette::Window);
        widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
    }

    CZM_TalvoControlBladeMover& pad_;
};

CZM_TalvoControlBladeMover::CZM_TalvoControlBladeMover() = default;

CZM_TalvoControlBladeMover::~CZM_TalvoControlBladeMover()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && events_) {
        widget->removeEventFilter(events_.get());
    }
}

bool CZM_TalvoControlBladeMover::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    events_ = std::make_unique<CZM_BladeMoverEvents>(*this);
    widget->installEventFilter(events_.get());
    const bool laidOut = LayoutPad();
    widget->update();
    return laidOut;
}

void CZM_TalvoControlBladeMover::SetPadEnabled(bool enabled)
{
    enabled_ = enabled;
    Enable(enabled);
}

void CZM_TalvoControlBladeMover::SetMode(int mode)
{
    if (mode != mode_) {
        mode_ = mode;
        Redraw();
    }
}

void CZM_TalvoControlBladeMover::DrawContent(QPainter& painter) const
{
    painter.drawImage(0, 0, Render());
}

bool CZM_TalvoControlBladeMover::IsCommandKeyDown()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool CZM_TalvoControlBladeMover::IsShiftKeyDown()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

std::uint32_t CZM_TalvoControlBladeMover::HeldModifiers()
{
    std::uint32_t modifiers = 0;
    if (IsCommandKeyDown()) {
        modifiers |= KeyModifier::Command;
    }
    if (IsShiftKeyDown()) {
        modifiers |= KeyModifier::Shift;
    }
    return modifiers;
}
