// The undo item of a uniform move: many objects of one page shifted by the same offset, as an
// arrow-key nudge, the release of a drag or a move by typed amounts leaves them. It keeps the
// objects' ids and the offset rather than the matrices of each object, so that moving every
// object of a large page records, writes, reads and applies a few bytes per object.
//
// It stands in for the transform item only where it gives back exactly what that item would:
// a plain shape or picture on the page or in a layer, without a gradient or decorations, whose
// matrix the move changed in its translation alone. Where the reverse offset takes that matrix
// back to the same bits, the id is all the item keeps of it. Where it does not (a shape that
// stood at a place a nudge left, dragged much further: the sum dropped low bits of the place),
// the item also keeps the translations before and after, once for a run of consecutive objects
// that share them, and sets them exactly. Every other object of the move keeps a transform item
// of its own.
#pragma once

#include "geometry/math/point.h"
#include "objects/uniform_move.h"
#include "projectfile/undo/undo_item.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CZM_TalvoObject;

/// What applying a move item did: its page, the offset (internal units) by which it moved the
/// objects that way, and how many it found and moved; when it moved every one of them as one
/// batch, the union of their boxes the batch measured, in the item's order.
struct CZM_UndoAppliedMove {
    int pageId = -1;
    CZM_PointD offset;
    std::size_t moved = 0;
    std::optional<CZM_MovedBounds> measured;
};

/// Whether the object stands on the page itself, or in a layer on it that moves nothing itself:
/// the objects a move of a whole page counts.
bool StandsOnThePageOrALayer(const CZM_TalvoObject& object);

/// Kind 19: the ids of objects of one page and the offset (internal units) that moved each of
/// them; undo moves them by the reverse offset, redo by the offset again. The objects of its
/// placed runs take their runs' translations before or after instead.
class CZM_UndoActionItem_Talvo_MoveObjects : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_MoveObjects();
    CZM_UndoActionItem_Talvo_MoveObjects(int pageId, CZM_PointD offset, std::vector<int> ids,
                                         std::vector<CZM_ShiftedRun> placed = {});

    /// Splits the objects of a finished transform (each with the matrix SaveTransform kept) into
    /// those one move item can record, with the offset they share, and the rest, in their order.
    /// With `moved` (what the batch that moved exactly these objects proved of each), an object's
    /// matrices are not checked again against the offset the batch applied, nor read for its
    /// places where the batch noted them among its shifted runs.
    /// The ids of the moved objects, and whether each is a shape on the page itself, are taken
    /// as they are split: the item and the step's notes read no moved object again. `placed`
    /// holds the runs of the moved objects that the offset does not take back to the bit, each
    /// shifted by it to within far less than a pixel.
    struct Split {
        CZM_PointD offset;
        std::vector<CZM_TalvoObject*> moved;
        std::vector<int> movedIds;
        std::vector<std::uint8_t> shapeOnThePage;
        std::vector<CZM_ShiftedRun> placed;
        std::vector<CZM_TalvoObject*> others;
    };
    static Split SplitMoved(std::span<CZM_TalvoObject* const> objects,
                            const CZM_UniformMoveProof* moved = nullptr);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, -1.0); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, 1.0); }
    /// The ids of the objects it moves, in its order.
    const std::vector<int>& GetIds() const { return ids_; }
    /// The offset (internal units) that moved the objects.
    CZM_PointD GetOffset() const { return offset_; }
    /// After Undo or Redo: the move made.
    const CZM_UndoAppliedMove& GetApplied() const { return applied_; }
    /// Whether reading the item's element back gives what the item holds: its offset finite, its
    /// runs whole, in order and within its objects, at finite places. The item holds no live
    /// object, so one kept for the step's next apply serves it as its element would.
    bool HoldsWhatItsFileGives() const;
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;

private:
    void Apply(CZM_UndoApplyContext& context, double sign);

    CZM_PointD offset_;
    std::vector<int> ids_;
    std::vector<CZM_ShiftedRun> placed_;
    CZM_UndoAppliedMove applied_;
};
