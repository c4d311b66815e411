// The system's print queues, reached through the print system's client library: listing the
// queues and handing a spooled file to one, byte for byte (raw).
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The names of every print queue the print system offers.
std::vector<std::string> ListPrintQueues();

/// Queues the file raw on the named queue; on failure `error` gets the print system's message.
bool SubmitRawPrintJob(std::string_view queue, const std::filesystem::path& file, std::string_view title,
                       std::string* error = nullptr);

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

/// The values the print server gives the named job options ("number-up", "scaling", ...) of a job
/// on the queue that sets none; an option it gives no default is left out.
std::map<std::string, std::string, std::less<>> PrintQueueDefaults(std::string_view queue,
                                                                   std::span<const char* const> names);
