/*
 * Builds each swatch face as a QImage whose size is given in logical units and multiplied by the
 * screen scale. Plain colours and patterns start from a white Qt image, while the two marks and
 * the gradient go through Drawn, which lets a callback paint on a cairo surface.
 */
#include "properties/appearance/swatch_pictures.h"

#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/styles/gradient.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kMixedGrey = 0x888888;
// Red is the low byte of a colour word, so this is pure red.
constexpr std::uint32_t kNoneRed = 0x0000FF;

QColor ToQColor(std::uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Adding 0.5 before the cut to int rounds to whole device pixels: 25 at scale 1.5 is 37.5 and
// becomes 38. The minimum of 1 keeps a zero size from giving a null image.
QImage Blank(int width, int height, double scale)
{
    QImage image(std::max(1, int(width * scale + 0.5)), std::max(1, int(height * scale + 0.5)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

/// Runs the drawing on a cairo surface of the face and copies the result out.
template <typename Draw> QImage Drawn(int width, int height, double scale, Draw draw)
{
    CZM_DrawContext context;
    // Without a surface the face is plain white, and the callback does not run.
    if (!context.Create(std::max(width, 1), std::max(height, 1), CZM_SurfaceKind::Rgb24Screen, scale)) {
        return Blank(width, height, scale);
    }
    context.PaintColor(kWhite);
    draw(context);
    // Pending cairo drawing has to reach the memory before the pixels are read directly.
    context.Flush();
    const std::span<std::uint8_t> pixels = context.GetPixels();
    // This QImage only wraps the surface's memory, so the deep copy below must be made while
    // `context` still exists.
    QImage image(pixels.data(), context.GetPixelWidth(), context.GetPixelHeight(), context.GetStride(),
                 QImage::Format_RGB32);
    QImage copy = image.copy();
    copy.setDevicePixelRatio(scale);
    return copy;
}

}  // namespace

namespace swatch {

std::uint32_t ColorWordFrom16(int red, int green, int blue)
{
    // 65535 / 257 is exactly 255, so the full range fits a byte. Widen is undone without loss: 200
    // becomes 51400 and comes back as 200.
    const auto byte = [](int channel) { return std::uint32_t(std::clamp(channel, 0, 65535) / 257); };
    return byte(red) | (byte(green) << 8) | (byte(blue) << 16) | 0xFF000000u;
}

int Widen(std::uint32_t color, int shift)
{
    return std::min(int((color >> shift) & 0xFF) * 257, 65535);
}

QImage Colour(int width, int height, double scale, std::uint32_t color)
{
    QImage image = Blank(width, height, scale);
    image.fill(ToQColor(color));
    return image;
}

QImage None(int width, int height, double scale)
{
    return Drawn(width, height, scale, [&](CZM_DrawContext& context) {
        context.SetColor(kNoneRed);
        context.SetLineWidth(2.0);
        context.MoveTo(0, 0);
        context.LineTo(width, height);
        context.Stroke();
    });
}

QImage Mixed(int width, int height, double scale)
{
    return Drawn(width, height, scale, [&](CZM_DrawContext& context) {
        context.SetColor(kMixedGrey);
        context.SetLineWidth(1.0);
        // The half unit centres the thin line on a pixel row at scale 1: height 20 gives 10.5,
        // which fills row 10 instead of blurring over two rows.
        const double y = height / 2 + 0.5;
        context.MoveTo(0, y);
        context.LineTo(width, y);
        context.Stroke();
    });
}

QImage Gradient(int width, int height, double scale, const CZM_TalvoGradient& gradient)
{
    return Drawn(width, height, scale, [&](CZM_DrawContext& context) {
        // DrawSwatch runs on a copy, so the caller's gradient cannot change.
        CZM_TalvoGradient shown(gradient);
        shown.DrawSwatch(context, ZM_ImageRect {0, 0, width, height}, true);
    });
}

// In a 40 x 20 face a 100 x 100 image first gets 40 x 40, which is too high, and then 20 x 20. An
// image side of zero falls back to the face's own measure instead of dividing by zero.
void FitPattern(int imageWidth, int imageHeight, int width, int height, int& outWidth, int& outHeight)
{
    outWidth = width;
    outHeight = imageWidth > 0 ? width * imageHeight / imageWidth : height;
    if (outHeight > height) {
        outHeight = height;
        outWidth = imageHeight > 0 ? height * imageWidth / imageHeight : width;
    }
}

QImage Pattern(int width, int height, double scale, const CZM_Image& image)
{
    QImage face = Blank(width, height, scale);
    const QImage source = image.ToQImage();
    if (source.isNull()) {
        return face;
    }
    int w = 0;
    int h = 0;
    FitPattern(image.GetWidth(), image.GetHeight(), width, height, w, h);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, w, h), source);
    return face;
}

}  // namespace swatch
