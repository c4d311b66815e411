// The drawing bridge between CZM_Image (straight R, G, B, A bytes) and QImage. Premultiplying
// happens here and nowhere else, so a picture that is drawn never loses precision in the model.
#include "foundation/images/image.h"

#include <QImage>
#include <cmath>

namespace {

// Qt holds a Format_ARGB32_Premultiplied pixel as one 32-bit number with alpha in the top byte.
// Grey and RGB pixels carry no alpha and come out opaque.
std::uint32_t PremultipliedArgb(const std::uint8_t* p, int bytesPerPixel)
{
    if (bytesPerPixel == 1)
        return 0xFF000000u | p[0] << 16 | p[0] << 8 | p[0];
    if (bytesPerPixel == 3)
        return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
    const unsigned a = p[3];
    // Adding 127 rounds to nearest: 101 at alpha 128 gives 13055 / 255 = 51, where plain division
    // would give 50. At alpha 255 a value stays itself.
    auto scale = [a](unsigned c) { return (c * a + 127) / 255; };
    return a << 24 | scale(p[0]) << 16 | scale(p[1]) << 8 | scale(p[2]);
}

}  // namespace

QImage CZM_Image::ToQImage(bool flipRows) const
{
    if (!HasData())
        return {};
    QImage image(width_, height_, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const int step = GetBytesPerPixel();
    for (int row = 0; row < height_; ++row) {
        // With flipRows and a height of 3, image row 0 takes source row 2.
        const int sourceRow = flipRows ? height_ - 1 - row : row;
        const std::uint8_t* s = pixels_.data() + static_cast<std::size_t>(sourceRow) * GetRowBytes();
        auto* d = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
        for (int column = 0; column < width_; ++column, s += step)
            d[column] = PremultipliedArgb(s, step);
    }
    image.setDotsPerMeterX(static_cast<int>(std::lround(xResolution_ / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(yResolution_ / 0.0254)));
    return image;
}

bool CZM_Image::AssignFromQImage(const QImage& image)
{
    if (image.isNull())
        return false;
    const bool alpha = image.hasAlphaChannel();
    const QImage converted = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int bytesPerPixel = alpha ? 4 : 3;
    // Filled aside, so a failed Create leaves this picture as it was.
    CZM_Image staging;
    if (!staging.Create(converted.width(), converted.height(), bytesPerPixel * 8))
        return false;
    const std::size_t rowBytes = staging.GetRowBytes();
    // Copied row by row because QImage pads its lines to four bytes: a 5-pixel RGB888 row holds 15
    // bytes, but the next one starts 16 further on.
    for (int row = 0; row < converted.height(); ++row)
        std::memcpy(staging.pixels_.data() + row * rowBytes, converted.constScanLine(row), rowBytes);
    Adopt(staging.width_, staging.height_, staging.bitsPerPixel_, staging.DetachPixels());
    hasAlpha_ = alpha;
    // QImage counts dots per metre: 11811 becomes 300 dpi. Without both values the resolution is
    // not set here.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        SetResolution(static_cast<int>(std::lround(image.dotsPerMeterX() * 0.0254)),
                      static_cast<int>(std::lround(image.dotsPerMeterY() * 0.0254)));
    return true;
}
