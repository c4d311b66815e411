/*
 * Loads a preview's data from a whole job or from one sub-job, clearing the previous objects
 * before the new ones are added.
 */
#include "cutsetup/preview/cut_preview_source.h"

#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_preview_data.h"
#include "cutting/layout/cut_sub_job.h"

void FillCutPreviewData(CZM_TalvoControlCutPreviewData& data, CZM_TalvoCutJob& job, CZM_TalvoDevice* device)
{
    data.ClearObjects();
    data.SetCutJob(&job);
    data.SetDevice(device);
    // Reset here because the same data may still hold the step box of a sub-job shown earlier.
    data.SetCopiesDesign(std::nullopt);
    (void)data.AddObjects(job.GetLayout().GetCutObjects());
}

void FillCutPreviewData(CZM_TalvoControlCutPreviewData& data, CZM_TalvoCutJob& job,
                        const CZM_TalvoCutSubJob& subJob, CZM_TalvoDevice* device)
{
    data.ClearObjects();
    data.SetCutJob(&job);
    data.SetDevice(device);
    data.SetCopiesDesign(job.GetCopiesDesign(subJob));
    CZM_ObjectList objects;
    subJob.CollectMappedObjects(objects);
    (void)data.AddObjects(objects);
}
