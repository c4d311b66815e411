/*
 * Gives a clip outline its kind when built, so each fresh instance carries it too, and tells
 * whether a group is one leading outline with no second one behind it.
 */
#include "objects/object_clip_shape.h"

#include <algorithm>

CZM_TalvoObjectClipShape::CZM_TalvoObjectClipShape()
{
    SetKind(CZM_ObjectKind::ClipChild);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectClipShape::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectClipShape>();
}

bool IsOneClipRun(const CZM_TalvoObject& group)
{
    const auto& children = group.Children();
    // The emptiness test must come first, since front() and begin() + 1 need a child.
    return !children.empty() && children.front()->GetKind() == CZM_ObjectKind::ClipChild
        && std::none_of(children.begin() + 1, children.end(),
                        [](const auto& child) { return child->GetKind() == CZM_ObjectKind::ClipChild; });
}
