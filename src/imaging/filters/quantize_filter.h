// CZM_ImageFilterQuantize2: reduces a picture to at most a given number of colours, so that colour
// tracing can trace one outline set per colour. It softens the picture with a small blur, builds a
// tree of colour prefixes over the colours that occur, prunes the leaves of least weight until few
// enough remain, and maps every pixel to the nearest leaf average.
#pragma once

#include "imaging/filters/image_filter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CZM_PackedImage;

/// A picture as one palette index per pixel, row by row, with its palette (packed 0x00BBGGRR,
/// sorted dark to light by R + G + B).
struct ZM_IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> palette;
};

class CZM_ImageFilterQuantize2 : public CZM_ImageFilter {
public:
    CZM_ImageFilterQuantize2();

    /// Callers keep to 1..256; raises nothing.
    void SetColorCount(int count) { colorCount_ = count; }

    /// The default count 5.
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// Changes nothing; the reduction always writes a second picture.
    bool Apply(CZM_Image& image) override;
    /// Makes the destination a 24-bit picture of the region's size whose pixels all carry palette
    /// colours, and attaches the palette. False, destination untouched, for a source that is not
    /// 24- or 32-bit, an empty region, or a count outside 1..256.
    [[nodiscard]] bool ApplyTo(const CZM_Image& source, CZM_Image& destination,
                               const ZM_FilterRegion& region) const;
    /// The same of a packed picture, read a row at a time as its 32-bit pixels.
    [[nodiscard]] bool ApplyTo(const CZM_PackedImage& source, CZM_Image& destination,
                               const ZM_FilterRegion& region) const;

    /// The R, G and B of the region's pixels, packed 0x00BBGGRR (alpha dropped).
    static std::vector<std::uint32_t> BuildPixelMatrix(const CZM_Image& source, const ZM_ImageRect& rect);
    /// The 5 × 5 Gaussian blur (weights summing to 159) of a packed matrix, done in the matrix
    /// handed in; the two outer rows and columns stay as they are.
    static std::vector<std::uint32_t> Blur(std::vector<std::uint32_t> pixels, int width, int height);
    /// Reduces a packed matrix to at most count colours. None when no palette can be made (a count
    /// of 0 or below, or no pixels).
    static std::optional<ZM_IndexedImage> ReduceColors(std::span<const std::uint32_t> pixels, int width,
                                                       int height, int count);

private:
    /// Blurs and reduces the region's packed matrix into the destination.
    [[nodiscard]] bool Reduce(std::vector<std::uint32_t> matrix, const ZM_ImageRect& rect,
                              CZM_Image& destination) const;

    int colorCount_ = 5;
};
