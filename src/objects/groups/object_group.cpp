#include "objects/groups/object_group.h"

#include "objects/groups/object_group_folder.h"

#include <algorithm>

CZM_TalvoObjectGroup::CZM_TalvoObjectGroup()
{
    SetKind(CZM_ObjectKind::Group);
}

void CZM_TalvoObjectGroup::CollectIfCuttable(CZM_ObjectList& out)
{
    if (clipChild_)
        return;
    for (auto& child : children_)
        child->CollectIfCuttable(out);
}

void CZM_TalvoObjectGroup::CollectIfPrintable(CZM_ObjectList& out)
{
    if (clipChild_) {
        out.push_back(this);
        return;
    }
    for (auto& child : children_)
        child->CollectIfPrintable(out);
}

void CZM_TalvoObjectGroup::CollectIfStroked(CZM_ObjectList& out)
{
    if (clipChild_)
        return;
    for (auto& child : children_)
        child->CollectIfStroked(out);
}

void CZM_TalvoObjectGroup::CollectIfFilled(CZM_ObjectList& out)
{
    if (clipChild_)
        return;
    for (auto& child : children_)
        child->CollectIfFilled(out);
}

void CZM_TalvoObjectGroup::CollectImages(CZM_ObjectList& out)
{
    if (clipChild_)
        return;
    for (auto& child : children_)
        child->CollectImages(out);
}

void CZM_TalvoObjectGroup::CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages)
{
    if (clipChild_)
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
    shell->SetLibraryName(libraryName_);
    shell->SetName(name_);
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
    return clone;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::ConvertToShape(bool canvas) const
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const auto& child : children_)
        group->AddChild(child->ConvertToShape(canvas));
    group->SetName(name_);
    return group;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroup::CloneGroupHierarchy(bool canvas) const
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const auto& child : children_)
        group->AddChild(child->CloneGroupHierarchy(canvas));
    group->SetName(name_);
    return group;
}

void CZM_TalvoObjectGroup::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    for (auto& child : children_)
        child->ApplyMatrix(product, flags);
    ResetMatrices();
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
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = product;
    // The children show the group's matrix but keep their own; they leave the ancestors alone
    // so that the group unites their boxes once instead of once per child.
    const CZM_TransformFlags passed
        = static_cast<CZM_TransformFlags>(static_cast<std::uint32_t>(flags)
                                          & ~static_cast<std::uint32_t>(CZM_TransformFlags::Store))
        | CZM_TransformFlags::NoPropagate;
    for (auto& child : children_)
        child->Transform(product, passed);
    ChildrenMoved(flags);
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
    for (auto& child : children_) {
        if (child->HitTestOutline(x, y, flags))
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
    extentXMin_ = std::min(extentXMin_, xmin);
    extentXMax_ = std::max(extentXMax_, xmax);
    extentYMin_ = std::min(extentYMin_, ymin);
    extentYMax_ = std::max(extentYMax_, ymax);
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

void CZM_TalvoObjectGroup::RecomputeTransformedExtent(double sx, double sy)
{
    ResetTransformedExtent();
    CZM_Matrix ancestors;
    GetAncestorTransform(ancestors);
    CZM_Matrix withAncestors;
    CZM_Matrix::Multiply(matrix_, ancestors, withAncestors);
    CZM_Matrix::Multiply(withAncestors, CZM_Matrix::Scaling(sx, sy), extentMatrix_);
    for (auto& child : children_) {
        child->UpdateTransformedExtent(extentMatrix_);
        UniteExtent(*child);
    }
}

void CZM_TalvoObjectGroup::OffsetTransformedExtent(double dx, double dy)
{
    CZM_Matrix moved;
    CZM_Matrix::Multiply(extentMatrix_, CZM_Matrix::Translation(dx, dy), moved);
    for (auto& child : children_)
        child->UpdateTransformedExtent(moved);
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

void CZM_TalvoObjectGroup::PropagateSourceOrigin()
{
    for (auto& child : children_) {
        child->SetSourceOriginX(sourceOrigin_.x);
        child->SetSourceOriginY(sourceOrigin_.y);
    }
}
