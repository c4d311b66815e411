/*
 * Measures the scroll view's widget when there is one, otherwise the content's own; with neither,
 * the answer is an invalid QSize.
 */
#include "imaging/dialogs/scroll_frame_size.h"

#include "ui/controls/control_scroll_view.h"

#include <QWidget>

QSize ScrollFrameSize(const CZM_ControlScrollViewContent& content)
{
    const CZM_ControlScrollView* view = content.GetScrollView();
    const QWidget* frame
        = view != nullptr && view->GetWidget() != nullptr ? view->GetWidget() : content.GetWidget();
    return frame != nullptr ? frame->size() : QSize();
}
