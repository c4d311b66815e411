/*
 * Runs a cut flow without windows: the first settings dialog of a cut points the device's log at
 * the host's file and answers Save, then each job runs on its worker while the calling thread
 * waits. Message texts gather in messages_, which Failed reads, and the flag set by EndCut lets
 * the next dialog count from one again.
 */
#include "cutting/flow/file_cut_host.h"

#include "cutting/flow/cut_ui.h"
#include "string_ids/cut_flow.h"

#include <algorithm>
#include <chrono>
#include <thread>

CZM_FileCutHost::CZM_FileCutHost(CZM_TalvoDocument* document, std::filesystem::path file, Wait wait)
    : document_(document)
    , file_(std::move(file))
    , wait_(wait)
{ }

bool CZM_FileCutHost::Failed() const
{
    // The messages are kept from cut to cut, so one failure holds for the host's later cuts too.
    return cutterNotFound_ || std::any_of(messages_.begin(), messages_.end(), [](StringId text) {
               return text != strings::CutSavedToFile && text != strings::CutDataSent
                   && text != strings::CutTilesSavedToFiles;
           });
}

CZM_CutSettingsResult CZM_FileCutHost::RunCutSettingsDialog(CZM_TalvoCutUI& flow)
{
    if (cutEnded_) {
        cutEnded_ = false;
        dialogRuns_ = 0;
    }
    if (++dialogRuns_ > 1)
        return CZM_CutSettingsResult::Cancel;
    flow.GetDevice()->SetSleeper([](int) {});
    if (duringDialog_)
        duringDialog_(flow);
    // Set after the callback, so a path it gives through SetFile still counts for this cut.
    flow.GetDevice()->SetLogFilePath(file_);
    return CZM_CutSettingsResult::Save;
}

CZM_ColorJobResult CZM_FileCutHost::RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int, int)
{
    if (beforeSubJob_)
        beforeSubJob_(subJob);
    return CZM_ColorJobResult::Cut;
}

CZM_OversizeAnswer CZM_FileCutHost::AskToTileOversizedDesign()
{
    messages_.push_back(strings::CutErrorTooBig);
    return CZM_OversizeAnswer::Cancel;
}

CZM_ProgressOutcome CZM_FileCutHost::RunProgress(CZM_TalvoCutWorker& worker)
{
    progress_.Reset();
    // Finished says only that nobody cancelled; a worker that does not start gets it as well.
    if (!worker.Start(progress_))
        return CZM_ProgressOutcome::Finished;
    while (!worker.IsDone()) {
        if (wait_ == Wait::Yield)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CZM_ProgressOutcome::Finished;
}

void CZM_FileCutHost::ShowMessage(StringId, StringId text)
{
    messages_.push_back(text);
}
