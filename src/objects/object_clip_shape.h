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

/// Whether the object holds members of its own: a group or a layer folder. A clip outline is of a
/// container kind but holds none, and never takes any: it is an outline, as a shape is. So a
/// matrix given to it stays with it, as with a shape; passed on and dropped, it would leave the
/// outline's next mapping from its own points short of it, away from the shapes it clips.
inline bool HoldsMembers(const CZM_TalvoObject& object)
{
    return object.IsContainerKind() && object.GetKind() != CZM_ObjectKind::ClipChild;
}

/// Whether the group is one clip outline and the members it clips: apart, they would show what
/// the clip hides, so ungrouping leaves such a group whole.
bool IsOneClipRun(const CZM_TalvoObject& group);
