// Splitting paths at their selected nodes.
#include "../document_fixtures.h"

#include "document/operations/object_split.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"

#include <gtest/gtest.h>

namespace {

/// The anchors of every path as "x,y x,y | x,y ...", paths apart by " | ".
std::string Anchors(const CZM_TalvoObject& object)
{
    std::string out;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        if (!out.empty())
            out += " | ";
        bool first = true;
        for (const auto& node : path->Nodes()) {
            // Curve handles are skipped, so a curved path lists just the points it passes through.
            if (!node->IsAnchor())
                continue;
            // The cast drops the fraction, so 9.99 would print as 9; whole-number coordinates keep
            // the expected strings exact.
            out += (first ? "" : " ") + std::to_string(static_cast<int>(node->x)) + ","
                + std::to_string(static_cast<int>(node->y));
            first = false;
        }
    }
    return out;
}

// The first point opens the path and each later one adds a straight segment; the closing edge
// comes from the path end, so callers don't repeat the first point.
std::unique_ptr<CZM_TalvoObjectShape> Polyline(std::initializer_list<std::pair<double, double>> points,
                                               bool closed)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(x, y);
        first = false;
    }
    paths.EndPath(closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
    shape->SetName("Edge");
    return shape;
}

// Marks nodes of the object's first path. Indices count from 0 and aren't range-checked, so the
// path must exist and hold them.
void SelectNodes(CZM_TalvoObject& object, std::initializer_list<int> indices)
{
    CZM_TalvoPath* path = object.GetPathList().GetPath(0);
    for (const int i : indices)
        path->Nodes()[static_cast<std::size_t>(i)]->selected = true;
}

TEST(ObjectSplit, ClosedSquareAtTwoCornersGivesTheStretchAndTheRest)
{
    auto square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Nodes 1 and 3 are the corners 10,0 and 0,10.
    SelectNodes(*square, {1, 3});
    CZM_SplitResult parts;
    ASSERT_EQ(SplitObjectAtSelectedNodes(parts, square.get()), CZM_SplitStatus::Done);
    ASSERT_NE(parts.first, nullptr);
    // The second part is the stretch between the cuts. Both cut corners appear in both parts, and
    // the first part's closing edge is spelled out as 0,10 0,0.
    EXPECT_EQ(Anchors(*parts.second), "10,0 10,10 0,10");
    EXPECT_EQ(Anchors(*parts.first), "0,0 10,0 | 0,10 0,0");
    EXPECT_EQ(std::string_view(parts.first->GetName()), "Edge (Split 1)");
    EXPECT_EQ(std::string_view(parts.second->GetName()), "Edge (Split 2)");
}

TEST(ObjectSplit, FailuresNameTheirCause)
{
    CZM_SplitResult parts;
    EXPECT_EQ(SplitObjectAtSelectedNodes(parts, nullptr), CZM_SplitStatus::NoObject);
    auto three = Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, false);
    // Three inner nodes are refused, whereas the two above were accepted.
    SelectNodes(*three, {1, 2, 3});
    EXPECT_EQ(SplitObjectAtSelectedNodes(parts, three.get()), CZM_SplitStatus::TooManySelected);
    auto atStart = Polyline({{0, 0}, {10, 0}, {20, 0}}, false);
    // A cut at the open path's first node has no segment before it.
    SelectNodes(*atStart, {0});
    EXPECT_EQ(SplitObjectAtSelectedNodes(parts, atStart.get()), CZM_SplitStatus::TooFewAnchors);
    // One result went through all three failed calls and still holds no part.
    EXPECT_EQ(parts.first, nullptr);
    EXPECT_EQ(parts.second, nullptr);
}

}  // namespace
