/*
 * Gates the steps of print and cut: one check before paper is used, one before the cut that also
 * rebuilds the sub-jobs, and one that holds the design against the printed sheet. Each refusal
 * shows its message and returns before anything is printed or rebuilt.
 */
#include "cutsetup/printcut/print_cut_job.h"

#include "cutting/layout/cut_job.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/cut_flow.h"
#include "string_ids/framework.h"
#include "string_ids/print_cut.h"

bool PrintCutJobHasCut(const CZM_TalvoCutJob& job)
{
    if (job.GetColorGroups().CountChecked() == 0)
        return false;
    // A checked colour is not enough: a layout of nothing but images and print-only objects leaves
    // this list empty, and the answer is false.
    CZM_ObjectList cut;
    CollectCutObjects(job.GetLayout(), cut, CZM_CutFilter::SkipImages | CZM_CutFilter::SkipPrintOnly);
    return !cut.empty();
}

void PrintForPrintCut(const CZM_TalvoCutJob* job, QWidget* parent, const std::function<void()>& print)
{
    if (job != nullptr && !PrintCutJobHasCut(*job)) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::PrintCutNothingToCut);
        return;
    }
    // A sheet printed whole but cut in part is paper and material lost.
    if (job != nullptr && job->CropsWhatItCuts()) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::PrintCutTooBig);
        return;
    }
    if (print)
        print();
}

bool PreparePrintCutJob(CZM_TalvoCutJob& job, QWidget* parent)
{
    if (job.GetColorGroups().CountChecked() == 0) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::CutNothingToCut);
        return false;
    }
    if (job.CropsWhatItCuts()) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::PrintCutTooBig);
        return false;
    }
    // Both refusals return above this point, so a refused job keeps its earlier sub-jobs.
    job.DeleteSubJobs();
    job.AddSubJobOfGroups(true);
    return true;
}

bool PrintedSheetStillMatches(CZM_TalvoRegMarksBase& marks, CZM_TalvoDocument& document, QWidget* parent)
{
    CZM_TalvoPage* page = document.GetCurrentPage();
    // The order matters: the page is tested before it is dereferenced, and the comparison runs
    // only after Build succeeds. Without a page or built marks the result is also true, so only
    // false reports a difference.
    if (page == nullptr || !marks.Build(document, *page) || !marks.DiffersFromPrintedSheet(*page))
        return true;
    (void)MessageBoxById(parent, strings::AlertTitleError, strings::PrintCutChangedSincePrinted);
    return false;
}
