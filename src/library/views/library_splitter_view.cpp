/*
 * Draws the bar between a pane's tree and its designs and turns mouse drags into tree widths. An
 * event filter on a plain widget does the painting and tracks the left button; each move goes
 * through DragTo to the owning view, which decides the width. Create must succeed before the other
 * methods have an effect.
 */
#include "library/views/library_splitter_view.h"

#include "library/views/library_view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

class SplitterFilter final : public QObject {
public:
    explicit SplitterFilter(CZM_TalvoMyLibrarySplitterView& splitter)
        : splitter_(splitter)
    { }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(object);
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(widget);
            const QPalette& palette = widget->palette();
            painter.fillRect(widget->rect(), palette.window());
            painter.setPen(palette.mid().color());
            painter.drawLine(widget->width() / 2, 0, widget->width() / 2, widget->height());
            return true;
        }
        case QEvent::MouseButtonPress:
            // Pressing another button during a drag ends it, because the flag is set afresh at
            // each press.
            dragging_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            return true;
        case QEvent::MouseMove:
            if (dragging_ && widget->parentWidget() != nullptr) {
                // Measured in the parent's coordinates because the bar itself moves during the
                // drag. With the parent's left edge at screen x 300 and the mouse at 520, DragTo
                // gets 220.
                const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                splitter_.DragTo(widget->parentWidget()->mapFromGlobal(global).x());
            }
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        default:
            return false;
        }
    }

private:
    CZM_TalvoMyLibrarySplitterView& splitter_;
    bool dragging_ = false;
};

CZM_TalvoMyLibrarySplitterView::CZM_TalvoMyLibrarySplitterView(CZM_TalvoMyLibraryViewUI& owner)
    : owner_(owner)
{ }

// The pane owns the widget and may outlive this object, so the filter is taken off before it is
// destroyed.
CZM_TalvoMyLibrarySplitterView::~CZM_TalvoMyLibrarySplitterView()
{
    if (widget_ && filter_)
        widget_->removeEventFilter(filter_.get());
}

bool CZM_TalvoMyLibrarySplitterView::Create(int x, int y, int height)
{
    QWidget* pane = owner_.GetPaneView();
    if (pane == nullptr || widget_)
        return false;
    widget_ = new QWidget(pane);  // the pane owns it
    widget_->setObjectName("librarySplitter");
    widget_->setCursor(Qt::SplitHCursor);
    widget_->setGeometry(x, y, kWidth, height);
    filter_ = std::make_unique<SplitterFilter>(*this);
    widget_->installEventFilter(filter_.get());
    // Qt leaves a child hidden when it is added to a parent already on screen, so it is shown
    // explicitly.
    widget_->show();
    return true;
}

// The panes themselves are not used; the call only lifts the bar above its sibling widgets.
void CZM_TalvoMyLibrarySplitterView::SetPanes(QWidget*, QWidget*)
{
    if (widget_)
        widget_->raise();
}

void CZM_TalvoMyLibrarySplitterView::SetHeight(int height)
{
    if (widget_)
        widget_->resize(kWidth, height);
}

void CZM_TalvoMyLibrarySplitterView::SetLeft(int x)
{
    if (widget_)
        widget_->move(x, widget_->y());
}

int CZM_TalvoMyLibrarySplitterView::GetLeft() const
{
    return widget_ ? widget_->x() : 0;
}

QWidget* CZM_TalvoMyLibrarySplitterView::GetWidget() const
{
    return widget_.data();
}

// The bar does not move itself here; its position changes through SetLeft.
void CZM_TalvoMyLibrarySplitterView::DragTo(int x)
{
    owner_.SetTreeWidth(x);
}
