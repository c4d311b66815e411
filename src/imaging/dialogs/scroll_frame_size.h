// The size a scrolled preview fits its zoom to: that of the scroll view's frame, the window's
// share, which scroll bars coming and going do not change. A content outside a scroll view
// answers its own size.
#pragma once

#include <QSize>

class CZM_ControlScrollViewContent;

QSize ScrollFrameSize(const CZM_ControlScrollViewContent& content);
