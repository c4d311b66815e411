#include "exchange/object_importer.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"

#include <algorithm>
#include <vector>

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::Import(const std::filesystem::path&,
                                                                 CZM_ImportFlags)
{
    return Fail("This kind of file cannot be imported.");
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::ImportFromMemory(std::span<const std::uint8_t>,
                                                                           CZM_ImportFlags, std::string_view)
{
    return Fail("This kind of file cannot be imported.");
}

bool CZM_TalvoObjectImporter::Validate(const std::filesystem::path&)
{
    return false;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::Fail(std::string message)
{
    error_ = std::move(message);
    return nullptr;
}

void CZM_TalvoObjectImporter::CombineEnclosedShapes(CZM_TalvoObject& group)
{
    // Largest first: an enclosed shape then meets its container before any shape it encloses,
    // and each shape is tested only against those already kept that are larger.
    std::vector<CZM_TalvoObject*> shapes;
    for (const auto& child : group.Children()) {
        if (!child->IsGroup() && child->GetKind() != CZM_ObjectKind::Image && child->GetPathCountRaw() > 0) {
            shapes.push_back(child.get());
        }
    }
    auto area = [](const CZM_TalvoObject* o) { return o->GetTightBox().Width() * o->GetTightBox().Height(); };
    std::stable_sort(shapes.begin(), shapes.end(),
                     [&](const CZM_TalvoObject* a, const CZM_TalvoObject* b) { return area(a) > area(b); });
    std::vector<CZM_TalvoObject*> kept;
    std::vector<CZM_TalvoObject*> doomed;
    for (CZM_TalvoObject* shape : shapes) {
        const CZM_Bounds& box = shape->GetTightBox();
        CZM_TalvoObject* host = nullptr;
        for (CZM_TalvoObject* candidate : kept) {
            const CZM_Bounds& outer = candidate->GetTightBox();
            if (box.left >= outer.left && box.right <= outer.right && box.top >= outer.top
                && box.bottom <= outer.bottom) {
                host = candidate;
                break;
            }
        }
        if (host == nullptr) {
            kept.push_back(shape);
            continue;
        }
        host->GetPathList().AppendCopies(&shape->GetPathList(), CZM_PathCopy::Plain);
        host->GetPathList().ClassifyContainment();
        host->RecomputePathBounds();
        doomed.push_back(shape);
    }
    for (CZM_TalvoObject* shape : doomed) {
        group.DeleteChild(shape);
    }
}

void CZM_TalvoObjectImporter::RemoveEmptyGroups(CZM_TalvoObject& object)
{
    std::vector<CZM_TalvoObject*> doomed;
    for (const auto& child : object.Children()) {
        if (child->IsGroup()) {
            RemoveEmptyGroups(*child);
            const bool onlyClip = child->GetChildCount() == 1 && child->GetClipChild() != nullptr;
            if (!child->HasChildren() || onlyClip) {
                doomed.push_back(child.get());
            }
        }
    }
    for (CZM_TalvoObject* child : doomed) {
        object.DeleteChild(child);
    }
}

void CZM_TalvoObjectImporter::ShiftLeaves(CZM_TalvoObject& object, double dx, double dy)
{
    for (const auto& child : object.Children()) {
        ShiftLeaves(*child, dx, dy);
    }
    if (object.IsGroup()) {
        return;
    }
    if (auto* image = dynamic_cast<CZM_TalvoObjectImage*>(&object)) {
        // A picture's outline follows its matrix.
        CZM_Matrix moved;
        CZM_Matrix::Multiply(image->GetImageMatrix(), CZM_Matrix::Translation(dx, dy), moved);
        image->SetMatrices(moved);
        return;
    }
    // A gradient fill is placed in the same units as the outline and moves with it.
    if (CZM_TalvoGradient* gradient = object.GetFillGradient()) {
        gradient->Transform(CZM_Matrix::Translation(dx, dy), true);
    }
    // Path by path: the list's own TranslateAll tells the owner, which re-unites every ancestor.
    CZM_TalvoPathList& paths = object.GetPathList();
    for (CZM_TalvoPath* path : paths.Paths()) {
        path->Translate(dx, dy);
    }
    CZM_Bounds hull = paths.GetHullBounds();
    CZM_Bounds tight = paths.GetTightBounds();
    hull.Translate(dx, dy);
    tight.Translate(dx, dy);
    paths.SetBounds(hull, tight);
    object.SetBoxes(hull, tight);
}
