// Combining enclosed shapes: counters join their letters, and the sweep finds the same host as
// trying every larger shape in turn.
#include "exchange/object_importer.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Box {
    double left, top, right, bottom;
};

std::unique_ptr<CZM_TalvoObjectShape> Rectangle(const Box& box)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(box.left, box.top, CZM_PathEnd::AsIs);
    paths.LineTo(box.right, box.top);
    paths.LineTo(box.right, box.bottom);
    paths.LineTo(box.left, box.bottom);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// What each child should end as: the indexes, in child order, of the boxes whose paths it holds
/// (its own first). Larger boxes are tried first, and each box joins the first kept one that
/// encloses it.
std::vector<std::vector<int>> Expected(const std::vector<Box>& boxes)
{
    std::vector<int> order(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        order[i] = static_cast<int>(i);
    auto area = [&](int i) { return (boxes[i].right - boxes[i].left) * (boxes[i].bottom - boxes[i].top); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area(a) > area(b); });
    std::vector<int> kept;
    std::vector<std::vector<int>> held(boxes.size());
    std::vector<bool> gone(boxes.size(), false);
    for (int i : order) {
        held[i].push_back(i);
        const Box& b = boxes[i];
        for (int k : kept) {
            const Box& o = boxes[k];
            if (b.left >= o.left && b.right <= o.right && b.top >= o.top && b.bottom <= o.bottom) {
                held[k].push_back(i);
                gone[i] = true;
                break;
            }
        }
        if (!gone[i])
            kept.push_back(i);
    }
    std::vector<std::vector<int>> result;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (!gone[i])
            result.push_back(held[i]);
    return result;
}

using Edges = std::array<double, 4>;

/// Combines the boxes and tells, per child left, the edges of its paths in order.
std::vector<std::vector<Edges>> Combined(const std::vector<Box>& boxes)
{
    CZM_TalvoObjectGroup group;
    for (const Box& box : boxes)
        group.AddChild(Rectangle(box));
    CZM_TalvoObjectImporter::CombineEnclosedShapes(group);
    std::vector<std::vector<Edges>> result;
    for (const auto& child : group.Children()) {
        std::vector<Edges> edges;
        const CZM_TalvoPathList& paths = child->GetPathList();
        for (int p = 0; p < paths.GetPathCount(); ++p) {
            const CZM_Bounds b = paths.GetPath(p)->ComputeTightBounds();
            edges.push_back({b.left, b.top, b.right, b.bottom});
        }
        result.push_back(edges);
    }
    return result;
}

std::vector<std::vector<Edges>> EdgesOf(const std::vector<Box>& boxes,
                                        const std::vector<std::vector<int>>& held)
{
    std::vector<std::vector<Edges>> result;
    for (const auto& group : held) {
        std::vector<Edges> edges;
        for (int i : group)
            edges.push_back({boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom});
        result.push_back(edges);
    }
    return result;
}

TEST(CombineEnclosedShapes, CountersNestedAndTiedBoxesJoinTheFirstLargerEnclosingShape)
{
    const std::vector<Box> boxes = {
        {20, 20, 30, 30},  // a counter listed before its letter
        {0, 0, 100, 100},  // the letter
        {0, 0, 10, 10},  // shares the letter's left and top edges
        {40, 40, 60, 60},  // inside the letter
        {45, 45, 55, 55},  // inside that one: still joins the letter
        {200, 0, 210, 10},  // on its own
        {200, 0, 210, 10},  // the same box again: joins the first
    };
    ASSERT_EQ(Combined(boxes), EdgesOf(boxes, Expected(boxes)));
    EXPECT_EQ(Combined(boxes).size(), 2u);
}

TEST(CombineEnclosedShapes, TheSweepAgreesWithTryingEveryLargerShape)
{
    std::mt19937 random(7);
    // Coarse coordinates make shared edges and equal boxes common.
    std::uniform_int_distribution<int> corner(0, 40);
    std::uniform_int_distribution<int> side(1, 25);
    for (int round = 0; round < 40; ++round) {
        std::vector<Box> boxes;
        for (int i = 0; i < 60; ++i) {
            const double left = corner(random), top = corner(random);
            boxes.push_back({left, top, left + side(random), top + side(random)});
        }
        ASSERT_EQ(Combined(boxes), EdgesOf(boxes, Expected(boxes))) << "round " << round;
    }
}

}  // namespace
