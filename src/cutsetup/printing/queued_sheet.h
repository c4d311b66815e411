// CZM_QueuedSheet: a sheet handed to one of the system's print queues, followed until the queue has
// printed it or given it up. Handing a sheet over is not printing it: a queue may refuse the job
// outright, or take it and later stop, abort or drop it, and the user must not go on to find marks
// on a sheet that never came out.
#pragma once

#include "cutting/transports/print_queue.h"

#include <optional>
#include <string>

class QPrinter;
class QWidget;

class CZM_QueuedSheet {
public:
    /// Notes where the printer's queue stands before the sheet goes to it, under the printer's
    /// document name.
    explicit CZM_QueuedSheet(const QPrinter& printer);

    /// After the hand-over: waits until the queue has printed the sheet or given it up. A wait
    /// longer than a moment shows the Working window, whose Cancel cancels the job, on the other
    /// print server too when the queue had handed it, or was handing it, to one.
    PrintJobOutcome Follow(QWidget* parent);

    /// The queue's name, and what it said of a sheet it did not print, to be set within a
    /// sentence ("" when it said nothing).
    const std::string& Queue() const { return queue_; }
    const std::string& Reason() const { return reason_; }
    /// Once Cancel took the sheet off the queue: how it ended on the other print server the queue
    /// had handed it, or was handing it, to; nothing when the sheet never reached one.
    std::optional<FarJobCancel> FarCancel() const { return farCancel_; }
    /// The queue had handed the sheet on before it was cancelled (with FarCancel).
    bool HandedOn() const { return startedThere_; }

private:
    std::string queue_;  // empty for a printer that prints to a file
    std::string title_;  // the job's, which tells it from another print on the queue meanwhile
    int newestBefore_ = 0;
    std::string reason_;
    std::optional<FarJobCancel> farCancel_;
    bool startedThere_ = false;
};
