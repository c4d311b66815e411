// Object transforms. The outline is never edited in place by a move, scale or turn: every node's
// current point is its original point mapped through a matrix composed from the object matrix M
// and the edit. Without Store an edit is a preview; with Store M keeps the product; a commit
// bakes the current points into the originals and resets the matrices.
#include "objects/object.h"

#include "foundation/system/in_parts.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/batch_threads.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_frame.h"
#include "objects/tree_box_log.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

CZM_Matrix TranslationInches(double dx, double dy)
{
    return CZM_Matrix::Translation(dx * CZM_TalvoObject::kUnitsPerInch, dy * CZM_TalvoObject::kUnitsPerInch);
}

/// Current points := t applied to the current points, then every box recomputed.
void MapCurrentPoints(CZM_TalvoPathList& list, const CZM_Matrix& t)
{
    for (CZM_TalvoPath* path : list.Paths()) {
        for (const auto& node : path->Nodes()) {
            const CZM_PointD mapped = t.Map(node->Point());
            node->x = mapped.x;
            node->y = mapped.y;
        }
    }
    list.RecomputeBounds();
}

void CommitList(CZM_TalvoPathList& list)
{
    list.CommitAll();
}

/// The ranges of a walk that asks each of `count` children a field or two.
std::size_t ReadingPartsFor(std::size_t count)
{
    return PartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
}

}  // namespace

CZM_Matrix CZM_TalvoObject::RotationAbout(double degreesX, double degreesY, CZM_PointD center)
{
    const double a = degreesX * kRadiansPerDegree;
    const double b = degreesY * kRadiansPerDegree;
    const double cx = center.x;
    const double cy = center.y;
    CZM_Matrix e;
    e.m[0][0] = std::cos(a);
    e.m[0][1] = -std::sin(b);
    e.m[1][0] = std::sin(a);
    e.m[1][1] = std::cos(b);
    e.m[2][0] = cx - cx * std::cos(a) - cy * std::sin(a);
    e.m[2][1] = cy + cx * std::sin(b) - cy * std::cos(b);
    return e;
}

void CZM_TalvoObject::GetFullTransform(CZM_Matrix& out) const
{
    CZM_Matrix ancestors;
    GetAncestorTransform(ancestors);
    out = CZM_Matrix::Product(matrix_, ancestors);
}

void CZM_TalvoObject::ResetMatrices()
{
    matrix_.SetIdentity();
    if (seldom_) {
        seldom_->work1.SetIdentity();
        seldom_->work2.SetIdentity();
        seldom_->work3.SetIdentity();
        seldom_->work4.SetIdentity();
    }
}

void CZM_TalvoObject::TurnPaintedStrokeFrame(const CZM_Matrix& t, bool fromPainted)
{
    if (StrokeFrames* frames = rare_ ? rare_->strokeFrames.get() : nullptr)
        frames->painted = stroke_frame::TurnedBy(fromPainted ? frames->painted : frames->stored, t);
}

void CZM_TalvoObject::MapOutlineFromOriginals(const CZM_Matrix& m)
{
    paths_.TransformAll(m);
    TurnPaintedStrokeFrame(m, false);
    if (Rare().shadow)
        Rare().shadow->paths_.TransformAll(m);
}

void CZM_TalvoObject::TakeBoxesFromOutline()
{
    const CZM_TalvoPathList& outline = GetShapeOutline();
    tightBox_ = outline.GetTightBounds();
    hullBox_ = outline.GetHullBounds();
    TouchTree();
}

// A text laid along this outline follows it: reversed, the text starts from the other end.
void CZM_TalvoObject::ReversePaths()
{
    if (paths_.ReverseAll() > 0) {
        ++ChangeCounter();
        NotifyPathGroup();
    }
}

void CZM_TalvoObject::CloseOpenPaths()
{
    if (paths_.CloseOpenPaths() > 0) {
        ++ChangeCounter();
        NotifyPathGroup();
    }
}

void CZM_TalvoObject::FlipHorizontal(bool aboutLine, double x)
{
    double left = GetLeft();
    const double top = GetTop();
    const double width = GetWidth();
    if (aboutLine)
        left = x - (left + width) + x;
    SetSize(-width, GetHeight());
    SetPosition(left, top);
    SetModified();
}

void CZM_TalvoObject::FlipVertical(bool aboutLine, double y)
{
    const double left = GetLeft();
    double top = GetTop();
    const double height = GetHeight();
    if (aboutLine)
        top = y - (top + height) + y;
    SetSize(GetWidth(), -height);
    SetPosition(left, top);
    SetModified();
}

void CZM_TalvoObject::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    if (!CZM_Matrix::IsIdentity(t))
        SetModified();
    const CZM_Matrix n = CZM_Matrix::Product(matrix_, t);
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = n;
    MapOutlineFromOriginals(n);
    TakeBoxesFromOutline();
    if (!Has(flags, CZM_TransformFlags::NoPropagate))
        PropagateBoundsUp();
    if (Rare().fillGradient)
        Rare().fillGradient->Transform(t, Has(flags, CZM_TransformFlags::Store));
}

void CZM_TalvoObject::SetTransform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = t;
    if (Has(flags, CZM_TransformFlags::MatrixOnly))
        return;
    paths_.TransformAll(t);
    TurnPaintedStrokeFrame(t, false);
    if (Rare().shadow)
        Rare().shadow->Transform(t, CZM_TransformFlags::None);
    SetBoundsFromPathList(GetShapeOutline());
}

void CZM_TalvoObject::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    if (!CZM_Matrix::IsIdentity(t))
        SetModified();
    const bool touchPaths = !Has(flags, CZM_TransformFlags::MatrixOnly);
    if (Has(flags, CZM_TransformFlags::Commit)) {
        if (touchPaths) {
            CommitList(paths_);
            CommitStrokeFrame();
            if (Rare().shadow)
                CommitList(Rare().shadow->paths_);
        }
        ResetMatrices();
        // A committed scale would otherwise scale the shadow's size with it.
        if (touchPaths && Rare().shadow)
            RefreshShadow();
    } else {
        const CZM_Matrix n = CZM_Matrix::Product(matrix_, t);
        if (touchPaths)
            MapOutlineFromOriginals(n);
        matrix_ = n;
    }
    // The ramp keeps step with the outline: its placed points stay those of the original outline
    // until the outline's are committed, so undo, which maps them by a recorded matrix, finds
    // them as they were when the step was recorded.
    if (Rare().fillGradient) {
        if (Has(flags, CZM_TransformFlags::Commit))
            Rare().fillGradient->Commit();
        else
            Rare().fillGradient->Transform(t, true);
    }
}

void CZM_TalvoObject::Translate(double dx, double dy, CZM_TransformFlags flags)
{
    Transform(TranslationInches(dx, dy), flags);
}

void CZM_TalvoObject::TranslateInLocalFrame(double dx, double dy, CZM_TransformFlags flags)
{
    TransformInLocalFrame(TranslationInches(dx, dy), flags);
}

void CZM_TalvoObject::Scale(double sx, double sy, CZM_TransformFlags flags)
{
    Transform(CZM_Matrix::Scaling(sx, sy), flags);
}

void CZM_TalvoObject::ScaleInLocalFrame(double sx, double sy, CZM_TransformFlags flags)
{
    TransformInLocalFrame(CZM_Matrix::Scaling(sx, sy), flags);
}

void CZM_TalvoObject::RotateAboutCenter(double degreesX, double degreesY, CZM_TransformFlags flags)
{
    const CZM_PointD given = GetRotationCenter();
    const CZM_PointD center {given.x * kUnitsPerInch, given.y * kUnitsPerInch};
    Transform(RotationAbout(degreesX, degreesY, center), flags);
}

void CZM_TalvoObject::MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const
{
    out = in;
}

void CZM_TalvoObject::TransformInLocalFrame(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    if (!CZM_Matrix::IsIdentity(t))
        SetModified();
    const CZM_Matrix n = CZM_Matrix::Product(matrix_, t);
    CZM_Matrix local;
    const SeldomPart& frames = Seldom();
    MapLocalFrame(frames.work1, local);
    const CZM_Matrix r
        = CZM_Matrix::Product(CZM_Matrix::Product(CZM_Matrix::Product(local, frames.work2), n), frames.work4);
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = n;
    if (Has(flags, CZM_TransformFlags::MatrixOnly))
        return;
    MapOutlineFromOriginals(r);
    TakeBoxesFromOutline();
    // A container moving all its children unites their boxes once itself.
    if (!Has(flags, CZM_TransformFlags::NoPropagate))
        PropagateBoundsUp();
}

void CZM_TalvoObject::TransformPaths(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    SetModified();
    CZM_TalvoPathList& outline = GetShapeOutline();
    MapCurrentPoints(outline, t);
    if (&outline == &paths_) {
        TurnPaintedStrokeFrame(t, true);
        CZM_TreeBoxLog::Note(*this);
    }
    if (Has(flags, CZM_TransformFlags::CommitMapped)) {
        CommitList(outline);
        if (&outline == &paths_)
            CommitStrokeFrame();
    }
    TakeBoxesFromOutline();
    PropagateBoundsUp();
}

void CZM_TalvoObject::RefreshGeometry(CZM_TransformFlags flags)
{
    Transform(CZM_Matrix(), flags);
}

void CZM_TalvoObject::ReapplyTransform(CZM_TransformFlags flags)
{
    ApplyMatrix(CZM_Matrix(), flags);
}

void CZM_TalvoObject::ReapplyTopGroupTransform(CZM_TransformFlags flags)
{
    CZM_TalvoObject* top = GetTopLevelAncestor();
    (top ? top : this)->ReapplyTransform(flags);
}

void CZM_TalvoObject::RefreshTopGroup()
{
    if (CZM_TalvoObject* top = GetTopLevelAncestor())
        top->Transform(CZM_Matrix(), CZM_TransformFlags::None);
}

void CZM_TalvoObject::SetRotateType(CZM_RotateType type)
{
    if (type == rotateType_)
        return;
    rotateType_ = type;
    ++ChangeCounter();
}

void CZM_TalvoObject::SetKeepAspectRatio(bool keep)
{
    if (keep == keepAspectRatio_)
        return;
    keepAspectRatio_ = keep;
    ++ChangeCounter();
}

void CZM_TalvoObject::SaveTransformSettings()
{
    savedRotateType_ = rotateType_;
    savedKeepAspectRatio_ = keepAspectRatio_;
}

void CZM_TalvoObject::RestoreTransformSettings()
{
    SetRotateType(savedRotateType_);
    SetKeepAspectRatio(savedKeepAspectRatio_);
}

void CZM_TalvoObject::SaveOwnTransform()
{
    savedMatrix_ = matrix_;
    SaveTransformSettings();
}

void CZM_TalvoObject::SaveTransform()
{
    SaveTransformNoting(nullptr, nullptr);
}

void CZM_TalvoObject::SaveTransformNoting(bool* membersMoveAlone, std::optional<double>* widestStroke)
{
    if (membersMoveAlone != nullptr)
        *membersMoveAlone = false;
    savedMatrix_ = matrix_;
    SaveTransformSettings();
    if (children_.size() < kObjectsPerMovingPart || !SaveThroughChildren(membersMoveAlone, widestStroke))
        for (auto& child : children_)
            child->SaveTransform();
    if (Rare().fillGradient)
        Rare().fillGradient->SaveMatrix();
}

void CZM_TalvoObject::RestoreTransform()
{
    SetTransform(savedMatrix_, CZM_TransformFlags::StoreNoPropagate);
    RestoreTransformSettings();
    UpdateBounds();
    if (Rare().fillGradient)
        Rare().fillGradient->RestoreMatrix();
}

void CZM_TalvoObject::RestoreTransformOfTree()
{
    for (auto& child : children_)
        child->RestoreTransformOfTree();
    RestoreTransform();
}

void CZM_TalvoObject::PushTransformToChildren()
{
    if (children_.empty()) {
        OnTransformReset();
        return;
    }
    // Each child stores the matrix it receives: were it only shown, the child would jump back to
    // its old place at the next refresh once this matrix is reset below.
    for (auto& child : children_) {
        child->Transform(matrix_, CZM_TransformFlags::StoreNoPropagate);
        child->PushTransformToChildren();
    }
    matrix_.SetIdentity();
}

void CZM_TalvoObject::ApplyParentTransform(const CZM_Matrix& p)
{
    if (!HoldsMembers(*this)) {
        Transform(p, CZM_TransformFlags::StoreNoPropagate);
        return;
    }
    const CZM_Matrix n = CZM_Matrix::Product(matrix_, p);
    for (auto& child : children_)
        child->ApplyParentTransform(n);
    matrix_.SetIdentity();
}

void CZM_TalvoObject::PushTransformToChildrenGroupsOnly()
{
    PassMatrixToChildren(true);
}

void CZM_TalvoObject::PushTransformBeforeMove(bool savesMembers)
{
    PassMatrixToChildren(false, savesMembers);
}

bool CZM_TalvoObject::PushTransformToChildrenUnseen()
{
    // The pass leaves plain shapes under the identity as they are, and a group of them alone
    // looks alike however it moves.
    if (kind_ == CZM_ObjectKind::Group && !Rare().fillGradient && CZM_Matrix::IsIdentity(matrix_)
        && ChildrenEachMoveAlone(ReadingPartsFor(children_.size())))
        return true;
    const bool unseen = LooksAlikeWhenMoved() && CZM_Matrix::IsTranslation(matrix_);
    PushTransformToChildrenGroupsOnly();
    return unseen;
}

bool CZM_TalvoObject::ChildrenEachMoveAlone(std::size_t parts) const
{
    return AllInParts(children_.size(), parts, [this](std::size_t i) { return children_[i]->MovesAlone(); });
}

void CZM_TalvoObject::PassMatrixToChildren(bool outlines, bool savesMembers)
{
    // Saved whole before anything is passed, as the save before the pass would have saved it,
    // where the pass does not save each member as it reaches it.
    const auto saveWhole = [&] {
        if (savesMembers)
            SaveTransform();
    };
    if (!HoldsMembers(*this)) {
        saveWhole();
        return;
    }
    // Plain shapes under a container's identity already show what it would pass them: a long
    // list of them is left as it is, and so are the drawings of its tree, and so is any list of
    // them where the pass keeps the outlines. Before a move, the refresh that comes first takes
    // each one's matrix times the identity, as the pass would.
    const std::size_t count = children_.size();
    const bool identity = CZM_Matrix::IsIdentity(matrix_);
    if ((count >= kObjectsPerMovingPart || outlines) && identity
        && ChildrenEachMoveAlone(ReadingPartsFor(count))) {
        saveWhole();
        return;
    }
    // The members show the matrix as they did: a group of plain shapes keeps its thumbnail.
    const bool thumbnailKept = !modified_ && LooksAlikeWhenMoved();
    if (!outlines) {
        PassMatrixLeavingOutlines(matrix_, savesMembers);
    } else {
        saveWhole();
        if (children_.size() >= kObjectsPerMovingPart && ShowThroughChildren(matrix_)) {
            // A large group of plain shapes shows its matrix through them on several threads, as
            // each one's ApplyParentTransform would; then each stores the product it shows.
            TakeIntoChildMatrices(matrix_);
        } else {
            // Under the identity a container among the members passes its own matrix, as the
            // identity's product with it would, and a plain shape keeps what it shows.
            for (auto& child : children_) {
                if (!identity) {
                    child->ApplyParentTransform(matrix_);
                } else if (HoldsMembers(*child)) {
                    child->PassMatrixToChildren(true);
                } else if (!child->MovesAlone()) {
                    child->ApplyParentTransform(matrix_);
                }
            }
        }
    }
    matrix_.SetIdentity();
    if (thumbnailKept)
        modified_ = false;
}

void CZM_TalvoObject::TakeIntoChildMatrices(const CZM_Matrix& p)
{
    InParts(children_.size(), PartsFor(children_.size(), kObjectsPerMovingPart, kMostMovingParts),
            [&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    CZM_TalvoObject& child = *children_[i];
                    child.matrix_ = CZM_Matrix::Product(child.matrix_, p);
                }
            });
}

void CZM_TalvoObject::PassMatrixLeavingOutlines(const CZM_Matrix& p, bool savesMembers)
{
    // A long list of plain shapes saves each as its marks are set, before any takes the matrix.
    if (children_.size() >= kObjectsPerMovingPart
        && ShowThroughChildren(p, false, false, nullptr, nullptr, false, false, savesMembers)) {
        TakeIntoChildMatrices(p);
        return;
    }
    if (savesMembers)
        for (auto& child : children_)
            child->SaveTransform();
    // Each child as its ApplyParentTransform takes `p`, but a plain shape's outline and boxes,
    // which the move maps from its stored points again, are left: its matrix takes the product,
    // and the marks its Transform would set are set once for all of them below.
    std::vector<CZM_TalvoObject*> plain;
    for (auto& owned : children_) {
        CZM_TalvoObject& child = *owned;
        if (child.MovesAlone()) {
            child.matrix_ = CZM_Matrix::Product(child.matrix_, p);
            plain.push_back(&child);
        } else if (HoldsMembers(child)) {
            child.PassMatrixLeavingOutlines(CZM_Matrix::Product(child.matrix_, p));
            child.matrix_.SetIdentity();
        } else {
            child.ApplyParentTransform(p);
        }
    }
    if (plain.empty())
        return;
    if (!CZM_Matrix::IsIdentity(p)) {
        CountChildrenModified(plain.size());
        for (CZM_TalvoObject* child : plain)
            child->modified_ = true;
    }
    CZM_TreeBoxLog::NoteChildren(*this, plain);
    CZM_TalvoObject* top = this;
    while (top->parent_ != nullptr)
        top = top->parent_;
    top->treeRevision_ = NewTreeRevision();
}

bool CZM_TalvoObject::PassesWithinItsTree() const
{
    if (typeid(*this) != typeid(CZM_TalvoObjectGroup) || kind_ != CZM_ObjectKind::Group || Rare().fillGradient
        || children_.size() >= kObjectsPerMovingPart)
        return false;
    return std::all_of(children_.begin(), children_.end(), [](const std::unique_ptr<CZM_TalvoObject>& child) {
        return child->kind_ == CZM_ObjectKind::Group ? child->PassesWithinItsTree() : child->MovesAlone();
    });
}

struct CZM_TalvoObject::PassedShapes {
    /// A container whose shapes the pass marks: shapes[begin, begin + count) in their order.
    struct Marked {
        CZM_TalvoObject* container = nullptr;
        std::size_t begin = 0;
        std::size_t count = 0;
        bool changes = false;  // the matrix passed to them is not the identity
    };
    bool within = false;
    bool thumbnailKept = false;
    /// Some member of the container is a group.
    bool groupsWithin = false;
    std::vector<Marked> marked;
    std::vector<CZM_TalvoObject*> shapes;
};

void CZM_TalvoObject::PassMatrixWithinTree(const CZM_Matrix& p, PassedShapes& passed, bool saves)
{
    // As PassMatrixLeavingOutlines: each shape takes the product, each group below passes its
    // own product down first (its marks before this one's) and then holds the identity. Every
    // member is a plain shape or a plain group: its save is its own matrix and settings.
    const bool changes = !CZM_Matrix::IsIdentity(p);
    for (const std::unique_ptr<CZM_TalvoObject>& owned : children_) {
        CZM_TalvoObject& child = *owned;
        if (saves)
            child.SaveOwnTransform();
        if (child.kind_ == CZM_ObjectKind::Group) {
            passed.groupsWithin = true;
            child.PassMatrixWithinTree(CZM_Matrix::Product(child.matrix_, p), passed, saves);
            child.matrix_.SetIdentity();
        } else {
            child.matrix_ = CZM_Matrix::Product(child.matrix_, p);
            if (changes)
                child.modified_ = true;
        }
    }
    const std::size_t begin = passed.shapes.size();
    for (const std::unique_ptr<CZM_TalvoObject>& child : children_)
        if (child->kind_ != CZM_ObjectKind::Group)
            passed.shapes.push_back(child.get());
    if (passed.shapes.size() > begin)
        passed.marked.push_back({this, begin, passed.shapes.size() - begin, changes});
}

namespace {

/// Keeps what the members of a group of plain shapes alone answer of their strokes, unless a
/// reading of them still stands: the reach of a nudge asks the group's widest stroke, which a
/// pass of matrices leaves as it is, and this and later nudges' reach take it from there instead
/// of walking every member on the calling thread.
void KeepMembersStrokesRead(const CZM_TalvoObjectGroup& group,
                            const CZM_TalvoObjectGroup::MembersRevisions& begun)
{
    if (group.HasStrokeFrames() || group.KeptWidestOfPlainMembers())
        return;
    CZM_PlainStrokes strokes;
    for (const std::unique_ptr<CZM_TalvoObject>& child : group.Children())
        strokes.Add(*child);
    (void)group.KeepPlainMembersRead(begun, std::span(&strokes, 1));
}

}  // namespace

void CZM_TalvoObject::TakeMatrixLeftToMembers(const MatrixLeftToMembers& left)
{
    const bool changes = !CZM_Matrix::IsIdentity(left.matrix);
    for (const std::unique_ptr<CZM_TalvoObject>& child : children_)
        left.TakeInto(*child, changes);
}

void CZM_TalvoObject::PushTransformBeforeMoveOfEach(std::span<CZM_TalvoObject* const> containers,
                                                    bool membersMoveAlone, bool savesMembers,
                                                    PassFound* found, bool savesLongMembers,
                                                    std::vector<MatrixLeftToMembers>* leftToMove)
{
    if (found != nullptr) {
        found->alike.assign(containers.size(), 0);
        found->plainMembers.assign(containers.size(), 0);
    }
    if (leftToMove != nullptr)
        leftToMove->assign(containers.size(), {});
    std::size_t members = 0;
    for (const CZM_TalvoObject* container : containers)
        members += container->children_.size();
    // Members few enough for the move to map on the calling thread alone stay in its caches
    // from the pass to the move: only a move on several threads gains from taking the pass.
    const bool leaves = leftToMove != nullptr && BatchThreadsBesideCaller(members) > 0;
    // Each group of plain shapes is read and passed on its own, many on a few threads, each
    // thread taking the next group none has taken: pages differ in size by much. Every write is
    // inside the group's own tree: no listed container lies inside another. A pass that saves
    // each member as well writes two matrices of each, as a move does. A group of shapes alone
    // whose pass is left to the move writes none here: the move writes each shape anyway, and
    // takes the pass's part on the same thread, while the shape is at hand.
    std::vector<PassedShapes> passed(containers.size());
    const CZM_TalvoObjectGroup::MembersRevisions begun = CZM_TalvoObjectGroup::MembersRevisions::Now();
    InTakenParts(
        containers.size(), containers.size(),
        PartsFor(members, savesMembers ? kObjectsPerMovingPart : kObjectsPerReadingPart, kMostObjectParts),
        [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                CZM_TalvoObject& group = *containers[i];
                PassedShapes& own = passed[i];
                // A group whose kept reading of its members still stands holds plain shapes
                // alone, as that reading found them: a pass left to the move reads none of them.
                const auto* plain = leaves && group.LeavesMembersToPass()
                    ? dynamic_cast<const CZM_TalvoObjectGroup*>(&group)
                    : nullptr;
                const bool readingStands = plain != nullptr && plain->KeptWidestOfPlainMembers().has_value();
                own.within = readingStands || group.PassesWithinItsTree();
                if (!own.within)
                    continue;
                // Such a group looks alike when moved: its thumbnail stays unless it
                // was changed already.
                own.thumbnailKept = !group.modified_;
                const bool shapesAlone = readingStands
                    || (leaves
                        && std::none_of(group.children_.begin(), group.children_.end(),
                                        [](const std::unique_ptr<CZM_TalvoObject>& child) {
                                            return child->kind_ == CZM_ObjectKind::Group;
                                        }));
                if (shapesAlone) {
                    (*leftToMove)[i] = {group.matrix_, savesMembers, true};
                    for (const std::unique_ptr<CZM_TalvoObject>& child : group.children_)
                        own.shapes.push_back(child.get());
                    if (!own.shapes.empty())
                        own.marked.push_back(
                            {&group, 0, own.shapes.size(), !CZM_Matrix::IsIdentity(group.matrix_)});
                } else {
                    group.PassMatrixWithinTree(group.matrix_, own, savesMembers);
                }
                group.matrix_.SetIdentity();
                // A pass before a move: its members, just read, are read again while at hand.
                if (found != nullptr && !own.groupsWithin)
                    KeepMembersStrokesRead(static_cast<const CZM_TalvoObjectGroup&>(group), begun);
            }
        });
    // Any other container whose members the save left to this pass has them saved before any of
    // them passes its matrix on, which may reach beyond its tree; its own transform saved again
    // with them, to the same values. The others were saved whole.
    if (savesMembers)
        for (std::size_t i = 0; i < containers.size(); ++i)
            if (!passed[i].within && containers[i]->LeavesMembersToPass())
                containers[i]->SaveTransform();
    // A group passed within its tree holds plain shapes and plain groups of them alone: it looks
    // alike moved. Any other container is asked before the passes that may reach beyond their
    // trees, a long one whose members the caller found plain shapes by itself alone.
    if (found != nullptr)
        for (std::size_t i = 0; i < containers.size(); ++i) {
            const CZM_TalvoObject& group = *containers[i];
            const bool alike = passed[i].within
                || (membersMoveAlone ? group.LooksAlikeWhenMovedWithPlainMembers()
                                     : group.LooksAlikeWhenMoved());
            found->alike[i] = alike ? 1 : 0;
            found->plainMembers[i] = passed[i].within && !passed[i].groupsWithin ? 1 : 0;
        }
    // The marks, in the listed order and each group's in the order its pass sets them: the change
    // count and the containers' marks, the box log and the tree's revision.
    for (std::size_t i = 0; i < containers.size(); ++i) {
        CZM_TalvoObject& group = *containers[i];
        if (!passed[i].within) {
            // Plain shapes under a long container's identity are left as they are, as the pass
            // would find them.
            if (!(membersMoveAlone && group.children_.size() >= kObjectsPerMovingPart
                  && CZM_Matrix::IsIdentity(group.matrix_)))
                group.PushTransformBeforeMove(savesLongMembers);
            else if (savesLongMembers)
                group.SaveTransform();
            continue;
        }
        for (const PassedShapes::Marked& marked : passed[i].marked) {
            if (marked.changes)
                marked.container->CountChildrenModified(marked.count);
            CZM_TreeBoxLog::NoteChildren(*marked.container,
                                         std::span(passed[i].shapes).subspan(marked.begin, marked.count));
            CZM_TalvoObject* top = marked.container;
            while (top->parent_ != nullptr)
                top = top->parent_;
            top->treeRevision_ = NewTreeRevision();
        }
        if (passed[i].thumbnailKept)
            group.modified_ = false;
    }
}

void CZM_TalvoObject::ApplyAncestorTransform(const CZM_TalvoObject* ancestor, bool upward)
{
    for (; ancestor; ancestor = upward ? ancestor->parent_ : nullptr)
        Transform(ancestor->matrix_, CZM_TransformFlags::MatrixOnly);
}

void CZM_TalvoObject::CommitTransformParts(const CZM_Matrix& p, CZM_TransformFlags flags)
{
    const CZM_Matrix n = CZM_Matrix::Product(matrix_, p);
    if (Has(flags, CZM_TransformFlags::MatrixOnly)) {
        CZM_TalvoObject* decoration = Rare().rhinestone ? Rare().rhinestone.get()
            : Rare().lattice                            ? Rare().lattice.get()
            : Rare().lineFill                           ? Rare().lineFill.get()
            : Rare().pierce                             ? Rare().pierce.get()
                                                        : nullptr;
        CommitList(decoration ? decoration->paths_ : GetShapeOutline());
    } else {
        if (Has(flags, CZM_TransformFlags::Commit)) {
            CommitList(paths_);
            CommitStrokeFrame();
        }
        if (Has(flags, CZM_TransformFlags::Store) && Rare().shadow)
            CommitList(Rare().shadow->paths_);
    }
    for (auto& child : children_)
        child->CommitTransformParts(n, flags);
    ResetMatrices();
}

void CZM_TalvoObject::TransformRects(CZM_TalvoPathList& list)
{
    for (CZM_TalvoPath* path : list.Paths()) {
        for (const auto& node : path->Nodes())
            node->SetBothPoints(matrix_.Map(node->OriginalPoint()));
    }
}

void CZM_TalvoObject::RebaseCoordinates(double dx, double dy, double height, bool flip)
{
    for (auto& child : children_)
        child->RebaseCoordinates(dx, dy, height, flip);
    paths_.RebaseAll(dx, dy, height, flip);
}

void CZM_TalvoObject::CommitTransform()
{
    CommitList(paths_);
    CommitStrokeFrame();
    if (Rare().shadow)
        CommitList(Rare().shadow->paths_);
    for (auto& child : children_)
        child->CommitTransform();
    ResetMatrices();
    if (Rare().shadow)
        RefreshShadow();
}
