// CZM_ImageFilterHalftone: the filter of the halftone effect. In mode 1 it renders a colour picture
// as black and white dots, diffusing the grey error towards the nearest of its colour set; between other
// depths it thresholds the average of R, G and B. Mode 0 leaves the destination as the caller made it.
#pragma once

#include "imaging/filters/image_filter.h"

#include <vector>

class CZM_ImageFilterHalftone : public CZM_ImageFilter {
public:
    CZM_ImageFilterHalftone();

    int GetThreshold() const { return threshold_; }
    void SetThreshold(int value) { StoreAndRaise(threshold_, value); }
    int GetMode() const { return mode_; }
    /// 0 does nothing, 1 renders; raises nothing.
    void SetMode(int mode) { mode_ = mode; }

    /// Same threshold, mode 0.
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// The in-place average threshold of the black-and-white filter. Always true.
    bool Apply(CZM_Image& image) override;
    /// Mode 0: true, nothing written. Mode 1: renders and returns true (false when the region or
    /// destination do not fit). Other modes: false.
    [[nodiscard]] bool ApplyTo(const CZM_Image& source, CZM_Image& destination,
                               const ZM_FilterRegion& region);

    bool ReadAttributes(const CZM_XmlAttributes& attributes) override;
    bool WriteAttributes(CZM_XmlWriter& writer) const override;

    /// The colour of the set nearest to the packed 0x00BBGGRR colour by squared RGB distance, the
    /// first in the set winning a tie; answers are cached for the filter's life.
    std::uint32_t FindNearestColor(std::uint32_t color);

private:
    bool Render(const CZM_Image& source, CZM_Image& destination, const ZM_FilterRegion& region);
    void RenderDiffused(const CZM_Image& source, CZM_Image& destination, const ZM_ImageRect& rect);

    int mode_ = 0;
    int threshold_ = 100;
    // The colours the render maps to, ordered by blue, then green, then red: black and white.
    std::vector<std::uint32_t> colors_;
    // Per colour: 0 not asked yet, else 1 + the index of its nearest colour in the set.
    std::vector<std::uint8_t> nearest_;
};
