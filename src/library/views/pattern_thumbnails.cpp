/*
 * Hosts the thumbnail grid in a window: a canvas widget forwards Qt events to the grid, and a
 * scroll bar supplies the offset from which the engine picks its first row. Scrolling, resizing or
 * a new folder redraws the engine's grid image and then updates the canvas, whose Paint copies
 * that image and frames the highlighted file on top. The scroll range comes from the items height
 * that Layout computes, so Layout has to run before UpdateScrollRange.
 */
#include "library/views/pattern_thumbnails.h"

#include "library/entries/file_entry.h"

#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

/// The surface the grid is painted on; it hands paints, resizes, clicks and the wheel to the grid.
class PatternGridCanvas : public QWidget {
public:
    PatternGridCanvas(CZM_TalvoControlMyPatternsThumbnails& grid, QWidget* parent)
        : QWidget(parent)
        , grid_(grid)
    {
        setMinimumSize(CZM_TalvoControlMyPatternsThumbnailsUI::kCellSize + 8,
                       CZM_TalvoControlMyPatternsThumbnailsUI::kCellSize + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        grid_.Paint(painter);
    }
    void resizeEvent(QResizeEvent*) override { grid_.Refresh(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            (void)grid_.OnClick(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // A common wheel notch reports 120 and so moves the grid by 60 pixels; a positive delta
        // scrolls up. The scroll bar clamps the result to its range.
        if (grid_.scrollBar_)
            grid_.scrollBar_->setValue(grid_.scrollBar_->value() - event->angleDelta().y() / 2);
    }

private:
    CZM_TalvoControlMyPatternsThumbnails& grid_;
};

CZM_TalvoControlMyPatternsThumbnails::CZM_TalvoControlMyPatternsThumbnails(CZM_TalvoMyPatternsViewUI* owner)
    : CZM_TalvoControlMyPatternsThumbnailsUI(owner)
{ }

CZM_TalvoControlMyPatternsThumbnails::~CZM_TalvoControlMyPatternsThumbnails() = default;

bool CZM_TalvoControlMyPatternsThumbnails::OnAttach()
{
    QWidget* frame = GetWidget();
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    canvas_ = new PatternGridCanvas(*this, frame);
    scrollBar_ = new QScrollBar(Qt::Vertical, frame);
    layout->addWidget(canvas_, 1);
    layout->addWidget(scrollBar_);
    // canvas_ is the context object of this connection, so the lambda is no longer called once the
    // canvas is destroyed.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, canvas_, [this] {
        (void)RenderVisibleCells(false);
        Layout(false, false);
        canvas_->update();
    });
    // Comes last because Setup lays the grid out through GetViewRect, which answers an empty
    // rectangle until canvas_ is set.
    return Initialize();
}

bool CZM_TalvoControlMyPatternsThumbnails::SetFolder(CZM_TalvoFileEntry* folder)
{
    // Rewound before the folder changes: the engine takes its first row from the scroll offset, so
    // an old offset would start the new folder further down.
    if (scrollBar_)
        scrollBar_->setValue(0);
    const bool shown = CZM_TalvoControlMyPatternsThumbnailsUI::SetFolder(folder);
    UpdateScrollRange();
    if (canvas_)
        canvas_->update();
    return shown;
}

void CZM_TalvoControlMyPatternsThumbnails::GetViewRect(ZM_ImageRect& rect) const
{
    rect = canvas_ ? ZM_ImageRect {0, 0, canvas_->width(), canvas_->height()} : ZM_ImageRect {};
}

int CZM_TalvoControlMyPatternsThumbnails::GetScrollOffset() const
{
    return scrollBar_ ? scrollBar_->value() : 0;
}

void CZM_TalvoControlMyPatternsThumbnails::SetHighlighted(const CZM_TalvoFileEntry* entry)
{
    highlighted_ = entry;
    if (canvas_)
        canvas_->update();
}

void CZM_TalvoControlMyPatternsThumbnails::Refresh()
{
    Layout(false, true);
    UpdateScrollRange();
    if (canvas_)
        canvas_->update();
}

void CZM_TalvoControlMyPatternsThumbnails::UpdateScrollRange()
{
    if (!scrollBar_ || !canvas_)
        return;
    // The cells start 2 pixels down, and the 4 extra pixels leave the same gap below the last row.
    // Three rows at zoom 1 in a canvas 250 high give 300 + 4 - 250 = 54.
    const int range = std::max(GetItemsHeight() + 4 - canvas_->height(), 0);
    scrollBar_->setRange(0, range);
    scrollBar_->setPageStep(std::max(canvas_->height(), 1));
    scrollBar_->setSingleStep(static_cast<int>(kCellSize * GetZoom() / 4));
    scrollBar_->setVisible(range > 0);
}

void CZM_TalvoControlMyPatternsThumbnails::Paint(QPainter& painter)
{
    const double cell = kCellSize * GetZoom();
    painter.fillRect(canvas_->rect(), QColor(0xdd, 0xdd, 0xdd));
    CZM_DrawContext& grid = GridImage();
    if (!grid.IsValid())
        return;
    grid.Flush();
    const std::span<std::uint8_t> pixels = grid.GetPixels();
    // QImage wraps these pixels without copying them, so the grid surface must stay as it is until
    // drawImage returns.
    const QImage image(pixels.data(), grid.GetPixelWidth(), grid.GetPixelHeight(), grid.GetStride(),
                       QImage::Format_ARGB32_Premultiplied);
    const int scroll = GetScrollOffset();
    // The grid image begins at a whole row, so only the hidden part of that row is left to shift.
    // Scroll 250 at zoom 1 gives 250 - 200 = 50.
    const int top = std::max(scroll - static_cast<int>(static_cast<int>(scroll / cell) * cell), 0);
    painter.drawImage(0, -top, image);
    if (GetItemCount() == 0 && !emptyHint_.empty()) {
        painter.setPen(canvas_->palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(canvas_->rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromStdString(emptyHint_));
    }

    // The chosen pattern's cell, when it is visible.
    if (highlighted_ == nullptr || GetFolder() == nullptr || GetColumns() <= 0)
        return;
    const CZM_TalvoFileEntry::List& files = GetFolder()->GetFiles();
    // The entry is compared by address only; one that belongs to another folder is not found and
    // gets no frame.
    const auto found = std::find(files.begin(), files.end(), highlighted_);
    if (found == files.end())
        return;
    const int index = static_cast<int>(found - files.begin());
    // With 4 columns, zoom 1 and scroll 50, index 6 is column 2 of row 1: x = 202 and y = 2 + 100
    // - 50 = 52.
    const int x = 2 + static_cast<int>((index % GetColumns()) * cell);
    const int y = 2 + static_cast<int>((index / GetColumns()) * cell) - scroll;
    painter.setPen(QPen(QColor(0x2a, 0x6f, 0xdb), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(x + 3, y + 3, cell - 6, cell - 6), 6, 6);
}
