/*
 * Turns the paint, mouse and tool tip events of one widget into page commands for the workspace.
 * An event filter installed on attach hands these events to the bar, which measures the tabs from
 * the current document and keeps their right edges for both drawing and hit testing. A left press
 * selects or deletes a page or adds one, and enough movement after a press on a tab becomes a drag
 * that ends in a page move. The draw mode and a record of the last plain paint let a refresh skip
 * work when the tabs would look the same.
 */
#include "app/panels/talvo_control_page_bar.h"

#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/strings/string.h"
#include "workspace/workspace_ui.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

#include <cstdlib>

#include "string_ids/panels.h"

namespace {

// The zero-based tab index is added to this to select a page, so the third tab sends 6502.
constexpr std::uint32_t kSelectPageBase = 6500;
constexpr int kTabPadding = 44;  // name, chip and close box around the name's width
constexpr double kFontPoints = 11.0;

QColor Grey(int level)
{
    return QColor(level, level, level);
}

/// A packed 0x00BBGGRR colour.
QColor PackedColor(std::uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The view's length is passed along, so the name needs no terminating null to be read as UTF-8.
QString PageName(const CZM_TalvoPage& page)
{
    const std::string_view name(page.GetName());
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Measuring and drawing both take their font from here; with different fonts the edges would no
// longer fit the painted names.
QFont TabFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPointSizeF(kFontPoints);
    return font;
}

}  // namespace

/// Hands the bar's paint and mouse events to it.
class PageBarFilter final : public QObject {
public:
    explicit PageBarFilter(CZM_TalvoControlPageBar& bar)
        : bar_(bar)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != bar_.GetWidget()) {
            return false;
        }
        // Both helpers cast without a check, so they may be called only in the mouse event cases
        // below.
        const auto position = [event] { return static_cast<QMouseEvent*>(event)->position().toPoint(); };
        const auto left = [event] { return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; };
        switch (event->type()) {
        // Returning true keeps the event from the widget's own handler, so Paint has to cover the
        // whole area itself.
        case QEvent::Paint:
            bar_.Paint();
            return true;
        case QEvent::MouseButtonPress:
            if (left()) {
                bar_.OnMouseDown(position().x(), position().y());
            }
            return true;
        // Qt sends the first click's press and release before this event, so OnMouseDown has
        // already run once; the second press arrives only as the double click.
        case QEvent::MouseButtonDblClick:
            if (left()) {
                bar_.OnDoubleClick(position().x(), position().y());
            }
            return true;
        case QEvent::MouseMove:
            // Moves can also arrive with no button held when the widget tracks the mouse;
            // OnMouseDragged drops them because no press on a tab is pending.
            bar_.OnMouseDragged(position().x(), position().y());
            return true;
        case QEvent::MouseButtonRelease:
            if (left()) {
                bar_.OnMouseUp(position().x(), position().y());
            }
            return true;
        case QEvent::ToolTip: {
            const auto& help = *static_cast<QHelpEvent*>(event);
            const std::string tip = bar_.ToolTipAt(help.pos().x());
            if (tip.empty()) {
                // Takes down a tip still showing from another part of the bar.
                QToolTip::hideText();
            } else {
                QToolTip::showText(help.globalPos(), QString::fromStdString(tip), bar_.GetWidget());
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlPageBar& bar_;
};

CZM_TalvoControlPageBar::CZM_TalvoControlPageBar(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{ }

CZM_TalvoControlPageBar::~CZM_TalvoControlPageBar()
{
    // The filter refers back to this bar, so it comes off the widget before the members go. It is
    // null when OnAttach never ran or found no widget.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlPageBar::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    closeIcon_.LoadFromFile("close.icns", 0);
    addIcon_.LoadFromFile("addpage2.icns", 0);
    // Qt does not take ownership of an event filter, so filter_ has to keep it alive.
    filter_ = std::make_unique<PageBarFilter>(*this);
    widget->installEventFilter(filter_.get());
    return true;
}

// Copies names and colours instead of pointing at the pages, so a later rename or recolouring
// shows up as a difference. The current page is matched by address, and the index stays -1 when
// none matches.
CZM_TalvoControlPageBar::ShownTabs CZM_TalvoControlPageBar::TabsNow() const
{
    ShownTabs tabs;
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const CZM_TalvoPage* current = workspace_.GetCurrentPage();
    for (int index = 0; document != nullptr && index < document->GetPageCount(); ++index) {
        const CZM_TalvoPage& page = *document->GetPageAt(index);
        tabs.pages.emplace_back(std::string(std::string_view(page.GetName())), page.GetColor());
        if (&page == current) {
            tabs.current = index;
        }
    }
    return tabs;
}

// Skipping takes all three: plain draw mode, a recorded paint and equal tabs. After a drag the
// mode is still 1, so the call goes on to Invalidate and the drop marker disappears.
void CZM_TalvoControlPageBar::Refresh()
{
    // Most refreshes (an undo's among them) find the tabs as the bar shows them already.
    if (drawMode_ == 0 && painted_ && *painted_ == TabsNow()) {
        return;
    }
    Invalidate(0);
}

// The mode is stored even without a widget. The repaint is only scheduled, so several calls in a
// row can end in one paint, which uses the last mode.
void CZM_TalvoControlPageBar::Invalidate(int mode)
{
    drawMode_ = mode;
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
}

// Each edge is a running sum: names 30 and 50 pixels wide give tabs of 74 and 94, so the edges are
// 74 and 168. Without a document or widget the list stays empty, and the add button then starts at
// 0.
void CZM_TalvoControlPageBar::LayoutTabs()
{
    edges_.clear();
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    QWidget* widget = GetWidget();
    if (document == nullptr || widget == nullptr) {
        return;
    }
    const QFontMetrics metrics(TabFont(*widget));
    int left = 0;
    for (int index = 0; index < document->GetPageCount(); ++index) {
        left += metrics.horizontalAdvance(PageName(*document->GetPageAt(index))) + kTabPadding;
        edges_.push_back(left);
    }
}

void CZM_TalvoControlPageBar::Paint()
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    // Measured right before drawing because PaintTabs takes one page per edge from the document
    // without checking it for null; an edge exists only when there was a document with that page.
    LayoutTabs();
    PaintTabs(painter, widget->width(), widget->height());
    if (drawMode_ == 1 && dragging_) {
        painter.fillRect(dropX_, 0, 1, widget->height(), Qt::black);
        // The marker makes the picture differ from the plain tabs, so no record is kept and the
        // next Refresh cannot skip its repaint.
        painted_.reset();
    } else {
        painted_ = TabsNow();
    }
}

void CZM_TalvoControlPageBar::PaintTabs(QPainter& painter, int w, int h)
{
    painter.fillRect(0, 0, w, h / 2, Grey(135));
    // The lower half takes the remainder, so an odd height leaves no gap: 25 splits into 12 and
    // 13.
    painter.fillRect(0, h / 2, w, h - h / 2, Grey(150));
    painter.setFont(TabFont(*GetWidget()));
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const CZM_TalvoPage* current = workspace_.GetCurrentPage();
    int left = 0;
    for (std::size_t index = 0; index < edges_.size(); ++index) {
        const CZM_TalvoPage& page = *document->GetPageAt(int(index));
        const int right = edges_[index];
        // Gets the name's width back from the edges. A name 60 wide in the first tab gives a right
        // edge of 104, a chip from 68 to 76 and a close icon from 86 to 102.
        const int tw = right - left - kTabPadding;
        const QRect frame(left + 1, 1, right - left - 3, h - 3);
        if (&page == current) {
            painter.fillRect(left, 0, right - left, h / 2, Grey(215));
            painter.fillRect(left, h / 2, right - left, h - h / 2, Grey(235));
            painter.setPen(Qt::white);
            painter.drawRect(frame);
            painter.fillRect(right - 1, 0, 1, h, Grey(100));
        } else {
            painter.setPen(Grey(100));
            painter.drawRect(frame);
            painter.fillRect(right - 1, 0, 1, h, Grey(175));
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(left + 4, 0, tw + 1, h), Qt::AlignLeft | Qt::AlignVCenter, PageName(page));
        const QRect chip(left + tw + 8, 6, 8, h - 12);
        painter.fillRect(chip, PackedColor(page.GetColor()));
        painter.setPen(Qt::black);
        // A one-pixel outline reaches one pixel beyond its rectangle to the right and below, so it
        // is shrunk to stay on the chip.
        painter.drawRect(chip.adjusted(0, 0, -1, -1));
        if (closeIcon_.HasIconRef()) {
            closeIcon_.IconRef().paint(&painter, QRect(left + tw + 26, h / 2 - 8, 16, 16));
        }
        left = right;
    }
    painter.fillRect(left, 0, kAddButtonWidth, h, Grey(215));
    painter.setPen(Qt::white);
    painter.drawRect(left + 1, 1, kAddButtonWidth - 3, h - 3);
    if (addIcon_.HasIconRef()) {
        addIcon_.IconRef().paint(&painter, QRect(left + 5, h / 2 - 8, 16, 16));
    }
    // The outer frame comes last so that no tab or button paints over it.
    painter.setPen(Grey(100));
    painter.drawRect(0, 0, w - 1, h - 1);
}

// The edges ascend, so the first one beyond x names the tab. With edges 74 and 168, x 73 gives 0,
// 74 gives 1 and 168 gives -1.
int CZM_TalvoControlPageBar::TabAt(int x) const
{
    for (std::size_t index = 0; index < edges_.size(); ++index) {
        if (x < edges_[index]) {
            return int(index);
        }
    }
    return -1;
}

bool CZM_TalvoControlPageBar::OnMouseDown(int x, int y)
{
    LayoutTabs();
    // The drag state is cleared before anything is hit, so a press beside the tabs cannot carry on
    // an earlier drag.
    pressed_ = false;
    dragging_ = false;
    pressX_ = x;
    pressY_ = y;
    dropGap_ = 0;
    const int tab = TabAt(x);
    if (tab >= 0) {
        // DeletePage carries no page number, so the pressed tab's page has to be selected before
        // it is sent.
        workspace_.SendCommand(kSelectPageBase + std::uint32_t(tab));
        sourceTab_ = tab;
        // With a right edge of 104 the close box takes x from 87 to 103. It returns before
        // pressed_ is set, so a press there cannot start a drag.
        if (x > edges_[std::size_t(tab)] - kCloseBoxWidth) {
            workspace_.SendCommand(cmd::DeletePage);
            return true;
        }
        pressed_ = true;
        return true;
    }
    const int end = edges_.empty() ? 0 : edges_.back();
    if (x < end + kAddButtonWidth) {
        workspace_.SendCommand(cmd::NewPage);
    }
    return false;
}

void CZM_TalvoControlPageBar::OnMouseDragged(int x, int y)
{
    if (!pressed_) {
        return;
    }
    if (!dragging_) {
        // One pixel of movement either way still counts as a click; two in either direction start
        // the drag. Coming back to the start afterwards does not end it.
        if (std::abs(x - pressX_) <= 1 && std::abs(y - pressY_) < 2) {
            return;
        }
        dragging_ = true;
    }
    CZM_PageBarGap gap;
    // The result can be ignored, as the gap is filled in even to the right of the last tab.
    HitTestGap(x, gap);
    dropGap_ = gap.index;
    dropX_ = gap.x;
    Invalidate(1);
}

void CZM_TalvoControlPageBar::OnMouseUp(int /*x*/, int /*y*/)
{
    if (dragging_) {
        MovePage(sourceTab_, dropGap_);
        // Cleared before the refresh, so the next paint leaves out the marker.
        dragging_ = false;
        Refresh();
    }
    pressed_ = false;
    dragging_ = false;
}

// The gap is counted in the order before the move and runs from 0 to the number of tabs. When the
// document reports no move, it is not marked changed and nothing is redrawn.
void CZM_TalvoControlPageBar::MovePage(int from, int gap)
{
    // Moving a page makes no undo step, so the document is marked changed here.
    CZM_TalvoDocument* document = workspace_.GetDocument();
    if (document == nullptr || !document->MovePage(from, gap)) {
        return;
    }
    workspace_.SetDocumentModified();
    workspace_.RefreshPageBar();
    workspace_.RedrawCanvas(false);
}

bool CZM_TalvoControlPageBar::OnDoubleClick(int x, int y)
{
    const QWidget* widget = GetWidget();
    // TabAt has no lower limit for x and knows nothing of y, so points outside the widget are
    // turned away first.
    if (widget == nullptr || x < 0 || y < 0 || x >= widget->width() || y >= widget->height()) {
        return false;
    }
    LayoutTabs();
    const int tab = TabAt(x);
    if (tab < 0) {
        return false;
    }
    workspace_.SendCommand(kSelectPageBase + std::uint32_t(tab));
    workspace_.SendCommand(cmd::PageProperties);
    return true;
}

// Uses the same close box test as OnMouseDown, and the two must stay alike for the tip to match
// what a click does. The layout is renewed because a tip may be asked for before any press.
std::string CZM_TalvoControlPageBar::ToolTipAt(int x)
{
    LayoutTabs();
    const int tab = TabAt(x);
    if (tab >= 0) {
        const bool close = x > edges_[std::size_t(tab)] - kCloseBoxWidth;
        return std::string(
            std::string_view(CZM_String(close ? strings::PageBarCloseTip : strings::PageBarTabTip)));
    }
    const int end = edges_.empty() ? 0 : edges_.back();
    return x < end + kAddButtonWidth ? std::string(std::string_view(CZM_String(strings::PageBarAddTip)))
                                     : std::string();
}

bool CZM_TalvoControlPageBar::HitTestGap(int x, CZM_PageBarGap& gap) const
{
    for (std::size_t index = 0; index < edges_.size(); ++index) {
        const int right = edges_[index];
        if (x >= right) {
            continue;
        }
        const int left = index == 0 ? 0 : edges_[index - 1];
        // The right half of a tab means the gap after it, the left half the gap before it. For a
        // tab from 74 to 168 the half is 47: x 122 gives the gap at 168, x 121 the one at 74.
        if (right - x < (right - left) / 2) {
            gap = {int(index) + 1, right};
        } else {
            gap = {int(index), left};
        }
        return true;
    }
    // Beyond the last tab the drop goes to the end; with no tabs that is gap 0 at x 0.
    gap = {int(edges_.size()), edges_.empty() ? 0 : edges_.back()};
    return false;
}
