#include "cutting/transports/print_queue.h"

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <optional>
#include <span>
#include <thread>

#include <sys/socket.h>

namespace {

/// A connection to the print server the environment names, given `waitMs` to be taken: none where
/// it is not.
http_t* ConnectToPrintServer(int waitMs)
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs, nullptr);
}

/// A connection as above whose every wait gives up after `waitMs` too.
http_t* ConnectWithin(int waitMs)
{
    http_t* http = ConnectToPrintServer(waitMs);
    if (http != nullptr)
        httpSetTimeout(http, waitMs / 1000.0, nullptr, nullptr);
    return http;
}

/// The queue's address on the print server, as the client library gives it in its own requests.
std::string QueueUri(const char* queue)
{
    char uri[HTTP_MAX_URI];
    (void)httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                           "/printers/%s", queue);
    return uri;
}

/// How long one try to reach the print server may take, so that Cancel is looked at between tries.
constexpr int kConnectTryMs = 500;
/// How often a wait on a silent print server looks at Cancel.
constexpr double kSilenceLookSeconds = 0.25;

/// A connection to the print server, tried until `wait` has passed or `cancelled` answers true:
/// none then. A server that refuses the connection, or cannot be reached at all, says so at once:
/// only one that leaves it unanswered is tried again.
http_t* ConnectTrying(std::chrono::steady_clock::duration wait, const std::function<bool()>& cancelled)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto tried = std::chrono::steady_clock::now();
        if (http_t* http = ConnectToPrintServer(kConnectTryMs))
            return http;
        const auto now = std::chrono::steady_clock::now();
        if (now - tried < std::chrono::milliseconds(kConnectTryMs / 2) || now >= until
            || (cancelled && cancelled()))
            return nullptr;
    }
}

/// How long the Cut window's questions wait for the print server, to take the connection and then
/// to answer each question in full: the user waits for them.
constexpr auto kQuestionWait = std::chrono::seconds(3);
/// How often a question's watch looks at Cancel and at the time.
constexpr auto kQuestionLook = std::chrono::milliseconds(20);

/// A connection for one question asked while the user waits in the Cut window. A watch thread
/// ends a question that has not been answered in full within three seconds, or that the user
/// cancels, by shutting the connection down: that ends the wait at once, also on a server that
/// answers a byte at a time, which the client library's own waits never give up on.
class QuestionConnection {
public:
    /// `cancelled` is asked on the watch thread.
    explicit QuestionConnection(const std::function<bool()>& cancelled)
        : cancelled_(cancelled)
        , http_(ConnectTrying(kQuestionWait, cancelled))
    {
        if (http_ == nullptr)
            return;
        // The watch ends a wait of the client library's; should it connect again, its silent waits
        // give up too.
        httpSetTimeout(http_, kSilenceLookSeconds, &QuestionConnection::KeepWaiting, this);
        watch_ = std::jthread([this](const std::stop_token& stop) { Watch(stop); });
    }
    ~QuestionConnection()
    {
        if (watch_.joinable()) {
            watch_.request_stop();
            watch_.join();  // before the close: the watch must not shut down a socket reused since
        }
        if (http_ != nullptr)
            httpClose(http_);
    }
    QuestionConnection(const QuestionConnection&) = delete;
    QuestionConnection& operator=(const QuestionConnection&) = delete;

    bool Cancelled() const { return cancelled_ && cancelled_(); }

    /// Asks the print server `request` (which this takes) at `resource`: its answer, to be deleted
    /// by the caller, or null when none came in time or the user cancelled.
    ipp_t* Ask(ipp_t* request, const char* resource)
    {
        if (http_ == nullptr || shut_) {
            ippDelete(request);
            return nullptr;
        }
        askedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
        ipp_t* response = cupsDoRequest(http_, request, resource);
        askedAt_ = 0;
        if (shut_) {
            ippDelete(response);  // what came before the shutdown is not the whole answer
            return nullptr;
        }
        return response;
    }

private:
    /// The question under way has had its time, or the user cancelled it.
    bool GivingUp() const
    {
        const auto asked = askedAt_.load();
        if (asked == 0)
            return false;
        const auto since = std::chrono::steady_clock::now().time_since_epoch()
            - std::chrono::steady_clock::duration(asked);
        return since >= kQuestionWait || Cancelled();
    }

    void Watch(const std::stop_token& stop)
    {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(kQuestionLook);
            if (GivingUp()) {
                shut_ = true;
                ::shutdown(httpGetFd(http_), SHUT_RDWR);
                return;
            }
        }
    }

    static int KeepWaiting(http_t* /*http*/, void* data)
    {
        const auto* self = static_cast<const QuestionConnection*>(data);
        return self->shut_ || self->GivingUp() ? 0 : 1;
    }

    const std::function<bool()>& cancelled_;
    http_t* http_ = nullptr;
    std::atomic<std::chrono::steady_clock::rep> askedAt_ {0};  // 0 between questions
    std::atomic<bool> shut_ {false};
    std::jthread watch_;
};

/// Whether the print server's answer says it did what was asked.
bool Succeeded(ipp_t* response)
{
    return response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

std::vector<std::string> ListPrintQueues(const std::function<bool()>& cancelled)
{
    QuestionConnection connection(cancelled);
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                       "printer-name");
    ipp_t* response = connection.Ask(request, "/");
    std::vector<std::string> names;
    if (Succeeded(response)) {
        for (ipp_attribute_t* name = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
             name != nullptr; name = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
            if (const char* text = ippGetString(name, 0, nullptr))
                names.emplace_back(text);
    }
    ippDelete(response);
    return names;
}

PrintQueueLookup LookUpPrintQueue(std::string_view queue, const std::function<bool()>& cancelled)
{
    const std::string name(queue);
    if (name.empty())
        return PrintQueueLookup::NotKnown;
    QuestionConnection connection(cancelled);
    // Asked at the address a cut's job is made at.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       QueueUri(name.c_str()).c_str());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                       "printer-name");
    ipp_t* response = connection.Ask(request, "/");
    PrintQueueLookup found = PrintQueueLookup::Known;
    if (response == nullptr)
        found = connection.Cancelled() ? PrintQueueLookup::Cancelled : PrintQueueLookup::NoAnswer;
    else if (!Succeeded(response))
        found = PrintQueueLookup::NotKnown;
    ippDelete(response);
    return found;
}

bool PrintServerAnswers()
{
    http_t* http = ConnectToPrintServer(5000);
    if (http == nullptr)
        return false;
    httpClose(http);
    return true;
}

namespace {

/// How long a handover waits for a print server that says nothing, at each question, as the
/// client library's own connection does.
constexpr auto kHandoverQuiet = std::chrono::minutes(1);
/// A server that does not take the connection is tried again for as long as the client library's
/// own connection would wait.
constexpr auto kConnectWait = std::chrono::seconds(30);
/// How long a job the handover gave up is given to be cancelled on the print server.
constexpr int kEndJobWaitMs = 3000;

/// A connection to the print server for one handover: each of its waits gives up once the user
/// cancels, or once the server has said nothing for a minute.
class HandoverConnection {
public:
    explicit HandoverConnection(const std::function<bool()>& cancelled)
        : cancelled_(cancelled)
        , http_(ConnectTrying(kConnectWait, cancelled))
    {
        if (http_ != nullptr)
            httpSetTimeout(http_, kSilenceLookSeconds, &HandoverConnection::KeepWaiting, this);
    }
    ~HandoverConnection()
    {
        if (http_ != nullptr)
            httpClose(http_);
    }
    HandoverConnection(const HandoverConnection&) = delete;
    HandoverConnection& operator=(const HandoverConnection&) = delete;

    http_t* Get() const { return http_; }
    /// The next question is asked: the server has a minute again to answer it.
    void Asking() { quietSince_ = std::chrono::steady_clock::now(); }
    bool Cancelled() const { return cancelled_ && cancelled_(); }

private:
    static int KeepWaiting(http_t* /*http*/, void* data)
    {
        const auto* self = static_cast<const HandoverConnection*>(data);
        return !self->Cancelled() && std::chrono::steady_clock::now() - self->quietSince_ < kHandoverQuiet
            ? 1
            : 0;
    }

    const std::function<bool()>& cancelled_;
    http_t* http_ = nullptr;
    std::chrono::steady_clock::time_point quietSince_ = std::chrono::steady_clock::now();
};

/// Asks the print server on `http` to make the job: its number, 0 when it made none. The client
/// library's own call first looks the queue up on the thread's default connection, whose waits
/// know nothing of Cancel.
int CreateJob(http_t* http, const char* queue, const char* title, int optionCount, cups_option_t* options)
{
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       QueueUri(queue).c_str());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    const std::string resource = std::string("/printers/") + queue;
    ipp_t* response = cupsDoRequest(http, request, resource.c_str());
    ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const int job = response != nullptr && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE && id != nullptr
        ? ippGetInteger(id, 0)
        : 0;
    ippDelete(response);
    return job;
}

/// Sends the file as the job's one document, in pieces, and finishes the job: false when the
/// print server did not take all of it.
bool SendDocument(HandoverConnection& connection, const char* queue, int job,
                  const std::filesystem::path& file)
{
    cups_file_t* in = cupsFileOpen(file.c_str(), "rb");
    if (in == nullptr)
        return false;
    const std::string name = file.filename().string();
    connection.Asking();
    http_status_t status = cupsStartDocument(connection.Get(), queue, job, name.c_str(), CUPS_FORMAT_RAW, 1);
    char piece[8192];
    ssize_t read = 0;
    while (status == HTTP_STATUS_CONTINUE && (read = cupsFileRead(in, piece, sizeof piece)) > 0) {
        connection.Asking();
        status = cupsWriteRequestData(connection.Get(), piece, static_cast<std::size_t>(read));
    }
    // The client library reads nothing at the end of the file and at a fault alike: a file that
    // could not be read to its end must not be finished as the whole job.
    const bool wholeFile = cupsFileEOF(in) != 0;
    cupsFileClose(in);
    if (!wholeFile || status != HTTP_STATUS_CONTINUE)
        return false;
    // The client library keeps the last answer's status when no answer comes at all: only an
    // answer counts.
    connection.Asking();
    const std::string resource = std::string("/printers/") + queue;
    ipp_t* response = cupsGetResponse(connection.Get(), resource.c_str());
    const bool taken = response != nullptr && cupsLastError() == IPP_STATUS_OK;
    ippDelete(response);
    return taken;
}

/// Cancels the job on a connection of its own (the handover's may be stuck mid-request): false
/// when the print server does not answer within a few seconds, or would not end it.
bool EndJobWithin(const char* queue, int job, int waitMs)
{
    http_t* http = ConnectWithin(waitMs);
    if (http == nullptr)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       QueueUri(queue).c_str());
    (void)ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // As at the end of a document, only an answer counts.
    ipp_t* response = cupsDoRequest(http, request, "/jobs/");
    const bool ended = response != nullptr && cupsLastError() == IPP_STATUS_OK;
    ippDelete(response);
    httpClose(http);
    return ended;
}

}  // namespace

RawJobSubmission HandRawPrintJob(std::string_view queue, const std::filesystem::path& file,
                                 std::string_view title, const std::function<bool()>& cancelled)
{
    const std::string queueName(queue);
    const std::string jobTitle(title);
    RawJobSubmission submission;
    std::optional<HandoverConnection> connection(std::in_place, cancelled);
    if (connection->Get() == nullptr) {
        submission.handover = connection->Cancelled() ? RawJobHandover::Cancelled : RawJobHandover::Refused;
        submission.error = cupsLastErrorString();
        return submission;
    }
    cups_option_t* options = nullptr;
    const int optionCount = cupsAddOption("raw", "true", 0, &options);
    connection->Asking();
    submission.job = CreateJob(connection->Get(), queueName.c_str(), jobTitle.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (submission.job == 0) {
        // A server that made the job and was cancelled before it answered holds it with no
        // document: nothing of it can reach the printer.
        submission.handover = connection->Cancelled() ? RawJobHandover::Cancelled : RawJobHandover::Refused;
        submission.error = cupsLastErrorString();
        return submission;
    }
    if (SendDocument(*connection, queueName.c_str(), submission.job, file)) {
        submission.handover = RawJobHandover::Queued;
        return submission;
    }
    const bool byUser = connection->Cancelled();
    submission.error = cupsLastErrorString();
    connection.reset();  // a server that stopped answering may still be reading from it
    const bool ended = EndJobWithin(queueName.c_str(), submission.job, kEndJobWaitMs);
    if (byUser) {
        submission.handover = ended ? RawJobHandover::Cancelled : RawJobHandover::CancelledMayRemain;
        return submission;
    }
    submission.handover = RawJobHandover::Refused;
    submission.job = 0;
    return submission;
}

namespace {

/// This user's jobs (or everyone's) on the queue, done or not, newest last.
struct JobList {
    JobList(std::string_view queue, bool mine)
    {
        const std::string name(queue);
        count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), mine ? 1 : 0, CUPS_WHICHJOBS_ALL);
        answered = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
        // The client library says so of a server it could not connect to.
        unreachable = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
    ~JobList() { cupsFreeJobs(count, jobs); }
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;
    std::span<const cups_job_t> All() const
    {
        return count > 0 ? std::span<const cups_job_t>(jobs, static_cast<std::size_t>(count))
                         : std::span<const cups_job_t>();
    }

    cups_job_t* jobs = nullptr;
    int count = 0;
    bool answered = false;  // the print system gave the list (perhaps an empty one)
    bool unreachable = false;  // nothing answered: the print server is down or cannot be reached
};

PrintJobState StateOf(ipp_jstate_t state)
{
    return state >= IPP_JSTATE_PENDING && state <= IPP_JSTATE_COMPLETED ? static_cast<PrintJobState>(state)
                                                                        : PrintJobState::Unknown;
}

/// What the queue last said while it worked on the job (a backend's or filter's error line),
/// whether it ever began to send the job on, and whether another print server has the job.
struct JobDetails {
    std::string message;
    std::string uuid;  // the job keeps it on the other print server it is handed to
    bool started = false;
    bool handedOn = false;
};

/// The reasons a queue gives while another print server has its job: that server's job states,
/// and the wait for that job to end.
bool SaysHandedOn(std::string_view reason)
{
    return reason.starts_with("cups-remote-") || reason == "cups-waiting-for-job-completed";
}

/// A queue whose device is another print server, reached over the network.
bool HandsJobsToPrintServer(std::string_view deviceUri)
{
    for (std::string_view scheme : {"ipp:", "ipps:", "http:", "https:"})
        if (deviceUri.starts_with(scheme))
            return true;
    return false;
}

JobDetails GetJobDetails(int job)
{
    char uri[HTTP_MAX_URI];
    (void)httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                           job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const kWanted[]
        = {"job-printer-state-message", "job-printer-state-reasons", "time-at-processing", "job-uuid"};
    (void)ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    JobDetails details;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT);
        attribute != nullptr && ippGetString(attribute, 0, nullptr) != nullptr)
        details.message = ippGetString(attribute, 0, nullptr);
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "job-uuid", IPP_TAG_URI);
        attribute != nullptr && ippGetString(attribute, 0, nullptr) != nullptr)
        details.uuid = ippGetString(attribute, 0, nullptr);
    // The time is "no value" until the queue starts on the job.
    details.started = ippFindAttribute(response, "time-at-processing", IPP_TAG_INTEGER) != nullptr;
    if (ipp_attribute_t* reasons = ippFindAttribute(response, "job-printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(reasons); ++i)
            if (const char* reason = ippGetString(reasons, i, nullptr);
                reason != nullptr && SaysHandedOn(reason))
                details.handedOn = true;
    ippDelete(response);
    return details;
}

/// The value of one of the named queue's options ("" when the print system would not say).
std::string QueueOption(std::string_view queue, const char* option)
{
    const std::string name(queue);
    std::string value;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr); dest != nullptr) {
        if (const char* said = cupsGetOption(option, dest->num_options, dest->options))
            value = said;
        cupsFreeDests(1, dest);
    }
    return value;
}

/// The device of the named queue: where it sends its jobs ("" when the print system would not say).
/// The options a device URI may end with ("?waitjob=false") are the print system's own, for the
/// program that sends the jobs there: the other print server knows its queue without them.
std::string DeviceOf(std::string_view queue)
{
    const std::string device = QueueOption(queue, "device-uri");
    return device.substr(0, device.find('?'));
}

/// A connection to the print server a queue's device names; a server that takes longer than
/// `waitMs` to answer is not waited for.
struct DeviceServer {
    DeviceServer(const std::string& device, int waitMs)
    {
        char scheme[32], user[256], host[256];
        int port = 0;
        if (!HandsJobsToPrintServer(device)
            || httpSeparateURI(HTTP_URI_CODING_ALL, device.c_str(), scheme, sizeof scheme, user, sizeof user,
                               host, sizeof host, &port, resource, sizeof resource)
                < HTTP_URI_STATUS_OK)
            return;
        const bool secure = std::string_view(scheme) == "ipps" || std::string_view(scheme) == "https";
        http = httpConnect2(host, port, nullptr, AF_UNSPEC,
                            secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1, waitMs,
                            nullptr);
        if (http != nullptr)
            httpSetTimeout(http, waitMs / 1000.0, nullptr, nullptr);
    }
    ~DeviceServer() { httpClose(http); }
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    http_t* http = nullptr;
    char resource[HTTP_MAX_URI] = "";  // the queue's path on that server
};

constexpr int kFarServerWaitMs = 3000;
// Whether the other server takes a connection at all: one on the network answers at once.
constexpr int kFarReachWaitMs = 1000;
constexpr auto kFarLook = std::chrono::milliseconds(100);

/// A job as the other print server its queue handed it to tells it.
struct FarJob {
    int id = 0;
    PrintJobState state = PrintJobState::Unknown;
    std::string message;  // what that server's queue said at the job
    bool started = false;  // that server's queue began sending it on
};

/// Looks on the server for the job with that uuid among its queue's jobs (`which` is "completed"
/// or "all"): nothing when the server did not answer; a job of id 0 when it answered without it.
std::optional<FarJob> FindFarJob(const DeviceServer& server, const std::string& device,
                                 const std::string& uuid, const char* which)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, device.c_str());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    static const char* const kWanted[]
        = {"job-id", "job-uuid", "job-state", "job-printer-state-message", "time-at-processing"};
    (void)ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    ipp_t* jobs = cupsDoRequest(server.http, request, server.resource);
    if (jobs == nullptr || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(jobs);
        return std::nullopt;
    }
    FarJob found;
    // Each job is a group of attributes of its own.
    std::string seenUuid;
    FarJob seen;
    const auto endGroup = [&] {
        if (seenUuid == uuid)
            found = std::move(seen);
        seenUuid.clear();
        seen = {};
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(jobs); attribute != nullptr;
         attribute = ippNextAttribute(jobs)) {
        const char* name = ippGetName(attribute);
        const char* text = ippGetString(attribute, 0, nullptr);
        if (name == nullptr)
            endGroup();
        else if (std::string_view(name) == "job-id")
            seen.id = ippGetInteger(attribute, 0);
        else if (std::string_view(name) == "job-uuid" && text != nullptr)
            seenUuid = text;
        else if (std::string_view(name) == "job-state")
            seen.state = StateOf(static_cast<ipp_jstate_t>(ippGetInteger(attribute, 0)));
        else if (std::string_view(name) == "job-printer-state-message" && text != nullptr)
            seen.message = text;
        else if (std::string_view(name) == "time-at-processing")
            // "no value" until that server's queue starts on the job
            seen.started = ippGetValueTag(attribute) == IPP_TAG_INTEGER;
    }
    endGroup();
    ippDelete(jobs);
    return found;
}

/// Asks the print server of the queue's device how the job with that uuid stands there: nothing
/// when the queue hands its jobs to no print server, or that server does not answer; a job of id 0
/// when it answers without the job.
std::optional<FarJob> AskFarPrintServer(std::string_view queue, const std::string& uuid)
{
    if (uuid.empty())
        return std::nullopt;
    const std::string device = DeviceOf(queue);
    const DeviceServer server(device, kFarServerWaitMs);
    if (server.http == nullptr)
        return std::nullopt;
    // A job followed there is asked for four times a second, and that server's queue may keep a
    // long history of ended jobs: those still to go are few. One that ends between the two
    // questions is among the ended ones at the second.
    std::optional<FarJob> job = FindFarJob(server, device, uuid, "not-completed");
    if (job && job->id == 0)
        job = FindFarJob(server, device, uuid, "completed");
    return job;
}

/// Cancels the job on the server as this user, as the queue here handed it over.
bool CancelJobThere(const DeviceServer& server, const std::string& device, int job)
{
    ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, device.c_str());
    (void)ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(server.http, request, server.resource));
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

/// The queue has seen the other print server it hands jobs to forget a job it had taken, as a
/// server set to keep no job history does once the job ends.
bool ForgetsFinishedJobs(std::string_view queue)
{
    return QueueOption(queue, "printer-state-reasons").find("cups-ipp-missing-job-history")
        != std::string::npos;
}

bool HasEnded(PrintJobState state)
{
    return state == PrintJobState::Canceled || state == PrintJobState::Aborted
        || state == PrintJobState::Completed;
}

/// Where a job that stands as `status` ends; nothing while it may still go out.
std::optional<PrintJobOutcome> Settled(const PrintJobStatus& status)
{
    switch (status.state) {
    case PrintJobState::Completed:
        return PrintJobOutcome::Completed;
    case PrintJobState::Held:
        return PrintJobOutcome::Held;
    case PrintJobState::Stopped:
        return PrintJobOutcome::Stopped;
    case PrintJobState::Canceled:
        return PrintJobOutcome::Canceled;
    case PrintJobState::Aborted:
        return PrintJobOutcome::Aborted;
    case PrintJobState::Unknown:
        return status.forgotten ? PrintJobOutcome::Forgotten : PrintJobOutcome::Lost;
    case PrintJobState::Pending:
    case PrintJobState::Processing:
        break;
    }
    // A job waiting on a stopped queue waits until someone starts the queue again.
    if (status.queueStopped)
        return PrintJobOutcome::Stopped;
    return std::nullopt;
}

}  // namespace

CZM_PrintJobWatch::CZM_PrintJobWatch(std::string_view queue, int job)
    : queue_(queue)
    , job_(job)
{ }

std::optional<PrintJobOutcome> CZM_PrintJobWatch::Wait(std::chrono::milliseconds interval,
                                                       const std::function<bool()>& keepWaiting)
{
    for (;;) {
        if (std::optional<PrintJobOutcome> outcome = followingFar_ ? LookFar() : LookHere())
            return outcome;
        if (!keepWaiting()) {
            if (wait_.wait == PrintJobWait::ServerUnreachable)
                return PrintJobOutcome::Unreachable;
            return std::nullopt;
        }
        std::this_thread::sleep_for(interval);
    }
}

std::optional<PrintJobOutcome> CZM_PrintJobWatch::LookHere()
{
    const PrintJobStatus status = GetPrintJobStatus(queue_, job_);
    if (status.unreachable) {
        // A print server that restarts keeps its jobs where they were: the job may still go out.
        wait_ = {PrintJobWait::ServerUnreachable, {}};
        return std::nullopt;
    }
    reason_ = PrintSystemClause(status.message);
    started_ = started_ || status.started;
    throughPrintServer_ = throughPrintServer_ || status.throughPrintServer;
    handingOver_ = handingOver_ || status.handingOver;
    if (!status.uuid.empty())
        uuid_ = status.uuid;
    wait_ = {};
    if (status.waitingForPrinter && CannotReachFarServer(status.message))
        wait_ = {PrintJobWait::Printer, reason_};
    else if (status.handingOver)
        wait_ = {PrintJobWait::HandingOver, reason_};
    std::optional<PrintJobOutcome> outcome = Settled(status);
    // A queue that hands its jobs to another print server is done with a job once that server has
    // it, or holds it: whether it was sent on is that server's to say.
    const bool farSays = outcome == PrintJobOutcome::Completed || outcome == PrintJobOutcome::Aborted
        || outcome == PrintJobOutcome::Canceled || outcome == PrintJobOutcome::Forgotten;
    if (outcome && farSays && !cancelledHere_ && !TellFarEnd(*outcome))
        return std::nullopt;
    return outcome;
}

bool CZM_PrintJobWatch::Cancel()
{
    cancelledHere_ = true;
    // The queue here has finished with a job followed on the other server: CancelFarJob ends it.
    if (followingFar_)
        return true;
    // A print server that keeps no job history forgets the job, uuid and all, once it is cancelled.
    if (std::string uuid = GetJobDetails(job_).uuid; !uuid.empty())
        uuid_ = std::move(uuid);
    return CancelPrintJob(job_);
}

std::optional<FarJobCancel> CZM_PrintJobWatch::CancelFarJob() const
{
    if (!handingOver_ && !started_)
        return std::nullopt;
    const std::string device = DeviceOf(queue_);
    if (!HandsJobsToPrintServer(device))
        return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFarServerWaitMs);
    // The queue here stops handing the job over once it has ended the job, or no longer lists it:
    // then the other server has the job or never will.
    for (PrintJobState state = GetPrintJobStatus(queue_, job_).state;
         state != PrintJobState::Unknown && !HasEnded(state) && std::chrono::steady_clock::now() < until;
         state = GetPrintJobStatus(queue_, job_).state)
        std::this_thread::sleep_for(kFarLook);
    const std::string& uuid = uuid_;
    const DeviceServer server(device, kFarServerWaitMs);
    // A server that takes no connection cannot have taken a job still being handed to it.
    if (server.http == nullptr)
        return started_ ? FarJobCancel::Failed : FarJobCancel::NoneThere;
    std::optional<FarJob> job = uuid.empty() ? std::nullopt : FindFarJob(server, device, uuid, "all");
    if (!job)
        return FarJobCancel::Failed;
    if (job->id == 0)
        // One the queue said the other server had is gone from its list: how it ended is not known.
        // A server that keeps no job history may have had it too, cut it and forgotten it.
        return started_ || ForgetsFinishedJobs(queue_) ? FarJobCancel::Failed : FarJobCancel::NoneThere;
    if (!HasEnded(job->state) && !CancelJobThere(server, device, job->id))
        return FarJobCancel::Failed;
    // That server may take a moment to stop its queue at the job: only a job seen ended counts.
    while (!HasEnded(job->state) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kFarLook);
        job = FindFarJob(server, device, uuid, "all");
        if (!job || job->id == 0)
            return FarJobCancel::Failed;
    }
    if (job->state == PrintJobState::Completed)
        return FarJobCancel::Finished;
    if (!HasEnded(job->state))
        return FarJobCancel::Failed;
    return job->started ? FarJobCancel::CancelledWhileSending : FarJobCancel::Cancelled;
}

bool CZM_PrintJobWatch::TellFarEnd(PrintJobOutcome& outcome)
{
    // This queue hears only that the other print server ended the job, not why, and under load it
    // was seen to count a job that server gave up as done. It counts one that server holds, or
    // has not sent on yet, as done too: nothing of that has been cut.
    const std::optional<FarJob> far = AskFarPrintServer(queue_, uuid_);
    if (!far || far->id == 0)
        return true;
    throughPrintServer_ = true;
    if (!HasEnded(far->state)) {
        followingFar_ = true;
        started_ = true;  // that server has the job: it has left this computer
        wait_ = {far->state == PrintJobState::Held ? PrintJobWait::FarHeld : PrintJobWait::FarQueue, {}};
        return false;
    }
    if (far->state == PrintJobState::Completed) {
        // A queue that keeps no job history forgot how it ended; that server knows.
        if (outcome == PrintJobOutcome::Forgotten)
            outcome = PrintJobOutcome::Completed;
        return true;
    }
    outcome = far->state == PrintJobState::Aborted ? PrintJobOutcome::Aborted : PrintJobOutcome::Canceled;
    if (!far->message.empty())
        reason_ = PrintSystemClause(far->message);
    return true;
}

std::optional<PrintJobOutcome> CZM_PrintJobWatch::LookFar()
{
    const std::optional<FarJob> far = AskFarPrintServer(queue_, uuid_);
    if (!far) {
        wait_ = {PrintJobWait::FarUnreachable, {}};
        return std::nullopt;
    }
    if (far->id == 0)
        return PrintJobOutcome::Forgotten;  // that server finished with it and kept no record
    reason_ = PrintSystemClause(far->message);
    switch (far->state) {
    case PrintJobState::Completed:
        return PrintJobOutcome::Completed;
    case PrintJobState::Aborted:
        return PrintJobOutcome::Aborted;
    case PrintJobState::Canceled:
        return PrintJobOutcome::Canceled;
    case PrintJobState::Held:
        wait_ = {PrintJobWait::FarHeld, {}};
        break;
    default:
        wait_ = {PrintJobWait::FarQueue, {}};
        break;
    }
    return std::nullopt;
}

bool CZM_PrintJobWatch::CannotReachFarServer(const std::string& said)
{
    // The queue says as much once it has connected to that server as while it cannot reach it.
    if (said != checkedSaying_) {
        checkedSaying_ = said;
        farServerAnswered_ = DeviceServer(DeviceOf(queue_), kFarReachWaitMs).http != nullptr;
    }
    return !farServerAnswered_;
}

std::optional<PrintJobWaitNote> CZM_PrintJobWatch::ChangedWait()
{
    if (wait_ == toldWait_)
        return std::nullopt;
    toldWait_ = wait_;
    return wait_;
}

std::string PrintSystemClause(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

int NewestPrintJob(std::string_view queue)
{
    int newest = 0;
    const JobList jobs(queue, false);
    for (const cups_job_t& job : jobs.All())
        newest = std::max(newest, job.id);
    return newest;
}

int PrintJobAfter(std::string_view queue, int after, std::string_view title)
{
    int first = 0;
    const JobList jobs(queue, true);
    for (const cups_job_t& job : jobs.All())
        if (job.id > after && (first == 0 || job.id < first)
            && (job.title != nullptr ? job.title : "") == title)
            first = job.id;
    return first;
}

PrintJobStatus GetPrintJobStatus(std::string_view queue, int job)
{
    PrintJobStatus status;
    const JobList jobs(queue, true);
    for (const cups_job_t& listed : jobs.All())
        if (listed.id == job)
            status.state = StateOf(listed.state);
    if (status.state == PrintJobState::Unknown) {
        status.forgotten = jobs.answered;
        status.unreachable = jobs.unreachable;
        return status;
    }
    const std::string name(queue);
    bool throughPrintServer = false;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr); dest != nullptr) {
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        status.queueStopped = state != nullptr && std::string_view(state) == "5";
        const char* device = cupsGetOption("device-uri", dest->num_options, dest->options);
        throughPrintServer = device != nullptr && HandsJobsToPrintServer(device);
        if (const char* said = cupsGetOption("printer-state-message", dest->num_options, dest->options);
            status.queueStopped && said != nullptr)
            status.message = said;
        cupsFreeDests(1, dest);
    }
    JobDetails details = GetJobDetails(job);
    status.throughPrintServer = throughPrintServer;
    status.uuid = std::move(details.uuid);
    // Another print server takes the whole job before its own queue sends any of it on: until it
    // has the job, nothing of it has left this computer.
    status.started = details.started && (!throughPrintServer || details.handedOn);
    status.waitingForPrinter = status.state == PrintJobState::Processing && throughPrintServer
        && !details.handedOn && !details.message.empty();
    status.handingOver = details.started && throughPrintServer && !details.handedOn;
    if (!details.message.empty())
        status.message = std::move(details.message);
    return status;
}

bool CancelPrintJob(int job)
{
    return cupsCancelJob2(CUPS_HTTP_DEFAULT, nullptr, job, 0) == IPP_STATUS_OK;
}

std::string LastPrintSystemRefusal()
{
    return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? cupsLastErrorString() : std::string();
}

std::map<std::string, std::string, std::less<>> PrintQueueDefaults(std::string_view queue,
                                                                   std::span<const char* const> names)
{
    // The print server's own defaults, as "NAME-default" attributes of the queue: the user's
    // saved options, which the client library would merge in, reach a job only through programs
    // that apply them themselves.
    std::vector<std::string> wanted;
    wanted.reserve(names.size());
    for (const char* name : names)
        wanted.push_back(std::string(name) + "-default");
    std::vector<const char*> keywords;
    keywords.reserve(wanted.size());
    for (const std::string& name : wanted)
        keywords.push_back(name.c_str());
    char uri[HTTP_MAX_URI];
    const std::string name(queue);
    (void)httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                           "/printers/%s", name.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    (void)ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    (void)ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        static_cast<int>(keywords.size()), nullptr, keywords.data());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::map<std::string, std::string, std::less<>> options;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (ipp_attribute_t* attribute = ippFindAttribute(response, keywords[i], IPP_TAG_ZERO)) {
            char value[256] = "";
            (void)ippAttributeString(attribute, value, sizeof value);
            options.emplace(names[i], value);
        }
    }
    ippDelete(response);
    return options;
}
