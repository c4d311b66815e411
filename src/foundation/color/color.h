// CZM_Color: a colour as the user edits it, in both the RGB and the CMYK model; components run
// from 0 to 1. Objects store packed colours; this record is what pickers, gradients and the XML
// files exchange.
//
// A packed colour is a 32-bit word 0xAABBGGRR: red in the low byte, then green, then blue. Every
// packed colour the program makes carries 0xFF in the top byte, and readers ignore that byte.
#pragma once

#include <cstdint>
#include <span>

enum class CZM_ColorModel : int { Cmyk = 0, Rgb = 1 };

/// The colours a caller can ask for by name; any other stored value gives black.
enum class CZM_ColorPreset : unsigned { White = 0, Black = 1, Red = 2, Green = 3, Blue = 4, Grey = 5 };

class CZM_Color {
public:
    /// Opaque black in the RGB model, every CMYK component 0.
    CZM_Color() = default;
    /// An opaque preset colour; CMYK 0.
    explicit CZM_Color(CZM_ColorPreset preset);
    /// The colour of a packed word (its top byte is not read); opaque, CMYK 0.
    explicit CZM_Color(std::uint32_t packed);

    /// Stores the three components, each clamped to 0..1; CMYK stays as it was.
    void SetRGB(double r, double g, double b);
    void GetRGB(double& r, double& g, double& b) const;
    /// Stores the four components as given and derives the RGB triple from them (CmykToRgb).
    void SetCMYK(double c, double m, double y, double k);
    /// The RGB triple as a packed word, each byte rounded to nearest, 0xFF on top.
    std::uint32_t ToPacked() const;

    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double cyan = 0.0;
    double magenta = 0.0;
    double yellow = 0.0;
    double black = 0.0;
    double alpha = 1.0;
    CZM_ColorModel model = CZM_ColorModel::Rgb;
};

/// The RGB colour of a CMYK ink mix, interpolated between the sixteen corner colours of the
/// CMYK unit cube (measured press colours), each result clamped to 0..1. Inputs are not clamped.
bool CmykToRgb(double c, double m, double y, double k, double& r, double& g, double& b);

/// 0xFF000000 | b << 16 | g << 8 | r.
constexpr std::uint32_t PackRgbBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(g) << 8 | r;
}

/// The red, green and blue bytes of a packed colour.
constexpr std::uint8_t PackedRed(std::uint32_t packed)
{
    return static_cast<std::uint8_t>(packed & 0xFF);
}
constexpr std::uint8_t PackedGreen(std::uint32_t packed)
{
    return static_cast<std::uint8_t>(packed >> 8 & 0xFF);
}
constexpr std::uint8_t PackedBlue(std::uint32_t packed)
{
    return static_cast<std::uint8_t>(packed >> 16 & 0xFF);
}

/// A packed colour as 0xRRGGBB, red first, as files write colours; its alpha is left out.
constexpr std::uint32_t PackedToRgb(std::uint32_t packed)
{
    return static_cast<std::uint32_t>(PackedRed(packed)) << 16
        | static_cast<std::uint32_t>(PackedGreen(packed)) << 8 | PackedBlue(packed);
}
