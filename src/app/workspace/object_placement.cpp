/*
 * Places a new object by its flags and keeps the caller's box around the row, so that a later call
 * can continue where the last one ended.
 */
#include "app/workspace/object_placement.h"

#include "objects/object.h"

#include <algorithm>

void PositionNewObject(CZM_TalvoObject& object, CZM_PlaceFlags flags, CZM_PointD point,
                       CZM_PointD newObjectPosition, CZM_PlacementBox& box)
{
    const double width = object.GetWidth();
    const double height = object.GetHeight();
    if (Has(flags, CZM_PlaceFlags::AtOrigin)) {
        (void)object.SetPosition(0.0, 0.0);
    } else if (Has(flags, CZM_PlaceFlags::AtNewObjectPosition)) {
        (void)object.SetPosition(newObjectPosition.x, newObjectPosition.y);
    } else if (Has(flags, CZM_PlaceFlags::AtPoint)) {
        (void)object.SetPosition(point.x, point.y);
        box = {point.x, point.y, point.x + width, point.y + height};
    } else if (Has(flags, CZM_PlaceFlags::NextToBox)) {
        const double x = box.right;
        const double y = box.top;
        (void)object.SetPosition(x, y);
        // The top stays fixed while right and bottom only grow: after a box of (1, 2, 4, 4), a 2
        // by 5 object lands at (4, 2) and leaves (1, 2, 6, 7).
        box.right = std::max(box.right, x + width);
        box.bottom = std::max(box.bottom, y + height);
    }
}
