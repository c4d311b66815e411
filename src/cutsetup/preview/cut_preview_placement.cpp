#include "cutsetup/preview/cut_preview_placement.h"

#include <algorithm>
#include <cmath>

namespace {

/// An affine map of the plane, fixed by where it sends (0, 0), (1, 0) and (0, 1).
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;  // x' = a x + c y + e, y' = b x + d y + f

    static Affine Of(const CZM_CutDeviceMap& map)
    {
        // Probed a design's width apart so that rounding in the map stays negligible.
        constexpr double kProbe = 960.0;
        const CZM_PointD o = map({0.0, 0.0});
        const CZM_PointD x = map({kProbe, 0.0});
        const CZM_PointD y = map({0.0, kProbe});
        return {
            (x.x - o.x) / kProbe, (x.y - o.y) / kProbe, (y.x - o.x) / kProbe, (y.y - o.y) / kProbe, o.x, o.y};
    }
    CZM_PointD Map(CZM_PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Affine Inverse() const
    {
        const double det = a * d - b * c;
        Affine inverse {d / det, -b / det, -c / det, a / det, 0.0, 0.0};
        inverse.e = -(inverse.a * e + inverse.c * f);
        inverse.f = -(inverse.b * e + inverse.d * f);
        return inverse;
    }
};

int Truncate(double value)
{
    return static_cast<int>(std::trunc(value));
}

}  // namespace

CZM_Bounds CZM_CutPreviewCopy::Map(const CZM_Bounds& box) const
{
    const CZM_PointD a = Map(CZM_PointD {box.left, box.top});
    const CZM_PointD b = Map(CZM_PointD {box.right, box.bottom});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::vector<CZM_CutPreviewCopy> ComputeCutPlacement(const CZM_CutPlacementRequest& request,
                                                    const CZM_CutDeviceMap& toDevice)
{
    const Affine device = Affine::Of(toDevice);
    if (std::abs(device.a * device.d - device.b * device.c) < 1e-12) {
        return {};
    }
    const Affine back = device.Inverse();

    // The design's box in the cutter's frame.
    const auto inFrame = [&device](const CZM_Bounds& d) {
        CZM_Bounds box {1e300, 1e300, -1e300, -1e300};
        for (const CZM_PointD corner : {CZM_PointD {d.left, d.top}, CZM_PointD {d.right, d.top},
                                        CZM_PointD {d.left, d.bottom}, CZM_PointD {d.right, d.bottom}}) {
            box.Grow(device.Map(corner));
        }
        return box;
    };
    const CZM_Bounds box = inFrame(request.design);

    // The cut mode's move, as the device computes it from the box (whole steps).
    double originX = 0.0;
    double originY = 0.0;
    switch (request.mode) {
    case CZM_CutPlacementMode::Origin:
        originX = Truncate(0.5 - box.left);
        originY = Truncate(0.5 - box.top);
        break;
    case CZM_CutPlacementMode::Center:
        originX = Truncate(-box.left - (box.right - box.left) * 0.5 + 0.5);
        originY = Truncate(-box.top - (box.bottom - box.top) * 0.5 + 0.5);
        break;
    case CZM_CutPlacementMode::Wysiwyg:
        break;
    }

    // Steps per document unit along each of the cutter's axes, for the gaps.
    const double stepsX = std::hypot(device.a, device.c);
    const double stepsY = std::hypot(device.b, device.d);
    constexpr double kUnitsPerInch = 96.0;
    int columns = 1;
    int rows = 1;
    double stepX = 0.0;
    double stepY = 0.0;
    if (request.copies) {
        columns = std::max(1, request.columns);
        rows = std::max(1, request.rows);
        const CZM_Bounds step = request.copiesDesign ? inFrame(*request.copiesDesign) : box;
        stepX = Truncate((step.right - step.left) + stepsX * request.gapB * kUnitsPerInch);
        stepY = Truncate(stepsY * request.gapA * kUnitsPerInch + (step.bottom - step.top));
        // As placed on the mat, the copies follow the design to the right and down the page.
        if (request.mode == CZM_CutPlacementMode::Wysiwyg) {
            stepX = device.a + device.c < 0.0 ? -stepX : stepX;
            stepY = device.b + device.d < 0.0 ? -stepY : stepY;
        }
    }

    // Mirrored about the box's centre in the cutter's frame; scales in that frame come back to
    // the document's axes through the map, which keeps the axes apart.
    const double mirrorX = request.mirrorHorizontally ? -1.0 : 1.0;
    const double mirrorY = request.mirrorVertically ? -1.0 : 1.0;
    const double centreX = (box.left + box.right) / 2.0;
    const double centreY = (box.top + box.bottom) / 2.0;
    const auto place = [&](CZM_PointD p, double dx, double dy) {
        CZM_PointD q = device.Map(p);
        q.x = centreX + mirrorX * (q.x - centreX) + originX + dx;
        q.y = centreY + mirrorY * (q.y - centreY) + originY + dy;
        return back.Map(q);
    };

    std::vector<CZM_CutPreviewCopy> copies;
    copies.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < columns; ++i) {
            // Each row of copies runs back along the one before.
            const int column = row % 2 == 0 ? i : columns - 1 - i;
            const double dx = row * stepX;
            const double dy = column * stepY;
            const CZM_PointD o = place({0.0, 0.0}, dx, dy);
            const CZM_PointD x = place({1.0, 0.0}, dx, dy);
            const CZM_PointD y = place({0.0, 1.0}, dx, dy);
            copies.push_back({x.x - o.x < 0.0 ? -1.0 : 1.0, y.y - o.y < 0.0 ? -1.0 : 1.0, o.x, o.y});
        }
    }
    return copies;
}
