/*
 * Shows a library folder's files as a scrolling grid, built in three layers: the base keeps the
 * folder and the entries in use, the middle does layout and hit testing, and the control handles
 * widget events and painting. A change runs through Layout, Redraw and Repaint, which mark the
 * back buffer stale; the next Paint redraws the visible rows and copies out the part in view. With
 * extra contents shown, groups of layouts follow the opened design's row and hits are read
 * differently. Entries are held by plain pointer, so ForgetEntry must run before one is destroyed.
 */
#include "library/views/library_thumbnails.h"

#include "foundation/images/image.h"
#include "foundation/strings/readable_name.h"
#include "library/designfile/design_preview.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entry.h"
#include "library/managers/library_manager.h"
#include "library/views/library_thumb_view.h"
#include "library/views/library_tree_view.h"
#include "library/views/library_view.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_tags.h"
#include "ui/dialogs/help_viewer.h"

#include <QEvent>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

// ---- The logic base --------------------------------------------------------------------------------

CZM_TalvoControlMyLibraryThumbView::CZM_TalvoControlMyLibraryThumbView(CZM_TalvoMyLibraryViewUI* owner)
    : owner_(owner)
{ }

CZM_TalvoControlMyLibraryThumbView::~CZM_TalvoControlMyLibraryThumbView() = default;

// The opened design and the context target belong to the old folder, so they are dropped with it.
// A null folder is allowed and gives an empty grid.
void CZM_TalvoControlMyLibraryThumbView::SetFolder(CZM_TalvoFileEntry* folder)
{
    folder_ = folder;
    openedDesign_ = nullptr;
    contextTarget_ = nullptr;
    currentIndex_ = 0;
}

// Returns null for a miss (-1), for a cell past the last file and when there is no folder. Callers
// can therefore pass a hit test's result straight in.
CZM_TalvoFileEntry* CZM_TalvoControlMyLibraryThumbView::GetEntryAt(int index) const
{
    if (folder_ == nullptr || index < 0 || index >= GetEntryCount())
        return nullptr;
    return folder_->GetFiles()[static_cast<std::size_t>(index)];
}

int CZM_TalvoControlMyLibraryThumbView::GetEntryCount() const
{
    return folder_ != nullptr ? static_cast<int>(folder_->GetFiles().size()) : 0;
}

bool CZM_TalvoControlMyLibraryThumbView::RenderDesignThumbnail(CZM_TalvoFileEntry& entry, int /*size*/,
                                                               CZM_Image& out)
{
    // Loading alone is not enough: a preview without pixels counts as a failure too, so the caller
    // draws a placeholder.
    return entry.LoadPreview(out) && out.HasData();
}

// Lets go of an entry that is about to disappear. Removing a folder takes what is inside it as
// well, so each kept pointer is followed up through its parents. The parent links must still be
// intact at this point, which is why this has to be called before the entries are destroyed.
void CZM_TalvoControlMyLibraryThumbView::ForgetEntry(const CZM_TalvoFileEntry& going)
{
    const auto isGoing = [&going](const CZM_TalvoFileEntry* entry) {
        for (const CZM_TalvoFileEntry* at = entry; at != nullptr; at = at->GetParent()) {
            if (at == &going)
                return true;
        }
        return false;
    };
    // The folder is tested first because SetFolder already clears the other two pointers.
    if (isGoing(folder_))
        SetFolder(nullptr);
    if (isGoing(openedDesign_))
        openedDesign_ = nullptr;
    if (isGoing(contextTarget_))
        contextTarget_ = nullptr;
}

void CZM_TalvoControlMyLibraryThumbView::ContentsChanged()
{
    (void)RefreshContents();
    // The tree names how many files each folder holds: a file deleted or moved changes the count
    // of its folder, and of the folder it went to.
    CZM_TalvoMyLibraryTreeView* treeView = owner_ != nullptr ? owner_->GetTreeView() : nullptr;
    CZM_TalvoControlMyLibraryTree* tree = treeView != nullptr ? treeView->GetTreeControl() : nullptr;
    CZM_TalvoMyLibraryManager* manager = owner_ != nullptr ? owner_->GetLibraryManager() : nullptr;
    // Without a tree or a manager only the grid is refreshed.
    if (tree == nullptr || manager == nullptr)
        return;
    for (CZM_TalvoFileEntry* top : manager->GetRoot().GetFolders())
        tree->RefreshItemText(nullptr, top, true);
}

// ---- Layout and hit test ------------------------------------------------------------------------------

CZM_TalvoControlMyLibraryThumbnailsUI::CZM_TalvoControlMyLibraryThumbnailsUI(CZM_TalvoMyLibraryViewUI* owner)
    : CZM_TalvoControlMyLibraryThumbView(owner)
{ }

CZM_TalvoControlMyLibraryThumbnailsUI::~CZM_TalvoControlMyLibraryThumbnailsUI() = default;

bool CZM_TalvoControlMyLibraryThumbnailsUI::Initialize()
{
    firstVisible_ = 0;
    visibleColumns_ = 0;
    // Forgetting the rendered range keeps the new buffer from passing for one that already holds
    // the right rows.
    rendered_ = {};
    gridWidth_ = kInitialImageSize;
    gridHeight_ = kInitialImageSize;
    if (backBuffer_.Create(kInitialImageSize, kInitialImageSize, CZM_SurfaceKind::Argb32Screen))
        backBuffer_.FillRect({0, 0, kInitialImageSize, kInitialImageSize}, kBufferBlank);
    Layout(true, false);
    return true;
}

void CZM_TalvoControlMyLibraryThumbnailsUI::SetZoom(double zoom)
{
    // The range is the same as the slider's, 4 to 9 divided by ten. Cell sizes and the column
    // count follow from the zoom, so the grid is laid out again.
    zoom_ = std::clamp(zoom, 0.4, 0.9);
    Layout(true, true);
}

void CZM_TalvoControlMyLibraryThumbnailsUI::GetViewRect(CZM_GridRect& rect) const
{
    rect = {0, 0, gridWidth_, gridHeight_};
}

// Recomputes columns, rows and grid size from the view rectangle. It must run after a change of
// zoom, widget size or content, because hit testing and painting both use the stored column count.
// The first argument has no effect.
void CZM_TalvoControlMyLibraryThumbnailsUI::Layout(bool /*recompute*/, bool redraw)
{
    CZM_GridRect view;
    GetViewRect(view);
    SetLayout(view.right - view.left, view.bottom - view.top);
    if (redraw)
        Redraw();
}

// With cells of 50 pixels, a view of 320 by 220 gets 6 columns (a grid 300 wide) and 6 rows. At
// least one column is kept, so a view narrower than a cell does not lead to a division by zero.
void CZM_TalvoControlMyLibraryThumbnailsUI::SetLayout(int visibleWidth, int visibleHeight)
{
    const double cell = CellSize();
    columns_ = std::max(1, static_cast<int>(std::floor(visibleWidth / cell)));
    visibleColumns_ = columns_;
    gridWidth_ = static_cast<int>(columns_ * cell);
    // The rows have to cover the view from any scroll position, with a partly hidden row at the
    // top. In a view 220 high, five cells of 50 would do at offset 0, but at offset 40 the view
    // reaches down to 260 and needs the sixth.
    rows_ = static_cast<int>((visibleHeight + cell - 1.0) / cell + 1.5);
    gridHeight_ = std::max(static_cast<int>(rows_ * cell), GetContentHeight());
}

// Gives the y of a group's first cell in content coordinates, just below its name band. The groups
// begin under the opened design's row: with 6 columns, cells of 50 and design 7, that is (7 + 6) /
// 6 = 2 rows, so the first band starts at 100. A group of 8 fills 2 rows, and the next band starts
// 100 below the first group's top.
int CZM_TalvoControlMyLibraryThumbnailsUI::GetGroupTop(std::size_t group) const
{
    const double cell = CellSize();
    const int columns = std::max(visibleColumns_, 1);
    double position = ((GetCurrentIndex() + columns) / columns) * cell;
    for (std::size_t at = 0; at < groups_.size(); ++at) {
        const int top = static_cast<int>(position) + kGroupBand;
        if (at == group)
            return top;
        position = top + ((groups_[at] + columns - 1) / columns) * cell;
    }
    // Passing the number of groups runs the loop to its end and gives the bottom of the last
    // group, which GetContentHeight uses as the total height.
    return static_cast<int>(std::ceil(position));
}

int CZM_TalvoControlMyLibraryThumbnailsUI::GetContentHeight() const
{
    if (state_ == State::ExtraContents && !groups_.empty())
        return GetGroupTop(groups_.size());
    const int count = GetEntryCount();
    // Rounds up to whole rows: 13 files in 6 columns give 18 / 6 = 3.
    const int rows = (count + columns_ - 1) / std::max(columns_, 1);
    return static_cast<int>(std::ceil(rows * CellSize()));
}

// The cell in content coordinates, before scrolling. Index 8 in 6 columns of 50 pixels is column
// 2, row 1, so {100, 50, 150, 100}.
CZM_GridRect CZM_TalvoControlMyLibraryThumbnailsUI::CellRect(int index) const
{
    const double cell = CellSize();
    const int col = index % std::max(columns_, 1);
    const int row = index / std::max(columns_, 1);
    const int left = static_cast<int>(col * cell);
    const int top = static_cast<int>(row * cell);
    const int size = static_cast<int>(cell);
    return {left, top, left + size, top + size};
}

// Turns a point in the view into a cell index, or -1 for a miss. With cells of 50, 6 columns and a
// scroll offset of 40, the point (120, 30) lies at content y 70, so column 2, row 1, index 8. The
// index may lie past the last file, which GetEntryAt answers with null. The out values are set
// only on a hit and are content coordinates.
int CZM_TalvoControlMyLibraryThumbnailsUI::HitTest(int x, int y, int* outX, int* outY, std::uint32_t flags)
{
    // The flag tells of this hit only: a miss must not leave the last hit's answer.
    groupHit_ = false;
    if ((flags & (kHitWholeCell | kHitClamp)) != 0) {
        // Pulls an outside point 6 pixels into the grid, far enough to pass the 4 pixel border
        // test below. In a grid 300 wide, x = -20 becomes 6 and x = 500 becomes 294.
        x = std::clamp(x, 6, std::max(6, gridWidth_ - 6));
        y = std::clamp(y, 6, std::max(6, gridHeight_ - 6));
    }
    if (state_ == State::ExtraContents)
        return GroupHitTest(x, y, outX, outY);

    const int s = GetScrollOffset();
    const double cell = CellSize();
    const double fy = y + s;
    const int col = static_cast<int>(std::floor(x / cell));
    const int row = static_cast<int>(std::floor(fy / cell));
    if (x < 4 || fy - s < 4 || x > gridWidth_)
        return -1;
    const int index = row * columns_ + col;

    const int left = static_cast<int>(col * cell);
    const int top = static_cast<int>(row * cell);
    const int size = static_cast<int>(cell);
    // Kept in view coordinates, unlike the rectangle tested below, so the scroll offset is taken
    // off.
    hover_ = {left, top - s + 2, left + size, top + size - s + 2};

    CZM_GridRect inside {left, top, left + size, top + size};
    // Normally 4 pixels on each side of a cell do not count, which leaves gaps between neighbours
    // where a press hits nothing. The whole-cell flag closes them.
    if ((flags & kHitWholeCell) == 0)
        inside = {left + 4, top + 4, left + size - 4, top + size - 4};
    if (x < inside.left || x >= inside.right || fy < inside.top || fy >= inside.bottom)
        return -1;
    if (outX != nullptr)
        *outX = left;
    if (outY != nullptr)
        *outY = top;
    groupHit_ = false;
    return index;
}

// Hit test while extra contents are shown. The opened design's own cell gives its folder index
// with groupHit_ false; a layout gives its position counted over the groups together, with
// groupHit_ true. Callers must check the flag, since the same number can mean a file or a layout.
// Other cells of the folder are misses here.
int CZM_TalvoControlMyLibraryThumbnailsUI::GroupHitTest(int x, int y, int* outX, int* outY)
{
    const int s = GetScrollOffset();
    const double cell = CellSize();
    const int col = static_cast<int>(std::floor(x / cell));
    const int row = static_cast<int>(std::floor((y + s) / cell));
    if (row * columns_ + col == GetCurrentIndex()) {
        if (outX != nullptr)
            *outX = static_cast<int>(col * cell);
        if (outY != nullptr)
            *outY = static_cast<int>(row * cell);
        groupHit_ = false;
        return GetCurrentIndex();
    }
    if (GetOpenedDesign() == nullptr || groups_.empty() || visibleColumns_ <= 0)
        return -1;

    // Starts from the same row count as GetGroupTop and has to advance by the same steps, or hits
    // would drift away from what is drawn.
    const int d = (GetCurrentIndex() + visibleColumns_) / visibleColumns_;
    double position = d * cell;
    int passed = 0;
    int passedRows = 0;
    for (const int size : groups_) {
        const int top = static_cast<int>(position) + kGroupBand;
        if (y + s >= top) {
            const int r = static_cast<int>(std::floor((y + s - top) / cell));
            // Cells after a group's last layout, and the next group's band, give a t of at least
            // the group's size, so the loop goes on to the next group.
            const int t = col + r * columns_;
            if (t >= 0 && t < size) {
                if (outX != nullptr)
                    *outX = static_cast<int>(col * cell);
                if (outY != nullptr) {
                    const int topRows = static_cast<int>(topOffset_ / cell);
                    const int firstRow = firstVisible_ / visibleColumns_;
                    *outY = static_cast<int>((topRows + firstRow + passedRows + r) * cell);
                }
                groupHit_ = true;
                // With groups of 8 and 3, the second cell of the second group has t = 1 and passed
                // = 8, so index 9. That is the order in which extras_ is filled.
                return t + passed;
            }
        }
        passed += size;
        const int rows = (size + visibleColumns_ - 1) / visibleColumns_;
        passedRows += rows;
        position = top + rows * cell;
    }
    return -1;
}

// Makes a separate image of what the view shows now, or null when there is nothing to copy. The
// layout is redone first so that the buffer holds current rows.
std::unique_ptr<CZM_Image> CZM_TalvoControlMyLibraryThumbnailsUI::CreateVisibleImage()
{
    Layout(false, true);
    (void)RenderVisibleRows(false);
    const int s = GetScrollOffset();
    const double cell = CellSize();
    CZM_GridRect view;
    GetViewRect(view);
    std::unique_ptr<CZM_Image> full = backBuffer_.ToImage();
    if (!full || !full->HasData())
        return nullptr;
    // The buffer begins at a whole row, so the view starts some way into it: an offset of 70 with
    // cells of 50 skips 20.
    const int top = std::max(0, s - static_cast<int>(std::floor(s / cell) * cell));
    const int width = std::min(view.right - view.left, full->GetWidth());
    const int height = std::min(view.bottom - view.top, full->GetHeight() - top);
    auto visible = std::make_unique<CZM_Image>();
    if (width <= 0 || height <= 0 || !visible->Create(width, height, 32))
        return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t fullRow = static_cast<std::size_t>(full->GetWidth()) * 4;
    // Copied row by row because the buffer can be wider than the part wanted, so the two row
    // lengths differ.
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = full->GetPixels().data() + static_cast<std::size_t>(top + row) * fullRow;
        std::copy(from, from + rowBytes,
                  visible->GetPixels().data() + static_cast<std::size_t>(row) * rowBytes);
    }
    return visible;
}

// Opens a file, or places a layout when one was hit. True means that an entry was hit and handed
// to the owner, not that it could be opened.
bool CZM_TalvoControlMyLibraryThumbnailsUI::OnDoubleClick(int x, int y)
{
    if (state_ == State::Loading)
        return false;
    lastHit_ = HitTest(x, y, nullptr, nullptr, 0);
    // In extra-contents mode a hit in a group counts over the groups, not the folder.
    if (state_ == State::ExtraContents && groupHit_)
        return PlaceExtraContent(lastHit_);
    CZM_TalvoFileEntry* entry = GetEntryAt(lastHit_);
    if (entry == nullptr || GetOwner() == nullptr)
        return false;
    (void)GetOwner()->OpenEntry(entry);
    return true;
}

// ---- The control ------------------------------------------------------------------------------

namespace {

// Colours are QRgb words, with alpha in the top byte.
constexpr QRgb kGridBackground = 0xffffffff;
constexpr QRgb kSelectedFill = 0xffcfe3fb;
constexpr QRgb kSelectedFrame = 0xff3d7fd6;
constexpr QRgb kHoverFrame = 0xffb9b9b9;
constexpr QRgb kTitleColour = 0xff333333;
constexpr QRgb kPlaceholder = 0xffe6e6e6;
constexpr QRgb kBandFill = 0xffeef1f5;

// Wraps the image's pixels without copying them, so the image must outlive the result and must not
// be resized meanwhile. Depths other than 32 and 24 bits are read as greyscale.
QImage AsQImage(const CZM_Image& image)
{
    const int bits = image.GetBitsPerPixel();
    const QImage::Format format = bits == 32 ? QImage::Format_RGBA8888
        : bits == 24                         ? QImage::Format_RGB888
                                             : QImage::Format_Grayscale8;
    // The row length is given because the rows are packed, while QImage would otherwise expect
    // each to fill a multiple of 4 bytes. A 24 bit row of 5 pixels has 15 bytes, not 16.
    return QImage(image.GetPixels().data(), image.GetWidth(), image.GetHeight(),
                  image.GetWidth() * (bits / 8), format);
}

/// Draws the picture fitted into the box and centred there. The picture is shrunk first to the
/// pixels it covers on the device, averaging all of its pixels: a fine outline drawn shrunk
/// on the fly would show as dots where the few pixels sampled fall on it.
void DrawFittedPicture(QPainter& painter, const CZM_Image& picture, const QRect& box)
{
    // A picture of 200 by 100 in a box of 34 by 34 becomes 34 by 17, placed 8 below the box's top.
    const QImage shown = AsQImage(picture);
    QSize size = shown.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    // An image without pixels, or a box with no room, draws nothing.
    if (size.isEmpty())
        return;
    const QRect target(box.x() + (box.width() - size.width()) / 2,
                       box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
    const qreal scale = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale)));
    QImage fitted = shown.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With a device scale of 2 the image above has 68 by 34 pixels; the ratio makes it still cover
    // 34 by 17 units.
    fitted.setDevicePixelRatio(scale);
    painter.drawImage(target.topLeft(), fitted);
}

}  // namespace

// Receives the widget's events and turns them into calls on the grid, so the widget needs no class
// of its own. Returning true ends the event here, while false lets the widget handle it too, as
// resize and leave need. It holds the grid by reference, which holds because the grid owns the
// filter and removes it from the widget in its destructor.
class ThumbnailsFilter final : public QObject {
public:
    explicit ThumbnailsFilter(CZM_TalvoControlMyLibraryThumbnails& grid)
        : grid_(grid)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            grid_.Paint();
            return true;
        case QEvent::Resize:
            grid_.Layout(true, true);
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::RightButton) {
                const QPoint global = mouse->globalPosition().toPoint();
                (void)grid_.OnContextClick(at.x(), at.y(), global.x(), global.y());
            } else if (mouse->button() == Qt::LeftButton) {
                (void)grid_.OnMouseDown(at.x(), at.y(), Modifiers(mouse->modifiers()));
            }
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // With the left button held a move may start a drag; otherwise it only changes the
            // hover.
            if ((mouse->buttons() & Qt::LeftButton) != 0)
                (void)grid_.TrackMouseMove(at.x(), at.y());
            else
                grid_.OnHover(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            (void)grid_.OnMouseUp(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            (void)grid_.OnDoubleClick(at.x(), at.y());
            return true;
        }
        case QEvent::Leave:
            // A negative x stands for no position and clears the hover.
            grid_.OnHover(-1, -1);
            return false;
        default:
            return false;
        }
    }

private:
    // On macOS Qt reports the Command key as ControlModifier, so one test serves there and for
    // Ctrl on other systems.
    static std::uint32_t Modifiers(Qt::KeyboardModifiers modifiers)
    {
        std::uint32_t bits = 0;
        if ((modifiers & Qt::ControlModifier) != 0)
            bits |= KeyModifier::Command;
        if ((modifiers & Qt::ShiftModifier) != 0)
            bits |= KeyModifier::Shift;
        if ((modifiers & Qt::AltModifier) != 0)
            bits |= KeyModifier::Option;
        return bits;
    }

    CZM_TalvoControlMyLibraryThumbnails& grid_;
};

CZM_TalvoControlMyLibraryThumbnails::CZM_TalvoControlMyLibraryThumbnails(CZM_TalvoMyLibraryViewUI* owner)
    : CZM_TalvoControlMyLibraryThumbnailsUI(owner)
{ }

CZM_TalvoControlMyLibraryThumbnails::~CZM_TalvoControlMyLibraryThumbnails()
{
    // The widget can outlive this control and would otherwise go on calling a filter that is gone.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_)
        widget->removeEventFilter(filter_.get());
}

bool CZM_TalvoControlMyLibraryThumbnails::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return false;
    if (!filter_)
        filter_ = std::make_unique<ThumbnailsFilter>(*this);
    // Removing it first leaves one filter installed when the control is attached to the same
    // widget again.
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    // Without tracking, Qt sends moves only while a button is down, and hovering would not work.
    widget->setMouseTracking(true);
    return Initialize();
}

void CZM_TalvoControlMyLibraryThumbnails::GetViewRect(CZM_GridRect& rect) const
{
    // The widget's own size decides the layout; the starting size stands in while there is no
    // widget.
    const QWidget* widget = GetWidget();
    rect = {0, 0, widget != nullptr ? widget->width() : kInitialImageSize,
            widget != nullptr ? widget->height() : kInitialImageSize};
}

void CZM_TalvoControlMyLibraryThumbnails::GetContentSize(int& width, int& height) const
{
    // The columns always fit the width: the grid scrolls only up and down.
    width = 1;
    // At least one pixel high, so an empty folder still gives a valid size.
    height = std::max(GetContentHeight(), 1);
}

void CZM_TalvoControlMyLibraryThumbnails::OnScrollChanged(bool)
{
    // Within the rows drawn already only the cut-out moves; RenderVisibleRows sees new rows.
    Invalidate();
}

void CZM_TalvoControlMyLibraryThumbnails::SetFolder(CZM_TalvoFileEntry* folder)
{
    // The loading state does two things: presses and double clicks are refused while the contents
    // change, and HideExtraContents does not lay out the old folder again, as it does when it
    // finds the extra contents shown.
    SetState(State::Loading);
    // The cache is keyed by entry pointer, so it must not carry over to a folder whose entries may
    // be others.
    thumbnails_.clear();
    HideExtraContents();
    SetState(State::Loading);
    hoverIndex_ = -1;
    pressed_ = false;
    dragging_ = false;
    CZM_TalvoControlMyLibraryThumbView::SetFolder(folder);
    // Selected items are kept by index and would point at the wrong files in the new folder.
    if (GetOwner() != nullptr)
        GetOwner()->GetSelection().Clear();
    SetState(State::Idle);
    if (CZM_ControlScrollView* view = GetScrollView())
        view->ScrollToOrigin();
    Layout(true, true);
}

bool CZM_TalvoControlMyLibraryThumbnails::RefreshContents()
{
    Layout(true, true);
    return true;
}

// For changes that can alter the content's height: the scroll view is updated before painting.
// Repaint is enough when only the look changes, such as hover or selection.
void CZM_TalvoControlMyLibraryThumbnails::Redraw()
{
    if (CZM_ControlScrollView* view = GetScrollView())
        view->UpdateScrollInfo();
    Repaint();
}

void CZM_TalvoControlMyLibraryThumbnails::Repaint()
{
    // Invalidate alone would show the old buffer again, since RenderVisibleRows skips drawing when
    // the range and surface are unchanged. OnScrollChanged relies on just that.
    stale_ = true;
    Invalidate();
}

int CZM_TalvoControlMyLibraryThumbnails::GetScrollOffset() const
{
    int originX = 0;
    int originY = 0;
    GetScrollOrigin(originX, originY);
    return originY;
}

void CZM_TalvoControlMyLibraryThumbnails::ForgetEntry(const CZM_TalvoFileEntry& going)
{
    // Pictures of the entry and of what lies below it go first, while the parent links can still
    // be followed. A key left behind could match a new entry at the same address and show the
    // wrong picture.
    std::erase_if(thumbnails_, [&going](const auto& item) {
        for (const CZM_TalvoFileEntry* at = item.first; at != nullptr; at = at->GetParent()) {
            if (at == &going)
                return true;
        }
        return false;
    });
    // Noted before the base runs, because the base may drop the folder. Only then are hover and
    // press reset as well.
    const bool shown = GetFolder() != nullptr;
    for (const CZM_TalvoFileEntry* at = GetOpenedDesign(); at != nullptr; at = at->GetParent()) {
        if (at == &going) {
            // Done before the base's turn, which would clear the design's pointer but leave the
            // layouts and the state behind.
            HideExtraContents();
            break;
        }
    }
    CZM_TalvoControlMyLibraryThumbnailsUI::ForgetEntry(going);
    if (shown && GetFolder() == nullptr) {
        hoverIndex_ = -1;
        pressed_ = false;
        dragging_ = false;
    }
    Repaint();
}

// Loads an entry's picture on first use and keeps it until the folder changes or the entry goes. A
// failure is kept as null, so a file without a preview is not read again at each redraw.
const CZM_Image* CZM_TalvoControlMyLibraryThumbnails::Thumbnail(CZM_TalvoFileEntry& entry)
{
    auto found = thumbnails_.find(&entry);
    if (found == thumbnails_.end()) {
        auto image = std::make_unique<CZM_Image>();
        if (!RenderDesignThumbnail(entry, static_cast<int>(CellSize()), *image))
            image.reset();
        found = thumbnails_.emplace(&entry, std::move(image)).first;
    }
    return found->second.get();
}

void CZM_TalvoControlMyLibraryThumbnails::DrawCell(QPainter& painter, CZM_TalvoFileEntry& entry,
                                                   const CZM_GridRect& cell, bool selected, bool hovered)
{
    // The frame is 2 pixels inside the cell and the picture 6 more: a cell of 50 gives a frame of
    // 46 and a picture box of 34.
    const QRect frame(cell.left + 2, cell.top + 2, cell.right - cell.left - 4, cell.bottom - cell.top - 4);
    if (selected) {
        painter.setPen(QColor::fromRgba(kSelectedFrame));
        painter.setBrush(QColor::fromRgba(kSelectedFill));
        painter.drawRoundedRect(frame, 4, 4);
    } else if (hovered) {
        painter.setPen(QColor::fromRgba(kHoverFrame));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 4, 4);
    }
    const int pad = 6;
    const QRect picture = frame.adjusted(pad, pad, -pad, -pad);
    // An entry without a picture gets a grey box with its title, or its name when the title is
    // empty, so it can still be recognised and hit.
    if (const CZM_Image* image = Thumbnail(entry)) {
        DrawFittedPicture(painter, *image, picture);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kPlaceholder));
        painter.drawRoundedRect(picture, 3, 3);
        painter.setPen(QColor::fromRgba(kTitleColour));
        const QString title = QString::fromStdString(
            ReadableName(entry.GetTitle().empty() ? entry.GetName() : entry.GetTitle()));
        painter.drawText(picture, Qt::AlignCenter | Qt::TextWordWrap, title);
    }
}

// Draws the rows in view into the back buffer, unless it already holds them, and returns the index
// of the last file in range. It returns -1 for an empty folder as well as for a failure, so
// callers must look at the file count to tell them apart.
int CZM_TalvoControlMyLibraryThumbnails::RenderVisibleRows(bool force)
{
    const QWidget* widget = GetWidget();
    if (widget == nullptr)
        return -1;
    const double cell = CellSize();
    // Drawing starts at a whole row, so scrolling within that row needs no new drawing.
    const int firstRow = static_cast<int>(std::floor(GetScrollOffset() / cell));
    const VisibleRange range {firstRow * GetColumns(), GetColumns(), GetRows()};
    SetFirstVisible(range.first);
    // Starting at file 6 with 6 columns and 6 rows, a folder of 20 files ends at min(42, 20) - 1 =
    // 19.
    const int lastVisible = std::min(range.first + range.columns * range.rows, GetEntryCount()) - 1;
    const double scale = std::max(1.0, widget->devicePixelRatioF());
    const int width = std::max(widget->width(), 1);
    const int height = static_cast<int>(std::ceil(range.rows * cell));
    CZM_DrawContext& buffer = GetBackBuffer();
    // The buffer's scale is compared with the widget's rounded up, so 1.5 matches a buffer with
    // scale 2. Moving to a screen with another scale makes a new buffer.
    const bool sameSurface = buffer.IsValid() && buffer.GetWidth() == width && buffer.GetHeight() == height
        && buffer.GetDeviceScale() == std::ceil(scale);
    if (!force && !stale_ && sameSurface && range == GetRenderedRange())
        return lastVisible;
    if (!buffer.Create(width, height, CZM_SurfaceKind::Argb32Screen, scale))
        return -1;
    // Qt paints straight into the buffer's pixels, so the buffer is flushed before and marked
    // dirty after.
    buffer.Flush();
    QImage image = BufferImage();
    image.fill(QColor::fromRgba(kGridBackground));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // Cell rectangles are in content coordinates; the shift puts the first drawn row at the
        // buffer's top.
        painter.translate(0, -firstRow * cell);
        const CZM_TalvoFileEntrySelection* selection
            = GetOwner() != nullptr ? &GetOwner()->GetSelection() : nullptr;
        const bool extra = GetState() == State::ExtraContents;
        // With the extra contents shown, the folder's rows end at the opened design's row.
        const int lastFolderCell
            = extra ? (GetCurrentIndex() / GetColumns() + 1) * GetColumns() - 1 : lastVisible;
        // With 6 columns and design 7 opened, the last folder cell is (7 / 6 + 1) * 6 - 1 = 11,
        // and the groups take the space below it.
        for (int index = range.first; index <= std::min(lastVisible, lastFolderCell); ++index) {
            CZM_TalvoFileEntry* entry = GetEntryAt(index);
            if (entry == nullptr)
                continue;
            // With extra contents shown, the opened design alone is marked. Otherwise the
            // selection must hold this very entry at this index, so an item left from other
            // contents marks nothing.
            const bool selected = extra ? entry == GetOpenedDesign()
                                        : selection != nullptr && selection->GetItem(index) == entry;
            DrawCell(painter, *entry, CellRect(index), selected, !extra && index == hoverIndex_);
        }
        if (extra)
            DrawExtraContents(painter);
    }
    buffer.MarkDirty();
    SetRenderedRange(range);
    stale_ = false;
    return lastVisible;
}

QImage CZM_TalvoControlMyLibraryThumbnails::BufferImage()
{
    // The screen surface's premultiplied B, G, R, A words are Qt's premultiplied ARGB.
    CZM_DrawContext& buffer = GetBackBuffer();
    const double scale = buffer.GetDeviceScale();
    // The image shares the buffer's pixels, so it must not be used after the buffer is created
    // anew. The size is in device pixels, and the ratio set below lets painters work in widget
    // units.
    QImage image(buffer.GetPixels().data(), static_cast<int>(buffer.GetWidth() * scale),
                 static_cast<int>(buffer.GetHeight() * scale), buffer.GetStride(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

void CZM_TalvoControlMyLibraryThumbnails::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    QPainter painter(widget);
    painter.fillRect(widget->rect(), QColor::fromRgba(kGridBackground));
    // A negative result with files in the folder means there is no buffer to show. With an empty
    // folder it is normal, and the blank buffer is drawn.
    if (RenderVisibleRows(false) < 0 && GetEntryCount() > 0)
        return;
    // The visible part is cut out of the rows drawn: from the scroll offset's place in its row.
    const double cell = CellSize();
    const int s = GetScrollOffset();
    // For an offset of 70 and cells of 50 the first drawn row starts at 50, so the cut begins 20
    // down.
    const int top = std::max(0, s - static_cast<int>(std::floor(s / cell) * cell));
    const QImage image = BufferImage();
    const double scale = image.devicePixelRatio();
    // The source rectangle counts the image's pixels, hence the scale; the target is in widget
    // units.
    painter.drawImage(QRectF(0, 0, widget->width(), widget->height()), image,
                      QRectF(0, top * scale, widget->width() * scale, widget->height() * scale));
}

// ---- Extra contents

bool CZM_TalvoControlMyLibraryThumbnails::HasExtraContents(const CZM_TalvoFileEntry& entry)
{
    const auto* design = dynamic_cast<const CZM_TalvoFileEntryTalvo*>(&entry);
    if (design == nullptr || entry.GetKind() != CZM_EntryKind::Design)
        return false;
    // Reads the design file to find out, so this costs more than a test of the entry alone.
    const std::unique_ptr<CZM_TalvoDigiFile> file = design->ReadDesignFile();
    if (!file)
        return false;
    const auto& tags = file->GetExtraContentsTags();
    // A tag without objects does not count, just as ShowExtraContents skips it; otherwise the menu
    // could offer layouts that cannot be shown.
    return std::any_of(tags.begin(), tags.end(), [](const auto& tag) { return !tag->GetObjects().empty(); });
}

bool CZM_TalvoControlMyLibraryThumbnails::ShowExtraContents(CZM_TalvoFileEntry& design)
{
    const auto* entry = dynamic_cast<const CZM_TalvoFileEntryTalvo*>(&design);
    int index = -1;
    // The design's place in the folder is needed because the groups open below its row. A design
    // that is not in this folder is refused.
    for (int at = 0; at < GetEntryCount(); ++at) {
        if (GetEntryAt(at) == &design)
            index = at;
    }
    if (entry == nullptr || index < 0 || GetState() == State::Loading)
        return false;
    std::unique_ptr<CZM_TalvoDigiFile> file = entry->ReadDesignFile();
    if (!file)
        return false;
    // The lists are built in locals first, so a file that gives no layouts leaves the grid's state
    // unchanged.
    std::vector<std::string> names;
    std::vector<ExtraCell> cells;
    std::vector<int> sizes;
    for (const auto& tag : file->GetExtraContentsTags()) {
        if (tag->GetObjects().empty())
            continue;  // an empty list would be a band over nothing
        // A cell points at objects owned by the file and keeps its group's number. The cells are
        // in group order, which the index from GroupHitTest relies on.
        for (const auto& group : tag->GetObjects())
            cells.push_back(ExtraCell {names.size(), group.get(), nullptr, false});
        names.push_back(tag->GetName());
        sizes.push_back(static_cast<int>(tag->GetObjects().size()));
    }
    if (cells.empty())
        return false;
    // The file must stay as long as the cells that point into it. Moving the owning pointer does
    // not move the file, so those pointers stay good.
    openedFile_ = std::move(file);
    extraNames_ = std::move(names);
    extras_ = std::move(cells);
    SetExtraGroups(std::move(sizes));
    SetOpenedDesign(&design);
    SetCurrentIndex(index);
    SetState(State::ExtraContents);
    hoverIndex_ = -1;
    Layout(true, true);
    return true;
}

void CZM_TalvoControlMyLibraryThumbnails::HideExtraContents()
{
    // Read before the state changes, since a new layout is needed only if the groups took up
    // space.
    const bool shown = GetState() == State::ExtraContents;
    if (shown)
        SetState(State::Idle);
    SetOpenedDesign(nullptr);
    SetExtraGroups({});
    // The cells point into openedFile_, so they go before it.
    extras_.clear();
    extraNames_.clear();
    openedFile_.reset();
    if (shown)
        Layout(true, true);
}

bool CZM_TalvoControlMyLibraryThumbnails::ToggleExtraContents(CZM_TalvoFileEntry& design)
{
    if (GetState() == State::ExtraContents && GetOpenedDesign() == &design) {
        HideExtraContents();
        return true;
    }
    // Another design's layouts are put away first, so at most one design is open at a time.
    HideExtraContents();
    return ShowExtraContents(design);
}

bool CZM_TalvoControlMyLibraryThumbnails::PlaceExtraContent(int index)
{
    if (GetState() != State::ExtraContents || index < 0 || index >= static_cast<int>(extras_.size())
        || GetOwner() == nullptr)
        return false;
    // The owner gets a copy, because the original belongs to the opened file and may be placed
    // again.
    std::unique_ptr<CZM_TalvoObject> copy = extras_[static_cast<std::size_t>(index)].objects->Clone(
        CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
    if (!copy)
        return false;
    copy->RefreshGeometry(CZM_TransformFlags::None);
    return GetOwner()->InsertObject(std::move(copy));
}

std::vector<std::string> CZM_TalvoControlMyLibraryThumbnails::GetExtraGroupNames() const
{
    return extraNames_;
}

// Finds the group that holds the index and then the cell within it. With 6 columns of 50 pixels
// and groups of 8 and 3, index 9 is cell 1 of the second group: left 50, on that group's first
// row. An index past the last cell gives an empty rectangle.
CZM_GridRect CZM_TalvoControlMyLibraryThumbnails::ExtraCellRect(int index) const
{
    const double cell = CellSize();
    const int columns = std::max(GetColumns(), 1);
    const std::vector<int>& groups = GetExtraGroups();
    int passed = 0;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (index < passed + groups[group]) {
            const int t = index - passed;
            const int left = static_cast<int>((t % columns) * cell);
            const int top = GetGroupTop(group) + static_cast<int>((t / columns) * cell);
            const int size = static_cast<int>(cell);
            return {left, top, left + size, top + size};
        }
        passed += groups[group];
    }
    return {};
}

void CZM_TalvoControlMyLibraryThumbnails::DrawExtraContents(QPainter& painter)
{
    const QWidget* widget = GetWidget();
    const int width = widget != nullptr ? widget->width() : GetGridWidth();
    QFont font = painter.font();
    font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.9));
    font.setBold(true);
    for (std::size_t group = 0; group < extraNames_.size(); ++group) {
        const int top = GetGroupTop(group);
        // GetGroupTop gives the first cell row, so the band lies directly above it.
        const QRect band(0, top - kGroupBand, width, kGroupBand);
        painter.fillRect(band, QColor::fromRgba(kBandFill));
        painter.setPen(QColor::fromRgba(kTitleColour));
        painter.setFont(font);
        painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdString(extraNames_[group]));
    }
    const double cell = CellSize();
    for (std::size_t at = 0; at < extras_.size(); ++at) {
        const CZM_GridRect rect = ExtraCellRect(static_cast<int>(at));
        ExtraCell& extra = extras_[at];
        if (!extra.drawn) {
            // The objects are drawn once, at the cell's size; the file keeps them.
            extra.drawn = true;
            auto picture = std::make_unique<CZM_Image>();
            // The preview works on a copy, which leaves the file's objects as they were read.
            std::unique_ptr<CZM_TalvoObject> copy
                = extra.objects->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
            if (copy && RenderObjectsPreview(*copy, static_cast<int>(cell), *picture))
                extra.picture = std::move(picture);
        }
        const QRect frame(rect.left + 2, rect.top + 2, rect.right - rect.left - 4,
                          rect.bottom - rect.top - 4);
        if (static_cast<int>(at) == extraHover_) {
            painter.setPen(QColor::fromRgba(kHoverFrame));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(frame, 4, 4);
        }
        const QRect inside = frame.adjusted(6, 6, -6, -6);
        if (extra.picture) {
            DrawFittedPicture(painter, *extra.picture, inside);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kPlaceholder));
            painter.drawRoundedRect(inside, 3, 3);
        }
    }
}

std::vector<CZM_TalvoFileEntry*> CZM_TalvoControlMyLibraryThumbnails::SelectedEntries() const
{
    std::vector<CZM_TalvoFileEntry*> entries;
    if (GetOwner() == nullptr)
        return entries;
    for (const auto& [index, entry] : GetOwner()->GetSelection().GetItems()) {
        // Keeps only items that still match the folder at their index, so a stale selection is not
        // dragged.
        if (GetEntryAt(index) == entry)
            entries.push_back(entry);
    }
    return entries;
}

// Updates the selection in the usual way: a plain press selects one file, Command adds or removes
// one, and Shift selects from the anchor. It also remembers the point, from which TrackMouseMove
// later decides whether a drag begins.
bool CZM_TalvoControlMyLibraryThumbnails::OnMouseDown(int x, int y, std::uint32_t modifiers)
{
    if (GetState() == State::Loading || GetOwner() == nullptr)
        return false;
    CZM_TalvoFileEntrySelection& selection = GetOwner()->GetSelection();
    int index = HitTest(x, y, nullptr, nullptr, 0);
    if (GetState() == State::ExtraContents) {
        if (WasGroupHit()) {
            // A layout is placed by a double click; a press only marks it.
            SetLastHitIndex(index);
            pressed_ = false;
            return true;
        }
        if (index < 0) {
            // A press beside the design and its layouts goes back to the folder's files.
            HideExtraContents();
            // Hiding the groups moves the files below, so the same point may now be on another
            // cell and must be tested again.
            index = HitTest(x, y, nullptr, nullptr, 0);
        }
    }
    CZM_TalvoFileEntry* entry = GetEntryAt(index);
    SetLastHitIndex(index);
    if (entry == nullptr) {
        // A press on empty space clears the selection, but not with Command or Shift held, where
        // the user is still adding to it.
        if ((modifiers & (KeyModifier::Command | KeyModifier::Shift)) == 0)
            selection.Clear();
    } else if ((modifiers & KeyModifier::Command) != 0) {
        if (selection.GetItem(index) != nullptr)
            selection.Deselect(index);
        else
            (void)selection.Select(index, entry);
    } else if ((modifiers & KeyModifier::Shift) != 0 && selection.GetAnchor() >= 0) {
        const int anchor = selection.GetAnchor();
        // The anchor can lie on either side: anchor 9 and a press on 5 select 5 to 9.
        for (int at = std::min(anchor, index); at <= std::max(anchor, index); ++at)
            (void)selection.Select(at, GetEntryAt(at));
        (void)selection.Select(index, entry);
    } else if (selection.GetItem(index) == nullptr) {
        // Reached only when the pressed file is not selected yet. A plain press on a selected one
        // changes nothing, so several selected files can be dragged together.
        selection.Clear();
        (void)selection.Select(index, entry);
    }
    pressed_ = entry != nullptr;
    pressX_ = x;
    pressY_ = y;
    dragging_ = false;
    UpdateInfoFor(index);
    Repaint();
    return true;
}

bool CZM_TalvoControlMyLibraryThumbnails::TrackMouseMove(int x, int y)
{
    if (!pressed_ || dragging_)
        return false;
    // Either direction is enough to start a drag; smaller moves are taken as an unsteady click.
    if (std::abs(x - pressX_) < kDragDistance && std::abs(y - pressY_) < kDragDistance)
        return false;
    const std::vector<CZM_TalvoFileEntry*> entries = SelectedEntries();
    if (entries.empty())
        return false;
    // dragging_ stays set while the starter runs, so moves that arrive during it start no second
    // drag. With pressed_ cleared, the next drag needs a new press.
    dragging_ = true;
    pressed_ = false;
    if (dragStarter_)
        dragStarter_(entries);
    dragging_ = false;
    return true;
}

bool CZM_TalvoControlMyLibraryThumbnails::OnMouseUp(int, int)
{
    pressed_ = false;
    dragging_ = false;
    return false;
}

bool CZM_TalvoControlMyLibraryThumbnails::OnContextClick(int x, int y, int globalX, int globalY)
{
    if (GetState() == State::Loading || GetOwner() == nullptr)
        return false;
    const int index = HitTest(x, y, nullptr, nullptr, 0);
    // A layout's index counts over the groups and must not be looked up among the folder's files,
    // so layouts get no menu.
    CZM_TalvoFileEntry* entry = WasGroupHit() ? nullptr : GetEntryAt(index);
    if (entry == nullptr)
        return false;
    CZM_TalvoFileEntrySelection& selection = GetOwner()->GetSelection();
    // A right click inside the selection keeps it; one outside selects just that file before the
    // menu opens.
    if (selection.GetItem(index) == nullptr) {
        selection.Clear();
        (void)selection.Select(index, entry);
        Repaint();
    }
    ShowContextMenu(entry, globalX, globalY);
    return true;
}

void CZM_TalvoControlMyLibraryThumbnails::OnHover(int x, int y)
{
    // A point outside skips the hit test, so the flag from the last hit may be old; that is why x
    // is checked again below.
    const int index = x < 0 ? -1 : HitTest(x, y, nullptr, nullptr, 0);
    const bool layout = x >= 0 && WasGroupHit();
    const int shown = !layout && GetEntryAt(index) != nullptr ? index : -1;
    const int extra = layout ? index : -1;
    // Mouse moves come often, and a repaint redraws the visible rows, so nothing is done while the
    // same cell is under the mouse.
    if (shown == hoverIndex_ && extra == extraHover_)
        return;
    hoverIndex_ = shown;
    extraHover_ = extra;
    UpdateInfoFor(shown);
    Repaint();
}

// An index without a file passes null to the owner.
void CZM_TalvoControlMyLibraryThumbnails::UpdateInfoFor(int index)
{
    if (GetOwner() != nullptr)
        (void)GetOwner()->UpdateEntryInfo(GetEntryAt(index));
}

QWidget* CZM_TalvoControlMyLibraryThumbnails::DialogParent() const
{
    const QWidget* widget = GetWidget();
    // The top-level window serves as the dialogs' parent, not the grid's own widget.
    return widget != nullptr ? widget->window() : nullptr;
}
