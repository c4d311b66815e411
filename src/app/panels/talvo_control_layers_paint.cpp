// Drawing the rows of the layers panel.
#include "app/panels/talvo_control_layers_ui.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "workspace/workspace_ui.h"

#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

// Left edges for a row of depth 0; PaintRow adds the indent. The mouse code has its own
// kExpanderLeft of the same value, and the two must change together or clicks miss the arrow.
constexpr int kThumbnailLeft = 60;
constexpr int kExpanderLeft = 90;
constexpr int kTypeIconLeft = 106;
constexpr int kNameLeft = 126;
constexpr int kIconSize = 16;
constexpr double kNamePoints = 10.0;
const QColor kDropIntoColour(40, 110, 220);  // the outline of the folder a drag drops into

QColor Grey(int level)
{
    return QColor(level, level, level);
}

// Red sits in the lowest byte: 0xFF8040 gives red 0x40 (64), green 0x80 (128) and blue 0xFF (255),
// the order in which AskForColor packs.
QColor PackedColor(std::uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void PaintIcon(QPainter& painter, const CZM_Icon& icon, int x, int y)
{
    if (icon.HasIconRef()) {
        icon.IconRef().paint(&painter, QRect(x, y, kIconSize, kIconSize));
    }
}

void PaintCross(QPainter& painter, int x, int y)
{
    painter.setPen(Qt::black);
    painter.drawLine(x - 3, y, x + 3, y);
    painter.drawLine(x, y - 3, x, y + 3);
}

}  // namespace

void CZM_TalvoControlLayersUI::LoadIcons()
{
    if (iconsLoaded_) {
        return;
    }
    // Set before loading, so a picture that fails to load is not tried again at the next paint;
    // PaintIcon then leaves its place empty.
    iconsLoaded_ = true;
    eye_.LoadFromFile("layer_eye3.icns", 0);
    lock_.LoadFromFile("layer_lock2.icns", 0);
    single_.LoadFromFile("layer_single.icns", 0);
    folder_.LoadFromFile("layer_folder.icns", 0);
    folderOpen_.LoadFromFile("layer_folder_open.icns", 0);
    group_.LoadFromFile("layer_folderG.icns", 0);
    groupOpen_.LoadFromFile("layer_folderG_open.icns", 0);
    text_.LoadFromFile("layer_text.icns", 0);
    collapsed_.LoadFromFile("layer_arrow.icns", 0);
    expanded_.LoadFromFile("layer_arrow2.icns", 0);
}

// Syncs the rows, settles the top row, paints the rows the paint region touches and notes in
// painted_ how each wholly painted one looked. ShowChangedRows later compares against those notes,
// so they must describe just what is on screen.
void CZM_TalvoControlLayersUI::SyncWithPage(QPainter& painter, int width, int height)
{
    LoadIcons();
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    SyncRows();
    const int count = int(rows_.size());
    topRow_ = GetScrollTop();
    // Rounded up to count a row cut off at the foot: 100 pixels with rows of 32 give (100 + 31) /
    // 32 = 4.
    const int visible = (height + kRowHeight - 1) / kRowHeight;
    if (topRow_ >= count && topRow_ > 0) {
        topRow_ = std::max(topRow_ - visible, 0);
        ScrollTo(0, topRow_);
    }
    // Qt clips this fill to the region of the paint event, so rows skipped below keep their
    // earlier pixels.
    painter.fillRect(0, 0, width, height, Grey(50));
    // What was painted of other rows, or of rows placed otherwise, tells nothing.
    if (page != paintedPage_ || topRow_ != paintedTop_ || count != paintedCount_ || width != paintedWidth_
        || height != paintedHeight_) {
        painted_.clear();
    }
    paintedPage_ = page;
    paintedTop_ = topRow_;
    paintedCount_ = count;
    paintedWidth_ = width;
    paintedHeight_ = height;
    if (page == nullptr) {
        return;
    }
    // The top row can lie past the end of a shortened list; the negative difference then counts as
    // no rows.
    const int shown = std::max(std::min(visible, count - topRow_), 0);
    // Entries kept from an earlier paint stay valid for rows this one skips; new entries start
    // empty.
    painted_.resize(std::size_t(shown));
    // The drop mark is drawn over the rows, so what is on screen while it shows is not their plain
    // look, and no row is noted.
    const bool marked = drawMode_ == 1 && dragState_ == 2;
    thumbnails_.UnmarkAll();
    for (int index = 0; index < shown; ++index) {
        CZM_TalvoObject* row = rows_[std::size_t(topRow_ + index)];
        // Marked before the test of the region: a row that needs no drawing now is still on view
        // when Purge runs.
        thumbnails_.Mark(row);
        const RowPaint covered = RowPainted(index * kRowHeight, (index + 1) * kRowHeight);
        if (covered == RowPaint::None) {
            continue;
        }
        PaintRow(painter, *row, index * kRowHeight, width);
        // A row painted in part keeps old pixels outside the region, so it gets no note either and
        // ShowChangedRows asks for it again.
        painted_[std::size_t(index)] = covered == RowPaint::Whole && !marked
            ? std::optional<PaintedRow>(PaintedRow {LookOf(*row), ThumbnailPixels(*row)})
            : std::nullopt;
    }
    thumbnails_.Purge();
    if (drawMode_ == 1 && dragState_ == 2 && dropIntoRow_ >= topRow_ && dropIntoRow_ < topRow_ + shown) {
        // Into a folder: the whole row is outlined.
        painter.setPen(QPen(kDropIntoColour, 2));
        painter.drawRect(QRect(kLeftColumn + 1, (dropIntoRow_ - topRow_) * kRowHeight + 1,
                               width - kLeftColumn - 2, kRowHeight - 2));
    } else if (drawMode_ == 1 && dragState_ == 2) {
        const int x = 88 + 2 * kIndent * dropLevel_;  // two indents per level, so depths stand apart
        const int y = kRowHeight * dropRowOnScreen_;
        painter.setPen(Qt::black);
        painter.drawLine(x, y, width, y);
        const QRect mark(x, y - 2, 4, 4);
        painter.fillRect(mark, dropLevel_ > 0 ? Qt::white : Qt::black);
        painter.drawRect(mark.adjusted(0, 0, -1, -1));
    }
    // Rows came or went without a refresh of the list: start again from the first.
    if (lastRowCount_ < 0) {
        lastRowCount_ = count;
    }
    StartAgainIfRowsCameOrWent(count);
}

// Copies the pixels, so that a note in painted_ does not change with the thumbnail. Without a
// valid thumbnail the result is empty, and two empty results compare equal.
std::vector<std::uint8_t> CZM_TalvoControlLayersUI::ThumbnailPixels(CZM_TalvoObject& object)
{
    CZM_DrawContext* thumbnail = object.GetThumbnail(0, 0);
    if (thumbnail == nullptr || !thumbnail->IsValid()) {
        return {};
    }
    thumbnail->Flush();
    const std::span<const std::uint8_t> pixels = thumbnail->GetPixels();
    return {pixels.begin(), pixels.end()};
}

void CZM_TalvoControlLayersUI::DrawRowBackground(QPainter& painter, int top, int width, bool selected)
{
    // bottom is the first line of the next row; drawLine includes its end points, so the row's
    // last line is bottom - 1.
    const int bottom = top + kRowHeight;
    painter.fillRect(0, top, width, kRowHeight, selected ? QColor(181, 213, 255) : Grey(200));
    painter.setPen(Grey(128));
    painter.drawLine(0, bottom - 1, width, bottom - 1);
    // The left column is a raised button: white at its top and left, dark at its right and foot.
    painter.setPen(Qt::white);
    painter.drawLine(0, bottom - 1, 0, top);
    painter.drawLine(0, top, kLeftColumn - 1, top);
    painter.setPen(Grey(80));
    painter.drawLine(kLeftColumn - 1, top, kLeftColumn - 1, bottom - 1);
    painter.drawLine(kLeftColumn - 1, bottom - 1, 1, bottom - 1);
    painter.setPen(Qt::black);
    painter.drawLine(kLeftColumn, top, kLeftColumn, bottom - 1);
    // The marks of a hidden eye and an open lock; their icons cover them when drawn.
    PaintCross(painter, 12, top + 16);
    PaintCross(painter, 28, top + 16);
}

void CZM_TalvoControlLayersUI::PaintRow(QPainter& painter, CZM_TalvoObject& object, int top, int width)
{
    const int bottom = top + kRowHeight;
    const int depth = DepthOf(object);
    const int indent = kIndent * depth;
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const bool selected = page != nullptr && page->GetSelection().Contains(&object);

    DrawRowBackground(painter, top, width, selected);

    if (object.IsVisible()) {
        // Covers the cross from DrawRowBackground, which could show through clear parts of the
        // icon.
        painter.fillRect(4, top + 8, kIconSize, kIconSize, Grey(200));
        PaintIcon(painter, eye_, 4, top + 8);
    }
    if (object.IsLocked()) {
        painter.fillRect(20, top + 8, kIconSize, kIconSize, Grey(200));
        PaintIcon(painter, lock_, 20, top + 8);
    }
    if (object.GetKind() != CZM_ObjectKind::LayerFolder) {
        const QRect swatch(40, top + 4, 8, kRowHeight - 8);
        painter.fillRect(swatch, PackedColor(object.GetLayerColor()));
        painter.setPen(Qt::black);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    if (CZM_DrawContext* thumbnail = object.GetThumbnail(0, 0);
        thumbnail != nullptr && thumbnail->IsValid()) {
        thumbnail->Flush();  // cairo's drawing reaches the pixels
        const std::span<std::uint8_t> pixels = thumbnail->GetPixels();
        // QImage does not copy the buffer, so the picture is used at once, while the thumbnail
        // still holds the pixels. The premultiplied format is the layout of cairo's ARGB32
        // surfaces.
        const QImage picture(pixels.data(), thumbnail->GetWidth(), thumbnail->GetBounds().Height(),
                             thumbnail->GetStride(), QImage::Format_ARGB32_Premultiplied);
        painter.drawImage(kThumbnailLeft + indent, top + 3, picture);
    }
    const bool container = HoldsMembers(object);
    const bool open = object.IsExpanded();
    if (container) {
        PaintIcon(painter, open ? expanded_ : collapsed_, kExpanderLeft + indent, top + 8);
    }
    const CZM_Icon* type = &single_;
    // Group is tested before the container case, since a group that holds members would otherwise
    // get the folder icon. An object that matches no case keeps the single icon.
    if (object.GetKind() == CZM_ObjectKind::Group) {
        type = open ? &groupOpen_ : &group_;
    } else if (container) {
        type = open ? &folderOpen_ : &folder_;
    } else if (object.GetKind() == CZM_ObjectKind::Text) {
        type = &text_;
    }
    PaintIcon(painter, *type, kTypeIconLeft + indent, top + 8);

    QFont font = painter.font();
    font.setPointSizeF(kNamePoints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const std::string_view name(object.GetName());
    // The second argument of this drawText is the baseline, 12 pixels above the row's foot, not
    // the top of the text.
    painter.drawText(kNameLeft + indent, bottom - 12, QString::fromUtf8(name.data(), qsizetype(name.size())));
}
