// CZM_TalvoToolUI_ShapeStar: draws a star from its centre. Its number of points and its inner
// radius (a fraction of the outer one) are the preferences the option bar edits.
#pragma once

#include "canvas/tools/shape_radial_tool.h"

class CZM_TalvoToolUI_ShapeStar : public CZM_TalvoRadialShapeTool {
public:
    explicit CZM_TalvoToolUI_ShapeStar(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoRadialShapeTool(canvas)
    { }

protected:
    /// Stars are marked as such (auxiliary value 2) for the code that reads shapes back.
    void BuildOutline(CZM_TalvoObjectShape& shape) override;
    /// 2n corners alternating between the outer radius and the inner fraction, n the points.
    std::vector<CZM_PointD> UnitOutline() const override;
};
