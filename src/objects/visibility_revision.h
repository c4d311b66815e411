// How a reader of many objects' visibility, locks, parents and looks learns that none changed
// since it read them.
#pragma once

#include <cstdint>

class CZM_TalvoObject;

/// Changes whenever an object anywhere is shown or hidden, on whichever thread edits its tree:
/// what was read of many objects' visibility still holds while it is the same.
std::uint64_t ObjectVisibilityRevision();

/// Changes whenever an object anywhere is locked or unlocked, joins or leaves a parent, or is
/// emptied while selected, on whichever thread edits its tree: a listing of selectable children
/// read while it and the visibility revision stood still holds while both are the same.
std::uint64_t ObjectListingRevision();

/// Raises ObjectListingRevision.
void NoteObjectListingChange();

/// Changes whenever an object in a container takes another fill, stroke, style, shadow, weld, cut
/// type or dash style, on whichever thread edits it: what was compared of many objects' looks, read
/// while it and the listing revision stood, still holds while both are the same.
std::uint64_t ObjectAppearanceRevision();

/// Raises ObjectAppearanceRevision for a change of `changed`'s looks where it stands in a
/// container: one that stands in none joins one later, which raises the listing revision.
void NoteObjectAppearanceChange(const CZM_TalvoObject& changed);

/// Changes whenever an object in a container takes another kind, a fill ramp, a decoration or a
/// decoration's settings or a stroke frame, or has its style read from its bytes,
/// on whichever thread edits it: what was found of many objects' being plain shapes drawn with an
/// even pen, read while it and the appearance and listing revisions stood, still holds while all
/// three are the same.
std::uint64_t ObjectMakeupRevision();

/// Raises ObjectMakeupRevision for a change of `changed`'s makeup where it stands in a container.
void NoteObjectMakeupChange(const CZM_TalvoObject& changed);
