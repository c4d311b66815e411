/*
 * Holds the object list behind a cut preview and answers questions about it. Selection-only and
 * mirror state is not stored here but read from and written to the attached job, so without a job
 * the getters answer false and the mirror setters do nothing. The filters at the end shrink the
 * list in place and leave the objects themselves alone.
 */
#include "cutting/layout/cut_preview_data.h"

#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_sub_job.h"

bool CZM_TalvoControlCutPreviewData::AddObject(CZM_TalvoObject* object)
{
    if (!object)
        return false;
    objects_.push_back(object);
    return true;
}

bool CZM_TalvoControlCutPreviewData::AddObjects(std::span<CZM_TalvoObject* const> objects)
{
    if (objects.empty())
        return false;
    // Pointers go in untested, so the span must hold no nulls: the filters below dereference each
    // one.
    objects_.insert(objects_.end(), objects.begin(), objects.end());
    return true;
}

bool CZM_TalvoControlCutPreviewData::GetBounds(CZM_Bounds& out) const
{
    if (!IsSelectionOnly())
        return CZM_TalvoObject::GetUnionBounds(objects_, out);
    CZM_ObjectList selected;
    for (CZM_TalvoObject* object : objects_) {
        if (object->IsSelected())
            selected.push_back(object);
    }
    return CZM_TalvoObject::GetUnionBounds(selected, out);
}

bool CZM_TalvoControlCutPreviewData::SetSelectionOnly(bool on)
{
    return job_ && job_->SetSelectedOnly(on);
}

bool CZM_TalvoControlCutPreviewData::IsSelectionOnly() const
{
    return job_ && job_->GetSelectedOnly();
}

void CZM_TalvoControlCutPreviewData::SetMirrorHorizontal(bool on)
{
    // Horizontal pairs with flag 2 and vertical with flag 1; setter and getter must keep the same
    // pairing.
    if (job_)
        job_->SetViewFlag2(on);
}

bool CZM_TalvoControlCutPreviewData::IsMirrorHorizontal() const
{
    return job_ && job_->GetViewFlag2();
}

void CZM_TalvoControlCutPreviewData::SetMirrorVertical(bool on)
{
    if (job_)
        job_->SetViewFlag1(on);
}

bool CZM_TalvoControlCutPreviewData::IsMirrorVertical() const
{
    return job_ && job_->GetViewFlag1();
}

void CZM_TalvoControlCutPreviewData::RemoveDrawObjects()
{
    std::erase_if(objects_,
                  [](const CZM_TalvoObject* o) { return CutDrawTypeOf(*o) == CZM_CutDrawType::Draw; });
}

void CZM_TalvoControlCutPreviewData::RemoveCutObjects()
{
    std::erase_if(objects_, [](const CZM_TalvoObject* o) { return IsCutType(CutDrawTypeOf(*o)); });
}

void CZM_TalvoControlCutPreviewData::KeepTool(int tool)
{
    // An object without one agreed tool counts as tool 0, so KeepTool(0) keeps it and KeepTool(3)
    // drops it.
    std::erase_if(objects_, [tool](const CZM_TalvoObject* o) { return ToolOf(*o) != tool; });
}
