#include "imaging/trace/trace_mask.h"

#include "foundation/images/packed_image.h"
#include "foundation/images/pixel_block.h"
#include "foundation/system/in_parts.h"
#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/closest_color_filter.h"

#include <algorithm>
#include <atomic>
#include <bit>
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
    if (!filter(part, nullptr, grey) || grey.GetBitsPerPixel() != 8 || grey.GetWidth() != count)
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

/// Grey bytes of only 0 and 255 as bits, 1 for 255, the leftmost in the top bit; false, with
/// some bits written, at the first other value.
bool PackBlackAndWhite(const std::uint8_t* greys, int width, std::uint8_t* bits)
{
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight at a time: a byte is 0 or 255 when each of its bits is the one above it, and its
        // top bits, gathered by one multiply, are the eight bits with the first pixel highest.
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, greys + x, 8);
            if ((eight & kLow7) != ((eight >> 1) & kLow7))
                return false;
            const std::uint64_t tops = (eight & 0x8080808080808080ULL) >> 7;
            bits[x >> 3] = static_cast<std::uint8_t>((tops * 0x8040201008040201ULL) >> 56);
        }
    }
    for (; x < width; x += 8) {
        unsigned byte = 0;
        for (int k = x; k < std::min(x + 8, width); ++k) {
            const std::uint8_t value = greys[k];
            if (value != 0 && value != 255)
                return false;
            byte |= (value == 255 ? 1u : 0u) << (7 - (k - x));
        }
        bits[x >> 3] = static_cast<std::uint8_t>(byte);
    }
    return true;
}

/// A 32-bit picture a band of rows at a time, the bands shared among a few threads, each band
/// filtered from the picture's own pixels and packed as bits on its thread where it holds only
/// black and white; a band of other greys keeps its bytes. The mask is one bit a pixel, black and
/// white, when every band was; a byte a pixel, its colours every grey, when one was not.
bool FilterBands(const CZM_Image& source, const ZM_ImageRect& region, const ZM_PointwiseFilter& filter,
                 CZM_PackedImage& mask)
{
    constexpr int kBandRows = 64;
    constexpr std::size_t kPixelsPerPart = std::size_t {2} << 20;
    const int width = region.Width();
    const auto w = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(region.Height());
    const std::size_t bitRowBytes = (w + 7) / 8;
    const std::size_t bands = (rows + kBandRows - 1) / kBandRows;
    std::vector<std::uint8_t> bits(bitRowBytes * rows);
    std::vector<std::vector<std::uint8_t>> greysOf(bands);  // of the bands not black and white alone
    std::atomic<bool> failed {false};
    InParts(
        bands, PartsFor(rows * w, kPixelsPerPart, 4), [&](std::size_t, std::size_t begin, std::size_t end) {
            // The grey block goes from band to band: a fresh one each band would be fresh pages.
            CZM_Image grey;
            std::vector<std::uint8_t> values;
            for (std::size_t k = begin; k < end && !failed; ++k) {
                const int top = region.top + static_cast<int>(k * kBandRows);
                const int bottom = std::min(top + kBandRows, region.bottom);
                const auto bandRows = static_cast<std::size_t>(bottom - top);
                const ZM_ImageRect band {region.left, top, region.right, bottom};
                values.resize(w * bandRows);
                if (!grey.Create(width, bottom - top, 8, std::move(values)) || !filter(source, &band, grey)
                    || grey.GetByteSize() != w * bandRows) {
                    failed = true;
                    return;
                }
                const std::uint8_t* from = grey.GetPixels().data();
                bool both = true;
                for (std::size_t y = 0; y < bandRows && both; ++y)
                    both = PackBlackAndWhite(from + y * w, width, &bits[(k * kBandRows + y) * bitRowBytes]);
                if (!both)
                    greysOf[k].assign(from, from + w * bandRows);
                values = grey.DetachPixels();
            }
        });
    if (failed)
        return false;
    if (std::all_of(greysOf.begin(), greysOf.end(), [](const auto& greys) { return greys.empty(); }))
        return mask.Create(width, region.Height(), 1, {0xFF000000u, 0xFFFFFFFFu}, std::move(bits));
    std::vector<std::uint8_t> bytes;
    marlo::images::ReservePixelBlock(bytes, w * rows);
    for (std::size_t k = 0; k < bands; ++k) {
        if (!greysOf[k].empty()) {
            bytes.insert(bytes.end(), greysOf[k].begin(), greysOf[k].end());
            continue;
        }
        const std::size_t bandRows = std::min<std::size_t>(kBandRows, rows - k * kBandRows);
        for (std::size_t at = k * kBandRows * bitRowBytes; at < (k * kBandRows + bandRows) * bitRowBytes;
             at += bitRowBytes) {
            for (std::size_t x = 0; x < w; ++x)
                bytes.push_back((bits[at + x / 8] >> (7 - x % 8) & 1) != 0 ? 255 : 0);
        }
    }
    std::vector<std::uint32_t> greys(256);
    for (std::uint32_t v = 0; v < 256; ++v)
        greys[v] = v * 0x010101u | 0xFF000000u;
    return mask.Create(width, region.Height(), 8, std::move(greys), std::move(bytes));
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
    CZM_PackedImage made;
    if (picture.GetBitsPerPixel() == 32) {
        if (picture.GetRgbaImage() == nullptr || !FilterBands(*picture.GetRgbaImage(), region, filter, made))
            return false;
    } else {
        std::vector<std::uint8_t> greys;
        if (!GreyOfEachColor(picture, filter, greys))
            return false;
        if (picture.GetBitsPerPixel() == 1 && region.left == 0 && region.right == picture.GetWidth()) {
            if (!FilterWholeBitRows(picture, region, greys, made))
                return false;
        } else {
            // A crop of a one-bit picture, or an eight-bit one: its greys are packed row by row.
            CZM_ImagePacker packer;
            if (!packer.Start(width, region.Height(), picture.GetXResolution(), picture.GetYResolution()))
                return false;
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
            [level, color](const CZM_Image& source, const ZM_ImageRect* part, CZM_Image& grey) {
                CZM_ImageFilterClosestColor closest;
                closest.SetThreshold(level);
                closest.SetColor(color);
                return closest.ApplyTo(source, grey, part ? ZM_FilterRegion(*part) : std::nullopt);
            },
            mask);
    }
    case CZM_TraceMode::Outline:
    case CZM_TraceMode::ConcaveHull:
        if (settings.useAlpha != 0) {
            // Opaque pixels become 0 and are traced; transparent ones become 255.
            return FilterPackedPicture(
                picture, region,
                [level](const CZM_Image& source, const ZM_ImageRect* part, CZM_Image& grey) {
                    return source.CopyRectConverted(8, grey, part, level);
                },
                mask);
        }
        // A filter each band: the bands may be filtered on several threads.
        return FilterPackedPicture(
            picture, region,
            [level](const CZM_Image& source, const ZM_ImageRect* part, CZM_Image& grey) {
                CZM_ImageFilterBlackWhite blackWhite;
                blackWhite.SetThreshold(level);
                return blackWhite.ApplyTo(source, grey, part ? ZM_FilterRegion(*part) : std::nullopt);
            },
            mask);
    case CZM_TraceMode::ColorLayers:
        break;
    }
    return false;
}
