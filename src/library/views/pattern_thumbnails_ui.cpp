/*
 * Turns a folder's files into one grid image and maps points back to files. RenderVisibleCells
 * draws the visible files at zoom 1 side by side into a strip one cell high; Layout then cuts the
 * strip into rows, scales them onto a background surface and copies that to the grid image.
 * HitTest relies on the column count and width stored by the last Layout, so a change of zoom,
 * view size or folder needs a new Layout before clicks match the picture. Setup has to run first,
 * since it creates the initial surfaces.
 */
#include "library/views/pattern_thumbnails_ui.h"

#include "foundation/images/image.h"
#include "library/entries/file_entry.h"
#include "library/views/pattern_view_ui.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kCardColor = 0xffffffff;
constexpr std::uint32_t kCardFrame = 0xffb8b8b8;
// Where a file's picture goes inside its 100-pixel cell: {left, top, right, bottom}.
constexpr ZM_ImageRect kPictureRect {8, 8, 92, 92};

// Cuts the fraction off towards zero, so a point just left of the grid, such as -5 / 100, gives
// column 0 and not -1. HitTest therefore rejects such points with its own border tests.
int Whole(double value)
{
    return static_cast<int>(value);
}

/// The picture of a file, fitted into the rectangle of the cell and centred there.
void DrawEntryPicture(CZM_TalvoFileEntry& entry, CZM_DrawContext& cell, const ZM_ImageRect& rect)
{
    CZM_Image picture;
    // A file without a usable preview leaves the cell as a blank card.
    if (!entry.LoadPreview(picture) || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return;
    if (!picture.Resize(rect.Width(), rect.Height(), true))
        return;
    // Half of the unused space goes on each side: a picture that comes out 84 x 42 in the 84 x 84
    // rectangle lands at x = 8 and y = 8 + 21 = 29.
    const int x = rect.left + (rect.Width() - picture.GetWidth()) / 2;
    const int y = rect.top + (rect.Height() - picture.GetHeight()) / 2;
    (void)cell.DrawImage(picture, x, y, false);
    cell.MarkDirty();
}

}  // namespace

// ---- The shown folder

CZM_TalvoFileEntry* CZM_TalvoControlMyPatternsThumbView::GetItem(int index) const
{
    if (folder_ == nullptr || index < 0)
        return nullptr;
    const CZM_TalvoFileEntry::List& files = folder_->GetFiles();
    // The cast to an unsigned type is valid only because negative indexes were turned away above.
    return static_cast<std::size_t>(index) < files.size() ? files[static_cast<std::size_t>(index)] : nullptr;
}

int CZM_TalvoControlMyPatternsThumbView::GetItemCount() const
{
    return folder_ != nullptr ? static_cast<int>(folder_->GetFiles().size()) : 0;
}

// ---- The engine

CZM_TalvoControlMyPatternsThumbnailsUI::CZM_TalvoControlMyPatternsThumbnailsUI(
    CZM_TalvoMyPatternsViewUI* owner)
    : CZM_TalvoControlMyPatternsThumbView(owner)
{ }

CZM_TalvoControlMyPatternsThumbnailsUI::~CZM_TalvoControlMyPatternsThumbnailsUI() = default;

void CZM_TalvoControlMyPatternsThumbnailsUI::CreateCellContext()
{
    (void)cell_.Create(kCellSize, kCellSize, CZM_SurfaceKind::Argb32);
}

void CZM_TalvoControlMyPatternsThumbnailsUI::PaintEmpty()
{
    grid_.PaintColor(kBackground);
    grid_.MarkDirty();
}

bool CZM_TalvoControlMyPatternsThumbnailsUI::Setup()
{
    firstVisible_ = visibleCount_ = lastVisible_ = visibleColumns_ = visibleRows_ = 0;
    CreateCellContext();
    (void)scratch_.Create(2 * kCellSize, 2 * kCellSize, CZM_SurfaceKind::Argb32);
    contentWidth_ = contentHeight_ = layoutWidth_ = layoutHeight_ = 600;
    if (grid_.Create(600, 600, CZM_SurfaceKind::Argb32))
        PaintEmpty();
    // Needs no force: the visible range was just zeroed, so with a folder set the new row count
    // (at least 2 at zoom 1) differs and the cells are rendered.
    Layout(true, false);
    return true;
}

bool CZM_TalvoControlMyPatternsThumbnailsUI::SetFolder(CZM_TalvoFileEntry* folder)
{
    // OnClick picks nothing while this is 4, so no click is matched against a half-replaced
    // folder.
    busy_ = 4;
    clickedIndex_ = -1;
    (void)CZM_TalvoControlMyPatternsThumbView::SetFolder(folder);
    // Forced, because RenderVisibleCells compares only the range and would keep the old pictures
    // when both folders fill the same cells. Without a folder Layout returns before it paints, so
    // the grid is cleared directly.
    if (folder != nullptr)
        Layout(true, true);
    else
        PaintEmpty();
    busy_ = 0;
    return true;
}

void CZM_TalvoControlMyPatternsThumbnailsUI::Layout(bool reset, bool force)
{
    const double cell = Cell();
    ZM_ImageRect view;
    GetViewRect(view);
    const int viewWidth = std::max(view.Width(), 0);
    const int viewHeight = std::max(view.Height(), 0);
    const int columns = Whole(viewWidth / cell);
    extentWidth_ = Whole(columns * cell);
    // Counts enough rows for a view that starts in the middle of one. A view 250 high at zoom 1
    // gives (99 + 250) / 100 + 1.5 = 4.99, cut to 4: scrolled by 90 it does touch four rows.
    const int visibleRows = Whole((cell - 1 + viewHeight) / cell + 1.5);
    extentHeight_ = Whole(visibleRows * cell);
    if (GetFolder() == nullptr)
        return;

    const int count = GetItemCount();
    // With no more files than columns, or a view narrower than one cell, all files count as a
    // single row. An empty folder gives 0 columns, which the divisions and the loop below guard
    // against.
    int effectiveColumns = count;
    int neededRows = 0;
    if (columns >= 1 && count > columns) {
        effectiveColumns = columns;
        neededRows = (count + columns - 1) / columns;
    }
    contentWidth_ = std::max(Whole(effectiveColumns * cell), viewWidth);
    contentHeight_ = std::max(Whole(std::max(neededRows, visibleRows) * cell), viewHeight);
    layoutWidth_ = viewWidth;
    layoutHeight_ = Whole(visibleRows * cell);

    const int gridWidth = std::min(viewWidth + 80, CZM_DrawContext::kMaxSide);
    const int gridHeight = std::min(layoutHeight_ + 80, CZM_DrawContext::kMaxSide);
    // Both surfaces are replaced together, so the background always has the size requested for the
    // grid it is copied onto.
    if (!grid_.IsValid() || grid_.GetWidth() != gridWidth || grid_.GetHeight() != gridHeight) {
        (void)grid_.Create(gridWidth, gridHeight, CZM_SurfaceKind::Argb32);
        (void)background_.Create(gridWidth, gridHeight, CZM_SurfaceKind::Argb32);
    }
    rows_ = effectiveColumns > 0 ? (count + effectiveColumns - 1) / effectiveColumns : 0;
    itemsHeight_ = Whole(rows_ * cell);
    columns_ = effectiveColumns;
    // Resets only the remembered index; the row actually shown first still follows
    // GetScrollOffset.
    if (reset)
        firstVisible_ = 0;
    (void)RenderVisibleCells(force);

    background_.PaintColor(kBackground);
    const int stripWidth = strip_.IsValid() ? strip_.GetWidth() : 0;
    for (int row = 0; row < visibleRows && effectiveColumns > 0; ++row) {
        int cells = effectiveColumns;
        const int sourceLeft = row * effectiveColumns * kCellSize;
        // A slice past the strip's end is cut back to the whole cells the strip holds.
        if (sourceLeft + cells * kCellSize > stripWidth)
            cells = std::max(0, (stripWidth - sourceLeft) / kCellSize);
        if (cells == 0)
            break;
        const ZM_ImageRect source {sourceLeft, 0, sourceLeft + cells * kCellSize, kCellSize};
        // Each top is computed from the row number, so rounding does not add up: at a cell size of
        // 75.5 rows 1 and 2 start at 77 and 153.
        const int top = 2 + Whole(row * cell);
        const ZM_ImageRect target {2, top, 2 + Whole(cells * cell), top + Whole(cell)};
        BlitRect(strip_, source, background_, target);
    }
    background_.PaintOnto(0, 0, grid_);
    grid_.MarkDirty();
}

int CZM_TalvoControlMyPatternsThumbnailsUI::RenderVisibleCells(bool force)
{
    const double cell = Cell();
    ZM_ImageRect view;
    GetViewRect(view);
    const int viewWidth = std::max(view.Width(), 0);
    const int viewHeight = std::max(view.Height(), 0);
    const int columns = Whole(viewWidth / cell);
    // The first file of the topmost visible row: scroll 250 at zoom 1 with 4 columns gives 2 * 4 =
    // 8. The lower bound of 1 prevents a division by zero at tiny zooms.
    const int first = (GetScrollOffset() / std::max(Whole(cell), 1)) * columns;
    const int visibleRows = Whole((cell - 1 + viewHeight) / cell + 1.5);
    // Scrolling within a row, say from 210 to 290 at zoom 1, ends here; only the offset at which
    // the image is drawn changes.
    if (!force && first == firstVisible_ && columns == visibleColumns_ && visibleRows == visibleRows_)
        return first;
    visibleColumns_ = columns;
    visibleRows_ = visibleRows;
    if (GetFolder() == nullptr)
        return first < 0 ? 0 : first;

    const int count = GetItemCount();
    const int start = std::max(first, 0);
    const int available = start < count ? count - start : 0;
    // Limited to the files that are left: with 10 files, first 8 and 4 x 4 visible cells, n is 2
    // and last is 9.
    const int n = std::min(columns * visibleRows, available);
    const int last = std::max(start + n - 1, 0);

    // At least one cell wide, so that an empty range still gets a surface of valid size.
    const int stripWidth = std::max(n, 1) * kCellSize;
    if (!strip_.IsValid() || strip_.GetWidth() != stripWidth || strip_.GetHeight() != kCellSize)
        (void)strip_.Create(stripWidth, kCellSize, CZM_SurfaceKind::Argb32);
    strip_.PaintColor(kBackground);
    if (!cell_.IsValid())
        CreateCellContext();
    for (int i = 0; i < n; ++i) {
        CZM_TalvoFileEntry* entry = GetItem(start + i);
        // The one cell surface is reused for every file, so it is cleared first; otherwise the
        // previous picture would show through around a smaller one.
        cell_.PaintColor(kBackground);
        cell_.FillRoundedRect({2, 2, kCellSize - 2, kCellSize - 2}, 6.0, kCardColor);
        cell_.SetColor(kCardFrame);
        cell_.SetLineWidth(1.0);
        cell_.StrokeRect({2, 2, kCellSize - 2, kCellSize - 2}, kCardFrame);
        if (entry != nullptr)
            DrawEntryPicture(*entry, cell_, kPictureRect);
        cell_.PaintOnto(i * kCellSize, 0, strip_);
    }
    strip_.MarkDirty();
    firstVisible_ = start;
    visibleCount_ = n;
    lastVisible_ = last;
    return last;
}

// Works in grid pixels, that is, view pixels plus the scroll offset. At zoom 1, scroll 250 and 4
// columns, the point (130, 80) becomes (130, 330): column 1, row 3, index 13, with the cell's
// corner at (100, 300). The index may lie past the last file; GetItem answers null for it.
int CZM_TalvoControlMyPatternsThumbnailsUI::HitTest(int x, int y, int* cellX, int* cellY)
{
    const int scroll = GetScrollOffset();
    const double cell = Cell();
    const int whole = Whole(cell);
    const int gridX = x;
    const int gridY = y + scroll;
    int index = -1;
    if (gridX >= 4 && y >= 4 && gridX <= extentWidth_)
        index = Whole(gridX / cell) + Whole(gridY / cell) * columns_;
    const int cx = Whole(Whole(gridX / cell) * cell);
    const int cy = Whole(Whole(gridY / cell) * cell);
    // Kept in view pixels, unlike cellX and cellY: for the corner (100, 300) at scroll 250 it is
    // {100, 52, 200, 152}.
    hitRect_ = {cx, cy - scroll + 2, cx + whole, cy + whole - scroll + 2};
    // The 4-pixel border inside each cell belongs to no file.
    if (gridY > cy + whole - 4 || gridY < cy + 4 || gridX < cx + 4 || gridX > cx + whole - 4)
        index = -1;
    if (cellX != nullptr)
        *cellX = cx;
    if (cellY != nullptr)
        *cellY = cy;
    return index;
}

bool CZM_TalvoControlMyPatternsThumbnailsUI::OnClick(int x, int y)
{
    if (busy_ == 4)
        return false;
    const int index = HitTest(x, y, nullptr, nullptr);
    clickedIndex_ = index;
    CZM_TalvoFileEntry* entry = GetItem(index);
    if (entry == nullptr)
        return false;
    if (CZM_TalvoMyPatternsViewUI* owner = GetOwnerView())
        owner->OnEntryPicked(entry);
    return true;
}

std::unique_ptr<CZM_Image> CZM_TalvoControlMyPatternsThumbnailsUI::CopyVisibleImage()
{
    Layout(false, true);
    const int scroll = GetScrollOffset();
    const double cell = Cell();
    ZM_ImageRect view;
    GetViewRect(view);
    // The same shift as in the window's Paint, so the copy shows the rows where the screen does.
    const int top = std::max(scroll - Whole(Whole(scroll / cell) * cell), 0);
    auto image = std::make_unique<CZM_Image>();
    const int width = std::max(view.Width(), 1);
    const int height = std::max(view.Height(), 1);
    CZM_DrawContext visible;
    // A failure yields an image that was never filled, not a null pointer.
    if (!grid_.IsValid() || !visible.Create(width, height, CZM_SurfaceKind::Argb32))
        return image;
    visible.PaintColor(kBackground);
    grid_.PaintOnto(0, -top, visible);
    (void)visible.CopyToImage(*image);
    return image;
}

void CZM_TalvoControlMyPatternsThumbnailsUI::BlitRect(const CZM_DrawContext& source,
                                                      const ZM_ImageRect& sourceRect, CZM_DrawContext& target,
                                                      const ZM_ImageRect& targetRect)
{
    if (!source.IsValid() || !target.IsValid() || sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    target.Flush();
    target.Save();
    // The clip is set before the scale, so it is in target pixels; it hides the rest of the strip,
    // which is painted whole. For row 1 of 4 columns at zoom 0.5, source {400, 0, 800, 100} goes
    // to {2, 52, 202, 102}: the scale is 0.5 and strip pixel 400 lands at x = 2.
    target.ClipToRect(targetRect.left, targetRect.top, targetRect.Width(), targetRect.Height());
    target.Translate(targetRect.left, targetRect.top);
    target.Scale(static_cast<double>(targetRect.Width()) / sourceRect.Width(),
                 static_cast<double>(targetRect.Height()) / sourceRect.Height());
    source.PaintOnto(-sourceRect.left, -sourceRect.top, target);
    // Drops the clip and the transform, which would otherwise apply to the next row as well.
    target.Restore();
    target.MarkDirty();
}
