/*
 * Adjusts brightness and contrast through a 256-entry table that BuildTable computes from the
 * settings, so each colour byte costs one lookup. Apply rewrites an image in place and ApplyTo
 * writes into a second image of the same shape; both use the same table for all three colour
 * channels and leave alpha unadjusted.
 */
#include "imaging/filters/brightness_filter.h"

#include <algorithm>
#include <cmath>

CZM_ImageFilterBrightness::CZM_ImageFilterBrightness()
{
    SetName("Brightness/Contrast");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterBrightness::Clone() const
{
    auto copy = std::make_unique<CZM_ImageFilterBrightness>();
    copy->brightness_ = brightness_;
    copy->contrast_ = contrast_;
    return copy;
}

std::array<std::uint8_t, 256> CZM_ImageFilterBrightness::BuildTable() const
{
    const double pivot = maximumLevel_;
    // Brightness is a percentage of the pivot, rounded down. With maximumLevel_ at 255, brightness
    // 10 gives offset 25 and contrast -50 gives factor 0.5, so level 100 becomes (125 - 255) * 0.5
    // + 255 = 190.
    const int offset = static_cast<int>(std::floor(brightness_ * 0.01 * pivot));
    const double factor = (contrast_ + 100) * 0.01;
    std::array<std::uint8_t, 256> table {};
    for (int v = 0; v < 256; ++v) {
        const double stretched = std::floor((static_cast<double>(v + offset) - pivot) * factor) + pivot;
        // The clamp must come before the cast, because converting a double outside the byte's
        // range is undefined.
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(stretched, 0.0, 255.0));
    }
    return table;
}

bool CZM_ImageFilterBrightness::Apply(CZM_Image& image)
{
    const int step = image.GetBytesPerPixel();
    // An unsupported depth counts as success here and leaves the image unchanged, whereas ApplyTo
    // returns false for it.
    if (step != 3 && step != 4) {
        return true;
    }
    const auto table = BuildTable();
    std::span<std::uint8_t> pixels = image.GetPixels();
    for (std::size_t i = 0; i + 3 <= pixels.size(); i += static_cast<std::size_t>(step)) {
        pixels[i] = table[pixels[i]];
        pixels[i + 1] = table[pixels[i + 1]];
        pixels[i + 2] = table[pixels[i + 2]];
    }
    return true;
}

bool CZM_ImageFilterBrightness::ApplyTo(const CZM_Image& source, CZM_Image& destination) const
{
    const int step = source.GetBytesPerPixel();
    // The loop below uses one index for both buffers, so size, depth and byte count have to match
    // first.
    if ((step != 3 && step != 4) || destination.GetWidth() != source.GetWidth()
        || destination.GetHeight() != source.GetHeight()
        || destination.GetBitsPerPixel() != source.GetBitsPerPixel()
        || destination.GetByteSize() != source.GetByteSize()) {
        return false;
    }
    const auto table = BuildTable();
    std::span<const std::uint8_t> in = source.GetPixels();
    std::span<std::uint8_t> out = destination.GetPixels();
    for (std::size_t i = 0; i + 3 <= in.size(); i += static_cast<std::size_t>(step)) {
        out[i] = table[in[i]];
        out[i + 1] = table[in[i + 1]];
        out[i + 2] = table[in[i + 2]];
        // The destination is a separate image, so alpha has to be copied over; Apply simply leaves
        // it where it is.
        if (step == 4) {
            out[i + 3] = in[i + 3];
        }
    }
    return true;
}

bool CZM_ImageFilterBrightness::ReadAttributes(const CZM_XmlAttributes& attributes)
{
    ReadIntAttribute(attributes, "brightness", brightness_);
    ReadIntAttribute(attributes, "contrast", contrast_);
    return true;
}

bool CZM_ImageFilterBrightness::WriteAttributes(CZM_XmlWriter& writer) const
{
    WriteIntAttribute(writer, "brightness", brightness_);
    WriteIntAttribute(writer, "contrast", contrast_);
    return true;
}
