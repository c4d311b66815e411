// CZM_ImageFilterBlackWhite: black where the average of R, G and B is at or below the threshold,
// white above it, optionally dithered. The trace dialog prepares its masks with it and the
// black-and-white effect renders with it.
#pragma once

#include "imaging/filters/dither_base.h"
#include "imaging/filters/image_filter.h"

class CZM_ImageFilterBlackWhite : public CZM_ImageFilter, public CZM_ImageFilterDitherBase {
public:
    CZM_ImageFilterBlackWhite();

    /// Any value (the controls keep 0..255); raises when it changes.
    void SetThreshold(int value) { StoreAndRaise(threshold_, value); }

    /// Same threshold, default dithering.
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// Thresholds the image in place, undithered; alpha stays. Always true.
    bool Apply(CZM_Image& image) override;
    /// The dithering pass with the threshold as output rule.
    [[nodiscard]] bool ApplyTo(const CZM_Image& source, CZM_Image& destination,
                               const ZM_FilterRegion& region);

    bool ReadAttributes(const CZM_XmlAttributes& attributes) override;
    bool WriteAttributes(CZM_XmlWriter& writer) const override;

private:
    int threshold_ = 127;
};

/// Each pixel of an 8-, 24- or 32-bit image becomes 255 (in every colour channel) when its value
/// (the byte, or (R + G + B) / 3) is above the threshold, 0 otherwise; alpha stays.
void ThresholdInPlace(CZM_Image& image, int threshold);
