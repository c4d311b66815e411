/*
 * Puts the layers list on a Qt widget: a filter catches the widget's events and turns them into
 * calls on the list, and the overrides give the base class its view size, scroll position and
 * repaints. Input goes to the base class's handlers, which change the page and ask for an update;
 * the paint event that follows comes back through Paint to SyncWithPage. During that call
 * painting_ points to the event's region, from which RowPainted tells which rows are being
 * redrawn. Scroll positions here count rows, while UpdateViewRows and RowPainted take pixels.
 */
#include "app/panels/talvo_control_layers.h"

#include "ui/dialogs/dialog.h"

#include "canvas/view/control_mat_ui.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QWidget>

namespace {

std::uint32_t Modifiers(const QMouseEvent& event)
{
    std::uint32_t bits = 0;
    if (event.modifiers() & Qt::ShiftModifier) {
        bits |= KeyModifier::Shift;
    }
    // By default Qt reports the Command key as ControlModifier on macOS, so this one test covers
    // Command there and Ctrl elsewhere.
    if (event.modifiers() & Qt::ControlModifier) {
        bits |= KeyModifier::Command;
    }
    if (event.modifiers() & Qt::AltModifier) {
        bits |= KeyModifier::Option;
    }
    return bits;
}

}  // namespace

/// Hands the list view's paint and mouse events to the list.
class LayersListFilter final : public QObject {
public:
    explicit LayersListFilter(CZM_TalvoControlLayers& list)
        : list_(list)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != list_.GetWidget()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            list_.Paint(*static_cast<QPaintEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            Mouse(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::KeyPress:
            // Unlike paint and mouse events, a key the canvas does not take returns false and goes
            // on to the widget's own handling.
            return Key(*static_cast<QKeyEvent*>(event));
        case QEvent::ToolTip: {
            const auto& help = *static_cast<QHelpEvent*>(event);
            const std::string tip = list_.ToolTipAt(help.pos().x(), help.pos().y());
            if (tip.empty()) {
                // No tip belongs to this place; one still showing from the last place is taken
                // down.
                QToolTip::hideText();
            } else {
                QToolTip::showText(help.globalPos(), QString::fromStdString(tip), list_.GetWidget());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool Key(const QKeyEvent& event)
    {
        // A special key stops here even if the canvas declines it; it is not tried again as a raw
        // key.
        if (const int code = CZM_TalvoControlMatUI::SpecialKeyCode(event.key()); code != 0) {
            return list_.ForwardSpecialKey(code);
        }
        std::uint32_t modifiers = 0;
        if (event.modifiers() & Qt::ShiftModifier) {
            modifiers |= KeyModifier::Shift;
        }
        if (event.modifiers() & Qt::ControlModifier) {
            modifiers |= KeyModifier::Command;
        }
        if (event.modifiers() & Qt::AltModifier) {
            modifiers |= KeyModifier::Option;
        }
        return list_.ForwardRawKey(CZM_KeyEvent {event.key(), event.text().toStdString(), modifiers});
    }

    void Mouse(const QMouseEvent& event)
    {
        const QPoint at = event.position().toPoint();
        switch (event.type()) {
        case QEvent::MouseButtonPress:
            if (event.button() == Qt::LeftButton) {
                list_.OnMouseDown(at.x(), at.y(), Modifiers(event));
            } else {
                list_.OnSecondaryClick(at.x(), at.y());
            }
            break;
        // Qt sends the second press of a double click as this event and not as a press, so
        // OnMouseDown sees just the first one and no new drag begins.
        case QEvent::MouseButtonDblClick:
            if (event.button() == Qt::LeftButton) {
                list_.OnDoubleClick(at.x(), at.y());
            }
            break;
        case QEvent::MouseMove:
            // For a move event button() is always NoButton; the buttons held down are in
            // buttons().
            if (event.buttons() & Qt::LeftButton) {
                list_.OnMouseDragged(at.x(), at.y());
            }
            break;
        case QEvent::MouseButtonRelease:
            if (event.button() == Qt::LeftButton) {
                list_.OnMouseUp(at.x(), at.y(), Modifiers(event));
            }
            break;
        default:
            break;
        }
    }

    CZM_TalvoControlLayers& list_;
};

CZM_TalvoControlLayers::CZM_TalvoControlLayers(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoControlLayersUI(workspace)
{ }

CZM_TalvoControlLayers::~CZM_TalvoControlLayers()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlLayers::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<LayersListFilter>(*this);
    widget->installEventFilter(filter_.get());
    widget->setMouseTracking(false);
    widget->setFocusPolicy(Qt::ClickFocus);  // so that Delete and the arrows reach the canvas from here
    if (CZM_ControlScrollView* view = GetScrollView()) {
        // With one line per row, the scroll view's origin is a row index, which GetScrollTop
        // returns as it stands.
        view->SetLineHeight(kRowHeight);
    }
    return true;
}

void CZM_TalvoControlLayers::GetContentSize(int& width, int& height) const
{
    width = 100;
    // Counting first brings the rows up to the page, which changes the cached lists; hence the
    // cast in a const method.
    height = const_cast<CZM_TalvoControlLayers*>(this)->GetRowCount();
}

void CZM_TalvoControlLayers::OnScrollChanged(bool /*redraw*/)
{
    // A scroll moves the top row, which shows every row again; the same rows show what changed.
    ShowChangedRows();
}

int CZM_TalvoControlLayers::GetScrollTop() const
{
    int x = 0;
    int y = 0;
    if (GetScrollView() != nullptr) {
        GetScrollView()->GetOrigin(x, y);
    }
    return y;
}

void CZM_TalvoControlLayers::ScrollTo(int column, int row)
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->ScrollTo(column, row);
    }
}

int CZM_TalvoControlLayers::GetViewWidth() const
{
    const QWidget* widget = GetWidget();
    return widget != nullptr ? widget->width() : 0;
}

int CZM_TalvoControlLayers::GetViewHeight() const
{
    const QWidget* widget = GetWidget();
    return widget != nullptr ? widget->height() : 0;
}

bool CZM_TalvoControlLayers::IsViewShown() const
{
    const QWidget* widget = GetWidget();
    return widget != nullptr && widget->isVisible();
}

void CZM_TalvoControlLayers::Refresh(bool post)
{
    CZM_TalvoControlLayersUI::Refresh(post);
    if (post) {
        PostScrollChanged();
    }
}

void CZM_TalvoControlLayers::PostScrollChanged()
{
    if (GetScrollView() != nullptr) {
        GetScrollView()->UpdateScrollInfo();
    }
}

void CZM_TalvoControlLayers::UpdateView()
{
    // update() only queues a paint event, and Qt merges several into one, so repeated calls do not
    // paint repeatedly.
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
}

void CZM_TalvoControlLayers::UpdateViewRows(int top, int bottom)
{
    if (QWidget* widget = GetWidget()) {
        widget->update(0, top, widget->width(), bottom - top);
    }
}

CZM_TalvoControlLayersUI::RowPaint CZM_TalvoControlLayers::RowPainted(int top, int bottom) const
{
    const QWidget* widget = GetWidget();
    // Outside a paint event no region limits the drawing, so a row counts as wholly painted.
    if (painting_ == nullptr || widget == nullptr) {
        return RowPaint::Whole;
    }
    // The last row may reach past the view's foot: what shows of it is the part inside.
    const QRect row = QRect(0, top, widget->width(), bottom - top).intersected(widget->rect());
    if (!painting_->intersects(row)) {
        return RowPaint::None;
    }
    // Example with rows of 32 in a view 100 high: the row from 96 to 128 is cut to 96 to 100. It
    // is Whole if the region covers those four lines and Part if it covers only some of them.
    return QRegion(row).subtracted(*painting_).isEmpty() ? RowPaint::Whole : RowPaint::Part;
}

void CZM_TalvoControlLayers::Paint(const QPaintEvent& event)
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    // The region belongs to the event, so the pointer is good only for this call and is cleared
    // once the rows are drawn.
    painting_ = &event.region();
    SyncWithPage(painter, widget->width(), widget->height());
    painting_ = nullptr;
}
