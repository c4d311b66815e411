// The walk over a node sequence that bounds, transforms, measures and hit-tests a path: control
// points before the first anchor are skipped; then each control point opens a cubic of three nodes
// (two controls and the end anchor) and each anchor is a line. A control point with fewer than
// three nodes from it on ends the walk.
#pragma once

#include "geometry/paths/path_node.h"

#include <cstddef>
#include <memory>
#include <vector>

/// Calls onStart(first anchor), then onLine(from, to) or onCubic(from, c1, c2, to) per segment.
/// Returns false when the path has no anchor (nothing was called).
template <typename OnStart, typename OnLine, typename OnCubic>
bool WalkSegments(const std::vector<std::unique_ptr<CZM_TalvoPathNode>>& nodes, OnStart&& onStart,
                  OnLine&& onLine, OnCubic&& onCubic)
{
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControlPoint()) {
        ++i;
    }
    if (i == nodes.size()) {
        return false;
    }
    CZM_TalvoPathNode* current = nodes[i].get();
    onStart(*current);
    ++i;
    while (i < nodes.size()) {
        CZM_TalvoPathNode* node = nodes[i].get();
        if (node->IsControlPoint()) {
            if (i + 2 >= nodes.size()) {
                break;
            }
            CZM_TalvoPathNode* end = nodes[i + 2].get();
            onCubic(*current, *node, *nodes[i + 1], *end);
            current = end;
            i += 3;
        } else {
            onLine(*current, *node);
            current = node;
            ++i;
        }
    }
    return true;
}
