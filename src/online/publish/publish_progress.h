// CZM_TalvoPublishProgress: what a publishing run tells its progress window. The run's worker
// thread, the packaging and the upload request call it; a window implements the reporting calls
// (each returning only once the main thread has shown the change) and watches the finished flag,
// which is set last, after the run's result and status.
//
// This class is the interface with its flags; every reporting call does nothing here, so the
// packaging can run without a window (tests, command-line tools).
#pragma once

#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"

#include <atomic>

class CZM_TalvoPublishProgress {
public:
    CZM_TalvoPublishProgress();
    virtual ~CZM_TalvoPublishProgress();
    CZM_TalvoPublishProgress(const CZM_TalvoPublishProgress&) = delete;
    CZM_TalvoPublishProgress& operator=(const CZM_TalvoPublishProgress&) = delete;

    /// Clears the three flags, then position 0 and an empty status text.
    virtual void Reset();
    virtual void SetStatusText(const CZM_String& text);
    virtual void SetStatusTextById(StringId id);
    virtual void SetRange(int minimum, int maximum);
    virtual int GetPosition() const;
    virtual void SetPosition(int position);
    virtual void StepPosition(int step);
    virtual void SetCancelEnabled(bool on);
    virtual void SetCancelled(bool on);
    /// Stores the flag; true also calls OnFinished.
    virtual void SetFinished(bool on);
    virtual void OnFinished();

    bool IsCancelled() const { return cancelled_; }
    bool IsFinished() const { return finished_; }
    bool IsCancelEnabled() const { return cancelEnabled_; }

private:
    // Written by the run's thread, read by the window's timer on the main thread.
    std::atomic<bool> cancelled_ {false};
    std::atomic<bool> finished_ {false};
    std::atomic<bool> cancelEnabled_ {false};
};
