// CZM_ImageFilterClosestColor: black where a pixel lies close to one chosen colour, white elsewhere.
// The trace dialog traces the areas of a picked colour through it.
#pragma once

#include "imaging/filters/image_filter.h"

class CZM_ImageFilterClosestColor : public CZM_ImageFilter {
public:
    CZM_ImageFilterClosestColor();

    int GetThreshold() const { return threshold_; }
    /// Any value (the controls keep 0..255); raises when it changes.
    void SetThreshold(int value) { StoreAndRaise(threshold_, value); }
    std::uint32_t GetColor() const { return color_; }
    /// Packed 0x00BBGGRR; raises nothing.
    void SetColor(std::uint32_t color) { color_ = color; }

    /// Same threshold; the colour goes back to black.
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// The black-and-white filter's in-place threshold of the average; the colour is not used.
    bool Apply(CZM_Image& image) override;
    /// 0 where the weighted squared distance to the colour, (0.299 dR)² + (0.587 dG)² + (0.114 dB)²,
    /// is at most threshold², else 255, from a 24- or 32-bit source (other depths write nothing).
    /// A 32-bit destination keeps the source's alpha. False when the region or destination do not fit.
    [[nodiscard]] bool ApplyTo(const CZM_Image& source, CZM_Image& destination,
                               const ZM_FilterRegion& region) const;

    bool ReadAttributes(const CZM_XmlAttributes& attributes) override;
    bool WriteAttributes(CZM_XmlWriter& writer) const override;

private:
    int threshold_ = 100;
    std::uint32_t color_ = 0;
};
