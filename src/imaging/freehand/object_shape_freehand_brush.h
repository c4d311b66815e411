// CZM_TalvoObjectShapeFreehandBrush: the stroke of the brush tool. Each point stamps the brush tip
// (CZM_BrushStamps); the tool paints the new stamps on the overlay as the stroke grows, and the
// finished stroke is the painted area as one outline shape.
#pragma once

#include "imaging/freehand/brush_stamps.h"
#include "objects/object_shape_freehand.h"

class CZM_TalvoObjectShapeFreehandBrush : public CZM_TalvoObjectShapeFreehand {
public:
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// The stamped area; null without stamps or when it cannot be traced.
    std::unique_ptr<CZM_TalvoObjectShape> ToShape() const override;
    /// Stores the point (inches) and stamps it.
    void AddPoint(double x, double y) override;

    /// Tip code (0 round, else square) and size in inches; set before the first point.
    void SetTip(int tip, double sizeInches) { stamps_.SetTip(tip, sizeInches); }
    /// Fills the stamps not painted yet into the context and counts them as painted.
    void PaintNewStamps(CZM_DrawContext& context) { stamps_.PaintNewStamps(context); }

private:
    CZM_BrushStamps stamps_;
};
