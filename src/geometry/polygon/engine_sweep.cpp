/*
 * Keeps the state of a sweep over shape edges on rounded points. FromShape makes the rounded copy
 * of a shape; nodes for the edges in the sweep stand in an AVL tree that is also linked left to
 * right, and a predicted crossing of two neighbours waits as an event in a heap. Nodes and events
 * point at each other and edges point back at their node, so insertion and removal first drop the
 * events they make stale. Nodes and events live in arrays sized once, so pointers to them hold
 * until a removal moves the last node.
 */
#include "geometry/polygon/engine_sweep.h"

#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>

namespace {

double Cross(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.y - a.y * b.x;
}
double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}

// A zero has no sign here, so an end lying exactly on the other line goes to the touching cases of
// ComputeIntersection.
bool OppositeSigns(double a, double b)
{
    return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0);
}

}  // namespace

// Points and edges keep their order, so the shape's indices are valid in the source too.
// Directions are taken from the rounded points, not from the shape's own dx and dy.
EngineSweepSource EngineSweepSource::FromShape(const EngineShape& shape)
{
    EngineSweepSource source;
    for (const EngineShapePoint& p : shape.Points())
        source.points.push_back({EngineShape::RoundToGrid(p.x), EngineShape::RoundToGrid(p.y)});
    // Counts, per point, the queued events of edges whose lower end it is. An event whose two
    // edges both end there counts twice.
    source.pending.assign(source.points.size(), 0);
    for (const EngineShapeEdge& e : shape.Edges()) {
        EngineSweepEdge edge;
        edge.start = e.start;
        edge.end = e.end;
        edge.roundedStart = source.points[static_cast<std::size_t>(e.start)];
        edge.roundedEnd = source.points[static_cast<std::size_t>(e.end)];
        const CZM_PointD v = edge.roundedEnd - edge.roundedStart;
        const double length = std::sqrt(v.x * v.x + v.y * v.y);
        // Steepness without direction: (3, 4) and (3, -4) both give 4 / 5 = 0.8. An edge whose
        // ends round to one point gets 0 instead of a division by zero.
        edge.sine = length > 0.0 ? std::fabs(v.y / length) : 0.0;
        source.edges.push_back(edge);
    }
    return source;
}

// --- Event queue ---------------------------------------------------------------------------------

EngineSweepEventQueue::EngineSweepEventQueue(int capacity)
    : slots_(static_cast<std::size_t>(std::max(capacity, 0)))
{
    // Heap, free list and nodes hold pointers into slots_, so it must not be resized later.
    // Filling the list backwards makes Push hand out the first slot first.
    free_.reserve(slots_.size());
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
        free_.push_back(&*it);
    heap_.reserve(slots_.size());
}

// Takes heap positions, not events. Smaller y goes first, then smaller x; for two events at one
// position neither is before the other.
bool EngineSweepEventQueue::Before(int a, int b) const
{
    const CZM_PointD& p = heap_[a]->position;
    const CZM_PointD& q = heap_[b]->position;
    return p.y < q.y || (p.y == q.y && p.x < q.x);
}

// Moves within the heap go through here, because Remove finds an event by its heapPosition instead
// of searching.
void EngineSweepEventQueue::Place(int position, EngineSweepEvent* event)
{
    heap_[position] = event;
    event->heapPosition = position;
}

void EngineSweepEventQueue::SiftUp(int position)
{
    while (position > 0) {
        const int parent = (position - 1) / 2;
        if (!Before(position, parent))
            break;
        EngineSweepEvent* moved = heap_[parent];
        Place(parent, heap_[position]);
        Place(position, moved);
        position = parent;
    }
}

void EngineSweepEventQueue::SiftDown(int position)
{
    const int count = Count();
    for (;;) {
        int smallest = position;
        // The second child is compared with the winner so far, so the smallest of the three moves
        // up; raising the larger child would break the order between the siblings.
        for (const int child : {2 * position + 1, 2 * position + 2})
            if (child < count && Before(child, smallest))
                smallest = child;
        if (smallest == position)
            return;
        EngineSweepEvent* moved = heap_[smallest];
        Place(smallest, heap_[position]);
        Place(position, moved);
        position = smallest;
    }
}

// Answers null and changes nothing when no slot is free. The links on the facing sides of the two
// nodes are overwritten, so an earlier event between them has to be removed first.
EngineSweepEvent* EngineSweepEventQueue::Push(EngineSweepNode* left, EngineSweepNode* right,
                                              CZM_PointD position, double leftParameter,
                                              double rightParameter)
{
    if (free_.empty())
        return nullptr;
    EngineSweepEvent* event = free_.back();
    free_.pop_back();
    *event = {left, right, position, leftParameter, rightParameter, -1};
    heap_.push_back(event);
    event->heapPosition = Count() - 1;
    SiftUp(event->heapPosition);
    left->rightEvent = event;
    right->leftEvent = event;
    // Remove subtracts through the edges the nodes carry at that time, so the counts stay right
    // only if a node keeps its edge while it has an event.
    ++left->source->pending[static_cast<std::size_t>(left->Edge().LowerEnd())];
    ++right->source->pending[static_cast<std::size_t>(right->Edge().LowerEnd())];
    return event;
}

// Null and already removed events are ignored, so a node's link can be passed unchecked. A link is
// cleared only while it still names this event.
void EngineSweepEventQueue::Remove(EngineSweepEvent* event)
{
    if (!event || event->heapPosition < 0)
        return;
    if (event->left->rightEvent == event)
        event->left->rightEvent = nullptr;
    if (event->right->leftEvent == event)
        event->right->leftEvent = nullptr;
    --event->left->source->pending[static_cast<std::size_t>(event->left->Edge().LowerEnd())];
    --event->right->source->pending[static_cast<std::size_t>(event->right->Edge().LowerEnd())];

    const int position = event->heapPosition;
    EngineSweepEvent* last = heap_.back();
    heap_.pop_back();
    event->heapPosition = -1;
    free_.push_back(event);
    // The last event fills the hole. It may come from another branch and belong above or below
    // this place, so both directions are tried; at most one moves it.
    if (last != event) {
        Place(position, last);
        SiftUp(position);
        SiftDown(last->heapPosition);
    }
}

std::optional<EngineSweepEvent> EngineSweepEventQueue::Extract()
{
    if (heap_.empty())
        return std::nullopt;
    EngineSweepEvent* top = heap_.front();
    // Copied first, because Remove frees the slot for the next Push.
    const EngineSweepEvent copy = *top;
    Remove(top);
    return copy;
}

// --- Nodes ---------------------------------------------------------------------------------------

EngineSweepNodeList::EngineSweepNodeList(int capacity, EngineSweepEventQueue& events)
    : nodes_(static_cast<std::size_t>(std::max(capacity, 0)))
    , events_(events)
{ }

// Answers null when the list is full. The slot may have held a removed node, so it is reset; the
// node joins the tree later, through Insert or InsertAt.
EngineSweepNode* EngineSweepNodeList::Add(EngineSweepSource& source, int edge, int startPoint)
{
    if (count_ >= static_cast<int>(nodes_.size()))
        return nullptr;
    EngineSweepNode* node = &nodes_[static_cast<std::size_t>(count_++)];
    *node = EngineSweepNode();
    EngineSweepNode::ConvertTo(node, source, edge, startPoint);
    return node;
}

// Binds the node to an edge and leaves its place in the tree and its events alone.
void EngineSweepNode::ConvertTo(EngineSweepNode* node, EngineSweepSource& source, int edge, int startPoint)
{
    node->source = &source;
    node->edge = edge;
    node->startPoint = startPoint;
    node->downward = node->Edge().StartIsUpper();
    node->Edge().node = node;
}

EngineSweepNode* EngineSweepNodeList::Leftmost() const
{
    EngineAvlNode* node = root_;
    while (node && node->leftChild)
        node = node->leftChild;
    return static_cast<EngineSweepNode*>(node);
}

// Descends to the gap where the new edge belongs at the point. Where a child is missing, the
// neighbour link on that side gives the gap's other node. An empty list gives two nulls.
EngineSweepGap EngineSweepNode::Find(const EngineSweepNodeList& list, CZM_PointD point,
                                     const EngineSweepNode& newNode)
{
    using Position = EngineAvlNode::Position;
    EngineSweepNode* current = list.Root();
    while (current) {
        const EngineSweepEdge& edge = current->Edge();
        const CZM_PointD f = edge.Downward();
        // Negative is left of the edge, positive right. For a start of (2, 0) and direction (0,
        // 4), point (5, 1) gives 3 * 4 - 1 * 0 = 12: go right.
        double h = (point.x - edge.roundedStart.x) * f.y - (point.y - edge.roundedStart.y) * f.x;
        if (std::fabs(h) < 1e-6) {
            const CZM_PointD l = newNode.Edge().Downward();
            h = Cross(f, l);
            if (h == 0.0)
                h = Dot(f, l);
            if (h == 0.0)
                return {Position::After, current, current->Right()};
        }
        if (h < 0.0) {
            if (!current->leftChild) {
                EngineSweepNode* left = current->Left();
                return {left ? Position::Between : Position::Leftmost, left, current};
            }
            current = static_cast<EngineSweepNode*>(current->leftChild);
        } else {
            if (!current->rightChild) {
                EngineSweepNode* right = current->Right();
                return {right ? Position::Between : Position::Rightmost, current, right};
            }
            current = static_cast<EngineSweepNode*>(current->rightChild);
        }
    }
    return {Position::Leftmost, nullptr, nullptr};
}

// The two nodes at the gap stop being neighbours, so their event is dropped. Testing the new pairs
// is left to the caller.
void EngineSweepNode::Insert(EngineSweepNodeList& list, EngineSweepNode* node, CZM_PointD point)
{
    if (!list.root_) {
        EngineAvlNode::Insert(node, list.root_, EngineAvlNode::Position::Leftmost, nullptr, nullptr, true);
        return;
    }
    const EngineSweepGap gap = Find(list, point, *node);
    if (gap.left && gap.right && gap.left->rightEvent && gap.left->rightEvent == gap.right->leftEvent)
        list.events_.Remove(gap.left->rightEvent);
    EngineAvlNode::Insert(node, list.root_, gap.position, gap.left, gap.right, true);
}

// Within one source, ends are compared by index, so distinct points rounded to one place stay
// apart. Between sources indices are unrelated, and the rounded coordinates decide.
bool EngineSweepNode::PassesThrough(const EngineSweepNode& node, const EngineSweepNode& reference,
                                    int sourcePoint)
{
    const EngineSweepEdge& edge = node.Edge();
    if (node.source == reference.source)
        return edge.start == sourcePoint || edge.end == sourcePoint;
    const CZM_PointD p = reference.source->points[static_cast<std::size_t>(sourcePoint)];
    return edge.roundedStart == p || edge.roundedEnd == p;
}

// Places the node by direction among the edges through a point, starting at first instead of the
// root. The point is an index into first's source.
void EngineSweepNode::InsertAt(EngineSweepNodeList& list, EngineSweepNode* node, EngineSweepNode* first,
                               int sourcePoint)
{
    using Position = EngineAvlNode::Position;
    const CZM_PointD d = node->Edge().Downward();
    // Positive when the new direction lies left of the other. New (1, 2) against (0, 2) gives 0 *
    // 2 - 2 * 1 = -2, so it goes right; against (3, 2) it gives 6 - 2 = 4, so it stops before that
    // one.
    const auto turn = [&d](const EngineSweepNode& other) {
        const CZM_PointD h = other.Edge().Downward();
        return h.x * d.y - h.y * d.x;
    };
    EngineSweepNode* left = first;
    EngineSweepNode* right = first->Right();
    const double g = turn(*first);
    if (g > 0.0) {
        // Walk left over the nodes through the point that the new direction lies left of.
        EngineSweepNode* candidate = first;
        EngineSweepNode* visited = first;
        while (candidate && PassesThrough(*candidate, *first, sourcePoint) && turn(*candidate) > 0.0) {
            visited = candidate;
            candidate = candidate->Left();
        }
        // The walk stopped at a node that stays on the left. If it ran off the list, visited is
        // the leftmost node and becomes the right neighbour.
        if (candidate) {
            left = candidate;
            right = candidate->Right();
        } else {
            left = nullptr;
            right = visited;
        }
    } else if (g < 0.0) {
        for (EngineSweepNode* current = first;;) {
            EngineSweepNode* next = current->Right();
            // A parallel edge is stepped over here but stops the walk to the left, so either walk
            // puts the new node right of the parallel edges it meets.
            if (!next || !PassesThrough(*next, *first, sourcePoint) || turn(*next) > 0.0) {
                left = current;
                right = next;
                break;
            }
            current = next;
        }
    }
    if (left && right && left->rightEvent && left->rightEvent == right->leftEvent)
        list.events_.Remove(left->rightEvent);
    const Position position = !left ? Position::Leftmost : (!right ? Position::Rightmost : Position::Between);
    EngineAvlNode::Insert(node, list.root_, position, left, right, true);
}

// The events go first, while the node still has the edge their counts were taken from. The
// neighbours left behind are not tested against each other here.
void EngineSweepNode::Remove(EngineSweepNodeList& list, EngineSweepNode* node)
{
    list.events_.Remove(node->leftEvent);
    list.events_.Remove(node->rightEvent);
    EngineAvlNode::Remove(node, list.root_, true);
    if (node->Edge().node == node)
        node->Edge().node = nullptr;
    // The last node moves into the hole to keep the used slots together. Pointers held to that
    // last node are stale afterwards; its edge's node link gives the new place.
    EngineSweepNode* last = &list.nodes_[static_cast<std::size_t>(list.count_ - 1)];
    if (last != node)
        list.Relocate(last, node);
    --list.count_;
}

void EngineSweepNodeList::Relocate(EngineSweepNode* from, EngineSweepNode* to)
{
    // Every link to `from` is rewritten to its new slot.
    *to = *from;
    if (to->leftNeighbour)
        to->leftNeighbour->rightNeighbour = to;
    if (to->rightNeighbour)
        to->rightNeighbour->leftNeighbour = to;
    if (to->leftChild)
        to->leftChild->parent = to;
    if (to->rightChild)
        to->rightChild->parent = to;
    if (!to->parent)
        root_ = to;
    else if (to->parent->leftChild == from)
        to->parent->leftChild = to;
    else
        to->parent->rightChild = to;
    if (to->Edge().node == from)
        to->Edge().node = to;
    // A node is the right partner in its left event and the left partner in its right one.
    if (to->leftEvent)
        to->leftEvent->right = to;
    if (to->rightEvent)
        to->rightEvent->left = to;
}

// Exchanges the edges while tree links and events stay with the slots, so the tree needs no
// rebalancing. A held node pointer then stands for the other edge.
void EngineSweepNode::SwapWithRight(EngineSweepNode* node)
{
    EngineSweepNode* right = node->Right();
    if (!right)
        return;
    std::swap(node->source, right->source);
    std::swap(node->edge, right->edge);
    std::swap(node->startPoint, right->startPoint);
    std::swap(node->downward, right->downward);
    node->Edge().node = node;
    right->Edge().node = right;
}

// The pair is passed in sweep order, left node first, because the signs in ComputeIntersection
// depend on it. At either end of the list there is no partner and nothing is queued.
void EngineShape::TestIntersection(EngineSweepNodeList& list, EngineSweepNode* node, bool leftSide,
                                   bool onlyDifferentSources)
{
    EngineSweepNode* left = leftSide ? node->Left() : node;
    EngineSweepNode* right = leftSide ? node : node->Right();
    if (!left || !right)
        return;
    if (const std::optional<CZM_PointD> crossing = ComputeIntersection(*left, *right, onlyDifferentSources))
        list.events_.Push(left, right, *crossing);
}

std::optional<CZM_PointD> EngineShape::ComputeIntersection(const EngineSweepNode& leftNode,
                                                           const EngineSweepNode& rightNode,
                                                           bool onlyDifferentSources)
{
    const EngineSweepEdge& l = leftNode.Edge();
    const EngineSweepEdge& r = rightNode.Edge();
    const CZM_PointD ls = l.roundedStart;
    const CZM_PointD le = l.roundedEnd;
    const CZM_PointD rs = r.roundedStart;
    const CZM_PointD re = r.roundedEnd;
    // Strict, so ranges that just touch go on: x from 0 to 2 and from 2 to 5 can still meet at 2.
    if (std::max(ls.x, le.x) < std::min(rs.x, re.x) || std::max(rs.x, re.x) < std::min(ls.x, le.x))
        return std::nullopt;
    const CZM_PointD dl = l.Downward();
    const CZM_PointD dr = r.Downward();
    // Positive means the edges approach going down: (1, 2) and (-1, 2) give 1 * 2 - 2 * -1 = 4.
    // Parallel or parting edges need no event.
    if (Cross(dl, dr) <= 0.0)
        return std::nullopt;
    const bool sameSource = leftNode.source == rightNode.source;
    if (sameSource && l.UpperEnd() == r.UpperEnd()) {
        if (l.LowerEnd() == r.LowerEnd())
            return std::nullopt;
        // From a shared upper end, a positive product means the left edge runs to the right of the
        // other at once, so the crossing is that end itself. This holds with onlyDifferentSources
        // too, which is checked later.
        return l.Upper();
    }
    if (sameSource && (l.LowerEnd() == r.LowerEnd() || onlyDifferentSources))
        return std::nullopt;

    // u and y tell on which side of the right edge's line the left edge's start and end lie; w and
    // x do the same for the right edge's ends and the left edge's line. Their sizes grow with the
    // distance from the line.
    const double u = Cross(dr, ls - rs);
    const double y = Cross(dr, le - rs);
    const double w = Cross(rs - ls, dl);
    const double x = Cross(re - ls, dl);

    // One edge touches the other's line: the crossing is that end when it is the touching edge's upper
    // end and the edges close in on each other below it.
    if (!OppositeSigns(u, y)) {
        if (u == 0.0)
            return l.StartIsUpper() ? std::optional(ls) : std::nullopt;
        if (y == 0.0)
            return !l.StartIsUpper() ? std::optional(le) : std::nullopt;
        const bool startNearer = std::fabs(u) < std::fabs(y);
        const bool nearerIsUpper = startNearer == l.StartIsUpper();
        const bool closing
            = (!r.StartIsUpper() && u > 0.0 && y > 0.0) || (r.StartIsUpper() && u < 0.0 && y < 0.0);
        if (nearerIsUpper && closing)
            return startNearer ? ls : le;
        return std::nullopt;
    }
    // Here the left edge has an end strictly on each side of the right edge's line, so the right
    // edge's ends are checked in turn.
    if (!OppositeSigns(w, x)) {
        if (w == 0.0)
            return r.StartIsUpper() ? std::optional(rs) : std::nullopt;
        if (x == 0.0)
            return !r.StartIsUpper() ? std::optional(re) : std::nullopt;
        const bool startNearer = std::fabs(w) < std::fabs(x);
        const bool nearerIsUpper = startNearer == r.StartIsUpper();
        const bool closing
            = (l.StartIsUpper() && w > 0.0 && x > 0.0) || (!l.StartIsUpper() && w < 0.0 && x < 0.0);
        if (nearerIsUpper && closing)
            return startNearer ? rs : re;
        return std::nullopt;
    }
    // Both pairs now have opposite signs, so neither divisor is zero. The point is interpolated
    // along the flatter edge. For (0, 0) to (4, 4) and (4, 0) to (0, 4) the sines are equal, u =
    // 16 and y = -16, and the last line gives (64, 64) / 32 = (2, 2).
    if (l.sine > r.sine)
        return (re * w - rs * x) * (1.0 / (w - x));
    return (le * u - ls * y) * (1.0 / (u - y));
}
