// Containers answer style queries for their children: Same with the common value, Empty without
// children, Mixed when they differ. Setters go to every child, first to last.
#include "objects/groups/object_group_base.h"

#include "objects/groups/child_answers.h"

#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "objects/visibility_revision.h"

namespace {

/// The children's common answer into `out`, folded by the rule CZM_ChildAnswer describes; the
/// first Mixed answer ends the walk.
template <typename T>
CZM_QueryAnswer Aggregate(const std::vector<std::unique_ptr<CZM_TalvoObject>>& children, T& out, T start,
                          CZM_QueryAnswer (CZM_TalvoObject::*get)(T&) const)
{
    // Each child's answer is folded into one, starting from the constant the caller passes. With T
    // named at the call, start simply converts to T and takes no part in deducing it.
    CZM_ChildAnswer<T> fold(out, start);
    for (const auto& child : children) {
        // Tested before the next child is asked, so once two children disagree the rest are not
        // queried at all: with answers red, blue, red the third child is never reached.
        if (fold.IsMixed())
            break;
        // The call goes through a pointer to member, so a child that is itself a group answers
        // with the fold of its own children, and its Mixed or Empty enters this fold like any
        // other answer.
        fold.Take((child.get()->*get)(fold.Next()));
    }
    // Written on every path, also after the early break and for a group without children. Callers
    // have to go by the returned answer before they trust the value.
    out = fold.Value();
    return fold.Answer();
}

// Gives every child the value and says whether all of them took it. There is no rollback: if the
// second of three children refuses, the first and third keep the new value and the result is
// false. A group without children answers true.
template <typename Set> bool AllAgree(const std::vector<std::unique_ptr<CZM_TalvoObject>>& children, Set set)
{
    bool all = true;
    // The call stands left of && on purpose. Written as `all && set(*child)`, the first refusal
    // would short-circuit the rest and leave the later children with their old value.
    for (const auto& child : children)
        all = set(*child) && all;
    return all;
}

}  // namespace

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetFillColor(std::uint32_t& out) const
{
    return Aggregate<std::uint32_t>(children_, out, child_answer_start::kColor,
                                    &CZM_TalvoObject::GetFillColor);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetFillType(CZM_FillType& out) const
{
    return Aggregate<CZM_FillType>(children_, out, child_answer_start::kFillType,
                                   &CZM_TalvoObject::GetFillType);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeColor(std::uint32_t& out) const
{
    return Aggregate<std::uint32_t>(children_, out, child_answer_start::kColor,
                                    &CZM_TalvoObject::GetStrokeColor);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeType(CZM_StrokeType& out) const
{
    return Aggregate<CZM_StrokeType>(children_, out, child_answer_start::kStrokeType,
                                     &CZM_TalvoObject::GetStrokeType);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeWidth(double& out) const
{
    return Aggregate<double>(children_, out, child_answer_start::kStrokeWidth,
                             &CZM_TalvoObject::GetStrokeWidth);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetFillAlpha(double& out) const
{
    return Aggregate<double>(children_, out, child_answer_start::kAlpha, &CZM_TalvoObject::GetFillAlpha);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeAlpha(double& out) const
{
    return Aggregate<double>(children_, out, child_answer_start::kAlpha, &CZM_TalvoObject::GetStrokeAlpha);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeCap(CZM_LineCap& out) const
{
    return Aggregate<CZM_LineCap>(children_, out, child_answer_start::kStrokeCap,
                                  &CZM_TalvoObject::GetStrokeCap);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeJoin(CZM_LineJoin& out) const
{
    return Aggregate<CZM_LineJoin>(children_, out, child_answer_start::kStrokeJoin,
                                   &CZM_TalvoObject::GetStrokeJoin);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokeMiter(double& out) const
{
    return Aggregate<double>(children_, out, child_answer_start::kStrokeMiter,
                             &CZM_TalvoObject::GetStrokeMiter);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetCutDrawType(CZM_CutDrawType& out) const
{
    return Aggregate<CZM_CutDrawType>(children_, out, child_answer_start::kCutDrawType,
                                      &CZM_TalvoObject::GetCutDrawType);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStyle(CZM_ObjectStyle& out) const
{
    return Aggregate<CZM_ObjectStyle>(children_, out, child_answer_start::kStyle, &CZM_TalvoObject::GetStyle);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetShadowSize(double& out) const
{
    return Aggregate<double>(children_, out, child_answer_start::kShadowSize,
                             &CZM_TalvoObject::GetShadowSize);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetShadowMiter(double& out) const
{
    return Aggregate<double>(children_, out, child_answer_start::kShadowMiter,
                             &CZM_TalvoObject::GetShadowMiter);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetShadowType(CZM_ShadowCorner& out) const
{
    return Aggregate<CZM_ShadowCorner>(children_, out, child_answer_start::kShadowType,
                                       &CZM_TalvoObject::GetShadowType);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetWeld(bool& out) const
{
    return Aggregate<bool>(children_, out, child_answer_start::kWeld, &CZM_TalvoObject::GetWeld);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetTool(int& out) const
{
    return Aggregate<int>(children_, out, child_answer_start::kTool, &CZM_TalvoObject::GetTool);
}

CZM_TalvoObjectGroup_Base::CZM_TalvoObjectGroup_Base()
{
    // Runs before the body of any derived constructor, so a derived class can still set another
    // kind there.
    SetKind(CZM_ObjectKind::Group);
}

// Returns the first child as the representative of all when each child shares its plain
// appearance, otherwise null. The pointer stays owned by the group. The finding is kept in alike_
// and reused until the appearance or listing revision moves on.
CZM_TalvoObject* CZM_TalvoObjectGroup_Base::AlikePlainChild() const
{
    if (children_.empty())
        return nullptr;
    // Read before the walk: a change while it compares is seen at the next question.
    const std::uint64_t appearance = ObjectAppearanceRevision();
    const std::uint64_t listing = ObjectListingRevision();
    // Both revisions have to match, as a change to either could alter the result. The read flag
    // tells a kept null, meaning the children differ, from a reading that was never taken.
    if (alike_.read && alike_.appearance == appearance && alike_.listing == listing)
        return alike_.child;
    // How far ahead of the comparison the styles are prefetched. With 20 children, step 0
    // prefetches child 8 and step 11 prefetches child 19; from step 12 on there is nothing left to
    // fetch. Children 0 to 7 are compared without it.
    constexpr std::size_t kAhead = 8;
    CZM_TalvoObject* first = children_.front().get();
    CZM_TalvoObject* alike = first;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (i + kAhead < children_.size())
            children_[i + kAhead]->PrefetchStyle();
        // Each child is compared with the first, not with its neighbour, and the first is compared
        // with itself too. A lone child is therefore returned only if it passes that test.
        if (!children_[i]->SharesPlainAppearance(*first)) {
            alike = nullptr;
            break;
        }
    }
    // Stamped with the revisions read before the walk, not with the current ones. If something
    // changed meanwhile, the stamp is already out of date and the next question walks again. A
    // null finding is kept as well.
    alike_ = AlikeReading {appearance, listing, alike, true};
    return alike;
}

// Recognises a group of exactly two children of which one is a text on a path, in either order.
// Both outputs are null when it returns false. If both children are texts on a path, the first is
// taken as the text and the second as the other.
bool CZM_TalvoObjectGroup_Base::GetTextAndPathChildren(CZM_TalvoObject*& text, CZM_TalvoObject*& other) const
{
    text = nullptr;
    other = nullptr;
    if (children_.size() != 2)
        return false;
    const auto isTextOnPath
        = [](const CZM_TalvoObject& child) { return child.IsTextGroup() && child.IsTextOnPath(); };
    if (isTextOnPath(*children_[0])) {
        text = children_[0].get();
        other = children_[1].get();
        return true;
    }
    if (isTextOnPath(*children_[1])) {
        text = children_[1].get();
        other = children_[0].get();
        return true;
    }
    return false;
}

void CZM_TalvoObjectGroup_Base::Reapply()
{
    // Sets the matrix the group already has, for the recalculation that comes with it, not to move
    // anything. The argument is the member itself, and SetTransform takes it by reference, so an
    // override that writes matrix_ changes its own parameter too.
    SetTransform(matrix_, CZM_TransformFlags::None);
}

void CZM_TalvoObjectGroup_Base::ReapplyIfChangedSince(int changes)
{
    // Members that had the value already changed nothing: the group's outline stands.
    if (GetChangeCount(false) != changes)
        Reapply();
}

void CZM_TalvoObjectGroup_Base::ReversePaths()
{
    for (auto& child : children_)
        child->ReversePaths();
}

void CZM_TalvoObjectGroup_Base::CloseOpenPaths()
{
    for (auto& child : children_)
        child->CloseOpenPaths();
}

void CZM_TalvoObjectGroup_Base::SetFillColor(std::uint32_t color)
{
    for (auto& child : children_)
        child->SetFillColor(color);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetStrokePen(const CZM_TalvoPenColor*& out) const
{
    out = nullptr;
    if (children_.empty())
        return CZM_QueryAnswer::Empty;
    // Only Mixed is singled out here. A first child without a pen leaves out null and the walk
    // goes on, so Same can come back with a null pen, and callers have to check the pointer.
    if (children_.front()->GetStrokePen(out) == CZM_QueryAnswer::Mixed)
        return CZM_QueryAnswer::Mixed;
    for (std::size_t i = 1; i < children_.size(); ++i) {
        const CZM_TalvoPenColor* pen = nullptr;
        // The negations compare only whether each pointer is null: one child with a pen and one
        // without differ, two without agree. Past that test a pen that is set means out is set
        // too, so both can be dereferenced, and pens are compared by value, not by address.
        if (children_[i]->GetStrokePen(pen) == CZM_QueryAnswer::Mixed || !pen != !out
            || (pen && *pen != *out))
            return CZM_QueryAnswer::Mixed;
    }
    return CZM_QueryAnswer::Same;
}

void CZM_TalvoObjectGroup_Base::SetStrokePen(const CZM_TalvoPenColor* pen)
{
    for (auto& child : children_)
        child->SetStrokePen(pen);
}

void CZM_TalvoObjectGroup_Base::SetFillType(CZM_FillType type)
{
    for (auto& child : children_)
        child->SetFillType(type);
}

void CZM_TalvoObjectGroup_Base::SetStrokeColor(std::uint32_t color)
{
    for (auto& child : children_)
        child->SetStrokeColor(color);
}

void CZM_TalvoObjectGroup_Base::SetStrokeType(CZM_StrokeType type)
{
    for (auto& child : children_)
        child->SetStrokeType(type);
}

bool CZM_TalvoObjectGroup_Base::SetStrokeWidth(double width)
{
    // The answer is false as soon as one child refuses the width, though the others keep it. The
    // alpha and miter setters built on AllAgree work the same way.
    return AllAgree(children_, [width](CZM_TalvoObject& child) { return child.SetStrokeWidth(width); });
}

bool CZM_TalvoObjectGroup_Base::SetFillAlpha(double alpha)
{
    return AllAgree(children_, [alpha](CZM_TalvoObject& child) { return child.SetFillAlpha(alpha); });
}

bool CZM_TalvoObjectGroup_Base::SetStrokeAlpha(double alpha)
{
    return AllAgree(children_, [alpha](CZM_TalvoObject& child) { return child.SetStrokeAlpha(alpha); });
}

void CZM_TalvoObjectGroup_Base::SetStrokeCap(CZM_LineCap cap)
{
    for (auto& child : children_)
        child->SetStrokeCap(cap);
}

void CZM_TalvoObjectGroup_Base::SetStrokeJoin(CZM_LineJoin join)
{
    for (auto& child : children_)
        child->SetStrokeJoin(join);
}

bool CZM_TalvoObjectGroup_Base::SetStrokeMiter(double miter)
{
    return AllAgree(children_, [miter](CZM_TalvoObject& child) { return child.SetStrokeMiter(miter); });
}

void CZM_TalvoObjectGroup_Base::SetCutDrawType(CZM_CutDrawType type)
{
    for (auto& child : children_)
        child->SetCutDrawType(type);
}

void CZM_TalvoObjectGroup_Base::SetStyle(CZM_ObjectStyle style)
{
    // Has to be read before the first setter runs. Taken afterwards it would equal the count
    // ReapplyIfChangedSince reads, and the group would never be laid out again. Both readings pass
    // the same argument, so they are comparable.
    const int changes = GetChangeCount(false);
    CZM_TalvoObject* text = nullptr;
    CZM_TalvoObject* other = nullptr;
    if (GetTextAndPathChildren(text, other)) {
        text->SetStyle(style);  // the path a text follows keeps its own style
    } else {
        for (auto& child : children_)
            child->SetStyle(style);
    }
    ReapplyIfChangedSince(changes);
}

bool CZM_TalvoObjectGroup_Base::SetShadowSize(double inches)
{
    const int changes = GetChangeCount(false);
    // Both children of a text-on-path pair get the size here; SetStyle and SetShadowType pass
    // their value to the text alone.
    for (auto& child : children_)
        child->SetShadowSize(inches);
    ReapplyIfChangedSince(changes);
    return true;
}

bool CZM_TalvoObjectGroup_Base::SetShadowMiter(double miter)
{
    const int changes = GetChangeCount(false);
    // The children's answers are dropped and the method returns true whatever they say, unlike
    // SetStrokeMiter, which reports a refusal.
    for (auto& child : children_)
        (void)child->SetShadowMiter(miter);
    ReapplyIfChangedSince(changes);
    return true;
}

void CZM_TalvoObjectGroup_Base::SetShadowType(CZM_ShadowCorner type)
{
    CZM_TalvoObject* text = nullptr;
    CZM_TalvoObject* other = nullptr;
    // As in SetStyle, the path that a text follows is left out. With three or more children the
    // pair is not recognised, and each child gets the type.
    if (GetTextAndPathChildren(text, other)) {
        text->SetShadowType(type);
    } else {
        for (auto& child : children_)
            child->SetShadowType(type);
    }
    // Not tied to the change count: the group is applied again even when each child already had
    // this type.
    Reapply();
}

bool CZM_TalvoObjectGroup_Base::SetWeld(bool weld)
{
    // Stores the flag on the group itself as well. GetWeld does not read it, since it folds only
    // the children's answers. The call has to stay qualified; without the class name it would call
    // this method again without end.
    CZM_TalvoObject::SetWeld(weld);
    for (auto& child : children_)
        child->SetWeld(weld);
    return weld;
}

void CZM_TalvoObjectGroup_Base::SetTool(int tool)
{
    CZM_TalvoObject::SetTool(tool);
    for (auto& child : children_)
        child->SetTool(tool);
}

// Fills a clone the caller has already made: id, names and layer attributes as the flags ask, then
// copies of the children, and the matrix last. Children are added to the clone, not exchanged for
// those it holds.
void CZM_TalvoObjectGroup_Base::CloneContainerInto(CZM_TalvoObject& clone, CZM_CloneFlags what,
                                                   CZM_PropertyFlags properties, bool copyMatrix) const
{
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, clone);
    if (Has(properties, CZM_PropertyFlags::Names)) {
        clone.SetLibraryName(GetLibraryName());
        clone.SetName(GetName());
    }
    if (Has(properties, CZM_PropertyFlags::LayerAttributes)) {
        clone.SetVisible(visible_);
        clone.SetLocked(locked_);
        clone.SetExpanded(expanded_);
        clone.SetLayerColor(layerColor_);
    }
    // Not tied to any flag, so the clone takes over the pattern image ids even when neither names
    // nor layer attributes are copied.
    clone.MergePatternImageIds(*this);
    // Each copy is made with the same flags the group was given, and the order of the children is
    // kept.
    for (const auto& child : children_)
        clone.AddChild(child->Clone(what, properties));
    // Comes after the children were added, because the refresh can only reach children that are
    // already there. Both conditions are needed: a caller that passes copyMatrix as false gets the
    // children but not the group's matrix, even with Geometry set.
    if (copyMatrix && Has(what, CZM_CloneFlags::Geometry)) {
        // The children show the group's matrix only once it is applied to them.
        clone.StoreMatrix(matrix_);
        clone.RefreshGeometry(CZM_TransformFlags::None);
    }
}

void CZM_TalvoObjectGroup_Base::ChildrenMoved(CZM_TransformFlags flags)
{
    // The boxes before are those the ancestors last united: they take only the change.
    const CZM_Bounds hull = hullBox_;
    // Both boxes are copied by value, since UniteChildBoxes then works them out anew. References
    // would show the new boxes, and the ancestors could not tell what changed.
    const CZM_Bounds tight = tightBox_;
    UniteChildBoxes();
    // With NoPropagate only this group's boxes are brought up to date, and the ancestors keep
    // theirs until something else unites them.
    if (!Has(flags, CZM_TransformFlags::NoPropagate))
        UniteAncestorBoxes(&hull, &tight);
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetFillGradient(const CZM_TalvoGradient*& out) const
{
    out = nullptr;
    if (children_.empty())
        return CZM_QueryAnswer::Empty;
    if (children_.front()->GetFillGradient(out) == CZM_QueryAnswer::Mixed)
        return CZM_QueryAnswer::Mixed;
    for (std::size_t i = 1; i < children_.size(); ++i) {
        const CZM_TalvoGradient* scratch = nullptr;
        const CZM_QueryAnswer answer = children_[i]->GetFillGradient(scratch);
        // The first child has no gradient but this one does, so they differ, and out still
        // receives the gradient found. Past this test a scratch that is set means out is set too,
        // which allows out to be dereferenced below.
        if (!out && scratch) {
            out = scratch;
            return CZM_QueryAnswer::Mixed;
        }
        if (answer == CZM_QueryAnswer::Mixed || !scratch || out->Differs(*scratch))
            return CZM_QueryAnswer::Mixed;
    }
    return CZM_QueryAnswer::Same;
}

bool CZM_TalvoObjectGroup_Base::SetFillGradient(const CZM_TalvoGradient* gradient, const CZM_Bounds* rect)
{
    // Every child is given the same rect, not a share of it worked out from its place in the
    // group.
    for (auto& child : children_)
        child->SetFillGradient(gradient, rect);
    return true;
}

CZM_QueryAnswer CZM_TalvoObjectGroup_Base::GetPatternFill(const CZM_TalvoPatternFill*& out) const
{
    out = nullptr;
    if (children_.empty())
        return CZM_QueryAnswer::Empty;
    if (children_.front()->GetPatternFill(out) == CZM_QueryAnswer::Mixed)
        return CZM_QueryAnswer::Mixed;
    for (std::size_t i = 1; i < children_.size(); ++i) {
        const CZM_TalvoPatternFill* scratch = nullptr;
        const CZM_QueryAnswer answer = children_[i]->GetPatternFill(scratch);
        // A group whose children are plain, then patterned, answers Mixed and still hands over the
        // pattern. In the opposite order out already holds it from the first child, so both orders
        // give the caller the same fill.
        if (!out && scratch) {
            out = scratch;
            return CZM_QueryAnswer::Mixed;
        }
        if (answer == CZM_QueryAnswer::Mixed)
            return CZM_QueryAnswer::Mixed;
        // Children without a pattern fill agree with each other; one with and one without differ.
        if (out && (!scratch || out->Differs(*scratch)))
            return CZM_QueryAnswer::Mixed;
    }
    return CZM_QueryAnswer::Same;
}

bool CZM_TalvoObjectGroup_Base::SetPatternFill(const CZM_TalvoPatternFill* fill)
{
    // A child's refusal is not passed on: the result is true even for a group without children.
    // The rhinestone, lattice, line fill and pierce setters below answer the same way.
    for (auto& child : children_)
        (void)child->SetPatternFill(fill);
    return true;
}

bool CZM_TalvoObjectGroup_Base::SetRhinestone(const CZM_TalvoRhinestoneSettings* settings, bool generate)
{
    for (auto& child : children_)
        (void)child->SetRhinestone(settings, generate);
    return true;
}

void CZM_TalvoObjectGroup_Base::RebuildRhinestone()
{
    for (auto& child : children_)
        child->RebuildRhinestone();
}

bool CZM_TalvoObjectGroup_Base::SetLattice(const CZM_TalvoLatticeSettings* settings, bool generate)
{
    for (auto& child : children_)
        (void)child->SetLattice(settings, generate);
    return true;
}

void CZM_TalvoObjectGroup_Base::UpdateLattice()
{
    for (auto& child : children_)
        child->UpdateLattice();
}

bool CZM_TalvoObjectGroup_Base::SetLineFill(const CZM_TalvoLineFillSettings* settings, bool generate)
{
    for (auto& child : children_)
        (void)child->SetLineFill(settings, generate);
    return true;
}

void CZM_TalvoObjectGroup_Base::RebuildLineFill()
{
    for (auto& child : children_)
        child->RebuildLineFill();
}

bool CZM_TalvoObjectGroup_Base::SetPierce(const CZM_TalvoPierceSettings* settings, bool generate)
{
    for (auto& child : children_)
        (void)child->SetPierce(settings, generate);
    return true;
}

void CZM_TalvoObjectGroup_Base::RebuildPierce()
{
    for (auto& child : children_)
        child->RebuildPierce();
}

void CZM_TalvoObjectGroup_Base::SetFillGradientRect(double x1, double y1, double x2, double y2)
{
    for (auto& child : children_)
        child->SetFillGradientRect(x1, y1, x2, y2);
}

void CZM_TalvoObjectGroup_Base::SetDashStyle(const CZM_TalvoStrokeStyle* style, bool build)
{
    for (auto& child : children_)
        child->SetDashStyle(style, build);
    // Done once after the last child has its new style, so the group is laid out a single time and
    // not per child. No change count is consulted, so setting the same style again also applies
    // the matrix again.
    Reapply();
}
