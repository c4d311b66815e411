// The progress windows of publishing. CZM_TalvoPublishProgressDialogBase shows a status text, a
// bar and a Stop button for a run that happens on other threads; every call the run makes on it
// from another thread returns once the main thread has shown the change. A timer ends the window
// within a second of the run's SetFinished(true): "not!" when the user stopped it, else "ok  ".
// Stop and the close box only ask the run to stop; the window stays until the run says it ended.
//
// CZM_TalvoPublishProgressDialog is the one a publishing run opens: it starts the run's worker
// while the window is being opened.
#pragma once

#include "online/publish/publish_progress.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/thread_channel.h"

#include <functional>
#include <memory>

class QTimer;

class CZM_TalvoPublishProgressDialogBase : public CZM_Dialog, public CZM_TalvoPublishProgress {
public:
    static constexpr char kWindowName[] = "IDD_PUBLISH_PROGRESS";
    static constexpr std::int32_t kDialogNumber = 2176;

    CZM_TalvoPublishProgressDialogBase();
    ~CZM_TalvoPublishProgressDialogBase() override;

    /// Runs the window modally without a parent window until the run has finished.
    std::int32_t Run();

    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool Close() override;

    void SetStatusText(const CZM_String& text) override;
    void SetStatusTextById(StringId id) override;
    void SetRange(int minimum, int maximum) override;
    int GetPosition() const override;
    void SetPosition(int position) override;
    void StepPosition(int step) override;
    void SetCancelEnabled(bool on) override;

    /// Milliseconds between the looks at the finished flag (1000).
    void SetPollInterval(int milliseconds) { pollInterval_ = milliseconds; }

private:
    /// Runs the change on the main thread and returns once it ran.
    void Apply(std::function<void()> change);
    void Poll();

    std::unique_ptr<CZM_ThreadChannel> channel_;
    std::unique_ptr<QTimer> timer_;
    int pollInterval_ = 1000;
    std::atomic<int> position_ {0};
    CZM_ControlStaticText status_;
    CZM_ControlProgressBar bar_;
    CZM_ControlButton stop_;
};

class CZM_TalvoPublishProgressDialog : public CZM_TalvoPublishProgressDialogBase {
public:
    /// `startWorker` is called once the window is ready to take calls; it starts the run's thread
    /// and returns.
    explicit CZM_TalvoPublishProgressDialog(std::function<void()> startWorker);

    bool OnInitDialog() override;

private:
    std::function<void()> startWorker_;
};
