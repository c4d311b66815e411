// Queries: which outline counts, the counts and predicates the cut, print and export roads ask,
// the collections, and the hit and area tests.
#include "objects/object.h"

#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list_reference.h"
#include "geometry/paths/path_node.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsShadowStyle(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Shadow || style == CZM_ObjectStyle::ShadowBlackout;
}

// ShadowBlackout satisfies both this test and IsShadowStyle.
bool IsBlackoutStyle(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

/// A rectangle in inches, scaled to internal units with a negative size folded over.
CZM_Bounds NormalisedRect(double x, double y, double width, double height)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    x *= k;
    y *= k;
    width *= k;
    height *= k;
    // The origin moves to the far side so that left never exceeds right: x = 5 with width = -3
    // becomes 2 to 5.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    return {x, y, x + width, y + height};
}

// Tests each edge of one polygon against each edge of the other. The modulo adds the closing edge
// from the last point to the first, so callers need not repeat the first point.
bool EdgesCross(std::span<const CZM_PointD> a, std::span<const CZM_PointD> b)
{
    if (a.size() < 2 || b.size() < 2)
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CZM_PointD& a1 = a[i];
        const CZM_PointD& a2 = a[(i + 1) % a.size()];
        for (std::size_t j = 0; j < b.size(); ++j) {
            const CZM_PointD& b1 = b[j];
            const CZM_PointD& b2 = b[(j + 1) % b.size()];
            double x = 0.0;
            double y = 0.0;
            if (SegmentIntersection(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, x, y)
                == CZM_SegmentCrossing::Crossing)
                return true;
        }
    }
    return false;
}

/// Every vertex of `inner` inside `outer` and no edges crossing.
bool PolygonWithin(std::span<const CZM_PointD> outer, std::span<const CZM_PointD> inner)
{
    for (const CZM_PointD& point : inner) {
        if (!EvenOddContains(outer, point))
            return false;
    }
    // Vertices alone are not enough: with a concave outer polygon, an edge can leave through a
    // notch while both of its ends lie inside.
    return !EdgesCross(outer, inner);
}

bool PolygonsOverlap(std::span<const CZM_PointD> a, std::span<const CZM_PointD> b)
{
    const auto inside = [](std::span<const CZM_PointD> polygon, std::span<const CZM_PointD> points) {
        return std::any_of(points.begin(), points.end(),
                           [&](const CZM_PointD& point) { return EvenOddContains(polygon, point); });
    };
    // The two vertex tests find one polygon lying inside the other; the edge test catches two bars
    // forming a cross, where neither has a vertex in the other.
    return inside(a, b) || inside(b, a) || EdgesCross(a, b);
}

}  // namespace

// The shadow's outline stands in only when the style shows a shadow and a shadow object exists;
// otherwise the object's own paths are used.
const CZM_TalvoPathList& CZM_TalvoObject::GetShapeOutline() const
{
    if (IsShadowStyle(style_) && Rare().shadow)
        return Rare().shadow->paths_;
    return paths_;
}

CZM_TalvoPathList& CZM_TalvoObject::GetShapeOutline()
{
    if (IsShadowStyle(style_) && Rare().shadow)
        return Rare().shadow->paths_;
    return paths_;
}

// The first decoration present wins, in the order rhinestone, lattice, line fill, pierce.
// CollectOutputPaths walks the same order, so the counts and the cut paths refer to the same
// outline.
const CZM_TalvoPathList& CZM_TalvoObject::GetOutlineInUse() const
{
    for (const auto* decoration : {&Rare().rhinestone, &Rare().lattice, &Rare().lineFill, &Rare().pierce}) {
        if (*decoration)
            return (*decoration)->paths_;
    }
    return GetShapeOutline();
}

// Replaces the content of the list, whereas the vector overload it calls appends.
void CZM_TalvoObject::CollectOutputPaths(CZM_TalvoPathListReference& out)
{
    out.Clear();
    std::vector<CZM_TalvoPath*> paths;
    CollectOutputPaths(paths);
    for (CZM_TalvoPath* path : paths)
        out.AddPath(path);
}

// Hands out pointers to paths that stay owned by the object or its decoration, so they hold only
// while those lists are unchanged. It also writes the stroke colour into each path it hands out.
void CZM_TalvoObject::CollectOutputPaths(std::vector<CZM_TalvoPath*>& out)
{
    if (!CanBeCut())
        return;
    CZM_TalvoPathList* outline = nullptr;
    for (const auto* decoration : {&Rare().rhinestone, &Rare().lattice, &Rare().lineFill, &Rare().pierce}) {
        if (*decoration) {
            outline = &(*decoration)->paths_;
            break;
        }
    }
    const bool decorated = outline != nullptr;
    if (!decorated)
        outline = &GetShapeOutline();
    // Under a blackout the object shows as a silhouette, and a cut must not open its holes.
    const bool skipInner = !decorated && IsBlackoutStyle(style_);
    // Refreshes the containment marks before the loop reads them to leave out the holes.
    if (skipInner)
        outline->ClassifyContainment();
    for (int i = 0; i < outline->GetPathCount(); ++i) {
        CZM_TalvoPath* path = outline->GetPath(i);
        if (skipInner && path->GetContainment() == CZM_Containment::Inner)
            continue;
        path->SetColor(strokeColor_);
        out.push_back(path);
    }
}

// Unlike GetOutlineInUse, a decoration counts here only if its bit is requested. Asking for
// Lattice and Shadow on an object that holds only a rhinestone decoration therefore falls through
// to the shape outline.
const CZM_TalvoPathList& CZM_TalvoObject::GetOutlinePaths(CZM_OutlineRequest request) const
{
    // Asked of every object a drawing paints: most hold no decoration.
    if (Rare().rhinestone || Rare().lattice || Rare().lineFill || Rare().pierce) {
        const std::pair<CZM_OutlineRequest, const std::unique_ptr<CZM_TalvoObject>*> decorations[] = {
            {CZM_OutlineRequest::Rhinestone, &Rare().rhinestone},
            {CZM_OutlineRequest::Lattice, &Rare().lattice},
            {CZM_OutlineRequest::LineFill, &Rare().lineFill},
            {CZM_OutlineRequest::Pierce, &Rare().pierce},
        };
        for (const auto& [bit, object] : decorations) {
            if (Has(request, bit) && *object)
                return (*object)->paths_;
        }
    }
    if (Has(request, CZM_OutlineRequest::Shadow))
        return GetShapeOutline();
    return paths_;
}

int CZM_TalvoObject::GetPathCount(bool recursive) const
{
    int count = GetOutlineInUse().GetPathCount();
    if (recursive) {
        for (const auto& child : children_)
            count += child->GetPathCount(true);
    }
    return count;
}

// Lets a caller ask "more than one?" without walking a whole group. Each child gets only what is
// left of the limit: with limit 2 and one path here, the first child that reports one path ends
// the loop.
int CZM_TalvoObject::CountPathsUpTo(int limit) const
{
    int count = GetOutlineInUse().GetPathCount();
    for (auto child = children_.begin(); child != children_.end() && count < limit; ++child)
        count += (*child)->CountPathsUpTo(limit - count);
    return std::min(count, limit);
}

// Counts the nodes of the outline, while GetNodeCount below counts its segments.
int CZM_TalvoObject::GetPointCount(bool recursive) const
{
    int count = GetOutlineInUse().GetNodeCount();
    if (recursive) {
        for (const auto& child : children_)
            count += child->GetPointCount(true);
    }
    return count;
}

int CZM_TalvoObject::GetNodeCount(bool recursive) const
{
    int count = GetOutlineInUse().GetSegmentCount();
    if (recursive) {
        for (const auto& child : children_)
            count += child->GetNodeCount(true);
    }
    return count;
}

// A null source leaves the outline as it is. The source must be a different list from this
// object's own, which is emptied before the copies are taken.
void CZM_TalvoObject::SetPaths(const CZM_TalvoPathList* source, CZM_PathCopy flags)
{
    if (!source)
        return;
    paths_.Clear();
    paths_.AppendCopies(source, flags);
}

bool CZM_TalvoObject::HasVectorOutline() const
{
    return kind_ != CZM_ObjectKind::Rhinestone && kind_ != CZM_ObjectKind::Image
        && kind_ != CZM_ObjectKind::Pierce;
}

// Needs at least one path with two nodes, since a single point gives nothing to cut. The outline
// tested is the decoration's when there is one.
bool CZM_TalvoObject::CanBeCut() const
{
    if (Rare().linkedPath || !visible_ || cutDrawType_ == CZM_CutDrawType::PrintCutPrint)
        return false;
    const auto paths = GetOutlineInUse().Paths();
    return std::any_of(paths.begin(), paths.end(),
                       [](const CZM_TalvoPath* path) { return path->GetNodeCount() >= 2; });
}

// The mirror of CanBeCut for print-and-cut work: CanBeCut turns down the print-only type, and this
// turns down the two cut-only types.
bool CZM_TalvoObject::IsPrintable() const
{
    return !Rare().linkedPath && visible_ && cutDrawType_ != CZM_CutDrawType::PrintCutCut
        && cutDrawType_ != CZM_CutDrawType::ColorLayerKeyCut;
}

bool CZM_TalvoObject::HasStroke() const
{
    return !Rare().linkedPath && visible_ && strokeType_ != CZM_StrokeType::None;
}

bool CZM_TalvoObject::HasFill() const
{
    return !Rare().linkedPath && visible_ && fillType_ != CZM_FillType::None;
}

// Like the collectors that follow it up to CollectLeaves, this appends to the list without
// clearing it and looks at this object alone, not at its children.
void CZM_TalvoObject::CollectIfCuttable(CZM_ObjectList& out)
{
    if (CanBeCut())
        out.push_back(this);
}

void CZM_TalvoObject::CollectIfPrintable(CZM_ObjectList& out)
{
    if (IsPrintable())
        out.push_back(this);
}

void CZM_TalvoObject::CollectIfStroked(CZM_ObjectList& out)
{
    if (HasStroke())
        out.push_back(this);
}

void CZM_TalvoObject::CollectIfFilled(CZM_ObjectList& out)
{
    if (HasFill())
        out.push_back(this);
}

void CZM_TalvoObject::CollectImages(CZM_ObjectList& out)
{
    if (visible_ && kind_ == CZM_ObjectKind::Image)
        out.push_back(this);
}

void CZM_TalvoObject::CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages)
{
    if (IsVisible() && !(skipImages && kind_ == CZM_ObjectKind::Image))
        out.push_back(this);
}

void CZM_TalvoObject::CollectAllVisibleLeaves(CZM_ObjectList& out)
{
    if (IsVisible())
        out.push_back(this);
}

// An object with children adds only its leaves, never itself, and the filter is applied at the
// leaves: the locked flag of a group is not looked at here.
void CZM_TalvoObject::CollectLeaves(CZM_ObjectList& out, CZM_LeafFilter filter)
{
    if (!children_.empty()) {
        for (auto& child : children_)
            child->CollectLeaves(out, filter);
        return;
    }
    if (Has(filter, CZM_LeafFilter::SkipLocked) && locked_)
        return;
    if (Has(filter, CZM_LeafFilter::SkipHidden) && !IsVisible())
        return;
    out.push_back(this);
}

// The point is in inches but the tolerances are in internal units, as they are added to the box
// unscaled.
bool CZM_TalvoObject::HitTestBounds(double x, double y, double toleranceX, double toleranceY) const
{
    // Works on a copy, so growing it to take in node 1 of a path being edited does not change the
    // stored box.
    CZM_Bounds box = hullBox_;
    if (const CZM_TalvoPath* editing = paths_.GetEditPath()) {
        if (const CZM_TalvoPathNode* node = editing->GetNode(1))
            box.Grow(node->Point());
    }
    const double px = x * kUnitsPerInch;
    const double py = y * kUnitsPerInch;
    const bool withinY = box.top - toleranceY <= py && py <= box.bottom + toleranceY;
    const bool withinX = box.left - toleranceX <= px && px <= box.right + toleranceX;
    if (withinX && withinY)
        return true;
    // A line along an axis has a box too thin to aim at: within one unit of it still hits.
    if (withinY && box.right - box.left < 1.0 && std::abs(px - box.right) < 1.0)
        return true;
    // The same allowance for a horizontal line. With top and bottom both at 100 and no tolerance,
    // a point at 100.6 hits and one at 101 misses.
    return withinX && box.bottom - box.top < 1.0 && std::abs(py - box.bottom) < 1.0;
}

// Children are asked first, in list order, so the deepest hit is returned rather than its group.
// The group itself answers only when the point is in its box but misses every child.
CZM_TalvoObject* CZM_TalvoObject::HitTest(double x, double y, double toleranceX, double toleranceY)
{
    for (auto& child : children_) {
        if (CZM_TalvoObject* hit = child->HitTest(x, y, toleranceX, toleranceY))
            return hit;
    }
    return HitTestBounds(x, y, toleranceX, toleranceY) ? this : nullptr;
}

bool CZM_TalvoObject::HitTestOutline(double x, double y, CZM_HitTest flags)
{
    // A blackout shows as a silhouette, so the edges of its holes must not respond.
    if (IsBlackoutStyle(style_))
        flags = flags | CZM_HitTest::OuterOnly;
    return GetShapeOutline().HitTestOutline(x * kUnitsPerInch, y * kUnitsPerInch, flags);
}

// Counts the edges crossed by a ray running from the point towards larger x; an odd count means
// inside. The point is in inches, the polygon in internal units.
bool CZM_TalvoObject::IsPointInPolygon(double x, double y, std::span<const CZM_PointD> polygon)
{
    if (polygon.empty())
        return false;
    const double px = x * kUnitsPerInch;
    const double py = y * kUnitsPerInch;
    bool inside = false;
    // Starting from the last point covers the closing edge first.
    CZM_PointD previous = polygon.back();
    for (const CZM_PointD& point : polygon) {
        // One end is inclusive and the other exclusive, so a vertex level with the point is not
        // counted twice. On a square from 0 to 10, y = 0 is inside and y = 10 is outside. A
        // horizontal edge never spans, which also keeps the division below from dividing by zero.
        const bool spans = (py >= point.y && py < previous.y) || (py < point.y && py >= previous.y);
        if (spans && px < point.x + (py - point.y) * (previous.x - point.x) / (previous.y - point.y))
            inside = !inside;
        previous = point;
    }
    return inside;
}

bool CZM_TalvoObject::IntersectsRect(double x, double y, double width, double height, bool wholly) const
{
    const CZM_Bounds r = NormalisedRect(x, y, width, height);
    const CZM_Bounds& b = tightBox_;
    // Right and bottom are strict here, while the overlap test below accepts touching edges. For a
    // rectangle from 0 to 10, a box from 5 to 10 overlaps but is not wholly inside.
    if (wholly)
        return b.left >= r.left && b.top >= r.top && b.right < r.right && b.bottom < r.bottom;
    return b.left <= r.right && r.left <= b.right && r.top <= b.bottom && b.top <= r.bottom;
}

bool CZM_TalvoObject::IsInsidePath(const CZM_TalvoPath& lasso, bool wholly)
{
    const CZM_Bounds& p = lasso.GetTightBounds();
    const CZM_Bounds& b = tightBox_;
    // A cheap test that spares most of the polygon work: if the boxes fail, the outlines cannot
    // pass.
    const bool boxes = wholly
        ? (p.left <= b.left && b.right <= p.right && p.top <= b.top && b.bottom <= p.bottom)
        : (b.left <= p.right && p.left <= b.right && b.top <= p.bottom && p.top <= b.bottom);
    if (!boxes)
        return false;
    // For a group one matching child is enough, even when wholly is set; the group's own box has
    // already passed the test above.
    if (!children_.empty()) {
        return std::any_of(children_.begin(), children_.end(),
                           [&](auto& child) { return child->IsInsidePath(lasso, wholly); });
    }
    // The paths are compared as the polygons the containment tests use; nothing of the object's
    // own containment marks is touched.
    const std::vector<CZM_PointD> lassoPolygon = lasso.ContainmentPolygon();
    // Keeps an object with no paths, or only inner ones, from passing the wholly test merely
    // because nothing failed it.
    bool considered = false;
    for (const CZM_TalvoPath* path : GetShapeOutline().Paths()) {
        if (path->IsInner())
            continue;
        considered = true;
        const std::vector<CZM_PointD> polygon = path->ContainmentPolygon();
        if (wholly && !PolygonWithin(lassoPolygon, polygon))
            return false;
        if (!wholly && PolygonsOverlap(lassoPolygon, polygon))
            return true;
    }
    // Reaching the end means that every outer path was within the lasso in the wholly case, or
    // that none overlapped it in the other.
    return wholly && considered;
}

// Touching counts as overlap: boxes from 0 to 5 and from 5 to 9 overlap. A null object gives
// false.
bool CZM_TalvoObject::OverlapsBox(const CZM_TalvoObject* other) const
{
    if (!other)
        return false;
    const CZM_Bounds& o = other->tightBox_;
    const CZM_Bounds& b = tightBox_;
    return o.left <= b.right && b.left <= o.right && o.top <= b.bottom && b.top <= o.bottom;
}

// Shared edges are allowed, so a box contains another of exactly the same size and place.
bool CZM_TalvoObject::ContainsBox(const CZM_TalvoObject* other) const
{
    if (!other)
        return false;
    const CZM_Bounds& o = other->tightBox_;
    const CZM_Bounds& b = tightBox_;
    return b.left <= o.left && o.right <= b.right && b.top <= o.top && o.bottom <= b.bottom;
}
