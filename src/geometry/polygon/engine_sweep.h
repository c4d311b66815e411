// The structures of the engine's sweep line. A horizontal line moves over the points of a graph in
// order of increasing y, then x, and keeps the edges that cross it in left-to-right order: a threaded
// AVL tree of sweep nodes (EngineAvlNode, EngineSweepNode) allocated from a fixed store
// (EngineSweepNodeList), crossing events between neighbours in a min-heap (EngineSweepEventQueue),
// and the predicate that places a point among the nodes. Where two neighbours cross is answered by
// EngineShape::ComputeIntersection.
//
// Geometry comes from an EngineSweepSource: the edges of a graph whose points are sorted by y, then
// x, with their grid positions. The upper end of an edge is its end with the smaller point index,
// its downward direction the vector from the upper to the lower end.
#pragma once

#include "geometry/math/point.h"

#include <optional>
#include <vector>

class EngineShape;
struct EngineSweepEvent;
struct EngineSweepNode;
class EngineSweepNodeList;

/// A node of a threaded AVL tree: in-order neighbours as a doubly linked list, and the tree links.
struct EngineAvlNode {
    /// Where Insert puts a node.
    enum class Position : int { After = 1, Leftmost = 2, Rightmost = 3, Between = 4 };
    /// Answers of Insert and Remove: 0 done, 1 a rotation missed a child, 2 an inconsistent tree,
    /// 3 the designated child slot is taken.
    enum class Status : int { Done = 0, RotationFailed = 1, Inconsistent = 2, SlotTaken = 3 };

    EngineAvlNode* leftNeighbour = nullptr;
    EngineAvlNode* rightNeighbour = nullptr;
    EngineAvlNode* parent = nullptr;
    EngineAvlNode* leftChild = nullptr;
    EngineAvlNode* rightChild = nullptr;
    int balance = 0;  // height of the left subtree minus that of the right

    /// Inserts `node` after `left` (After), before `right` as the leftmost node (Leftmost), after
    /// `left` as the rightmost node (Rightmost), or between the two (Between).
    static Status Insert(EngineAvlNode* node, EngineAvlNode*& root, Position position, EngineAvlNode* left,
                         EngineAvlNode* right, bool rebalance);
    static Status Remove(EngineAvlNode* node, EngineAvlNode*& root, bool rebalance);
};

/// One edge of an EngineSweepSource, with the sweep node that carries it while it crosses the line.
struct EngineSweepEdge {
    int start = -1;  // stored ends, as point indices of the source
    int end = -1;
    CZM_PointD roundedStart;
    CZM_PointD roundedEnd;
    double sine = 0.0;  // of the edge's angle, made non-negative
    EngineSweepNode* node = nullptr;

    bool StartIsUpper() const { return start < end; }
    int UpperEnd() const { return StartIsUpper() ? start : end; }
    int LowerEnd() const { return StartIsUpper() ? end : start; }
    CZM_PointD Upper() const { return StartIsUpper() ? roundedStart : roundedEnd; }
    CZM_PointD Lower() const { return StartIsUpper() ? roundedEnd : roundedStart; }
    CZM_PointD Downward() const { return Lower() - Upper(); }
};

/// The edges and point counters that a sweep reads: one per edge of a graph, one per point.
struct EngineSweepSource {
    std::vector<EngineSweepEdge> edges;
    std::vector<CZM_PointD> points;  // grid positions
    std::vector<int> pending;  // per point: queued crossings whose edge ends there

    /// The edges of a shape whose points are sorted by y, then x, at their grid positions.
    static EngineSweepSource FromShape(const EngineShape& shape);
};

/// Where a point falls among the nodes: the position kind and the nodes either side of the gap.
struct EngineSweepGap {
    EngineAvlNode::Position position = EngineAvlNode::Position::Between;
    EngineSweepNode* left = nullptr;
    EngineSweepNode* right = nullptr;
};

struct EngineSweepNode : EngineAvlNode {
    EngineSweepEvent* leftEvent = nullptr;  // queued crossing with the left neighbour
    EngineSweepEvent* rightEvent = nullptr;  // queued crossing with the right neighbour
    EngineSweepSource* source = nullptr;
    int edge = -1;
    bool downward = false;  // the edge's stored start is its upper end
    int startPoint = -1;  // result point at which the node was inserted

    EngineSweepEdge& Edge() const { return source->edges[static_cast<std::size_t>(edge)]; }
    EngineSweepNode* Left() const { return static_cast<EngineSweepNode*>(leftNeighbour); }
    EngineSweepNode* Right() const { return static_cast<EngineSweepNode*>(rightNeighbour); }

    /// Where the point falls among the list's nodes, for the new node (ties by direction).
    static EngineSweepGap Find(const EngineSweepNodeList& list, CZM_PointD point,
                               const EngineSweepNode& node);
    /// Places the node at the point's position; the crossing queued across the gap is dropped.
    static void Insert(EngineSweepNodeList& list, EngineSweepNode* node, CZM_PointD point);
    /// Places the node among the nodes through the same point as `first`, ordered by direction.
    static void InsertAt(EngineSweepNodeList& list, EngineSweepNode* node, EngineSweepNode* first,
                         int sourcePoint);
    /// Takes the node out of the tree and the store, with its events. The store's last node moves
    /// into the freed slot: pointers to that node change.
    static void Remove(EngineSweepNodeList& list, EngineSweepNode* node);
    /// The node and its right neighbour exchange their edges; events stay as they are.
    static void SwapWithRight(EngineSweepNode* node);
    /// Reuses a node for another edge; its events must be gone.
    static void ConvertTo(EngineSweepNode* node, EngineSweepSource& source, int edge, int startPoint);

private:
    static bool PassesThrough(const EngineSweepNode& node, const EngineSweepNode& reference, int sourcePoint);
};

struct EngineSweepEvent {
    EngineSweepNode* left = nullptr;
    EngineSweepNode* right = nullptr;
    CZM_PointD position;
    double leftParameter = 0.0;
    double rightParameter = 0.0;
    int heapPosition = -1;
};

/// Pending crossings, ordered by y, then x.
class EngineSweepEventQueue {
public:
    explicit EngineSweepEventQueue(int capacity);
    EngineSweepEventQueue(const EngineSweepEventQueue&) = delete;
    EngineSweepEventQueue& operator=(const EngineSweepEventQueue&) = delete;

    /// Queues the crossing of two neighbours and links it to both; null when the queue is full.
    EngineSweepEvent* Push(EngineSweepNode* left, EngineSweepNode* right, CZM_PointD position,
                           double leftParameter = 0.0, double rightParameter = 0.0);
    const EngineSweepEvent* Peek() const { return heap_.empty() ? nullptr : heap_.front(); }
    /// The top event's nodes and position, removed from the queue.
    std::optional<EngineSweepEvent> Extract();
    void Remove(EngineSweepEvent* event);
    int Count() const { return static_cast<int>(heap_.size()); }

private:
    bool Before(int a, int b) const;
    void Place(int position, EngineSweepEvent* event);
    void SiftUp(int position);
    void SiftDown(int position);

    std::vector<EngineSweepEvent> slots_;  // fixed: events are linked from nodes by address
    std::vector<EngineSweepEvent*> free_;
    std::vector<EngineSweepEvent*> heap_;
};

/// The nodes crossing the sweep line, from a store as large as the number of source edges.
class EngineSweepNodeList {
public:
    EngineSweepNodeList(int capacity, EngineSweepEventQueue& events);
    EngineSweepNodeList(const EngineSweepNodeList&) = delete;
    EngineSweepNodeList& operator=(const EngineSweepNodeList&) = delete;

    /// A new node for the edge, not yet in the tree; null when the store is full.
    EngineSweepNode* Add(EngineSweepSource& source, int edge, int startPoint);
    EngineSweepNode* Root() const { return static_cast<EngineSweepNode*>(root_); }
    EngineSweepNode* Leftmost() const;
    int Count() const { return count_; }

private:
    friend struct EngineSweepNode;
    friend class EngineShape;

    void Relocate(EngineSweepNode* from, EngineSweepNode* to);

    std::vector<EngineSweepNode> nodes_;  // fixed size: nodes are linked by address
    int count_ = 0;
    EngineAvlNode* root_ = nullptr;
    EngineSweepEventQueue& events_;
};
