// CZM_TalvoCutSubJob: one of the jobs a cut is sent as: the objects of one colour, one pen, one
// tile, or everything. The cut job owns its sub-jobs and sends them in order; the device reads a
// sub-job's objects through MapObject.
//
// Pieces: a tile sub-job cuts the piece of each object that lies in its tile. The sub-job owns
// those pieces, so they live exactly as long as the sub-job they were cut for and never answer
// for another one. Objects of a tile sub-job without a piece lie outside the tile and are not cut.
//
// Units: the tile rectangle is in storage units (1/96 inch), widened by the tile's overlaps.
#pragma once

#include "document/tiling_data.h"
#include "foundation/strings/string.h"
#include "geometry/math/bounds.h"
#include "objects/object.h"
#include "objects/pens/pen_color.h"

#include <memory>
#include <unordered_map>

/// The kind value of a sub-job: pen sub-jobs take blade compensation and overcut off for a holder
/// the job decides.
enum class CZM_CutSubJobKind : int { Plain = 0, Pen = 1 };

class CZM_TalvoCutSubJob {
public:
    explicit CZM_TalvoCutSubJob(CZM_CutSubJobKind kind = CZM_CutSubJobKind::Plain);
    CZM_TalvoCutSubJob(const CZM_TalvoCutSubJob&) = delete;
    CZM_TalvoCutSubJob& operator=(const CZM_TalvoCutSubJob&) = delete;

    CZM_CutSubJobKind GetKind() const { return kind_; }

    /// The objects in cutting order; the document's or the cut layout's, never owned.
    const CZM_ObjectList& GetObjects() const { return objects_; }
    void AddObject(CZM_TalvoObject* object);
    void SetObjects(CZM_ObjectList objects) { objects_ = std::move(objects); }

    const CZM_String& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = CZM_String(name); }

    int GetToolIndex() const { return toolIndex_; }
    /// Sets the sub-job's tool and its pen copy's.
    void SetToolIndex(int index);
    /// The pen to put in for this sub-job, or null.
    const CZM_TalvoPenColor* GetPen() const { return pen_.get(); }
    /// Copies the pen (its tool becomes the sub-job's); null drops the copy.
    void SetPen(const CZM_TalvoPenColor* pen);

    bool IsTile() const { return tile_; }
    const CZM_TileRectI& GetTileRect() const { return tileRect_; }
    void SetTileRect(const CZM_TileRectI& rect);

    /// Keeps the piece cut for `source` in this sub-job; null removes it.
    void SetPiece(const CZM_TalvoObject* source, std::unique_ptr<CZM_TalvoObject> piece);
    /// Hands the piece of `source` over (to a sub-job split from this one); null without one.
    std::unique_ptr<CZM_TalvoObject> TakePiece(const CZM_TalvoObject* source);

    /// The object cut for `object` in this sub-job: its piece; nothing in a tile without one;
    /// else what the cut layout mapped it to.
    CZM_TalvoObject* MapObject(CZM_TalvoObject* object) const;
    /// The mapped objects in order, missing ones skipped.
    void CollectMappedObjects(CZM_ObjectList& out) const;
    /// True when some object maps to something to cut.
    bool HasMappedObjects() const;

    /// The union of the objects' tight boxes that are not empty, storage units; false when none.
    bool GetObjectBounds(CZM_Bounds& out) const;

    // ---- Filters: each removes the objects whose mapped object passes the test (an object that
    // maps to nothing stays) and, with `removed`, appends them there in order. Tool -1 is any.
    void RemoveDrawObjects(int tool, CZM_ObjectList* removed);
    /// Cut, score, print-and-cut lines and the colour-key type.
    void RemoveCutObjects(int tool, CZM_ObjectList* removed);
    void KeepSelected(CZM_ObjectList* removed);
    void RemovePatternObjects(CZM_ObjectList* removed);

private:
    template <typename Test> void RemoveIf(Test test, CZM_ObjectList* removed);

    CZM_ObjectList objects_;
    int toolIndex_ = 0;
    CZM_TileRectI tileRect_;
    bool tile_ = false;
    std::unique_ptr<CZM_TalvoPenColor> pen_;
    CZM_CutSubJobKind kind_;
    CZM_String name_;
    std::unordered_map<const CZM_TalvoObject*, std::unique_ptr<CZM_TalvoObject>> pieces_;
};

/// The object's cut-draw type as a leaf answers it (Cut for containers that disagree).
CZM_CutDrawType CutDrawTypeOf(const CZM_TalvoObject& object);
/// The object's tool (0 for containers that disagree).
int ToolOf(const CZM_TalvoObject& object);
/// Cut-draw types that the blade cuts: cut, score, print-and-cut line, colour key.
bool IsCutType(CZM_CutDrawType type);
