// Function-based and mesh shadings painted as they are, for the printed pictures the importers
// make of them: the model holds no such fill, so each comes in as a picture of the pixels the
// shading paints over the area it shows in.
#pragma once

#include "exchange/shading_mesh.h"
#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CZM_Image;

/// The pixels a shading picture is painted in: over an upright area of the page at
/// `kResolution` per inch, so that where no clip trims it its edge prints as sharp as a printer's
/// dots, coarser where that would pass `kMaxPixels` (a square of 6.7 inches at full resolution).
struct CZM_ShadingGrid {
    static constexpr double kResolution = 300.0;
    static constexpr double kMaxPixels = 4'000'000.0;
    static constexpr int kMaxSide = 4096;

    int width = 0;
    int height = 0;
    /// Pixels per inch.
    double resolution = kResolution;
    /// Page units to pixels, and back (pixels to page units).
    CZM_Matrix toPixels;
    CZM_Matrix toPage;

    /// The grid over `area`, in page units of which `unitsPerInch` make an inch; with `yUp` the
    /// page's y runs up (PostScript's device space) and the first row is the area's top.
    /// Nothing for an empty or unbounded area.
    static std::optional<CZM_ShadingGrid> Over(const CZM_Bounds& area, double unitsPerInch, bool yUp);
};

/// A function-based shading (its colour a function of a point of its domain) or a mesh
/// shading, ready to paint through any placement.
class CZM_ShadingPicture {
public:
    /// A colour (0xRRGGBB) at a point of a function-based shading's domain, or at a mesh
    /// function's parameter; nothing where the function gives none.
    using PointColor = std::function<std::optional<std::uint32_t>(double, double)>;
    using ParameterColor = std::function<std::optional<std::uint32_t>(double)>;

    /// A function-based shading over `domain` (x0 x1 y0 y1), placed in shading space by `matrix`.
    static CZM_ShadingPicture OfFunction(const std::array<double, 4>& domain, const CZM_Matrix& matrix,
                                         PointColor colorAt);
    /// A mesh whose vertex colours are red, green and blue, or, with `function`, parameters from
    /// t0 to t1 that the function turns into colours per pixel.
    static CZM_ShadingPicture OfMesh(CZM_MeshShading mesh, const ParameterColor& function = {},
                                     double t0 = 0.0, double t1 = 1.0);

    /// Paints only inside this box of shading space (left, bottom, right, top in any order).
    void SetBox(const std::array<double, 4>& box) { box_ = box; }
    /// What a shading pattern's fill paints where the shading does not (0xRRGGBB).
    void SetBackground(std::uint32_t rgb) { background_ = rgb; }
    bool HasBackground() const { return background_.has_value(); }

    /// Whether it paints anything at all: a mesh with no triangle or patch does not.
    bool Paints() const;
    /// The mean of its colours (0xRRGGBB), for views and outlines that show one colour.
    std::optional<std::uint32_t> MeanColor() const;
    /// The upright box of what it paints, shading space placed by `toPage`; nothing when empty.
    std::optional<CZM_Bounds> Extent(const CZM_Matrix& toPage) const;

    /// Paints the pixels of the grid (32-bit RGBA, opaque where painted, clear elsewhere), the
    /// shading placed on the page by `toPage`; `withBackground` paints the background first.
    /// False when the picture cannot be had.
    [[nodiscard]] bool Paint(const CZM_Matrix& toPage, const CZM_ShadingGrid& grid, bool withBackground,
                             CZM_Image& picture) const;

private:
    CZM_ShadingPicture() = default;

    class Raster;
    void PaintFunction(const CZM_Matrix& toPixels, Raster& raster) const;
    void PaintMesh(const CZM_Matrix& toPixels, Raster& raster) const;

    // A function-based shading.
    std::array<double, 4> domain_ {};
    CZM_Matrix matrix_;
    PointColor colorAt_;
    // A mesh.
    bool mesh_ = false;
    CZM_MeshShading triangles_;
    /// A mesh function's colours (0xRRGGBB, or kNoColor) at even steps from t0 to t1.
    std::vector<std::uint32_t> ramp_;
    double t0_ = 0.0;
    double t1_ = 1.0;

    std::optional<std::array<double, 4>> box_;
    std::optional<std::uint32_t> background_;
};
