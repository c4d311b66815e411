// CZM_TalvoObjectUtilsCrop: cuts one object to an axis-aligned rectangle and hands back the piece
// inside, leaving the object itself alone. The cut layout crops what crosses the cut area with it,
// tiling crops every object to each tile, and exporters crop to a clip rectangle.
//
// Two methods: edge clipping keeps curves as curves and open paths open, and drops what lies
// outside without closing the outline along the edge (a cut must not run along the mat's border);
// the boolean method intersects the filled outline with the rectangle, so closed shapes stay
// closed (tiles are cut as closed pieces that join up).
//
// Units: storage units (1/96 inch) throughout. The caller owns every result.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/operations/object_utils_base.h"

#include <memory>

class CZM_TalvoObjectShape;

enum class CZM_CropMethod : int {
    EdgeClip = 0,
    Boolean = 1,
};

/// The side of a clipping line that ClipToHalfPlane keeps; a point on the line is kept.
enum class CZM_HalfPlane : int {
    XAtLeast = 1,
    YAtLeast = 2,
    XAtMost = 4,
    YAtMost = 5,
};

class CZM_TalvoObjectUtilsCrop : public CZM_TalvoObjectUtilsBase {
public:
    /// The piece of the object inside `rect`, carrying the object's style. Edge clipping always
    /// answers a shape (perhaps without paths); the boolean method answers null when nothing of
    /// the object lies inside.
    std::unique_ptr<CZM_TalvoObject> Crop(const CZM_TalvoObject& object, const CZM_Bounds& rect,
                                          CZM_CropMethod method);

    /// A new shape holding what of the object's outline lies on the kept side of the vertical
    /// (XAtLeast, XAtMost) or horizontal (YAtLeast, YAtMost) line through `through`. Curves are
    /// split where they cross and stay curves; the style is not copied.
    static std::unique_ptr<CZM_TalvoObjectShape> ClipToHalfPlane(const CZM_TalvoObject& object,
                                                                 CZM_PointD through, CZM_HalfPlane side);

    bool GetJoin() const { return join_; }

private:
    CZM_Bounds rect_ {};
    bool join_ = false;
};
