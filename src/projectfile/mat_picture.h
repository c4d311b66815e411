// CZM_TalvoMatPicture: the picture of an empty cutting mat that a project file can carry as its
// preview: the frame, the one-inch grid, the cuttable area as a dashed rectangle, quarter-inch
// ruler ticks, inch numbers on all four sides, the feed-direction arrow and a corner mark. It is
// drawn at its natural size (96 pixels per inch times the factor) and written fitted into the
// preview box.
#pragma once

#include "objects/draw/draw_context.h"

#include <filesystem>

/// What the document tells the mat picture: the margins of the cuttable area (inches, taken on
/// both sides) and whether the mat stands vertically (orientation 1).
struct ZM_MatPictureSetup {
    double cutAreaLeft = 0.0;
    double cutAreaTop = 0.0;
    bool vertical = false;
};

class CZM_TalvoMatPicture {
public:
    CZM_TalvoMatPicture() = default;
    CZM_TalvoMatPicture(const CZM_TalvoMatPicture&) = delete;
    CZM_TalvoMatPicture& operator=(const CZM_TalvoMatPicture&) = delete;

    void SetFactor(double factor) { factor_ = factor; }

    /// Sizes the picture for the mat (whole inches; landscape puts the width across) and paints
    /// it. False when the surface cannot be made.
    [[nodiscard]] bool Render(double matWidthInches, double matHeightInches, bool landscape,
                              const ZM_MatPictureSetup& setup);
    /// The picture as a PNG fitted into width x height, keeping its aspect; empty on failure.
    std::vector<std::uint8_t> EncodePng(int width, int height);

    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    CZM_DrawContext& Surface() { return surface_; }

    // Colours, packed 0x00BBGGRR as the drawing context takes them.
    static constexpr std::uint32_t kBackground = 0xFFDBF8FF;
    static constexpr std::uint32_t kOutline = 0xFF000000;
    static constexpr std::uint32_t kMat = 0xFFEADAC3;
    static constexpr std::uint32_t kGridArea = 0xFFFFFFFF;
    static constexpr std::uint32_t kMarks = 0xFFC5A272;

private:
    /// The grid area, inside the frame bands.
    ZM_ImageRect GridArea() const;
    double PixelsPerInch() const { return 96.0 * factor_; }

    void Paint(const ZM_MatPictureSetup& setup);
    void DrawGrid(const ZM_ImageRect& grid);
    void DrawCutArea(const ZM_ImageRect& grid, const ZM_MatPictureSetup& setup);
    void DrawTicks(const ZM_ImageRect& grid);
    void DrawNumbers(const ZM_ImageRect& grid);
    void DrawArrowAndCorner(const ZM_ImageRect& grid, const ZM_MatPictureSetup& setup);
    void FillTriangle(double x0, double y0, double x1, double y1, double x2, double y2);

    CZM_DrawContext surface_;
    int columns_ = 0;
    int rows_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bandA_ = 0;  // outer margin
    int bandB_ = 0;  // tan band
    int bandC_ = 0;  // ruler band
    int tickLength_ = 6;  // pixels, whatever the factor
    int numberSize_ = 0;
    double factor_ = 1.0;
};
