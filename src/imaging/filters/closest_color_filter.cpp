/*
 * Marks in black the pixels that lie near a chosen colour and paints the rest white, writing a
 * region of the source into a destination of that region's size. ApplyTo gets its rectangle from
 * ResolveFilterRegion, which the dithering pass uses too, and then judges each pixel by itself.
 * The colour counts only there: Apply passes on the threshold alone, and the attributes carry no
 * colour.
 */
#include "imaging/filters/closest_color_filter.h"

#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/dither_base.h"

CZM_ImageFilterClosestColor::CZM_ImageFilterClosestColor()
{
    SetName("Closest Color");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterClosestColor::Clone() const
{
    auto copy = std::make_unique<CZM_ImageFilterClosestColor>();
    copy->threshold_ = threshold_;
    return copy;
}

bool CZM_ImageFilterClosestColor::Apply(CZM_Image& image)
{
    ThresholdInPlace(image, threshold_);
    return true;
}

bool CZM_ImageFilterClosestColor::ApplyTo(const CZM_Image& source, CZM_Image& destination,
                                          const ZM_FilterRegion& region) const
{
    const int inStep = source.GetBytesPerPixel();
    const int outStep = destination.GetBytesPerPixel();
    // Unsupported depths leave before the region is checked, so a result of true does not prove
    // that anything was written.
    if ((inStep != 3 && inStep != 4) || (outStep != 1 && outStep != 3 && outStep != 4)) {
        return true;
    }
    const std::optional<ZM_ImageRect> rect = ResolveFilterRegion(source, destination, region);
    if (!rect) {
        return false;
    }
    const double r0 = color_ & 0xFF;
    const double g0 = (color_ >> 8) & 0xFF;
    const double b0 = (color_ >> 16) & 0xFF;
    // Squared in 64 bits because an int product would overflow above 46340; the sign drops out, so
    // −100 acts as 100.
    const auto limit = static_cast<double>(static_cast<long long>(threshold_) * threshold_);
    const std::span<const std::uint8_t> in = source.GetPixels();
    std::span<std::uint8_t> out = destination.GetPixels();
    for (int y = 0; y < rect->Height(); ++y) {
        const std::uint8_t* pixel = in.data() + static_cast<std::size_t>(rect->top + y) * source.GetRowBytes()
            + static_cast<std::size_t>(rect->left) * inStep;
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * destination.GetRowBytes();
        for (int x = 0; x < rect->Width(); ++x, pixel += inStep, target += outStep) {
            const double dr = 0.299 * (pixel[0] - r0);
            const double dg = 0.587 * (pixel[1] - g0);
            const double db = 0.114 * (pixel[2] - b0);
            // With black and the default threshold 100 the limit is 10000: pure red gives 76.245²
            // ≈ 5813 and turns black, pure green gives 149.685² ≈ 22406 and turns white.
            const std::uint8_t value = dr * dr + dg * dg + db * db <= limit ? 0 : 255;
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

bool CZM_ImageFilterClosestColor::ReadAttributes(const CZM_XmlAttributes& attributes)
{
    ReadIntAttribute(attributes, "threshold", threshold_);
    return true;
}

bool CZM_ImageFilterClosestColor::WriteAttributes(CZM_XmlWriter& writer) const
{
    WriteIntAttribute(writer, "threshold", threshold_);
    return true;
}
