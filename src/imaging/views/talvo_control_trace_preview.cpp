#include "imaging/views/talvo_control_trace_preview.h"

#include "foundation/images/image.h"
#include "objects/draw/draw_flags.h"
#include "objects/object.h"
#include "objects/object_image.h"
#include "ui/controls/paint_resize_filter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;  // packed 0x00BBGGRR
constexpr double kFitShare = 0.95;  // of the limiting side

constexpr auto kPlainFlags
    = CZM_DrawFlags::Hairline | CZM_DrawFlags::Faded | CZM_DrawFlags::Contents | CZM_DrawFlags::Stroke;
constexpr auto kNodeFlags = kPlainFlags | CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::SmallMarkers;
constexpr std::uint32_t kFirstColor = 0xFF0000;
constexpr std::uint32_t kSecondColor = 0xFF00;

}  // namespace

CZM_TalvoControlTracePreview::CZM_TalvoControlTracePreview() = default;

CZM_TalvoControlTracePreview::~CZM_TalvoControlTracePreview() = default;

bool CZM_TalvoControlTracePreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    width_ = std::max(widget->width(), 1);
    height_ = std::max(widget->height(), 1);
    (void)CreateSurface(width_, height_);
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { Render(); });
    return true;
}

bool CZM_TalvoControlTracePreview::CreateSurface(int width, int height)
{
    if (!surface_.Create(std::max(width, 1), std::max(height, 1), CZM_SurfaceKind::Rgb24Screen)) {
        return false;
    }
    surface_.PaintColor(kWhite);
    surface_.Flush();
    return true;
}

bool CZM_TalvoControlTracePreview::Invalidate()
{
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
    return true;
}

bool CZM_TalvoControlTracePreview::SetResult(std::unique_ptr<CZM_TalvoObject> result, std::uint32_t flags)
{
    flags_ = flags;
    result_ = std::move(result);
    Render();
    (void)Invalidate();
    return true;
}

void CZM_TalvoControlTracePreview::SetFlags(std::uint32_t flags)
{
    flags_ = flags;
    Render();
    (void)Invalidate();
}

bool CZM_TalvoControlTracePreview::SetBackgroundImage(const CZM_Image* image)
{
    background_.reset();
    if (image == nullptr || !image->HasData()) {
        return true;
    }
    CZM_Image faded;
    faded.CopyFrom(*image);
    if (faded.GetBitsPerPixel() == 32) {
        faded.FillAlpha(kImageOpacity);
    }
    auto object = std::make_unique<CZM_TalvoObjectImage>();
    // The copy is drawn from its own full-size surface: no file needs to be written for it.
    if (object->SetImage(faded, CZM_SetImageFlags::FullSurface)) {
        background_ = std::move(object);
    }
    return true;
}

void CZM_TalvoControlTracePreview::Render()
{
    if (const QWidget* widget = GetWidget()) {
        // The surface grows with the control and never shrinks.
        const int width = std::max(widget->width(), 1);
        const int height = std::max(widget->height(), 1);
        if (width > surface_.GetPixelWidth() || height > surface_.GetPixelHeight()) {
            (void)CreateSurface(std::max(width, surface_.GetPixelWidth()),
                                std::max(height, surface_.GetPixelHeight()));
        }
        width_ = width;
        height_ = height;
    }
    if (!surface_.IsValid()) {
        return;
    }
    surface_.PaintColor(kWhite);
    const bool withImage = (flags_ & kShowImage) != 0 && background_ != nullptr;
    if (!result_ && !withImage) {
        surface_.Flush();
        return;
    }
    // Fit the result's box, or the picture's when the picture shows, so both share one scale.
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    (withImage ? static_cast<const CZM_TalvoObject&>(*background_) : *result_)
        .GetBoundsRaw(left, right, top, bottom);
    const double w = std::max(right - left, 1e-6);
    const double h = std::max(bottom - top, 1e-6);
    const double k = std::min(kFitShare * width_ / w, kFitShare * height_ / h);
    surface_.Save();
    surface_.SetScale(k);  // hairlines and markers stay one view pixel
    surface_.Translate((width_ - w * k) * 0.5, (height_ - h * k) * 0.5);
    surface_.Scale(k, k);
    surface_.Translate(-left, -top);
    CZM_DrawFlags flags = (flags_ & kShowNodes) != 0 ? kNodeFlags : kPlainFlags;
    if ((flags_ & kColorLayers) != 0) {
        flags = flags | CZM_DrawFlags::Fill;
    }
    if (withImage) {
        background_->Draw(surface_, flags, kFirstColor, kSecondColor);
    }
    if (result_) {
        result_->Draw(surface_, flags, kFirstColor, kSecondColor);
    }
    surface_.Restore();
    surface_.SetScale(1.0);
    surface_.Flush();
}

void CZM_TalvoControlTracePreview::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !surface_.IsValid()) {
        return;
    }
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    const QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(),
                         surface_.GetStride(), QImage::Format_RGB32);
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture, QRect(0, 0, width_, height_));
}
