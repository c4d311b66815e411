/*
 * Resolves the objects of one sub-job to what is really cut and filters them on that result.
 * MapObject is the centre: collecting, the emptiness test and the Remove and Keep filters go
 * through it, while GetObjectBounds measures the source objects instead. The free functions at the
 * top reduce an object to one type and one tool for those filters.
 */
#include "cutting/layout/cut_sub_job.h"

CZM_CutDrawType CutDrawTypeOf(const CZM_TalvoObject& object)
{
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    // Any answer but Same gives Cut, whatever the call left in the variable.
    if (object.GetCutDrawType(type) != CZM_QueryAnswer::Same)
        return CZM_CutDrawType::Cut;
    return type;
}

int ToolOf(const CZM_TalvoObject& object)
{
    int tool = 0;
    if (object.GetTool(tool) != CZM_QueryAnswer::Same)
        return 0;
    return tool;
}

bool IsCutType(CZM_CutDrawType type)
{
    return type == CZM_CutDrawType::Cut || type == CZM_CutDrawType::Score
        || type == CZM_CutDrawType::PrintCutCut || type == CZM_CutDrawType::ColorLayerKeyCut;
}

CZM_TalvoCutSubJob::CZM_TalvoCutSubJob(CZM_CutSubJobKind kind)
    : kind_(kind)
{ }

void CZM_TalvoCutSubJob::AddObject(CZM_TalvoObject* object)
{
    if (object)
        objects_.push_back(object);
}

void CZM_TalvoCutSubJob::SetToolIndex(int index)
{
    toolIndex_ = index;
    if (pen_)
        pen_->SetToolIndex(index);
}

void CZM_TalvoCutSubJob::SetPen(const CZM_TalvoPenColor* pen)
{
    if (!pen) {
        pen_.reset();
        return;
    }
    if (!pen_)
        pen_ = std::make_unique<CZM_TalvoPenColor>(*pen);
    else
        *pen_ = *pen;
    // Copying the pen also brings its own tool, so the sub-job's is put back last. With toolIndex_
    // 2 and a pen on tool 0, the copy ends on 2, whichever setter ran first.
    pen_->SetToolIndex(toolIndex_);
}

void CZM_TalvoCutSubJob::SetTileRect(const CZM_TileRectI& rect)
{
    tileRect_ = rect;
    tile_ = true;
}

void CZM_TalvoCutSubJob::SetPiece(const CZM_TalvoObject* source, std::unique_ptr<CZM_TalvoObject> piece)
{
    // Storing a second piece for a source destroys the first, and pointers MapObject gave out for
    // it then dangle.
    if (piece)
        pieces_[source] = std::move(piece);
    else
        pieces_.erase(source);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoCutSubJob::TakePiece(const CZM_TalvoObject* source)
{
    const auto found = pieces_.find(source);
    if (found == pieces_.end())
        return nullptr;
    // The piece is moved out before the erase, which would otherwise destroy it. In a tile the
    // source then maps to nothing.
    std::unique_ptr<CZM_TalvoObject> piece = std::move(found->second);
    pieces_.erase(found);
    return piece;
}

CZM_TalvoObject* CZM_TalvoCutSubJob::MapObject(CZM_TalvoObject* object) const
{
    if (!object)
        return nullptr;
    // Pieces are looked up before the tile test; the other way round, a tile would map every
    // object to null.
    if (const auto found = pieces_.find(object); found != pieces_.end())
        return found->second.get();
    if (tile_)
        return nullptr;
    return object->FindMappedObject(CZM_CutMapFlags::None);
}

void CZM_TalvoCutSubJob::CollectMappedObjects(CZM_ObjectList& out) const
{
    for (CZM_TalvoObject* object : objects_) {
        if (CZM_TalvoObject* mapped = MapObject(object))
            out.push_back(mapped);
    }
}

bool CZM_TalvoCutSubJob::HasMappedObjects() const
{
    for (CZM_TalvoObject* object : objects_) {
        if (MapObject(object))
            return true;
    }
    return false;
}

bool CZM_TalvoCutSubJob::GetObjectBounds(CZM_Bounds& out) const
{
    bool any = false;
    for (const CZM_TalvoObject* object : objects_) {
        const CZM_Bounds& box = object->GetTightBox();
        // Only a box with both sides zero is skipped: a flat line of 50 by 0 still counts.
        if (box.Width() == 0.0 && box.Height() == 0.0)
            continue;
        // The first box overwrites whatever the caller had in `out`; with no usable box `out`
        // stays untouched.
        if (any)
            out.Unite(box);
        else
            out = box;
        any = true;
    }
    return any;
}

// The test sees the mapped object, but the source pointer is what leaves the list and goes to
// `removed`. Its entry in pieces_ stays, so TakePiece can still hand it over afterwards.
template <typename Test> void CZM_TalvoCutSubJob::RemoveIf(Test test, CZM_ObjectList* removed)
{
    std::erase_if(objects_, [&](CZM_TalvoObject* object) {
        const CZM_TalvoObject* mapped = MapObject(object);
        if (!mapped || !test(*mapped))
            return false;
        if (removed)
            removed->push_back(object);
        return true;
    });
}

void CZM_TalvoCutSubJob::RemoveDrawObjects(int tool, CZM_ObjectList* removed)
{
    RemoveIf(
        [tool](const CZM_TalvoObject& object) {
            return CutDrawTypeOf(object) == CZM_CutDrawType::Draw && (tool == -1 || ToolOf(object) == tool);
        },
        removed);
}

void CZM_TalvoCutSubJob::RemoveCutObjects(int tool, CZM_ObjectList* removed)
{
    RemoveIf(
        [tool](const CZM_TalvoObject& object) {
            return IsCutType(CutDrawTypeOf(object)) && (tool == -1 || ToolOf(object) == tool);
        },
        removed);
}

void CZM_TalvoCutSubJob::KeepSelected(CZM_ObjectList* removed)
{
    // Selection is read from the mapped object, so a tile's piece answers for its source.
    RemoveIf([](const CZM_TalvoObject& object) { return !object.IsSelected(); }, removed);
}

void CZM_TalvoCutSubJob::RemovePatternObjects(CZM_ObjectList* removed)
{
    RemoveIf([](const CZM_TalvoObject& object) { return object.UsesPatternImages(); }, removed);
}
