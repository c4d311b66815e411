/*
 * Turns pictures black and white in two ways: Apply thresholds in place through ThresholdInPlace,
 * while ApplyTo makes an output table from the threshold and leaves the pixels to RunDitherPass.
 * The attributes carry the threshold alone.
 */
#include "imaging/filters/black_white_filter.h"

CZM_ImageFilterBlackWhite::CZM_ImageFilterBlackWhite()
{
    SetName("Black & White");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterBlackWhite::Clone() const
{
    auto copy = std::make_unique<CZM_ImageFilterBlackWhite>();
    copy->threshold_ = threshold_;
    return copy;
}

bool CZM_ImageFilterBlackWhite::Apply(CZM_Image& image)
{
    ThresholdInPlace(image, threshold_);
    return true;
}

bool CZM_ImageFilterBlackWhite::ApplyTo(const CZM_Image& source, CZM_Image& destination,
                                        const ZM_FilterRegion& region)
{
    // Output for each grey level; a threshold of 255 or more makes every entry 0, a negative one
    // every entry 255.
    std::array<std::uint8_t, 256> rule {};
    for (int v = 0; v < 256; ++v) {
        rule[static_cast<std::size_t>(v)] = v > threshold_ ? 255 : 0;
    }
    return RunDitherPass(source, destination, region, rule);
}

bool CZM_ImageFilterBlackWhite::ReadAttributes(const CZM_XmlAttributes& attributes)
{
    ReadIntAttribute(attributes, "threshold", threshold_);
    return true;
}

bool CZM_ImageFilterBlackWhite::WriteAttributes(CZM_XmlWriter& writer) const
{
    WriteIntAttribute(writer, "threshold", threshold_);
    return true;
}

void ThresholdInPlace(CZM_Image& image, int threshold)
{
    const int step = image.GetBytesPerPixel();
    // Other depths are left untouched, and Apply still returns true for them.
    if (step != 1 && step != 3 && step != 4) {
        return;
    }
    std::span<std::uint8_t> pixels = image.GetPixels();
    for (std::size_t i = 0; i + static_cast<std::size_t>(step) <= pixels.size();
         i += static_cast<std::size_t>(step)) {
        // Integer division drops the fraction: 100, 120 and 163 give 383 / 3 = 127, which is black
        // at threshold 127.
        const int value = step == 1 ? pixels[i] : (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
        const std::uint8_t out = value > threshold ? 255 : 0;
        pixels[i] = out;
        if (step > 1) {
            pixels[i + 1] = out;
            pixels[i + 2] = out;
        }
    }
}
