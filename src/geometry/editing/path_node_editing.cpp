// Node-by-node editing of a path: converting anchors between the node kinds, deleting nodes,
// taking off the last segment and moving handles.
//
// Every construction is carried out twice, once on the current points and once on the original
// points, so that an edit made on a transformed object stays consistent in both spaces.

#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"

#include <array>
#include <cmath>

namespace {

using Node = CZM_TalvoPathNode;

/// One of a node's two points.
struct PointSpace {
    double Node::*x;
    double Node::*y;

    CZM_PointD Get(const Node& node) const { return {node.*x, node.*y}; }
    void Set(Node& node, CZM_PointD point) const
    {
        node.*x = point.x;
        node.*y = point.y;
    }
};

constexpr std::array<PointSpace, 2> kSpaces = {
    PointSpace {&Node::x, &Node::y},
    PointSpace {&Node::originalX, &Node::originalY},
};

bool IsControl(const Node* node)
{
    return node != nullptr && node->IsControlPoint();
}

bool IsAnchor(const Node* node)
{
    return node != nullptr && node->IsAnchor();
}

double Length(CZM_PointD v)
{
    return std::hypot(v.x, v.y);
}

/// `from` + `length` along the direction of `direction`; `from` when the direction is null.
CZM_PointD Along(CZM_PointD from, CZM_PointD direction, double length)
{
    const double norm = Length(direction);
    if (norm == 0.0) {
        return from;
    }
    return {from.x + direction.x / norm * length, from.y + direction.y / norm * length};
}

/// The anchors that a conversion of `anchor` treats: on a closed path the first and the last
/// node are one anchor, so converting either converts both; elsewhere both are the anchor itself.
struct Ends {
    Node* last;  // where the incoming segment ends
    Node* first;  // where the outgoing segment starts
};

Ends EndsOf(const CZM_TalvoPath& path, Node* anchor)
{
    if (path.IsClosed() && (anchor->IsFirst() || anchor->IsLast())) {
        return {path.GetLastNode(), path.GetFirstNode()};
    }
    return {anchor, anchor};
}

}  // namespace

void CZM_TalvoPathNode::SetKind(CZM_NodeKind nodeKind)
{
    kind = nodeKind;
    const bool show = nodeKind != CZM_NodeKind::Corner;
    if (IsControl(prev)) {
        prev->visible = show;
    }
    if (IsControl(next)) {
        next->visible = show;
    }
}

namespace {

/// A fresh control point whose two points come from `place`, called once per point space.
template <typename Place> std::unique_ptr<Node> MakeControl(Place&& place)
{
    auto control = std::make_unique<Node>(0.0, 0.0, CZM_NodeType::Control, CZM_NodeKind::Cusp);
    for (const PointSpace& space : kSpaces) {
        space.Set(*control, place(space));
    }
    return control;
}

/// Places a point `fraction` of the way from `from` to `to`.
auto Fraction(const Node& from, const Node& to, double fraction)
{
    return [&from, &to, fraction](const PointSpace& s) {
        CZM_PointD out;
        const CZM_PointD a = s.Get(from);
        const CZM_PointD b = s.Get(to);
        MovePointAlong(a, b, a, fraction * PointDistance(a, b), out);
        return out;
    };
}

/// The handle edits of converting one anchor, given as the node L where its incoming segment
/// ends and the node F where its outgoing segment starts.
class NodeConversion {
public:
    NodeConversion(CZM_TalvoPath& path, Node& last, Node& first)
        : path_(path)
        , last_(last)
        , first_(first)
        , before_(last.prev)
        , after_(first.next)
    { }

    /// The handles next to the anchor move onto it.
    void ToCorner()
    {
        for (const PointSpace& s : kSpaces) {
            if (IsControl(after_)) {
                s.Set(*after_, s.Get(first_));
            }
            if (IsControl(before_)) {
                s.Set(*before_, s.Get(last_));
            }
        }
    }

    /// Lines on either side become cubics with handles a quarter of the way along; an outgoing
    /// cubic's first handle moves onto the anchor.
    void ToCusp()
    {
        if (IsAnchor(before_)) {
            InsertIncoming(MakeControl(Fraction(*before_, last_, 0.25)),
                           MakeControl(Fraction(*before_, last_, 0.75)));
        }
        if (IsAnchor(after_)) {
            InsertOutgoing(MakeControl(Fraction(first_, *after_, 0.25)),
                           MakeControl(Fraction(first_, *after_, 0.75)));
        } else if (IsControl(after_)) {
            for (const PointSpace& s : kSpaces) {
                s.Set(*after_, s.Get(first_));
            }
        }
    }

    /// The handles line up through the anchor; a symmetric anchor's are also of equal length.
    void ToSmooth(bool symmetric)
    {
        Node* const e = before_;  // Cin of an incoming cubic, or the anchor E of a line
        Node* const n = after_;  // Cout of an outgoing cubic, or the anchor N of a line
        const auto on = [](const Node& node) { return [&node](const PointSpace& s) { return s.Get(node); }; };
        if (IsControl(e) && IsControl(n)) {
            for (const PointSpace& s : kSpaces) {
                const CZM_PointD cin = s.Get(*e);
                const CZM_PointD l = s.Get(last_);
                if (cin == l) {
                    continue;  // no incoming direction to follow
                }
                const CZM_PointD direction = l - cin;
                const CZM_PointD f = s.Get(first_);
                s.Set(*n,
                      symmetric ? Along(l, direction, Length(direction))
                                : Along(f, direction, Length(s.Get(*n) - f)));
            }
        } else if (IsControl(e) && IsAnchor(n)) {
            InsertOutgoing(MakeControl([&](const PointSpace& s) {
                               const CZM_PointD f = s.Get(first_);
                               return Along(f, f - s.Get(*e), Length(s.Get(*e) - s.Get(last_)));
                           }),
                           MakeControl(on(*n)));
        } else if (IsAnchor(e) && IsControl(n)) {
            InsertIncoming(MakeControl(on(*e)), MakeControl([&](const PointSpace& s) {
                               const CZM_PointD l = s.Get(last_);
                               return Along(l, l - s.Get(*n), Length(s.Get(*n) - s.Get(first_)));
                           }));
        } else if (IsAnchor(e) && IsAnchor(n)) {
            // Both handles parallel to the line from E to N, a quarter of the adjacent lengths.
            InsertIncoming(MakeControl(on(*e)), MakeControl([&](const PointSpace& s) {
                               const CZM_PointD l = s.Get(last_);
                               const CZM_PointD ep = s.Get(*e);
                               CZM_PointD m;
                               PointMidpoint(ep, s.Get(*n), m);
                               return Along(l, ep - m, 0.25 * Length(ep - l));
                           }));
            InsertOutgoing(MakeControl([&](const PointSpace& s) {
                               const CZM_PointD f = s.Get(first_);
                               const CZM_PointD ep = s.Get(*e);
                               const CZM_PointD np = s.Get(*n);
                               const double b
                                   = 0.25 * (symmetric ? Length(ep - s.Get(last_)) : Length(np - f));
                               return Along(f, np - ep, b);
                           }),
                           MakeControl(on(*n)));
        }
    }

private:
    // New handles go into the incoming segment (before L) or the outgoing one (after F), so the
    // node vector keeps the segment order.
    void InsertIncoming(std::unique_ptr<Node> c1, std::unique_ptr<Node> c2)
    {
        path_.InsertNodeBefore(*path_.IndexOf(&last_), std::move(c1));
        path_.InsertNodeBefore(*path_.IndexOf(&last_), std::move(c2));
    }
    void InsertOutgoing(std::unique_ptr<Node> c1, std::unique_ptr<Node> c2)
    {
        const std::size_t at = *path_.IndexOf(&first_) + 1;
        path_.InsertNodeBefore(at, std::move(c2));
        path_.InsertNodeBefore(at, std::move(c1));
    }

    CZM_TalvoPath& path_;
    Node& last_;
    Node& first_;
    Node* const before_;
    Node* const after_;
};

}  // namespace

bool CZM_TalvoPath::SetNodeKind(CZM_TalvoPathNode* anchor, CZM_NodeKind kind)
{
    if (anchor == nullptr || anchor->IsControlPoint() || nodes_.size() < 3 || !Holds(anchor)) {
        return false;
    }
    const auto [last, first] = EndsOf(*this, anchor);
    NodeConversion conversion(*this, *last, *first);
    switch (kind) {
    case CZM_NodeKind::Corner:
        conversion.ToCorner();
        break;
    case CZM_NodeKind::Cusp:
        conversion.ToCusp();
        break;
    case CZM_NodeKind::Smooth:
    case CZM_NodeKind::Symmetric:
        conversion.ToSmooth(kind == CZM_NodeKind::Symmetric);
        break;
    }
    last->SetKind(kind);
    if (first != last) {
        first->SetKind(kind);
    }
    RecomputeBoundsAndNotify();
    return true;
}

bool CZM_TalvoPath::MakeNodeCusp(CZM_TalvoPathNode* anchor)
{
    if (anchor == nullptr || anchor->IsControlPoint() || nodes_.size() < 3 || !Holds(anchor)) {
        return false;
    }
    const auto [last, first] = EndsOf(*this, anchor);
    last->SetKind(CZM_NodeKind::Cusp);
    first->SetKind(CZM_NodeKind::Cusp);
    RecomputeBoundsAndNotify();
    return true;
}

bool CZM_TalvoPath::DeleteNode(CZM_TalvoPathNode* node)
{
    if (node == nullptr || (node->prev == nullptr && node->next == nullptr)) {
        return false;
    }
    const std::optional<std::size_t> found = IndexOf(node);
    if (!found) {
        return false;
    }
    const std::size_t i = *found;
    Node* const p = node->prev;
    Node* const n = node->next;

    if (p == nullptr) {
        // The first node, with the first cubic's handles when it starts one.
        EraseNodes(0, IsControl(n) && IsControl(n->next) ? 3 : 1);
        if (closed_ && !nodes_.empty()) {
            Node& start = *nodes_.front();
            Node& end = *nodes_.back();
            end.x = start.x;
            end.y = start.y;
            end.originalX = start.originalX;
            end.originalY = start.originalY;
        }
        return true;
    }
    if (n == nullptr) {
        // The last node, with the incoming cubic's handles when it ends one.
        const bool cubic = IsControl(p) && IsControl(p->prev);
        EraseNodes(cubic ? i - 2 : i, cubic ? 3 : 1);
        if (closed_ && !nodes_.empty()) {
            Node& start = *nodes_.front();
            Node& end = *nodes_.back();
            start.x = end.x;
            start.y = end.y;
            start.originalX = end.originalX;
            start.originalY = end.originalY;
        }
        return true;
    }

    if (IsControl(p) && IsControl(n)) {
        EraseNodes(i - 1, 3);  // the two cubics' inner handles go with the node
    } else if (IsAnchor(p) && IsControl(n)) {
        EraseNodes(i, IsControl(n->next) ? 3 : 2);
    } else if (IsControl(p) && IsAnchor(n)) {
        const bool cubic = IsControl(p->prev);
        EraseNodes(cubic ? i - 2 : i - 1, cubic ? 3 : 2);
    } else {
        EraseNodes(i, 1);
    }
    return true;
}

bool CZM_TalvoPath::RemoveLastSegment()
{
    if (nodes_.size() < 2 || nodes_.back()->prev == nullptr) {
        return false;
    }
    const Node* before = nodes_[nodes_.size() - 2].get();
    if (before->IsControlPoint()) {
        if (nodes_.size() < 3 || !nodes_[nodes_.size() - 3]->IsControlPoint()) {
            return false;
        }
        EraseNodes(nodes_.size() - 3, 3);
    } else {
        EraseNodes(nodes_.size() - 1, 1);
    }
    return true;
}

void CZM_TalvoPath::MoveHandle(CZM_TalvoPathNode& control, double x, double y)
{
    if (!control.IsControlPoint()) {
        return;
    }
    control.SetBothPoints({x, y});

    Node* anchor = nullptr;
    Node* opposite = nullptr;
    if (IsAnchor(control.prev)) {
        anchor = control.prev;  // an outgoing handle; the incoming one lies before the anchor
        opposite = anchor->prev;
    } else if (IsAnchor(control.next)) {
        anchor = control.next;
        opposite = anchor->next;
    }
    if (anchor == nullptr || !IsControl(opposite)) {
        return;
    }
    if (anchor->kind != CZM_NodeKind::Smooth && anchor->kind != CZM_NodeKind::Symmetric) {
        return;
    }
    // The control point now has one position in both spaces, so the opposite handle is placed
    // from the current points and given the same position in both.
    const CZM_PointD a = anchor->Point();
    const CZM_PointD c = control.Point();
    if (a == c) {
        return;  // a handle on its anchor has no direction for the other to follow
    }
    const double length
        = anchor->kind == CZM_NodeKind::Symmetric ? Length(c - a) : Length(opposite->Point() - a);
    opposite->SetBothPoints(Along(a, a - c, length));
}
