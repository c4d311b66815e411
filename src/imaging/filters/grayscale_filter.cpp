/*
 * Turns colour pixels grey and rounds that grey to a limited set of shades through a table of 256
 * entries. ApplyTo rebuilds the table from the current shade count, then either hands it to the
 * shared dithering pass as its output rule, for the averaging method, or maps each pixel by
 * itself. Dither settings therefore have no effect on the other methods. Apply works in place with
 * fixed weights and uses neither the method nor the table for its result.
 */
#include "imaging/filters/grayscale_filter.h"

#include <algorithm>

namespace {

// For (200, 100, 50) the largest is 200, the smallest 50, desaturation 125, luma 124 (124.2 cut
// off) and the average 116. A value outside the enum would also end in the average.
int GreyOf(CZM_GrayscaleMethod method, int r, int g, int b)
{
    switch (method) {
    case CZM_GrayscaleMethod::DecompositionMax:
        return std::max({r, g, b});
    case CZM_GrayscaleMethod::DecompositionMin:
        return std::min({r, g, b});
    case CZM_GrayscaleMethod::Desaturation:
        return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
    case CZM_GrayscaleMethod::Luma:
        return static_cast<int>(0.299f * static_cast<float>(r) + 0.587f * static_cast<float>(g)
                                + 0.114f * static_cast<float>(b));
    case CZM_GrayscaleMethod::RedChannel:
        return r;
    case CZM_GrayscaleMethod::GreenChannel:
        return g;
    case CZM_GrayscaleMethod::BlueChannel:
        return b;
    case CZM_GrayscaleMethod::Average:
        break;
    }
    return (r + g + b) / 3;
}

}  // namespace

CZM_ImageFilterGrayscale::CZM_ImageFilterGrayscale()
{
    SetName("Grayscale");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterGrayscale::Clone() const
{
    return std::make_unique<CZM_ImageFilterGrayscale>();
}

void CZM_ImageFilterGrayscale::PrepareShades()
{
    shades_ = std::clamp(shades_, 2, 255);
    // A whole-number step: 4 shades give 85, so 100 becomes int(1.18 + 0.5) × 85 = 85. Counts from
    // 129 up give step 1, which leaves each grey as it is.
    const int step = 255 / (shades_ - 1);
    for (int i = 0; i < 256; ++i) {
        const int entry = static_cast<int>(static_cast<double>(i) / step + 0.5) * step;
        // With 128 shades the step is 2 and 255 rounds to 256; the cap keeps that from wrapping to
        // 0 in a byte.
        shadeTable_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::min(entry, 255));
    }
}

bool CZM_ImageFilterGrayscale::Apply(CZM_Image& image)
{
    PrepareShades();
    const int step = image.GetBytesPerPixel();
    if (step != 3 && step != 4) {
        return true;
    }
    std::span<std::uint8_t> pixels = image.GetPixels();
    for (std::size_t i = 0; i + 3 <= pixels.size(); i += static_cast<std::size_t>(step)) {
        // The weights add up to 9, so a pixel that is already grey keeps its value; (200, 100, 50)
        // gives 1100 / 9 = 122.
        const auto grey
            = static_cast<std::uint8_t>((3 * pixels[i] + 4 * pixels[i + 1] + 2 * pixels[i + 2]) / 9);
        pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
    }
    return true;
}

bool CZM_ImageFilterGrayscale::ApplyTo(const CZM_Image& source, CZM_Image& destination,
                                       const ZM_FilterRegion& region)
{
    if (method_ < 0 || method_ > 7) {
        return false;
    }
    // Needed before both paths: the table starts as zeros, and a new shade count has no effect
    // until this has run.
    PrepareShades();
    const auto method = static_cast<CZM_GrayscaleMethod>(method_);
    if (method == CZM_GrayscaleMethod::Average) {
        return RunDitherPass(source, destination, region, shadeTable_);
    }
    const int inStep = source.GetBytesPerPixel();
    const int outStep = destination.GetBytesPerPixel();
    if ((inStep != 3 && inStep != 4) || (outStep != 1 && outStep != 3 && outStep != 4)) {
        return true;
    }
    const std::optional<ZM_ImageRect> rect = ResolveFilterRegion(source, destination, region);
    if (!rect) {
        return false;
    }
    const std::span<const std::uint8_t> in = source.GetPixels();
    std::span<std::uint8_t> out = destination.GetPixels();
    for (int y = 0; y < rect->Height(); ++y) {
        const std::uint8_t* pixel = in.data() + static_cast<std::size_t>(rect->top + y) * source.GetRowBytes()
            + static_cast<std::size_t>(rect->left) * inStep;
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * destination.GetRowBytes();
        for (int x = 0; x < rect->Width(); ++x, pixel += inStep, target += outStep) {
            const std::uint8_t value = shadeTable_[static_cast<std::size_t>(
                std::clamp(GreyOf(method, pixel[0], pixel[1], pixel[2]), 0, 255))];
            target[0] = value;
            if (outStep > 1) {
                target[1] = target[2] = value;
            }
            if (outStep == 4) {
                target[3] = inStep == 4 ? pixel[3] : 255;
            }
        }
    }
    return true;
}
