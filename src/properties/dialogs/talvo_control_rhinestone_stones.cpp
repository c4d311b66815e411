/*
 * Draws stones into an off-screen surface and turns clicks into a choice. An event filter on the
 * attached widget feeds it: paint events show the surface, resize events recompute the scroll
 * sizes, and left clicks go to SelectAt. Drawing and hit testing share the same grid arithmetic,
 * columns from the widget width and rows from the scroll origin, so a change to one must be made
 * in the other. A change of size, scroll position or choice renders the surface again before
 * asking for a repaint.
 */
#include "properties/dialogs/talvo_control_rhinestone_stones.h"

#include "foundation/images/image.h"
#include "objects/decorations/rhinestone_set.h"
#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000;  // packed blue, green, red

}  // namespace

class StonesFilter final : public QObject {
public:
    explicit StonesFilter(CZM_TalvoControlRhinestoneStones& control)
        : control_(control)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // True ends the event here, so the widget's own paint handler does not run over the
            // surface.
            control_.Paint();
            return true;
        case QEvent::Resize:
            control_.Refresh();
            // The widget still gets its own resize handling; the filter only needs to know that
            // the column count may have changed.
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint at = mouse->position().toPoint();
                (void)control_.SelectAt(at.x(), at.y());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlRhinestoneStones& control_;
};

CZM_TalvoControlRhinestoneStones::CZM_TalvoControlRhinestoneStones(const CZM_TalvoRhinestoneSet* stones)
    : stones_(stones)
{ }

CZM_TalvoControlRhinestoneStones::~CZM_TalvoControlRhinestoneStones()
{
    // The filter refers back to this control, so it must leave the widget before the control is
    // gone.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

const CZM_TalvoRhinestoneSet* CZM_TalvoControlRhinestoneStones::Stones() const
{
    return stones_ != nullptr ? stones_ : FindRhinestoneSet(0);
}

bool CZM_TalvoControlRhinestoneStones::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    if (!filter_) {
        filter_ = std::make_unique<StonesFilter>(*this);
    }
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    Refresh();
    return true;
}

int CZM_TalvoControlRhinestoneStones::GetColumns() const
{
    const QWidget* widget = GetWidget();
    // Division drops the partial cell: 130 pixels give 3 columns and leave 10 pixels blank at the
    // right.
    return widget != nullptr ? widget->width() / kCellSize : 0;
}

void CZM_TalvoControlRhinestoneStones::GetContentSize(int& width, int& height) const
{
    const QWidget* widget = GetWidget();
    width = widget != nullptr ? std::max(widget->width(), 1) : 1;
    const int columns = GetColumns();
    const int count = Stones() != nullptr ? Stones()->GetCount() : 0;
    // Rounds up so that a partly filled last row counts: 11 stones in 4 columns give (11 + 3) / 4
    // = 3 rows. The unit is rows, not pixels, which is why Refresh sets the line height to one
    // cell.
    height = columns > 0 ? (count + columns - 1) / columns : 0;
}

int CZM_TalvoControlRhinestoneStones::FirstRow() const
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    return std::max(y, 0);
}

void CZM_TalvoControlRhinestoneStones::OnScrollChanged(bool)
{
    Render();
    Invalidate();
}

void CZM_TalvoControlRhinestoneStones::Render()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr
        || !surface_.Create(std::max(widget->width(), 1), std::max(widget->height(), 1),
                            CZM_SurfaceKind::Rgb24Screen, std::max(widget->devicePixelRatioF(), 1.0))) {
        return;
    }
    surface_.PaintColor(kWhite);
    const CZM_TalvoRhinestoneSet* stones = Stones();
    const int columns = GetColumns();
    if (stones != nullptr && columns > 0) {
        // Only the rows from the scroll origin down are in view.
        for (int i = FirstRow() * columns; i < stones->GetCount(); ++i) {
            const int column = i % columns;
            // With 5 columns and first row 2 the loop starts at stone 10; stone 13 lands in column
            // 3 with its top at (2 - 2) * 40 = 0.
            const int top = (i / columns - FirstRow()) * kCellSize;
            // Stones run in row order, so the first cell starting below the widget ends the work;
            // a row cut by the bottom edge is still drawn.
            if (top >= widget->height()) {
                break;
            }
            const ZM_ImageRect cell {column * kCellSize, top, column * kCellSize + kCellSize,
                                     top + kCellSize};
            const CZM_TalvoRhinestoneShape* entry = stones->GetShape(i);
            DrawStoneEntryFitted(entry, surface_, cell);
            // Drawn after the stone so that the picture cannot cover the frame.
            if (entry == selected_) {
                surface_.StrokeRect(cell, kBlue);
            }
        }
    }
    surface_.Flush();
}

void CZM_TalvoControlRhinestoneStones::Paint()
{
    PaintSurfaceOnWidget(GetWidget(), surface_, [this] { Render(); });
}

void CZM_TalvoControlRhinestoneStones::Refresh()
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->SetLineHeight(kCellSize);
        view->UpdateScrollInfo();
    }
    Render();
    Invalidate();
}

void CZM_TalvoControlRhinestoneStones::Select(const CZM_TalvoRhinestoneShape* entry, bool redraw)
{
    const CZM_TalvoRhinestoneSet* stones = Stones();
    selected_ = entry != nullptr ? entry : stones != nullptr ? stones->GetShape(0) : nullptr;
    if (redraw) {
        Render();
        Invalidate();
    }
}

bool CZM_TalvoControlRhinestoneStones::SelectAt(int x, int y)
{
    const int columns = GetColumns();
    const CZM_TalvoRhinestoneSet* stones = Stones();
    // The blank strip right of the last column must be refused: at 130 pixels wide, x = 125 would
    // give column 3 and pick the first stone of the next row. Negative values are refused because
    // -5 / 40 truncates to 0 and would hit the first cell.
    if (x < 0 || y < 0 || columns == 0 || stones == nullptr || x / kCellSize >= columns) {
        return false;
    }
    const CZM_TalvoRhinestoneShape* entry
        = stones->GetShape(x / kCellSize + (y / kCellSize + FirstRow()) * columns);
    if (entry == nullptr) {
        return false;
    }
    Select(entry, true);
    return true;
}
