// CZM_TalvoObjectShapeFreehandErase: the stroke of the eraser tool. It stamps the eraser tip
// exactly as a brush stroke does (CZM_BrushStamps); during the drag the tool shows the bare mat
// through the new stamps, and the finished stroke is the erased area as one outline shape, which
// the page cuts out of the objects it touches.
#pragma once

#include "imaging/freehand/brush_stamps.h"
#include "objects/object_shape_freehand.h"

class CZM_TalvoObjectShapeFreehandErase : public CZM_TalvoObjectShapeFreehand {
public:
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// The stamped area; null without stamps or when it cannot be traced.
    std::unique_ptr<CZM_TalvoObjectShape> ToShape() const override;
    /// Stores the point (inches) and stamps it.
    void AddPoint(double x, double y) override;

    /// Tip code (0 round, else square) and size in inches; set before the first point.
    void SetTip(int tip, double sizeInches) { stamps_.SetTip(tip, sizeInches); }
    /// Adds the stamps not painted yet to the context's path, unfilled, and counts them as painted:
    /// the tool clips to them.
    void AddNewStampsToPath(CZM_DrawContext& context) { stamps_.AddNewStampsToPath(context); }

private:
    CZM_BrushStamps stamps_;
};
