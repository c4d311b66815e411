// CZM_TalvoProgressDialog: the modal progress window of long jobs (IDD_PROGRESS). The job runs on a
// worker thread that the dialog starts when it opens and joins before it goes; each call the worker
// makes is applied on the main thread before the call returns. The dialog ends with "ok  " once the
// worker reports the job finished, or "not!" when the user cancelled (Cancel or the close box).
#pragma once

#include "foundation/progress/talvo_progress.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/thread_channel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QTimer;

class CZM_TalvoProgressDialog : public CZM_Dialog, public CZM_TalvoProgress {
public:
    static constexpr char kWindowName[] = "IDD_PROGRESS";
    static constexpr std::int32_t kDialogNumber = 2116;
    static constexpr std::uint32_t kEventClass = 0x54687263;  // "Thrc"

    /// The job runs on the worker thread with this dialog as its progress; it need not call
    /// SetFinished, which follows its return.
    using Job = std::function<void(CZM_TalvoProgress& progress)>;

    explicit CZM_TalvoProgressDialog(Job job = {});
    ~CZM_TalvoProgressDialog() override;

    /// Opens the window and runs until the job ends; "ok  " or "not!".
    std::int32_t Run(QWidget* parent = nullptr);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnOtherEvent(QEvent* event) override;
    /// The close box cancels a running job instead of leaving it without a window.
    bool Close() override;

    virtual void EndWithResult(std::int32_t result);
    virtual bool StartWork();
    virtual bool SetUpChannel();

    void Reset() override;
    void SetStatusText(const CZM_String& text) override;
    void SetStatusTextById(StringId id) override;
    void SetStatusTextWithValues(StringId id, std::initializer_list<std::string_view> values) override;
    /// The bar runs from 0 to the maximum.
    void SetRange(int minimum, int maximum) override;
    int GetPosition() const override;
    void SetPosition(int position) override;
    void StepPosition(int step) override;
    void EnableCancel(bool enabled) override;
    void EnablePause(bool enabled) override;
    void Finish() override;

    /// Milliseconds between the checks for the end of the job (1000).
    void SetPollInterval(int milliseconds) { pollInterval_ = milliseconds; }

private:
    /// Makes the status line tall enough for its whole text, wrapped.
    void FitStatus();
    void Post(std::uint32_t kind, std::uint32_t value, std::optional<std::string> text = std::nullopt);
    void StartTimer();
    void StopTimer();
    void Poll();
    void CancelJob();
    void JoinWorker();

    Job job_;
    std::thread worker_;
    std::atomic<bool> workerDone_ {true};
    std::unique_ptr<CZM_ThreadChannel> channel_;
    std::unique_ptr<QTimer> timer_;
    std::atomic<int> position_ {0};
    // The job took Cancel back after offering it: what is under way can no longer be stopped.
    std::atomic<bool> cancelWithdrawn_ {false};
    int pollInterval_ = 1000;
    CZM_ControlStaticText statusText_;
    CZM_ControlProgressBar progressBar_;
    CZM_ControlButton cancelButton_;
    CZM_ControlButton pauseButton_;
};
