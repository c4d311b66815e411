// CZM_ImageFilterBrightness: shifts and stretches every colour channel around a pivot level. The
// brightness effect runs it from a picture into a copy; previews darken their pictures with it in
// place (brightness −90, contrast −20, pivot 255).
#pragma once

#include "imaging/filters/image_filter.h"

#include <array>

class CZM_ImageFilterBrightness : public CZM_ImageFilter {
public:
    CZM_ImageFilterBrightness();

    int GetBrightness() const { return brightness_; }
    int GetContrast() const { return contrast_; }
    int GetMaximumLevel() const { return maximumLevel_; }
    /// Both take any value (the controls keep them within −100..100) and raise when it changes.
    void SetBrightness(int value) { StoreAndRaise(brightness_, value); }
    void SetContrast(int value) { StoreAndRaise(contrast_, value); }
    /// The pivot of the formula; raises nothing.
    void SetMaximumLevel(int value) { maximumLevel_ = value; }

    /// Same brightness and contrast; the pivot goes back to 127.
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// R, G and B of a 24- or 32-bit image in place; alpha stays. Always true.
    bool Apply(CZM_Image& image) override;
    /// Writes the adjusted source into a destination of the same size and depth; a 32-bit
    /// destination takes the source's alpha. False when the destination does not match.
    [[nodiscard]] bool ApplyTo(const CZM_Image& source, CZM_Image& destination) const;

    bool ReadAttributes(const CZM_XmlAttributes& attributes) override;
    bool WriteAttributes(CZM_XmlWriter& writer) const override;

    /// The adjusted value of every channel value 0..255 under the current settings.
    std::array<std::uint8_t, 256> BuildTable() const;

private:
    int brightness_ = 0;
    int contrast_ = 0;
    int maximumLevel_ = 127;
};
