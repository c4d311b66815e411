#include "projectfile/undo/undo_items_move.h"

#include "foundation/system/in_parts.h"
#include "foundation/system/walk_threads.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/math/matrix.h"
#include "objects/ancestor_box_update.h"
#include "objects/batch_threads.h"
#include "objects/object.h"
#include "objects/uniform_move.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

using undo_xml::IntAttr;

namespace {

/// Objects a range of the split reads, below which another thread costs more than it saves.
constexpr std::size_t kSortedPerRange = 8192;
constexpr std::size_t kMostRanges = 4;

/// A layer on the page whose own matrix neither was nor is anything but the identity, holding
/// objects.
bool IsMovedLayer(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    return object.GetKind() == CZM_ObjectKind::LayerFolder && object.HasChildren() && parent != nullptr
        && parent->GetKind() == CZM_ObjectKind::Root && CZM_Matrix::IsIdentity(object.GetMatrix())
        && CZM_Matrix::IsIdentity(object.GetSavedMatrix());
}

/// Whether the move item can stand for the object's transform item at all: a plain outline or
/// picture on the page or in a layer, whose whole state the matrix gives.
bool PlainOnALayer(const CZM_TalvoObject& object)
{
    const CZM_ObjectKind kind = object.GetKind();
    return (kind == CZM_ObjectKind::Shape || kind == CZM_ObjectKind::Image) && !object.HasChildren()
        && StandsOnThePageOrALayer(object) && object.GetFillGradient() == nullptr && !object.HasDecorations()
        && object.GetSavedRotateType() == object.GetRotateType()
        && object.GetSavedKeepAspectRatio() == object.GetKeepAspectRatio();
}

/// The split of a batch's objects from what the batch noted of each as it moved them, when its
/// first object is a plain shape on the page that says the batch's own offset, to the bit: each
/// other one it noted so fits exactly when it moved exactly, a shape on the page; any other is
/// sorted as ever by `sortOne`. False, having split nothing, when the proof cannot say.
template <typename Fits, typename SortOne>
bool SplitFromProof(std::span<CZM_TalvoObject* const> objects, const CZM_UniformMoveProof* proof,
                    CZM_UndoActionItem_Talvo_MoveObjects::Split& split, const Fits& fits,
                    const SortOne& sortOne)
{
    const std::size_t count = objects.size();
    if (proof == nullptr || count == 0 || proof->exact.size() != count || proof->ids.size() != count
        || proof->plainOnThePage.size() != count || proof->plainOnThePage.front() == 0)
        return false;
    // The offset the first object says counts only as the batch's own; asked first, as fitting
    // sets the split's offset.
    const auto sameBits = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    const CZM_TalvoObject& first = *objects.front();
    const CZM_PointD offset {first.GetMatrix().m[2][0] - first.GetSavedMatrix().m[2][0],
                             first.GetMatrix().m[2][1] - first.GetSavedMatrix().m[2][1]};
    if (!sameBits(offset.x, proof->offset.x) || !sameBits(offset.y, proof->offset.y) || !fits(first, 0, true))
        return false;
    split.offset = offset;
    // Each a shape on the page moved exactly, as a move of a page's shapes leaves them all: the
    // batch's lists are the split's, taken whole.
    const auto allMarked = [](const std::vector<std::uint8_t>& marks) {
        return std::find(marks.begin(), marks.end(), std::uint8_t {0}) == marks.end();
    };
    if (allMarked(proof->plainOnThePage) && allMarked(proof->exact)) {
        split.moved.assign(objects.begin(), objects.end());
        split.movedIds = proof->ids;
        split.shapeOnThePage.assign(count, 1);
        return true;
    }
    split.moved.push_back(objects.front());
    split.movedIds.push_back(proof->ids.front());
    split.shapeOnThePage.push_back(1);
    for (std::size_t at = 1; at < count; ++at) {
        if (proof->plainOnThePage[at] == 0) {
            sortOne(at);
        } else if (proof->exact[at] != 0) {
            split.moved.push_back(objects[at]);
            split.movedIds.push_back(proof->ids[at]);
            split.shapeOnThePage.push_back(1);
        } else {
            split.others.push_back(objects[at]);
        }
    }
    return true;
}

}  // namespace

bool StandsOnThePageOrALayer(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    if (parent == nullptr)
        return false;
    if (parent->GetKind() == CZM_ObjectKind::Root)
        return true;
    const CZM_TalvoObject* above = parent->GetParent();
    return parent->GetKind() == CZM_ObjectKind::LayerFolder && CZM_Matrix::IsIdentity(parent->GetMatrix())
        && above != nullptr && above->GetKind() == CZM_ObjectKind::Root;
}

CZM_UndoActionItem_Talvo_MoveObjects::CZM_UndoActionItem_Talvo_MoveObjects()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::MoveObjects)
{ }

CZM_UndoActionItem_Talvo_MoveObjects::CZM_UndoActionItem_Talvo_MoveObjects(int pageId, CZM_PointD offset,
                                                                           std::vector<int> ids)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::MoveObjects)
    , offset_(offset)
    , ids_(std::move(ids))
{
    SetPageId(pageId);
}

CZM_UndoActionItem_Talvo_MoveObjects::Split
CZM_UndoActionItem_Talvo_MoveObjects::SplitMoved(std::span<CZM_TalvoObject* const> objects,
                                                 const CZM_UniformMoveProof* moved)
{
    Split split;
    std::optional<CZM_PointD> offset;
    const CZM_TalvoPage* page = nullptr;
    // Listed objects (not a layer's children) have what the batch proved of them, where the
    // offset checked against is the one it applied, to the bit.
    const std::vector<std::uint8_t>* proven
        = moved != nullptr && moved->exact.size() == objects.size() ? &moved->exact : nullptr;
    const auto exactlyBy = [&](const CZM_TalvoObject& object, CZM_PointD by, std::size_t at, bool listed) {
        if (listed && proven != nullptr
            && std::bit_cast<std::uint64_t>(by.x) == std::bit_cast<std::uint64_t>(moved->offset.x)
            && std::bit_cast<std::uint64_t>(by.y) == std::bit_cast<std::uint64_t>(moved->offset.y))
            return (*proven)[at] != 0;
        return object.IsMovedExactlyBy(by);
    };
    // Once the offset and the page are known, whether an object fits reads it and writes nothing.
    const auto fitsKnown = [&](const CZM_TalvoObject& object, std::size_t at, bool listed) {
        return PlainOnALayer(object) && (page == nullptr || object.GetPage() == page)
            && exactlyBy(object, *offset, at, listed);
    };
    const auto fits = [&](const CZM_TalvoObject& object, std::size_t at, bool listed) {
        if (offset)
            return fitsKnown(object, at, listed);
        if (!PlainOnALayer(object))
            return false;
        // The first plain object says what the move was; the others are checked against it.
        const CZM_Matrix& before = object.GetSavedMatrix();
        const CZM_Matrix& after = object.GetMatrix();
        const CZM_PointD candidate {after.m[2][0] - before.m[2][0], after.m[2][1] - before.m[2][1]};
        if (candidate == CZM_PointD {} || !exactlyBy(object, candidate, at, listed))
            return false;
        offset = candidate;
        page = object.GetPage();
        return true;
    };
    // Sorts objects[begin, end) into `into`, in their order, through `fit`.
    const auto sort = [&objects](Split& into, std::size_t begin, std::size_t end, const auto& fit) {
        const auto take = [&into](CZM_TalvoObject& object) {
            into.moved.push_back(&object);
            into.movedIds.push_back(object.GetId());
            into.shapeOnThePage.push_back(object.GetKind() == CZM_ObjectKind::Shape
                                          && object.GetParent()->GetKind() == CZM_ObjectKind::Root);
        };
        for (std::size_t at = begin; at < end; ++at) {
            CZM_TalvoObject* object = objects[at];
            // A layer moves by moving each object in it and nothing of its own: when all of them
            // moved alike, they stand for it.
            if (IsMovedLayer(*object)) {
                const auto& children = object->Children();
                if (std::all_of(children.begin(), children.end(),
                                [&](const auto& child) { return fit(*child, at, false); })) {
                    for (const auto& child : children)
                        take(*child);
                    continue;
                }
            } else if (fit(*object, at, true)) {
                take(*object);
                continue;
            }
            into.others.push_back(object);
        }
    };
    split.moved.reserve(objects.size());
    split.movedIds.reserve(objects.size());
    split.shapeOnThePage.reserve(objects.size());
    if (SplitFromProof(objects, moved, split, fits,
                       [&](std::size_t at) { sort(split, at, at + 1, fitsKnown); }))
        return split;
    // The objects up to the first that says what the move was, one by one; the rest, each read
    // once, in ranges taken by a few threads when they are many, joined in their order.
    std::size_t at = 0;
    for (; at < objects.size() && !offset; ++at)
        sort(split, at, at + 1, fits);
    const std::size_t rest = objects.size() - at;
    const std::size_t parts = TakenPartsFor(rest, kSortedPerRange, kMostRanges);
    std::vector<Split> ranges(parts > 1 ? parts - 1 : 0);
    InTakenParts(rest, parts, PartsFor(rest, kSortedPerRange, kMostRanges),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     Split& into = part == 0 ? split : ranges[part - 1];
                     if (part != 0) {
                         into.moved.reserve(end - begin);
                         into.movedIds.reserve(end - begin);
                         into.shapeOnThePage.reserve(end - begin);
                     }
                     sort(into, at + begin, at + end, fitsKnown);
                 });
    for (Split& range : ranges) {
        split.moved.insert(split.moved.end(), range.moved.begin(), range.moved.end());
        split.movedIds.insert(split.movedIds.end(), range.movedIds.begin(), range.movedIds.end());
        split.shapeOnThePage.insert(split.shapeOnThePage.end(), range.shapeOnThePage.begin(),
                                    range.shapeOnThePage.end());
        split.others.insert(split.others.end(), range.others.begin(), range.others.end());
    }
    if (offset)
        split.offset = *offset;
    return split;
}

void CZM_UndoActionItem_Talvo_MoveObjects::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Real(writer, "dx", offset_.x);
    undo_xml::Real(writer, "dy", offset_.y);
    undo_xml::Ids(writer, "ids", ids_);
    writer.WriteText(" />\n");
}

bool CZM_UndoActionItem_Talvo_MoveObjects::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    // A move of unknown size or objects cannot be applied: the file is damaged.
    if (!undo_xml::HasAttr(element, "dx") || !undo_xml::HasAttr(element, "dy"))
        return false;
    SetPageId(IntAttr(element, "pg", -1));
    constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
    offset_ = {undo_xml::RealAttr(element, "dx", kUnread), undo_xml::RealAttr(element, "dy", kUnread)};
    return std::isfinite(offset_.x) && std::isfinite(offset_.y) && undo_xml::IdsAttr(element, "ids", ids_);
}

void CZM_UndoActionItem_Talvo_MoveObjects::Apply(CZM_UndoApplyContext& context, double sign)
{
    const CZM_PointD offset {sign * offset_.x, sign * offset_.y};
    const CZM_Matrix move = CZM_Matrix::Translation(offset.x, offset.y);
    // The batch's threads wake while the objects are found.
    const CZM_RousedWalkThreads roused(BatchThreadsBesideCaller(ids_.size()));
    // Finding every object of the page reads what the batch asks of each on its way.
    std::optional<CZM_SavedTransformsReading> read;
    std::vector<CZM_TalvoObject*> objects = context.FindMoved(GetPageId(), ids_, &read);
    // Each object lays itself out again; then its layer and the page unite their boxes once.
    CZM_TalvoObject::AncestorBoxUpdate ancestors;
    CZM_UndoApplyContext::MovedReach reach {GetPageId()};
    std::size_t moved = 0;
    // Plain shapes move as one batch, on threads when there are many, which unites their
    // ancestors' boxes from what its threads read; each range notes where its objects reach
    // right after each moves, as the loop below notes it, unless no one asks where the step
    // reaches.
    if (objects.size() > 1 && std::all_of(objects.begin(), objects.end(), [](const CZM_TalvoObject* object) {
            return object != nullptr;
        })) {
        const bool measures = context.MeasuresArea();
        // Each range's on a cache line of its own: the threads write them object by object.
        struct alignas(64) RangeReach {
            CZM_UndoApplyContext::MovedReach reach;
        };
        std::vector<RangeReach> reaches(measures ? CZM_TalvoObject::BatchParts(objects.size()) : 0,
                                        RangeReach {CZM_UndoApplyContext::MovedReach {GetPageId()}});
        const CZM_TalvoObject::EachMoved note = [&reaches](std::size_t part, const CZM_TalvoObject& object) {
            reaches[part].reach.Add(object);
        };
        CZM_MovedBounds bounds;
        if (CZM_TalvoObject::MoveEachBy(objects, offset, CZM_MoveAs::Transform, nullptr, &bounds,
                                        measures ? &note : nullptr, read ? &*read : nullptr)) {
            for (const RangeReach& each : reaches)
                reach.Join(each.reach);
            if (measures)
                context.NoteMovedBy(reach, offset);
            applied_ = {GetPageId(), offset, objects.size(), bounds};
            return;
        }
    }
    // One pass over the objects: a page of many is not read from memory again for each step.
    for (CZM_TalvoObject* object : objects) {
        if (!object)
            continue;
        object->Transform(move, CZM_TransformFlags::StoreNoPropagate);
        ancestors.Add(*object);
        reach.Add(*object);
        ++moved;
    }
    ancestors.Apply();
    context.NoteMovedBy(reach, offset);
    applied_ = {GetPageId(), offset, moved, std::nullopt};
}
