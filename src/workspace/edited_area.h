// CZM_EditedArea: where the canvas draws again after an edit that changes how some objects are
// drawn and nothing else: taken before the edit, while the canvas shows the page as it is, it
// draws again only where the objects were drawn and are drawn now. Without that picture of the
// page, or when either reach is not known (PaintReach), the whole canvas is drawn again.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object.h"

#include <optional>

class CZM_ViewHost;

class CZM_EditedArea {
public:
    /// Before the edit of `objects`, which must still be on the page when Redraw runs.
    CZM_EditedArea(CZM_ViewHost& view, CZM_ObjectList objects);

    /// After the edit: the canvas shows the objects as they are now.
    void Redraw() const;

private:
    CZM_ViewHost& view_;
    CZM_ObjectList objects_;
    std::optional<CZM_Bounds> before_;  // internal units; nothing: the whole canvas
};
