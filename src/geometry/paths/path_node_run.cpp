/*
 * Takes raw slots in one batch and constructs nodes in them in order. Slots before next_ belong to
 * the unique_ptrs handed out; those from next_ on are still the run's and are the only ones
 * GiveBack releases.
 */
#include "geometry/paths/path_node_run.h"

#include "geometry/paths/node_pool.h"
#include "geometry/paths/node_reserve.h"

#include <new>

CZM_PathNodeRun::~CZM_PathNodeRun()
{
    GiveBack();
}

void CZM_PathNodeRun::Take(std::size_t count)
{
    GiveBack();
    slots_.resize(count);
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds give every node a heap block of its own (path_node.cpp).
    for (void*& slot : slots_)
        slot = CZM_TalvoPathNode::operator new(sizeof(CZM_TalvoPathNode));
#else
    try {
        if (!CZM_NodeReserve::Take(slots_))
            CZM_NodePool::Allocate(slots_);
    } catch (...) {
        // After a failed take the slots hold nothing to release, so the list is emptied before the
        // destructor or the next Take can run GiveBack over it.
        slots_.clear();
        throw;
    }
#endif
}

void CZM_PathNodeRun::GiveBack() noexcept
{
    for (; next_ < slots_.size(); ++next_)
        CZM_TalvoPathNode::operator delete(slots_[next_]);
    slots_.clear();
    next_ = 0;
}

std::unique_ptr<CZM_TalvoPathNode> CZM_PathNodeRun::Make(double x, double y, CZM_NodeType type,
                                                         CZM_NodeKind kind)
{
    // This also covers a run that never took anything, where both sides are 0.
    if (next_ == slots_.size())
        return std::make_unique<CZM_TalvoPathNode>(x, y, type, kind);
    return std::unique_ptr<CZM_TalvoPathNode>(::new (slots_[next_++]) CZM_TalvoPathNode(x, y, type, kind));
}

std::unique_ptr<CZM_TalvoPathNode> CZM_PathNodeRun::Copy(const CZM_TalvoPathNode& source, bool bake)
{
    std::unique_ptr<CZM_TalvoPathNode> copy = Make(source.x, source.y, source.type, source.kind);
    // Make has already set the original point to the current one, which is the baked result.
    if (!bake) {
        copy->originalX = source.originalX;
        copy->originalY = source.originalY;
    }
    return copy;
}
