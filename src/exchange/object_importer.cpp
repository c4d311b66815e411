#include "exchange/object_importer.h"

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
