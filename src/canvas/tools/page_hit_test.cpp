#include "canvas/tools/page_hit_test.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/paths/drawing_settings.h"
#include "objects/object.h"

namespace {

bool IsFolder(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::LayerFolder;
}

/// A shape without fill shows only its lines, so only its lines take a click: a frame drawn
/// around other objects (weed lines, a border) leaves them within reach. Filled shapes, groups
/// and shapes with a shadow or blackout are hit anywhere inside their outline.
bool HitsObject(CZM_TalvoObject& object, double x, double y)
{
    CZM_FillType fill = CZM_FillType::Color;
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    const bool unfilled = object.GetChildCount() == 0 && object.GetFillType(fill) == CZM_QueryAnswer::Same
        && fill == CZM_FillType::None && object.GetStyle(style) == CZM_QueryAnswer::Same
        && style == CZM_ObjectStyle::Normal;
    if (!unfilled) {
        return object.HitTestOutline(x, y, CZM_HitTest::Wide);
    }
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    constexpr double kLineTolerance = 4.0;  // storage units, as an open path's outline is hit
    return object.GetShapeOutline().HitTestAnyOutline(x * k, y * k, nullptr,
                                                      kLineTolerance + GetHitTestExtra(), CZM_HitTest::Plain);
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
        if (HitsObject(*object, x, y)) {
            return object;
        }
    }
    CZM_TalvoObject* found = nullptr;
    VisitPickable(page.GetRoot(), [&](CZM_TalvoObject& object) {
        if (object.HitTestBounds(x, y, tolerance, tolerance) && HitsObject(object, x, y)) {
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
