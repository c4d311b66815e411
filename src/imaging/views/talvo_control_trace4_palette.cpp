/*
 * Draws the palette of the prepared picture as swatches into an off-screen surface and flips a
 * colour's flag when its swatch is clicked. Render fills the surface after each change, and a
 * paint event only copies it to the widget. The vertical scroll origin counts rows, not pixels, so
 * drawing and hit testing both add the first visible row. The flags themselves live in the owner's
 * settings.
 */
#include "imaging/views/talvo_control_trace4_palette.h"

#include "foundation/images/image.h"
#include "imaging/trace/trace_settings.h"
#include "ui/controls/paint_resize_filter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;  // packed 0x00BBGGRR
constexpr std::uint32_t kRed = 0x0000FF;

}  // namespace

CZM_TalvoControlTrace4Palette::CZM_TalvoControlTrace4Palette(CZM_TracePaletteOwner& owner)
    : owner_(owner)
{ }

CZM_TalvoControlTrace4Palette::~CZM_TalvoControlTrace4Palette() = default;

bool CZM_TalvoControlTrace4Palette::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->SetLineHeight(kSwatchSize);  // one vertical scroll step is one row of swatches
    }
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { OnResized(); }, [this](int x, int y) { (void)OnClick(x, y); });
    // Sets the columns and the surface now, without waiting for a resize event.
    OnResized();
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();
    }
    return true;
}

bool CZM_TalvoControlTrace4Palette::GetClientRect(ZM_RECT& rect) const
{
    const QWidget* widget = GetWidget();
    if (widget == nullptr) {
        rect = {};
        return false;
    }
    rect = {0, 0, widget->width(), widget->height()};
    return true;
}

void CZM_TalvoControlTrace4Palette::GetContentSize(int& width, int& height) const
{
    width = width_;
    const CZM_Image* prepared = owner_.GetPreparedImage();
    const int count = prepared != nullptr ? static_cast<int>(prepared->GetPalette().size()) : 0;
    // Rounds up so that a part-filled last row counts: 20 colours in 8 columns give (20 + 7) / 8 =
    // 3 rows.
    height = (count + columns_ - 1) / columns_;
}

void CZM_TalvoControlTrace4Palette::SetScrollPosition(int x, int y)
{
    CZM_ControlScrollViewContent::SetScrollPosition(x, y);
    Refresh();
}

void CZM_TalvoControlTrace4Palette::OnScrollChanged(bool)
{
    Refresh();
}

void CZM_TalvoControlTrace4Palette::Refresh()
{
    Render();
    CZM_Control::Invalidate();
}

void CZM_TalvoControlTrace4Palette::Redraw(bool redraw)
{
    Render();
    if (redraw) {
        CZM_Control::Invalidate();
    }
}

void CZM_TalvoControlTrace4Palette::OnResized()
{
    ZM_RECT bounds;
    GetClientRect(bounds);
    width_ = std::max(bounds.Width(), 1);
    height_ = std::max(bounds.Height(), 1);
    // Narrower than one swatch still shows one column.
    columns_ = std::max(width_ / kSwatchSize, 1);
    (void)CreateSurface(width_, height_);
    if (CZM_ControlScrollView* view = GetScrollView()) {
        view->UpdateScrollInfo();  // the row count follows the columns; renders through OnScrollChanged
        return;
    }
    Refresh();
}

void CZM_TalvoControlTrace4Palette::Reset()
{
    SetScrollPosition(0, 0);  // renders from the first row
}

bool CZM_TalvoControlTrace4Palette::CreateSurface(int width, int height)
{
    return surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen);
}

int CZM_TalvoControlTrace4Palette::FirstRow() const
{
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    return std::max(y, 0);
}

void CZM_TalvoControlTrace4Palette::Render()
{
    ZM_RECT bounds;
    GetClientRect(bounds);
    // Catches a size that OnResized has not handled yet, so that the columns fit the width being
    // drawn. Empty bounds, as without a widget, keep the old surface.
    if (bounds.Width() > 0 && bounds.Height() > 0
        && (bounds.Width() != width_ || bounds.Height() != height_)) {
        width_ = bounds.Width();
        height_ = bounds.Height();
        columns_ = std::max(width_ / kSwatchSize, 1);
        (void)CreateSurface(width_, height_);
    }
    if (!surface_.IsValid()) {
        return;
    }
    surface_.PaintColor(kWhite);
    const CZM_Image* prepared = owner_.GetPreparedImage();
    if (prepared == nullptr || prepared->GetPalette().empty()) {
        rows_ = 1;
        surface_.Flush();
        return;
    }
    const std::vector<std::uint32_t>& palette = prepared->GetPalette();
    const int count = static_cast<int>(palette.size());
    rows_ = (count + columns_ - 1) / columns_;
    const auto& selection = owner_.TraceSettings().colorSelection;
    // Draws only the rows in view, up to the first swatch whose top is below the surface. With 8
    // columns and row 2 at the top, i starts at 16 and lands at y = 32 * (16 / 8 - 2) = 0.
    for (int i = FirstRow() * columns_; i < count; ++i) {
        const int x = kSwatchSize * (i % columns_);
        const int y = kSwatchSize * (i / columns_ - FirstRow());
        if (y >= height_) {
            break;
        }
        surface_.FillRect({x, y, x + kSwatchSize, y + kSwatchSize},
                          palette[static_cast<std::size_t>(i)] & 0xFFFFFF);
        // A colour beyond the end of the flags is drawn without a cross; OnClick refuses it as
        // well.
        if (static_cast<std::size_t>(i) < selection.size() && selection[static_cast<std::size_t>(i)] == 0) {
            // A white line beside the red one keeps the cross visible on red swatches.
            surface_.SetLineWidth(1.0);
            surface_.SetColor(kWhite);
            surface_.MoveTo(x - 2, y - 2);
            surface_.LineTo(x + 30, y + 30);
            surface_.Stroke();
            surface_.SetColor(kRed);
            surface_.MoveTo(x, y);
            surface_.LineTo(x + kSwatchSize, y + kSwatchSize);
            surface_.Stroke();
        }
        surface_.DrawBevelFrame({x, y, x + kSwatchSize, y + kSwatchSize});
    }
    surface_.Flush();
}

void CZM_TalvoControlTrace4Palette::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !surface_.IsValid()) {
        return;
    }
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    // The QImage uses the surface's pixels in place, so it must not outlive them; here it ends
    // with the method.
    const QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(),
                         surface_.GetStride(), QImage::Format_RGB32);
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}

bool CZM_TalvoControlTrace4Palette::OnClick(int x, int y)
{
    const CZM_Image* prepared = owner_.GetPreparedImage();
    // Negative positions are refused before dividing, since -5 / 32 is 0 and would hit the first
    // column. The strip right of the last whole column is refused too: with 8 columns, x = 260
    // gives column 8, which the index below would turn into the first swatch of the next row.
    if (prepared == nullptr || x < 0 || y < 0 || x / kSwatchSize >= columns_) {
        return false;
    }
    // With 8 columns and row 2 at the top, a click at (70, 40) gives (2 + 1) * 8 + 2 = 26.
    const std::size_t index
        = static_cast<std::size_t>((FirstRow() + y / kSwatchSize) * columns_ + x / kSwatchSize);
    auto& selection = owner_.TraceSettings().colorSelection;
    if (index >= prepared->GetPalette().size() || index >= selection.size()) {
        return false;
    }
    selection[index] = selection[index] != 0 ? 0 : 1;
    Refresh();
    return true;
}
