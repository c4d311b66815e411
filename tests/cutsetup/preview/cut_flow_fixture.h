// A cut flow whose dialogs answer from a script, for the preview tests: the settings dialog runs
// a callback over the prepared job (where a test shows the preview) and then saves the cut to a
// file, so that the test can read the bytes the cutter would have received.
#pragma once

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_flow_host.h"
#include "cutting/flow/cut_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/progress/talvo_progress.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace marlo::test {

class SavingCutHost : public CZM_TalvoCutFlowHost {
public:
    CZM_TalvoDocument* document = nullptr;
    std::filesystem::path saveTo;
    std::function<void(CZM_TalvoCutUI&)> duringDialog;
    /// Before each sub-job of a cut of several (the colour-job dialog's moment).
    std::function<void(const CZM_TalvoCutSubJob&)> beforeSubJob;

    CZM_TalvoDocument* GetDocument() override { return document; }
    /// Saves the first time; a cut that comes back to the dialog (nothing to cut) is cancelled.
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override
    {
        if (++dialogRuns > 1)
            return CZM_CutSettingsResult::Cancel;
        flow.GetDevice()->SetSleeper([](int) {});
        if (duringDialog)
            duringDialog(flow);
        flow.GetDevice()->SetLogFilePath(saveTo);
        return CZM_CutSettingsResult::Save;
    }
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
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int, int) override
    {
        if (beforeSubJob)
            beforeSubJob(subJob);
        return CZM_ColorJobResult::Cut;
    }
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) override
    {
        progress.Reset();
        if (!worker.Start(progress))
            return CZM_ProgressOutcome::Finished;
        while (!worker.IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return CZM_ProgressOutcome::Finished;
    }
    void ShowMessage(StringId, StringId text) override { messages.push_back(IdNumber(text)); }
    void ShowCutterNotFound() override { }
    void EndCut() override { }

    CZM_TalvoProgress progress;
    std::vector<int> messages;  // text ids of the messages shown
    int dialogRuns = 0;
};

/// A document with one page and an Ostral cutter without blade offset or overcut, so that the
/// bytes trace the design's own outline.
class CutFlowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cutter.SelectModelByName("Ostral-Generic HPGL"));
        CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
        tool.bladeOffset = 0.0;
        tool.overcut = 0.0;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
        host.document = &document;
        host.saveTo = dir.path() / "cut.plt";
    }
    void TearDown() override
    {
        cutter.GetSettings()->cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg;
        SetOutputRotation(0, 0.0, 0.0);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }

    TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoCutter_Ostral cutter;
    SavingCutHost host;
    CZM_TalvoCutUI flow {host};
};

}  // namespace marlo::test
