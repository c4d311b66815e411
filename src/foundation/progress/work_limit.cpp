/*
 * Turns the allowance into one fixed deadline at construction; the progress is borrowed, may be
 * null, and must outlive the limit.
 */
#include "foundation/progress/work_limit.h"

#include "foundation/progress/talvo_progress.h"

CZM_WorkLimit::CZM_WorkLimit(Clock::duration allowance, const CZM_TalvoProgress* progress)
    : deadline_(Clock::now() + allowance)
    , progress_(progress)
{ }

bool CZM_WorkLimit::Cancelled() const
{
    return progress_ != nullptr && progress_->Cancelled();
}
