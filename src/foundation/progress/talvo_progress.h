// CZM_TalvoProgress: how a worker thread reports to the user: a status text, a determinate range
// and position, Cancel and Pause, and the end of the job. Every operation does nothing here, so a
// job can run with no visible progress; the progress dialog shows them. The flags are the way back:
// the worker reads Cancelled() and Paused() between its steps and calls SetFinished(true) at the end.
#pragma once

#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"

#include <atomic>
#include <initializer_list>
#include <string_view>

class CZM_TalvoProgress {
public:
    CZM_TalvoProgress() = default;
    virtual ~CZM_TalvoProgress() = default;
    CZM_TalvoProgress(const CZM_TalvoProgress&) = delete;
    CZM_TalvoProgress& operator=(const CZM_TalvoProgress&) = delete;

    /// Starts a new phase: clears cancelled, paused and finished, the position and the status, and
    /// the Cancel and Pause availability.
    virtual void Reset();
    virtual void SetStatusText(const CZM_String& text) { (void)text; }
    virtual void SetStatusTextById(StringId id) { (void)id; }
    /// The text of the id with its conversions filled, in order, by the values.
    virtual void SetStatusTextWithValues(StringId id, std::initializer_list<std::string_view> values)
    {
        (void)id;
        (void)values;
    }
    virtual void SetRange(int minimum, int maximum)
    {
        (void)minimum;
        (void)maximum;
    }
    virtual int GetPosition() const { return 0; }
    virtual void SetPosition(int position) { (void)position; }
    virtual void StepPosition(int step) { (void)step; }
    virtual void SetCancelled(bool cancelled) { cancelled_ = cancelled; }
    virtual void EnableCancel(bool enabled) { cancelEnabled_ = enabled; }
    virtual void EnablePause(bool enabled) { pauseEnabled_ = enabled; }
    virtual void HidePause();
    virtual void OnFinished() { }
    /// Makes Pause available again after a phase that held it back (the dialog shows it).
    virtual void Finish() { }

    /// Marks the job ended (any thread); true calls OnFinished.
    void SetFinished(bool finished);

    bool Cancelled() const { return cancelled_; }
    bool Paused() const { return paused_; }
    bool Finished() const { return finished_; }

protected:
    // Written by one thread and read by the other: atomic.
    std::atomic<bool> cancelled_ {false};
    std::atomic<bool> paused_ {false};
    std::atomic<bool> finished_ {false};
    std::atomic<bool> cancelEnabled_ {false};
    std::atomic<bool> pauseEnabled_ {false};
    std::atomic<bool> finishPending_ {false};
    std::atomic<bool> pauseHidden_ {false};
};
