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
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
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

/// How a move item takes an object of the move: not at all, by its id alone, or with the
/// translations it keeps of it.
enum class Fit { No, Moved, Placed };

/// Internal units: how far a placed object's shift may stand from the item's offset. The rounding
/// of a sum of places on any page is far below it, and it is far below a pixel: the view shows the
/// item's apply as one move by its offset.
constexpr double kPlacedShift = 1e-6;

/// Whether a move item can keep and set the translations of an object that stood at `before` and
/// stands at `after`: a shift within kPlacedShift of `offset`.
bool PlaceableShift(CZM_PointD before, CZM_PointD after, CZM_PointD offset)
{
    const CZM_PointD shift {after.x - before.x, after.y - before.y};
    return (shift.x != 0.0 || shift.y != 0.0) && std::abs(shift.x - offset.x) <= kPlacedShift
        && std::abs(shift.y - offset.y) <= kPlacedShift;
}

/// Whether a move item can keep the object's translations before and after and set them: its
/// matrix changed since its save in the translation alone, every other entry the saved one to the
/// bit, by a shift within kPlacedShift of `offset`.
bool PlaceableBy(const CZM_TalvoObject& object, CZM_PointD offset)
{
    const CZM_Matrix& before = object.GetSavedMatrix();
    const CZM_Matrix& after = object.GetMatrix();
    return CZM_Matrix::SameBitsButTranslation(before, after)
        && PlaceableShift({before.m[2][0], before.m[2][1]}, {after.m[2][0], after.m[2][1]}, offset);
}

/// Notes the object, about to be the split's next moved one, as placed.
void NotePlaced(CZM_UndoActionItem_Talvo_MoveObjects::Split& into, const CZM_TalvoObject& object)
{
    AddShiftedRun(into.placed,
                  {into.moved.size(),
                   1,
                   {object.GetSavedMatrix().m[2][0], object.GetSavedMatrix().m[2][1]},
                   {object.GetMatrix().m[2][0], object.GetMatrix().m[2][1]}});
}

/// ` placed="begin count bx by ax ay ..."`: each run's first object (its index in the item's
/// list), its length, and its translations before and after, as reals that read back exactly.
void WritePlaced(CZM_XmlWriter& writer, const std::vector<CZM_ShiftedRun>& runs)
{
    std::string text;
    std::array<char, 32> digits {};
    const auto put = [&](auto value) {
        if (!text.empty())
            text += ' ';
        const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        text.append(digits.data(), error == std::errc() ? end : digits.data());
    };
    for (const CZM_ShiftedRun& run : runs) {
        put(run.begin);
        put(run.count);
        put(run.before.x);
        put(run.before.y);
        put(run.after.x);
        put(run.after.y);
    }
    writer.WriteText(" placed=\"").WriteText(text).WriteText("\"");
}

/// Whether a run read after the objects before `taken` is one the item may hold: of at least
/// one object, within the item's `count` objects, at finite places.
bool RunFits(const CZM_ShiftedRun& run, std::size_t taken, std::size_t count)
{
    return run.begin >= taken && run.count > 0 && run.count <= count && run.begin <= count - run.count
        && std::isfinite(run.before.x) && std::isfinite(run.before.y) && std::isfinite(run.after.x)
        && std::isfinite(run.after.y);
}

/// The runs of such an attribute, none where it is absent; false where it holds anything but
/// whole runs of numbers, each fitting (RunFits), in order, apart.
bool ReadPlaced(const CZM_XmlNode& element, std::size_t count, std::vector<CZM_ShiftedRun>& runs)
{
    runs.clear();
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return false;
    bool ok = true;
    attributes.ForEach([&](std::string_view attribute, std::string_view text) {
        if (attribute != "placed")
            return;
        const char* at = text.data();
        const char* const end = text.data() + text.size();
        const auto next = [&](auto& value) {
            while (at != end && *at == ' ')
                ++at;
            const auto [after, error] = std::from_chars(at, end, value);
            at = after;
            return error == std::errc() && (at == end || *at == ' ');
        };
        std::size_t taken = 0;  // the objects before the next run's first
        while (ok) {
            while (at != end && *at == ' ')
                ++at;
            if (at == end)
                break;
            CZM_ShiftedRun run;
            ok = next(run.begin) && next(run.count) && next(run.before.x) && next(run.before.y)
                && next(run.after.x) && next(run.after.y) && RunFits(run, taken, count);
            if (ok) {
                taken = run.begin + run.count;
                runs.push_back(run);
            }
        }
    });
    return ok;
}

/// The split of a batch's objects from what the batch noted of each as it moved them, when its
/// first object is a plain shape on the page that the item takes, by its id where it moved
/// exactly and with its translations where it shifted by the batch's offset to within
/// kPlacedShift: each other one it noted so fits by its id when it moved exactly, and with the
/// translations of its run of shifted objects where the offset does not take it back exactly but
/// the item can keep them; any other is sorted as ever by `sortOne`. `adopt` takes the batch's
/// offset and the first object as what the others are sorted against. False, having split
/// nothing, when the proof cannot say.
template <typename Adopt, typename SortOne>
bool SplitFromProof(std::span<CZM_TalvoObject* const> objects, const CZM_UniformMoveProof* proof,
                    CZM_UndoActionItem_Talvo_MoveObjects::Split& split, const Adopt& adopt,
                    const SortOne& sortOne)
{
    const std::size_t count = objects.size();
    if (proof == nullptr || count == 0 || proof->exact.size() != count || proof->ids.size() != count
        || proof->plainOnThePage.size() != count || proof->plainOnThePage.front() == 0)
        return false;
    const std::vector<CZM_ShiftedRun>& runs = proof->shifted;
    const auto keeps
        = [&](const CZM_ShiftedRun& run) { return PlaceableShift(run.before, run.after, proof->offset); };
    const CZM_TalvoObject& first = *objects.front();
    const bool firstPlaced
        = proof->exact.front() == 0 && !runs.empty() && runs.front().begin == 0 && keeps(runs.front());
    if (!PlainOnALayer(first) || (proof->exact.front() == 0 && !firstPlaced))
        return false;
    adopt(proof->offset, first);
    split.offset = proof->offset;
    // Each a shape on the page that moved exactly, or one of a run the item keeps, as a move of a
    // page's shapes leaves them all: the batch's lists are the split's, taken whole.
    const auto zeros = [](const std::vector<std::uint8_t>& marks) {
        return static_cast<std::size_t>(std::count(marks.begin(), marks.end(), std::uint8_t {0}));
    };
    std::size_t inRuns = 0;
    const bool runsKept = std::all_of(runs.begin(), runs.end(), [&](const CZM_ShiftedRun& run) {
        inRuns += run.count;
        return run.count <= count && run.begin <= count - run.count && keeps(run)
            && std::all_of(proof->exact.begin() + static_cast<std::ptrdiff_t>(run.begin),
                           proof->exact.begin() + static_cast<std::ptrdiff_t>(run.begin + run.count),
                           [](std::uint8_t exact) { return exact == 0; });
    });
    if (runsKept && zeros(proof->plainOnThePage) == 0 && zeros(proof->exact) == inRuns) {
        split.moved.assign(objects.begin(), objects.end());
        split.movedIds = proof->ids;
        split.shapeOnThePage.assign(count, 1);
        split.placed = runs;
        return true;
    }
    const auto take = [&](std::size_t at, const CZM_ShiftedRun* run) {
        if (run != nullptr)
            AddShiftedRun(split.placed, {split.moved.size(), 1, run->before, run->after});
        split.moved.push_back(objects[at]);
        split.movedIds.push_back(proof->ids[at]);
        split.shapeOnThePage.push_back(1);
    };
    take(0, firstPlaced ? &runs.front() : nullptr);
    auto run = runs.begin();
    for (std::size_t at = 1; at < count; ++at) {
        while (run != runs.end() && run->begin + run->count <= at)
            ++run;
        if (proof->plainOnThePage[at] == 0) {
            sortOne(at);
        } else if (proof->exact[at] != 0) {
            take(at, nullptr);
        } else if (run != runs.end() && run->begin <= at && keeps(*run)) {
            take(at, &*run);
        } else if (PlaceableBy(*objects[at], proof->offset)) {
            // Not among the runs the batch noted: read for itself.
            NotePlaced(split, *objects[at]);
            take(at, nullptr);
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
                                                                           std::vector<int> ids,
                                                                           std::vector<CZM_ShiftedRun> placed)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::MoveObjects)
    , offset_(offset)
    , ids_(std::move(ids))
    , placed_(std::move(placed))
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
        if (!PlainOnALayer(object) || (page != nullptr && object.GetPage() != page))
            return Fit::No;
        if (exactlyBy(object, *offset, at, listed))
            return Fit::Moved;
        return PlaceableBy(object, *offset) ? Fit::Placed : Fit::No;
    };
    const auto fits = [&](const CZM_TalvoObject& object, std::size_t at, bool listed) {
        if (offset)
            return fitsKnown(object, at, listed);
        if (!PlainOnALayer(object))
            return Fit::No;
        // The first plain object says what the move was; the others are checked against it. One
        // whose shift the move cannot take back exactly says it as the batch applied it, where a
        // batch moved the objects, as the shift it reads otherwise.
        const CZM_Matrix& before = object.GetSavedMatrix();
        const CZM_Matrix& after = object.GetMatrix();
        const CZM_PointD candidate {after.m[2][0] - before.m[2][0], after.m[2][1] - before.m[2][1]};
        if (candidate == CZM_PointD {})
            return Fit::No;
        Fit fit = Fit::Moved;
        CZM_PointD by = candidate;
        if (!exactlyBy(object, candidate, at, listed)) {
            by = moved != nullptr ? moved->offset : candidate;
            if (!PlaceableBy(object, by))
                return Fit::No;
            fit = Fit::Placed;
        }
        offset = by;
        page = object.GetPage();
        return fit;
    };
    // Sorts objects[begin, end) into `into`, in their order, through `fit`.
    const auto sort = [&objects](Split& into, std::size_t begin, std::size_t end, const auto& fit) {
        const auto take = [&into](CZM_TalvoObject& object, Fit as) {
            if (as == Fit::Placed)
                NotePlaced(into, object);
            into.moved.push_back(&object);
            into.movedIds.push_back(object.GetId());
            into.shapeOnThePage.push_back(object.GetKind() == CZM_ObjectKind::Shape
                                          && object.GetParent()->GetKind() == CZM_ObjectKind::Root);
        };
        std::vector<Fit> layer;
        for (std::size_t at = begin; at < end; ++at) {
            CZM_TalvoObject* object = objects[at];
            // A layer moves by moving each object in it and nothing of its own: when all of them
            // moved alike, they stand for it.
            if (IsMovedLayer(*object)) {
                const auto& children = object->Children();
                layer.clear();
                for (const auto& child : children) {
                    layer.push_back(fit(*child, at, false));
                    if (layer.back() == Fit::No)
                        break;
                }
                if (layer.size() == children.size() && layer.back() != Fit::No) {
                    for (std::size_t i = 0; i < children.size(); ++i)
                        take(*children[i], layer[i]);
                    continue;
                }
            } else if (const Fit as = fit(*object, at, true); as != Fit::No) {
                take(*object, as);
                continue;
            }
            into.others.push_back(object);
        }
    };
    split.moved.reserve(objects.size());
    split.movedIds.reserve(objects.size());
    split.shapeOnThePage.reserve(objects.size());
    const auto adopt = [&](CZM_PointD by, const CZM_TalvoObject& first) {
        offset = by;
        page = first.GetPage();
    };
    if (SplitFromProof(objects, moved, split, adopt,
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
        // The range's runs count from its own first object; one that goes on from the last run
        // before it joins that run.
        const std::size_t base = split.moved.size();
        for (const CZM_ShiftedRun& run : range.placed)
            AddShiftedRun(split.placed, {base + run.begin, run.count, run.before, run.after});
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
    if (!placed_.empty())
        WritePlaced(writer, placed_);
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
    return std::isfinite(offset_.x) && std::isfinite(offset_.y) && undo_xml::IdsAttr(element, "ids", ids_)
        && ReadPlaced(element, ids_.size(), placed_);
}

bool CZM_UndoActionItem_Talvo_MoveObjects::HoldsWhatItsFileGives() const
{
    if (!std::isfinite(offset_.x) || !std::isfinite(offset_.y))
        return false;
    std::size_t taken = 0;
    for (const CZM_ShiftedRun& run : placed_) {
        if (!RunFits(run, taken, ids_.size()))
            return false;
        taken = run.begin + run.count;
    }
    return true;
}

void CZM_UndoActionItem_Talvo_MoveObjects::Apply(CZM_UndoApplyContext& context, double sign)
{
    const CZM_PointD offset {sign * offset_.x, sign * offset_.y};
    const CZM_Matrix move = CZM_Matrix::Translation(offset.x, offset.y);
    // The placed runs' objects take the translations of the side applied.
    std::vector<CZM_PlacedRun> placing;
    placing.reserve(placed_.size());
    for (const CZM_ShiftedRun& run : placed_)
        placing.push_back({run.begin, run.count, sign > 0 ? run.after : run.before});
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
                                        measures ? &note : nullptr, read ? &*read : nullptr, placing)) {
            for (const RangeReach& each : reaches)
                reach.Join(each.reach);
            if (measures)
                context.NoteMovedBy(reach, offset);
            applied_ = {GetPageId(), offset, objects.size(), bounds};
            return;
        }
    }
    // One pass over the objects: a page of many is not read from memory again for each step. A
    // placed object takes its matrix as a transform item puts it back, and is laid out by it.
    auto run = placing.begin();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CZM_TalvoObject* object = objects[i];
        while (run != placing.end() && run->begin + run->count <= i)
            ++run;
        if (!object)
            continue;
        if (run != placing.end() && run->begin <= i) {
            CZM_Matrix placed = object->GetMatrix();
            placed.m[2][0] = run->at.x;
            placed.m[2][1] = run->at.y;
            object->SetModified();
            object->StoreMatrix(placed);
            object->RefreshGeometry(CZM_TransformFlags::NoPropagate);
        } else {
            object->Transform(move, CZM_TransformFlags::StoreNoPropagate);
        }
        ancestors.Add(*object);
        reach.Add(*object);
        ++moved;
    }
    ancestors.Apply();
    context.NoteMovedBy(reach, offset);
    applied_ = {GetPageId(), offset, moved, std::nullopt};
}
