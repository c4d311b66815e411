// CZM_TalvoToolUI_Erase: removes parts of the drawing where the user drags the eraser tip. The
// tip is stamped along the pointer's path as the brush does, and the bare mat shows through the
// stamps while the button is down; on release the stamps are traced into one erase shape, which
// is cut out of the objects it touches as one undo step. Every erase clears the selection; an
// erase that changes nothing leaves no undo step. The tip's shape and size and whether erased
// outlines stay closed are the eraser settings of the option bar.
#pragma once

#include "canvas/tools/brush_tip_outline.h"
#include "canvas/tools/stroke_tool.h"

#include <memory>

class CZM_TalvoObjectShapeFreehandErase;

class CZM_TalvoToolUI_Erase : public CZM_TalvoStrokeTool {
public:
    explicit CZM_TalvoToolUI_Erase(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_Erase();

    void TrackPoint(int x, int y) override;
    void FinishStroke() override;
    bool HasStroke() const override { return stroke_ != nullptr; }

protected:
    void BeginStroke(CZM_PointD point) override;
    void Hover(int x, int y) override;

private:
    /// Shows the mat without objects through the stamps not shown yet.
    void RevealMat();
    void MoveOutline(CZM_PointD point);

    std::unique_ptr<CZM_TalvoObjectShapeFreehandErase> stroke_;
    CZM_BrushTipOutline outline_;
};
