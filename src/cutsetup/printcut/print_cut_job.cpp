#include "cutsetup/printcut/print_cut_job.h"

#include "cutting/layout/cut_job.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/cut_flow.h"
#include "string_ids/framework.h"

bool PreparePrintCutJob(CZM_TalvoCutJob& job, QWidget* parent)
{
    if (job.GetColorGroups().CountChecked() == 0) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::CutNothingToCut);
        return false;
    }
    job.DeleteSubJobs();
    job.AddSubJobOfGroups(true);
    return true;
}
