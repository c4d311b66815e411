/*
 * Draws a marked menu row in two layers: the style's row background without text, then the sample
 * picture from the source on top. Unmarked rows, and rows whose sample is null or invalid, go
 * through the base class and appear as text.
 */
#include "properties/text/font_menu_delegate.h"

#include "objects/draw/draw_context.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

// The role the drop list marks custom-drawn rows with.
constexpr int kCustomDrawnRole = Qt::UserRole + 1;
constexpr int kInset = 4;

}  // namespace

CZM_FontMenuDelegate::CZM_FontMenuDelegate(SampleSource source, QObject* parent)
    : QStyledItemDelegate(parent)
    , source_(std::move(source))
{ }

void CZM_FontMenuDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (!index.data(kCustomDrawnRole).toBool() || !source_) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The standard row first (selection and hover), without its text.
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    row.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    const QRect area = option.rect.adjusted(kInset, 1, -kInset, -1);
    const double scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // The height passed is in logical pixels: a row of 26 loses 1 at the top and bottom and asks
    // for 24.
    CZM_DrawContext* sample = source_(index.row(), area.height(), scale);
    if (sample == nullptr || !sample->IsValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    sample->Flush();
    const std::span<std::uint8_t> pixels = sample->GetPixels();
    // The image wraps the sample's own pixels without copying them, so the sample must stay alive
    // and unchanged until the drawing below is done.
    QImage picture(pixels.data(), sample->GetPixelWidth(), sample->GetPixelHeight(), sample->GetStride(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(sample->GetDeviceScale());
    painter->save();
    painter->setClipRect(area);
    if (option.state & QStyle::State_Selected) {
        // Light letters on the highlight.
        QImage light = picture.copy();
        // SourceIn keeps the alpha of the letters and replaces their colour. It works on the copy
        // because painting on the wrapped image could alter the sample's pixels.
        QPainter tint(&light);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(light.rect(), option.palette.highlightedText());
        tint.end();
        painter->drawImage(area.topLeft(), light);
    } else {
        painter->drawImage(area.topLeft(), picture);
    }
    painter->restore();
}

QSize CZM_FontMenuDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows may grow beyond kRowHeight for a large menu font but never get lower.
    size.setHeight(std::max(size.height(), kRowHeight));
    return size;
}
