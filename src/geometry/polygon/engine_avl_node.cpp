/*
 * Keeps nodes in two structures at once: a height-balanced tree and a chain of left and right
 * neighbours in the same order. No keys are compared; the caller names the place and Insert finds
 * the free child slot for it. Insert and Remove first relink, then climb towards the root
 * correcting balances, where a balance is the height of the left subtree minus that of the right,
 * and rotate where one reaches 2 or -2. Without rebalance the climb is skipped and the ancestors'
 * balances stay as they were.
 */
#include "geometry/polygon/engine_sweep.h"

#include <algorithm>

namespace {

using Node = EngineAvlNode;
using Status = EngineAvlNode::Status;

// A null parent means that old was the root. Only the links to and from the replacement change;
// old keeps its own pointers for the caller to reset.
void ReplaceChild(Node*& root, Node* parent, Node* old, Node* replacement)
{
    if (!parent)
        root = replacement;
    else if (parent->leftChild == old)
        parent->leftChild = replacement;
    else
        parent->rightChild = replacement;
    if (replacement)
        replacement->parent = parent;
}

// Rotations keep the balances exact for any balance of the two nodes involved.
Node* RotateRight(Node*& root, Node* p)
{
    Node* l = p->leftChild;
    if (!l)
        return nullptr;
    ReplaceChild(root, p->parent, p, l);
    p->leftChild = l->rightChild;
    if (p->leftChild)
        p->leftChild->parent = p;
    l->rightChild = p;
    p->parent = l;
    // The second formula uses the new balance of p, so the order matters. With p at 2 and l at 1
    // both end at 0; with p at 2 and l at 0, which a removal can cause, p ends at 1 and l at -1,
    // and the subtree keeps its height.
    p->balance = p->balance - 1 - std::max(l->balance, 0);
    l->balance = l->balance - 1 + std::min(p->balance, 0);
    return l;
}

Node* RotateLeft(Node*& root, Node* p)
{
    Node* r = p->rightChild;
    if (!r)
        return nullptr;
    ReplaceChild(root, p->parent, p, r);
    p->rightChild = r->leftChild;
    if (p->rightChild)
        p->rightChild->parent = p;
    r->leftChild = p;
    p->parent = r;
    // The mirror image of RotateRight: -2 and -1 become 0 and 0, while -2 and 0 become -1 and 1.
    p->balance = p->balance + 1 - std::min(r->balance, 0);
    r->balance = r->balance + 1 + std::max(p->balance, 0);
    return r;
}

/// Restores the balance of a node at +2 or -2; answers the new subtree root, or null when a child
/// needed by a rotation is missing.
Node* Rebalance(Node*& root, Node* node)
{
    // When the left child leans right, a single rotation would only move the excess to the other
    // side, so the child is rotated left first. With node at 2, child at -1 and grandchild at 0,
    // the two rotations leave all three at 0.
    if (node->balance > 1) {
        if (node->leftChild && node->leftChild->balance < 0 && !RotateLeft(root, node->leftChild))
            return nullptr;
        return RotateRight(root, node);
    }
    if (node->rightChild && node->rightChild->balance > 0 && !RotateRight(root, node->rightChild))
        return nullptr;
    return RotateLeft(root, node);
}

Node* Rightmost(Node* node)
{
    while (node->rightChild)
        node = node->rightChild;
    return node;
}

Node* Leftmost(Node* node)
{
    while (node->leftChild)
        node = node->leftChild;
    return node;
}

}  // namespace

Status EngineAvlNode::Insert(Node* node, Node*& root, Position position, Node* left, Node* right,
                             bool rebalance)
{
    node->parent = node->leftChild = node->rightChild = nullptr;
    node->balance = 0;
    if (!root) {
        root = node;
        node->leftNeighbour = node->rightNeighbour = nullptr;
        return Status::Done;
    }

    Node* parent = nullptr;
    bool asLeft = false;
    switch (position) {
    case Position::After:
        if (!left->rightChild) {
            parent = left;
        } else {
            // With a right subtree present, the place directly after left is the empty left slot
            // of that subtree's leftmost node.
            parent = Leftmost(left->rightChild);
            asLeft = true;
        }
        // The argument right is replaced here, so a caller using After need not supply it.
        right = left->rightNeighbour;
        break;
    case Position::Leftmost:
        // SlotTaken is returned before any other node or the root has been changed.
        if (right->leftChild)
            return Status::SlotTaken;
        parent = right;
        asLeft = true;
        left = nullptr;
        break;
    case Position::Rightmost:
        if (left->rightChild)
            return Status::SlotTaken;
        parent = left;
        right = nullptr;
        break;
    case Position::Between:
        // Of two adjacent nodes one always has the facing slot free: if left has a right subtree,
        // right is its leftmost node and has no left child. SlotTaken therefore means that the two
        // were not adjacent.
        if (!right->leftChild) {
            parent = right;
            asLeft = true;
        } else if (!left->rightChild) {
            parent = left;
        } else {
            return Status::SlotTaken;
        }
        break;
    }

    (asLeft ? parent->leftChild : parent->rightChild) = node;
    node->parent = parent;
    node->leftNeighbour = left;
    node->rightNeighbour = right;
    if (left)
        left->rightNeighbour = node;
    if (right)
        right->leftNeighbour = node;

    if (!rebalance)
        return Status::Done;
    // A balance of 0 means the shorter side was filled and the height above is unchanged, so the
    // climb ends. At 1 or -1 the subtree grew and the parent must hear of it. At 2 or -2 one
    // Rebalance brings back the height from before the insertion, so nothing further up changes.
    for (Node* child = node; child->parent; child = child->parent) {
        Node* up = child->parent;
        up->balance += up->leftChild == child ? 1 : -1;
        if (up->balance == 0)
            break;
        if (up->balance == 2 || up->balance == -2)
            return Rebalance(root, up) ? Status::Done : Status::RotationFailed;
    }
    return Status::Done;
}

Status EngineAvlNode::Remove(Node* node, Node*& root, bool rebalance)
{
    if (node->leftNeighbour)
        node->leftNeighbour->rightNeighbour = node->rightNeighbour;
    if (node->rightNeighbour)
        node->rightNeighbour->leftNeighbour = node->leftNeighbour;

    // Where the tree loses height: the parent of the removed position and the side it lost.
    Node* shrunk = nullptr;
    bool shrunkLeft = false;
    if (node->leftChild && node->rightChild) {
        // A node with two children is replaced by its predecessor in order, which takes over its
        // place, children and balance. The nodes are relinked and no contents are copied, so
        // pointers to the replacement stay valid.
        Node* replacement = Rightmost(node->leftChild);
        if (replacement->rightChild)
            return Status::Inconsistent;
        Node* child = replacement->leftChild;
        // A replacement directly below node keeps its own left child, so its own left side is what
        // lost height. Otherwise the loss is on the right side of its old parent.
        if (replacement->parent == node) {
            shrunk = replacement;
            shrunkLeft = true;
        } else {
            shrunk = replacement->parent;
            shrunkLeft = false;
            replacement->parent->rightChild = child;
            if (child)
                child->parent = replacement->parent;
            replacement->leftChild = node->leftChild;
            replacement->leftChild->parent = replacement;
        }
        replacement->rightChild = node->rightChild;
        replacement->rightChild->parent = replacement;
        replacement->balance = node->balance;
        ReplaceChild(root, node->parent, node, replacement);
    } else {
        Node* child = node->leftChild ? node->leftChild : node->rightChild;
        shrunk = node->parent;
        // The side has to be read before ReplaceChild overwrites the parent's pointer to node.
        shrunkLeft = shrunk && shrunk->leftChild == node;
        ReplaceChild(root, node->parent, node, child);
    }
    // The removed node is left unlinked but not deleted.
    node->parent = node->leftChild = node->rightChild = nullptr;
    node->leftNeighbour = node->rightNeighbour = nullptr;

    if (!rebalance)
        return Status::Done;
    while (shrunk) {
        shrunk->balance += shrunkLeft ? -1 : 1;
        Node* top = shrunk;
        if (shrunk->balance == 2 || shrunk->balance == -2) {
            top = Rebalance(root, shrunk);
            if (!top)
                return Status::RotationFailed;
        }
        // A nonzero balance here means that the taller side is as high as before. At 0 the subtree
        // is one lower, with or without a rotation, and the parent has to be corrected as well.
        if (top->balance != 0)
            break;  // the subtree kept its height
        Node* up = top->parent;
        shrunkLeft = up && up->leftChild == top;
        shrunk = up;
    }
    return Status::Done;
}
