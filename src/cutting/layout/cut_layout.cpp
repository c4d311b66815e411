/*
 * Lets a layout work out, for every source object, which object is cut in its place. Prepare runs
 * weld, crop, dash and gather in that order, since each step builds on the links and result lists
 * the earlier ones left: cropping also looks at the unions, and dashing at unions and cropped
 * pieces. Gather then follows the links into cutObjects_. The made objects live in the layout's
 * lists while the sources hold bare pointers to them, so links are cleared before those lists. The
 * free functions at the end read the prepared result through a filter.
 */
#include "cutting/layout/cut_layout.h"

#include "cutting/layout/cut_sub_job.h"
#include "cutting/layout/object_cluster.h"
#include "document/page.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"
#include "objects/operations/object_utils_crop.h"

#include <algorithm>

namespace {

/// Puts `objects` in front of `list`; when the list held objects already, neighbouring repeats
/// are dropped (the same page added twice lists its objects once).
void InsertAtFront(CZM_ObjectList& list, const CZM_ObjectList& objects)
{
    // Read before the insertion, after which the list would no longer tell whether it had been
    // empty.
    const bool hadObjects = !list.empty();
    list.insert(list.begin(), objects.begin(), objects.end());
    if (hadObjects)
        list.erase(std::unique(list.begin(), list.end()), list.end());
}

/// A replacement is cut with the tool, type and selection of the object it stands for.
void CopyCutAttributes(const CZM_TalvoObject& from, CZM_TalvoObject& to)
{
    to.SetCutDrawType(CutDrawTypeOf(from));
    to.SetTool(ToolOf(from));
    to.SetSelected(from.IsSelected(), false);
    to.SetLayerColor(from.GetLayerColor());
}

}  // namespace

CZM_TalvoCutLayout::~CZM_TalvoCutLayout()
{
    // The sources outlive the layout, and the results they link to are destroyed with its members
    // right after this body.
    ClearLinks();
}

void CZM_TalvoCutLayout::AddObjects(CZM_TalvoPage* page)
{
    if (!page)
        return;
    CZM_ObjectList objects;
    page->CollectCuttable(objects);
    InsertAtFront(sources_, objects);
}

void CZM_TalvoCutLayout::AddPrintableObjects(CZM_TalvoPage* page)
{
    if (!page)
        return;
    CZM_ObjectList objects;
    page->CollectPrintable(objects);
    InsertAtFront(sources_, objects);
}

void CZM_TalvoCutLayout::AddObjectsAndImages(CZM_TalvoPage* page)
{
    if (!page)
        return;
    AddObjects(page);
    CZM_ObjectList images;
    // Prepare does not read images_, so being listed there gets an object neither welded, cropped
    // nor dashed.
    page->CollectImages(images);
    InsertAtFront(images_, images);
}

void CZM_TalvoCutLayout::AddSourceObjects(std::span<CZM_TalvoObject* const> objects)
{
    for (CZM_TalvoObject* object : objects) {
        // Nulls are dropped here because the later loops dereference every source unchecked.
        if (object)
            sources_.push_back(object);
    }
}

void CZM_TalvoCutLayout::ClearLinks()
{
    for (CZM_TalvoObject* object : sources_)
        object->ClearCutLinks();
}

void CZM_TalvoCutLayout::Clear()
{
    // The links point into the lists below: undo them before the objects go.
    ClearLinks();
    for (CZM_TalvoObject* object : weldRestore_)
        object->SetWeld(true);
    weldRestore_.clear();
    cutObjects_.clear();
    cropped_.clear();
    sources_.clear();
    images_.clear();
    weldResults_.clear();
    cropResults_.clear();
    dashCopies_.clear();
    takenDashes_.clear();
}

void CZM_TalvoCutLayout::Prepare(const CZM_TalvoCutLayoutOptions& options)
{
    // The steps free the previous pass's results as they begin, so the links to them go first.
    ClearLinks();
    cutObjects_.clear();
    cropped_.clear();
    options_ = options;
    weldRestore_.clear();
    if (options.weld)
        WeldStep();
    if (options.crop)
        CropStep();
    if (options.dash)
        DashStep();
    Gather();
    // The marks come back only now, so cropping, dashing and gathering all see these objects as
    // unwelded.
    for (CZM_TalvoObject* object : weldRestore_)
        object->SetWeld(true);
    weldRestore_.clear();
}

void CZM_TalvoCutLayout::WeldStep()
{
    weldResults_.clear();
    // Makes the object its own weld result, lowers its mark and notes it for Prepare to raise
    // again.
    const auto cutAlone = [this](CZM_TalvoObject* object) {
        object->SetCutLayoutResult(object, true);
        object->SetWeld(false);
        weldRestore_.push_back(object);
    };
    CZM_ObjectList welded;
    for (CZM_TalvoObject* object : sources_) {
        bool weld = false;
        if (object->GetWeld(weld) != CZM_QueryAnswer::Same || !weld)
            continue;
        // This only keeps unselected objects out of the unions; leaving them out of the output is
        // up to PassesFilter under SelectedOnly.
        if (options_.selectedOnly && !object->IsSelected())
            cutAlone(object);
        else
            welded.push_back(object);
    }
    for (const auto& cluster : BuildClusters(welded)) {
        if (cluster->objects.size() == 1) {
            cutAlone(cluster->objects.front());
            continue;
        }
        const std::vector<const CZM_TalvoObject*> members(cluster->objects.begin(), cluster->objects.end());
        std::unique_ptr<CZM_TalvoObject> united
            = CZM_TalvoClipperAdapter::CombineMany(members, options_.weldSmooth);
        if (!united || united->GetPathList().GetPathCount() == 0) {
            // A union the clipping library refuses must not lose the cluster: each member is cut
            // as it stands.
            for (CZM_TalvoObject* member : cluster->objects)
                cutAlone(member);
            continue;
        }
        // The first member stands for the whole cluster: of A, B and C, the union takes A's tool,
        // type and selection, and only A is linked to it.
        CZM_TalvoObject* first = cluster->objects.front();
        united->SetWeld(false);
        CopyCutAttributes(*first, *united);
        // Moving the unique_ptr afterwards does not move the object, so this bare pointer holds
        // until weldResults_ is cleared.
        first->SetCutLayoutResult(united.get(), false);
        weldResults_.push_back(std::move(united));
    }
}

void CZM_TalvoCutLayout::CropStep()
{
    cropResults_.clear();
    const CZM_TalvoCutLayoutOptions& o = options_;
    CZM_ObjectList crossing;
    for (CZM_TalvoObject* object : sources_) {
        object->SetCutLayoutReplacement(nullptr);
        object->CollectIfOutsideArea(o.areaLeft, o.areaRight, o.areaTop, o.areaBottom, crossing);
    }
    // Unions are not in sources_, so they need a check of their own.
    for (const auto& united : weldResults_)
        united->CollectIfOutsideArea(o.areaLeft, o.areaRight, o.areaTop, o.areaBottom, crossing);
    const double k = CZM_TalvoObject::kUnitsPerInch;
    // Inches become storage units: at 96 to the inch, a right edge of 12 becomes 1152. The order
    // here is left, top, right, bottom, unlike the calls above.
    const CZM_Bounds rect {o.areaLeft * k, o.areaTop * k, o.areaRight * k, o.areaBottom * k};
    CZM_TalvoObjectUtilsCrop crop;
    // Copied before the loop, so objects of which nothing remains are listed too.
    cropped_ = crossing;
    for (CZM_TalvoObject* object : crossing) {
        std::unique_ptr<CZM_TalvoObject> piece = crop.Crop(*object, rect, CZM_CropMethod::EdgeClip);
        // Nothing inside: no link, so the object stands for nothing.
        if (!piece || piece->GetPathList().GetPathCount() == 0)
            continue;
        CopyCutAttributes(*object, *piece);
        // For a union the piece hangs on the union, not on the source: first member, union, piece.
        object->SetCutLayoutReplacement(piece.get());
        cropResults_.push_back(std::move(piece));
    }
}

void CZM_TalvoCutLayout::DashStep()
{
    dashCopies_.clear();
    takenDashes_.clear();
    for (const auto& united : weldResults_) {
        // A union with a cropped piece is skipped, as the next loop dashes the piece that is cut
        // instead.
        if (!united->GetCutLayoutReplacement())
            united->BuildDashObjects(&dashCopies_);
    }
    for (const auto& piece : cropResults_)
        piece->BuildDashObjects(&dashCopies_);
    for (CZM_TalvoObject* object : sources_)
        object->BuildDashObjects(&dashCopies_);
}

void CZM_TalvoCutLayout::Gather()
{
    for (CZM_TalvoObject* object : sources_) {
        std::unique_ptr<CZM_TalvoObject> taken;
        CZM_TalvoObject* mapped = object->FindMappedObject(CZM_CutMapFlags::None, &taken);
        // Skipped sources leave no gap, so positions in cutObjects_ need not match those in
        // sources_.
        if (!mapped)
            continue;
        cutObjects_.push_back(mapped);
        // Without this the object handed over would be destroyed at the end of the round, while
        // cutObjects_ may still point to it.
        if (taken)
            takenDashes_.push_back(std::move(taken));
    }
}

namespace {

bool PassesFilter(const CZM_TalvoObject& object, CZM_CutFilter filter)
{
    if (!object.IsVisible())
        return false;
    if (Has(filter, CZM_CutFilter::SkipImages) && object.GetKind() == CZM_ObjectKind::Image)
        return false;
    const CZM_CutDrawType type = CutDrawTypeOf(object);
    if (Has(filter, CZM_CutFilter::SkipPrintCutLines) && type == CZM_CutDrawType::PrintCutCut)
        return false;
    if (Has(filter, CZM_CutFilter::SkipPrintOnly) && type == CZM_CutDrawType::PrintCutPrint)
        return false;
    // A union answers with the selection copied from its first member.
    return !Has(filter, CZM_CutFilter::SelectedOnly) || object.IsSelected();
}

}  // namespace

void CollectCutObjects(const CZM_TalvoCutLayout& layout, CZM_ObjectList& out, CZM_CutFilter filter)
{
    // The pointers stay borrowed: the next Prepare or Clear may free those the layout made.
    for (CZM_TalvoObject* object : layout.GetCutObjects()) {
        if (PassesFilter(*object, filter))
            out.push_back(object);
    }
}

void CollectCutObjectsAndImages(const CZM_TalvoCutLayout& layout, CZM_ObjectList& out, CZM_CutFilter filter)
{
    CollectCutObjects(layout, out, filter);
    const bool selectedOnly = Has(filter, CZM_CutFilter::SelectedOnly);
    for (CZM_TalvoObject* image : layout.GetImageObjects()) {
        // Of the filter flags only SelectedOnly counts here; SkipImages drops images among the cut
        // objects, yet the entries of this list still follow.
        if (image->IsVisible() && (!selectedOnly || image->IsSelected()))
            out.push_back(image);
    }
}
