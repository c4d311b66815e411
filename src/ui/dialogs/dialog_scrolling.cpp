#include "ui/dialogs/dialog_scrolling.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace {

constexpr char kScrollerName[] = "marloDialogScroller";
constexpr char kUnscrolledSizeProperty[] = "marloUnscrolledSize";

/// `needed` within `room`, with a scroll bar `bar` wide across each way `needed` does not fit: a
/// bar takes room across the way the content scrolls.
QSize WithScrollBars(const QSize& needed, const QSize& room, int bar)
{
    QSize shown = needed;
    if (needed.width() > room.width()) {
        shown.rheight() += bar;
    }
    if (needed.height() > room.height()) {
        shown.rwidth() += bar;
    }
    return shown.boundedTo(room);
}

/// A scrolled area as large as its content, where the screen leaves room for it: so the window
/// round it keeps that size whenever it is fitted to its layout again.
class RoomScroller final : public QScrollArea {
public:
    RoomScroller(QWidget* parent, const QSize& room)
        : QScrollArea(parent)
        , room_(room)
    { }

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (content == nullptr) {
            return QScrollArea::sizeHint();
        }
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return WithScrollBars(content->sizeHint().expandedTo(content->minimumSizeHint()), room_, bar);
    }

private:
    QSize room_;
};

/// Whether the item is a row of buttons (spacers and labels apart), such as OK and Cancel with a
/// note beside them, or a button box.
bool IsButtonRow(QLayoutItem* item)
{
    if (item == nullptr) {
        return false;
    }
    if (qobject_cast<QDialogButtonBox*>(item->widget()) != nullptr) {
        return true;
    }
    const auto* row = qobject_cast<const QBoxLayout*>(item->layout());
    if (row == nullptr
        || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft)) {
        return false;
    }
    bool buttons = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* part = row->itemAt(i);
        if (part->spacerItem() != nullptr || qobject_cast<QLabel*>(part->widget()) != nullptr) {
            continue;
        }
        if (qobject_cast<QAbstractButton*>(part->widget()) == nullptr) {
            return false;
        }
        buttons = true;
    }
    return buttons;
}

/// The smallest content the layout can be shown in, in pixels.
QSize LaidOutMinimum(QWidget& window, QLayout& layout)
{
    layout.activate();
    const QSize least = layout.sizeConstraint() == QLayout::SetFixedSize ? layout.totalSizeHint()
                                                                         : layout.totalMinimumSize();
    return least.expandedTo(window.minimumSize());
}

/// Puts the button row under the scrolled area, with the space around it it had; returns the
/// layout that holds it.
QLayout* KeepButtonsBelow(QBoxLayout& frame, QLayoutItem* buttons, const QMargins& margins, int spacing)
{
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(margins.left(), spacing, margins.right(), margins.bottom());
    if (QLayout* row = buttons->layout()) {
        bottom->addLayout(row);
    } else {
        bottom->addWidget(buttons->widget());
        delete buttons;  // the widget's item; the widget itself lives on in the window
    }
    frame.addLayout(bottom);
    return bottom;
}

}  // namespace

bool ScrollContentBeyondRoom(QWidget& window, const QSize& room)
{
    QLayout* layout = window.layout();
    if (layout == nullptr || window.findChild<QScrollArea*>(kScrollerName, Qt::FindDirectChildrenOnly)) {
        return false;
    }
    const QSize least = LaidOutMinimum(window, *layout);
    if (least.width() <= room.width() && least.height() <= room.height()) {
        return false;
    }
    // The size the window shows with where it fits: the one it was given, else the one showing
    // gives it.
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    const QSize unscrolled = window.size().expandedTo(least);
    const QMargins margins = layout->contentsMargins();
    const int spacing = std::max(layout->spacing(), 0);

    // The buttons that end the window stay in sight; the rest scrolls.
    auto* rows = qobject_cast<QBoxLayout*>(layout);
    QLayoutItem* buttons = nullptr;
    if (rows != nullptr && rows->direction() == QBoxLayout::TopToBottom && rows->count() > 1
        && IsButtonRow(rows->itemAt(rows->count() - 1))) {
        buttons = rows->takeAt(rows->count() - 1);
        rows->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    }
    auto* content = new QWidget;
    content->setLayout(layout);  // takes the layout from the window, and the widgets it holds

    // What the old layout made the window's limits is no longer the window's.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    const QLayout* below = buttons != nullptr ? KeepButtonsBelow(*frame, buttons, margins, spacing) : nullptr;
    const int belowHeight = below != nullptr ? below->totalSizeHint().height() : 0;

    auto* scroller = new RoomScroller(&window, room - QSize(0, belowHeight));
    scroller->setObjectName(kScrollerName);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);  // Tab goes on to the controls, scrolled into sight
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    frame->insertWidget(0, scroller, 1);

    // Across the way the content scrolls, the window takes what the screen leaves, and a scroll
    // bar more the other way.
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    window.setProperty(kUnscrolledSizeProperty, unscrolled);
    window.resize(WithScrollBars(unscrolled, room, bar));
    return true;
}

std::optional<QSize> UnscrolledWindowSize(const QWidget& window)
{
    const QVariant unscrolled = window.property(kUnscrolledSizeProperty);
    if (!unscrolled.isValid()) {
        return std::nullopt;
    }
    return unscrolled.toSize();
}
