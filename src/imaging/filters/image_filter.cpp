#include "imaging/filters/image_filter.h"

#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

    const std::vector<std::uint8_t> copy(image.GetPixels().begin(), image.GetPixels().end());
    std::span<std::uint8_t> out = image.GetPixels();
    const int h = n / 2;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * step;
    // Column offsets of each window column, clamped to the picture, per x: built once per row.
    std::vector<std::size_t> columns(static_cast<std::size_t>(n));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < n; ++c) {
                columns[c] = static_cast<std::size_t>(std::clamp(x - h + c, 0, width - 1)) * step;
            }
            double v[3] = {0.0, 0.0, 0.0};
            for (int r = 0; r < n; ++r) {
                const std::uint8_t* row = copy.data() + std::clamp(y - h + r, 0, height - 1) * rowBytes;
                const double* w = weights.data() + static_cast<std::size_t>(r) * n;
                for (int c = 0; c < n; ++c) {
                    const std::uint8_t* sample = row + columns[c];
                    for (int ch = 0; ch < channels; ++ch) {
                        v[ch] += w[c] * sample[ch];
                    }
                }
            }
            std::uint8_t* target = out.data() + y * rowBytes + static_cast<std::size_t>(x) * step;
            for (int ch = 0; ch < channels; ++ch) {
                // Only kernels with weights of 0 or below can leave 0..255; clamping the others
                // changes nothing.
                target[ch] = static_cast<std::uint8_t>(static_cast<int>(std::clamp(v[ch], 0.0, 255.0) + 0.5));
            }
        }
    }
    return true;
}
