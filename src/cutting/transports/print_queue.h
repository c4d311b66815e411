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

/// The names of every print queue the print server keeps; none when it does not take the
/// connection, or answer in full, within three seconds, or once `cancelled` answers true. That is
/// asked several times a second, on a thread of its own.
std::vector<std::string> ListPrintQueues(const std::function<bool()>& cancelled = {});

/// What the print server said of a print queue's name.
enum class PrintQueueLookup {
    Known,  // it keeps a queue of that name, listed or not
    NotKnown,  // it answered, and keeps none
    NoAnswer,  // it did not take the connection, or answer, within three seconds
    Cancelled,  // the user cancelled before it answered
};

/// Asks the print server whether it keeps a queue of that name, as ListPrintQueues asks for them
/// all, with its time limit and `cancelled`.
[[nodiscard]] PrintQueueLookup LookUpPrintQueue(std::string_view queue,
                                                const std::function<bool()>& cancelled);

/// Whether the print server takes a connection at all: false when it is down or cannot be reached.
bool PrintServerAnswers();

/// How handing a file to a print queue ended.
enum class RawJobHandover {
    Queued,  // the print server took the whole file
    Refused,  // the print server refused the job, or could not be reached
    Cancelled,  // cancelled before the print server had any of it, or taken off the server again
    /// Cancelled once the print server had made the job, and the server did not answer when asked
    /// to end it: it may still hold the job, or part of it.
    CancelledMayRemain,
};

struct RawJobSubmission {
    RawJobHandover handover = RawJobHandover::Refused;
    int job = 0;  // the queue's number for the job; 0 when the print server made none
    std::string error;  // with Refused: the print system's message
};

/// Queues the file raw on the named queue, over a connection of its own whose waits look at
/// `cancelled` four times a second and give up on a print server that says nothing for a minute.
/// A job the print server made and did not take whole is cancelled there again.
[[nodiscard]] RawJobSubmission HandRawPrintJob(std::string_view queue, const std::filesystem::path& file,
                                               std::string_view title,
                                               const std::function<bool()>& cancelled);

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
    /// message says why. The queue says so of a server that took the connection too: the watch
    /// asks that server itself.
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
    /// The queue hands its jobs to another print server, over the network.
    bool throughPrintServer = false;
    /// The job's uuid: another print server it is handed to knows it by that ("" when not told).
    std::string uuid;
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

/// What a job on a print queue waits for, as a window following it tells the user.
enum class PrintJobWait {
    Queue,  // the queue has not sent it on yet
    Printer,  // the queue is at the job but cannot reach its printer: `said` says why
    HandingOver,  // the queue reached the other print server it hands jobs to, which has not taken it yet
    FarQueue,  // that server has the job, and its queue has not sent it on yet
    FarHeld,  // that server holds the job back until someone releases it there
    FarUnreachable,  // that server has the job and no longer answers
    ServerUnreachable,  // the print server of the queue itself does not answer (it may be restarting)
};

struct PrintJobWaitNote {
    PrintJobWait wait = PrintJobWait::Queue;
    std::string said;  // with Printer and HandingOver: what the queue says, to be set within a sentence
    bool operator==(const PrintJobWaitNote&) const = default;
};

/// One job on a print queue, followed until the queue has sent it on or given it up. Handing a job
/// over is not sending it: a queue may take it and later stop, hold, abort or drop it. A queue
/// that hands its jobs to another print server finishes with a job once that server has it, or
/// holds it: the job is then followed there, by its uuid, until that server's queue has sent it on.
class CZM_PrintJobWatch {
public:
    CZM_PrintJobWatch(std::string_view queue, int job);

    /// Looks at the job, and again every `interval` while `keepWaiting` answers true: the outcome
    /// once the queue, or the other print server it handed the job to, has finished with the job;
    /// nothing when `keepWaiting` gave up first. A job handed to another print server ends as
    /// that server tells it, with its reason, when it gave the job up or cancelled it. A print
    /// server that does not answer is asked again while `keepWaiting` answers true: Unreachable
    /// once it gives up.
    std::optional<PrintJobOutcome> Wait(std::chrono::milliseconds interval,
                                        const std::function<bool()>& keepWaiting);
    /// Cancels the job on the queue: false when the queue would not (it had finished with it).
    /// A job followed on the other print server is left to CancelFarJob.
    bool Cancel();
    /// What the queue last said of the job or of itself, to be set within a sentence ("" when it
    /// said nothing).
    const std::string& Reason() const { return reason_; }
    /// The queue was seen to have begun sending the job on.
    bool Started() const { return started_; }
    /// The queue hands its jobs to another print server and was seen handing this one over: that
    /// server may have it, and CancelFarJob asks it.
    bool MayBeOnFarServer() const { return throughPrintServer_ && (handingOver_ || started_); }
    /// Once the job is cancelled on the queue here, cancels it too on the other print server the
    /// queue was seen handing it to, as this user, and looks that it ended there (asking for up to
    /// a few seconds): nothing when the queue hands its jobs to no print server or had not begun
    /// to hand this one over.
    std::optional<FarJobCancel> CancelFarJob() const;
    /// What the job waits for at the last look, when that changed since the last call; nothing
    /// when it did not. A window that shows the wait asks at each look.
    std::optional<PrintJobWaitNote> ChangedWait();

private:
    /// Asks the other print server the queue handed the job to how it ended there, and takes its
    /// word where it gave the job up or cancelled it. False when that server still has the job
    /// waiting: it is followed there from then on.
    bool TellFarEnd(PrintJobOutcome& outcome);
    /// One look at the job on the queue here; its outcome once the queue has finished with it.
    std::optional<PrintJobOutcome> LookHere();
    /// One look at the job on the other print server; its outcome once it has ended there.
    std::optional<PrintJobOutcome> LookFar();
    /// Whether the queue at the job, saying `said`, cannot reach the other print server: asked
    /// of that server once for each thing the queue says.
    bool CannotReachFarServer(const std::string& said);

    std::string queue_;
    int job_ = 0;
    std::string reason_;
    bool started_ = false;
    bool throughPrintServer_ = false;  // the queue hands its jobs to another print server
    bool handingOver_ = false;  // seen handing the job to another print server
    bool cancelledHere_ = false;
    bool followingFar_ = false;  // the queue here is done: the job is followed on that server
    std::string uuid_;  // the job's, as the queue here last told it
    PrintJobWaitNote wait_;  // at the last look
    PrintJobWaitNote toldWait_;  // what ChangedWait last answered
    std::string checkedSaying_;  // what the queue said when the other server was last asked
    bool farServerAnswered_ = false;  // whether that server took the connection then
};

/// The print system's sentence as a clause within ours: without its closing full stop.
std::string PrintSystemClause(std::string text);

/// The values the print server gives the named job options ("number-up", "scaling", ...) of a job
/// on the queue that sets none; an option it gives no default is left out.
std::map<std::string, std::string, std::less<>> PrintQueueDefaults(std::string_view queue,
                                                                   std::span<const char* const> names);
