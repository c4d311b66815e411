/*
 * Allocates outline nodes from the node pool and answers questions about a node from its prev and
 * next links and its current point. The chain searches are plain link walks without an index, so
 * they need a chain that ends in null on both sides and does not loop.
 */
#include "geometry/paths/path_node.h"

#include "geometry/paths/node_pool.h"
#include "geometry/paths/path_node_run.h"

#include <cmath>
#include <new>

// The pool is asked for a slot without a size, so a node must match the slot exactly. A new field
// that changes the node's size stops the build here until the slot size follows.
static_assert(sizeof(CZM_TalvoPathNode) == CZM_NodePool::kSlotSize, "a node fills one pool slot");
static_assert(alignof(CZM_TalvoPathNode) <= CZM_NodePool::kSlotAlignment);

// Sanitizer builds give every node a heap block of its own, so that a stale node pointer is caught
// at its first use rather than when the slot is reused.
#if defined(__SANITIZE_ADDRESS__)
void* CZM_TalvoPathNode::operator new(std::size_t size)
{
    return ::operator new(size);
}

void CZM_TalvoPathNode::operator delete(void* node) noexcept
{
    ::operator delete(node);
}
#else
// The size can be ignored because the class is final: a single new always asks for exactly one
// node.
void* CZM_TalvoPathNode::operator new(std::size_t)
{
    return CZM_NodePool::Allocate();
}

void CZM_TalvoPathNode::operator delete(void* node) noexcept
{
    CZM_NodePool::Release(node);
}
#endif

CZM_TalvoPathNode::CZM_TalvoPathNode(double px, double py, CZM_NodeType nodeType, CZM_NodeKind nodeKind)
    : x(px)
    , y(py)
    , originalX(px)
    , originalY(py)
    , type(nodeType)
    , kind(nodeKind)
{ }

std::unique_ptr<CZM_TalvoPathNode> CZM_TalvoPathNode::Copy(const CZM_TalvoPathNode& source, bool bake)
{
    return CZM_PathNodeRun().Copy(source, bake);
}

CZM_TalvoPathNode::ChainEnd CZM_TalvoPathNode::NearerEnd() const
{
    const CZM_TalvoPathNode* back = this;
    const CZM_TalvoPathNode* ahead = this;
    // For the third node of ten, back reaches the first node after two steps and the walk ends,
    // with seven nodes still ahead. The back side is tested first, so a tie, or a node linked to
    // nothing, answers with first set to true.
    for (;;) {
        if (back->prev == nullptr)
            return {back, true};
        if (ahead->next == nullptr)
            return {ahead, false};
        back = back->prev;
        ahead = ahead->next;
    }
}

CZM_TalvoPathNode* CZM_TalvoPathNode::PrevAnchor() const
{
    for (CZM_TalvoPathNode* node = prev; node != nullptr; node = node->prev) {
        if (!node->IsControlPoint()) {
            return node;
        }
    }
    return nullptr;
}

CZM_TalvoPathNode* CZM_TalvoPathNode::NextAnchor() const
{
    for (CZM_TalvoPathNode* node = next; node != nullptr; node = node->next) {
        if (!node->IsControlPoint()) {
            return node;
        }
    }
    return nullptr;
}

CZM_TalvoPathNode* CZM_TalvoPathNode::GetAnchor() const
{
    if (!IsControlPoint()) {
        return nullptr;
    }
    // In the chain A, c1, c2, B the handle c1 has a control point after it and so falls back to A,
    // while c2 finds B at once. A single control point between two anchors goes to the later one.
    if (next != nullptr && !next->IsControlPoint()) {
        return next;
    }
    if (prev != nullptr && !prev->IsControlPoint()) {
        return prev;
    }
    return nullptr;
}

bool CZM_TalvoPathNode::HasHandles() const
{
    const auto isControl
        = [](const CZM_TalvoPathNode* node) { return node != nullptr && node->IsControlPoint(); };
    // Each second link is read only after isControl has shown the first to be non-null.
    const bool twoBefore = isControl(prev) && isControl(prev->prev);
    const bool twoAfter = isControl(next) && isControl(next->next);
    const bool bothSides = isControl(prev) && isControl(next);
    return twoBefore || twoAfter || bothSides;
}

bool CZM_TalvoPathNode::IsNear(double px, double py) const
{
    // This is a square and not a circle: a point 3 off on both axes still counts, though it is
    // about 4.24 away.
    return std::fabs(x - px) <= 3.0 && std::fabs(y - py) <= 3.0;
}

bool CZM_TalvoPathNode::IsInRect(double left, double top, double width, double height) const
{
    return left <= x && x <= left + width && top <= y && y <= top + height;
}
