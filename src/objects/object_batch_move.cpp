// A move of many plain shapes by one offset. Each shape's outline, boxes and matrix are its own
// blocks, so the move is bound by memory: past a few thousand shapes they move on several threads.
// What several objects share (the change counter, their parents' marks, the tree's revision and
// its box log) is written on the calling thread, once for the batch where once is what it keeps.
#include "foundation/system/in_parts.h"
#include "foundation/system/walk_threads.h"
#include "objects/ancestor_box_update.h"
#include "objects/batch_threads.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/tree_box_log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

std::size_t ThreadsFor(std::size_t count)
{
    return PartsFor(count, kObjectsPerMovingPart, kMostObjectParts);
}

/// The threads of the batch itself, which maps every node of each object.
std::size_t MovingThreadsFor(std::size_t count)
{
    return PartsFor(count, kObjectsPerMovingPart, kMostMovingParts);
}

/// How many objects of a batch move one thread takes at most, once it takes threads at all. Each
/// object is a chain of blocks of its own that the move reads and writes (the object, its path,
/// the path's list of nodes and the nodes: about 1.3 kB for a square), so a core's share is bound
/// by the misses its core can have under way at once, not by its arithmetic: ten thousand squares
/// on eight threads moved a quarter sooner than on four, though each square cost its thread more.
constexpr std::size_t kObjectsPerBatchThread = 1250;

/// The threads of the batch: none beside the calling one until the objects fill two ranges, and
/// from there one for each kObjectsPerBatchThread objects, as many as the batch has ranges at most.
std::size_t BatchThreadsFor(std::size_t count)
{
    return MovingThreadsFor(count) > 1 ? PartsFor(count, kObjectsPerBatchThread, kMostMovingParts) : 1;
}

/// The ranges of the batch: many more than its threads, each taken by whichever thread is free,
/// so that on a busy machine a thread that waits for a core holds up little of the others' work.
/// A thread that loses its core in the middle of a range holds up the batch until it has one
/// again: a page of ten thousand, to which the ranges' size alone gives four, has sixteen, two for
/// each of its threads.
std::size_t MovingRangesFor(std::size_t count)
{
    const std::size_t threads = MovingThreadsFor(count);
    return threads > 1 ? std::max(TakenPartsFor(count, kObjectsPerMovingPart, kMostMovingParts), 4 * threads)
                       : 1;
}

/// How many objects ahead of the one it moves a range asks for each link of the next objects'
/// blocks, so that the misses of several objects overlap instead of coming one after another.
constexpr std::size_t kAskObjectAhead = 16;
constexpr std::size_t kAskPathAhead = 12;
constexpr std::size_t kAskNodesAhead = 8;
constexpr std::size_t kAskNodeAhead = 4;

/// Asks for the cache line that holds `at`, to write it: the line comes owned by this core, so the
/// write finds it ready. The compiler's own prefetch for writing is a plain read prefetch on the
/// processors the program is built for, and a line that came shared is then taken back from the
/// other cores that hold it only when the write comes: a nudge's save of each object's transform,
/// on lines the move itself does not write, took longer than all the rest of the move. A processor
/// without the instruction takes it as no operation.
inline void AskToWrite(const void* at)
{
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(at)));
#else
    __builtin_prefetch(at, 1);
#endif
}

/// Asks for every cache line of the bytes from `from` up to `to`, for writing.
void AskForBytes(const void* from, const void* to)
{
    constexpr std::ptrdiff_t kLine = 64;
    const auto* const first = static_cast<const char*>(from);
    const auto* const last = static_cast<const char*>(to) - 1;
    for (const char* at = first; at < last; at += kLine)
        AskToWrite(at);
    AskToWrite(last);
}

/// Asks, as a range [at, end) of `objects` moves the object at `at`, for the blocks of the objects
/// ahead of it: each link of an object's chain of blocks once the link before it has come, the
/// object itself furthest ahead (its bytes from movedFrom(object) up to movedEnd(object) to write,
/// and its first line to read where the move writes nothing before movedFrom), then its path, the
/// path's list of nodes, and the nodes.
template <typename MovedFrom, typename MovedEnd>
void AskAheadOfMove(std::span<CZM_TalvoObject* const> objects, std::size_t at, std::size_t end,
                    const MovedFrom& movedFrom, const MovedEnd& movedEnd)
{
    const auto ahead = [&](std::size_t by) { return at + by < end ? objects[at + by] : nullptr; };
    if (const CZM_TalvoObject* object = ahead(kAskObjectAhead)) {
        const void* from = movedFrom(*object);
        if (from != object)
            __builtin_prefetch(object);
        AskForBytes(from, movedEnd(*object));
    }
    if (const CZM_TalvoObject* object = ahead(kAskPathAhead))
        for (const CZM_TalvoPath* path : object->GetPathList().Paths())
            AskForBytes(path, &path->GetTightBounds() + 1);
    if (const CZM_TalvoObject* object = ahead(kAskNodesAhead))
        for (const CZM_TalvoPath* path : object->GetPathList().Paths())
            __builtin_prefetch(path->Nodes().data());
    if (const CZM_TalvoObject* object = ahead(kAskNodeAhead))
        for (const CZM_TalvoPath* path : object->GetPathList().Paths())
            for (const auto& node : path->Nodes())
                AskToWrite(node.get());
}

/// What a walk's ranges read, joined: what one walk of all the objects would have answered.
CZM_SavedTransformsReading Joined(std::span<const CZM_SavedTransformsReading> ranges, bool hasParent)
{
    CZM_SavedTransformsReading all {true, true, hasParent};
    for (const CZM_SavedTransformsReading& range : ranges) {
        all.eachMovesAlone = all.eachMovesAlone && range.eachMovesAlone;
        all.eachTopLevel = all.eachTopLevel && range.eachTopLevel;
        all.oneParent = all.oneParent && range.oneParent;
    }
    return all;
}

/// Whether a group of a long list of plain shapes, which shows its matrix through them on threads
/// of its own when it moves or is laid out again. The members lie apart in memory: each range
/// asks for the lines MovesAlone reads a few members ahead, so that their misses overlap.
bool ShowsOnItsOwnThreads(const CZM_TalvoObject& group)
{
    constexpr std::size_t kAhead = 8;
    const auto& children = group.Children();
    const std::size_t count = children.size();
    return count >= kObjectsPerMovingPart && AllInParts(count, MovingThreadsFor(count), [&](std::size_t i) {
               if (i + kAhead < count)
                   children[i + kAhead]->AskForHeader();
               return children[i]->MovesAlone();
           });
}

bool HasNaN(const CZM_Bounds& box)
{
    return std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom);
}

constexpr std::uint64_t kNegativeZeroBits = std::bit_cast<std::uint64_t>(-0.0);

/// Whether every entry of the matrix is finite, and whether one is a negative zero.
struct EntriesRead {
    bool finite = true;
    bool negativeZero = false;
};

EntriesRead ReadEntries(const CZM_Matrix& m)
{
    EntriesRead read;
    for (const auto& row : m.m)
        for (const double entry : row) {
            read.finite = read.finite && std::isfinite(entry);
            read.negativeZero = read.negativeZero || std::bit_cast<std::uint64_t>(entry) == kNegativeZeroBits;
        }
    return read;
}

/// Whether ProductWithTranslation(m, 0, 0) and ProductWithTranslation(m, -0, -0) both give `m`
/// to the bit. Where every entry is finite, each product by a zero in them is a zero, each sum with
/// a zero leaves its other term, and each entry comes out as 0.0 + entry, which is the entry but
/// for a negative zero, made positive: the answer is then that no entry is a negative zero, read
/// without the products. An infinite or NaN entry takes them.
bool HoldsUnderNoOffset(const CZM_Matrix& m)
{
    const EntriesRead read = ReadEntries(m);
    if (read.finite)
        return !read.negativeZero;
    return CZM_Matrix::SameBits(CZM_Matrix::ProductWithTranslation(m, 0.0, 0.0), m)
        && CZM_Matrix::SameBits(CZM_Matrix::ProductWithTranslation(m, -0.0, -0.0), m);
}

}  // namespace

/// The boxes of a range of a batch, united as its objects move: for each run of the range's
/// objects that share a parent, as the parent unites its children (passing over those whose hull
/// is empty), and for the whole range as a selection measures its objects (passing over empty
/// tight boxes). Runs and ranges joined in their order give the unions of the whole batch in its
/// order, as the unions keep the first of equal extremes; a NaN that starts a union would not be
/// passed over as a later one is, so then the caller unites again.
struct CZM_TalvoObject::RangeBoxes {
    struct Run {
        CZM_TalvoObject* parent = nullptr;
        std::size_t count = 0;
        bool any = false;
        CZM_Bounds hull;
        CZM_Bounds tight;
    };
    std::vector<Run> runs;
    CZM_MovedBounds measured;

    void Add(const CZM_TalvoObject& object)
    {
        if (runs.empty() || runs.back().parent != object.parent_)
            runs.push_back({.parent = object.parent_});
        Run& run = runs.back();
        ++run.count;
        if (!object.hullBox_.IsAllZero()) {
            Take(run.any, run.hull, object.hullBox_);
            Take(run.any, run.tight, object.tightBox_);
            run.any = true;
        }
        if (!object.tightBox_.IsAllZero()) {
            Take(measured.any, measured.tight, object.tightBox_);
            measured.any = true;
        }
    }
    /// The box becomes `into`, or joins it when it held one already.
    static void Take(bool held, CZM_Bounds& into, const CZM_Bounds& box)
    {
        if (held)
            into.Unite(box);
        else
            into = box;
    }
    bool HasNaN() const
    {
        return ::HasNaN(measured.tight) || std::any_of(runs.begin(), runs.end(), [](const Run& run) {
                   return ::HasNaN(run.hull) || ::HasNaN(run.tight);
               });
    }
};

void AddShiftedRun(std::vector<CZM_ShiftedRun>& runs, const CZM_ShiftedRun& run)
{
    if (!runs.empty()) {
        CZM_ShiftedRun& last = runs.back();
        const auto same = [](CZM_PointD a, CZM_PointD b) {
            return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x)
                && std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
        };
        if (last.begin + last.count == run.begin && same(last.before, run.before)
            && same(last.after, run.after)) {
            last.count += run.count;
            return;
        }
    }
    runs.push_back(run);
}

bool CZM_TalvoObject::MovesAlone() const
{
    return typeid(*this) == typeid(CZM_TalvoObjectShape) && kind_ == CZM_ObjectKind::Shape
        && children_.empty()
        && (!rare_
            || (!rare_->fillGradient && !rare_->rhinestone && !rare_->lattice && !rare_->lineFill
                && !rare_->pierce && !rare_->rhinestoneSettings && !rare_->latticeSettings
                && !rare_->lineFillSettings && !rare_->pierceSettings));
}

bool CZM_TalvoObject::IsKeptAsSaved() const
{
    // The matrix is the saved one to the bit: IsMovedExactlyBy no offset asks whether the product
    // by each zero offset gives it back.
    return rotateType_ == savedRotateType_ && keepAspectRatio_ == savedKeepAspectRatio_ && !GetFillGradient()
        && CZM_Matrix::SameBits(matrix_, savedMatrix_) && HoldsUnderNoOffset(matrix_);
}

bool CZM_TalvoObject::IsMovedExactlyBy(CZM_PointD offset) const
{
    return CZM_Matrix::SameBits(CZM_Matrix::ProductWithTranslation(savedMatrix_, offset.x, offset.y), matrix_)
        && CZM_Matrix::SameBits(CZM_Matrix::ProductWithTranslation(matrix_, -offset.x, -offset.y),
                                savedMatrix_);
}

std::optional<CZM_PointD> CZM_TalvoObject::ShiftedSinceSave() const
{
    if (rotateType_ != savedRotateType_ || keepAspectRatio_ != savedKeepAspectRatio_ || GetFillGradient())
        return std::nullopt;
    if (!CZM_Matrix::SameBitsButTranslation(savedMatrix_, matrix_))
        return std::nullopt;
    const CZM_PointD shift {matrix_.m[2][0] - savedMatrix_.m[2][0], matrix_.m[2][1] - savedMatrix_.m[2][1]};
    if (!IsMovedExactlyBy(shift))
        return std::nullopt;
    return shift;
}

void CZM_TalvoObject::MoveAloneBy(CZM_PointD offset, bool moves, CZM_MoveAs as)
{
    // Set only where it is not yet: the line it lies on, which every walk and drawing reads, then
    // stays shared where they read it, rather than being taken from their cores for no change.
    if (moves && !modified_)
        modified_ = true;
    // The nudge's refresh is the product with the identity, which is the translation by (0, 0).
    if (as == CZM_MoveAs::Nudge)
        matrix_ = CZM_Matrix::ProductWithTranslation(matrix_, 0.0, 0.0);
    TakeMovedMatrix(CZM_Matrix::ProductWithTranslation(matrix_, offset.x, offset.y), as);
}

void CZM_TalvoObject::PlaceAloneAt(CZM_PointD at, CZM_MoveAs as)
{
    // A placed object always changes place: a run is kept only where its translation changed.
    if (!modified_)
        modified_ = true;
    CZM_Matrix n = matrix_;
    n.m[2][0] = at.x;
    n.m[2][1] = at.y;
    TakeMovedMatrix(n, as);
}

void CZM_TalvoObject::TakeMovedMatrix(const CZM_Matrix& n, CZM_MoveAs as)
{
    matrix_ = n;
    MapOutlineFromOriginals(n);
    const CZM_TalvoPathList& outline = GetShapeOutline();
    tightBox_ = outline.GetTightBounds();
    hullBox_ = outline.GetHullBounds();
    // What a nudge's decoration rebuild leaves, and a release's clearing of the drag's marks: a
    // plain shape has none to lay again.
    if (as != CZM_MoveAs::Transform)
        latticeUpdate_ = CZM_LatticeUpdate::None;
}

std::size_t CZM_TalvoObject::BatchParts(std::size_t count)
{
    return MovingRangesFor(count);
}

std::size_t BatchThreadsBesideCaller(std::size_t count)
{
    return BatchThreadsFor(count) - 1;
}

std::size_t GroupMoveThreadsBesideCaller(std::span<CZM_TalvoObject* const> objects)
{
    std::size_t members = 0;
    for (const CZM_TalvoObject* object : objects)
        members = std::max(members, object->Children().size());
    return BatchThreadsBesideCaller(members);
}

bool CZM_TalvoObject::MoveEachBy(std::span<CZM_TalvoObject* const> objects, CZM_PointD offset, CZM_MoveAs as,
                                 CZM_UniformMoveProof* proof, CZM_MovedBounds* bounds,
                                 const EachMoved* eachMoved, const CZM_SavedTransformsReading* read,
                                 std::span<const CZM_PlacedRun> placed)
{
    const std::size_t parts = BatchParts(objects.size());
    const std::size_t threads = BatchThreadsFor(objects.size());
    CZM_TalvoObject* const sharedParent = objects.empty() ? nullptr : objects.front()->parent_;
    // Each object is read for whether it can move alone, and for its parent, on as many threads
    // as move it after, unless saving the transforms read that already. When all can, every
    // object was read, so the parents' answer is whole.
    std::atomic<bool> oneParent = sharedParent != nullptr;
    if (read != nullptr) {
        if (!read->eachMovesAlone)
            return false;
        if (!read->oneParent)
            oneParent.store(false, std::memory_order_relaxed);
    } else if (!AllInParts(objects.size(), threads, [&](std::size_t i) {
                   if (objects[i]->parent_ != sharedParent && oneParent.load(std::memory_order_relaxed))
                       oneParent.store(false, std::memory_order_relaxed);
                   return objects[i]->MovesAlone();
               })) {
        return false;
    }
    const CZM_Matrix t = CZM_Matrix::Translation(offset.x, offset.y);
    const bool moves = !CZM_Matrix::IsIdentity(t) || !placed.empty();
    // Shared marks first: each object counts once for itself and once for every ancestor, and
    // each ancestor is marked modified (each object itself as it moves); the box log notes each
    // object for the containers watched above it.
    std::vector<CZM_TalvoObject*> tops;
    int changes = 0;
    if (oneParent.load(std::memory_order_relaxed)) {
        // Children of one container alike: its ancestors are marked once, and no object is read.
        int depth = 0;
        CZM_TalvoObject* top = nullptr;
        for (CZM_TalvoObject* above = sharedParent; above != nullptr; above = above->parent_) {
            ++depth;
            if (moves)
                above->modified_ = true;
            top = above;
        }
        tops.push_back(top);
        changes = moves ? static_cast<int>(objects.size()) * (1 + depth) : 0;
        CZM_TreeBoxLog::NoteChildren(*sharedParent, objects);
    } else {
        const CZM_TalvoObject* lastParent = nullptr;
        CZM_TalvoObject* lastTop = nullptr;
        int lastDepth = 0;
        for (CZM_TalvoObject* object : objects) {
            if (object->parent_ != lastParent || lastParent == nullptr) {
                lastParent = object->parent_;
                lastDepth = 0;
                lastTop = object;
                for (CZM_TalvoObject* above = object->parent_; above != nullptr; above = above->parent_) {
                    ++lastDepth;
                    if (moves)
                        above->modified_ = true;
                    lastTop = above;
                }
                if (std::find(tops.begin(), tops.end(), lastTop) == tops.end())
                    tops.push_back(lastTop);
            }
            changes += moves ? 1 + lastDepth : 0;
            if (object->parent_ != nullptr)
                CZM_TreeBoxLog::Note(*object);
        }
    }
    AddToChangeCount(changes);
    // What the move's record asks of each object, while the move has it at hand: every one is a
    // plain shape of no children, so a child of the page's root stands on the page itself.
    const bool onARoot = sharedParent != nullptr && sharedParent->kind_ == CZM_ObjectKind::Root;
    const CZM_TalvoPage* const firstPage = objects.empty() ? nullptr : objects.front()->page_;
    if (proof != nullptr) {
        proof->offset = offset;
        proof->exact.assign(objects.size(), 0);
        proof->ids.assign(objects.size(), 0);
        proof->plainOnThePage.assign(objects.size(), 0);
    }
    std::vector<RangeBoxes> boxes(bounds != nullptr ? parts : 0);
    std::vector<std::vector<CZM_ShiftedRun>> shifted(proof != nullptr ? parts : 0);
    const bool saveFirst = read != nullptr && read->leftUnsaved;
    // The bytes of an object the batch reads and writes lie together from its start: up to the
    // end of its outline list for the move (and a note of where it paints; a list of one path
    // keeps its boxes in the path, which is asked for on its own), up to its saved matrix for a
    // save or a check of how it moved.
    const auto movedEnd = [proof, saveFirst](const CZM_TalvoObject& object) -> const void* {
        if (proof != nullptr || saveFirst)
            return &object.savedMatrix_ + 1;
        return &object.paths_ + 1;
    };
    // A move as a transform alone (the undo and redo of a move) writes nothing of an object before
    // its boxes but the modified mark, which an object moved before already holds: the first line
    // is only read, and asked for to read, so that the drawing threads that read it since the last
    // move keep it. A nudge or a release writes its lattice mark there too.
    const bool headRead = as == CZM_MoveAs::Transform && !saveFirst;
    const auto movedFrom = [headRead](const CZM_TalvoObject& object) -> const void* {
        return headRead ? static_cast<const void*>(&object.hullBox_) : static_cast<const void*>(&object);
    };
    const auto askAhead = [&objects, &movedFrom, &movedEnd](std::size_t at, std::size_t end) {
        AskAheadOfMove(objects, at, end, movedFrom, movedEnd);
    };
    // The calling thread goes on to the boxes' unions as the last range returns, not a wake later.
    std::optional<CZM_WalkEndWatched> endWatched(std::in_place);
    InTakenParts(objects.size(), parts, threads, [&](std::size_t part, std::size_t begin, std::size_t end) {
        // The range's unions grow on this thread's stack and are stored as it ends: the ranges'
        // records lie side by side, and written as each object moved, their cache lines passed
        // from core to core between the threads taking neighbouring ranges.
        RangeBoxes range;
        std::vector<CZM_ShiftedRun> rangeShifted;
        // The first placed run that ends past the range's start.
        auto run = std::upper_bound(
            placed.begin(), placed.end(), begin,
            [](std::size_t at, const CZM_PlacedRun& each) { return at < each.begin + each.count; });
        for (std::size_t i = begin; i < end; ++i) {
            askAhead(i, end);
            CZM_TalvoObject& object = *objects[i];
            if (saveFirst)
                object.SaveTransform();
            while (run != placed.end() && run->begin + run->count <= i)
                ++run;
            if (run != placed.end() && run->begin <= i)
                object.PlaceAloneAt(run->at, as);
            else
                object.MoveAloneBy(offset, moves, as);
            if (proof != nullptr) {
                const bool exact = object.IsMovedExactlyBy(offset);
                proof->exact[i] = exact ? 1 : 0;
                // Its matrices are at hand: a record that keeps its places need not read it again.
                if (!exact && CZM_Matrix::SameBitsButTranslation(object.savedMatrix_, object.matrix_))
                    AddShiftedRun(rangeShifted,
                                  {i,
                                   1,
                                   {object.savedMatrix_.m[2][0], object.savedMatrix_.m[2][1]},
                                   {object.matrix_.m[2][0], object.matrix_.m[2][1]}});
                proof->ids[i] = object.id_;
                proof->plainOnThePage[i] = onARoot && object.parent_ == sharedParent
                        && object.page_ == firstPage && object.rotateType_ == object.savedRotateType_
                        && object.keepAspectRatio_ == object.savedKeepAspectRatio_
                    ? 1
                    : 0;
            }
            if (bounds != nullptr)
                range.Add(object);
            if (eachMoved != nullptr)
                (*eachMoved)(part, object);
        }
        if (bounds != nullptr)
            boxes[part] = std::move(range);
        if (proof != nullptr)
            shifted[part] = std::move(rangeShifted);
    });
    endWatched.reset();
    if (proof != nullptr) {
        // The ranges' runs joined in their order: a run that goes on from the last one before it
        // joins that one.
        proof->shifted.clear();
        for (const std::vector<CZM_ShiftedRun>& runs : shifted)
            for (const CZM_ShiftedRun& run : runs)
                AddShiftedRun(proof->shifted, run);
    }
    for (CZM_TalvoObject* top : tops)
        top->treeRevision_ = NewTreeRevision();
    if (bounds != nullptr)
        UniteAfterBatch(objects, boxes, *bounds);
    return true;
}

void CZM_TalvoObject::CountChildrenModified(std::size_t count)
{
    int depth = 0;
    for (CZM_TalvoObject* above = this; above != nullptr; above = above->parent_) {
        ++depth;
        above->modified_ = true;
    }
    AddToChangeCount(static_cast<int>(count) * (1 + depth));
}

bool CZM_TalvoObject::ShowThroughChildren(const CZM_Matrix& t, bool outlines, bool membersMoveAlone,
                                          bool* membersKept, bool* united, bool refreshFirst,
                                          bool clearsMarks, bool savesFirst)
{
    if (membersKept != nullptr)
        *membersKept = false;
    if (united != nullptr)
        *united = false;
    const std::size_t count = children_.size();
    std::vector<CZM_TalvoObject*> listed(count);
    if (membersMoveAlone) {
        for (std::size_t i = 0; i < count; ++i)
            listed[i] = children_[i].get();
    } else if (!AllInParts(count, MovingThreadsFor(count), [&](std::size_t i) {
                   listed[i] = children_[i].get();
                   return listed[i]->MovesAlone();
               })) {
        return false;
    }
    // What each child's Transform marks beyond itself: its modification, the tree's revision and
    // the box log.
    const bool changes = !CZM_Matrix::IsIdentity(t);
    if (changes)
        CountChildrenModified(count);
    CZM_TreeBoxLog::NoteChildren(*this, listed);
    // The outlines are mapped as a batch move maps its shapes: on as many threads, in ranges each
    // taken by whichever thread is free, each asking for the blocks of the shapes ahead of it (up
    // to the saved matrix where each is also asked how it changed since the save).
    const bool asksKept = membersKept != nullptr && outlines;
    const auto movedFrom = [](const CZM_TalvoObject& child) -> const void* { return &child; };
    const auto movedEnd = [asksKept](const CZM_TalvoObject& child) -> const void* {
        if (asksKept)
            return &child.savedMatrix_ + 1;
        return &child.GetPathList() + 1;
    };
    std::atomic<bool> kept {true};
    // Each range unites its children's boxes as it maps them, on its thread's stack, and stores
    // the union once; the container takes the ranges' unions joined in order, where one pass on
    // this thread after the mapping waited for each child's boxes from the core that wrote them.
    const bool unites = united != nullptr && outlines;
    // A nudge's matrix, or a group's own translation times it, is a translation: each product
    // with it is taken in three multiplications rather than twenty-seven.
    const bool shifts = CZM_Matrix::IsExactTranslation(t);
    const std::size_t parts = MovingRangesFor(count);
    std::vector<RangeBoxes> boxes(unites ? parts : 0);
    const auto showRange = [&](std::size_t part, std::size_t begin, std::size_t end) {
        bool rangeKept = true;
        RangeBoxes range;
        for (std::size_t i = begin; i < end; ++i) {
            CZM_TalvoObject& child = *listed[i];
            if (outlines)
                AskAheadOfMove(listed, i, end, movedFrom, movedEnd);
            // A plain shape's save is its own matrix and settings, taken before any refresh.
            if (savesFirst)
                child.SaveOwnTransform();
            if (changes)
                child.modified_ = true;
            if (!outlines)
                continue;
            // On the line of the modified mark, which this walk has at hand, as the rebuild's walk
            // would after the move on the calling thread.
            if (clearsMarks)
                child.SetLatticeUpdateState(CZM_LatticeUpdate::None);
            // The refresh is the product with the identity, which is the translation by (0, 0).
            if (refreshFirst)
                child.matrix_ = CZM_Matrix::ProductWithTranslation(child.matrix_, 0.0, 0.0);
            child.ShowOutlineThrough(t, shifts);
            rangeKept = rangeKept && (!asksKept || child.IsKeptAsSaved());
            if (unites)
                range.Add(child);
        }
        if (unites)
            boxes[part] = std::move(range);
        if (!rangeKept)
            kept.store(false, std::memory_order_relaxed);
    };
    if (outlines || changes || savesFirst) {
        // The calling thread goes on to the boxes' union as the last range returns, not a wake later.
        const CZM_WalkEndWatched endWatched;
        InTakenParts(count, parts, BatchThreadsFor(count), showRange);
    }
    if (asksKept)
        *membersKept = kept.load(std::memory_order_relaxed);
    if (unites)
        *united = TakeUnionOfRanges(boxes);
    CZM_TalvoObject* top = this;
    while (top->parent_ != nullptr)
        top = top->parent_;
    top->treeRevision_ = NewTreeRevision();
    return true;
}

void CZM_TalvoObject::ShowOutlineThrough(const CZM_Matrix& t, bool exactTranslation)
{
    MapOutlineFromOriginals(CZM_Matrix::ProductKnowingTranslation(matrix_, t, exactTranslation));
    const CZM_TalvoPathList& outline = GetShapeOutline();
    tightBox_ = outline.GetTightBounds();
    hullBox_ = outline.GetHullBounds();
}

bool CZM_TalvoObject::TakeUnionOfRanges(std::span<const RangeBoxes> ranges)
{
    // A NaN side that starts a range's union stays in it, where one pass over the children
    // would have passed over it: the caller then unites them one by one.
    if (std::any_of(ranges.begin(), ranges.end(), [](const RangeBoxes& range) { return range.HasNaN(); }))
        return false;
    RangeBoxes::Run all;
    for (const RangeBoxes& range : ranges)
        for (const RangeBoxes::Run& run : range.runs)
            if (run.any) {
                RangeBoxes::Take(all.any, all.hull, run.hull);
                RangeBoxes::Take(all.any, all.tight, run.tight);
                all.any = true;
            }
    hullBox_ = all.hull;
    tightBox_ = all.tight;
    clipsHideAll_ = false;
    TouchTree();
    return true;
}

namespace {

/// A member whose Transform maps its own outline and boxes through the matrix and sets its marks,
/// and nothing else: a plain shape, or a plain outline that clips its group.
bool ShowsOutlineOnly(const CZM_TalvoObject& member)
{
    return member.MovesAlone()
        || (typeid(member) == typeid(CZM_TalvoObjectClipShape)
            && member.GetKind() == CZM_ObjectKind::ClipChild && !member.HasChildren()
            && member.GetFillGradient() == nullptr);
}

/// A member whose Transform reads and writes nothing but the member itself: a picture.
bool ShowsOnItsOwn(const CZM_TalvoObject& member)
{
    return typeid(member) == typeid(CZM_TalvoObjectImage) && !member.HasChildren();
}

}  // namespace

struct CZM_TalvoObject::PlannedPart {
    std::size_t container = 0;
    std::size_t shape = 0;
    std::size_t other = 0;
    bool withinTree = false;
    /// The group's own shapes, all its members, and nothing else: one container, no picture.
    bool shapesOnly = false;
};

struct CZM_TalvoObject::FinishedShapes {
    enum class Step : std::uint8_t {
        NoteRun,  // the box log's note of shapes[begin, begin + count), children of `container`
        Revision,  // a new revision of the tree
        Touch,  // the container's TouchTree after its boxes were united
    };
    struct Mark {
        Step step = Step::Touch;
        CZM_TalvoObject* container = nullptr;
        std::size_t begin = 0;
        std::size_t count = 0;
    };
    std::vector<Mark> marks;
};

struct CZM_TalvoObject::ShownShapes {
    /// The matrix each container shows through its members, and whether that marks them
    /// modified (it is not the identity), in the order the groups' walks meet the containers.
    std::vector<CZM_Matrix> products;
    std::vector<std::uint8_t> changes;
    /// For each container, whether its shapes' matrices are refreshed (taken times the identity)
    /// as they are mapped.
    std::vector<std::uint8_t> refreshed;
    /// For each container, whether its shapes were marked at once, as a container of a long list
    /// of plain shapes marks them (ShowThroughChildren).
    std::vector<std::uint8_t> markedAtOnce;
    /// For each container, the matrix the pass before the move left its shapes to take first
    /// (PushTransformBeforeMoveOfEach), where it left one.
    std::vector<MatrixLeftToMembers> left;
    /// The shapes, each with the container it shows, in the order met: the shapes of one
    /// container that lie side by side among its members lie side by side here.
    std::vector<CZM_TalvoObject*> shapes;
    std::vector<std::uint32_t> shownBy;
    /// The container of each member that shows the matrix on its own (a picture), in the order met.
    std::vector<std::uint32_t> others;
    /// For each container, whether every child of it is a shape listed here and none is a clip
    /// outline: its boxes are then the union of its shapes' boxes, which Map takes as it maps them.
    std::vector<std::uint8_t> unitedAsMapped;
    /// After Map: the first shape of each of its ranges, and the range's unions of the boxes it
    /// mapped, one for each run of shapes of one container.
    std::vector<std::size_t> rangeBegins;
    std::vector<RangeBoxes> rangeBoxes;
    /// Where FinishShowThroughShapes has come to in each list.
    std::size_t nextContainer = 0;
    std::size_t nextShape = 0;
    std::size_t nextOther = 0;
    /// The most members a container planned since Begin holds.
    std::size_t largest = 0;
    /// Map clears each shape's lattice mark as it maps it, as the decorations' rebuild after a
    /// nudge would on the calling thread, one member after another.
    bool clearsMarks = false;

    /// Where the part of the next group planned begins.
    PlannedPart Begin()
    {
        largest = 0;
        return {products.size(), shapes.size(), others.size(), false};
    }
    /// Once that group (`group`) is planned: whether it met no picture and no container whose
    /// union is read on threads of its own, and whether its own members are all it listed.
    void End(PlannedPart& part, const CZM_TalvoObject& group) const
    {
        part.withinTree = others.size() == part.other && largest < kObjectsPerReadingPart;
        part.shapesOnly = others.size() == part.other && products.size() == part.container + 1
            && shapes.size() - part.shape == group.children_.size();
    }

    /// What Map found of one container's shapes when asked: whether each was ShiftedSinceSave,
    /// all by the same offset to the bit.
    struct Shift {
        bool alike = true;
        bool any = false;
        CZM_PointD by;

        /// Takes in the next shape's, or the next range's run of them.
        void Add(bool shifted, CZM_PointD offset)
        {
            if (!shifted) {
                alike = false;
            } else if (!any) {
                by = offset;
                any = true;
            } else if (std::bit_cast<std::uint64_t>(by.x) != std::bit_cast<std::uint64_t>(offset.x)
                       || std::bit_cast<std::uint64_t>(by.y) != std::bit_cast<std::uint64_t>(offset.y)) {
                alike = false;
            }
        }
    };

    /// Each shape's mark, outline and boxes, as its Transform takes them. Shapes of curves cost
    /// many times what shapes of lines do, so the ranges are taken by whichever thread is free,
    /// on as many threads as a batch move of as many objects takes. Mapped on several threads,
    /// the shapes lie apart in memory, and their last move or drawing left them in other cores'
    /// caches: each range asks for the blocks of the shapes ahead of it, as a batch move does. Few enough to
    /// be mapped on the calling thread alone, they are still in its own caches from their last mapping there,
    /// and nothing is asked. Each range unites the boxes of each container's shapes as it maps them, on its
    /// thread's stack, where a walk of the containers after it would wait for every shape's boxes from the
    /// core that wrote them.
    /// With `shifts`, shapes many enough to be mapped on several threads are also asked, each
    /// once its matrix is final, whether it was ShiftedSinceSave, and entry c of `shifts` says so
    /// of container c's shapes: while each is at hand on the thread that maps it, not in a walk of
    /// every member after, which would wait for each from the core that mapped it. Shapes few
    /// enough for the calling thread alone stay in its caches for such a walk: `shifts` is left
    /// empty.
    /// With `levelSides`, shapes many enough to be mapped on several threads are also asked,
    /// each right after its outline is mapped, whether StrokesLevelSides holds of it, and entry i
    /// says so of shape i: the outline's nodes are then in the caches of the thread that just
    /// wrote them. Left empty where `shifts` would be.
    void Map(std::vector<Shift>* shifts = nullptr, std::vector<std::uint8_t>* levelSides = nullptr)
    {
        const std::size_t threads = BatchThreadsFor(shapes.size());
        const std::size_t parts = MovingRangesFor(shapes.size());
        if (threads < 2) {
            shifts = nullptr;
            levelSides = nullptr;
        }
        if (levelSides != nullptr)
            levelSides->assign(shapes.size(), 0);
        rangeBegins.assign(parts, shapes.size());
        rangeBoxes.assign(parts, {});
        // The calling thread goes on as the last range returns, not a wake later.
        std::optional<CZM_WalkEndWatched> endWatched;
        if (threads > 1)
            endWatched.emplace();
        const auto movedFrom = [](const CZM_TalvoObject& shape) -> const void* { return &shape; };
        const auto movedEnd = [shifts](const CZM_TalvoObject& shape) -> const void* {
            if (shifts != nullptr)
                return &shape.savedMatrix_ + 1;
            return &shape.GetPathList() + 1;
        };
        // Each range's runs of shapes of one container, joined in order after.
        struct Run {
            std::uint32_t by = 0;
            Shift shift;
        };
        std::vector<std::vector<Run>> runs(shifts != nullptr ? parts : 0);
        // A group's translation times a nudge's is a translation: a shape's product with it is
        // then taken in three multiplications rather than twenty-seven, to the same bits. The
        // refresh is the product with the identity, which is the translation by (0, 0).
        std::vector<std::uint8_t> translations(products.size());
        std::vector<std::uint8_t> leftChanges(products.size());
        for (std::size_t c = 0; c < products.size(); ++c) {
            translations[c] = CZM_Matrix::IsExactTranslation(products[c]) ? 1 : 0;
            leftChanges[c] = left[c].left && !CZM_Matrix::IsIdentity(left[c].matrix) ? 1 : 0;
        }
        InTakenParts(shapes.size(), parts, threads,
                     [&](std::size_t part, std::size_t begin, std::size_t end) {
                         RangeBoxes united;
                         std::vector<Run> ran;
                         for (std::size_t i = begin; i < end; ++i) {
                             if (threads > 1)
                                 AskAheadOfMove(shapes, i, end, movedFrom, movedEnd);
                             CZM_TalvoObject& shape = *shapes[i];
                             const std::uint32_t by = shownBy[i];
                             // The pass's part first, as it would have left the shape.
                             if (left[by].left)
                                 left[by].TakeInto(shape, leftChanges[by] != 0);
                             if (changes[by] != 0)
                                 shape.modified_ = true;
                             if (clearsMarks)
                                 shape.SetLatticeUpdateState(CZM_LatticeUpdate::None);
                             if (refreshed[by] != 0)
                                 shape.matrix_ = CZM_Matrix::ProductWithTranslation(shape.matrix_, 0.0, 0.0);
                             shape.ShowOutlineThrough(products[by], translations[by] != 0);
                             united.Add(shape);
                             if (levelSides != nullptr)
                                 (*levelSides)[i] = StrokesLevelSides(shape) ? 1 : 0;
                             if (shifts != nullptr) {
                                 if (ran.empty() || ran.back().by != by)
                                     ran.push_back({by, {}});
                                 const std::optional<CZM_PointD> shifted = shape.ShiftedSinceSave();
                                 ran.back().shift.Add(shifted.has_value(), shifted.value_or(CZM_PointD {}));
                             }
                         }
                         rangeBegins[part] = begin;
                         rangeBoxes[part] = std::move(united);
                         if (shifts != nullptr)
                             runs[part] = std::move(ran);
                     });
        if (shifts == nullptr)
            return;
        shifts->assign(products.size(), {});
        for (const std::vector<Run>& ran : runs)
            for (const Run& run : ran) {
                Shift& joined = (*shifts)[run.by];
                joined.Add(run.shift.alike && run.shift.any, run.shift.by);
            }
    }

    /// The union of the boxes of the `count` shapes from `first`, every child of one container,
    /// as Map's ranges took them in order: the union one pass over the children gives. Nothing
    /// where a side is not a number: one pass keeps such a side or passes over it by where it
    /// comes, where the unions joined would each drop theirs.
    std::optional<RangeBoxes::Run> MappedUnion(std::size_t first, std::size_t count) const
    {
        const std::size_t end = first + count;
        RangeBoxes::Run all;
        auto k = static_cast<std::size_t>(std::upper_bound(rangeBegins.begin(), rangeBegins.end(), first)
                                          - rangeBegins.begin());
        k = k > 0 ? k - 1 : 0;
        for (; k < rangeBegins.size() && rangeBegins[k] < end; ++k) {
            std::size_t at = rangeBegins[k];
            for (const RangeBoxes::Run& run : rangeBoxes[k].runs) {
                if (at >= end)
                    break;
                if (at >= first && run.any) {
                    if (HasNaN(run.hull) || HasNaN(run.tight))
                        return std::nullopt;
                    RangeBoxes::Take(all.any, all.hull, run.hull);
                    RangeBoxes::Take(all.any, all.tight, run.tight);
                    all.any = true;
                }
                at += run.count;
            }
        }
        return all;
    }
};

bool CZM_TalvoObject::HoldsPlainMembersOnly() const
{
    if (!IsPlainGroup())
        return false;
    return std::all_of(children_.begin(), children_.end(), [](const std::unique_ptr<CZM_TalvoObject>& child) {
        if (ShowsOutlineOnly(*child) || ShowsOnItsOwn(*child))
            return true;
        return child->kind_ == CZM_ObjectKind::Group && child->HoldsPlainMembersOnly();
    });
}

bool CZM_TalvoObject::IsPlainGroup() const
{
    return typeid(*this) == typeid(CZM_TalvoObjectGroup) && kind_ == CZM_ObjectKind::Group
        && !GetFillGradient();
}

bool CZM_TalvoObject::LeavesMembersToPass() const
{
    return IsPlainGroup() && children_.size() < kObjectsPerMovingPart;
}

bool CZM_TalvoObject::LeavesMembersToMove() const
{
    return IsPlainGroup() && children_.size() >= kObjectsPerMovingPart;
}

bool CZM_TalvoObject::RefreshesShapesAlone() const
{
    if (!CZM_Matrix::IsIdentity(matrix_))
        return false;
    return std::all_of(children_.begin(), children_.end(), [](const std::unique_ptr<CZM_TalvoObject>& child) {
        if (child->kind_ == CZM_ObjectKind::Group)
            return child->RefreshesShapesAlone();
        return !ShowsOnItsOwn(*child);
    });
}

void CZM_TalvoObject::PlanShowThroughShapes(const CZM_Matrix& t, bool store, ShownShapes& shown, bool refresh,
                                            bool membersMoveAlone, const MatrixLeftToMembers* left)
{
    // The refresh a nudge makes first: the container's matrices reset (its own already the
    // identity), its shapes' matrices taken times the identity as each is mapped.
    if (refresh)
        ResetMatrices();
    // As the group's Transform composes its matrix, stores it at the top alone and shows the
    // product through its children, each shape marked as its own Transform marks it: the change
    // count and the ancestors' marks here once for the container's shapes, each shape's own mark
    // as it is mapped.
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    if (store)
        matrix_ = product;
    // A long list of plain shapes alone is marked at once, as the group's Transform marks it
    // before it maps them on threads of its own; here they join the others.
    const bool atOnce
        = children_.size() >= kObjectsPerMovingPart && ShowThroughChildren(product, false, membersMoveAlone);
    const bool changes = !CZM_Matrix::IsIdentity(product);
    shown.largest = std::max(shown.largest, children_.size());
    const auto by = static_cast<std::uint32_t>(shown.products.size());
    shown.products.push_back(product);
    shown.changes.push_back(changes ? 1 : 0);
    shown.refreshed.push_back(refresh ? 1 : 0);
    shown.markedAtOnce.push_back(atOnce ? 1 : 0);
    shown.unitedAsMapped.push_back(0);
    shown.left.push_back(left != nullptr ? *left : MatrixLeftToMembers {});
    std::size_t listed = 0;
    if (membersMoveAlone) {
        // Children known to be plain shapes are listed as they stand, none of them read.
        for (const std::unique_ptr<CZM_TalvoObject>& owned : children_)
            shown.shapes.push_back(owned.get());
        shown.shownBy.insert(shown.shownBy.end(), children_.size(), by);
        listed = children_.size();
        shown.unitedAsMapped[by] = 1;
    } else {
        bool clips = false;
        for (const std::unique_ptr<CZM_TalvoObject>& owned : children_) {
            CZM_TalvoObject& child = *owned;
            if (child.kind_ == CZM_ObjectKind::Group) {
                child.PlanShowThroughShapes(product, false, shown, refresh);
            } else if (ShowsOnItsOwn(child)) {
                shown.others.push_back(by);
            } else {
                shown.shapes.push_back(&child);
                shown.shownBy.push_back(by);
                clips = clips || child.kind_ == CZM_ObjectKind::ClipChild;
                ++listed;
            }
        }
        shown.unitedAsMapped[by] = listed == children_.size() && !clips ? 1 : 0;
    }
    if (changes && !atOnce && listed > 0)
        CountChildrenModified(listed);
}

void CZM_TalvoObject::FinishShowThroughShapes(bool thumbnailKept, ShownShapes& shown)
{
    // Each run of shapes side by side among the members is noted as one note of each after
    // another would note it, and the tree takes a new revision as each shape's would give it.
    const bool atOnce = shown.markedAtOnce[shown.nextContainer++] != 0;
    std::size_t run = 0;
    bool anyShape = false;
    const auto noteRun = [&] {
        if (!atOnce && run > 0)
            CZM_TreeBoxLog::NoteChildren(*this, std::span(shown.shapes).subspan(shown.nextShape, run));
        shown.nextShape += run;
        anyShape = anyShape || run > 0;
        run = 0;
    };
    for (const std::unique_ptr<CZM_TalvoObject>& child : children_) {
        if (child->kind_ == CZM_ObjectKind::Group) {
            noteRun();
            child->FinishShowThroughShapes(false, shown);
        } else if (ShowsOnItsOwn(*child)) {
            noteRun();
            child->Transform(shown.products[shown.others[shown.nextOther++]],
                             CZM_TransformFlags::NoPropagate);
        } else {
            ++run;
        }
    }
    noteRun();
    if (anyShape && !atOnce) {
        CZM_TalvoObject* top = this;
        while (top->parent_ != nullptr)
            top = top->parent_;
        top->treeRevision_ = NewTreeRevision();
    }
    UniteChildBoxes();
    if (thumbnailKept)
        modified_ = false;
}

void CZM_TalvoObject::FinishWithinTree(const ShownShapes& shown, std::size_t& container, std::size_t& shape,
                                       FinishedShapes& finished)
{
    // FinishShowThroughShapes step for step, without pictures: the boxes are united here, each
    // note, revision and touch of the tree is noted for the calling thread in its place.
    using Step = FinishedShapes::Step;
    const std::size_t self = container++;
    const std::size_t first = shape;
    const bool atOnce = shown.markedAtOnce[self] != 0;
    std::size_t run = 0;
    bool anyShape = false;
    const auto noteRun = [&] {
        if (!atOnce && run > 0)
            finished.marks.push_back({Step::NoteRun, this, shape, run});
        shape += run;
        anyShape = anyShape || run > 0;
        run = 0;
    };
    // Children all listed as shapes are one run, none of them read again.
    const bool shapesAlone = shown.unitedAsMapped[self] != 0;
    if (shapesAlone)
        run = children_.size();
    else
        for (const std::unique_ptr<CZM_TalvoObject>& child : children_) {
            if (child->kind_ == CZM_ObjectKind::Group) {
                noteRun();
                child->FinishWithinTree(shown, container, shape, finished);
            } else {
                ++run;
            }
        }
    noteRun();
    if (anyShape && !atOnce)
        finished.marks.push_back({Step::Revision, this});
    // A container of shapes alone takes the union its shapes' ranges took as they were mapped.
    const std::optional<RangeBoxes::Run> mapped
        = shapesAlone ? shown.MappedUnion(first, shape - first) : std::nullopt;
    if (mapped) {
        hullBox_ = mapped->hull;
        tightBox_ = mapped->tight;
        clipsHideAll_ = false;
    } else {
        UniteChildBoxesUntouched();
    }
    finished.marks.push_back({Step::Touch, this});
}

std::vector<CZM_TalvoObject::FinishedShapes>
CZM_TalvoObject::FinishWithinTrees(std::span<CZM_TalvoObject* const> objects,
                                   std::span<const PlannedPart> planned, const ShownShapes& shapes)
{
    std::vector<FinishedShapes> finished(objects.size());
    std::size_t members = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (planned[i].withinTree)
            members += objects[i]->children_.size();
    // Each group's tree is read and written on its own, many groups on a few threads, each thread
    // taking the next group none has taken; every shape was mapped before.
    InTakenParts(objects.size(), objects.size(), PartsFor(members, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         if (!planned[i].withinTree)
                             continue;
                         std::size_t container = planned[i].container;
                         std::size_t shape = planned[i].shape;
                         objects[i]->FinishWithinTree(shapes, container, shape, finished[i]);
                     }
                 });
    return finished;
}

void CZM_TalvoObject::FinishPlanned(CZM_TalvoObject& object, const PlannedPart& planned,
                                    const FinishedShapes& finished, bool thumbnailKept, ShownShapes& shapes)
{
    if (!planned.withinTree) {
        shapes.nextContainer = planned.container;
        shapes.nextShape = planned.shape;
        shapes.nextOther = planned.other;
        object.FinishShowThroughShapes(thumbnailKept, shapes);
        return;
    }
    using Step = FinishedShapes::Step;
    for (const FinishedShapes::Mark& mark : finished.marks) {
        switch (mark.step) {
        case Step::NoteRun:
            CZM_TreeBoxLog::NoteChildren(*mark.container,
                                         std::span(shapes.shapes).subspan(mark.begin, mark.count));
            break;
        case Step::Revision: {
            CZM_TalvoObject* top = mark.container;
            while (top->parent_ != nullptr)
                top = top->parent_;
            top->treeRevision_ = NewTreeRevision();
            break;
        }
        case Step::Touch:
            mark.container->TouchTree();
            break;
        }
    }
    if (thumbnailKept)
        object.modified_ = false;
}

std::vector<std::uint8_t> CZM_TalvoObject::AskEach(std::span<CZM_TalvoObject* const> objects,
                                                   bool (CZM_TalvoObject::*ask)() const)
{
    std::size_t members = 0;
    for (const CZM_TalvoObject* object : objects)
        members += object->children_.size();
    std::vector<std::uint8_t> answers(objects.size(), 0);
    InTakenParts(objects.size(), objects.size(), PartsFor(members, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i)
                         answers[i] = (objects[i]->*ask)() ? 1 : 0;
                 });
    return answers;
}

std::vector<std::uint8_t> CZM_TalvoObject::ShownTogether(std::span<CZM_TalvoObject* const> objects,
                                                         std::vector<std::uint8_t>* refreshedInPass,
                                                         std::vector<std::uint8_t>* onItsOwnThreads,
                                                         std::span<const std::uint8_t> membersMoveAlone)
{
    const auto onOwnThreads = [&](std::size_t i) {
        if (!membersMoveAlone.empty() && membersMoveAlone[i] != 0)
            return objects[i]->children_.size() >= kObjectsPerMovingPart;
        return ShowsOnItsOwnThreads(*objects[i]);
    };
    std::vector<std::uint8_t> together(objects.size(), 0);
    if (refreshedInPass != nullptr)
        refreshedInPass->assign(objects.size(), 0);
    if (onItsOwnThreads != nullptr)
        onItsOwnThreads->assign(objects.size(), 0);
    // Only a plain group's own Transform is known to unite its members' boxes on its own threads.
    const auto leftToItsOwnThreads = [&](std::size_t i) {
        if (onItsOwnThreads != nullptr && typeid(*objects[i]) == typeid(CZM_TalvoObjectGroup))
            (*onItsOwnThreads)[i] = 1;
    };
    // Members the caller found plain shapes hold no others and are each a plain member, and none
    // is a picture: only the group itself is asked, and for the refresh only its own matrix.
    const auto plainMembers
        = [&](std::size_t i) { return !membersMoveAlone.empty() && membersMoveAlone[i] != 0; };
    // A large group of plain shapes alone shows its matrix through them on threads of its own:
    // when it is the only group listed, no walk of its members asks more.
    std::size_t groups = 0;
    std::size_t members = 0;  // those read below
    std::size_t group = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const CZM_TalvoObject* object = objects[i];
        if (object != nullptr && object->kind_ == CZM_ObjectKind::Group) {
            ++groups;
            group = i;
        }
        if (object != nullptr && !plainMembers(i))
            members += object->children_.size();
    }
    if (groups == 0)
        return together;
    if (groups == 1 && onOwnThreads(group)) {
        leftToItsOwnThreads(group);
        return together;
    }
    // Each object's members are read on their own, many groups' on a few threads, each thread
    // taking the next object none has taken: groups differ in size by much.
    InTakenParts(objects.size(), objects.size(), PartsFor(members, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         together[i] = objects[i] != nullptr
                                 && (plainMembers(i) ? objects[i]->IsPlainGroup()
                                                     : objects[i]->HoldsPlainMembersOnly())
                             ? 1
                             : 0;
                         if (refreshedInPass != nullptr && together[i] != 0)
                             (*refreshedInPass)[i]
                                 = (plainMembers(i) ? CZM_Matrix::IsIdentity(objects[i]->matrix_)
                                                    : objects[i]->RefreshesShapesAlone())
                                 ? 1
                                 : 0;
                     }
                 });
    const auto count
        = static_cast<std::size_t>(std::count(together.begin(), together.end(), std::uint8_t {1}));
    if (count == 1)
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (together[i] != 0 && onOwnThreads(i)) {
                together[i] = 0;
                leftToItsOwnThreads(i);
            }
    return together;
}

void CZM_TalvoObject::TranslateEach(std::span<CZM_TalvoObject* const> objects, double dx, double dy,
                                    bool refreshFirst, std::vector<std::uint8_t>* membersKept,
                                    std::span<const std::uint8_t> membersMoveAlone,
                                    std::vector<std::uint8_t>* membersShifted,
                                    std::vector<std::uint8_t>* marksCleared,
                                    std::vector<std::vector<std::uint8_t>>* membersLevelSides,
                                    std::span<const std::uint8_t> membersToSave,
                                    std::span<const MatrixLeftToMembers> leftToMove)
{
    if (membersLevelSides != nullptr)
        membersLevelSides->assign(objects.size(), {});
    if (membersKept != nullptr)
        membersKept->assign(objects.size(), 0);
    if (marksCleared != nullptr)
        marksCleared->assign(objects.size(), 0);
    if (membersShifted != nullptr)
        membersShifted->assign(objects.size(), 0);
    // Every object moves without touching its ancestors and brings its own boxes up to date;
    // then each distinct ancestor unites its children once, the deepest first, so a layer of n
    // moved children costs n, not n squared. Top-level groups of plain members (ShownTogether)
    // move as their own Transform moves them, but the outlines of all their shapes are mapped
    // together on several threads: first every such group's matrices and marks, then the
    // outlines, then, in the listed order, each group's pictures, notes and boxes and each other
    // object's own move. No listed object lies inside another.
    const CZM_Matrix t = CZM_Matrix::Translation(dx * kUnitsPerInch, dy * kUnitsPerInch);
    // A few objects keep their boxes from before the move: a page's root then grows its old boxes
    // by their new ones, where that is their union, instead of reading every other child again.
    constexpr std::size_t kFewMoved = 64;
    std::vector<EditedChild> before;
    if (objects.size() <= kFewMoved)
        for (const CZM_TalvoObject* object : objects)
            before.push_back(object != nullptr ? EditedChild {object, object->hullBox_, object->tightBox_}
                                               : EditedChild {});
    const bool eachTopLevel = std::all_of(objects.begin(), objects.end(), [](const CZM_TalvoObject* object) {
        return object == nullptr || object->GetTopLevelAncestor() == nullptr;
    });
    // 0: moved on its own; 1: its shapes mapped with the others; 2: so, and its thumbnail kept.
    std::vector<std::uint8_t> refreshedInPass;
    std::vector<std::uint8_t> onItsOwnThreads;
    std::vector<std::uint8_t> shown = eachTopLevel
        ? ShownTogether(objects, refreshFirst ? &refreshedInPass : nullptr, &onItsOwnThreads,
                        membersMoveAlone)
        : std::vector<std::uint8_t>(objects.size(), 0);
    // A matrix a pass left to the shapes of a group whose shapes are mapped with the others' is
    // taken as each is mapped; any other group's shapes take it before anything moves.
    const auto leftTo = [&](std::size_t i) -> const MatrixLeftToMembers* {
        return i < leftToMove.size() && leftToMove[i].left ? &leftToMove[i] : nullptr;
    };
    std::vector<std::uint8_t> takesLeftInMap(objects.size(), 0);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (leftTo(i) == nullptr || objects[i] == nullptr)
            continue;
        if (shown[i] != 0 && (i >= membersToSave.size() || membersToSave[i] == 0))
            takesLeftInMap[i] = 1;
        else
            objects[i]->TakeMatrixLeftToMembers(*leftTo(i));
    }
    // A group moved whole on its own threads saves each member as it maps it (ShowThroughChildren);
    // any other object whose members are still to be saved is saved before anything moves.
    const auto movedOnItsOwnThreads = [&](std::size_t i) {
        return shown[i] == 0 && !onItsOwnThreads.empty() && onItsOwnThreads[i] != 0 && membersKept != nullptr;
    };
    std::vector<std::uint8_t> savesInMove(objects.size(), 0);
    for (std::size_t i = 0; i < membersToSave.size(); ++i) {
        if (membersToSave[i] == 0 || objects[i] == nullptr)
            continue;
        if (movedOnItsOwnThreads(i))
            savesInMove[i] = 1;
        else
            objects[i]->SaveTransform();
    }
    // The refresh of every other object's matrices comes before any move, in the listed order;
    // each object's refresh reaches nothing beyond its own tree. A group left to its own threads
    // under the identity only resets its matrices here: its members' part of the refresh, each
    // member's matrix times the identity, is taken as its move maps each one.
    std::vector<std::uint8_t> refreshedInMove(objects.size(), 0);
    if (refreshFirst)
        for (std::size_t i = 0; i < objects.size(); ++i) {
            CZM_TalvoObject* object = objects[i];
            if (object == nullptr || (!refreshedInPass.empty() && refreshedInPass[i] != 0))
                continue;
            if (!onItsOwnThreads.empty() && onItsOwnThreads[i] != 0
                && CZM_Matrix::IsIdentity(object->matrix_)) {
                object->ResetMatrices();
                refreshedInMove[i] = 1;
            } else {
                object->ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
            }
        }
    // Whether each group of them not yet modified looks alike when moved, and so keeps its
    // thumbnail, each group's tree read on its own, many on a few threads; no group's plan
    // changes another's answer. A modified group draws its thumbnail again whatever it answers.
    // A group whose members the caller found plain shapes is not walked again for it.
    const auto knownPlain
        = [&](std::size_t i) { return !membersMoveAlone.empty() && membersMoveAlone[i] != 0; };
    std::vector<CZM_TalvoObject*> unmodified;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (shown[i] != 0 && !objects[i]->IsModified() && !knownPlain(i))
            unmodified.push_back(objects[i]);
    const std::vector<std::uint8_t> alike = CZM_Matrix::IsTranslation(t)
        ? AskEach(unmodified, &CZM_TalvoObject::LooksAlikeWhenMoved)
        : std::vector<std::uint8_t>(unmodified.size(), 0);
    ShownShapes shapes;
    std::vector<PlannedPart> planned(objects.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CZM_TalvoObject* object = objects[i];
        if (shown[i] == 0)
            continue;
        bool thumbnailKept = false;
        if (!object->IsModified())
            thumbnailKept = knownPlain(i)
                ? CZM_Matrix::IsTranslation(t) && object->LooksAlikeWhenMovedWithPlainMembers()
                : alike[next++] != 0;
        planned[i] = shapes.Begin();
        object->PlanShowThroughShapes(t, true, shapes, !refreshedInPass.empty() && refreshedInPass[i] != 0,
                                      knownPlain(i), takesLeftInMap[i] != 0 ? leftTo(i) : nullptr);
        shapes.End(planned[i], *object);
        shown[i] = thumbnailKept ? 2 : 1;
    }
    std::vector<ShownShapes::Shift> shifts;
    std::vector<std::uint8_t> levelSides;
    shapes.clearsMarks = marksCleared != nullptr;
    shapes.Map(membersShifted != nullptr ? &shifts : nullptr,
               membersLevelSides != nullptr ? &levelSides : nullptr);
    // A group whose members are all its shapes leaves the mapping with their marks clear.
    if (marksCleared != nullptr)
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (shown[i] != 0 && planned[i].shapesOnly)
                (*marksCleared)[i] = 1;
    if (membersShifted != nullptr && !shifts.empty())
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (shown[i] != 0 && planned[i].shapesOnly) {
                const ShownShapes::Shift& shift = shifts[planned[i].container];
                (*membersShifted)[i] = shift.alike && shift.any ? 1 : 0;
            }
    // A group whose members are all its shapes lists them in its children's order.
    if (membersLevelSides != nullptr && !levelSides.empty())
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (shown[i] != 0 && planned[i].shapesOnly) {
                const auto first = levelSides.begin() + static_cast<std::ptrdiff_t>(planned[i].shape);
                (*membersLevelSides)[i].assign(
                    first, first + static_cast<std::ptrdiff_t>(objects[i]->children_.size()));
            }
    const std::vector<FinishedShapes> finished = FinishWithinTrees(objects, planned, shapes);
    AncestorBoxUpdate ancestors;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CZM_TalvoObject* object = objects[i];
        if (object == nullptr)
            continue;
        // A group left to its own threads had each member asked above whether it moves alone:
        // its move does not ask again.
        const bool ownThreads = !onItsOwnThreads.empty() && onItsOwnThreads[i] != 0;
        CZM_TransformFlags moveFlags = CZM_TransformFlags::StoreNoPropagate;
        if (ownThreads)
            moveFlags = moveFlags | CZM_TransformFlags::MembersMoveAlone;
        if (refreshedInMove[i] != 0)
            moveFlags = moveFlags | CZM_TransformFlags::RefreshMembers;
        if (savesInMove[i] != 0)
            moveFlags = moveFlags | CZM_TransformFlags::SaveMembers;
        if (shown[i] != 0) {
            FinishPlanned(*object, planned[i], finished[i], shown[i] == 2, shapes);
        } else if (ownThreads && membersKept != nullptr) {
            bool kept = false;
            bool cleared = false;
            static_cast<CZM_TalvoObjectGroup*>(object)->TransformNotingMembersKept(
                t, moveFlags, kept, marksCleared != nullptr ? &cleared : nullptr);
            (*membersKept)[i] = kept ? 1 : 0;
            if (marksCleared != nullptr)
                (*marksCleared)[i] = cleared ? 1 : 0;
        } else {
            object->Translate(dx, dy, moveFlags);
        }
        // A group of plain shapes moved on its own threads united their boxes as it moved them,
        // and a group whose shapes were mapped with the others had each container of its tree
        // united as it was finished: bringing either up to date again would only repeat that.
        if (!ownThreads && shown[i] == 0)
            object->UpdateBoundsFromChildren();
        if (before.empty())
            ancestors.Add(*object);
        else
            ancestors.Add(*object, before[i].hull, before[i].tight);
    }
    ancestors.Apply();
}

void CZM_TalvoObject::RefreshEach(std::span<CZM_TalvoObject* const> objects,
                                  std::span<const std::uint8_t> membersMoveAlone)
{
    // As TranslateEach by nothing, but with no matrix stored: first every group of plain members
    // plans its refresh as its Transform by the identity would go, then their shapes' outlines are
    // mapped together, then, in the listed order, each such group's pictures, notes and boxes and
    // each other object's own refresh. The mapping's threads wake while the groups are read and
    // planned.
    std::size_t members = 0;
    for (const CZM_TalvoObject* object : objects)
        if (object != nullptr)
            members += object->children_.size();
    const CZM_RousedWalkThreads roused(BatchThreadsFor(members) - 1);
    const std::vector<std::uint8_t> shown = ShownTogether(objects, nullptr, nullptr, membersMoveAlone);
    ShownShapes shapes;
    std::vector<PlannedPart> planned(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (shown[i] != 0) {
            planned[i] = shapes.Begin();
            objects[i]->PlanShowThroughShapes(CZM_Matrix(), false, shapes, false,
                                              !membersMoveAlone.empty() && membersMoveAlone[i] != 0);
            shapes.End(planned[i], *objects[i]);
        }
    shapes.Map();
    const std::vector<FinishedShapes> finished = FinishWithinTrees(objects, planned, shapes);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == nullptr)
            continue;
        const bool known = !membersMoveAlone.empty() && membersMoveAlone[i] != 0;
        if (shown[i] != 0)
            FinishPlanned(*objects[i], planned[i], finished[i], false, shapes);
        else
            objects[i]->RefreshGeometry(known ? CZM_TransformFlags::NoPropagate
                                                | CZM_TransformFlags::MembersMoveAlone
                                              : CZM_TransformFlags::NoPropagate);
    }
}

bool CZM_TalvoObject::ApplyMatrixThroughChildren(const CZM_Matrix& t)
{
    const std::size_t count = children_.size();
    const std::size_t parts = MovingThreadsFor(count);
    if (parts < 2 || !ChildrenEachMoveAlone(parts))
        return false;
    const bool changes = !CZM_Matrix::IsIdentity(t);
    if (changes)
        CountChildrenModified(count);
    InParts(count, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            CZM_TalvoObject& child = *children_[i];
            if (changes)
                child.modified_ = true;
            child.matrix_ = CZM_Matrix::Product(child.matrix_, t);
        }
    });
    return true;
}

bool CZM_TalvoObject::SaveThroughChildren(bool* membersMoveAlone, std::optional<double>* widestStroke)
{
    const std::size_t count = children_.size();
    if (MovingThreadsFor(count) < 2)
        return false;
    // A plain shape saves only its own fields: the threads write disjoint objects. Any other
    // child's save reaches into its own tree and ramp: those are listed, and saved after, here.
    // The strokes are read while each child is at hand, on the same lines as what is saved.
    // The ranges are the move's, each taken by whichever thread is free: with one range for each
    // thread, the calling thread waited for the last of them to wake.
    const std::size_t parts = MovingRangesFor(count);
    std::vector<std::vector<CZM_TalvoObject*>> others(parts);
    std::vector<CZM_PlainStrokes> strokes(widestStroke != nullptr ? parts : 0);
    // A plain group keeps what its members answered for the next nudge's save, read at the
    // revisions before the walk: a change while it reads is seen at the next question.
    const bool keeps = widestStroke != nullptr && typeid(*this) == typeid(CZM_TalvoObjectGroup);
    const CZM_TalvoObjectGroup::MembersRevisions begun
        = keeps ? CZM_TalvoObjectGroup::MembersRevisions::Now() : CZM_TalvoObjectGroup::MembersRevisions {};
    const auto saveRange = [&](std::size_t part, std::size_t begin, std::size_t end) {
        CZM_PlainStrokes range;
        for (std::size_t i = begin; i < end; ++i) {
            // The children lie all over memory: each is asked for a few ahead, from its matrix
            // and stroke to the saved matrix, which is written.
            if (i + kAskObjectAhead < end) {
                const CZM_TalvoObject& ahead = *children_[i + kAskObjectAhead];
                ahead.AskForHeader();
                AskForBytes(&ahead.matrix_, &ahead.savedMatrix_ + 1);
            }
            CZM_TalvoObject& child = *children_[i];
            if (child.MovesAlone()) {
                child.SaveTransform();
                if (widestStroke != nullptr)
                    range.Add(child);
            } else {
                others[part].push_back(&child);
            }
        }
        if (widestStroke != nullptr)
            strokes[part] = range;
    };
    {
        // The calling thread goes on as the last range returns, not a wake later.
        const CZM_WalkEndWatched endWatched;
        InTakenParts(count, parts, BatchThreadsFor(count), saveRange);
    }
    for (const std::vector<CZM_TalvoObject*>& part : others)
        for (CZM_TalvoObject* child : part)
            child->SaveTransform();
    const bool plain = std::all_of(others.begin(), others.end(),
                                   [](const std::vector<CZM_TalvoObject*>& part) { return part.empty(); });
    if (membersMoveAlone != nullptr)
        *membersMoveAlone = plain;
    if (widestStroke != nullptr && plain)
        *widestStroke = keeps
            ? static_cast<const CZM_TalvoObjectGroup*>(this)->KeepPlainMembersRead(begun, strokes)
            : WidestStrokeOf(*this, strokes);
    return true;
}

CZM_TalvoObject::ShiftedChildren CZM_TalvoObject::ShiftChildMatrices(const CZM_Matrix& shift,
                                                                     std::vector<CZM_TalvoObject*>& holders)
{
    const std::size_t count = children_.size();
    const std::size_t parts = MovingThreadsFor(count);
    // Each range writes the matrices of its own children only, and lists its holders apart; the
    // lists are joined in the ranges' order.
    std::vector<std::vector<CZM_TalvoObject*>> held(parts);
    std::vector<ShiftedChildren> read(parts);
    InParts(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        ShiftedChildren range;
        for (std::size_t i = begin; i < end; ++i) {
            // The matrix lies past the lines the header asks for, and is written.
            if (i + kAskObjectAhead < end) {
                const CZM_TalvoObject& ahead = *children_[i + kAskObjectAhead];
                ahead.AskForHeader();
                AskForBytes(&ahead.matrix_, &ahead.matrix_ + 1);
            }
            CZM_TalvoObject& child = *children_[i];
            range.linked = range.linked || child.GetPathLink() != nullptr;
            if (HoldsMembers(child)) {
                held[part].push_back(&child);
                range.plain = false;
                continue;
            }
            range.plain = range.plain && child.MovesAlone();
            child.matrix_ = CZM_Matrix::Product(child.matrix_, shift);
        }
        read[part] = range;
    });
    for (const std::vector<CZM_TalvoObject*>& part : held)
        holders.insert(holders.end(), part.begin(), part.end());
    ShiftedChildren all;
    for (const ShiftedChildren& range : read) {
        all.plain = all.plain && range.plain;
        all.linked = all.linked || range.linked;
    }
    return all;
}

CZM_TalvoObject::ShiftedChildren
CZM_TalvoObject::ShiftChildMatricesShowing(const CZM_Matrix& shift, const CZM_Matrix& t,
                                           std::vector<CZM_TalvoObject*>& holders, bool& shown, bool& united)
{
    shown = false;
    united = false;
    const bool changes = !CZM_Matrix::IsIdentity(t);
    // An undo's shift and the group's own matrix are mostly translations: a product with one is
    // taken in three multiplications rather than twenty-seven, to the same bits.
    const bool showsThroughShift = CZM_Matrix::IsExactTranslation(t);
    const bool shiftsOnly = CZM_Matrix::IsExactTranslation(shift);
    const std::size_t count = children_.size();
    std::vector<CZM_TalvoObject*> listed(count);
    for (std::size_t i = 0; i < count; ++i)
        listed[i] = children_[i].get();
    // In the mapping's ranges, each taken by whichever thread is free: a range writes the
    // matrices, outlines and boxes of its own children only, lists its holders apart, and unites
    // the boxes of those it maps on its thread's stack. Mapping stops everywhere at the first
    // child that is no plain shape; the shift goes on.
    const std::size_t parts = MovingRangesFor(count);
    std::vector<std::vector<CZM_TalvoObject*>> held(parts);
    std::vector<RangeBoxes> boxes(parts);
    std::atomic<bool> plain {true};
    std::atomic<bool> linked {false};
    const auto movedFrom = [](const CZM_TalvoObject& child) -> const void* { return &child; };
    const auto movedEnd
        = [](const CZM_TalvoObject& child) -> const void* { return &child.GetPathList() + 1; };
    InTakenParts(
        count, parts, BatchThreadsFor(count), [&](std::size_t part, std::size_t begin, std::size_t end) {
            bool maps = plain.load(std::memory_order_relaxed);
            bool rangeLinked = false;
            RangeBoxes range;
            for (std::size_t i = begin; i < end; ++i) {
                AskAheadOfMove(listed, i, end, movedFrom, movedEnd);
                CZM_TalvoObject& child = *listed[i];
                rangeLinked = rangeLinked || child.GetPathLink() != nullptr;
                if (HoldsMembers(child)) {
                    held[part].push_back(&child);
                    maps = false;
                    continue;
                }
                maps = maps && child.MovesAlone();
                child.matrix_ = CZM_Matrix::ProductKnowingTranslation(child.matrix_, shift, shiftsOnly);
                if (maps) {
                    // The mark alone, as ShowThroughChildren sets it: a refresh after
                    // a child that is no plain shape marks each child again in full.
                    if (changes)
                        child.modified_ = true;
                    child.ShowOutlineThrough(t, showsThroughShift);
                    range.Add(child);
                }
            }
            if (!maps)
                plain.store(false, std::memory_order_relaxed);
            if (rangeLinked)
                linked.store(true, std::memory_order_relaxed);
            boxes[part] = std::move(range);
        });
    for (const std::vector<CZM_TalvoObject*>& part : held)
        holders.insert(holders.end(), part.begin(), part.end());
    const ShiftedChildren read {plain.load(std::memory_order_relaxed),
                                linked.load(std::memory_order_relaxed)};
    if (!read.plain)
        return read;
    // What ShowThroughChildren leaves beyond the children.
    shown = true;
    if (changes)
        CountChildrenModified(count);
    CZM_TreeBoxLog::NoteChildren(*this, listed);
    united = TakeUnionOfRanges(boxes);
    CZM_TalvoObject* top = this;
    while (top->parent_ != nullptr)
        top = top->parent_;
    top->treeRevision_ = NewTreeRevision();
    return read;
}

void CZM_TalvoObject::UniteAfterBatch(std::span<CZM_TalvoObject* const> objects,
                                      std::span<const RangeBoxes> ranges, CZM_MovedBounds& bounds)
{
    const bool joined
        = std::none_of(ranges.begin(), ranges.end(), [](const RangeBoxes& range) { return range.HasNaN(); });
    if (!joined) {
        // Each object's boxes again, one after the other, as the ancestors' update and the
        // selection read them.
        AncestorBoxUpdate ancestors;
        RangeBoxes measured;
        for (const CZM_TalvoObject* object : objects) {
            ancestors.Add(*object);
            measured.Add(*object);
        }
        ancestors.Apply();
        bounds = measured.measured;
        return;
    }
    bounds = {};
    CZM_TalvoObject* const sharedParent = objects.empty() ? nullptr : objects.front()->parent_;
    bool oneParent = sharedParent != nullptr;
    RangeBoxes::Run all {.parent = sharedParent};
    for (const RangeBoxes& range : ranges) {
        if (range.measured.any) {
            RangeBoxes::Take(bounds.any, bounds.tight, range.measured.tight);
            bounds.any = true;
        }
        for (const RangeBoxes::Run& run : range.runs) {
            oneParent = oneParent && run.parent == sharedParent;
            if (run.any) {
                RangeBoxes::Take(all.any, all.hull, run.hull);
                RangeBoxes::Take(all.any, all.tight, run.tight);
                all.any = true;
            }
        }
    }
    // Every child of one container moved, none of them holding another: the container takes the
    // union of their boxes, as the ancestors' update would, and the containers above unite theirs.
    if (oneParent && objects.size() == sharedParent->children_.size() && !sharedParent->HidesByClips()) {
        sharedParent->hullBox_ = all.hull;
        sharedParent->tightBox_ = all.tight;
        sharedParent->clipsHideAll_ = false;
        sharedParent->TouchTree();
        for (CZM_TalvoObject* up = sharedParent->parent_; up != nullptr; up = up->parent_)
            up->UniteChildBoxes();
        return;
    }
    // Else the ancestors' update takes each run's count and union as it would have taken its
    // objects one after the other.
    AncestorBoxUpdate ancestors;
    for (const RangeBoxes& range : ranges)
        for (const RangeBoxes::Run& run : range.runs)
            if (run.parent != nullptr)
                ancestors.AddUnited(*run.parent, run.count, run.any ? &run.hull : nullptr, &run.tight);
    ancestors.Apply();
}

CZM_SavedTransformsReading
CZM_TalvoObject::SaveTransformOfEach(std::span<CZM_TalvoObject* const> objects,
                                     std::vector<std::optional<double>>* widestStrokes, bool passFollows,
                                     bool nudgeFollows)
{
    // A plain shape saves only its own fields, so the threads write disjoint objects; any other
    // object may reach into others (its children, a shared style) and is saved here after them,
    // in the listed order, over a listed child of it again to the same values. Each range notes
    // what a move after would ask of its objects, while each is at hand.
    const std::size_t parts = TakenPartsFor(objects.size(), kObjectsPerMovingPart, kMostObjectParts);
    std::vector<std::vector<std::size_t>> others(parts);
    std::vector<CZM_SavedTransformsReading> read(parts, {true, true, true});
    const CZM_TalvoObject* const firstParent = objects.empty() ? nullptr : objects.front()->parent_;
    InTakenParts(objects.size(), parts, ThreadsFor(objects.size()),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     // Noted on this thread's stack, as the batch's unions are.
                     CZM_SavedTransformsReading range {true, true, true};
                     for (std::size_t i = begin; i < end; ++i) {
                         CZM_TalvoObject& object = *objects[i];
                         range.eachTopLevel = range.eachTopLevel && object.GetTopLevelAncestor() == nullptr;
                         range.oneParent = range.oneParent && object.parent_ == firstParent;
                         if (object.MovesAlone()) {
                             object.SaveTransform();
                         } else {
                             range.eachMovesAlone = false;
                             others[part].push_back(i);
                         }
                     }
                     read[part] = range;
                 });
    // Each one's place in the list beside it.
    std::vector<CZM_TalvoObject*> rest;
    std::vector<std::size_t> listedAt;
    std::size_t members = 0;
    const bool eachTopLevel = Joined(read, firstParent != nullptr).eachTopLevel;
    bool membersLeftUnsaved = false;
    for (const std::vector<std::size_t>& part : others)
        for (const std::size_t i : part) {
            // A plain group's pass that follows reads every member: each member's save waits
            // for it.
            CZM_TalvoObject& object = *objects[i];
            if (passFollows && eachTopLevel && object.LeavesMembersToPass()) {
                object.SaveOwnTransform();
                membersLeftUnsaved = true;
                continue;
            }
            rest.push_back(objects[i]);
            listedAt.push_back(i);
            members += objects[i]->children_.size();
        }
    // A group of plain shapes alone that is its own top-level object writes nothing outside its
    // tree: many such are saved first on a few threads, each taking the next group none has
    // taken. The rest are saved after them, in the listed order.
    std::vector<std::uint8_t> saved(rest.size(), 0);
    InTakenParts(rest.size(), rest.size(), PartsFor(members, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         CZM_TalvoObject& object = *rest[i];
                         if (object.GetTopLevelAncestor() == nullptr && object.PassesWithinItsTree()) {
                             object.SaveTransform();
                             saved[i] = 1;
                         }
                     }
                 });
    // A long plain group saves its members on threads, each found a plain shape or not on the
    // way: the pass and the move after a nudge's save need not ask them again.
    bool othersLongPlainGroups = !rest.empty() && !membersLeftUnsaved;
    std::vector<CZM_TalvoObject*> leftToMove;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (saved[i] != 0) {
            othersLongPlainGroups = false;
            continue;
        }
        CZM_TalvoObject& object = *rest[i];
        if (object.IsPlainGroup()) {
            bool plain = false;
            std::optional<double> widest;
            // A long group whose members were found plain shapes by the last save with nothing
            // changed since: the pass of its matrix saves each member as it reaches it, or under
            // the identity, which the pass leaves as it is, the move as it maps it; its widest
            // stroke is what that save read.
            if (nudgeFollows && eachTopLevel && object.LeavesMembersToMove()) {
                widest = static_cast<const CZM_TalvoObjectGroup&>(object).KeptWidestOfPlainMembers();
                if (widest) {
                    object.SaveOwnTransform();
                    plain = true;
                    leftToMove.push_back(&object);
                }
            }
            if (!plain)
                object.SaveTransformNoting(&plain, widestStrokes != nullptr ? &widest : nullptr);
            if (widest && widestStrokes != nullptr) {
                widestStrokes->resize(objects.size());
                (*widestStrokes)[listedAt[i]] = widest;
            }
            othersLongPlainGroups = othersLongPlainGroups && plain;
        } else {
            object.SaveTransform();
            othersLongPlainGroups = false;
        }
    }
    // The pass or the move takes the members' save only where every listed object that does not
    // move alone is such a group, all under the identity or all under a matrix of their own:
    // those are what it saves.
    const auto underIdentity
        = [](const CZM_TalvoObject* group) { return CZM_Matrix::IsIdentity(group->GetMatrix()); };
    const std::size_t identities
        = static_cast<std::size_t>(std::count_if(leftToMove.begin(), leftToMove.end(), underIdentity));
    if (!othersLongPlainGroups || leftToMove.size() != rest.size()
        || (identities != 0 && identities != leftToMove.size())) {
        for (CZM_TalvoObject* group : leftToMove)
            group->SaveTransform();
        leftToMove.clear();
    }
    CZM_SavedTransformsReading joined = Joined(read, firstParent != nullptr);
    joined.othersLongPlainGroups = othersLongPlainGroups;
    joined.membersLeftUnsaved = membersLeftUnsaved;
    joined.membersLeftToMove = !leftToMove.empty() && identities != 0;
    joined.membersLeftToPass = !leftToMove.empty() && identities == 0;
    return joined;
}

CZM_SavedTransformsReading CZM_TalvoObject::ReadForBatchOfEach(std::span<CZM_TalvoObject* const> objects,
                                                               std::span<int> ids)
{
    // A few fields of each object, but on lines of each object's own, which the last move and
    // drawing of the page left in other cores' caches: read one object after another on the
    // calling thread, a page of ten thousand took some 50 ns an object on a busy machine. They
    // are read in the batch's ranges on its threads, whose caches then hold much of what the
    // batch after reads; the calling thread takes ranges from the start, so threads that come
    // late only take fewer.
    const std::size_t parts = MovingRangesFor(objects.size());
    std::vector<CZM_SavedTransformsReading> read(parts, {true, true, true});
    const CZM_TalvoObject* const firstParent = objects.empty() ? nullptr : objects.front()->parent_;
    std::atomic<bool> batchable = true;
    // The calling thread goes on to the move as the last range returns, not a wake later.
    std::optional<CZM_WalkEndWatched> endWatched;
    if (parts > 1)
        endWatched.emplace();
    InTakenParts(objects.size(), parts, BatchThreadsFor(objects.size()),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     // Noted on this thread's stack, as the batch's unions are.
                     CZM_SavedTransformsReading range {true, true, true};
                     for (std::size_t i = begin; i < end && batchable.load(std::memory_order_relaxed); ++i) {
                         if (i + kAskObjectAhead < end)
                             objects[i + kAskObjectAhead]->AskForHeader();
                         const CZM_TalvoObject& object = *objects[i];
                         range.eachTopLevel = object.GetTopLevelAncestor() == nullptr;
                         range.eachMovesAlone = object.MovesAlone();
                         if (!range.eachTopLevel || !range.eachMovesAlone) {
                             batchable.store(false, std::memory_order_relaxed);
                             break;
                         }
                         range.oneParent = range.oneParent && object.parent_ == firstParent;
                         ids[i] = object.id_;
                     }
                     read[part] = range;
                 });
    return Joined(read, firstParent != nullptr);
}

bool CZM_TalvoObject::EachIsTopLevel(std::span<CZM_TalvoObject* const> objects)
{
    return AllInParts(objects.size(), ThreadsFor(objects.size()),
                      [&](std::size_t i) { return objects[i]->GetTopLevelAncestor() == nullptr; });
}
