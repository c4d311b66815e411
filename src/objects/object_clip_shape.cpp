#include "objects/object_clip_shape.h"

CZM_TalvoObjectClipShape::CZM_TalvoObjectClipShape()
{
    SetKind(CZM_ObjectKind::ClipChild);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectClipShape::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectClipShape>();
}
