/*
 * Draws page pictures into one column of the list on demand. A cell's paint reaches OnDrawItem,
 * which asks Thumbnail; on a miss in the map, the reader supplies the page and DrawPdfPageSheet
 * draws it. Pictures are keyed by row number and last until DeleteAllItems, so setting another
 * reader does not redraw rows that already have one.
 */
#include "exchange/dialogs/pdf_page_list.h"

#include "exchange/dialogs/pdf_page_preview.h"
#include "objects/draw/draw_context.h"

#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kRowGap = 6;  // logical pixels above and below a picture
// Leaves 56 − 2 × 3 = 50 logical pixels for the sheet, so a page of 8.5 × 11 inches is drawn about
// 39 × 50.
constexpr double kSheetMargin = 3.0;

}  // namespace

bool CZM_PdfPageList::OnAttach()
{
    if (!CZM_ControlListView::OnAttach())
        return false;
    if (auto* tree = WidgetAs<QTreeWidget>())
        tree->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    return true;
}

void CZM_PdfPageList::SetPageReader(PageReader reader)
{
    reader_ = std::move(reader);
    if (auto* tree = WidgetAs<QTreeWidget>(); tree != nullptr && reader_)
        tree->viewport()->update();
}

// Each row gets 56 + 2 × 6 = 68 logical pixels.
void CZM_PdfPageList::FitRows()
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr)
        return;
    // Rows share one height (the first row's); every row says it anyway.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setSizeHint(thumbnailColumn_,
                                           QSize(kThumbnailSide, kThumbnailSide + 2 * kRowGap));
}

// The reference points into the map: later insertions leave it valid, DeleteAllItems does not.
const QImage& CZM_PdfPageList::Thumbnail(int row)
{
    if (const auto known = thumbnails_.find(row); known != thumbnails_.end())
        return known->second;
    // Without a reader (while the pages are read elsewhere) the row waits for one.
    static const QImage none;
    // The empty image is not stored, so the row is tried again at its next paint.
    if (!reader_)
        return none;
    const Page page = reader_(row);
    const double scale = GetWidget() != nullptr ? GetWidget()->devicePixelRatioF() : 1.0;
    CZM_DrawContext context;
    QImage picture;
    if (context.Create(kThumbnailSide, kThumbnailSide, CZM_SurfaceKind::Rgb24Screen, scale)) {
        DrawPdfPageSheet(context, page.artwork, page.width, page.height, kSheetMargin);
        context.Flush();
        const std::span<std::uint8_t> pixels = context.GetPixels();
        // A copy: the context goes, the picture stays.
        picture = QImage(pixels.data(), context.GetPixelWidth(), context.GetPixelHeight(),
                         context.GetStride(), QImage::Format_RGB32)
                      .copy();
        picture.setDevicePixelRatio(scale);
    }
    // Stored even when the context could not be created: the null picture then counts as known,
    // and the page is not read again at every paint.
    return thumbnails_.emplace(row, std::move(picture)).first->second;
}

bool CZM_PdfPageList::OnDrawItem(int row, int column, QPainter& painter, const QRect& bounds)
{
    if (column != thumbnailColumn_)
        return false;
    // A chosen row is marked across all its cells, this one too.
    if (auto* tree = WidgetAs<QTreeWidget>()) {
        if (const QTreeWidgetItem* item = tree->topLevelItem(row); item != nullptr && item->isSelected())
            painter.fillRect(bounds, tree->palette().color(QPalette::Highlight));
    }
    const QImage& picture = Thumbnail(row);
    if (picture.isNull())
        return true;
    // Measured in logical pixels, so 112 device pixels at ratio 2 count as 56. In a cell of 100 ×
    // 68 the picture starts 22 right and 6 down; max keeps one larger than its cell at the
    // top-left corner.
    const QSize size = picture.deviceIndependentSize().toSize();
    const QPoint at(bounds.left() + std::max(0, (bounds.width() - size.width()) / 2),
                    bounds.top() + std::max(0, (bounds.height() - size.height()) / 2));
    painter.drawImage(at, picture);
    return true;
}

bool CZM_PdfPageList::DeleteAllItems()
{
    // The keys are row numbers, so pictures left here would appear beside the pages of the next
    // file.
    thumbnails_.clear();
    return CZM_ControlListView::DeleteAllItems();
}
