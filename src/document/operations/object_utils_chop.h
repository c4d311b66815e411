// CZM_TalvoObjectUtilsChop: the crop tool's action. Every object overlapping the rectangle is cut
// to it in place; every object entirely outside it is deleted.
//
// Clip groups: marking a group as a clip path or clip mask, building one from objects, and
// releasing it. The drawing code honours the clip type.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/operations/object_utils_base.h"

#include <memory>

class CZM_TalvoObjectUtilsChop : public CZM_TalvoObjectUtilsBase {
public:
    /// Cuts the inputs' leaves to the rectangle (inches) and answers how many overlapped it.
    /// When none does, nothing is deleted either: the caller then drops its undo step.
    int Chop(const CZM_Bounds& rectangle);
    /// Texts and childless objects are leaves; other objects are descended.
    static void CollectChopLeaves(std::span<CZM_TalvoObject* const> objects, CZM_ObjectList& out);
};

/// Clears the clip type of every listed clip group; a group still named "<ClipPath>" or
/// "<ClipMask>" is renamed "<Group>". True.
bool ReleaseClipGroups(const CZM_ObjectList& objects);
/// One plain group of two or more children is marked a clip path and answered; two or more
/// objects go, back-most first, into a new clip-path group at the back-most one's place (the
/// answer, owned by that parent). Null otherwise.
CZM_TalvoObject* MakeClipPathGroup(const CZM_ObjectList& objects);
/// The same for a clip mask.
CZM_TalvoObject* MakeClipMaskGroup(const CZM_ObjectList& objects);
