#include "geometry/paths/path.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/paths/node_pool.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node_run.h"
#include "geometry/paths/segment_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

// Nearly every object of a page holds a path: beside its nodes, its boxes, flags and links.
static_assert(sizeof(CZM_TalvoPath) <= 112, "a path of a page's object stays within 112 bytes");
#include <type_traits>
#include <utility>

namespace {

CZM_Bounds CubicBounds(const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1,
                       const CZM_TalvoPathNode& c2, const CZM_TalvoPathNode& to)
{
    return CZM_TalvoBezierSegment(from.Point(), c1.Point(), c2.Point(), to.Point()).GetBounds();
}

/// Deletes every node of `nodes`, leaving them null. Their slots go back to the node pool in a few
/// locks rather than one a node; sanitizer builds give each node a heap block of its own.
void DeleteNodes(CZM_TalvoPath::NodeVector& nodes) noexcept
{
#if defined(__SANITIZE_ADDRESS__)
    for (auto& node : nodes)
        node.reset();
#else
    // A node holds nothing else, so its slot can go back without its destructor having run.
    static_assert(std::is_trivially_destructible_v<CZM_TalvoPathNode>);
    constexpr std::size_t kBatch = 128;
    std::array<void*, kBatch> slots {};
    std::size_t count = 0;
    for (auto& node : nodes) {
        if (node == nullptr)
            continue;
        slots[count++] = node.release();
        if (count == kBatch) {
            CZM_NodePool::Release(std::span<void* const>(slots.data(), count));
            count = 0;
        }
    }
    CZM_NodePool::Release(std::span<void* const>(slots.data(), count));
#endif
}

}  // namespace

CZM_TalvoPath::CZM_TalvoPath(CZM_Containment containment)
    : containment_(containment)
{ }

CZM_TalvoPath::~CZM_TalvoPath()
{
    DeleteNodes(nodes_);
}

std::unique_ptr<CZM_TalvoPath> CZM_TalvoPath::Copy(const CZM_TalvoPath& source, CZM_PathCopy flags)
{
    if (Has(flags, CZM_PathCopy::SkipInner) && source.IsInner()) {
        return nullptr;
    }
    auto copy = std::make_unique<CZM_TalvoPath>(source.containment_);
    const bool bake = Has(flags, CZM_PathCopy::BakeCurrent);
    copy->nodes_.reserve(source.nodes_.size());
    // The nodes' slots are taken from the pool at once: paths copied on several threads side by
    // side wait for it once a path, not once a node.
    CZM_PathNodeRun slots;
    slots.Take(source.nodes_.size());
    for (const auto& node : source.nodes_) {
        copy->nodes_.push_back(slots.Copy(*node, bake));
        copy->LinkAt(copy->nodes_.size() - 1);
    }
    copy->hullBounds_ = source.hullBounds_;
    copy->tightBounds_ = source.tightBounds_;
    copy->closed_ = source.closed_;
    copy->pierce_ = source.pierce_;
    return copy;
}

std::unique_ptr<CZM_TalvoPath> CZM_TalvoPath::CreateFromPointRecord(const CZM_TalvoPath& source)
{
    auto copy = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    for (const auto& node : source.nodes_) {
        copy->AddNode(
            std::make_unique<CZM_TalvoPathNode>(node->originalX, node->originalY, node->type, node->kind));
    }
    copy->color_ = source.color_;
    copy->closed_ = source.closed_;
    copy->pierce_ = source.pierce_;
    return copy;
}

// ---- Nodes and counts

CZM_TalvoPathNode* CZM_TalvoPath::GetNode(std::ptrdiff_t index) const
{
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(nodes_.size())) {
        return nullptr;
    }
    return nodes_[static_cast<std::size_t>(index)].get();
}

CZM_TalvoPathNode* CZM_TalvoPath::GetAnchorFromStart(int k) const
{
    for (const auto& node : nodes_) {
        if (node->IsAnchor() && k-- == 0) {
            return node.get();
        }
    }
    return nullptr;
}

CZM_TalvoPathNode* CZM_TalvoPath::GetAnchorFromEnd(int k) const
{
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if ((*it)->IsAnchor() && k-- == 0) {
            return it->get();
        }
    }
    return nullptr;
}

int CZM_TalvoPath::CountAnchors() const
{
    const auto anchors
        = std::count_if(nodes_.begin(), nodes_.end(), [](const auto& node) { return node->IsAnchor(); });
    return static_cast<int>(anchors) - (closed_ ? 1 : 0);
}

bool CZM_TalvoPath::HasAtMostOneAnchor() const
{
    if (closed_ && nodes_.size() < 2) {
        return true;
    }
    const auto first = nodes_.begin() + (closed_ ? 1 : 0);
    const auto anchors
        = std::count_if(first, nodes_.end(), [](const auto& node) { return node->IsAnchor(); });
    return anchors <= 1;
}

std::optional<std::size_t> CZM_TalvoPath::IndexOf(const CZM_TalvoPathNode* node) const
{
    const auto it
        = std::find_if(nodes_.begin(), nodes_.end(), [node](const auto& n) { return n.get() == node; });
    if (it == nodes_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - nodes_.begin());
}

bool CZM_TalvoPath::Holds(const CZM_TalvoPathNode* node) const
{
    if (node == nullptr || nodes_.empty())
        return false;
    const CZM_TalvoPathNode::ChainEnd end = node->NearerEnd();
    return end.node == (end.first ? nodes_.front() : nodes_.back()).get();
}

std::size_t CZM_TalvoPath::FirstAnchorIndex() const
{
    std::size_t i = 0;
    while (i < nodes_.size() && nodes_[i]->IsControlPoint()) {
        ++i;
    }
    return i;
}

void CZM_TalvoPath::LinkAt(std::size_t index)
{
    CZM_TalvoPathNode* node = nodes_[index].get();
    node->prev = index > 0 ? nodes_[index - 1].get() : nullptr;
    node->next = index + 1 < nodes_.size() ? nodes_[index + 1].get() : nullptr;
    if (node->prev != nullptr) {
        node->prev->next = node;
    }
    if (node->next != nullptr) {
        node->next->prev = node;
    }
}

// ---- Adding and removing nodes

CZM_TalvoPathNode* CZM_TalvoPath::AddNode(std::unique_ptr<CZM_TalvoPathNode> node)
{
    CZM_TalvoPathNode* added = node.get();
    nodes_.push_back(std::move(node));
    LinkAt(nodes_.size() - 1);
    if (nodes_.size() == 1) {
        hullBounds_ = CZM_Bounds::At(added->Point());
    } else {
        hullBounds_.Grow(added->Point());
    }
    return added;
}

std::size_t CZM_TalvoPath::InsertNodeBefore(std::size_t position, std::unique_ptr<CZM_TalvoPathNode> node)
{
    if (position >= nodes_.size()) {
        AddNode(std::move(node));
        return nodes_.size() - 1;
    }
    const CZM_PointD point = node->Point();
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
    LinkAt(position);
    hullBounds_.Grow(point);
    return position;
}

CZM_TalvoPathNode* CZM_TalvoPath::AppendNodeGrow(std::unique_ptr<CZM_TalvoPathNode> node)
{
    CZM_TalvoPathNode* previous = GetLastNode();
    CZM_TalvoPathNode* added = AddNode(std::move(node));
    if (previous == nullptr) {
        hullBounds_ = tightBounds_ = CZM_Bounds::At(added->Point());
    } else {
        hullBounds_.Grow(previous->Point());
        hullBounds_.Grow(added->Point());
        tightBounds_ = hullBounds_;
    }
    return added;
}

void CZM_TalvoPath::StartAt(double x, double y)
{
    AddNode(std::make_unique<CZM_TalvoPathNode>(x, y));
    hullBounds_ = tightBounds_ = CZM_Bounds::At({x, y});
}

void CZM_TalvoPath::StartWithNode(std::unique_ptr<CZM_TalvoPathNode> node)
{
    const CZM_PointD point = node->Point();
    AddNode(std::move(node));
    hullBounds_ = tightBounds_ = CZM_Bounds::At(point);
}

void CZM_TalvoPath::LineTo(double x, double y)
{
    AppendNodeGrow(std::make_unique<CZM_TalvoPathNode>(x, y));
}

void CZM_TalvoPath::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (nodes_.empty()) {
        return;
    }
    CurveToNodes(std::make_unique<CZM_TalvoPathNode>(c1x, c1y, CZM_NodeType::Control),
                 std::make_unique<CZM_TalvoPathNode>(c2x, c2y, CZM_NodeType::Control),
                 std::make_unique<CZM_TalvoPathNode>(x, y));
}

void CZM_TalvoPath::CurveToNodes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                 std::unique_ptr<CZM_TalvoPathNode> control2,
                                 std::unique_ptr<CZM_TalvoPathNode> end)
{
    if (nodes_.empty()) {
        return;
    }
    const CZM_TalvoPathNode& from = *nodes_.back();
    const CZM_Bounds curve = CubicBounds(from, *control1, *control2, *end);
    AddNode(std::move(control1));
    AddNode(std::move(control2));
    AddNode(std::move(end));
    hullBounds_.Unite(curve);
    tightBounds_ = hullBounds_;
}

void CZM_TalvoPath::CurveToNodesLeavingBoxes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                             std::unique_ptr<CZM_TalvoPathNode> control2,
                                             std::unique_ptr<CZM_TalvoPathNode> end)
{
    if (nodes_.empty()) {
        return;
    }
    AddNode(std::move(control1));
    AddNode(std::move(control2));
    AddNode(std::move(end));
}

void CZM_TalvoPath::StripLeadingControlPoints()
{
    EraseNodes(0, FirstAnchorIndex());
}

void CZM_TalvoPath::EraseNodes(std::size_t first, std::size_t count)
{
    count = std::min(count, nodes_.size() - std::min(first, nodes_.size()));
    if (count == 0) {
        return;
    }
    for (std::size_t i = first; i < first + count; ++i) {
        if (nodes_[i].get() == cursorNode_) {
            cursorNode_ = nullptr;
        }
    }
    const auto begin = nodes_.begin() + static_cast<std::ptrdiff_t>(first);
    nodes_.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
    CZM_TalvoPathNode* before = first > 0 ? nodes_[first - 1].get() : nullptr;
    CZM_TalvoPathNode* after = first < nodes_.size() ? nodes_[first].get() : nullptr;
    if (before != nullptr) {
        before->next = after;
    }
    if (after != nullptr) {
        after->prev = before;
    }
}

void CZM_TalvoPath::DeleteAllNodes()
{
    DeleteNodes(nodes_);
    nodes_.clear();
    cursorNode_ = nullptr;
}

// ---- Whole-path operations

void CZM_TalvoPath::Close()
{
    if (closed_) {
        return;
    }
    CZM_TalvoPathNode* first = GetAnchorFromStart(0);
    CZM_TalvoPathNode* last = GetAnchorFromEnd(0);
    if (first == nullptr || first == last) {
        return;
    }
    if (std::hypot(last->x - first->x, last->y - first->y) > 0.0) {
        auto closing = std::make_unique<CZM_TalvoPathNode>(first->x, first->y);
        closing->originalX = first->originalX;
        closing->originalY = first->originalY;
        InsertNodeBefore(*IndexOf(last) + 1, std::move(closing));
    } else {
        last->x = first->x;
        last->y = first->y;
        last->originalX = first->originalX;
        last->originalY = first->originalY;
    }
    closed_ = true;
}

bool CZM_TalvoPath::CloseIfEndsMeet()
{
    closed_ = false;
    if (nodes_.empty()) {
        return false;
    }
    const CZM_TalvoPathNode& first = *nodes_.front();
    const CZM_TalvoPathNode& last = *nodes_.back();
    if (!(std::fabs(first.originalX - last.originalX) < 0.5
          && std::fabs(first.originalY - last.originalY) < 0.5)) {
        return false;
    }
    closed_ = true;

    // Anchors repeated at the end (within 0.1 of the last point) are dropped.
    const CZM_PointD reference = last.OriginalPoint();
    const auto near
        = [](CZM_PointD a, CZM_PointD b) { return std::fabs(a.x - b.x) < 0.1 && std::fabs(a.y - b.y) < 0.1; };
    while (nodes_.size() >= 2) {
        const CZM_TalvoPathNode& before = *nodes_[nodes_.size() - 2];
        if (!before.IsAnchor() || !near(before.OriginalPoint(), reference)) {
            break;
        }
        EraseNodes(nodes_.size() - 1, 1);
    }

    // A closing cubic that has collapsed onto its start adds nothing to the outline: drop it. One
    // that merely has a control point near its start is a real side and stays.
    if (nodes_.size() >= 4) {
        const std::size_t n = nodes_.size();
        const CZM_TalvoPathNode& c2 = *nodes_[n - 2];
        const CZM_TalvoPathNode& c1 = *nodes_[n - 3];
        const CZM_TalvoPathNode& anchor = *nodes_[n - 4];
        const CZM_TalvoPathNode& end = *nodes_[n - 1];
        if (c2.IsControlPoint() && c1.IsControlPoint() && anchor.IsAnchor()
            && near(c1.OriginalPoint(), anchor.Point()) && near(c2.OriginalPoint(), anchor.Point())
            && near(end.OriginalPoint(), anchor.Point())) {
            EraseNodes(n - 3, 3);
        }
    }
    return true;
}

void CZM_TalvoPath::Reverse()
{
    std::reverse(nodes_.begin(), nodes_.end());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        CZM_TalvoPathNode* node = nodes_[i].get();
        node->prev = i > 0 ? nodes_[i - 1].get() : nullptr;
        node->next = i + 1 < nodes_.size() ? nodes_[i + 1].get() : nullptr;
    }
}

void CZM_TalvoPath::CommitPoints()
{
    for (const auto& node : nodes_) {
        node->originalX = node->x;
        node->originalY = node->y;
    }
}

void CZM_TalvoPath::Translate(double dx, double dy)
{
    for (const auto& node : nodes_) {
        node->x += dx;
        node->y += dy;
        node->originalX += dx;
        node->originalY += dy;
    }
    hullBounds_.Translate(dx, dy);
    tightBounds_.Translate(dx, dy);
}

void CZM_TalvoPath::RebuildHull()
{
    if (nodes_.empty()) {
        hullBounds_ = {};
        return;
    }
    hullBounds_ = CZM_Bounds::At(nodes_.front()->Point());
    for (const auto& node : nodes_) {
        hullBounds_.Grow(node->Point());
    }
}

void CZM_TalvoPath::Rebase(double dx, double dy, double height, bool flip)
{
    for (const auto& node : nodes_) {
        node->originalX -= dx;
        node->originalY -= dy;
        if (flip) {
            node->originalY = height - node->originalY;
        }
        node->x = node->originalX;
        node->y = node->originalY;
    }
    RebuildHull();
    tightBounds_ = ComputeTightBounds();
}

bool CZM_TalvoPath::ApplyMatrixToLines(const CZM_Matrix& matrix)
{
    if (nodes_.empty())
        return false;
    // The matrix and the box in locals, out of any lambda: a node's write then cannot be taken
    // for a write to either, and they stay in registers. Each sum and comparison is Map's and
    // Grow's, in their order.
    const double xx = matrix.m[0][0];
    const double xy = matrix.m[0][1];
    const double yx = matrix.m[1][0];
    const double yy = matrix.m[1][1];
    const double dx = matrix.m[2][0];
    const double dy = matrix.m[2][1];
    CZM_Bounds hull;
    bool first = true;
    for (const std::unique_ptr<CZM_TalvoPathNode>& owned : nodes_) {
        CZM_TalvoPathNode& node = *owned;
        if (node.IsControlPoint())
            return false;
        const CZM_PointD mapped {node.originalX * xx + node.originalY * yx + dx,
                                 node.originalX * xy + node.originalY * yy + dy};
        node.x = mapped.x;
        node.y = mapped.y;
        if (first)
            hull = CZM_Bounds::At(mapped);
        else
            hull.Grow(mapped);
        first = false;
    }
    hullBounds_ = hull;
    tightBounds_ = hull;
    return true;
}

void CZM_TalvoPath::ApplyMatrix(const CZM_Matrix& matrix)
{
    // A path of lines alone, the commonest by far, in one plain loop; any other (or one that
    // turns out to hold a curve, whose nodes are then mapped again to the same values) below.
    if (ApplyMatrixToLines(matrix))
        return;
    hullBounds_ = {};
    const auto transform = [&matrix](CZM_TalvoPathNode& node) {
        const CZM_PointD mapped = matrix.Map(node.OriginalPoint());
        node.x = mapped.x;
        node.y = mapped.y;
    };
    // Until the first cubic both boxes grow by the same points, so the tight box is the hull:
    // it is grown on its own from there.
    bool lines = true;
    const bool walked = WalkSegments(
        nodes_,
        [&](CZM_TalvoPathNode& start) {
            transform(start);
            hullBounds_ = CZM_Bounds::At(start.Point());
        },
        [&](const CZM_TalvoPathNode&, CZM_TalvoPathNode& to) {
            transform(to);
            hullBounds_.Grow(to.Point());
            if (!lines)
                tightBounds_.Grow(to.Point());
        },
        [&](const CZM_TalvoPathNode& from, CZM_TalvoPathNode& c1, CZM_TalvoPathNode& c2,
            CZM_TalvoPathNode& to) {
            if (lines)
                tightBounds_ = hullBounds_;
            lines = false;
            transform(c1);
            transform(c2);
            transform(to);
            hullBounds_.Grow(c1.Point());
            hullBounds_.Grow(c2.Point());
            hullBounds_.Grow(to.Point());
            tightBounds_.Unite(CubicBounds(from, c1, c2, to));
        });
    if (walked && lines)
        tightBounds_ = hullBounds_;
}

void CZM_TalvoPath::RecomputeBounds()
{
    hullBounds_ = tightBounds_ = {};
    WalkSegments(
        nodes_,
        [&](const CZM_TalvoPathNode& start) { hullBounds_ = tightBounds_ = CZM_Bounds::At(start.Point()); },
        [&](const CZM_TalvoPathNode&, const CZM_TalvoPathNode& to) {
            hullBounds_.Grow(to.Point());
            tightBounds_.Grow(to.Point());
        },
        [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1, const CZM_TalvoPathNode& c2,
            const CZM_TalvoPathNode& to) {
            hullBounds_.Grow(c1.Point());
            hullBounds_.Grow(c2.Point());
            hullBounds_.Grow(to.Point());
            tightBounds_.Unite(CubicBounds(from, c1, c2, to));
        });
}

CZM_Bounds CZM_TalvoPath::ComputeTightBounds() const
{
    CZM_Bounds box;
    WalkSegments(
        nodes_, [&](const CZM_TalvoPathNode& start) { box = CZM_Bounds::At(start.Point()); },
        [&](const CZM_TalvoPathNode&, const CZM_TalvoPathNode& to) { box.Grow(to.Point()); },
        [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1, const CZM_TalvoPathNode& c2,
            const CZM_TalvoPathNode& to) { box.Unite(CubicBounds(from, c1, c2, to)); });
    return box;
}

void CZM_TalvoPath::RecomputeBoundsAndNotify()
{
    RecomputeBounds();
    if (ownerList_ != nullptr) {
        ownerList_->UnionBoundsAndNotify();
    }
}

double CZM_TalvoPath::GetLength() const
{
    double length = 0.0;
    WalkSegments(
        nodes_, [](const CZM_TalvoPathNode&) {},
        [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& to) {
            length += std::hypot(to.x - from.x, to.y - from.y);
        },
        [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1, const CZM_TalvoPathNode& c2,
            const CZM_TalvoPathNode& to) {
            length += CZM_TalvoBezierSegment(from.Point(), c1.Point(), c2.Point(), to.Point()).GetLength();
        });
    return length;
}
