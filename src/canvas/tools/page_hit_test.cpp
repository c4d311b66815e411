#include "canvas/tools/page_hit_test.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"

namespace {

bool IsFolder(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::LayerFolder;
}

/// The top-level objects the tools may pick, top-most first: layers, and the layers inside
/// visible, unlocked layer folders.
template <typename Visit> bool VisitPickable(CZM_TalvoObject& parent, Visit&& visit)
{
    const auto& children = parent.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (!child.IsVisible() || child.IsLocked()) {
            continue;
        }
        if (IsFolder(child)) {
            if (VisitPickable(child, visit)) {
                return true;
            }
        } else if (visit(child)) {
            return true;
        }
    }
    return false;
}

}  // namespace

CZM_TalvoObject* HitTestPageObjects(CZM_TalvoPage& page, double x, double y, double tolerance)
{
    const CZM_ObjectList& selected = page.GetSelection().Objects();
    for (CZM_TalvoObject* object : selected) {
        if (object->HitTestOutline(x, y, CZM_HitTest::Wide)) {
            return object;
        }
    }
    CZM_TalvoObject* found = nullptr;
    VisitPickable(page.GetRoot(), [&](CZM_TalvoObject& object) {
        if (object.HitTestBounds(x, y, tolerance, tolerance)
            && object.HitTestOutline(x, y, CZM_HitTest::Wide)) {
            found = &object;
        }
        return found != nullptr;
    });
    if (found != nullptr) {
        return found;
    }
    for (CZM_TalvoObject* object : selected) {
        if (object->HitTestBounds(x, y, tolerance, tolerance)) {
            return object;
        }
    }
    return nullptr;
}

int SelectObjectsInBand(CZM_TalvoPage& page, double left, double top, double right, double bottom,
                        bool touching)
{
    CZM_TalvoSelection& selection = page.GetSelection();
    selection.Clear();
    int count = 0;
    VisitPickable(page.GetRoot(), [&](CZM_TalvoObject& object) {
        if (object.IntersectsRect(left, top, right - left, bottom - top, !touching)) {
            selection.Add(&object, false, false);
            ++count;
        }
        return false;
    });
    return count;
}
