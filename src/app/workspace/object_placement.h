// Where PlaceObject puts a new object: at the origin, at the canvas's position for new objects,
// at a given point (starting a row of placed objects), or right of the row so far. The row's box
// lives in the caller between calls; only a placement at a point starts a new one.
#pragma once

#include "geometry/math/point.h"
#include "workspace/document_host.h"

class CZM_TalvoObject;

/// The row of objects laid side by side by PlaceObject, inches.
struct CZM_PlacementBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

/// Moves the object by the first position flag that is set (AtOrigin, AtNewObjectPosition,
/// AtPoint, NextToBox); without one it stays where it is. AtPoint and NextToBox update the box.
void PositionNewObject(CZM_TalvoObject& object, CZM_PlaceFlags flags, CZM_PointD point,
                       CZM_PointD newObjectPosition, CZM_PlacementBox& box);
