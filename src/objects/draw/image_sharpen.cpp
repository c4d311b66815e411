#include "objects/draw/image_sharpen.h"

#include "foundation/images/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace marlo::draw {

void SharpenImage(CZM_Image& image)
{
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
    kernel[static_cast<std::size_t>(h * n + h)] = -2.0 * sum;
    ConvolveImage(image, n, kernel);
}

bool ConvolveImage(CZM_Image& image, int n, std::span<const double> kernel)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bytes = image.GetBytesPerPixel();
    const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (n < 1 || n % 2 == 0 || n > width || n > height || kernel.size() < cells || (bytes != 3 && bytes != 4)
        || !image.HasData())
        return false;

    double sum = 0.0;
    for (std::size_t i = 0; i < cells; ++i)
        sum += kernel[i];
    const double factor = std::fabs(std::trunc(sum)) < 1.0 ? 1.0 : 1.0 / sum;
    std::vector<double> weights(cells);
    bool clamp = false;
    for (std::size_t i = 0; i < cells; ++i) {
        weights[i] = kernel[i] * factor;
        clamp = clamp || weights[i] <= 0.0;
    }

    const std::vector<std::uint8_t> copy(image.GetPixels().begin(), image.GetPixels().end());
    std::span<std::uint8_t> out = image.GetPixels();
    const int h = n / 2;
    const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double v[3] = {0.0, 0.0, 0.0};
            for (int r = 0; r < n; ++r) {
                const int sy = std::clamp(y - h + r, 0, height - 1);
                const std::uint8_t* row = copy.data() + static_cast<std::size_t>(sy) * rowBytes;
                for (int c = 0; c < n; ++c) {
                    const int sx = std::clamp(x - h + c, 0, width - 1);
                    const double w = weights[static_cast<std::size_t>(r * n + c)];
                    const std::uint8_t* pixel = row + static_cast<std::size_t>(sx) * bytes;
                    v[0] += w * pixel[0];
                    v[1] += w * pixel[1];
                    v[2] += w * pixel[2];
                }
            }
            std::uint8_t* target
                = out.data() + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * bytes;
            for (int k = 0; k < 3; ++k) {
                double value = v[k];
                if (clamp)
                    value = std::clamp(value, 0.0, 255.0);
                target[k] = static_cast<std::uint8_t>(std::clamp(std::trunc(value + 0.5), 0.0, 255.0));
            }
        }
    }
    return true;
}

}  // namespace marlo::draw
