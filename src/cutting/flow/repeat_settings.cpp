#include "cutting/flow/repeat_settings.h"

#include "cutting/layout/cut_job.h"

#include "string_ids/cut_flow.h"

CZM_TalvoRepeatSettings RepeatSettingsOf(const CZM_TalvoCutJob& job)
{
    return {job.GetCopiesExtentA(), job.GetCopiesExtentB(), job.GetColumns(),       job.GetRows(),
            job.GetCopyGapA(),      job.GetCopyGapB(),      job.GetFillWithCopies()};
}

std::optional<StringId> ApplyRepeatSettings(CZM_TalvoCutJob& job, const CZM_TalvoRepeatSettings& settings)
{
    job.SetCopiesEnabled(false);
    job.SetFillWithCopies(settings.fit);
    if (!job.SetCopiesExtentA(settings.mediaWidth))
        return strings::RepeatMediaWidthRefused;
    if (!job.SetCopiesExtentB(settings.mediaHeight))
        return strings::RepeatMediaHeightRefused;
    if (!job.SetCopyGapA(settings.gapAcross))
        return strings::RepeatGapAcrossRefused;
    if (!job.SetCopyGapB(settings.gapDown))
        return strings::RepeatGapDownRefused;
    if (!settings.fit) {
        if (!job.SetColumns(settings.across))
            return strings::RepeatColumnsRefused;
        if (!job.SetRows(settings.down))
            return strings::RepeatRowsRefused;
    }
    double width = 0.0;
    double height = 0.0;
    job.GetCopiesSize(width, height);
    if (width > job.GetCopiesExtentA())
        return strings::RepeatTooWide;
    if (height > job.GetCopiesExtentB())
        return strings::RepeatTooHigh;
    job.SetCopiesEnabled(true);
    return std::nullopt;
}
