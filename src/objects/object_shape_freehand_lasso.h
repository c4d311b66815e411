// CZM_TalvoObjectShapeFreehandLasso: the loop the lasso tool records; its shape is the loop
// reduced within 1/96 inch and closed between the last point and the first, the outline the page
// selects by.
#pragma once

#include "objects/object_shape_freehand.h"

class CZM_TalvoObjectShapeFreehandLasso : public CZM_TalvoObjectShapeFreehand {
public:
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// One closed polygon through the reduced points.
    std::unique_ptr<CZM_TalvoObjectShape> ToShape() const override;
};
