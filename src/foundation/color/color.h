// CZM_Color: a colour as the user edits it, in both the RGB and the CMYK model; components run
// from 0 to 1. Objects store packed colours; this record is what pickers, gradients and the XML
// files exchange.
#pragma once

enum class CZM_ColorModel : int { Cmyk = 0, Rgb = 1 };

class CZM_Color {
public:
    /// Opaque black in the RGB model, every CMYK component 0.
    CZM_Color() = default;

    /// Stores the three components, each clamped to 0..1; CMYK stays as it was.
    void SetRGB(double r, double g, double b);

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
