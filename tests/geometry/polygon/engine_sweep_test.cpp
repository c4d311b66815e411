#include "geometry/polygon/engine_sweep.h"

#include "geometry/polygon/engine_shape.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Position = EngineAvlNode::Position;
using Status = EngineAvlNode::Status;

struct Item : EngineAvlNode {
    int key = 0;
};

/// Height of the subtree; fails the test when a balance or parent link is wrong.
int CheckSubtree(const EngineAvlNode* node, const EngineAvlNode* parent)
{
    if (!node)
        return 0;
    EXPECT_EQ(node->parent, parent);
    const int left = CheckSubtree(node->leftChild, node);
    const int right = CheckSubtree(node->rightChild, node);
    EXPECT_EQ(node->balance, left - right);
    EXPECT_LE(std::abs(left - right), 1);
    return 1 + std::max(left, right);
}

void InOrder(const EngineAvlNode* node, std::vector<int>& keys)
{
    if (!node)
        return;
    InOrder(node->leftChild, keys);
    keys.push_back(static_cast<const Item*>(node)->key);
    InOrder(node->rightChild, keys);
}

std::vector<int> Threaded(const EngineAvlNode* root)
{
    const EngineAvlNode* node = root;
    while (node && node->leftChild)
        node = node->leftChild;
    std::vector<int> keys;
    const EngineAvlNode* previous = nullptr;
    for (; node; node = node->rightNeighbour) {
        EXPECT_EQ(node->leftNeighbour, previous);
        keys.push_back(static_cast<const Item*>(node)->key);
        previous = node;
    }
    return keys;
}

/// A shape of one edge per (start, end) pair, points sorted by y then x as a sweep expects.
EngineShape Edges(const std::vector<CZM_PointD>& points, const std::vector<std::pair<int, int>>& edges)
{
    EngineShape shape;
    for (const CZM_PointD& p : points)
        shape.AddPoint(p.x, p.y);
    for (const auto& [a, b] : edges)
        shape.AddEdge(a, b);
    return shape;
}

}  // namespace

TEST(EngineSweepTest, AvlTreeStaysBalancedAndThreadedThroughRandomEdits)
{
    std::mt19937 random(99);
    std::vector<Item> items(300);
    std::vector<int> order;  // keys in list order, kept by hand
    EngineAvlNode* root = nullptr;
    std::vector<Item*> present;
    int nextKey = 0;
    for (int step = 0; step < 2000; ++step) {
        const bool insert = present.empty() || (present.size() < items.size() && random() % 3 != 0);
        if (insert) {
            Item* item = nullptr;
            for (Item& candidate : items)
                if (std::find(present.begin(), present.end(), &candidate) == present.end()) {
                    item = &candidate;
                    break;
                }
            item->key = nextKey++;
            // Insert after a random present node, or as the leftmost node.
            if (present.empty()) {
                ASSERT_EQ(EngineAvlNode::Insert(item, root, Position::Leftmost, nullptr, nullptr, true),
                          Status::Done);
                order.insert(order.begin(), item->key);
            } else if (random() % 5 == 0) {
                Item* first = static_cast<Item*>(root);
                while (first->leftChild)
                    first = static_cast<Item*>(first->leftChild);
                ASSERT_EQ(EngineAvlNode::Insert(item, root, Position::Leftmost, nullptr, first, true),
                          Status::Done);
                order.insert(order.begin(), item->key);
            } else {
                Item* after = present[random() % present.size()];
                ASSERT_EQ(EngineAvlNode::Insert(item, root, Position::After, after, nullptr, true),
                          Status::Done);
                order.insert(std::find(order.begin(), order.end(), after->key) + 1, item->key);
            }
            present.push_back(item);
        } else {
            const std::size_t index = random() % present.size();
            Item* item = present[index];
            ASSERT_EQ(EngineAvlNode::Remove(item, root, true), Status::Done);
            order.erase(std::find(order.begin(), order.end(), item->key));
            present.erase(present.begin() + static_cast<std::ptrdiff_t>(index));
        }
        CheckSubtree(root, nullptr);
        std::vector<int> tree;
        InOrder(root, tree);
        ASSERT_EQ(tree, order) << step;
        ASSERT_EQ(Threaded(root), order) << step;
    }
}

TEST(EngineSweepTest, InsertRefusesATakenSlot)
{
    Item a;
    Item b;
    Item c;
    EngineAvlNode* root = nullptr;
    EngineAvlNode::Insert(&a, root, Position::Leftmost, nullptr, nullptr, true);
    EngineAvlNode::Insert(&b, root, Position::Rightmost, &a, nullptr, true);
    EXPECT_EQ(EngineAvlNode::Insert(&c, root, Position::Rightmost, &a, nullptr, true), Status::SlotTaken);
}

TEST(EngineSweepTest, EventQueueOrdersByRowAndKeepsPendingCounts)
{
    // Four vertical edges side by side; events between neighbours at chosen positions.
    EngineShape shape = Edges({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 9}, {1, 9}, {2, 9}, {3, 9}},
                              {{0, 4}, {1, 5}, {2, 6}, {3, 7}});
    EngineSweepSource source = EngineSweepSource::FromShape(shape);
    EngineSweepEventQueue events(3);
    EngineSweepNodeList nodes(4, events);
    std::vector<EngineSweepNode*> n;
    for (int e = 0; e < 4; ++e)
        n.push_back(nodes.Add(source, e, e));
    EXPECT_EQ(nodes.Add(source, 0, 0), nullptr);  // the store holds one node per edge

    EngineSweepEvent* late = events.Push(n[0], n[1], {5.0, 3.0});
    events.Push(n[1], n[2], {1.0, 2.0});
    events.Push(n[2], n[3], {0.5, 2.0});
    EXPECT_EQ(events.Push(n[0], n[1], {0.0, 0.0}), nullptr);  // full: dropped
    EXPECT_EQ(source.pending[5], 2);  // edge 1 ends at point 5, in two events

    events.Remove(late);
    EXPECT_EQ(n[0]->rightEvent, nullptr);
    EXPECT_EQ(source.pending[4], 0);
    const auto first = events.Extract();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->position, CZM_PointD(0.5, 2.0));  // same row: smaller x first
    EXPECT_EQ(first->left, n[2]);
    EXPECT_EQ(events.Extract()->position, CZM_PointD(1.0, 2.0));
    EXPECT_FALSE(events.Extract());
    EXPECT_EQ(source.pending[5], 0);
}

TEST(EngineSweepTest, NodesFindTheirPlaceAndRemovalMovesTheLastNode)
{
    // Edges from a common top point fanning out, and one edge to the right.
    //        0 (10,0)       1 (30,0)
    //   2 (0,10) 3 (10,10) 4 (20,10) 5 (30,10)
    EngineShape shape
        = Edges({{10, 0}, {30, 0}, {0, 10}, {10, 10}, {20, 10}, {30, 10}}, {{0, 3}, {0, 4}, {0, 2}, {5, 1}});
    EngineSweepSource source = EngineSweepSource::FromShape(shape);
    EngineSweepEventQueue events(4);
    EngineSweepNodeList nodes(4, events);
    EngineSweepNode* down = nodes.Add(source, 0, 0);
    EngineSweepNode::Insert(nodes, down, {10, 0});
    EngineSweepNode::InsertAt(nodes, nodes.Add(source, 1, 0), down, 0);  // down-right: right of straight down
    EngineSweepNode::InsertAt(nodes, nodes.Add(source, 2, 0), down, 0);  // down-left: left of it
    EngineSweepNode* far = nodes.Add(source, 3, 1);
    EXPECT_FALSE(far->downward);  // stored from its lower end
    EngineSweepNode::Insert(nodes, far, {30, 0});

    std::vector<int> order;
    for (EngineSweepNode* node = nodes.Leftmost(); node; node = node->Right())
        order.push_back(node->edge);
    EXPECT_EQ(order, (std::vector {2, 0, 1, 3}));

    // A point between the fan and the far edge, and one left of everything.
    const EngineSweepGap middle = EngineSweepNode::Find(nodes, {25, 5}, *far);
    EXPECT_EQ(middle.position, Position::Between);
    EXPECT_EQ(middle.left->edge, 1);
    EXPECT_EQ(middle.right->edge, 3);
    EXPECT_EQ(EngineSweepNode::Find(nodes, {-5, 5}, *far).position, Position::Leftmost);

    // Removing the first node moves the last one (edge 3) into its slot.
    EngineSweepNode::Remove(nodes, source.edges[0].node);
    EXPECT_EQ(source.edges[0].node, nullptr);
    EXPECT_EQ(source.edges[3].node, down);
    EXPECT_EQ(nodes.Count(), 3);
    order.clear();
    for (EngineSweepNode* node = nodes.Leftmost(); node; node = node->Right())
        order.push_back(node->edge);
    EXPECT_EQ(order, (std::vector {2, 1, 3}));

    EngineSweepNode::SwapWithRight(source.edges[2].node);
    EXPECT_EQ(nodes.Leftmost()->edge, 1);
    EXPECT_EQ(source.edges[2].node, nodes.Leftmost()->Right());
}

TEST(EngineSweepTest, CrossingsOfNeighbours)
{
    // 0 (0,0)  1 (10,0)  2 (5,1)
    // 3 (0,10) 4 (10,10) 5 (5,20)
    EngineShape shape = Edges({{0, 0}, {10, 0}, {5, 1}, {0, 10}, {10, 10}, {5, 20}},
                              {{0, 4}, {1, 3}, {0, 3}, {2, 5}, {0, 1}});
    EngineSweepSource source = EngineSweepSource::FromShape(shape);
    EngineSweepEventQueue events(8);
    EngineSweepNodeList nodes(8, events);
    EngineSweepNode* a = nodes.Add(source, 0, 0);  // (0,0) -> (10,10)
    EngineSweepNode* b = nodes.Add(source, 1, 1);  // (10,0) -> (0,10)
    EngineSweepNode* c = nodes.Add(source, 2, 0);  // (0,0) -> (0,10)
    EngineSweepNode* d = nodes.Add(source, 3, 2);  // (5,1) -> (5,20)

    // a left of b: they close in and cross at (5, 5).
    const auto crossing = EngineShape::ComputeIntersection(*a, *b, false);
    ASSERT_TRUE(crossing);
    EXPECT_NEAR(crossing->x, 5.0, 1e-12);
    EXPECT_NEAR(crossing->y, 5.0, 1e-12);
    EXPECT_FALSE(EngineShape::ComputeIntersection(*b, *a, false));  // diverging order
    EXPECT_FALSE(EngineShape::ComputeIntersection(*a, *b, true));  // same shape

    // Two edges from one upper point in the wrong order cross at that point.
    const auto shared = EngineShape::ComputeIntersection(*a, *c, false);
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, CZM_PointD(0, 0));

    // Disjoint x ranges never cross; a point-touch below the upper end does not count.
    EXPECT_FALSE(EngineShape::ComputeIntersection(*c, *d, false));

    // TestIntersection queues the crossing and links it to both nodes.
    EngineSweepNode::Insert(nodes, a, {0, 0});
    EngineSweepNode::Insert(nodes, b, {10, 0});
    EngineShape::TestIntersection(nodes, a, false, false);
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(a->rightEvent, b->leftEvent);
    // Inserting into the gap between them drops that event.
    EngineSweepNode::Insert(nodes, d, {5, 1});
    EXPECT_EQ(events.Count(), 0);
    EXPECT_EQ(a->rightEvent, nullptr);
}
