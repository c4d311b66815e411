// The two records of a picture export: CZM_TalvoImageExportOptions says how one page is rendered,
// CZM_TalvoImageExportSettings is what the export options window edits and the preferences keep.
//
// Units: resolutions in dots per inch; borders and shadow offsets in inches, offsets measured in
// the image's own axes (x to the right, y down); the shadow blur is a Gaussian sigma in pixels.
// Colours are packed 0x00BBGGRR; the top byte is carried but never painted.
#pragma once

#include "geometry/paths/path_flags.h"

#include <cstdint>

class CZM_Preferences;
class CZM_TalvoRegMarksBase;

struct CZM_TalvoImageExportOptions {
    double resolutionX = 96.0;
    double resolutionY = 96.0;
    bool registrationMarks = false;
    /// The marks to draw when registrationMarks is on, already built around the page by the
    /// caller, who owns them; none draws no marks.
    const CZM_TalvoRegMarksBase* markLayout = nullptr;
    bool selectionOnly = false;
    bool transparentBackground = false;
    /// Turn a horizontal page a quarter turn clockwise, its leading edge up, as the cutter takes
    /// the printed sheet in: for the print-and-cut print. Off, the picture shows the page as the
    /// canvas does.
    bool asFedToCutter = false;
    /// Size the image to what the objects (and marks) paint, strokes whole, plus the borders
    /// instead of the whole mat.
    bool crop = false;
    double borderX = 0.0;
    double borderY = 0.0;
    std::uint32_t backgroundColor = 0xFFFFFFFF;
    std::uint32_t shadowColor = 0xFF000000;
    bool dropShadow = false;
    /// Every object casts its own shadow onto the objects drawn before it.
    bool shadowPerObject = false;
    double shadowOffsetX = 0.5;
    double shadowOffsetY = 0.1;
    double shadowOpacity = 0.5;  // 0..1
    double shadowBlur = 5.0;
};

/// Which choices the options window offers; the caller sets them for the file type.
enum class CZM_ImageExportOffer : std::uint32_t {
    None = 0,
    SelectionOnly = 4,
    TransparentBackground = 8,
    SvgAt72Dpi = 16,
};
template <> struct CZM_IsFlagSet<CZM_ImageExportOffer> : std::true_type { };

class CZM_TalvoImageExportSettings {
public:
    /// The resolutions the options windows list, in their order.
    static constexpr int kResolutions[] = {72, 90, 96, 150, 172, 300, 600};

    /// The settings the preferences hold (the export_* keys).
    static CZM_TalvoImageExportSettings FromPreferences(const CZM_Preferences& preferences);

    /// Copies what the renderer reads. The size unit, the SVG choice and the marks themselves are
    /// the caller's business.
    void ToExportOptions(CZM_TalvoImageExportOptions& options) const;

    // Range-checked setters: a refused value answers false and keeps the old one.
    [[nodiscard]] bool SetBorderX(double inches);
    [[nodiscard]] bool SetBorderY(double inches);
    [[nodiscard]] bool SetShadowOffsetX(double inches);
    [[nodiscard]] bool SetShadowOffsetY(double inches);
    [[nodiscard]] bool SetShadowOpacity(double opacity);
    [[nodiscard]] bool SetShadowBlur(double pixels);

    double GetBorderX() const { return borderX_; }
    double GetBorderY() const { return borderY_; }
    double GetShadowOffsetX() const { return shadowOffsetX_; }
    double GetShadowOffsetY() const { return shadowOffsetY_; }
    double GetShadowOpacity() const { return shadowOpacity_; }
    double GetShadowBlur() const { return shadowBlur_; }

    CZM_ImageExportOffer offers = CZM_ImageExportOffer::None;
    int resolution = 72;
    bool registrationMarks = false;
    bool selectionOnly = false;
    bool transparentBackground = false;
    bool svgAt72Dpi = false;
    bool crop = false;
    std::uint32_t backgroundColor = 0xFFFFFFFF;
    std::uint32_t shadowColor = 0xFF000000;
    bool dropShadow = false;
    bool shadowPerObject = false;

private:
    double borderX_ = 0.0;
    double borderY_ = 0.0;
    double shadowOffsetX_ = 0.1;
    double shadowOffsetY_ = 0.1;
    double shadowOpacity_ = 0.5;
    double shadowBlur_ = 5.0;
};
