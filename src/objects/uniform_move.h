// CZM_UniformMoveProof: what a batch move of many objects by one offset learned of each of them
// while it moved them, so that whoever records the move need not read each object again.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// What a batch move stands for: each object's Transform by the offset (StoreNoPropagate) alone;
/// a selection's nudge, which brings each matrix up to date first (ReapplyTransform with
/// MatrixOnly | NoPropagate) and leaves no decoration rebuild pending after the move; or the
/// release of a drag, each object's Transform by the offset, after which no mark the drag's steps
/// left on it (a decoration rebuild) stays pending.
enum class CZM_MoveAs { Transform, Nudge, Release };

/// Consecutive objects, from the object `begin` of their list on, whose matrices changed in their
/// translation alone, all of them from `before` to `after` (internal units), to the bit.
struct CZM_ShiftedRun {
    std::size_t begin = 0;
    std::size_t count = 0;
    CZM_PointD before;
    CZM_PointD after;
};

/// Appends a run to runs in their order: the last run grows by it where the run goes on from it
/// and shares its translations, to the bit.
void AddShiftedRun(std::vector<CZM_ShiftedRun>& runs, const CZM_ShiftedRun& run);

struct CZM_UniformMoveProof {
    /// The offset the batch applied, in internal units.
    CZM_PointD offset;
    /// Entry i is 1 when object i of the batch IsMovedExactlyBy(offset) right after its move.
    std::vector<std::uint8_t> exact;
    /// Entry i is object i's id, read as it moved.
    std::vector<int> ids;
    /// Entry i is 1 when object i is a shape standing on the page itself, a child of the same
    /// root and on the same page as the batch's first object, its rotation type and its
    /// keep-proportions as its transform's save left them: then its matrix alone says how it
    /// changed, and a move item can stand for it.
    std::vector<std::uint8_t> plainOnThePage;
    /// The objects whose exact entry is 0 but whose matrix the move changed in its translation
    /// alone, every other entry the saved one to the bit, in runs that share their translations
    /// before (the saved matrix's) and after, in order, as the move read them: what a record that
    /// keeps their places reads of them. Objects that moved exactly are in no run.
    std::vector<CZM_ShiftedRun> shifted;
    /// Entry i is 1 when object i is a group moved whole whose every member, a plain shape,
    /// IsKeptAsSaved right after the move: its matrix, rotation handles and aspect as its
    /// transform's save left them. Empty, or all 0, where the move noted none.
    std::vector<std::uint8_t> membersKept;
    /// Entry i is 1 when object i is a group moved whole whose every member is a shape that was
    /// ShiftedSinceSave by one offset, the same to the bit for all of them, right after the move.
    /// Empty, or all 0, where the move noted none.
    std::vector<std::uint8_t> membersShifted;
    /// Entry i, where object i is a group whose every member is a shape mapped with the others'
    /// on several threads, holds one entry for each member in order: 1 where StrokesLevelSides
    /// held of it right after the move, read as it was mapped. Empty, or an empty entry, where
    /// the move noted none. What the drawing after the move asks of each member's outline.
    std::vector<std::vector<std::uint8_t>> membersLevelSides;
};

/// Consecutive objects of a batch, from its object `begin` on, that take one translation rather
/// than moving by the batch's offset: each one's matrix already differs from the one it takes in
/// its translation alone, which the move sets to `at` (internal units), to the bit.
struct CZM_PlacedRun {
    std::size_t begin = 0;
    std::size_t count = 0;
    CZM_PointD at;
};

/// The union of a batch's non-empty tight boxes (an all-zero box is no box), in the listed order,
/// taken as each object moved: what measuring the moved objects after the batch would read.
struct CZM_MovedBounds {
    bool any = false;
    CZM_Bounds tight;  // internal units; all zero when no object has a box
};

/// What saving the transforms of a list of objects read of them on its way, which holds until
/// any of them changes: whether each can move in a batch (MovesAlone), whether each is its own
/// top-level object, and whether all are children of the first one's parent.
struct CZM_SavedTransformsReading {
    bool eachMovesAlone = false;
    bool eachTopLevel = false;
    bool oneParent = false;
    /// No transform was saved: the batch move saves each object's as it comes to it, before it
    /// moves it.
    bool leftUnsaved = false;
    /// Every object that does not move alone is a long group of plain shapes alone, as its save
    /// found each member while it saved it: a plain group (no fill ramp of its own) of at least
    /// kObjectsPerMovingPart members, each one MovesAlone. False where the save did not read so.
    bool othersLongPlainGroups = false;
    /// Some listed groups saved their own transforms alone: the pass of their matrices to their
    /// members that follows saves each member's as it comes to it (SaveTransformOfEach's
    /// `passFollows`).
    bool membersLeftUnsaved = false;
    /// Some long plain groups under the identity saved their own transforms alone: the nudge that
    /// follows saves each member's as it maps it (SaveTransformOfEach's `nudgeFollows`); they are
    /// the listed objects that do not move alone.
    bool membersLeftToMove = false;
    /// So, but under matrices of their own: the pass of their matrices before the nudge saves
    /// each member's as it reaches it.
    bool membersLeftToPass = false;
};
