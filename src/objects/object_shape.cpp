#include "objects/object_shape.h"

CZM_TalvoObjectShape::CZM_TalvoObjectShape()
{
    SetKind(CZM_ObjectKind::Shape);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectShape::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectShape>();
}
