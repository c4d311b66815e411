/*
 * Keeps a scroll origin for a content control and shows it on two Qt scroll bars. Binding starts
 * at the content's SetScrollView, which calls SetContent to create the bars and lay everything
 * out. A program's scroll goes through ScrollTo and UpdateScrollRange, which clamp the origin and
 * move the bars; a user's scroll comes from the bars through UserScrolled. Both end in the
 * content's OnScrollChanged, where the content can read the new origin back through
 * GetScrollOrigin. Vertical values are in rows when a line height above 1 is set, else in pixels.
 */
#include "ui/controls/control_scroll_view.h"

#include <QEvent>
#include <QScrollBar>

/// Lays the content and the bars out whenever the view changes size.
class ScrollViewFilter final : public QObject {
public:
    explicit ScrollViewFilter(CZM_ControlScrollView& view)
        : view_(view)
    { }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            view_.Layout();
        }
        // The event is only observed; the frame must still handle its own resize and show.
        return false;
    }

private:
    CZM_ControlScrollView& view_;
};

CZM_ControlScrollView::CZM_ControlScrollView() = default;

CZM_ControlScrollView::~CZM_ControlScrollView()
{
    if (QWidget* frame = GetWidget(); frame != nullptr && filter_) {
        frame->removeEventFilter(filter_.get());
    }
}

// Both widgets must exist for the bars to be made. If one is missing, the content is only
// remembered, and a further call is needed once both are there.
void CZM_ControlScrollView::SetContent(CZM_ControlScrollViewContent* content)
{
    content_ = content;
    QWidget* frame = GetWidget();
    if (frame == nullptr || content == nullptr || content->GetWidget() == nullptr) {
        return;
    }
    // The bars and the filter are made once and serve later contents too. As children of the
    // frame, the bars are deleted with it.
    if (horizontal_ == nullptr) {
        horizontal_ = new QScrollBar(Qt::Horizontal, frame);
        vertical_ = new QScrollBar(Qt::Vertical, frame);
        for (QScrollBar* bar : {horizontal_, vertical_}) {
            QObject::connect(bar, &QScrollBar::actionTriggered, bar, [this, bar](int action) {
                if (action != QAbstractSlider::SliderNoAction) {
                    // actionTriggered arrives before the bar's value moves, so the origin cannot
                    // be read yet. The single-shot connection calls UserScrolled once the value
                    // has changed.
                    QObject::connect(
                        bar, &QScrollBar::valueChanged, bar, [this] { UserScrolled(); },
                        Qt::SingleShotConnection);
                }
            });
        }
        filter_ = std::make_unique<ScrollViewFilter>(*this);
        frame->installEventFilter(filter_.get());
    }
    QWidget* surface = content->GetWidget();
    // Qt hides a widget when its parent changes, hence the show() after it.
    if (surface->parentWidget() != frame) {
        surface->setParent(frame);
        surface->show();
    }
    Layout();
}

void CZM_ControlScrollView::Layout()
{
    QWidget* frame = GetWidget();
    if (frame == nullptr || content_ == nullptr || content_->GetWidget() == nullptr || horizontal_ == nullptr
        || layingOut_) {
        return;
    }
    // Resizing the content may make it report a new extent and ask for the bars again.
    layingOut_ = true;
    // The vertical bar's preferred width serves as the thickness of both bars.
    const int bar = vertical_->sizeHint().width();
    int extentW = 0;
    int extentH = 0;
    content_->GetContentSize(extentW, extentH);
    const int rowsToPixels = lineHeight_;
    // A bar is needed when the extent does not fit; a shown bar takes room from the other side.
    bool needV = extentH * rowsToPixels > frame->height();
    bool needH = extentW > frame->width() - (needV ? bar : 0);
    // The second look at needV catches a horizontal bar that takes the last room. With a 200 x 100
    // frame, 15-pixel bars and a 210 x 95 extent, needV is first false, needH is true, and 95 > 85
    // then makes needV true, leaving 185 x 85. No third pass is needed: needV can only turn true
    // here when needH already is.
    needV = extentH * rowsToPixels > frame->height() - (needH ? bar : 0);
    const int width = frame->width() - (needV ? bar : 0);
    const int height = frame->height() - (needH ? bar : 0);
    // A frame narrower than a bar would give a negative size.
    content_->GetWidget()->setGeometry(0, 0, std::max(width, 0), std::max(height, 0));
    horizontal_->setGeometry(0, height, width, bar);
    vertical_->setGeometry(width, 0, bar, height);
    horizontal_->setVisible(needH);
    vertical_->setVisible(needV);
    layingOut_ = false;
    UpdateScrollRange();
}

bool CZM_ControlScrollView::GetContentClientRect(ZM_RECT& rect) const
{
    if (content_ == nullptr) {
        return false;
    }
    return content_->GetClientRect(rect);
}

void CZM_ControlScrollView::GetScrollRange(int& x, int& y) const
{
    x = 0;
    y = 0;
    if (content_ == nullptr) {
        return;
    }
    int extentW = 0;
    int extentH = 0;
    content_->GetContentSize(extentW, extentH);
    ZM_RECT visible;
    content_->GetVisibleRect(visible);
    x = extentW - visible.Width();
    int lines = visible.Height();
    if (lineHeight_ > 1) {
        lines = visible.Height() / lineHeight_;
        // A partly visible row lowers the count by one more: 105 pixels at 20 per row give 5, then
        // 4, so 30 rows allow a vertical origin up to 26.
        if (visible.Height() % lineHeight_ != 0) {
            --lines;
        }
    }
    y = extentH - lines;
    x = std::max(x, 0);
    y = std::max(y, 0);
}

// Before the bars exist, or when called from within Layout, only the range is updated; Layout does
// that itself at its end.
void CZM_ControlScrollView::UpdateScrollInfo()
{
    // The extent may have changed (a zoom, new entries): which bars show may change with it.
    if (horizontal_ != nullptr && !layingOut_) {
        Layout();
        return;
    }
    UpdateScrollRange();
}

void CZM_ControlScrollView::UpdateScrollRange()
{
    int maxX = 0;
    int maxY = 0;
    GetScrollRange(maxX, maxY);
    // std::clamp needs limits that are not below 0, so an override of GetScrollRange must keep to
    // that.
    originX_ = std::clamp(originX_, 0, maxX);
    originY_ = std::clamp(originY_, 0, maxY);
    if (horizontal_ != nullptr) {
        // Without the blockers, a waiting single-shot connection could call UserScrolled here and
        // read the bars half updated.
        const QSignalBlocker quietH(horizontal_);
        const QSignalBlocker quietV(vertical_);
        ZM_RECT visible;
        if (content_ != nullptr) {
            content_->GetVisibleRect(visible);
        }
        horizontal_->setRange(0, maxX);
        horizontal_->setPageStep(std::max(visible.Width(), 1));
        horizontal_->setSingleStep(lineWidth_ > 1 ? lineWidth_ : 16);
        horizontal_->setValue(originX_);
        vertical_->setRange(0, maxY);
        vertical_->setPageStep(
            std::max(lineHeight_ > 1 ? visible.Height() / lineHeight_ : visible.Height(), 1));
        vertical_->setSingleStep(lineHeight_ > 1 ? 1 : 16);
        vertical_->setValue(originY_);
    }
    if (content_ != nullptr) {
        // The flag asks for a redraw after ScrollTo; a mere re-clamp, as after a resize, passes
        // false. It is reset below so that it covers one update.
        content_->OnScrollChanged(programScroll_);
    }
    programScroll_ = false;
}

void CZM_ControlScrollView::ScrollTo(int x, int y)
{
    int maxX = 0;
    int maxY = 0;
    GetScrollRange(maxX, maxY);
    originX_ = std::max(std::min(x, maxX), 0);
    originY_ = std::max(std::min(y, maxY), 0);
    programScroll_ = true;
    UpdateScrollRange();
}

void CZM_ControlScrollView::UserScrolled()
{
    if (horizontal_ == nullptr) {
        return;
    }
    // No clamping is needed, since the bars' ranges were set to the same limits.
    originX_ = horizontal_->value();
    originY_ = vertical_->value();
    if (content_ != nullptr) {
        content_->OnScrollChanged(true);
    }
}

void CZM_ControlScrollView::ScrollToOrigin()
{
    if (content_ != nullptr) {
        // Goes through the content so that its override of SetScrollPosition takes part. The base
        // version comes back through ScrollToPosition, which therefore must not call
        // SetScrollPosition.
        content_->SetScrollPosition(0, 0);
    }
}

void CZM_ControlScrollView::GetOrigin(int& x, int& y) const
{
    x = originX_;
    y = originY_;
}

void CZM_ControlScrollView::SetScrollPosition(int x, int y)
{
    if (content_ != nullptr) {
        content_->SetScrollPosition(x, y);
    }
}

void CZM_ControlScrollViewContent::SetScrollView(CZM_ControlScrollView* view)
{
    // Set before SetContent, whose layout makes the content ask this pointer for its visible area.
    view_ = view;
    if (view != nullptr) {
        view->SetContent(this);
    }
}

void CZM_ControlScrollViewContent::GetVisibleRect(ZM_RECT& rect) const
{
    if (view_ == nullptr || !view_->GetContentClientRect(rect)) {
        GetClientRect(rect);
    }
    // Only the size is kept; the scroll offset comes separately from GetScrollOrigin.
    rect = {0, 0, rect.Width(), rect.Height()};
}

void CZM_ControlScrollViewContent::GetScrollOrigin(int& x, int& y) const
{
    x = 0;
    y = 0;
    if (view_ != nullptr) {
        view_->GetOrigin(x, y);
    }
}

void CZM_ControlScrollViewContent::SetScrollPosition(int x, int y)
{
    if (view_ != nullptr) {
        view_->ScrollToPosition(x, y);
    }
}
