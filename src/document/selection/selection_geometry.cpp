// The geometry changes of a selection: moves, nudges, align, distribute, scale and rotation.
// Objects change with Store | NoPropagate and refresh their own boxes; the boxes of their
// ancestors are then brought up to date once each, so moving many objects never re-unions every
// sibling once per object.
#include "document/selection/selection.h"

#include "document/selection/selection_bounds.h"
#include "foundation/system/in_parts.h"
#include "geometry/math/matrix.h"
#include "objects/ancestor_box_update.h"
#include "objects/groups/object_group.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr CZM_TransformFlags kMove = CZM_TransformFlags::StoreNoPropagate;

CZM_TalvoObject* TopLevelOf(CZM_TalvoObject* object)
{
    CZM_TalvoObject* top = object->GetTopLevelAncestor();
    return top ? top : object;
}

/// The distinct top-level objects of the list.
CZM_ObjectList TopLevelObjects(const CZM_ObjectList& objects)
{
    CZM_ObjectList tops;
    tops.reserve(objects.size());
    for (CZM_TalvoObject* object : objects)
        tops.push_back(TopLevelOf(object));
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    return tops;
}

/// True when every object is a child of the page root, or has no parent.
bool AllTopLevel(const CZM_ObjectList& objects)
{
    return CZM_TalvoObject::EachIsTopLevel(objects);
}

/// Unites the boxes of every ancestor of the changed objects once, deepest first.
void RefreshAncestorBoxes(const CZM_ObjectList& changed)
{
    CZM_TalvoObject::AncestorBoxUpdate ancestors;
    for (const CZM_TalvoObject* object : changed)
        ancestors.Add(*object);
    ancestors.Apply();
}

/// Applies a change to each object, refreshing its own boxes, then the ancestors' once. Each
/// object is listed once.
template <typename Change> void ChangeEach(const CZM_ObjectList& objects, Change change)
{
    CZM_TalvoObject::AncestorBoxUpdate ancestors;
    for (CZM_TalvoObject* object : objects) {
        change(*object);
        object->UpdateBoundsFromChildren();
        ancestors.Add(*object);
    }
    ancestors.Apply();
}

/// SetPosition without its per-object refresh of the ancestors.
void PlaceAt(CZM_TalvoObject& object, double left, double top)
{
    const CZM_PointD current = object.GetPosition();
    object.Translate(left - current.x, top - current.y, kMove);
}

/// Whether RefreshForMove measures the selection too.
enum class Measure { No, Yes };

/// RefreshBeforeMovingAll; with Measure::Yes it answers the selection's bounds in inches
/// afterwards, else (0, 0, 0, 0). When each listed object is its own top-level object, the pass
/// that brings the matrices up to date measures the boxes too: a refresh of the matrices alone
/// leaves the boxes as they are (an object whose refresh must read its outline does so all the
/// same), so each box read right after its own refresh is the one a later measure would read.
CZM_CornerRect RefreshForMove(CZM_TalvoSelection& selection, Measure measure)
{
    const CZM_ObjectList& objects = selection.Objects();
    if (!AllTopLevel(objects)) {
        selection.RefreshTopLevelObjects(CZM_TransformFlags::None);
        return measure == Measure::Yes ? selection.GetBoundsInUnits() : CZM_CornerRect {};
    }
    // Each node is touched once, by the move that follows, and it re-unites the ancestors.
    CZM_SelectionBoundsUnion bounds;
    for (CZM_TalvoObject* object : objects) {
        object->ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
        if (measure == Measure::Yes)
            bounds.Add(object->GetTightBox());
    }
    return bounds.InInches();
}

}  // namespace

CZM_ObjectList CZM_TalvoSelection::GetTopLevelObjects() const
{
    return TopLevelObjects(objects_);
}

void CZM_TalvoSelection::RefreshTopLevelObjects(CZM_TransformFlags flags)
{
    // With each object's boxes from before, the page's root grows its own by the new ones where
    // that gives their union, instead of reading all its children again.
    CZM_TalvoObject::AncestorBoxUpdate ancestors;
    for (CZM_TalvoObject* top : TopLevelObjects(objects_)) {
        const CZM_Bounds hull = top->GetHullBox();
        const CZM_Bounds tight = top->GetTightBox();
        top->ReapplyTransform(flags | CZM_TransformFlags::NoPropagate);
        ancestors.Add(*top, hull, tight);
    }
    ancestors.Apply();
}

void CZM_TalvoSelection::RefreshEditedTopLevelObjects(CZM_TransformFlags flags)
{
    // A page's root unites all its children again for any one that changed: an object the
    // refresh leaves where the edit put it spares that.
    CZM_ObjectList changed;
    for (CZM_TalvoObject* top : TopLevelObjects(objects_)) {
        const CZM_Bounds hull = top->GetHullBox();
        const CZM_Bounds tight = top->GetTightBox();
        top->ReapplyTransform(flags | CZM_TransformFlags::NoPropagate);
        if (top->GetHullBox() != hull || top->GetTightBox() != tight)
            changed.push_back(top);
    }
    RefreshAncestorBoxes(changed);
}

void CZM_TalvoSelection::RefreshBeforeMovingAll()
{
    (void)RefreshForMove(*this, Measure::No);
}

std::vector<int>
CZM_TalvoSelection::PushTopLevelTransforms(const CZM_SavedTransformsReading* read, bool eachMovedAfter,
                                           CZM_PassUnseen* unseen, std::vector<std::uint8_t>* plainMembers,
                                           std::vector<CZM_TalvoObject::MatrixLeftToMembers>* leftToMove)
{
    if (plainMembers != nullptr)
        plainMembers->clear();
    if (leftToMove != nullptr)
        leftToMove->clear();
    const auto tell = [unseen](CZM_PassUnseen answer) {
        if (unseen != nullptr)
            *unseen = answer;
    };
    // Plain shapes, each its own top-level object, hold nothing to pass down.
    if (read != nullptr && read->eachMovesAlone && read->eachTopLevel) {
        tell(CZM_PassUnseen::Yes);
        return {};
    }
    // So does a listing that Select All or a nudge found so and that has not changed since (a
    // press on the selection after the undo of a drag of it): none of its objects is read, and
    // the answer is the one the walk below would give.
    if (read == nullptr && !eachMovedAfter && NudgeReadingStands()) {
        tell(CZM_PassUnseen::IfEachMovesAlone);
        return {};
    }
    // The save left the members of groups to the pass before a move: any other pass finds them
    // saved first. The other objects were saved whole.
    const bool savesMembers = read != nullptr && read->membersLeftUnsaved;
    const bool savesLongMembers = read != nullptr && read->membersLeftToPass;
    const auto saveMembers = [&] {
        if (savesMembers)
            for (CZM_TalvoObject* object : objects_)
                if (object->LeavesMembersToPass())
                    object->SaveTransform();
        if (savesLongMembers)
            SaveGroupsLeftUnsaved();
    };
    // A container whose matrix is the identity hands nothing down: its saved form stays.
    std::vector<int> passed;
    const auto notePassed = [&passed](std::span<CZM_TalvoObject* const> tops) {
        for (const CZM_TalvoObject* top : tops)
            if (!CZM_Matrix::IsIdentity(top->GetMatrix()))
                passed.push_back(top->GetId());
    };
    // Objects each their own top-level object are listed once each already: no sorting needed,
    // and each container among them passes its matrix down on its own (any other has none to
    // pass). Whether each is top-level and which hold others is read in one pass, a long listing
    // in ranges taken by the threads that are free; the containers then pass theirs down here, in
    // their order.
    const std::size_t count = objects_.size();
    const std::size_t parts = TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    std::vector<std::vector<CZM_TalvoObject*>> containers(parts);
    std::vector<std::vector<std::size_t>> containersAt(parts);
    std::vector<std::uint8_t> topLevel(parts, 1);
    InTakenParts(count, parts, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         CZM_TalvoObject* object = objects_[i];
                         if (object->GetTopLevelAncestor() != nullptr) {
                             topLevel[part] = 0;
                             return;
                         }
                         if (object->IsContainerKind()) {
                             containers[part].push_back(object);
                             containersAt[part].push_back(i);
                         }
                     }
                 });
    if (std::find(topLevel.begin(), topLevel.end(), 0) == topLevel.end()) {
        std::vector<CZM_TalvoObject*> listed;
        std::vector<std::size_t> listedAt;
        for (std::size_t part = 0; part < parts; ++part) {
            listed.insert(listed.end(), containers[part].begin(), containers[part].end());
            listedAt.insert(listedAt.end(), containersAt[part].begin(), containersAt[part].end());
        }
        notePassed(listed);
        // Whether each container looked alike moved before its pass; the other objects the pass
        // leaves as they are, and they are asked after it.
        bool alike = true;
        if (eachMovedAfter) {
            // Whether each container looked alike moved, and which hold plain shapes alone, is
            // read by the pass's own walk of their members.
            const bool asked = unseen != nullptr || plainMembers != nullptr;
            bool translations = true;
            if (unseen != nullptr)
                translations = std::all_of(listed.begin(), listed.end(), [](const CZM_TalvoObject* top) {
                    return CZM_Matrix::IsTranslation(top->GetMatrix());
                });
            CZM_TalvoObject::PassFound found;
            // What a long group's save read of its strokes, read before the pass changes the tree.
            const std::span<const std::optional<double>> savedBefore = SavedWidestStrokes();
            std::vector<CZM_TalvoObject::MatrixLeftToMembers> left;
            CZM_TalvoObject::PushTransformBeforeMoveOfEach(
                listed, read != nullptr && read->othersLongPlainGroups, savesMembers,
                asked ? &found : nullptr, savesLongMembers, leftToMove != nullptr ? &left : nullptr);
            if (leftToMove != nullptr) {
                leftToMove->assign(count, {});
                for (std::size_t k = 0; k < listed.size(); ++k)
                    (*leftToMove)[listedAt[k]] = left[k];
            }
            if (asked) {
                // The reach of the move before it takes each plain group's widest stroke as the
                // pass's reading of its members kept it, and a long group's as its save read it:
                // a pass of matrices changes no stroke.
                std::optional<std::vector<std::optional<double>>> widest;
                for (std::size_t k = 0; k < listed.size(); ++k) {
                    const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(listed[k]);
                    const std::optional<double> kept
                        = group != nullptr ? group->KeptWidestOfPlainMembers() : std::nullopt;
                    if (!kept)
                        continue;
                    if (!widest) {
                        widest.emplace(savedBefore.begin(), savedBefore.end());
                        widest->resize(count);
                    }
                    (*widest)[listedAt[k]] = kept;
                }
                if (widest)
                    savedStrokes_ = StrokesRecord {std::move(*widest), StampNow()};
            }
            if (unseen != nullptr)
                alike = translations
                    && std::find(found.alike.begin(), found.alike.end(), std::uint8_t {0})
                        == found.alike.end();
            if (plainMembers != nullptr) {
                plainMembers->assign(count, 0);
                for (std::size_t k = 0; k < listed.size(); ++k)
                    (*plainMembers)[listedAt[k]] = found.plainMembers[k];
            }
        } else {
            saveMembers();
            for (CZM_TalvoObject* top : listed) {
                if (unseen == nullptr)
                    top->PushTransformToChildrenGroupsOnly();
                else
                    alike = top->PushTransformToChildrenUnseen() && alike;
            }
        }
        if (unseen != nullptr)
            *unseen = listed.empty() ? CZM_PassUnseen::IfEachMovesAlone
                : alike
                    && std::all_of(objects_.begin(), objects_.end(),
                                   [](const CZM_TalvoObject* object) {
                                       return object->IsContainerKind() || object->MovesAlone();
                                   })
                ? CZM_PassUnseen::Yes
                : CZM_PassUnseen::No;
        NotePassedOutsideTransform(passed);
        return passed;
    }
    // A listed member of a container is not its own top-level object.
    saveMembers();
    tell(CZM_PassUnseen::No);
    const CZM_ObjectList tops = TopLevelObjects(objects_);
    for (CZM_TalvoObject* top : tops)
        if (top->HasChildren() && !CZM_Matrix::IsIdentity(top->GetMatrix()))
            passed.push_back(top->GetId());
    for (CZM_TalvoObject* top : tops)
        top->PushTransformToChildrenGroupsOnly();
    NotePassedOutsideTransform(passed);
    return passed;
}

void CZM_TalvoSelection::NotePassedOutsideTransform(std::span<const int> passed)
{
    // A pass within a transform comes after its save, which saved such objects whole.
    if (!transforming_)
        passedUnsaved_.insert(passed.begin(), passed.end());
}

bool CZM_TalvoSelection::PassesMatricesUnseen(const CZM_SavedTransformsReading& read) const
{
    // A long group of plain shapes alone, as the save found it, looks alike moved.
    if (!read.othersLongPlainGroups || !read.eachTopLevel)
        return PassesMatricesUnseen();
    return std::all_of(objects_.begin(), objects_.end(), [](const CZM_TalvoObject* object) {
        return object->MovesAlone() || CZM_Matrix::IsTranslation(object->GetMatrix());
    });
}

bool CZM_TalvoSelection::PassesMatricesUnseen() const
{
    return std::all_of(objects_.begin(), objects_.end(), [](const CZM_TalvoObject* object) {
        return object->GetTopLevelAncestor() == nullptr
            && (object->MovesAlone()
                || (object->LooksAlikeWhenMoved() && CZM_Matrix::IsTranslation(object->GetMatrix())));
    });
}

void CZM_TalvoSelection::TransformPaths(const CZM_Matrix& m, CZM_TransformFlags flags)
{
    for (CZM_TalvoObject* object : objects_)
        object->TransformPaths(m, flags);
}

void CZM_TalvoSelection::FlipHorizontal(bool aboutLine, double x)
{
    PushTopLevelTransforms();
    CZM_TalvoObject::EditEach(
        objects_, [aboutLine, x](CZM_TalvoObject& object) { object.FlipHorizontal(aboutLine, x); });
}

void CZM_TalvoSelection::FlipVertical(bool aboutLine, double y)
{
    PushTopLevelTransforms();
    CZM_TalvoObject::EditEach(objects_,
                              [aboutLine, y](CZM_TalvoObject& object) { object.FlipVertical(aboutLine, y); });
}

void CZM_TalvoSelection::TranslateEach(double dx, double dy)
{
    std::vector<std::uint8_t> membersKept;
    CZM_TalvoObject::TranslateEach(objects_, dx, dy, false, &membersKept);
    NoteGroupsMovedWhole(std::move(membersKept));
}

void CZM_TalvoSelection::SaveGroupsLeftUnsaved()
{
    for (CZM_TalvoObject* object : objects_)
        if (!object->MovesAlone())
            object->SaveTransform();
}

void CZM_TalvoSelection::NoteGroupsMovedWhole(std::vector<std::uint8_t> membersKept,
                                              std::vector<std::uint8_t> membersShifted,
                                              std::vector<std::vector<std::uint8_t>> membersLevelSides)
{
    lastGroupsMove_.reset();
    const auto any = [](const std::vector<std::uint8_t>& each) {
        return std::find(each.begin(), each.end(), std::uint8_t {1}) != each.end();
    };
    const bool anyRead = std::any_of(membersLevelSides.begin(), membersLevelSides.end(),
                                     [](const std::vector<std::uint8_t>& each) { return !each.empty(); });
    if (objects_.empty() || !(any(membersKept) || any(membersShifted) || anyRead))
        return;
    MoveRecord record;
    record.proof.membersKept = std::move(membersKept);
    record.proof.membersShifted = std::move(membersShifted);
    record.proof.membersLevelSides = std::move(membersLevelSides);
    record.membership = membershipRevision_;
    record.revision = TreeRevisionOf(*objects_.front());
    record.changes = CZM_TalvoObject::GetChangeCount(false);
    lastGroupsMove_ = std::move(record);
}

void CZM_TalvoSelection::MoveTo(double x, double y)
{
    if (objects_.empty())
        return;
    const CZM_CornerRect r = transforming_ ? GetBoundsInUnits() : RefreshForMove(*this, Measure::Yes);
    TranslateEach(x - r.x1, y - r.y1);
}

void CZM_TalvoSelection::SetLeft(double x)
{
    if (objects_.empty())
        return;
    const CZM_CornerRect before = GetBoundsInUnits();
    const CZM_CornerRect after = transforming_ ? GetBoundsInUnits() : RefreshForMove(*this, Measure::Yes);
    TranslateEach(x - after.x1, before.y1 - after.y1);
}

void CZM_TalvoSelection::SetTop(double y)
{
    if (objects_.empty())
        return;
    const CZM_CornerRect before = GetBoundsInUnits();
    const CZM_CornerRect after = transforming_ ? GetBoundsInUnits() : RefreshForMove(*this, Measure::Yes);
    TranslateEach(before.x1 - after.x1, y - after.y1);
}

void CZM_TalvoSelection::Nudge(double dx, double dy, const CZM_SavedTransformsReading* read,
                               const CZM_TalvoObject::EachMoved* eachMoved, bool passedUnseen,
                               std::span<const std::uint8_t> plainMembers,
                               std::span<const CZM_TalvoObject::MatrixLeftToMembers> leftToMove)
{
    // Plain shapes alone, moved as one batch, hold no container whose pass left them a matrix.
    if (MoveAlike(dx, dy, CZM_MoveAs::Nudge, read, eachMoved))
        return;
    // Shapes whose pass was left to the move take it here where anything reads them before the
    // move maps them.
    const auto takeLeft = [&] {
        for (std::size_t i = 0; i < leftToMove.size() && i < objects_.size(); ++i)
            if (leftToMove[i].left)
                objects_[i]->TakeMatrixLeftToMembers(leftToMove[i]);
        leftToMove = {};
    };
    // The batch saves what the reading left unsaved; without it, the save comes first.
    if (read != nullptr && read->leftUnsaved) {
        takeLeft();
        (void)CZM_TalvoObject::SaveTransformOfEach(objects_);
    }
    // Objects each their own top-level object refresh their matrices with the move: a group
    // whose shapes the move maps with the others' has its shapes' part of it done as each is
    // mapped, instead of in a walk of every member before.
    std::vector<std::uint8_t> marksCleared;
    const bool membersLeftToMove = read != nullptr && read->membersLeftToMove;
    if (AllTopLevel(objects_)) {
        // The save found the members of each listed object that does not move alone plain shapes,
        // or the pass found those of some; it left the members' save of those groups to the move.
        std::vector<std::uint8_t> savedPlain;
        if (read != nullptr && read->othersLongPlainGroups) {
            savedPlain.resize(objects_.size());
            for (std::size_t i = 0; i < objects_.size(); ++i)
                savedPlain[i] = objects_[i]->MovesAlone() ? 0 : 1;
            plainMembers = savedPlain;
        }
        const std::span<const std::uint8_t> membersToSave
            = membersLeftToMove ? std::span<const std::uint8_t>(savedPlain) : std::span<const std::uint8_t>();
        // What the step's record reads of each group's members is noted as each is mapped; the
        // members of a group moved on its own threads, passed unseen, leave the move with their
        // lattice marks clear, as the decorations' rebuild after it would leave them.
        std::vector<std::uint8_t> membersKept;
        std::vector<std::uint8_t> membersShifted;
        std::vector<std::vector<std::uint8_t>> membersLevelSides;
        CZM_TalvoObject::TranslateEach(objects_, dx, dy, true, &membersKept, plainMembers, &membersShifted,
                                       passedUnseen ? &marksCleared : nullptr, &membersLevelSides,
                                       membersToSave, leftToMove);
        NoteGroupsMovedWhole(std::move(membersKept), std::move(membersShifted), std::move(membersLevelSides));
    } else {
        takeLeft();
        if (membersLeftToMove)
            SaveGroupsLeftUnsaved();
        RefreshBeforeMovingAll();
        TranslateEach(dx, dy);
    }
    if (!passedUnseen) {
        RebuildDecorationsAfter(CZM_LatticeUpdate::Move);
        return;
    }
    // Each listed object moves alone, which is no group and so does not look alike moved, or it
    // was found to look alike moved before the pass.
    std::vector<std::uint8_t> alike(objects_.size(), 0);
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->MovesAlone())
            alike[i] = !marksCleared.empty() && marksCleared[i] != 0 ? 2 : 1;
    RebuildDecorationsAfter(CZM_LatticeUpdate::Move, alike);
}

bool CZM_TalvoSelection::MoveInBatch(double dx, double dy, const CZM_SavedTransformsReading& read,
                                     const CZM_TalvoObject::EachMoved* eachMoved)
{
    // The transforms were saved when the move began: the batch only moves, and clears the marks
    // the drag's steps left as it goes.
    return !read.leftUnsaved && MoveAlike(dx, dy, CZM_MoveAs::Release, &read, eachMoved);
}

bool CZM_TalvoSelection::MoveAlike(double dx, double dy, CZM_MoveAs as,
                                   const CZM_SavedTransformsReading* read,
                                   const CZM_TalvoObject::EachMoved* eachMoved)
{
    // One object gains nothing from the batch; a container or a decoration moves its own way.
    if (objects_.size() < 2 || !(read != nullptr ? read->eachTopLevel : AllTopLevel(objects_)))
        return false;
    // The refresh of the matrices (for a nudge), the move, its boxes and the decorations' rebuild
    // (nothing to lay again on a plain shape) in one pass over each object.
    const CZM_PointD offset {dx * CZM_TalvoObject::kUnitsPerInch, dy * CZM_TalvoObject::kUnitsPerInch};
    MoveRecord record;
    // The batch unites the ancestors' boxes and measures the objects as it moves them, and notes
    // what the step's record reads of each.
    CZM_MovedBounds moved;
    if (!CZM_TalvoObject::MoveEachBy(objects_, offset, as, &record.proof, &moved, eachMoved, read))
        return false;
    // A node picked on a decoration is forgotten when it is rebuilt; plain shapes have none.
    if (!nodes_.IsEmpty())
        for (CZM_TalvoObject* object : objects_)
            nodes_.ForgetDecorationsOf(*object);
    record.membership = membershipRevision_;
    record.revision = TreeRevisionOf(*objects_.front());
    record.changes = CZM_TalvoObject::GetChangeCount(false);
    lastBounds_ = BoundsRecord {{moved.tight.left, moved.tight.top, moved.tight.right, moved.tight.bottom},
                                StampNow()};
    lastMove_ = std::move(record);
    return true;
}

std::vector<std::vector<std::uint8_t>> CZM_TalvoSelection::TakeMembersLevelSides()
{
    if (ProofStanding(lastGroupsMove_) == nullptr)
        return {};
    return std::exchange(lastGroupsMove_->proof.membersLevelSides, {});
}

const CZM_UniformMoveProof* CZM_TalvoSelection::LastMoveProof() const
{
    return ProofStanding(lastMove_);
}

const CZM_UniformMoveProof* CZM_TalvoSelection::ProofStanding(const std::optional<MoveRecord>& record) const
{
    if (!record || objects_.empty() || record->membership != membershipRevision_
        || record->changes != CZM_TalvoObject::GetChangeCount(false)
        || record->revision != TreeRevisionOf(*objects_.front()))
        return nullptr;
    return &record->proof;
}

template <typename Place> void CZM_TalvoSelection::AlignEach(Place place)
{
    RefreshBeforeMovingAll();
    ChangeEach(objects_, [&place](CZM_TalvoObject& object) {
        const CZM_PointD target = place(object.GetPosition(), object.GetWidth(), object.GetHeight());
        PlaceAt(object, target.x, target.y);
    });
    RebuildDecorationsAfter(CZM_LatticeUpdate::Move);
}

void CZM_TalvoSelection::AlignLeftIn(const CZM_CornerRect& r)
{
    AlignEach([&](CZM_PointD p, double, double) { return CZM_PointD {r.x1, p.y}; });
}

void CZM_TalvoSelection::AlignRightIn(const CZM_CornerRect& r)
{
    AlignEach([&](CZM_PointD p, double w, double) { return CZM_PointD {r.x2 - w, p.y}; });
}

void CZM_TalvoSelection::AlignTopIn(const CZM_CornerRect& r)
{
    AlignEach([&](CZM_PointD p, double, double) { return CZM_PointD {p.x, r.y1}; });
}

void CZM_TalvoSelection::AlignBottomIn(const CZM_CornerRect& r)
{
    AlignEach([&](CZM_PointD p, double, double h) { return CZM_PointD {p.x, r.y2 - h}; });
}

void CZM_TalvoSelection::CenterHorizontallyIn(const CZM_CornerRect& r)
{
    AlignEach([&](CZM_PointD p, double w, double) {
        return CZM_PointD {(r.x2 - r.x1) * 0.5 - w * 0.5 + r.x1, p.y};
    });
}

void CZM_TalvoSelection::CenterVerticallyIn(const CZM_CornerRect& r)
{
    AlignEach([&](CZM_PointD p, double, double h) {
        return CZM_PointD {p.x, (r.y2 - r.y1) * 0.5 - h * 0.5 + r.y1};
    });
}

void CZM_TalvoSelection::Distribute(const CZM_CornerRect& r, CZM_DistributeFlags flags, Axis axis,
                                    Spread spread)
{
    RefreshTopLevelObjects(CZM_TransformFlags::None);
    CZM_ObjectList list = objects_;
    if (Has(flags, CZM_DistributeFlags::KeepFirst) && !list.empty())
        list.erase(list.begin());
    const bool horizontal = axis == Axis::Horizontal;
    const auto start
        = [horizontal](const CZM_TalvoObject* o) { return horizontal ? o->GetLeft() : o->GetTop(); };
    const auto extent
        = [horizontal](const CZM_TalvoObject* o) { return horizontal ? o->GetWidth() : o->GetHeight(); };
    const auto place = [horizontal](CZM_TalvoObject* o, double s) {
        if (horizontal)
            PlaceAt(*o, s, o->GetTop());
        else
            PlaceAt(*o, o->GetLeft(), s);
        o->UpdateBoundsFromChildren();
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const CZM_TalvoObject* a, const CZM_TalvoObject* b) { return start(a) < start(b); });
    const std::size_t n = list.size();
    if (n < 3)
        return;
    const double lo = horizontal ? r.x1 : r.y1;
    const double hi = horizontal ? r.x2 : r.y2;
    const double firstSize = extent(list.front());
    const double lastSize = extent(list.back());
    const double steps = static_cast<double>(n - 1);
    switch (spread) {
    case Spread::Start: {
        const double gap = (hi - lastSize - lo) / steps;
        for (std::size_t i = 0; i < n; ++i)
            place(list[i], lo + gap * static_cast<double>(i));
        break;
    }
    case Spread::End: {
        const double gap = (hi - (lo + firstSize)) / steps;
        double edge = hi;
        for (std::size_t i = n; i-- > 0;) {
            place(list[i], edge - extent(list[i]));
            edge -= gap;
        }
        break;
    }
    case Spread::Centers: {
        const double first = lo + 0.5 * firstSize;
        const double gap = (hi - 0.5 * lastSize - first) / steps;
        for (std::size_t i = 0; i < n; ++i)
            place(list[i], first + gap * static_cast<double>(i) - 0.5 * extent(list[i]));
        break;
    }
    case Spread::Spacing: {
        double total = 0.0;
        for (const CZM_TalvoObject* o : list)
            total += extent(o);
        const double gap = (hi - lo - total) / steps;
        double next = lo;
        for (CZM_TalvoObject* o : list) {
            const double size = extent(o);
            place(o, next);
            next += size + gap;
        }
        break;
    }
    }
    RefreshAncestorBoxes(list);
    RebuildDecorationsAfter(CZM_LatticeUpdate::Move);
}

void CZM_TalvoSelection::DistributeLeftIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Horizontal, Spread::Start);
}
void CZM_TalvoSelection::DistributeRightIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Horizontal, Spread::End);
}
void CZM_TalvoSelection::DistributeCentersHorizontallyIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Horizontal, Spread::Centers);
}
void CZM_TalvoSelection::DistributeSpacingHorizontallyIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Horizontal, Spread::Spacing);
}
void CZM_TalvoSelection::DistributeTopIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Vertical, Spread::Start);
}
void CZM_TalvoSelection::DistributeBottomIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Vertical, Spread::End);
}
void CZM_TalvoSelection::DistributeCentersVerticallyIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Vertical, Spread::Centers);
}
void CZM_TalvoSelection::DistributeSpacingVerticallyIn(const CZM_CornerRect& r, CZM_DistributeFlags f)
{
    Distribute(r, f, Axis::Vertical, Spread::Spacing);
}

void CZM_TalvoSelection::ScaleTo(double width, double height, bool keepProportions)
{
    if (objects_.empty())
        return;
    if (!transforming_)
        RefreshTopLevelObjects(CZM_TransformFlags::None);
    const CZM_PointD size = GetSize();
    constexpr double eps = 0.0001;
    if (keepProportions) {
        if (width != size.x) {
            if (size.x > eps)
                height = width * size.y / size.x;
        } else if (size.y > eps) {
            width = height * size.x / size.y;
        }
    }
    const double sx = size.x > eps ? width / size.x : 1.0;
    const double sy = size.y > eps ? height / size.y : 1.0;
    ChangeEach(objects_, [sx, sy](CZM_TalvoObject& object) { object.Scale(sx, sy, kMove); });
}

void CZM_TalvoSelection::SetWidth(double width, bool keepProportions)
{
    ScaleTo(width, GetSize().y, keepProportions);
}

void CZM_TalvoSelection::SetHeight(double height, bool keepProportions)
{
    ScaleTo(GetSize().x, height, keepProportions);
}

void CZM_TalvoSelection::SetReferencePoint(double x, double y)
{
    for (CZM_TalvoObject* object : objects_)
        object->SetRotationCenter(x, y);
}

void CZM_TalvoSelection::Rotate(double degrees)
{
    ChangeEach(objects_,
               [degrees](CZM_TalvoObject& object) { object.RotateAboutCenter(degrees, degrees, kMove); });
}

void CZM_TalvoSelection::RotateXY(double degreesX, double degreesY)
{
    if (objects_.size() == 1) {
        (void)objects_.front()->RotateXY(degreesX, degreesY);
        return;
    }
    ChangeEach(objects_, [degreesX, degreesY](CZM_TalvoObject& object) {
        object.RotateAboutCenter(degreesX, degreesY, kMove);
    });
}
