/*
 * Renders one PDF page into an offscreen context and copies that to the widget when it paints.
 * Attaching, setting a page and resizing each lead to Render, which creates the context anew and
 * calls DrawPdfPageSheet. That function keeps no state and serves the page list's small pictures
 * too. It does not flush, so whoever reads the pixels must flush first.
 */
#include "exchange/dialogs/pdf_page_preview.h"

#include "objects/draw/draw_flags.h"
#include "objects/object.h"
#include "ui/controls/paint_resize_filter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kGround = 0xFFE4E4E4;
constexpr std::uint32_t kSheet = 0xFFFFFFFF;
constexpr std::uint32_t kSheetEdge = 0xFF9A9A9A;
constexpr double kMargin = 12.0;  // logical pixels around the sheet

}  // namespace

CZM_PdfPagePreview::CZM_PdfPagePreview() = default;

// Defined here, where QObject is a complete type: the header only declares it, and deleting
// through the unique_ptr needs the full type.
CZM_PdfPagePreview::~CZM_PdfPagePreview() = default;

bool CZM_PdfPagePreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return false;
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { Render(); });
    // Gives the first paint a picture even if no resize comes before it.
    Render();
    return true;
}

void CZM_PdfPagePreview::SetPage(CZM_TalvoObject* artwork, double width, double height)
{
    // Only the pointer is kept and each resize draws from it again, so the object must live until
    // another SetPage replaces it or the control is gone.
    artwork_ = artwork;
    // NaN, infinite and negative sizes become 0, which DrawPdfPageSheet takes as no page.
    pageWidth_ = std::isfinite(width) && width > 0 ? width : 0.0;
    pageHeight_ = std::isfinite(height) && height > 0 ? height : 0.0;
    Render();
    if (QWidget* widget = GetWidget())
        widget->update();
}

void CZM_PdfPagePreview::Render()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    if (!context_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, widget->devicePixelRatioF()))
        return;
    DrawPdfPageSheet(context_, artwork_, pageWidth_, pageHeight_, kMargin);
}

void DrawPdfPageSheet(CZM_DrawContext& context, CZM_TalvoObject* artwork, double pageWidth, double pageHeight,
                      double margin)
{
    const double width = context.GetWidth();
    const double height = context.GetHeight();
    context.PaintColor(kGround);
    // The negated form also catches NaN, which fails every comparison. The ground is already
    // painted by then.
    if (!(pageWidth > 0 && pageHeight > 0))
        return;
    // Logical pixels per inch that fit the sheet with its margin.
    const double fit = std::min((width - 2 * margin) / pageWidth, (height - 2 * margin) / pageHeight);
    // A context no larger than its two margins has no room for a sheet: 20 wide with margin 12
    // leaves −4.
    if (!(fit > 0))
        return;
    const double sheetWidth = pageWidth * fit;
    const double sheetHeight = pageHeight * fit;
    const double left = std::round((width - sheetWidth) / 2);
    const double top = std::round((height - sheetHeight) / 2);
    // The edge is a full rectangle one pixel larger on each side; the sheet painted next covers
    // all but its rim.
    context.FillRectD(left - 1, top - 1, left + sheetWidth + 1, top + sheetHeight + 1, kSheetEdge);
    context.FillRectD(left, top, left + sheetWidth, top + sheetHeight, kSheet);
    if (artwork == nullptr)
        return;
    // Pixels per inch divided by drawing units per inch gives pixels per drawing unit.
    const double scale = fit / CZM_TalvoObject::kUnitsPerInch;
    context.Save();
    context.Translate(left, top);
    context.Scale(scale, scale);
    context.SetScale(scale);
    artwork->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    context.Restore();
}

void CZM_PdfPagePreview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !context_.IsValid())
        return;
    context_.Flush();
    const std::span<std::uint8_t> pixels = context_.GetPixels();
    QImage picture(pixels.data(), context_.GetPixelWidth(), context_.GetPixelHeight(), context_.GetStride(),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(context_.GetDeviceScale());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}
