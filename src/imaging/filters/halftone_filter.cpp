/*
 * Turns a picture into black and white by one of three paths. Apply thresholds in place whatever
 * the mode, while ApplyTo hands mode 1 to Render, which writes a second picture. Render checks
 * depths and region, passes 24-bit to 24-bit work to RenderDiffused and thresholds the other
 * accepted depths itself. RenderDiffused asks FindNearestColor about each pixel, which fills a
 * table kept in the filter, so one filter object must not render on two threads at once.
 */
#include "imaging/filters/halftone_filter.h"

#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/dither_base.h"

#include <algorithm>
#include <array>

CZM_ImageFilterHalftone::CZM_ImageFilterHalftone()
    : colors_ {0x000000u, 0xFFFFFFu}
{
    SetName("Black & White");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterHalftone::Clone() const
{
    auto copy = std::make_unique<CZM_ImageFilterHalftone>();
    // Written straight to the field, so no changed event fires; the copy's colour table starts
    // empty.
    copy->threshold_ = threshold_;
    return copy;
}

bool CZM_ImageFilterHalftone::Apply(CZM_Image& image)
{
    ThresholdInPlace(image, threshold_);
    return true;
}

bool CZM_ImageFilterHalftone::ApplyTo(const CZM_Image& source, CZM_Image& destination,
                                      const ZM_FilterRegion& region)
{
    switch (mode_) {
    case 0:
        return true;
    case 1:
        return Render(source, destination, region);
    default:
        return false;
    }
}

std::uint32_t CZM_ImageFilterHalftone::FindNearestColor(std::uint32_t color)
{
    color &= 0xFFFFFF;
    // The table takes 16 MiB, one byte per 24-bit colour, so it is allocated at the first query
    // and not in the constructor.
    if (nearest_.empty()) {
        nearest_.assign(std::size_t {1} << 24, 0);
    }
    if (const std::uint8_t known = nearest_[color]; known != 0) {
        return colors_[known - 1u];
    }
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        long distance = 0;
        for (const int shift : {0, 8, 16}) {
            const long d = channel(color, shift) - channel(colors_[i], shift);
            distance += d * d;
        }
        // The strict comparison keeps the earlier colour on a tie. Grey 127 is nearer to black
        // (127 against 128 per channel), grey 128 nearer to white.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    nearest_[color] = static_cast<std::uint8_t>(best + 1);
    return colors_[best];
}

bool CZM_ImageFilterHalftone::Render(const CZM_Image& source, CZM_Image& destination,
                                     const ZM_FilterRegion& region)
{
    const int inStep = source.GetBytesPerPixel();
    const int outStep = destination.GetBytesPerPixel();
    // Other depths return true with the destination unwritten, so true alone does not prove that
    // anything was drawn.
    if ((inStep != 3 && inStep != 4) || (outStep != 1 && outStep != 3 && outStep != 4)) {
        return true;
    }
    const std::optional<ZM_ImageRect> rect = ResolveFilterRegion(source, destination, region);
    if (!rect) {
        return false;
    }
    // On this path threshold_ plays no part; the colour set alone decides.
    if (inStep == 3 && outStep == 3) {
        RenderDiffused(source, destination, *rect);
        return true;
    }
    const std::span<const std::uint8_t> in = source.GetPixels();
    std::span<std::uint8_t> out = destination.GetPixels();
    for (int y = 0; y < rect->Height(); ++y) {
        const std::uint8_t* pixel = in.data() + static_cast<std::size_t>(rect->top + y) * source.GetRowBytes()
            + static_cast<std::size_t>(rect->left) * inStep;
        // Output starts at the destination's own top left corner, whatever the region's offset in
        // the source.
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * destination.GetRowBytes();
        for (int x = 0; x < rect->Width(); ++x, pixel += inStep, target += outStep) {
            // The average is a whole number and must exceed the threshold: at 100, the pixel 100,
            // 100, 102 averages 100 and turns black, while 100, 101, 102 averages 101 and turns
            // white.
            const std::uint8_t value = (pixel[0] + pixel[1] + pixel[2]) / 3 > threshold_ ? 255 : 0;
            target[0] = value;
            if (outStep > 1) {
                target[1] = target[2] = value;
            }
            if (outStep == 4) {
                // The picture keeps its own transparency; a 24-bit source is opaque.
                target[3] = inStep == 4 ? pixel[3] : 255;
            }
        }
    }
    return true;
}

void CZM_ImageFilterHalftone::RenderDiffused(const CZM_Image& source, CZM_Image& destination,
                                             const ZM_ImageRect& rect)
{
    // Floyd–Steinberg diffusion of the grey error: each pixel's grey plus the error it received
    // is matched to the nearest colour of the set, and what that misses goes on to the pixels
    // right of it and below it.
    const int width = rect.Width();
    const int height = rect.Height();
    // Pixel x owns slot x + 1. The spare slot at each end takes the error pushed past the row's
    // edges, so the loop needs no edge tests.
    std::vector<float> current(static_cast<std::size_t>(width) + 2, 0.0f);
    std::vector<float> next(static_cast<std::size_t>(width) + 2, 0.0f);
    const std::span<const std::uint8_t> in = source.GetPixels();
    std::span<std::uint8_t> out = destination.GetPixels();
    for (int y = 0; y < height; ++y) {
        // After the swap this buffer still holds the errors of a finished row, which must not leak
        // into the row below.
        std::fill(next.begin(), next.end(), 0.0f);
        const std::uint8_t* pixel = in.data() + static_cast<std::size_t>(rect.top + y) * source.GetRowBytes()
            + static_cast<std::size_t>(rect.left) * 3;
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * destination.GetRowBytes();
        for (int x = 0; x < width; ++x, pixel += 3, target += 3) {
            const int grey = (pixel[0] + pixel[1] + pixel[2]) / 3;
            // The clamp keeps the value within one byte, so the multiplication below can copy it
            // into all three channels without carries.
            const int wanted
                = std::clamp(static_cast<int>(static_cast<float>(grey) + current[x + 1]), 0, 255);
            const std::uint32_t chosen = FindNearestColor(static_cast<std::uint32_t>(wanted) * 0x010101u);
            target[0] = static_cast<std::uint8_t>(chosen & 0xFF);
            target[1] = static_cast<std::uint8_t>((chosen >> 8) & 0xFF);
            target[2] = static_cast<std::uint8_t>((chosen >> 16) & 0xFF);
            // With black and white, a wanted grey of 100 becomes 0 and leaves e = 100: 43.75 goes
            // right, then 18.75, 31.25 and 6.25 go below left, below and below right.
            const float e = static_cast<float>(wanted - (target[0] + target[1] + target[2]) / 3);
            current[x + 2] += e * 7.0f / 16.0f;
            next[x] += e * 3.0f / 16.0f;
            next[x + 1] += e * 5.0f / 16.0f;
            next[x + 2] += e * 1.0f / 16.0f;
        }
        std::swap(current, next);
    }
}

bool CZM_ImageFilterHalftone::ReadAttributes(const CZM_XmlAttributes& attributes)
{
    // The value is stored unclamped. In Render's threshold loop 255 or more makes every pixel
    // black, a negative one every pixel white.
    ReadIntAttribute(attributes, "threshold", threshold_);
    return true;
}

bool CZM_ImageFilterHalftone::WriteAttributes(CZM_XmlWriter& writer) const
{
    WriteIntAttribute(writer, "threshold", threshold_);
    return true;
}
