// Helpers shared by the editing tests: link checks and small paths with curves.
#pragma once

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace marlo::test {

/// Every node links to its neighbours in vector order and is its path's; a path starts with an
/// anchor, every cubic has exactly two control points, and a closed path ends on its start.
inline ::testing::AssertionResult LinksValid(const CZM_TalvoPath& path)
{
    const auto& nodes = path.Nodes();
    int controlsInARow = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const CZM_TalvoPathNode& node = *nodes[i];
        if (!path.Holds(&node)) {
            return ::testing::AssertionFailure() << "node " << i << " names another path";
        }
        if (node.prev != (i > 0 ? nodes[i - 1].get() : nullptr)
            || node.next != (i + 1 < nodes.size() ? nodes[i + 1].get() : nullptr)) {
            return ::testing::AssertionFailure() << "node " << i << " is linked out of order";
        }
        controlsInARow = node.IsControlPoint() ? controlsInARow + 1 : 0;
        if (controlsInARow > 2
            || (node.IsAnchor() && i > 0 && nodes[i - 1]->IsControlPoint()
                && (i < 2 || !nodes[i - 2]->IsControlPoint()))) {
            return ::testing::AssertionFailure() << "node " << i << " breaks a cubic";
        }
    }
    if (!nodes.empty() && (nodes.front()->IsControlPoint() || nodes.back()->IsControlPoint())) {
        return ::testing::AssertionFailure() << "the path starts or ends with a control point";
    }
    if (path.IsClosed() && !nodes.empty()
        && (nodes.front()->Point() != nodes.back()->Point()
            || nodes.front()->OriginalPoint() != nodes.back()->OriginalPoint())) {
        return ::testing::AssertionFailure() << "a closed path whose ends part";
    }
    return ::testing::AssertionSuccess();
}

/// The node types as a string: 'A' for an anchor, 'c' for a control point.
inline std::string Shape(const CZM_TalvoPath& path)
{
    std::string shape;
    for (const auto& node : path.Nodes()) {
        shape += node->IsAnchor() ? 'A' : 'c';
    }
    return shape;
}

inline CZM_PointD At(const CZM_TalvoPath& path, int index)
{
    return path.GetNode(index)->Point();
}

}  // namespace marlo::test
