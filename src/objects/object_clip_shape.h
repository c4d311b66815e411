// CZM_TalvoObjectClipShape: an outline that clips the siblings drawn after it in its group, up to
// the next clip outline. It is never drawn or cut itself. The SVG and PDF importers make it for
// clip paths; projects, undo steps and recovery files store it as a shape marked as a clip.
#pragma once

#include "objects/object_shape.h"

class CZM_TalvoObjectClipShape : public CZM_TalvoObjectShape {
public:
    CZM_TalvoObjectClipShape();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
};
