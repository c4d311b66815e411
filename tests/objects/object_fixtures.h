// Small object trees for the object tests: rectangles and polygons in internal units.
#pragma once

#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace marlo::test {

/// A closed polygon shape through the points (internal units).
inline std::unique_ptr<CZM_TalvoObjectShape> MakePolygon(std::initializer_list<CZM_PointD> points)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    bool first = true;
    for (const CZM_PointD& point : points) {
        if (first)
            paths.MoveTo(point.x, point.y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(point.x, point.y);
        first = false;
    }
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// An axis-aligned rectangle shape (internal units).
inline std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double right, double bottom)
{
    return MakePolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

/// An outline through the points (inches), open or closed, stroked `width` inches wide with the
/// join, cap and mitre limit given.
inline std::unique_ptr<CZM_TalvoObjectShape>
MakeStrokedInches(const std::vector<std::pair<double, double>>& points, bool closed, double width,
                  CZM_LineJoin join, CZM_LineCap cap, double miter)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(points[0].first * k, points[0].second * k, CZM_PathEnd::AsIs);
    for (std::size_t i = 1; i < points.size(); ++i)
        paths.LineTo(points[i].first * k, points[i].second * k);
    paths.EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_TRUE(shape->SetStrokeWidth(width * k));
    shape->SetStrokeJoin(join);
    shape->SetStrokeCap(cap);
    EXPECT_TRUE(shape->SetStrokeMiter(miter));
    return shape;
}

/// The hull and tight boxes of a container's children united in turn, as one pass unites them:
/// a child with an empty hull passed over, the first other one taken as it is.
inline std::pair<CZM_Bounds, CZM_Bounds> UnitedInTurn(const CZM_TalvoObject& container)
{
    bool any = false;
    CZM_Bounds hull;
    CZM_Bounds tight;
    for (const auto& child : container.Children()) {
        if (child->GetHullBox().IsAllZero())
            continue;
        if (!any) {
            hull = child->GetHullBox();
            tight = child->GetTightBox();
            any = true;
        } else {
            hull.Unite(child->GetHullBox());
            tight.Unite(child->GetTightBox());
        }
    }
    return {hull, tight};
}

inline std::unique_ptr<CZM_TalvoObjectGroup> MakeGroup()
{
    return std::make_unique<CZM_TalvoObjectGroup>();
}

/// A root holding a square aside and, in itself or in a folder, five squares: one on each side
/// of their union ({0, 10, 5, 20} left, then right, top and bottom) and one inside it, for the
/// tests of the boxes a container keeps after one of its children changes.
struct SidesPage {
    explicit SidesPage(bool inFolder)
    {
        (void)root.AddChild(MakeRect(-50, -50, -40, -40));
        container = inFolder ? root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>()) : &root;
        const CZM_Bounds boxes[]
            = {{0, 10, 5, 20}, {95, 10, 100, 20}, {40, 0, 50, 5}, {40, 95, 50, 100}, {40, 40, 60, 60}};
        for (const CZM_Bounds& b : boxes)
            squares.push_back(container->AddChild(MakeRect(b.left, b.top, b.right, b.bottom)));
    }
    /// Whether the container's and the root's boxes are those uniting every child gives.
    ::testing::AssertionResult UnitedAsEveryChild()
    {
        const CZM_Bounds kept[]
            = {container->GetHullBox(), container->GetTightBox(), root.GetHullBox(), root.GetTightBox()};
        container->UnionChildBounds(false);
        root.UnionChildBounds(false);
        const CZM_Bounds united[]
            = {container->GetHullBox(), container->GetTightBox(), root.GetHullBox(), root.GetTightBox()};
        for (int i = 0; i < 4; ++i)
            if (kept[i] != united[i])
                return ::testing::AssertionFailure() << "box " << i << " differs from the union";
        return ::testing::AssertionSuccess();
    }
    CZM_TalvoObjectRoot root;
    CZM_TalvoObject* container = nullptr;
    std::vector<CZM_TalvoObject*> squares;
};

}  // namespace marlo::test
