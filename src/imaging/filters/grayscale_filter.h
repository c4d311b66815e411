// CZM_ImageFilterGrayscale: turns a colour picture grey by one of eight methods and a number of
// shades; the averaging method can also dither.
#pragma once

#include "imaging/filters/dither_base.h"
#include "imaging/filters/image_filter.h"

#include <array>

enum class CZM_GrayscaleMethod : int {
    Average = 0,  // (R + G + B) / 3; an 8-bit source gives its byte
    DecompositionMax = 1,
    DecompositionMin = 2,
    Desaturation = 3,  // (largest + smallest) / 2
    Luma = 4,  // 0.299 R + 0.587 G + 0.114 B
    RedChannel = 5,
    GreenChannel = 6,
    BlueChannel = 7,
};

class CZM_ImageFilterGrayscale : public CZM_ImageFilter, public CZM_ImageFilterDitherBase {
public:
    CZM_ImageFilterGrayscale();

    /// Both unchecked, neither raises. The shade count is clamped to 2..255 when the shade table
    /// is next prepared.
    void SetMethod(int method) { method_ = method; }
    void SetShadeCount(int shades) { shades_ = shades; }
    int GetShadeCount() const { return shades_; }

    /// All defaults.
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// In place: g = (3R + 4G + 2B) / 9 in R, G and B; alpha stays; an 8-bit image is unchanged.
    /// Always true.
    bool Apply(CZM_Image& image) override;
    /// Method 0 runs the dithering pass through the shade table; methods 1..7 map each pixel of a
    /// 24- or 32-bit source (other depths write nothing). A 32-bit destination keeps the source's
    /// alpha. False for a method outside 0..7 or a region or destination that do not fit.
    [[nodiscard]] bool ApplyTo(const CZM_Image& source, CZM_Image& destination,
                               const ZM_FilterRegion& region);

    /// Clamps the shade count and builds the table from a grey value to its shade.
    void PrepareShades();
    const std::array<std::uint8_t, 256>& GetShadeTable() const { return shadeTable_; }

private:
    int method_ = 0;
    int shades_ = 255;
    std::array<std::uint8_t, 256> shadeTable_ {};
};
