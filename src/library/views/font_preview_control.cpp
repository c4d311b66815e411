/*
 * Lays out one cell per font in a wrapped grid, draws it into an off-screen surface and copies
 * that surface to the widget on paint. Widget events arrive through an event filter: clicks change
 * the picks, and the wheel moves the origin held by the scroll view. Redraw is the hub, because it
 * works out the margins, columns and content height that HitTest and GetContentSize read later, so
 * a layout change has to pass through it before either is asked. Samples and picks are both keyed
 * by position in the list of all fonts. Missing samples are built from within Redraw as their
 * cells come up.
 */
#include "library/views/font_preview_control.h"

#include "library/views/font_preview_dialog.h"
#include "objects/object.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_group_text.h"
#include "workspace/font_lists.h"
#include "workspace/workspace_ui.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cairo.h>
#include <string>

namespace {

/// Captions: the interface's sans-serif face, pixels.
constexpr const char* kCaptionFont = "Sans";
constexpr double kCaptionSize = 12.0;
constexpr int kCaptionHeight = 14;
/// Pixels a sample keeps from its cell's frame on every side.
constexpr int kSampleInset = 4;
/// Narrower cells than this get wider margins so that their captions have room: every cell then
/// ends at x = kNarrowCellEnd + kNarrowCellPitch * column.
constexpr int kNarrowCell = 150;
constexpr int kNarrowCellEnd = 160;
constexpr int kNarrowCellPitch = 166;
/// Pixels one notch of the mouse wheel scrolls.
constexpr int kWheelStep = 48;

const CZM_TalvoFontList& AllFonts(CZM_TalvoWorkspaceUI& workspace)
{
    return workspace.GetFontLists().Manager().GetFontList(FontListKind::All);
}

/// The text cut, at a character boundary, to the longest start that is at most `width` pixels
/// wide with an ellipsis after it; the whole text when it fits.
std::string Elided(cairo_t* cairo, std::string_view text, double width)
{
    std::string shown(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, shown.c_str(), &extents);
    if (extents.x_advance <= width) {
        return shown;
    }
    // The ellipsis is measured together with the shortened text on each pass, since it takes room
    // of its own.
    while (!shown.empty()) {
        do {
            shown.pop_back();  // whole UTF-8 sequences: continuation bytes go with their lead
        } while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80);
        if (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0xC0) {
            shown.pop_back();
        }
        std::string candidate = shown + "\u2026";
        cairo_text_extents(cairo, candidate.c_str(), &extents);
        if (extents.x_advance <= width) {
            return candidate;
        }
    }
    // The last pass tries the ellipsis alone, so a non-empty text ends up empty only when even
    // that is too wide.
    return {};
}

}  // namespace

/// Hands the widget's events to the grid.
class FontPreviewFilter final : public QObject {
public:
    // Holds a plain reference: the control owns the filter and takes it off the widget in its own
    // destructor.
    explicit FontPreviewFilter(CZM_TalvoControlFontPreview& control)
        : control_(control)
    { }

    bool eventFilter(QObject*, QEvent* event) override { return control_.HandleEvent(*event); }

private:
    CZM_TalvoControlFontPreview& control_;
};

// A result of true stops the event at the filter, so the widget's own handler does not see it;
// false lets it travel on.
bool CZM_TalvoControlFontPreview::HandleEvent(QEvent& event)
{
    switch (event.type()) {
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::Resize:
        (void)OnResize();
        // The surface is renewed here, but the widget still has to do its own resize handling.
        return false;
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.button() == Qt::LeftButton) {
            const QPoint at = mouse.position().toPoint();
            ToggleFontAt(at.x(), at.y());
        }
        // Presses of the other buttons are taken as well, without any effect.
        return true;
    }
    case QEvent::Wheel:
        Wheel(static_cast<const QWheelEvent&>(event).angleDelta().y());
        return true;
    default:
        return false;
    }
}

// The dialog passes itself while it is still being constructed, so the pointer is only stored here
// and not used.
CZM_TalvoControlFontPreview::CZM_TalvoControlFontPreview(CZM_TalvoWorkspaceUI& workspace,
                                                         CZM_TalvoFontPreviewDialog* dialog)
    : workspace_(workspace)
    , dialog_(dialog)
{ }

// Takes the filter off before the members go, so that no later event is forwarded to a destroyed
// control. The widget may already be gone, hence the null test.
CZM_TalvoControlFontPreview::~CZM_TalvoControlFontPreview()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

// The order matters: the view size feeds the surface, the empty samples give Redraw its cell
// count, and Redraw measures the height that the scroll view then asks for.
bool CZM_TalvoControlFontPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // At least one pixel each way, so that a widget without a size yet still gets a surface.
    viewWidth_ = std::max(widget->width(), 1);
    viewHeight_ = std::max(widget->height(), 1);
    ResizeContext(viewWidth_, viewHeight_);
    MakeEmptySamples();
    Redraw(false);
    // The filter is made once and reused, so attaching again leaves it installed a single time.
    if (!filter_) {
        filter_ = std::make_unique<FontPreviewFilter>(*this);
    }
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    SendScrollInfoChanged();
    ScrollTo(0, 0);
    return true;
}

void CZM_TalvoControlFontPreview::GetContentSize(int& width, int& height) const
{
    // The cells wrap to the view's width: the grid never scrolls sideways.
    width = 0;
    // This is the height measured by the last Redraw; nothing is computed here, so a caller that
    // changed the layout must redraw first.
    height = contentHeight_;
}

void CZM_TalvoControlFontPreview::OnScrollChanged(bool)
{
    // A full redraw, since scrolling moves frames, samples and captions alike.
    Redraw(false);
    (void)Invalidate();
}

void CZM_TalvoControlFontPreview::Refresh()
{
    Redraw(false);
    (void)Invalidate();
}

void CZM_TalvoControlFontPreview::ScrollTo(int x, int y)
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->ScrollTo(x, y);  // clamps, then redraws through OnScrollChanged
        return;
    }
    (void)Invalidate();
}

void CZM_TalvoControlFontPreview::OnContentChanged()
{
    // The extent is measured by drawing; the scroll view then clamps its origin to it.
    Redraw(false);
    SendScrollInfoChanged();
    (void)Invalidate();
}

bool CZM_TalvoControlFontPreview::OnResize()
{
    // Without a widget the last known size is kept.
    if (const QWidget* widget = GetWidget()) {
        viewWidth_ = std::max(widget->width(), 1);
        viewHeight_ = std::max(widget->height(), 1);
    }
    ResizeContext(viewWidth_, viewHeight_);
    Redraw(false);
    (void)Invalidate();
    return true;
}

// Width and height are in the widget's own pixels and the device pixel ratio is passed beside
// them; Paint later gives the surface's scale to the image so that both agree.
void CZM_TalvoControlFontPreview::ResizeContext(int width, int height)
{
    const QWidget* widget = GetWidget();
    const double scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    (void)surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, scale);
}

void CZM_TalvoControlFontPreview::SendScrollInfoChanged()
{
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
}

// Leaves no entries at all, which makes the unfiltered grid count zero cells until
// MakeEmptySamples runs.
void CZM_TalvoControlFontPreview::ClearSamples()
{
    samples_.clear();
}

// Resizing keeps the samples already built and only adds null entries or cuts the tail, so a
// change of source has to call ClearSamples first.
void CZM_TalvoControlFontPreview::MakeEmptySamples()
{
    samples_.resize(AllFonts(workspace_).size());
}

// The scroll view is not told about the new extent and the dialog is not told about the lost
// picks. The dialog's OnInitDialog covers both by disabling Change before the call and calling
// OnContentChanged after it.
void CZM_TalvoControlFontPreview::SetSampleObject(const CZM_TalvoObject* object)
{
    ClearSamples();
    picks_.clear();
    source_ = object;
    showSelectedOnly_ = false;
    MakeEmptySamples();
    if (object != nullptr) {
        // The cell takes the text's size at 96 pixels per unit: a text 2.5 wide and 0.5 high gives
        // a cell of 240 by 48 pixels at zoom 1.
        box_ = {0, 0, static_cast<int>(object->GetWidth() * 96.0),
                static_cast<int>(object->GetHeight() * 96.0)};
        BuildSamples(0);
    } else {
        box_ = {0, 0, kEmptyCellSize, kEmptyCellSize};
    }
    Redraw(false);
}

// The range is cut to both the font list and the sample vector, in case their lengths differ. With
// 110 fonts, a start at 30 covers 30 to 69 and a start at 95 covers 95 to 109.
void CZM_TalvoControlFontPreview::BuildSamples(int first)
{
    if (source_ == nullptr || first < 0) {
        return;
    }
    const CZM_TalvoFontList& fonts = AllFonts(workspace_);
    CZM_TalvoFontContext* context = workspace_.GetFontLists().GetFontContext();
    const std::size_t end
        = std::min({fonts.size(), samples_.size(), static_cast<std::size_t>(first) + kSampleBatch});
    for (auto i = static_cast<std::size_t>(first); i < end; ++i) {
        // Batches may overlap, because a start can lie anywhere in the list; samples already built
        // are kept.
        if (samples_[i] != nullptr) {
            continue;
        }
        std::unique_ptr<CZM_TalvoObject> copy
            = source_->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
        CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(copy.get());
        // A copy that is not a group text is dropped and its entry stays null, so the cell keeps
        // its frame and caption but shows no sample.
        if (text == nullptr) {
            continue;
        }
        (void)text->SetFont(*fonts[i], context, true);
        // Black fill and stroke, so that a text in white or a pale colour can still be read on the
        // white cell.
        copy->SetFillColor(0);
        copy->SetStrokeColor(0);
        samples_[i] = std::move(copy);
    }
}

// The fraction is cut off: a 240-pixel box at zoom 0.25 gives 60. A tiny text can come out as 0,
// which the divisions in Redraw and HitTest allow for.
int CZM_TalvoControlFontPreview::GetCellWidth() const
{
    return static_cast<int>(box_.Width() * zoom_);
}

int CZM_TalvoControlFontPreview::GetCellHeight() const
{
    return static_cast<int>(box_.Height() * zoom_);
}

// Without the filter this counts the sample entries and not the fonts, so the entries must exist
// before the first drawing.
int CZM_TalvoControlFontPreview::CountShown() const
{
    return showSelectedOnly_ ? static_cast<int>(picks_.size()) : static_cast<int>(samples_.size());
}

// The layout is worked out anew even when only frames are stroked, so HitTest agrees with what was
// drawn last.
void CZM_TalvoControlFontPreview::Redraw(bool framesOnly)
{
    ZM_RECT bounds;
    (void)GetClientRect(bounds);
    const int W = bounds.Width();
    const int H = bounds.Height();
    // Catches a size change that did not come through OnResize. An empty client rectangle keeps
    // the previous size.
    if (W > 0 && H > 0 && (W != viewWidth_ || H != viewHeight_)) {
        viewWidth_ = W;
        viewHeight_ = H;
        ResizeContext(W, H);
    }
    if (!surface_.IsValid()) {
        return;
    }
    if (!framesOnly) {
        surface_.PaintColor(kBackground);
    }
    // Starts from the defaults each time, or the wide margins of narrow cells would remain after
    // zooming in again.
    margins_ = Margins {};
    const int cw = GetCellWidth();
    const int ch = GetCellHeight();
    // For 100-pixel cells the left margin becomes 60 and the gap 66, so the cells span 60 to 160,
    // 226 to 326, 392 to 492 and so on.
    if (cw < kNarrowCell) {
        margins_.left = kNarrowCellEnd - cw;
        margins_.columnGap = kNarrowCellPitch - cw;
    }
    // A column counts only when its gap fits too. A 700-pixel view with 100-pixel cells gives (700
    // - 60) / 166 = 3 columns, although a fourth cell would end at 658. One column is the least,
    // so the divisions by columns_ below are valid.
    columns_ = std::max((viewWidth_ - margins_.left) / std::max(margins_.columnGap + cw, 1), 1);
    int visibleRows = (viewHeight_ - 10) / std::max(ch + margins_.rowGap, 1);
    const int count = CountShown();
    int rows = count / columns_;
    if (count % columns_ != 0) {
        ++rows;
        ++visibleRows;
    }
    const int pitch = margins_.rowGap + ch;
    // Each row brings its gap along, which leaves room for the caption under the last one. Ten
    // cells in 3 columns make 4 rows; at a pitch of 130 the height is 4 * 130 + 10 = 530.
    contentHeight_ = rows * pitch + margins_.top;

    int sx = 0;
    int sy = 0;
    GetScrollOrigin(sx, sy);
    sy = std::max(sy, 0);
    // Finds the first row in sight. With a pitch of 130, 3 columns and an origin of 300 this is
    // row 2, so cell 6, and the remainder r of 40 puts that row's top at 10 - 40 = -30.
    int first = pitch > 0 ? (sy / pitch) * columns_ : 0;
    // After the grid has shrunk, the origin can lie past the last cell until the scroll view
    // clamps it; drawing then starts from the first cell.
    if (first < 0 || first >= count) {
        first = 0;
    }
    const int r = pitch > 0 ? sy % pitch : 0;

    // Must be set before the captions, because Elided measures with the font that is current on
    // the surface.
    surface_.SetFont(kCaptionFont, kCaptionSize);
    const CZM_TalvoFontList& fonts = AllFonts(workspace_);
    ZM_ImageRect cell {margins_.left, 10 - r, margins_.left + cw, 10 + ch - r};
    ZM_ImageRect caption {margins_.left, 10 + ch - r, margins_.left + cw, 10 + kCaptionHeight + ch - r};
    int i = first;
    // The two extra rows cover those cut by the top and bottom edges of the view.
    for (int row = 0; row < visibleRows + 2 && i < count; ++row) {
        // The inner loop leaves both rectangles to the right of the last column, so each row
        // starts by moving them back.
        cell.left = caption.left = margins_.left;
        cell.right = caption.right = margins_.left + cw;
        for (int column = 0; column < columns_ && i < count; ++column, ++i) {
            // While only picks are shown, i is a position in picks_ and has to be turned into a
            // font index before samples or names are looked up.
            const int font = showSelectedOnly_ ? picks_[static_cast<std::size_t>(i)] : i;
            const bool picked = showSelectedOnly_ || std::binary_search(picks_.begin(), picks_.end(), font);
            if (!framesOnly) {
                surface_.FillRect(cell, kCell);
            }
            StrokeFrame(cell, picked ? kPickedFrame : kFrame);
            const auto at = static_cast<std::size_t>(font);
            // The batch starts at this font and follows the list order, so with only picks shown
            // it also builds neighbours that are not on screen.
            if (at < samples_.size() && samples_[at] == nullptr && source_ != nullptr) {
                BuildSamples(font);
            }
            if (!framesOnly && at < samples_.size() && samples_[at] != nullptr) {
                const ZM_ImageRect inner {cell.left + kSampleInset, cell.top + kSampleInset,
                                          cell.right - kSampleInset, cell.bottom - kSampleInset};
                samples_[at]->DrawFittedInRect(
                    surface_, inner, CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents, 0,
                    0);
            }
            if (!framesOnly && at < fonts.size()) {
                DrawCaption(std::string_view(fonts[at]->GetName()), caption);
            }
            cell.left = caption.left = cell.right + margins_.columnGap;
            cell.right = caption.right = cell.left + cw;
        }
        cell.top = cell.bottom + margins_.rowGap;
        cell.bottom = cell.top + ch;
        caption.top = cell.bottom;
        caption.bottom = caption.top + kCaptionHeight;
    }
    // Paint reads the pixels directly, so pending drawing has to reach them first.
    surface_.Flush();
}

void CZM_TalvoControlFontPreview::StrokeFrame(const ZM_ImageRect& cell, std::uint32_t color)
{
    // On the pixel centres of the cell's outermost pixels: one sharp pixel wide.
    surface_.SetLineWidth(1.0);
    surface_.SetColor(color);
    // The line falls on the same pixels each time, which is why a changed pick needs no more than
    // a new stroke over the old frame.
    surface_.AddRect(cell.left + 0.5, cell.top + 0.5, cell.Width() - 1.0, cell.Height() - 1.0);
    surface_.Stroke();
}

void CZM_TalvoControlFontPreview::DrawCaption(std::string_view name, const ZM_ImageRect& caption)
{
    // A name wider than its cell may use the gap beside it, never the next cell's caption.
    const int room = caption.Width() + margins_.columnGap - 4;
    // A 100-pixel cell with a gap of 66 has room for 162 pixels, so neighbouring captions stay 4
    // pixels apart.
    const std::string shown = Elided(surface_.GetCairo(), name, room);
    // Half of the extra room goes to each side, which keeps the name centred under its cell: (162
    // - 100) / 2 = 31 pixels.
    const int spill = (room - caption.Width()) / 2;
    surface_.SetColor(0);
    surface_.ShowTextInRect(shown, {caption.left - spill, caption.top, caption.right + spill, caption.bottom},
                            CZM_TextAlign::Centre);
}

// Reverses the layout of Redraw. With 100 by 100 cells, 3 columns, pitches of 166 and 130 and an
// origin of 300, the point (230, 50) gives dx 170 and dy 340, so column 1 of row 2, which is cell
// 7.
int CZM_TalvoControlFontPreview::HitTest(int x, int y) const
{
    int sx = 0;
    int sy = 0;
    GetScrollOrigin(sx, sy);
    sy = std::max(sy, 0);
    const int pitchX = margins_.columnGap + GetCellWidth();
    const int pitchY = GetCellHeight() + margins_.rowGap;
    const int dx = x - margins_.left;
    const int dy = y + sy - margins_.top;
    // Negative offsets must be refused before dividing, because integer division rounds toward
    // zero and would place them in the first row or column.
    if (pitchX <= 0 || pitchY <= 0 || dx < 0 || dy < 0) {
        return -1;
    }
    const int column = dx / pitchX;
    // In the gap right of a cell, or right of the last column, where the next row's first cell
    // would otherwise be found. A click on a caption picks its font.
    if (dx - column * pitchX >= GetCellWidth() || column >= columns_) {
        return -1;
    }
    const int index = column + (dy / pitchY) * columns_;
    if (showSelectedOnly_) {
        return index < static_cast<int>(picks_.size()) ? picks_[static_cast<std::size_t>(index)] : -1;
    }
    return index < static_cast<int>(samples_.size()) ? index : -1;
}

void CZM_TalvoControlFontPreview::ToggleFontAt(int x, int y)
{
    const int index = HitTest(x, y);
    if (index < 0) {
        return;
    }
    // The search gives either the pick itself or the place where it belongs, so picks_ stays
    // sorted and free of repeats, as the binary search in Redraw requires.
    const auto found = std::lower_bound(picks_.begin(), picks_.end(), index);
    if (found != picks_.end() && *found == index) {
        picks_.erase(found);
    } else {
        picks_.insert(found, index);
    }
    if (showSelectedOnly_) {
        // The pick left the grid it was shown in.
        OnContentChanged();
    } else {
        // With all fonts shown no cell moves, so stroking the frames is enough.
        Redraw(true);
        (void)Invalidate();
    }
    if (dialog_ != nullptr) {
        dialog_->EnableChange(picks_.size() == 1);
    }
}

void CZM_TalvoControlFontPreview::SetZoom(double factor)
{
    // The negated comparison turns away NaN along with zero and negative factors. An unchanged
    // factor returns early to save a full redraw.
    if (factor == zoom_ || !(factor > 0.0)) {
        return;
    }
    zoom_ = factor;
    OnContentChanged();
}

// The dialog is not called from here, so the caller has to disable Change itself.
void CZM_TalvoControlFontPreview::ClearSelection()
{
    picks_.clear();
    if (!showSelectedOnly_) {
        Redraw(true);
        (void)Invalidate();
    } else {
        showSelectedOnly_ = false;
    }
}

// The old origin means nothing in the other set of cells, so the view goes back to the top once
// the new height has been measured. With no picks the filtered grid is empty.
void CZM_TalvoControlFontPreview::SetShowSelectedOnly(bool only)
{
    showSelectedOnly_ = only;
    OnContentChanged();
    ScrollTo(0, 0);
}

// index is written only when a font is returned. The bounds test covers a list that became shorter
// after the pick was made, and the returned font still belongs to the list.
const CZM_TalvoFont* CZM_TalvoControlFontPreview::GetSingleSelectedFont(std::int32_t& index) const
{
    const CZM_TalvoFontList& fonts = AllFonts(workspace_);
    if (picks_.size() != 1 || picks_.front() < 0
        || static_cast<std::size_t>(picks_.front()) >= fonts.size()) {
        return nullptr;
    }
    index = picks_.front();
    return fonts[static_cast<std::size_t>(index)].get();
}

bool CZM_TalvoControlFontPreview::HasSample(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < samples_.size()
        && samples_[static_cast<std::size_t>(index)] != nullptr;
}

int CZM_TalvoControlFontPreview::CountBuiltSamples() const
{
    return static_cast<int>(
        std::count_if(samples_.begin(), samples_.end(), [](const auto& s) { return s != nullptr; }));
}

void CZM_TalvoControlFontPreview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !surface_.IsValid()) {
        return;
    }
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    // The image wraps the surface's memory without copying it, so the surface must not be
    // recreated before drawImage is done.
    QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(), surface_.GetStride(),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(surface_.GetDeviceScale());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}

void CZM_TalvoControlFontPreview::Wheel(int delta)
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    // A notch is 120 units, so a delta of 120 moves up 48 pixels and -240 moves down 96.
    // Multiplying before dividing keeps the small steps of fine wheels: a delta of 40 still moves
    // 16 pixels.
    ScrollTo(x, y - delta * kWheelStep / 120);
}
