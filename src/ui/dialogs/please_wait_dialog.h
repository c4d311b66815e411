// The please-wait box of jobs whose length is not measured (IDD_PLEASE_WAIT): the main thread shows
// it while a worker does the job, and the worker closes it when done. CZM_ProgressHUD runs the
// worker and joins it, so the box and its worker never outlive each other.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/thread_channel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CZM_PleaseWaitDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_PLEASE_WAIT";
    static constexpr std::int32_t kDialogNumber = 2219;
    static constexpr std::uint32_t kEventClass = 0x54687077;  // "Thpw"
    static constexpr int kCloseTimeoutMs = 2000;

    CZM_PleaseWaitDialog();
    ~CZM_PleaseWaitDialog() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnOtherEvent(QEvent* event) override;
    bool Close() override;

    virtual void EndWithResult(std::int32_t result);
    /// From the worker: makes Cancel available or not.
    virtual void EnableCancel(bool enabled);
    /// From the worker: ends the box with "ok  ". Waits at most two seconds for the main thread.
    bool CloseFromWorker();
    bool IsShownNow() const { return shown_; }

private:
    std::unique_ptr<CZM_ThreadChannel> channel_;
    std::atomic<bool> cancelEnabled_ {false};
    std::atomic<bool> shown_ {false};
    CZM_ControlStaticText statusText_;
    CZM_ControlProgressBar progressBar_;
    CZM_ControlButton cancelButton_;
};

/// Where the box opens. The owner window is the caller's, kept for it.
struct ProgressHudParams {
    bool flag = false;
    QWidget* ownerWindow = nullptr;
    QWidget* parentWindow = nullptr;
};
void InitProgressHudParams(ProgressHudParams& params);

class CZM_ProgressHUD {
public:
    using Job = std::function<void(CZM_ProgressHUD& hud)>;

    /// True while the box is on screen (any thread).
    bool IsShown() const { return dialog_.IsShownNow(); }
    /// Shows the box, runs the job on a worker once the box is up, closes the box when the job
    /// returns, and joins the worker. True once the box has gone, whatever its result.
    bool Show(const ProgressHudParams& params, Job job);
    /// From the worker: makes Cancel available.
    void EnableCancel(bool enabled) { dialog_.EnableCancel(enabled); }
    /// From the worker: closes the box early.
    bool Close() { return dialog_.CloseFromWorker(); }
    std::int32_t Result() const { return dialog_.GetResult(); }

private:
    CZM_PleaseWaitDialog dialog_;
};
