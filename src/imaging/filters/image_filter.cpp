#include "imaging/filters/image_filter.h"

#include "imaging/filters/float_lanes.h"

#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// total += weight × source over count floats.
void AddScaled(float* __restrict total, const float* __restrict source, float weight, int count)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        StoreFloat4(total + x, LoadFloat4(total + x) + weight * LoadFloat4(source + x));
    }
    for (; x < count; ++x) {
        total[x] += weight * source[x];
    }
}

}  // namespace

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilter::Clone() const
{
    return std::make_unique<CZM_ImageFilter>();
}

bool CZM_ImageFilter::Apply(CZM_Image& /*image*/)
{
    return true;
}

bool CZM_ImageFilter::ReadAttributes(const CZM_XmlAttributes& /*attributes*/)
{
    return true;
}

bool CZM_ImageFilter::WriteAttributes(CZM_XmlWriter& /*writer*/) const
{
    return true;
}

void CZM_ImageFilter::StoreAndRaise(int& field, int value)
{
    if (field == value) {
        return;
    }
    field = value;
    changed_.Fire(this);
}

void CZM_ImageFilter::ReadIntAttribute(const CZM_XmlAttributes& attributes, std::string_view name, int& field)
{
    CZM_XmlNode value;
    if (attributes.Get(name, value)) {
        field = value.GetInt(0);
    }
}

void CZM_ImageFilter::WriteIntAttribute(CZM_XmlWriter& writer, std::string_view name, int value)
{
    writer.WriteText("\" ").WriteText(name).WriteText("=\"").WriteLong(value);
}

// ---- Sharpen

CZM_ImageFilterSharpen::CZM_ImageFilterSharpen()
{
    SetName("Sharpen");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterSharpen::Clone() const
{
    return std::make_unique<CZM_ImageFilterSharpen>();
}

bool CZM_ImageFilterSharpen::Apply(CZM_Image& image)
{
    // 5 is the kernel side for radius 2: 2 × ceil(radius) + 1.
    const int n = std::min({5, image.GetWidth(), image.GetHeight()});
    if (n < 1 || n % 2 == 0) {
        return true;  // an even side has no centre: the convolution would refuse it
    }
    const int h = n / 2;
    std::vector<double> kernel(static_cast<std::size_t>(n) * n);
    double sum = 0.0;
    for (int j = -h; j <= h; ++j) {
        for (int i = -h; i <= h; ++i) {
            const double weight = std::exp(-static_cast<double>(i * i + j * j));
            kernel[static_cast<std::size_t>((j + h) * n + (i + h))] = weight;
            sum += weight;
        }
    }
    kernel[static_cast<std::size_t>(h * n + h)] = -2.0 * sum;
    (void)ConvolveImage(image, n, kernel);
    return true;
}

bool ConvolveImage(CZM_Image& image, int n, std::span<const double> kernel)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int step = image.GetBytesPerPixel();
    if (n % 2 == 0 || n > width || n > height || !image.HasData() || kernel.size() < std::size_t(n) * n
        || (step != 1 && step != 3 && step != 4)) {
        return false;
    }
    const int channels = std::min(step, 3);
    double sum = 0.0;
    for (std::size_t k = 0; k < std::size_t(n) * n; ++k) {
        sum += kernel[k];
    }
    const double factor = std::abs(static_cast<long long>(sum)) < 1 ? 1.0 : 1.0 / sum;
    std::vector<double> weights(std::size_t(n) * n);
    for (std::size_t k = 0; k < weights.size(); ++k) {
        weights[k] = kernel[k] * factor;
    }

    // One padded float plane per channel: the edge pixels repeat h times on every side, so the
    // inner loops read without bounds checks and vectorise.
    const int h = n / 2;
    const std::size_t paddedWidth = static_cast<std::size_t>(width) + 2 * h;
    const std::size_t paddedHeight = static_cast<std::size_t>(height) + 2 * h;
    std::span<std::uint8_t> pixels = image.GetPixels();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * step;
    std::vector<float> plane(paddedWidth * paddedHeight);
    std::vector<float> window(static_cast<std::size_t>(width));
    for (int ch = 0; ch < channels; ++ch) {
        for (std::size_t py = 0; py < paddedHeight; ++py) {
            const int y = std::clamp(static_cast<int>(py) - h, 0, height - 1);
            const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * rowBytes + ch;
            float* target = plane.data() + py * paddedWidth;
            for (std::size_t px = 0; px < paddedWidth; ++px) {
                const int x = std::clamp(static_cast<int>(px) - h, 0, width - 1);
                target[px] = row[static_cast<std::size_t>(x) * step];
            }
        }
        for (int y = 0; y < height; ++y) {
            std::fill(window.begin(), window.end(), 0.0f);
            for (int r = 0; r < n; ++r) {
                const float* row = plane.data() + static_cast<std::size_t>(y + r) * paddedWidth;
                for (int c = 0; c < n; ++c) {
                    AddScaled(window.data(), row + c,
                              static_cast<float>(weights[static_cast<std::size_t>(r * n + c)]), width);
                }
            }
            std::uint8_t* target = pixels.data() + static_cast<std::size_t>(y) * rowBytes + ch;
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
