// What the tests of the cut windows share: a test cutter family whose capability word the test
// chooses, with two models and a device that records what it is asked; cut flow hosts that run
// the real cut settings dialog over a fake window (the cut dialog benchmark's too); and a watcher
// that answers message boxes.
#pragma once

#include "cutsetup/cut_settings_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_flow_host.h"
#include "cutting/flow/cut_ui.h"
#include "foundation/progress/talvo_progress.h"
#include "workspace/testing/fake_workspace.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace marlo::test::cut_dialog {

/// A device that cuts nothing and counts what it is asked.
class RecordingDevice final : public CZM_TalvoDevice {
public:
    bool CutTestPattern(CZM_TalvoCutter*, CZM_TalvoProgress* cancel) override
    {
        ++testPatterns;
        testing = true;
        SetUnseenCancel(cancel);
        WaitForCancel();
        SetUnseenCancel(nullptr);
        error_ = testError;
        testing = false;
        return testError == DeviceError::None && (cancel == nullptr || !cancel->Cancelled());
    }
    /// The test cut's job: counted, and failed as the connection tests are.
    bool CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress) override
    {
        ++cutJobs;
        if (!CZM_TalvoDevice::CutJob(request, progress))
            return false;
        WaitForCancel();
        if (CancelRequested())
            return false;
        error_ = testError;
        return testError == DeviceError::None;
    }
    bool Close() override
    {
        ++closes;
        // A real device's connection is in use by the test: closing it under the test frees it.
        if (testing && closedWhileTesting != nullptr)
            ++*closedWhileTesting;
        return CZM_TalvoDevice::Close();
    }
    std::atomic<int> testPatterns {0};
    std::atomic<int> cutJobs {0};
    /// What the next connection tests fail with; None lets them through.
    std::atomic<DeviceError> testError {DeviceError::None};
    /// The connection tests and the cut jobs wait until they are cancelled, as on a cutter that
    /// does not answer.
    std::atomic<bool> testWaitsForCancel {false};
    std::atomic<bool> testing {false};
    /// Counts the closes made while a connection test ran, when set; it outlives the device.
    std::atomic<int>* closedWhileTesting = nullptr;
    int closes = 0;

private:
    void WaitForCancel() const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (testWaitsForCancel && !CancelRequested() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

/// Two models, "Alpha" and "Beta", each with its own settings.
class TwoModelCutter final : public CZM_TalvoCutter {
public:
    explicit TwoModelCutter(std::uint32_t capabilities, std::int32_t kind = 77)
    {
        featureBits_ = capabilities;
        familyNumber_ = kind;
        fileName_ = "Testwerk";
        for (const char* name : {"Alpha", "Beta"}) {
            settings_.push_back(std::make_unique<CZM_TalvoCutterSettings>(this, name));
            AddPluginSettings(settings_.back().get());
        }
    }
    OriginCorner GetOriginCorner() const override { return OriginCorner::TopLeft; }
    std::unique_ptr<CZM_TalvoDevice> CreateDevice() override
    {
        auto device = std::make_unique<RecordingDevice>();
        device->SetCutter(this);
        return device;
    }
    CZM_TalvoCutterSettings* GetSettings() const override
    {
        return settings_[currentModel_ < settings_.size() ? currentModel_ : 0].get();
    }
    CZM_TalvoCutterSettings& Model(std::size_t index) { return *settings_[index]; }
    void SetFeatureByte(std::uint8_t features) { featureByte_ = features; }
    std::string GetCompanyName() const override { return "Testwerk"; }

private:
    std::vector<std::unique_ptr<CZM_TalvoCutterSettings>> settings_;
};

/// A host over a fake window whose every step after the cut settings dialog ends at once: no side
/// dialog, print and cut or prompt, and the progress window is never shown (nothing is sent). The
/// cut settings dialog is the subclass's.
class SettingsDialogOnlyHost : public CZM_TalvoCutFlowHost {
public:
    explicit SettingsDialogOnlyHost(CZM_FakeWorkspace& window)
        : window_(window)
    { }

    CZM_TalvoDocument* GetDocument() override { return window_.GetDocument(); }
    void RunSideDialog(CZM_CutSideDialog, CZM_TalvoCutUI&) override { }
    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI&, bool) override
    {
        return CZM_PrintCutResult::Cancel;
    }
    CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI&) override { return CZM_CalibrateResult::Done; }
    void RunCalibrateEditDialog(CZM_TalvoCutUI&) override { }
    CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor&) override { return CZM_PenPromptResult::Skip; }
    bool PromptForBlade() override { return false; }
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob&, int, int) override
    {
        return CZM_ColorJobResult::Stop;
    }
    CZM_OversizeAnswer AskToTileOversizedDesign() override { return CZM_OversizeAnswer::Cancel; }
    bool ConfirmCentredCut() override { return false; }
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker&) override { return CZM_ProgressOutcome::Cancelled; }
    void ShowMessage(StringId, StringId) override { }
    void ShowQueueMessage(StringId, const std::string&, const std::string&) override { }
    void ShowPortMessage(StringId, const std::string&) override { }
    void ShowCutterNotFound() override { }
    void EndCut() override { }

private:
    CZM_FakeWorkspace& window_;
};

/// Runs the real cut settings dialog with the script.
class DialogHost final : public SettingsDialogOnlyHost {
public:
    using SettingsDialogOnlyHost::SettingsDialogOnlyHost;

    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override;

    /// Runs on the dialog once it shows (before any user action, after it loaded).
    std::function<void(CZM_TalvoCutSettings2Dialog&)> script;
    CZM_TalvoCutSettings2Dialog::Options options;
    std::vector<CZM_CutSettingsResult> results;
    /// The job's sub-job count when the dialog ended, per run.
    std::vector<int> subJobCounts;
    /// After the first run, the flow gets Cancel.
    int runs = 0;
};

/// What the Working window said when it opened, and when its Cancel was clicked.
struct WorkingWindowSeen {
    std::string status;
    bool pauseShown = true;
    std::chrono::steady_clock::time_point cancelledAt {};
};

/// Once the Working window opens: what it says, then its Cancel clicked when `cancel` is set.
void WhenWorkingWindowOpens(WorkingWindowSeen& seen, bool cancel);

/// Accepts every message box that opens while it lives, keeping each box's text.
class Boxes {
public:
    Boxes();
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

/// A closed square of the fill colour (0x00BBGGRR) on the page, inches.
CZM_TalvoObject* AddSquare(CZM_FakeWorkspace& window, double left, double top, double size,
                           std::uint32_t color);

}  // namespace marlo::test::cut_dialog
