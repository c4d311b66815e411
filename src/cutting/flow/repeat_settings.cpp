/*
 * Carries repeat settings into and out of a cut job. Values pass through the job's own setters,
 * the first refusal ends the call, and the copies are then measured against the media from the
 * job's resulting size and start.
 */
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
    // A refusal returns at once, and the values stored before it stay in the job.
    if (!job.SetCopiesExtentA(settings.mediaWidth))
        return strings::RepeatMediaWidthRefused;
    if (!job.SetCopiesExtentB(settings.mediaHeight))
        return strings::RepeatMediaHeightRefused;
    if (!job.SetCopyGapA(settings.gapAcross))
        return strings::RepeatGapAcrossRefused;
    if (!job.SetCopyGapB(settings.gapDown))
        return strings::RepeatGapDownRefused;
    // With fit on, across and down are neither checked nor stored.
    if (!settings.fit) {
        if (!job.SetColumns(settings.across))
            return strings::RepeatColumnsRefused;
        if (!job.SetRows(settings.down))
            return strings::RepeatRowsRefused;
    }
    if (const std::optional<StringId> past = CopiesPastTheMedia(job))
        return past;
    job.SetCopiesEnabled(true);
    return std::nullopt;
}

std::optional<StringId> CopiesPastTheMedia(const CZM_TalvoCutJob& job)
{
    double width = 0.0;
    double height = 0.0;
    job.GetCopiesSize(width, height);
    double startA = 0.0;
    double startB = 0.0;
    job.GetCopiesStart(startA, startB);
    // Touching the edge is allowed: on 12 inch media a start of 0.5 takes a width of 11.5, but
    // 11.6 reaches 12.1 and is refused.
    if (startA + width > job.GetCopiesExtentA())
        return strings::RepeatTooWide;
    if (startB + height > job.GetCopiesExtentB())
        return strings::RepeatTooHigh;
    return std::nullopt;
}
