// The system's print queues, reached through the print system's client library: listing the
// queues and handing a spooled file to one, byte for byte (raw).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The names of every print queue the print system offers.
std::vector<std::string> ListPrintQueues();

/// Whether the print server takes a connection at all: false when it is down or cannot be reached.
bool PrintServerAnswers();

/// Queues the file raw on the named queue: the job's number, or 0 when the print system refused it
/// (then `error` gets its message).
[[nodiscard]] int SubmitRawPrintJob(std::string_view queue, const std::filesystem::path& file,
                                    std::string_view title, std::string* error = nullptr);

/// How a job handed to a print queue stands, as the print system tells it, by the print
/// protocol's own numbers.
enum class PrintJobState {
    Unknown = 0,  // the print system no longer knows the job, or could not be asked
    Pending = 3,
    Held = 4,
    Processing = 5,
    Stopped = 6,
    Canceled = 7,
    Aborted = 8,
    Completed = 9,
};

struct PrintJobStatus {
    PrintJobState state = PrintJobState::Unknown;
    /// The queue itself is stopped: a job waiting on it prints only once someone starts it again.
    bool queueStopped = false;
    /// The queue has begun to send the job on: some of it may have reached the printer. A queue
    /// that hands its jobs to another print server has begun once that server has the job.
    bool started = false;
    /// The queue is at the job, but cannot yet reach the other print server it hands jobs to: the
    /// message says why.
    bool waitingForPrinter = false;
    /// The queue has begun handing the job to the other print server it hands jobs to, and has not
    /// yet said that server has it: that server may have it already, and send it on.
    bool handingOver = false;
    /// With the state Unknown: the print system answered and lists the job no more. It has
    /// finished with the job but keeps no record of how it ended (a server set to keep no job
    /// history forgets every job as it ends, printed or not).
    bool forgotten = false;
    /// With the state Unknown: nothing answered, the print server is down or cannot be reached.
    bool unreachable = false;
    /// What the queue says of the job or of itself; empty when it says nothing.
    std::string message;
};

/// The highest job number on the queue, 0 when it has had none: a job handed to it later has a
/// higher one.
int NewestPrintJob(std::string_view queue);
/// The first of this user's jobs titled `title` on the queue numbered above `after`; 0 when there
/// is none.
int PrintJobAfter(std::string_view queue, int after, std::string_view title);
PrintJobStatus GetPrintJobStatus(std::string_view queue, int job);
bool CancelPrintJob(int job);
/// The print system's message for the last request this thread made, when it refused it; empty
/// when that request succeeded.
std::string LastPrintSystemRefusal();

/// Where a job handed to a print queue ended.
enum class PrintJobOutcome {
    Completed,  // the queue sent the job on (a sheet printed, a cut passed to the cutter)
    Refused,  // the queue would not take the job
    NotHandedOver,  // the print server could not be reached to take the job: nothing was sent
    Stopped,  // the job or the queue stopped before the job went out
    Held,  // the queue holds the job back
    Aborted,  // the queue gave the job up
    Canceled,  // someone cancelled the job on the queue
    CancelledHere,  // the user cancelled it from the program's own window
    Forgotten,  // the print system has finished with the job and keeps no record of how it ended
    Unreachable,  // the print server could not be reached to ask about the job
    Lost,  // the print system would not say how the job stands
};

/// What became of a job on the other print server its queue hands jobs to, once it was cancelled
/// on the queue here.
enum class FarJobCancel {
    NoneThere,  // that server never had the job
    Cancelled,  // ended there before that server's queue began sending it on: none of it was cut
    CancelledWhileSending,  // ended there once that server's queue had begun sending it on
    Finished,  // that server's queue had sent all of it
    Failed,  // that server could not be asked, or did not end it: it may still cut it
};

/// One job on a print queue, followed until the queue has sent it on or given it up. Handing a job
/// over is not sending it: a queue may take it and later stop, hold, abort or drop it.
class CZM_PrintJobWatch {
public:
    CZM_PrintJobWatch(std::string_view queue, int job);

    /// Looks at the job, and again every `interval` while `keepWaiting` answers true: the outcome
    /// once the queue has finished with the job; nothing when `keepWaiting` gave up first. A job
    /// handed to another print server ends as that server tells it, with its reason, when it
    /// gave the job up or cancelled it.
    std::optional<PrintJobOutcome> Wait(std::chrono::milliseconds interval,
                                        const std::function<bool()>& keepWaiting);
    /// Cancels the job on the queue: false when the queue would not (it had finished with it).
    bool Cancel();
    /// What the queue last said of the job or of itself, to be set within a sentence ("" when it
    /// said nothing).
    const std::string& Reason() const { return reason_; }
    /// The queue was seen to have begun sending the job on.
    bool Started() const { return started_; }
    /// Once the job is cancelled on the queue here, cancels it too on the other print server the
    /// queue was seen handing it to, as this user, and looks that it ended there (asking for up to
    /// a few seconds): nothing when the queue hands its jobs to no print server or had not begun
    /// to hand this one over.
    std::optional<FarJobCancel> CancelFarJob() const;
    /// Why the queue, at the job at the last look, cannot reach its printer ("" once it no longer
    /// waits for it), when that changed since the last call; nothing when it did not. A window
    /// that shows the wait asks at each look.
    std::optional<std::string> ChangedPrinterWait();

private:
    /// Asks the other print server the queue handed the job to how it ended there, and takes its
    /// word where it gave the job up or cancelled it.
    void TellFarEnd(PrintJobOutcome& outcome);

    std::string queue_;
    int job_ = 0;
    std::string reason_;
    bool started_ = false;
    bool waitingForPrinter_ = false;  // at the last look, at the job but not reaching its printer
    bool handingOver_ = false;  // seen handing the job to another print server
    bool cancelledHere_ = false;
    std::string uuid_;  // the job's, as it was when it was cancelled here
    std::string toldPrinterWait_;  // what ChangedPrinterWait last answered
};

/// The print system's sentence as a clause within ours: without its closing full stop.
std::string PrintSystemClause(std::string text);

/// The values the print server gives the named job options ("number-up", "scaling", ...) of a job
/// on the queue that sets none; an option it gives no default is left out.
std::map<std::string, std::string, std::less<>> PrintQueueDefaults(std::string_view queue,
                                                                   std::span<const char* const> names);
