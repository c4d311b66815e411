// CZM_FileCutHost: a cut flow host without windows that saves a cut to one file. The cut settings
// dialog answers Save into that file, every prompt is accepted (but the offer to tile a design too
// large for the cut area: declined, and a failure), and each job runs to its end with the device's
// pauses skipped. It is how the bytes a cut would send are read without a cutter: the probe's cut
// command, the cut benchmarks and the cut-flow tests all run the real flow through it.
#pragma once

#include "cutting/flow/cut_flow_host.h"
#include "foundation/progress/talvo_progress.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CZM_FileCutHost : public CZM_TalvoCutFlowHost {
public:
    /// How RunProgress waits for the worker: a sleep of a millisecond between looks, or a yield,
    /// which measures the job without the sleeps' latency.
    enum class Wait { Sleep, Yield };

    CZM_FileCutHost() = default;
    /// `document` is not owned and may be null (the flow then has nothing to cut).
    CZM_FileCutHost(CZM_TalvoDocument* document, std::filesystem::path file, Wait wait = Wait::Sleep);

    void SetDocument(CZM_TalvoDocument* document) { document_ = document; }
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& GetFile() const { return file_; }
    /// Runs over the prepared job each time the settings dialog opens, before it saves.
    void SetDuringDialog(std::function<void(CZM_TalvoCutUI&)> callback)
    {
        duringDialog_ = std::move(callback);
    }
    /// Runs before each sub-job of a cut of several (the colour-job dialog's moment).
    void SetBeforeSubJob(std::function<void(const CZM_TalvoCutSubJob&)> callback)
    {
        beforeSubJob_ = std::move(callback);
    }

    /// How often the settings dialog opened in the current or last cut.
    int GetDialogRuns() const { return dialogRuns_; }
    /// The texts of the messages shown, in order, since the host was made.
    const std::vector<StringId>& GetMessages() const { return messages_; }
    /// A message other than the saved-to-file(s) and data-sent notes was shown, or the cutter
    /// could not be opened.
    bool Failed() const;

    CZM_TalvoDocument* GetDocument() override { return document_; }
    /// Saves the first time in a cut; a cut that comes back to the dialog (nothing could be cut)
    /// is cancelled there.
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override;
    void RunSideDialog(CZM_CutSideDialog, CZM_TalvoCutUI&) override { }
    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI&, bool) override
    {
        return CZM_PrintCutResult::Cancel;
    }
    CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI&) override { return CZM_CalibrateResult::Done; }
    void RunCalibrateEditDialog(CZM_TalvoCutUI&) override { }
    CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor&) override
    {
        return CZM_PenPromptResult::Insert;
    }
    bool PromptForBlade() override { return true; }
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position, int count) override;
    /// Says so (CutErrorTooBig, a failure) and cuts nothing.
    CZM_OversizeAnswer AskToTileOversizedDesign() override;
    bool ConfirmCentredCut() override { return true; }
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) override;
    void ShowMessage(StringId title, StringId text) override;
    /// A file takes no queue's part; kept with the other messages all the same.
    void ShowQueueMessage(StringId text, const std::string&, const std::string&) override
    {
        messages_.push_back(text);
    }
    void ShowPortMessage(StringId text, const std::string&) override { messages_.push_back(text); }
    void ShowCutterNotFound() override { cutterNotFound_ = true; }
    void EndCut() override { cutEnded_ = true; }

private:
    CZM_TalvoDocument* document_ = nullptr;  // not owned
    std::filesystem::path file_;
    Wait wait_ = Wait::Sleep;
    std::function<void(CZM_TalvoCutUI&)> duringDialog_;
    std::function<void(const CZM_TalvoCutSubJob&)> beforeSubJob_;
    CZM_TalvoProgress progress_;
    std::vector<StringId> messages_;
    int dialogRuns_ = 0;
    bool cutEnded_ = false;  // the next dialog belongs to a new cut
    bool cutterNotFound_ = false;
};
