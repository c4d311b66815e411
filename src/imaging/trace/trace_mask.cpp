#include "imaging/trace/trace_mask.h"

#include "foundation/images/packed_image.h"
#include "foundation/system/in_parts.h"
#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/closest_color_filter.h"

#include <atomic>
#include <cstring>

namespace {

/// The grey of each of a 1- or 8-bit picture's colours through the filter.
bool GreyOfEachColor(const CZM_PackedImage& picture, const ZM_PointwiseFilter& filter,
                     std::vector<std::uint8_t>& greys)
{
    const std::span<const std::uint32_t> colors = picture.GetColors();
    std::vector<std::uint8_t> rgba(colors.size() * 4);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k)
            rgba[i * 4 + k] = static_cast<std::uint8_t>(colors[i] >> (8 * k));
    }
    const int count = static_cast<int>(colors.size());
    CZM_Image part;
    CZM_Image grey;
    if (!part.Create(count, 1, 32, std::move(rgba)) || !grey.Create(count, 1, 8))
        return false;
    part.SetHasAlpha(picture.HasAlpha());
    if (!filter(part, grey) || grey.GetBitsPerPixel() != 8 || grey.GetWidth() != count)
        return false;
    greys.assign(grey.GetPixels().begin(), grey.GetPixels().end());
    return true;
}

/// A one-bit picture's whole rows, their two colours filtered: the bits stay as they are.
bool FilterWholeBitRows(const CZM_PackedImage& picture, const ZM_ImageRect& region,
                        const std::vector<std::uint8_t>& greys, CZM_PackedImage& mask)
{
    const std::size_t rowBytes = picture.GetRowBytes();
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(region.Height()));
    for (int y = region.top; y < region.bottom; ++y)
        std::memcpy(&bits[static_cast<std::size_t>(y - region.top) * rowBytes], picture.Row(y).data(),
                    rowBytes);
    std::vector<std::uint32_t> colors;
    colors.reserve(greys.size());
    for (const std::uint8_t value : greys)
        colors.push_back(value * 0x010101u | 0xFF000000u);
    return mask.Create(region.Width(), region.Height(), 1, std::move(colors), std::move(bits));
}

/// A 32-bit picture a band of rows at a time, a few bands side by side on threads, each run of
/// bands packed in order before the next is filtered.
bool FilterBands(const CZM_PackedImage& picture, const ZM_ImageRect& region, const ZM_PointwiseFilter& filter,
                 CZM_ImagePacker& packer)
{
    constexpr int kBandRows = 64;
    constexpr std::size_t kPixelsPerPart = std::size_t {2} << 20;
    const int width = region.Width();
    const auto rows = static_cast<std::size_t>(region.Height());
    const std::size_t bands = (rows + kBandRows - 1) / kBandRows;
    const std::size_t parts
        = std::min(bands, PartsFor(rows * static_cast<std::size_t>(width), kPixelsPerPart, 4));
    std::vector<std::uint8_t> greys(static_cast<std::size_t>(width) * kBandRows * parts);
    std::atomic<bool> failed {false};
    for (std::size_t run = 0; run < bands && !failed; run += parts) {
        const std::size_t count = std::min(parts, bands - run);
        InParts(count, count, [&](std::size_t, std::size_t begin, std::size_t end) {
            CZM_Image part;
            CZM_Image grey;
            for (std::size_t k = begin; k < end && !failed; ++k) {
                const int top = region.top + static_cast<int>((run + k) * kBandRows);
                const int bottom = std::min(top + kBandRows, region.bottom);
                const auto bandRows = static_cast<std::size_t>(bottom - top);
                std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * bandRows * 4);
                for (int y = top; y < bottom; ++y)
                    picture.ReadRgba(y, region.left, region.right,
                                     &rgba[static_cast<std::size_t>(y - top) * width * 4]);
                if (!part.Create(width, bottom - top, 32, std::move(rgba))
                    || !grey.Create(width, bottom - top, 8)) {
                    failed = true;
                    return;
                }
                part.SetHasAlpha(picture.HasAlpha());
                if (!filter(part, grey) || grey.GetByteSize() != static_cast<std::size_t>(width) * bandRows) {
                    failed = true;
                    return;
                }
                std::memcpy(&greys[k * kBandRows * static_cast<std::size_t>(width)], grey.GetPixels().data(),
                            grey.GetByteSize());
            }
        });
        const std::size_t runRows = std::min(rows - run * kBandRows, count * kBandRows);
        for (std::size_t y = 0; y < runRows && !failed; ++y)
            packer.TakeGreyRow(&greys[y * static_cast<std::size_t>(width)]);
    }
    return !failed;
}

}  // namespace

bool FilterPackedPicture(const CZM_PackedImage& picture, const ZM_ImageRect& region,
                         const ZM_PointwiseFilter& filter, CZM_PackedImage& mask)
{
    const bool inside = region.left >= 0 && region.top >= 0 && region.right <= picture.GetWidth()
        && region.bottom <= picture.GetHeight();
    if (!picture.HasData() || !inside || region.Width() <= 0 || region.Height() <= 0)
        return false;
    const int width = region.Width();
    CZM_ImagePacker packer;
    if (!packer.Start(width, region.Height(), picture.GetXResolution(), picture.GetYResolution()))
        return false;
    CZM_PackedImage made;
    if (picture.GetBitsPerPixel() == 32) {
        if (!FilterBands(picture, region, filter, packer) || !packer.Finish(made))
            return false;
    } else {
        std::vector<std::uint8_t> greys;
        if (!GreyOfEachColor(picture, filter, greys))
            return false;
        if (picture.GetBitsPerPixel() == 1 && region.left == 0 && region.right == picture.GetWidth()) {
            if (!FilterWholeBitRows(picture, region, greys, made))
                return false;
        } else {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
            for (int y = region.top; y < region.bottom; ++y) {
                picture.ReadIndices(y, region.left, region.right, row.data());
                for (std::uint8_t& value : row)
                    value = greys[value];
                packer.TakeGreyRow(row.data());
            }
            if (!packer.Finish(made))
                return false;
        }
    }
    made.SetResolution(picture.GetXResolution(), picture.GetYResolution());
    mask = std::move(made);
    return true;
}

bool MakeTraceMask(const CZM_PackedImage& picture, const ZM_ImageRect& region,
                   const CZM_TraceSettings& settings, int level, CZM_PackedImage& mask)
{
    switch (static_cast<CZM_TraceMode>(settings.mode)) {
    case CZM_TraceMode::PickedColor: {
        const std::uint32_t color = settings.pickedColor;
        return FilterPackedPicture(
            picture, region,
            [level, color](const CZM_Image& part, CZM_Image& grey) {
                CZM_ImageFilterClosestColor closest;
                closest.SetThreshold(level);
                closest.SetColor(color);
                return closest.ApplyTo(part, grey, std::nullopt);
            },
            mask);
    }
    case CZM_TraceMode::Outline:
    case CZM_TraceMode::ConcaveHull:
        if (settings.useAlpha != 0) {
            // Opaque pixels become 0 and are traced; transparent ones become 255.
            return FilterPackedPicture(
                picture, region,
                [level](const CZM_Image& part, CZM_Image& grey) {
                    return part.CopyRectConverted(8, grey, nullptr, level);
                },
                mask);
        }
        // A filter each band: the bands may be filtered on several threads.
        return FilterPackedPicture(
            picture, region,
            [level](const CZM_Image& part, CZM_Image& grey) {
                CZM_ImageFilterBlackWhite blackWhite;
                blackWhite.SetThreshold(level);
                return blackWhite.ApplyTo(part, grey, std::nullopt);
            },
            mask);
    case CZM_TraceMode::ColorLayers:
        break;
    }
    return false;
}
