// CZM_PathNodeRun: storage for the next nodes of a path, taken from the node pool at once. A path
// built while other threads build theirs waits for the pool once, not once a node, and its nodes
// lie side by side. What was not made into nodes goes back when the run takes more or ends.
#pragma once

#include "geometry/paths/path_node.h"

#include <cstddef>
#include <memory>
#include <vector>

class CZM_PathNodeRun {
public:
    CZM_PathNodeRun() = default;
    ~CZM_PathNodeRun();
    CZM_PathNodeRun(const CZM_PathNodeRun&) = delete;
    CZM_PathNodeRun& operator=(const CZM_PathNodeRun&) = delete;

    /// Storage for `count` nodes, what was left going back first. Throws std::bad_alloc.
    void Take(std::size_t count);
    /// A node made as `new CZM_TalvoPathNode(x, y, type, kind)` makes it, in the run's next slot;
    /// in one of its own once the run is used up.
    std::unique_ptr<CZM_TalvoPathNode> Make(double x, double y, CZM_NodeType type = CZM_NodeType::Anchor,
                                            CZM_NodeKind kind = CZM_NodeKind::Cusp);
    /// An unlinked copy of `source`, made as Make makes a node: with `bake` its current point is
    /// its original too, else it keeps the source's original point.
    std::unique_ptr<CZM_TalvoPathNode> Copy(const CZM_TalvoPathNode& source, bool bake);

private:
    void GiveBack() noexcept;

    std::vector<void*> slots_;
    std::size_t next_ = 0;
};
