// How the selection recognises a text laid on a path: a group of the text and its path.
#pragma once

#include "objects/object.h"

inline bool IsTextOnPathGroup(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::GroupPath || object.IsTextOnPath();
}

/// The text a group on a path carries, or null.
inline CZM_TalvoObject* TextOfPathGroup(const CZM_TalvoObject& group)
{
    for (const auto& child : group.Children())
        if (child->GetKind() == CZM_ObjectKind::Text)
            return child.get();
    return nullptr;
}
