// CZM_TalvoToolUI_ShapePolygon: draws a regular polygon from its centre. Its number of corners is
// the preference the option bar edits.
#pragma once

#include "canvas/tools/shape_radial_tool.h"

class CZM_TalvoToolUI_ShapePolygon : public CZM_TalvoRadialShapeTool {
public:
    explicit CZM_TalvoToolUI_ShapePolygon(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoRadialShapeTool(canvas)
    { }

protected:
    /// n corners evenly around the circle, n the corner count.
    std::vector<CZM_PointD> UnitOutline() const override;
};
