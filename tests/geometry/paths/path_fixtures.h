// Small builders shared by the outline tests.
#pragma once

#include "geometry/paths/path.h"
#include "geometry/paths/path_list_owner.h"

#include <initializer_list>
#include <memory>

namespace marlo::test {

/// An open polyline through the points.
inline std::unique_ptr<CZM_TalvoPath> Polyline(std::initializer_list<CZM_PointD> points)
{
    auto path = std::make_unique<CZM_TalvoPath>();
    bool first = true;
    for (const CZM_PointD point : points) {
        if (first) {
            path->StartAt(point.x, point.y);
            first = false;
        } else {
            path->LineTo(point.x, point.y);
        }
    }
    return path;
}

/// A closed axis-aligned square with its top-left corner at (x, y), bounds computed.
inline std::unique_ptr<CZM_TalvoPath> Square(double x, double y, double side)
{
    auto path = Polyline({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
    path->Close();
    path->RecomputeBounds();
    return path;
}

/// A closed circle of four cubics, bounds computed.
inline std::unique_ptr<CZM_TalvoPath> Circle(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    auto path = std::make_unique<CZM_TalvoPath>();
    path->StartAt(cx - r, cy);
    path->CurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    path->CurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    path->CurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    path->CurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    path->SetClosed(true);
    path->RecomputeBounds();
    return path;
}

/// Counts what a path list tells its object.
class RecordingOwner : public CZM_TalvoPathListOwner {
public:
    void RestoreBoundsFromPaths() override { ++boundsCalls; }
    void NotifyPathGroup() override { ++outlineCalls; }
    std::uint32_t GetStrokeColor() const override { return strokeColor; }

    int boundsCalls = 0;
    int outlineCalls = 0;
    std::uint32_t strokeColor = 0x0000ff;
};

}  // namespace marlo::test
