// CZM_TalvoToolUI_SelectLasso: selects by drawing a free loop. While the button is down the loop
// is drawn as a dotted blue line; on release it is closed between the release point and the press
// point, and the selection becomes the objects wholly inside it, or with Shift held at release the
// objects it reaches into. Hidden and locked layers are never selected.
#pragma once

#include "canvas/tools/stroke_tool.h"

#include <memory>

class CZM_TalvoObjectShapeFreehandLasso;

class CZM_TalvoToolUI_SelectLasso : public CZM_TalvoStrokeTool {
public:
    explicit CZM_TalvoToolUI_SelectLasso(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_SelectLasso();

    void TrackPoint(int x, int y) override;
    void FinishStroke() override;
    bool HasStroke() const override { return lasso_ != nullptr; }

protected:
    void BeginStroke(CZM_PointD point) override;

private:
    std::unique_ptr<CZM_TalvoObjectShapeFreehandLasso> lasso_;
};
