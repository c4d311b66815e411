// Pictures the importers make of what the model cannot hold as outlines (a mix, a mask, a
// filter, a smooth shading): a canvas over an area of the page at print resolution on which
// objects are drawn as they print, and the picture object made of it or of pixels painted
// otherwise, which is printed and never cut.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"
#include "geometry/math/point.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"

#include <memory>
#include <span>

class CZM_Image;

/// An ARGB canvas (premultiplied, transparent at first) over an area of the page, in pixels of
/// `kResolution` per inch, no side over `kMaxSide`.
class CZM_PrintedCanvas {
public:
    static constexpr double kResolution = 150.0;
    static constexpr int kMaxSide = 4096;

    /// The canvas over `area` (internal units); null when the area is empty, not finite, or
    /// larger than the largest side allows, or when its pixels cannot be had. Past `maxPixels`
    /// pixels (0: no such bound) the canvas takes a coarser resolution that keeps within them.
    static std::unique_ptr<CZM_PrintedCanvas> Over(const CZM_Bounds& area, double maxPixels = 0);

    CZM_DrawContext& Context() { return context_; }
    const CZM_Bounds& Area() const { return area_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Pixels per internal unit.
    double Scale() const { return scale_; }
    /// Pixels per inch.
    double Resolution() const { return scale_ * CZM_TalvoObject::kUnitsPerInch; }

    /// Draws the object as it prints (fills, strokes, pictures, contents), in page units.
    void Draw(CZM_TalvoObject& object);
    /// Sets the context's transform to page units for drawing of the caller's own; Restore ends it.
    void BeginPageUnits();
    void Restore();

    /// The canvas as a picture object placed over its area, printed and never cut; null when the
    /// picture cannot be stored.
    std::unique_ptr<CZM_TalvoObject> TakePicture();

private:
    CZM_PrintedCanvas(const CZM_Bounds& area, int width, int height, double scale);

    CZM_Bounds area_;
    int width_;
    int height_;
    double scale_;
    CZM_DrawContext context_;
};

/// A picture object of the pixels (32-bit RGBA), laid on the page by `toPage` (pixel space to
/// internal units), at `opacity`, printed and never cut; null when it cannot be stored.
std::unique_ptr<CZM_TalvoObject> NewPrintedPicture(const CZM_Image& pixels, const CZM_Matrix& toPage,
                                                   double opacity);

/// The upright box of the points (a turned rectangle's corners), for a picture's area; empty
/// (right below left) for none.
CZM_Bounds BoxOfPoints(std::span<const CZM_PointD> points);
