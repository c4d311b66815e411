// The page walkers: picking and selecting among a page's objects by point, rectangle, lasso and
// line. They run on the page root, visit children front to back and look into layer folders.
#include "objects/object.h"

#include "geometry/math/plane_geometry.h"

namespace {

// Tries the line against the four sides in turn, then falls back on a containment test. With a box
// from 0 to 10 both ways, a line from (5, 5) to (20, 5) crosses the right side and is reported
// inside the loop.
bool SegmentTouchesBox(double x1, double y1, double x2, double y2, const CZM_Bounds& b)
{
    const double sides[4][4] = {
        {b.left, b.top, b.right, b.top},
        {b.right, b.top, b.right, b.bottom},
        {b.right, b.bottom, b.left, b.bottom},
        {b.left, b.bottom, b.left, b.top},
    };
    for (const auto& side : sides) {
        double x = 0.0;
        double y = 0.0;
        const CZM_SegmentCrossing crossing
            = SegmentIntersection(x1, y1, x2, y2, side[0], side[1], side[2], side[3], x, y);
        if (crossing == CZM_SegmentCrossing::Crossing || crossing == CZM_SegmentCrossing::Collinear)
            return true;
    }
    const auto inside
        = [&b](double x, double y) { return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom; };
    // A line wholly within the box crosses no side, such as (2, 2) to (8, 8) in a box from 0 to
    // 10, so it is caught here. The comparisons include the edges.
    return inside(x1, y1) && inside(x2, y2);
}

/// The line walker's visit: counts and selects each object whose tight box the line meets. The
/// line is given in inches and kept in internal units.
struct AlongLine {
    // Scaling once here lets each visit compare the line with the object's box directly. Callers
    // must pass unscaled inches, or the factor would be applied twice.
    AlongLine(double x1, double y1, double x2, double y2, const CZM_SelectObject& select)
        : x1(x1 * CZM_TalvoObject::kUnitsPerInch)
        , y1(y1 * CZM_TalvoObject::kUnitsPerInch)
        , x2(x2 * CZM_TalvoObject::kUnitsPerInch)
        , y2(y2 * CZM_TalvoObject::kUnitsPerInch)
        , select(select)
    { }
    bool operator()(CZM_TalvoObject& object)
    {
        if (SegmentTouchesBox(x1, y1, x2, y2, object.GetTightBox())) {
            ++count;
            if (select)
                select(object, false);
        }
        // Answering false keeps the walk going, so count covers everything the line meets and not
        // just the front object.
        return false;
    }
    double x1;
    double y1;
    double x2;
    double y2;
    // Held by reference, so the callback must outlive this walker; the SelectAlongLine methods
    // keep the walker on the stack for the length of their call.
    const CZM_SelectObject& select;
    int count = 0;
};

}  // namespace

/// Visits the pickable children, front to back, descending into layer folders; `visit` answers
/// true to stop. Answers true when a visit stopped the walk.
template <typename Visit> bool CZM_TalvoObject::VisitPickable(Visit&& visit)
{
    // The recursion runs this test on each folder too, so a hidden or locked folder takes its
    // whole content out of the walk. A leaf's own state is not tested here and is left to the
    // visit.
    if (!IsVisible() || locked_)
        return false;
    // The last child is the front one: children A, B, C are visited as C, B, A.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (child.kind_ == CZM_ObjectKind::LayerFolder) {
            // The same visit object is handed down, so state such as AlongLine's count adds up
            // across folders. A true from inside a folder ends the outer loops as well.
            if (child.VisitPickable(visit))
                return true;
        } else if (visit(child)) {
            return true;
        }
    }
    return false;
}

CZM_TalvoObject* CZM_TalvoObject::FindObjectAt(double x, double y, const CZM_SelectObject& select,
                                               double toleranceX, double toleranceY, CZM_PickFlags flags)
{
    CZM_TalvoObject* found = nullptr;
    VisitPickable([&](CZM_TalvoObject& child) {
        if (!child.HitTestBounds(x, y, toleranceX, toleranceY))
            return false;
        found = &child;
        return true;
    });
    // Runs once the walk is over, unlike in the area selections, whose callback is called while
    // the child lists are being iterated and so must not add or remove children.
    if (found && select)
        select(*found, Has(flags, CZM_PickFlags::Toggle));
    return found;
}

// Bounds are tested before the outline, so a point outside them never reaches HitTestOutline.
// WideOutline has an effect only together with TestOutline.
bool CZM_TalvoObject::IsPickedAt(double x, double y, double toleranceX, double toleranceY,
                                 CZM_PickFlags flags)
{
    if (!IsVisible() || IsLocked() || !HitTestBounds(x, y, toleranceX, toleranceY))
        return false;
    if (!Has(flags, CZM_PickFlags::TestOutline))
        return true;
    return HitTestOutline(x, y,
                          Has(flags, CZM_PickFlags::WideOutline) ? CZM_HitTest::Wide : CZM_HitTest::Plain);
}

// Repeats for the ancestors the test VisitPickable makes on its way down. The object's own hidden
// or locked state does not count, and an object without a parent answers true.
bool CZM_TalvoObject::IsReachedByWalkers() const
{
    for (const CZM_TalvoObject* up = parent_; up; up = up->parent_) {
        if (!up->IsVisible() || up->locked_)
            return false;
    }
    return true;
}

// Appends leaves in the order VisitPickable would visit them, but without its visibility and lock
// test, so hidden and locked ones are listed too.
void CZM_TalvoObject::CollectWalkerChildren(CZM_ObjectList& out)
{
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (child.kind_ == CZM_ObjectKind::LayerFolder)
            child.CollectWalkerChildren(out);
        else
            out.push_back(&child);
    }
}

// Differs from FindObjectAt in asking IsPickedAt: a hidden or locked child, or one whose outline
// is missed, is passed over and an object behind it can be found.
CZM_TalvoObject* CZM_TalvoObject::PickObjectAt(double x, double y, const CZM_SelectObject& select,
                                               double toleranceX, double toleranceY, CZM_PickFlags flags)
{
    CZM_TalvoObject* found = nullptr;
    VisitPickable([&](CZM_TalvoObject& child) {
        if (!child.IsPickedAt(x, y, toleranceX, toleranceY, flags))
            return false;
        found = &child;
        return true;
    });
    if (found && select)
        select(*found, Has(flags, CZM_PickFlags::Toggle));
    return found;
}

int CZM_TalvoObject::SelectInRect(double x, double y, double width, double height,
                                  const CZM_SelectObject& select, CZM_PickFlags flags)
{
    const bool wholly = !Has(flags, CZM_PickFlags::Touching);
    int count = 0;
    VisitPickable([&](CZM_TalvoObject& child) {
        if (child.IntersectsRect(x, y, width, height, wholly)) {
            ++count;
            if (select)
                select(child, false);
        }
        return false;
    });
    return count;
}

int CZM_TalvoObject::SelectEditableInRect(double x, double y, double width, double height,
                                          const CZM_SelectObject& select, CZM_PickFlags flags)
{
    const bool wholly = !Has(flags, CZM_PickFlags::Touching);
    int count = 0;
    VisitPickable([&](CZM_TalvoObject& child) {
        // Objects without editable nodes are neither counted nor selected, even when the rectangle
        // takes them in.
        if (child.IntersectsRect(x, y, width, height, wholly) && child.HasEditableNodes()) {
            ++count;
            if (select)
                select(child, false);
        }
        return false;
    });
    return count;
}

int CZM_TalvoObject::SelectInsidePath(const CZM_TalvoPath& lasso, const CZM_SelectObject& select,
                                      CZM_PickFlags flags)
{
    const bool wholly = !Has(flags, CZM_PickFlags::Touching);
    int count = 0;
    VisitPickable([&](CZM_TalvoObject& child) {
        if (child.IsInsidePath(lasso, wholly)) {
            ++count;
            if (select)
                select(child, false);
        }
        return false;
    });
    return count;
}

int CZM_TalvoObject::SelectAlongLine(double x1, double y1, double x2, double y2,
                                     const CZM_SelectObject& select)
{
    AlongLine along(x1, y1, x2, y2, select);
    VisitPickable(along);
    return along.count;
}

// Walks the given candidates instead of all children. They must be non-null and in child order,
// back to front, because the loop runs over them in reverse.
int CZM_TalvoObject::SelectAlongLine(double x1, double y1, double x2, double y2,
                                     std::span<CZM_TalvoObject* const> near, const CZM_SelectObject& select)
{
    if (!IsVisible() || locked_)
        return 0;
    AlongLine along(x1, y1, x2, y2, select);
    // As VisitPickable walks the children: front to back, into layer folders.
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        // Only direct children count here. If near holds a folder and also a leaf inside it, the
        // leaf is skipped and met once, through the folder.
        if (child.parent_ != this)
            continue;
        if (child.kind_ == CZM_ObjectKind::LayerFolder)
            (void)child.VisitPickable(along);
        else
            (void)along(child);
    }
    return along.count;
}
