// CZM_QueuedSheet: a sheet handed to one of the system's print queues, followed until the queue has
// printed it or given it up. Handing a sheet over is not printing it: a queue may refuse the job
// outright, or take it and later stop, abort or drop it, and the user must not go on to find marks
// on a sheet that never came out.
#pragma once

#include "cutting/transports/print_queue.h"

#include <string>

class QPrinter;
class QWidget;

class CZM_QueuedSheet {
public:
    /// Notes where the printer's queue stands before the sheet goes to it, under the printer's
    /// document name.
    explicit CZM_QueuedSheet(const QPrinter& printer);

    /// After the hand-over: waits until the queue has printed the sheet or given it up. A wait
    /// longer than a moment shows the Working window, whose Cancel cancels the job.
    PrintJobOutcome Follow(QWidget* parent);

    /// The queue's name, and what it said of a sheet it did not print, to be set within a
    /// sentence ("" when it said nothing).
    const std::string& Queue() const { return queue_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string queue_;  // empty for a printer that prints to a file
    std::string title_;  // the job's, which tells it from another print on the queue meanwhile
    int newestBefore_ = 0;
    std::string reason_;
};
