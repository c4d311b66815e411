/*
 * Sharpening builds a small bell-shaped kernel with a strong negative centre and runs it through
 * the general convolution, which rewrites the image in place. The convolution normalises the
 * weights, then takes the first three channels one after another: it copies a channel into a
 * padded float plane, sums weighted rows from there and writes rounded bytes back. A fourth
 * channel is left as it was.
 */
#include "objects/draw/image_sharpen.h"

#include "foundation/images/image.h"
#include "objects/draw/float_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace marlo::draw {

namespace {

// total += weight × source over count floats.
void AddScaled(float* __restrict total, const float* __restrict source, float weight, int count)
{
    // Blocks of four first, then the rest singly: a count of 10 takes 0 to 7 in two blocks, then 8
    // and 9.
    int x = 0;
    for (; x + 4 <= count; x += 4)
        StoreFloat4(total + x, LoadFloat4(total + x) + weight * LoadFloat4(source + x));
    for (; x < count; ++x)
        total[x] += weight * source[x];
}

}  // namespace

void SharpenImage(CZM_Image& image)
{
    // The kernel shrinks to fit small images. A smaller side of 3 gives a 3 by 3 kernel; one of 2
    // or 4 gives an even size, and the image stays unchanged.
    const int n = std::min({5, image.GetWidth(), image.GetHeight()});
    if (n < 1 || n % 2 == 0)
        return;  // the convolution refuses even kernels
    const int h = n / 2;
    std::vector<double> kernel(static_cast<std::size_t>(n) * n);
    double sum = 0.0;
    for (int i = -h; i <= h; ++i) {
        for (int j = -h; j <= h; ++j) {
            const double weight = std::exp(-static_cast<double>(i * i + j * j));
            kernel[static_cast<std::size_t>((i + h) * n + (j + h))] = weight;
            sum += weight;
        }
    }
    // For n = 5 the bell sums to about 3.14, so the centre becomes -6.28 and the total -4.14.
    // Dividing by that total flips the signs: the centre ends near 1.52 and the neighbours share
    // -0.52, which strengthens contrast while flat areas keep their value.
    kernel[static_cast<std::size_t>(h * n + h)] = -2.0 * sum;
    ConvolveImage(image, n, kernel);
}

bool ConvolveImage(CZM_Image& image, int n, std::span<const double> kernel)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int step = image.GetBytesPerPixel();
    const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    // Everything is checked before the first write, so a false return leaves the image untouched.
    if (n < 1 || n % 2 == 0 || n > width || n > height || kernel.size() < cells || (step != 3 && step != 4)
        || !image.HasData())
        return false;

    double sum = 0.0;
    for (std::size_t i = 0; i < cells; ++i)
        sum += kernel[i];
    // Totals strictly between -1 and 1 are not normalised, which also avoids dividing by zero for
    // kernels that cancel out.
    const double factor = std::fabs(std::trunc(sum)) < 1.0 ? 1.0 : 1.0 / sum;
    std::vector<double> weights(cells);
    for (std::size_t i = 0; i < cells; ++i)
        weights[i] = kernel[i] * factor;

    // One padded float plane per channel: the edge pixels repeat h times on every side, so the
    // inner loops read without bounds checks and run four lanes at a time.
    const int h = n / 2;
    const std::size_t paddedWidth = static_cast<std::size_t>(width) + 2 * h;
    const std::size_t paddedHeight = static_cast<std::size_t>(height) + 2 * h;
    std::span<std::uint8_t> pixels = image.GetPixels();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * step;
    std::vector<float> plane(paddedWidth * paddedHeight);
    std::vector<float> window(static_cast<std::size_t>(width));
    for (int channel = 0; channel < 3; ++channel) {
        for (std::size_t py = 0; py < paddedHeight; ++py) {
            const int y = std::clamp(static_cast<int>(py) - h, 0, height - 1);
            const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * rowBytes + channel;
            float* target = plane.data() + py * paddedWidth;
            for (std::size_t px = 0; px < paddedWidth; ++px) {
                // With h = 2, padded columns 0, 1 and 2 all read image column 0, and column 3
                // reads image column 1.
                const int x = std::clamp(static_cast<int>(px) - h, 0, width - 1);
                target[px] = row[static_cast<std::size_t>(x) * step];
            }
        }
        for (int y = 0; y < height; ++y) {
            std::fill(window.begin(), window.end(), 0.0f);
            for (int r = 0; r < n; ++r) {
                const float* row = plane.data() + static_cast<std::size_t>(y + r) * paddedWidth;
                // Starting at row + c shifts the whole line by one kernel column. The last read is
                // at n - 1 + width - 1, the final padded column, because n is 2h + 1.
                for (int c = 0; c < n; ++c)
                    AddScaled(window.data(), row + c,
                              static_cast<float>(weights[static_cast<std::size_t>(r * n + c)]), width);
            }
            std::uint8_t* target = pixels.data() + static_cast<std::size_t>(y) * rowBytes + channel;
            // Overwriting pixels here is harmless to later rows, which read the plane. Clamping
            // comes before the added half, so 254.6 rounds to 255 and 255 stays 255.
            for (int x = 0; x < width; ++x) {
                // Only kernels with weights of 0 or below can leave 0..255; clamping the others
                // changes nothing.
                target[static_cast<std::size_t>(x) * step] = static_cast<std::uint8_t>(
                    static_cast<int>(std::clamp(window[static_cast<std::size_t>(x)], 0.0f, 255.0f) + 0.5f));
            }
        }
    }
    return true;
}

}  // namespace marlo::draw
