/*
 * Draws a scrolling list of tiles and turns mouse input into changes of the tiling data. An event
 * filter on the widget passes paint and mouse events to the list; painting goes through PaintRows
 * into the off-screen picture rows_, which is then copied to the widget. Scroll positions and
 * content height count rows, while pointer positions are pixels, so the two are converted through
 * kRowHeight. A press sets dragState_, movement may turn it into a drag, and the release carries
 * out the move and resets it.
 */
#include "cutsetup/tiling/talvo_control_cut_tiles.h"

#include "document/tiling_data.h"
#include "objects/draw/fitted_previews.h"
#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t kListBackground = 0x323232;  // (50, 50, 50)
constexpr std::uint32_t kRowColor = 0xc8c8c8;  // (200, 200, 200)
constexpr std::uint32_t kHighlightColor = 0xffd5b5;  // (181, 213, 255), packed 0x00BBGGRR
constexpr std::uint32_t kBevelDark = 0x505050;
constexpr std::uint32_t kBevelMid = 0x808080;
constexpr std::uint32_t kMarkColor = 0x2a8a2a;
constexpr int kSeparatorX = 30;
constexpr ZM_ImageRect kThumbnail {38, 4, 98, 64};  // relative to the row's top
constexpr ZM_ImageRect kSizeText {38, 68, 138, 76};

}  // namespace

/// Hands the list widget's paint and mouse events to the list.
class CutTilesFilter final : public QObject {
public:
    explicit CutTilesFilter(CZM_TalvoControlCutTiles& list)
        : list_(list)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter answers only for the list's own widget; events of other objects go on
        // unhandled.
        if (watched != list_.GetWidget()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            list_.PaintToScreen();
            // Returning true keeps the event from the widget's own handler, which could otherwise
            // paint over the rows.
            return true;
        case QEvent::MouseButtonPress: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if (mouse.button() == Qt::LeftButton) {
                const QPoint at = mouse.position().toPoint();
                list_.OnClick(at.x(), at.y());
            }
            // Presses of other buttons are consumed as well, without any effect on the list.
            return true;
        }
        case QEvent::MouseMove: {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if ((mouse.buttons() & Qt::LeftButton) != 0) {
                const QPoint at = mouse.position().toPoint();
                list_.OnMouseDragged(at.x(), at.y());
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            list_.OnMouseUp();
            return true;
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlCutTiles& list_;
};

CZM_TalvoControlCutTiles::CZM_TalvoControlCutTiles() = default;

CZM_TalvoControlCutTiles::~CZM_TalvoControlCutTiles()
{
    // The filter refers to this list, so it comes off the widget before the list's members are
    // destroyed.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

void CZM_TalvoControlCutTiles::SetTilingData(CZM_TalvoTilingData* tiling, const CZM_ObjectList* objects)
{
    tiling_ = tiling;
    objects_ = objects;
    thumbnails_.clear();
    // No real count equals -1, so the next PaintRows treats the list as new and scrolls to the
    // top.
    lastTileCount_ = -1;
    Invalidate();
}

bool CZM_TalvoControlCutTiles::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<CutTilesFilter>(*this);
    widget->installEventFilter(filter_.get());
    // Qt then skips erasing the background before a paint; this holds because PaintToScreen fills
    // the whole widget itself.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    if (CZM_ControlScrollView* view = GetScrollView()) {
        // One scroll line is one row, which is why GetContentSize gives the tile count as its
        // height.
        view->SetLineHeight(kRowHeight);
    }
    return true;
}

bool CZM_TalvoControlCutTiles::Enable(bool enabled)
{
    enabled_ = enabled;
    return true;
}

void CZM_TalvoControlCutTiles::GetContentSize(int& width, int& height) const
{
    width = kWidth;
    height = tiling_ != nullptr ? tiling_->GetTileCount() : 0;
}

void CZM_TalvoControlCutTiles::OnScrollChanged(bool redraw)
{
    if (redraw) {
        PaintRows();
        Invalidate();
    }
}

int CZM_TalvoControlCutTiles::FirstVisibleRow() const
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    // The origin is in scroll lines, so y is already a row index and must not be divided by the
    // row height.
    return y;
}

int CZM_TalvoControlCutTiles::VisibleRows() const
{
    ZM_RECT client;
    GetClientRect(client);
    // A partly visible last row counts: a client height of 250 gives 3 whole rows and 10 pixels
    // more, so 4.
    return client.Height() / kRowHeight + (client.Height() % kRowHeight != 0 ? 1 : 0);
}

const CZM_DrawContext* CZM_TalvoControlCutTiles::ThumbnailOf(int index)
{
    const CZM_TalvoTilingData_Tile* tile = tiling_->GetTile(index);
    if (tile == nullptr || objects_ == nullptr) {
        return nullptr;
    }
    // The cache is indexed by row. It grows to the full count before the reference below is taken,
    // so no later resize can leave that reference dangling.
    if (thumbnails_.size() < static_cast<std::size_t>(tiling_->GetTileCount())) {
        thumbnails_.resize(static_cast<std::size_t>(tiling_->GetTileCount()));
    }
    Thumbnail& cached = thumbnails_[static_cast<std::size_t>(index)];
    const CZM_TileRectI r = tile->GetOverlapRect();
    const int changes = CZM_TalvoObject::GetChangeCount(false);
    // A picture is reused only if both the overlap rectangle and the global change count of the
    // objects match; a change to any object counted there makes the thumbnails redraw as their
    // rows are next painted.
    if (cached.picture && cached.left == r.left && cached.top == r.top && cached.right == r.right
        && cached.bottom == r.bottom && cached.changes == changes) {
        return cached.picture.get();
    }
    // The key is stored before the picture is drawn. If Create fails, the picture is reset, and
    // the empty pointer makes the next call try again despite the matching key.
    cached = {r.left, r.top, r.right, r.bottom, changes, std::make_unique<CZM_DrawContext>()};
    if (!cached.picture->Create(kThumbnail.Width(), kThumbnail.Height(), CZM_SurfaceKind::Rgb24Screen,
                                rows_.GetDeviceScale())) {
        cached.picture.reset();
        return nullptr;
    }
    cached.picture->PaintColor(0xffffff);
    // The overlap rectangle is mapped to the whole 60 by 60 picture, whose origin is its own
    // corner and not the row's.
    DrawObjectsInTile(*objects_, {r.left, r.top, r.right, r.bottom}, *cached.picture,
                      {0, 0, kThumbnail.Width(), kThumbnail.Height()});
    ++thumbnailDraws_;
    return cached.picture.get();
}

void CZM_TalvoControlCutTiles::DrawRow(int index, int top)
{
    const CZM_TalvoTilingData_Tile* tile = tiling_->GetTile(index);
    const int bottom = top + kRowHeight;
    const bool highlighted = tile == tiling_->GetHighlightedTile();
    rows_.FillRect({0, top, kWidth, bottom}, highlighted ? kHighlightColor : kRowColor);
    rows_.SetLineWidth(1);
    rows_.SetColor(0xffffff);
    // Half-pixel positions put a line of width 1 on exactly one pixel row. For a row at top 0 the
    // white line lies at 0.5, the two bevel lines at 78.5 and 79.5.
    rows_.MoveTo(0, top + 0.5);
    rows_.LineTo(kWidth, top + 0.5);
    rows_.Stroke();
    rows_.SetColor(kBevelMid);
    rows_.MoveTo(0, bottom - 1.5);
    rows_.LineTo(kWidth, bottom - 1.5);
    rows_.Stroke();
    rows_.SetColor(kBevelDark);
    rows_.MoveTo(0, bottom - 0.5);
    rows_.LineTo(kWidth, bottom - 0.5);
    rows_.Stroke();
    rows_.SetColor(0x000000);
    rows_.MoveTo(kSeparatorX + 0.5, top);
    rows_.LineTo(kSeparatorX + 0.5, bottom);
    rows_.Stroke();
    const double centre = top + kRowHeight / 2.0;
    if (tile->active) {
        // The mark of a tile that is cut: a tick in the mark zone.
        rows_.SetColor(kMarkColor);
        rows_.SetLineWidth(2.5);
        rows_.MoveTo(kMarkLeft + 2, centre);
        rows_.LineTo(kMarkLeft + 6, centre + 5);
        rows_.LineTo(kMarkRight - 2, centre - 6);
        rows_.Stroke();
        rows_.SetLineWidth(1);
    } else {
        // A tile that is left out gets a small plus, five pixels each way, in place of the tick.
        rows_.SetColor(0x000000);
        rows_.MoveTo(10, centre + 0.5);
        rows_.LineTo(15, centre + 0.5);
        rows_.MoveTo(12.5, centre - 2);
        rows_.LineTo(12.5, centre + 3);
        rows_.Stroke();
    }
    const ZM_ImageRect box {kThumbnail.left, top + kThumbnail.top, kThumbnail.right, top + kThumbnail.bottom};
    rows_.FillRect(box, 0xffffff);
    if (const CZM_DrawContext* thumbnail = ThumbnailOf(index)) {
        thumbnail->PaintOnto(box.left, box.top, rows_);
    }
    rows_.StrokeRect({box.left, box.top, box.right, box.bottom}, 0x000000);
    char size[64];
    // The rectangle is in 1/96 inch: 816 by 1056 reads "8.50 x 11.00 inch". This is the tile's own
    // rectangle, whereas the thumbnail shows the overlap rectangle.
    std::snprintf(size, sizeof size, "%.2f x %.2f inch", (tile->rect.right - tile->rect.left) / 96.0,
                  (tile->rect.bottom - tile->rect.top) / 96.0);
    rows_.SetColor(0x000000);
    rows_.SetFont("Helvetica", 10);
    rows_.ShowText(size, kSizeText.left, top + kSizeText.bottom);
}

void CZM_TalvoControlCutTiles::PaintRows()
{
    const int visible = std::max(1, VisibleRows());
    const int count = tiling_ != nullptr ? tiling_->GetTileCount() : 0;
    // The new count is stored before scrolling, so a scroll that calls back into PaintRows finds
    // it unchanged and does not start over.
    if (count != lastTileCount_) {
        lastTileCount_ = count;
        thumbnails_.clear();
        if (CZM_ControlScrollView* view = GetScrollView()) {
            view->ScrollToPosition(0, 0);
        }
    }
    int first = FirstVisibleRow();
    // A first row past the end steps back by one window of rows: with 5 tiles, 3 visible rows and
    // first at 7, it becomes 4.
    if (first > 0 && first >= count) {
        first = std::max(0, first - visible);
        if (CZM_ControlScrollView* view = GetScrollView()) {
            view->ScrollTo(0, first);
        }
    }
    // The minimum of 1000 pixels lets the picture be kept while a small window is resized. Four
    // rows need 320 and get 1000; thirteen need 1040 and get a taller picture.
    const int height = std::max(visible * kRowHeight, 1000);
    if (!rows_.IsValid() || rows_.GetHeight() < height) {
        const QWidget* widget = GetWidget();
        (void)CreateScreenSurface(rows_, widget,
                                  std::max(kWidth, widget != nullptr ? widget->width() : kWidth), height);
    }
    rows_.PaintColor(kListBackground);
    for (int row = 0; row < visible && first + row < count; ++row) {
        DrawRow(first + row, row * kRowHeight);
    }
    if (dragState_ == 2) {
        // The line marks the upper edge of the drop row within the window: drop row 5 with row 3
        // at the top gives y 160.
        const int y = (dropRow_ - first) * kRowHeight;
        rows_.SetColor(0x000000);
        rows_.SetLineWidth(2);
        rows_.MoveTo(0, y);
        rows_.LineTo(400, y);
        rows_.Stroke();
    }
    rows_.Flush();
}

void CZM_TalvoControlCutTiles::PaintToScreen()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    PaintRows();
    QPainter painter(widget);
    // Covers the part of the widget that the picture may not reach, in the same grey as
    // kListBackground.
    painter.fillRect(widget->rect(), QColor(50, 50, 50));
    PaintSurface(painter, rows_);
}

void CZM_TalvoControlCutTiles::OnClick(int x, int y)
{
    if (!enabled_ || tiling_ == nullptr) {
        return;
    }
    const int row = FirstVisibleRow() + y / kRowHeight;
    CZM_TalvoTilingData_Tile* tile = tiling_->GetTile(row);
    // A click that finds no tile sets the highlight to null and, with dragState_ at 0, cannot
    // begin a drag.
    tiling_->SetHighlightedTile(tile);
    dragState_ = 0;
    if (tile != nullptr && x >= kMarkLeft && x <= kMarkRight) {
        tile->active = !tile->active;
    } else if (tile != nullptr) {
        dragState_ = 1;
        pressX_ = x;
        pressY_ = y;
        sourceRow_ = row;
        dropRow_ = row;
    }
    // Called for a change of highlight too, not only for a switched mark.
    if (changed_) {
        changed_();
    }
    Invalidate();
}

void CZM_TalvoControlCutTiles::OnMouseDragged(int x, int y)
{
    if (dragState_ == 0 || tiling_ == nullptr) {
        return;
    }
    // Both tests mean at least six pixels of movement, so a slightly unsteady click does not
    // become a drag.
    if (dragState_ == 1 && (std::abs(x - pressX_) > 5 || std::abs(y - pressY_) >= 6)) {
        dragState_ = 2;
    }
    if (dragState_ == 2) {
        // Past the middle of a row the drop goes below it: y 130 is row 1 with 50 pixels left
        // over, more than 40, so 2; with row 3 at the top that makes 5. The limit is the tile
        // count itself, which stands for the place after the last tile.
        const int over = y / kRowHeight + (y % kRowHeight > kRowHeight / 2 ? 1 : 0) + FirstVisibleRow();
        dropRow_ = std::clamp(over, 0, tiling_->GetTileCount());
        Invalidate();
    }
}

void CZM_TalvoControlCutTiles::OnMouseUp()
{
    if (dragState_ == 2 && tiling_ != nullptr) {
        // The tile goes before the drop row; on its own place or just below nothing moves.
        const bool moves = dropRow_ != sourceRow_ && dropRow_ != sourceRow_ + 1;
        // With source row 2, drop rows 2 and 3 change nothing, while 5 puts the tile after the one
        // in row 4.
        if (moves && tiling_->MoveTile(sourceRow_, dropRow_)) {
            // A move shifts the rows between source and target, so cached pictures no longer
            // belong to their indices.
            thumbnails_.clear();
            if (changed_) {
                changed_();
            }
        }
    }
    // Reset on every release, so a press that never became a drag leaves the order alone.
    dragState_ = 0;
    Invalidate();
}
