/*
 * Blurs by running means: ComputeBlurBoxes turns sigma into three odd box widths, and BlurPixels
 * applies each along the rows and then down the columns. Both directions share BoxBlurLines,
 * differing only in the steps between lines and pixels.
 */
#include "exchange/image_export/shadow_blur.h"

#include <algorithm>
#include <cmath>

// The widths wl and wu = wl + 2 lie on either side of the ideal one, and m boxes take the smaller.
// For sigma 2 the ideal is 4.12, so wl = 3, wu = 5 and m = 2: {3, 3, 5}, a reach of 4.
std::array<int, 3> ComputeBlurBoxes(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    const int d = static_cast<int>(ideal);
    const int wl = d % 2 == 1 ? d : d - 1;
    const int wu = wl + 2;
    const int m = static_cast<int>(
        (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0) + 0.5);
    std::array<int, 3> boxes {};
    for (int i = 0; i < n; ++i)
        boxes[static_cast<std::size_t>(i)] = i < m ? wl : wu;
    return boxes;
}

int BlurReach(const std::array<int, 3>& boxes)
{
    int reach = 0;
    for (const int width : boxes)
        reach += (width - 1) / 2;
    return reach;
}

namespace {

/// One running-mean pass along `count` lines of `length` pixels. A pixel of line i at position j
/// sits at byte i * lineStep + j * pixelStep of either block.
void BoxBlurLines(const std::uint8_t* from, std::uint8_t* to, int count, int length, std::ptrdiff_t lineStep,
                  std::ptrdiff_t pixelStep, int radius)
{
    // The first window reads positions 0 to radius, so radius must stay inside the line; length -
    // 1 already spans it from every position.
    radius = std::clamp(radius, 0, std::max(0, length - 1));
    for (int line = 0; line < count; ++line) {
        const std::uint8_t* in = from + line * lineStep;
        std::uint8_t* out = to + line * lineStep;
        std::array<std::uint32_t, 4> sum {};
        // The window of position 0 holds positions 0..radius.
        for (int j = 0; j <= radius; ++j) {
            for (int c = 0; c < 4; ++c)
                sum[c] += in[j * pixelStep + c];
        }
        for (int j = 0; j < length; ++j) {
            const int first = std::max(0, j - radius);
            const int last = std::min(length - 1, j + radius);
            // Dividing by the pixels really in the window keeps the ends from fading: with radius
            // 1, position 0 divides by 2.
            const auto inWindow = static_cast<std::uint32_t>(last - first + 1);
            for (int c = 0; c < 4; ++c)
                out[j * pixelStep + c] = static_cast<std::uint8_t>(sum[c] / inWindow);
            // Slide: position j + radius + 1 enters, j − radius leaves.
            if (j + radius + 1 < length) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += in[(j + radius + 1) * pixelStep + c];
            }
            // The leaving pixel is read after its position was written, hence the separate output.
            if (j - radius >= 0) {
                for (int c = 0; c < 4; ++c)
                    sum[c] -= in[(j - radius) * pixelStep + c];
            }
        }
    }
}

}  // namespace

void BoxBlurRows(const ZM_PixelBlock& from, const ZM_PixelBlock& to, int radius)
{
    BoxBlurLines(from.bytes.data(), to.bytes.data(), from.height, from.width, from.stride, 4, radius);
}

void BoxBlurColumns(const ZM_PixelBlock& from, const ZM_PixelBlock& to, int radius)
{
    BoxBlurLines(from.bytes.data(), to.bytes.data(), from.width, from.height, 4, from.stride, radius);
}

void BlurPixels(const ZM_PixelBlock& block, const ZM_PixelBlock& scratch, const std::array<int, 3>& boxes)
{
    for (const int width : boxes) {
        const int radius = (width - 1) / 2;
        // Each round ends back in block, so what scratch held before does not matter.
        BoxBlurRows(block, scratch, radius);
        BoxBlurColumns(scratch, block, radius);
    }
}
