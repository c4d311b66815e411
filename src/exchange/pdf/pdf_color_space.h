// CZM_PdfColorSpace: a colour space of a PDF page turned into sRGB, for fill and stroke colours and
// for picture samples. Device grey, RGB and CMYK convert directly (CMYK by ink subtraction),
// ICC-based spaces through their embedded profile, indexed spaces through their table; separation
// and DeviceN inks through their tint transform into their alternate space (as grey ink of their
// tint when that cannot be read), patterns as a neutral grey.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CZM_IccColorConverter;
class CZM_PdfFunction;

class CZM_PdfColorSpace {
public:
    enum class Family : int { Gray, Rgb, Cmyk, Icc, Indexed, Ink, Pattern };

    static std::shared_ptr<const CZM_PdfColorSpace> MakeDevice(Family family);
    /// An ICC-based space of 1, 3 or 4 components; without a usable profile it acts as the
    /// device space of that many components.
    static std::shared_ptr<const CZM_PdfColorSpace> MakeIcc(int components,
                                                            std::span<const std::uint8_t> profile);
    /// An indexed space: `table` holds (highest + 1) entries of the base's components.
    static std::shared_ptr<const CZM_PdfColorSpace> MakeIndexed(std::shared_ptr<const CZM_PdfColorSpace> base,
                                                                int highest, std::vector<std::uint8_t> table);
    /// A pattern space; with a base, uncoloured patterns take their colour from its components.
    static std::shared_ptr<const CZM_PdfColorSpace>
    MakePattern(std::shared_ptr<const CZM_PdfColorSpace> base);
    /// Separation (one ink) or DeviceN (several): the tints darken a grey.
    static std::shared_ptr<const CZM_PdfColorSpace> MakeInk(int components);
    /// Separation or DeviceN inks shown as the tint transform makes them in the alternate space.
    static std::shared_ptr<const CZM_PdfColorSpace>
    MakeInk(int components, std::shared_ptr<const CZM_PdfColorSpace> alternate,
            std::shared_ptr<const CZM_PdfFunction> tint);

    ~CZM_PdfColorSpace();
    CZM_PdfColorSpace(const CZM_PdfColorSpace&) = delete;
    CZM_PdfColorSpace& operator=(const CZM_PdfColorSpace&) = delete;

    Family GetFamily() const { return family_; }
    int Components() const { return components_; }
    /// The colour a space starts with when chosen (black, no ink, index 0).
    std::vector<double> InitialColor() const;
    /// Colour components (each 0..1, an index for indexed spaces) to 0xRRGGBB.
    std::uint32_t ToRgb(std::span<const double> components) const;
    /// `count` samples of 8-bit components (indexes for indexed spaces) to R, G, B bytes.
    void ConvertSamples(std::span<const std::uint8_t> samples, std::uint8_t* rgb, std::size_t count) const;

private:
    CZM_PdfColorSpace(Family family, int components);
    void ConvertTints(const std::uint8_t* samples, std::uint8_t* rgb, std::size_t count) const;

    Family family_;
    int components_;
    std::unique_ptr<CZM_IccColorConverter> icc_;
    std::shared_ptr<const CZM_PdfColorSpace> base_;  // indexed, pattern: the base; inks: the alternate
    std::shared_ptr<const CZM_PdfFunction> tint_;
    int highest_ = 0;
    std::vector<std::uint8_t> table_;
};
