#include "objects/groups/object_group.h"

#include "foundation/system/in_parts.h"
#include "geometry/math/matrix.h"
#include "geometry/paths/outline_reach.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/clip_runs.h"
#include "objects/groups/object_group_folder.h"
#include "objects/styles/stroke_frame.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <typeinfo>

namespace {

/// Whether the point (storage units) lies within the clip outline, where the members after it
/// show. An outline without a box hides them all.
bool ShowsThrough(const CZM_TalvoObject& clip, double px, double py)
{
    const CZM_Bounds& box = clip.GetTightBox();
    return !clip.GetHullBox().IsAllZero() && px >= box.left && px <= box.right && py >= box.top
        && py <= box.bottom && clip.GetShapeOutline().EnclosesPoint(px, py);
}

/// Fades the object by the factor as a whole: a plain group through its opacity, other
/// containers through their children, anything else through its fill and stroke alpha.
void FadeBy(CZM_TalvoObject& object, double factor)
{
    if (object.GetKind() == CZM_ObjectKind::Group) {
        if (auto* group = dynamic_cast<CZM_TalvoObjectGroup*>(&object)) {
            (void)group->SetOpacity(group->GetOpacity() * factor);
            return;
        }
    }
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            FadeBy(*child, factor);
        return;
    }
    double alpha = 1.0;
    if (object.GetFillAlpha(alpha) == CZM_QueryAnswer::Same)
        (void)object.SetFillAlpha(alpha * factor);
    if (object.GetStrokeAlpha(alpha) == CZM_QueryAnswer::Same)
        (void)object.SetStrokeAlpha(alpha * factor);
}

/// Unites into `area` what painting the object can cover: each leaf's outline and decorations,
/// widened by its widest pen at its miter limit and by its shadow. Internal units.
void UnitePaintedArea(const CZM_TalvoObject& object, std::optional<CZM_Bounds>& area)
{
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            UnitePaintedArea(*child, area);
        return;
    }
    CZM_Bounds box = object.GetTightBox();
    if (const CZM_TalvoPathList& drawn = object.GetOutlineInUse(); drawn.GetPathCount() > 0)
        box.Unite(drawn.GetTightBounds());
    if (box.IsAllZero())
        return;
    double width = 0.0;
    double miter = 1.0;
    (void)object.GetStrokeWidth(width);
    (void)object.GetStrokeMiter(miter);
    const CZM_Matrix& frame = object.GetPaintedStrokeFrame();
    const double stretch = CZM_Matrix::IsIdentity(frame) ? 1.0 : stroke_frame::LargestStretch(frame);
    const double reach = width * stretch * std::max(miter, 1.0) + object.GetShadowSizeInternal();
    box = {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
    if (area)
        area->Unite(box);
    else
        area = box;
}

}  // namespace

CZM_TalvoObjectGroup::MembersRevisions CZM_TalvoObjectGroup::MembersRevisions::Now()
{
    return {ObjectMakeupRevision(), ObjectAppearanceRevision(), ObjectListingRevision()};
}

std::optional<double> CZM_TalvoObjectGroup::KeptWidestOfPlainMembers() const
{
    if (!plainMembers_.read || !IsPlainGroup() || HasStrokeFrames()
        || !(plainMembers_.at == MembersRevisions::Now()))
        return std::nullopt;
    return plainMembers_.widest;
}

bool CZM_TalvoObjectGroup::KeepsPlainMembersRead() const
{
    return IsPlainGroup() && !HasStrokeFrames()
        && PartsFor(GetChildCount(), kObjectsPerMovingPart, kMostMovingParts) > 1;
}

double CZM_TalvoObjectGroup::KeepPlainMembersRead(const MembersRevisions& begun,
                                                  std::span<const CZM_PlainStrokes> ranges) const
{
    const double widest = WidestStrokeOf(*this, ranges);
    const bool evenPens = !HasStrokeFrames()
        && std::all_of(ranges.begin(), ranges.end(),
                       [](const CZM_PlainStrokes& range) { return range.evenPens; });
    plainMembers_ = evenPens ? PlainMembersReading {begun, widest, true} : PlainMembersReading {};
    return widest;
}

bool CZM_TalvoObjectGroup::ChildrenEachMoveAlone(std::size_t parts) const
{
    if (typeid(*this) != typeid(CZM_TalvoObjectGroup))
        return CZM_TalvoObject::ChildrenEachMoveAlone(parts);
    // Read at the revisions before the walk: a change while it reads is seen at the next question.
    const MembersRevisions now = MembersRevisions::Now();
    if (membersMoveAloneAt_ == now || (plainMembers_.read && plainMembers_.at == now))
        return true;
    if (!CZM_TalvoObject::ChildrenEachMoveAlone(parts))
        return false;
    membersMoveAloneAt_ = now;
    return true;
}

CZM_TalvoObjectGroup::CZM_TalvoObjectGroup()
{
    SetKind(CZM_ObjectKind::Group);
}

bool CZM_TalvoObjectGroup::SetOpacity(double opacity)
{
    if (!(opacity >= 0.0 && opacity <= 1.0))
        return false;
    if (opacity != opacity_)
        SetModified();
    opacity_ = opacity;
    return true;
}

void CZM_TalvoObjectGroup::PassLayerToChildren()
{
    for (auto& child : children_) {
        if (opacity_ < 1.0)
            FadeBy(*child, opacity_);
        auto* group = child->GetKind() == CZM_ObjectKind::Group
            ? dynamic_cast<CZM_TalvoObjectGroup*>(child.get())
            : nullptr;
        if (group != nullptr && group->blend_ == CZM_BlendMode::Normal)
            group->blend_ = blend_;
    }
    opacity_ = 1.0;
    blend_ = CZM_BlendMode::Normal;
    isolated_ = false;
    knockout_ = false;
}

void CZM_TalvoObjectGroup::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                std::uint32_t b)
{
    using F = CZM_DrawFlags;
    // Outline views and highlights draw every line opaque and unmixed, and a group that paints
    // nothing needs no layer.
    const bool layered = PaintsAsLayer() && Has(flags, F::Contents)
        && !HasAny(flags, F::OutlineMode | F::Highlight | F::Opaque)
        && (visible_ || Has(flags, F::DrawHidden));
    if (!layered) {
        CZM_TalvoObject::Draw(context, flags, a, b);
        return;
    }
    if (opacity_ <= 0.0 || !BeginLayer(context))
        return;
    if (knockout_)
        DrawKnockingOut(context, flags, a, b);
    else
        CZM_TalvoObject::Draw(context, flags, a, b);
    EndLayer(context);
}

void CZM_TalvoObjectGroup::DrawKnockingOut(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                           std::uint32_t b)
{
    using F = CZM_DrawFlags;
    // Each child first clears what the children before it left where its own shape lies (its
    // fill and stroke painted opaque), then paints there.
    constexpr std::uint32_t kBlack = 0xFF000000;
    const F shapeFlags = Without(flags, F::Faded) | F::GivenFillColor | F::GivenStrokeColor | F::Opaque;
    bool clipping = false;
    for (const auto& child : children_) {
        if (child->GetKind() == CZM_ObjectKind::ClipChild) {
            if (clipping)
                context.RestoreClip();
            child->ClipToOutline(context);
            clipping = true;
            continue;
        }
        context.BeginLayer();
        child->Draw(context, shapeFlags, kBlack, kBlack);
        context.ClearUnderLayer();
        child->Draw(context, flags, a, b);
    }
    if (clipping)
        context.RestoreClip();
}

bool CZM_TalvoObjectGroup::BeginLayer(CZM_DrawContext& context) const
{
    // A layer is as large as the clip: it is cut down to what the members can paint, with room
    // for markers and hairlines, so that a small group does not composite a whole canvas.
    std::optional<CZM_Bounds> area;
    UnitePaintedArea(*this, area);
    if (!area)
        return false;
    const double scale = context.GetScale() > 0.0 ? context.GetScale() : 1.0;
    const double margin = 16.0 / scale;
    context.Save();
    context.ClipToRect(area->left - margin, area->top - margin, area->Width() + 2.0 * margin,
                       area->Height() + 2.0 * margin);
    context.BeginLayer();
    return true;
}

void CZM_TalvoObjectGroup::EndLayer(CZM_DrawContext& context) const
{
    context.PaintLayer(opacity_, blend_);
    context.Restore();
}

void CZM_TalvoObjectGroup::CopyLayerTo(CZM_TalvoObject& copy) const
{
    if (auto* group = dynamic_cast<CZM_TalvoObjectGroup*>(&copy)) {
        group->opacity_ = opacity_;
        group->blend_ = blend_;
        group->isolated_ = isolated_;
        group->knockout_ = knockout_;
    }
}

void CZM_TalvoObjectGroup::CollectIfCuttable(CZM_ObjectList& out)
{
    if (GetClipChild())
        return;
    for (auto& child : children_)
        child->CollectIfCuttable(out);
}

void CZM_TalvoObjectGroup::CollectIfPrintable(CZM_ObjectList& out)
{
    if (GetClipChild()) {
        out.push_back(this);
        return;
    }
    for (auto& child : children_)
        child->CollectIfPrintable(out);
}

void CZM_TalvoObjectGroup::CollectIfStroked(CZM_ObjectList& out)
{
    if (GetClipChild())
        return;
    for (auto& child : children_)
        child->CollectIfStroked(out);
}

void CZM_TalvoObjectGroup::CollectIfFilled(CZM_ObjectList& out)
{
    if (GetClipChild())
        return;
    for (auto& child : children_)
        child->CollectIfFilled(out);
}

void CZM_TalvoObjectGroup::CollectImages(CZM_ObjectList& out)
{
    if (GetClipChild())
        return;
    for (auto& child : children_)
        child->CollectImages(out);
}

void CZM_TalvoObjectGroup::CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages)
{
    if (GetClipChild())
        return;
    for (auto& child : children_)
        child->CollectVisibleLeaves(out, skipImages);
}

void CZM_TalvoObjectGroup::CollectAllVisibleLeaves(CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectAllVisibleLeaves(out);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroup>();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::CloneShell(bool withTransform) const
{
    auto shell = NewInstance();
    shell->SetLibraryName(GetLibraryName());
    shell->SetName(GetName());
    for (const auto& child : children_)
        shell->AddChild(child->CloneShell(withTransform));
    if (withTransform)
        shell->StoreMatrix(matrix_);
    return shell;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::Clone(CZM_CloneFlags what,
                                                             CZM_PropertyFlags properties) const
{
    auto clone = NewInstance();
    CloneContainerInto(*clone, what, properties, true);
    CopyLayerTo(*clone);
    return clone;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::ConvertToShape(bool canvas) const
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const auto& child : children_)
        group->AddChild(child->ConvertToShape(canvas));
    group->SetName(GetName());
    CopyLayerTo(*group);
    return group;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::CloneGroupHierarchy(bool canvas) const
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const auto& child : children_)
        group->AddChild(child->CloneGroupHierarchy(canvas));
    group->SetName(GetName());
    CopyLayerTo(*group);
    return group;
}

void CZM_TalvoObjectGroup::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    // The matrix goes into the children: a child that looks up at its ancestors while it takes
    // it (a text on a path laying itself along its outline) must not find it here as well.
    ResetMatrices();
    // The refresh of a large group of plain shapes' matrices alone (before a move) runs on
    // several threads.
    const bool matricesOnly
        = Has(flags, CZM_TransformFlags::MatrixOnly) && !Has(flags, CZM_TransformFlags::Commit);
    if (matricesOnly && children_.size() >= kObjectsPerMovingPart && ApplyMatrixThroughChildren(product))
        return;
    for (auto& child : children_)
        child->ApplyMatrix(product, flags);
}

void CZM_TalvoObjectGroup::SetTransform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    for (auto& child : children_)
        child->Transform(t, CZM_TransformFlags::NoPropagate);
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = t;
    ChildrenMoved(flags);
}

void CZM_TalvoObjectGroup::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    TransformNoting(t, flags, nullptr);
}

void CZM_TalvoObjectGroup::TransformNotingMembersKept(const CZM_Matrix& t, CZM_TransformFlags flags,
                                                      bool& membersKept, bool* marksCleared)
{
    TransformNoting(t, flags, &membersKept, marksCleared);
}

CZM_TalvoObject::ShiftedChildren
CZM_TalvoObjectGroup::ShiftChildMatricesRefreshing(const CZM_Matrix& shift,
                                                   std::vector<CZM_TalvoObject*>& holders, bool& refreshed)
{
    refreshed = false;
    // The matrix the refresh shows through the members, as TransformNoting takes it.
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, CZM_Matrix(), product);
    if (typeid(*this) != typeid(CZM_TalvoObjectGroup) || children_.size() < kObjectsPerMovingPart)
        return ShiftChildMatrices(shift, holders);
    bool united = false;
    const ShiftedChildren shifted = ShiftChildMatricesShowing(shift, product, holders, refreshed, united);
    if (refreshed && !united)
        ChildrenMoved(CZM_TransformFlags::NoPropagate | CZM_TransformFlags::MembersMoveAlone);
    return shifted;
}

void CZM_TalvoObjectGroup::TransformNoting(const CZM_Matrix& t, CZM_TransformFlags flags, bool* membersKept,
                                           bool* marksCleared)
{
    if (membersKept != nullptr)
        *membersKept = false;
    if (marksCleared != nullptr)
        *marksCleared = false;
    // Moved by a translation, a group of plain shapes looks in its thumbnail as it did.
    const bool thumbnailMayStay
        = !IsModified() && Has(flags, CZM_TransformFlags::Store) && CZM_Matrix::IsTranslation(t);
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = product;
    // The children show the group's matrix but keep their own; they leave the ancestors alone
    // so that the group unites their boxes once instead of once per child.
    const CZM_TransformFlags passed
        = static_cast<CZM_TransformFlags>(static_cast<std::uint32_t>(flags)
                                          & ~static_cast<std::uint32_t>(CZM_TransformFlags::Store
                                                                        | CZM_TransformFlags::MembersMoveAlone
                                                                        | CZM_TransformFlags::RefreshMembers
                                                                        | CZM_TransformFlags::SaveMembers))
        | CZM_TransformFlags::NoPropagate;
    // A large group of plain shapes shows its matrix through them on several threads, as a move
    // of as many on the page moves them. Its members being plain shapes, it looks alike moved
    // unless it has a fill ramp of its own; any other group's members are asked before they move.
    // A caller that has just asked each member whether it moves alone says so in `flags`.
    bool thumbnailKept = false;
    // The boxes the ancestors last united, for their climb where the members' move unites the
    // members' boxes itself.
    const CZM_Bounds hullBefore = hullBox_;
    const CZM_Bounds tightBefore = tightBox_;
    bool united = false;
    const bool refresh = Has(flags, CZM_TransformFlags::RefreshMembers);
    const bool saves = Has(flags, CZM_TransformFlags::SaveMembers);
    if (children_.size() >= kObjectsPerMovingPart
        && ShowThroughChildren(product, true, Has(flags, CZM_TransformFlags::MembersMoveAlone), membersKept,
                               &united, refresh, marksCleared != nullptr, saves)) {
        if (marksCleared != nullptr)
            *marksCleared = true;
        thumbnailKept = thumbnailMayStay && kind_ == CZM_ObjectKind::Group && !Rare().fillGradient;
    } else {
        if (saves)
            for (auto& child : children_)
                child->SaveTransform();
        if (refresh)
            for (auto& child : children_)
                child->ApplyMatrix(CZM_Matrix(),
                                   CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
        thumbnailKept = thumbnailMayStay && LooksAlikeWhenMoved();
        for (auto& child : children_)
            child->Transform(product, passed);
    }
    if (!united)
        ChildrenMoved(flags);
    else if (!Has(flags, CZM_TransformFlags::NoPropagate))
        UniteAncestorBoxes(&hullBefore, &tightBefore);
    if (thumbnailKept)
        ClearModified();
}

void CZM_TalvoObjectGroup::TransformPaths(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    for (auto& child : children_)
        child->TransformPaths(t, flags);
}

void CZM_TalvoObjectGroup::CollectIfOutsideArea(double left, double right, double top, double bottom,
                                                CZM_ObjectList& out)
{
    for (auto& child : children_)
        child->CollectIfOutsideArea(left, right, top, bottom, out);
}

bool CZM_TalvoObjectGroup::HitTestOutline(double x, double y, CZM_HitTest flags)
{
    // The group is hit where any member's outline is, as far as the member shows: a member after
    // a clip outline only inside it (a clip group nested in another is cut by the clips of both),
    // and the clip outline, which shows nothing, never. A member without children is hit only
    // near its outline's hull: those whose hulls lie too far from the point are left out, so a
    // press on a group of many shapes, at any depth, reads the outlines of the few near it. The
    // members' headers, outlines and hulls are asked for a few ahead: they lie all over memory.
    constexpr std::size_t kAhead = 8;
    const double px = x * kUnitsPerInch;
    const double py = y * kUnitsPerInch;
    const double tolerance = OutlineHitTolerance(flags | CZM_HitTest::Wide);
    CZM_ClipWalk clips(*this);
    // Whether the point lies within the clip outline now in force, once asked.
    bool asked = false;
    bool shown = true;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (i + kAhead < children_.size()) {
            const CZM_TalvoObject& ahead = *children_[i + kAhead];
            ahead.AskForHeader();
            __builtin_prefetch(&ahead.GetShapeOutline());
        }
        if (i + kAhead / 2 < children_.size())
            children_[i + kAhead / 2]->GetShapeOutline().AskForBoxes();
        CZM_TalvoObject& child = *children_[i];
        if (clips.Step(child)) {
            asked = false;
            shown = true;
            continue;
        }
        if (!shown)
            continue;  // the rest of this clip's run is hidden at the point
        const bool mayHit = child.HasChildren() || MayHitOutline(child.GetShapeOutline(), px, py, tolerance);
        if (!mayHit)
            continue;
        if (const CZM_TalvoObject* clip = clips.Outline(); clip != nullptr && !asked) {
            asked = true;
            shown = ShowsThrough(*clip, px, py);
            if (!shown)
                continue;
        }
        if (child.HitTestOutline(x, y, flags))
            return true;
    }
    return false;
}

int CZM_TalvoObjectGroup::GetOwnNodeCount() const
{
    int count = 0;
    for (const auto& child : children_)
        count += child->GetOwnNodeCount();
    return count;
}

bool CZM_TalvoObjectGroup::ComputeAuxiliaryBounds(CZM_Bounds& box) const
{
    bool any = false;
    for (const auto& child : children_)
        any = child->ComputeAuxiliaryBounds(box) || any;
    return any;
}

void CZM_TalvoObjectGroup::UniteExtent(const CZM_TalvoObject& child)
{
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
    child.GetTransformedExtent(xmin, xmax, ymin, ymax);
    SeldomPart& part = EditSeldom();
    part.extentXMin = std::min(part.extentXMin, xmin);
    part.extentXMax = std::max(part.extentXMax, xmax);
    part.extentYMin = std::min(part.extentYMin, ymin);
    part.extentYMax = std::max(part.extentYMax, ymax);
}

void CZM_TalvoObjectGroup::UpdateTransformedExtent(const CZM_Matrix& m)
{
    ResetTransformedExtent();
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, m, product);
    for (auto& child : children_) {
        child->UpdateTransformedExtent(product);
        UniteExtent(*child);
    }
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::MoveChildrenToNewFolder()
{
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    for (auto& child : RemoveAllChildren())
        folder->AddChild(std::move(child));
    return folder;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::DetachChild(CZM_TalvoObject* child)
{
    const int at = IndexOfChild(child);
    if (at < 0)
        return nullptr;
    CZM_TalvoObject* top = child->GetTopLevelAncestor();
    CZM_Matrix ancestors;
    child->GetAncestorTransform(ancestors);
    auto detached = TakeChildAt(static_cast<std::size_t>(at), ancestors);
    if (top)
        top->Transform(CZM_Matrix(), CZM_TransformFlags::None);
    return detached;
}

void CZM_TalvoObjectGroup::PushTransformToChildren(CZM_TransformFlags flags)
{
    for (auto& child : children_)
        child->Transform(matrix_, flags);
}
