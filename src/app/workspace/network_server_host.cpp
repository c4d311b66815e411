#include "app/workspace/network_server_host.h"

#include "cutting/cutters/cutter.h"
#include "cutting/devices/device.h"
#include "cutting/network/wifi_server_settings.h"
#include "foundation/preferences/preferences.h"
#include "foundation/progress/talvo_progress.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace {
/// How often the socket is looked at, milliseconds: quick enough that a job starts at once.
constexpr int kServeInterval = 100;
/// The jobs held for the cutter at a time. A sender sends one job and leaves; a peer that sends
/// more before they are cut is flooding, and its jobs past these are dropped, not kept for hours
/// of cutting.
constexpr std::size_t kMaxWaitingJobs = 4;
}  // namespace

struct CZM_NetworkServerHost::Reaching {
    PendingJob job;
    CZM_TalvoProgress cancel;
    std::atomic<bool> done {false};
    bool reached = false;  // written by the thread before `done`
    std::thread thread;
};

CZM_NetworkServerHost::CZM_NetworkServerHost(CZM_Preferences& preferences, CutJobHandler cutJob,
                                             CZM_LocalNetworkServerBonjour::Options options)
    : preferences_(preferences)
    , cutJob_(std::move(cutJob))
    , options_(std::move(options))
{
    receiver_.SetCallback(
        [this](std::unique_ptr<CZM_TalvoLocalNetworkCommand> command) { OnCommand(std::move(command)); });
    ApplyPreferences();
}

CZM_NetworkServerHost::~CZM_NetworkServerHost()
{
    StopReaching();
    // The servers' events call into this host, so they end with it.
    if (CZM_LocalNetworkServerBonjour* server = GetMobileServer()) {
        server->SetCallbacks({});
    }
    DeleteLocalNetworkServers();
}

bool CZM_NetworkServerHost::BrowseCutServices()
{
    return CreateSendingServer(options_);
}

bool CZM_NetworkServerHost::Start(bool publish)
{
    startFailure_ = ServerStartFailure::None;
    if (publish && !CZM_WifiServerSettings::StartServer(options_, &startFailure_)) {
        return false;
    }
    CZM_LocalNetworkServerBonjour* server = GetMobileServer();
    if (server == nullptr) {
        return false;
    }
    ApplyPreferences();
    AttachReceiver(*server, receiver_);
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Serve(); });
    }
    timer_->start(kServeInterval);
    return server->IsRunning();
}

void CZM_NetworkServerHost::Stop()
{
    CZM_WifiServerSettings::StopServer();
    if (timer_) {
        timer_->stop();
    }
    receiver_.Reset();
    StopReaching();
    pending_.clear();  // a stopped server cuts nothing more, now or when it starts again
    notFound_.clear();  // a server started again tells a missing cutter again
}

bool CZM_NetworkServerHost::IsRunning() const
{
    const CZM_LocalNetworkServerBonjour* server = GetMobileServer();
    return server != nullptr && server->IsRunning();
}

std::string CZM_NetworkServerHost::ServiceName() const
{
    const CZM_LocalNetworkServerBonjour* server = GetMobileServer();
    return server != nullptr ? server->GetServiceName() : std::string();
}

void CZM_NetworkServerHost::ApplyPreferences()
{
    CZM_LocalNetworkServerBonjour* server = GetMobileServer();
    if (server == nullptr) {
        return;
    }
    CZM_WifiServerSettings settings;
    settings.Load(preferences_);
    settings.ApplyTo(server->SignInGate());
}

void CZM_NetworkServerHost::Serve()
{
    if (serving_) {
        return;
    }
    serving_ = true;
    // While jobs wait, nothing more is read: the sender's next bytes wait in its connection.
    if (CZM_LocalNetworkServerBonjour* server = GetMobileServer(); server != nullptr && pending_.empty()) {
        (void)server->ProcessEvents(0);
    }
    // One job per pass: the next waits until this one's progress window has closed, and all wait
    // while the user's own cut runs (its windows run this timer too).
    const bool userCuts = cutterBusy_ && cutterBusy_();
    if (reaching_) {
        // The user's own cut may choose another model of the cutter being reached for: the
        // retry gives way, and the cutter counts as not found again.
        if (userCuts) {
            reaching_->cancel.SetCancelled(true);
        }
        FinishReaching();
    } else if (!pending_.empty() && cutJob_ && !userCuts) {
        PendingJob job = std::move(pending_.front());
        pending_.pop_front();
        if (!IsHeldOff(job.cutter)) {
            StartJob(std::move(job));
        }
    }
    serving_ = false;
}

void CZM_NetworkServerHost::StartJob(PendingJob job)
{
    // A cutter told missing may still not answer, and one that drops the request holds the
    // connect for its whole time limit: the retry first reaches for it where no window waits.
    if (!reach_ || FindNotFound(job.cutter) == notFound_.end()) {
        RunJob(std::move(job));
        return;
    }
    ReachCheck check = reach_(*job.cutter, job.model);
    if (!check) {
        RunJob(std::move(job));
        return;
    }
    reaching_ = std::make_unique<Reaching>();
    reaching_->job = std::move(job);
    Reaching& reaching = *reaching_;
    reaching.thread = std::thread([&reaching, check = std::move(check)] {
        reaching.reached = check(reaching.cancel);
        reaching.done = true;
    });
}

CZM_NetworkServerHost::ReachCheck CZM_NetworkServerHost::ReachThroughConnection(CZM_TalvoCutter& cutter,
                                                                                const std::string& model)
{
    // A job for another model of the cutter reaches through that model's connection, seen as
    // current by the check's thread alone: the window's thread keeps the user's model.
    const std::string other = model != cutter.GetModelName() ? model : std::string();
    if (!other.empty() && !cutter.HasModel(other)) {
        return {};
    }
    std::shared_ptr<CZM_TalvoDevice> device = cutter.CreateDevice();
    if (!device) {
        return {};
    }
    return [device, &cutter, other](CZM_TalvoProgress& cancel) {
        const CZM_TalvoCutter::ThreadModel chosen(cutter, other);
        return device->ReachThroughConnection(&cutter, &cancel);
    };
}

void CZM_NetworkServerHost::FinishReaching()
{
    if (!reaching_ || !reaching_->done) {
        return;
    }
    reaching_->thread.join();
    std::unique_ptr<Reaching> reaching = std::move(reaching_);
    if (!reaching->reached || reaching->cancel.Cancelled()) {
        HoldOff(reaching->job.cutter);
        return;
    }
    RunJob(std::move(reaching->job));
}

void CZM_NetworkServerHost::StopReaching()
{
    if (!reaching_) {
        return;
    }
    reaching_->cancel.SetCancelled(true);
    // A check that waits on a cut service that has gone would hold the window, and a quit, for
    // the whole of its time limit.
    CZM_LocalNetworkBrowser* sending = GetLocalNetworkServers().sendingServer;
    if (sending != nullptr) {
        sending->GiveUpWaits(true);
    }
    reaching_->thread.join();
    if (sending != nullptr) {
        sending->GiveUpWaits(false);
    }
    reaching_.reset();
}

void CZM_NetworkServerHost::RunJob(PendingJob job)
{
    CZM_TalvoCutter* cutter = job.cutter;
    // A cutter already told missing is tried again without a word; the user knows.
    const bool told = FindNotFound(cutter) != notFound_.end();
    const JobOutcome outcome = cutJob_(*cutter, job.model, std::move(job.blocks), !told);
    const auto standing = FindNotFound(cutter);
    if (outcome != JobOutcome::CutterNotFound) {
        if (standing != notFound_.end()) {
            notFound_.erase(standing);
        }
        return;
    }
    // The clock starts once the message is answered, so the user gets the window back first.
    HoldOff(cutter);
}

void CZM_NetworkServerHost::HoldOff(CZM_TalvoCutter* cutter)
{
    const auto retryAt = std::chrono::steady_clock::now() + notFoundHold_;
    if (const auto standing = FindNotFound(cutter); standing == notFound_.end()) {
        notFound_.push_back({cutter, retryAt});
    } else {
        standing->retryAt = retryAt;
    }
    std::erase_if(pending_, [cutter](const PendingJob& waiting) { return waiting.cutter == cutter; });
}

std::vector<CZM_NetworkServerHost::NotFound>::iterator
CZM_NetworkServerHost::FindNotFound(const CZM_TalvoCutter* cutter)
{
    return std::ranges::find(notFound_, cutter, &NotFound::cutter);
}

bool CZM_NetworkServerHost::IsHeldOff(const CZM_TalvoCutter* cutter)
{
    const auto standing = FindNotFound(cutter);
    return standing != notFound_.end() && std::chrono::steady_clock::now() < standing->retryAt;
}

void CZM_NetworkServerHost::OnCommand(std::unique_ptr<CZM_TalvoLocalNetworkCommand> command)
{
    // Connections sign in before their bytes reach the receiver; only cut jobs reach the cutter,
    // and a job whose session named no cutter of the user's list has nowhere to go.
    if (command->GetKind() != CZM_TalvoLocalNetworkCommand::kCutJob) {
        return;
    }
    const auto& job = static_cast<const CZM_TalvoLocalNetworkCommand_CutJob&>(*command);
    if (job.GetCutter() == nullptr || job.GetBlocks().empty() || pending_.size() >= kMaxWaitingJobs
        || IsHeldOff(job.GetCutter())) {
        return;
    }
    PendingJob pending {job.GetCutter(), job.GetModelName(), {}};
    for (const std::vector<std::uint8_t>& block : job.GetBlocks()) {
        pending.blocks.emplace_back(block.begin(), block.end());
    }
    pending_.push_back(std::move(pending));
}
