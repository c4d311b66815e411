// CZM_NetworkServerHost: the main window's side of the mobile cut-job server. It keeps the
// receiver that everything a signed-in peer sends goes to, has the server ask new peers for the
// server password when the preferences require one, serves the server's socket from the window's event loop,
// and hands each received cut job to the cut flow once the server is idle again. It also starts the sending
// server through which jobs go to the cut services of other computers. The servers end with the host.
// A cutter that cannot be found is told once: the jobs for it that follow are dropped for a while
// and then tried again without a word, until one reaches it. Such a retry first reaches for the
// cutter on a thread of its own, with no window: a cutter that has gone holds neither the window
// nor the user, and only a cutter that answers gets the job through the cut flow.
#pragma once

#include "cutting/network/local_network_server.h"
#include "cutting/network/talvo_local_network_receiver.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZM_Preferences;
class CZM_TalvoProgress;
class CZM_TalvoCutter;
class QTimer;

class CZM_NetworkServerHost {
public:
    enum class JobOutcome { Done, CutterNotFound };
    /// Runs one received job: the cutter the sender named, the model it asked for (empty for
    /// the cutter's own) and its output, block by block. With `tellCutterNotFound` false, a
    /// cutter that cannot be found is not told again.
    using CutJobHandler = std::function<JobOutcome(CZM_TalvoCutter& cutter, const std::string& model,
                                                   std::vector<std::string> blocks, bool tellCutterNotFound)>;

    /// Made on the window's thread for a retry of a job for the cutter, on the model the job
    /// names (empty for the cutter's own); run on a thread of its own, where it tries to reach
    /// the cutter and answers whether it did. A cancel on the progress record ends its wait.
    using ReachCheck = std::function<bool(CZM_TalvoProgress& cancel)>;
    using ReachHandler = std::function<ReachCheck(CZM_TalvoCutter& cutter, const std::string& model)>;

    /// How long the jobs for a cutter that was not found are dropped before the next is tried:
    /// a peer that keeps sending must not bring up one message after another, nor keep the
    /// window busy trying.
    static constexpr std::chrono::milliseconds kNotFoundHold {15000};

    CZM_NetworkServerHost(CZM_Preferences& preferences, CutJobHandler cutJob,
                          CZM_LocalNetworkServerBonjour::Options options = {});
    ~CZM_NetworkServerHost();
    CZM_NetworkServerHost(const CZM_NetworkServerHost&) = delete;
    CZM_NetworkServerHost& operator=(const CZM_NetworkServerHost&) = delete;

    /// With `publish`, starts the server (making it on first use) and begins serving it; without,
    /// only hooks a server that exists already. True when the server runs.
    bool Start(bool publish);
    /// Why the last Start with `publish` did not start the server; None once it ran.
    ServerStartFailure StartFailure() const { return startFailure_; }
    void Stop();
    bool IsRunning() const;
    /// The name senders find the running server under; empty when it is not running or not
    /// published.
    std::string ServiceName() const;
    /// Starts looking for the cut services of other computers, which a cutter connected over the
    /// local network sends its jobs to; false when no browser could be started.
    bool BrowseCutServices();
    /// The password options of the preferences changed; peers that connect from now on are asked
    /// for the new password.
    void ApplyPreferences();
    /// Received jobs wait while `busy` answers true (the user's own cut is under way), instead
    /// of being handed to a cut flow that would refuse them.
    void SetCutterBusy(std::function<bool()> busy) { cutterBusy_ = std::move(busy); }
    void SetNotFoundHold(std::chrono::milliseconds hold) { notFoundHold_ = hold; }
    /// How a retry for a cutter already told missing reaches for it first; without one, the
    /// retry goes straight to the cut flow.
    void SetReachHandler(ReachHandler reach) { reach_ = std::move(reach); }
    /// The reach check of the cut flow's own connection: the cutter's device opens the connection
    /// a received job goes through and closes it again, that of the model the job names. None for
    /// a model the cutter does not have.
    static ReachCheck ReachThroughConnection(CZM_TalvoCutter& cutter, const std::string& model);

    /// Serves the socket once without waiting, then runs a job that arrived; the window's timer
    /// calls it. While received jobs wait for the cutter, the socket is left unread.
    void Serve();

private:
    struct PendingJob {
        CZM_TalvoCutter* cutter = nullptr;
        std::string model;
        std::vector<std::string> blocks;
    };

    /// A cutter that was not found, and until when its jobs are dropped.
    struct NotFound {
        CZM_TalvoCutter* cutter = nullptr;
        std::chrono::steady_clock::time_point retryAt;
    };

    /// A retry waiting for its reach check, which runs on a thread of its own.
    struct Reaching;

    void OnCommand(std::unique_ptr<CZM_TalvoLocalNetworkCommand> command);
    /// Runs the job, or for a cutter already told missing, first reaches for it off the thread.
    void StartJob(PendingJob job);
    void RunJob(PendingJob job);
    /// Runs the job of a finished reach check whose cutter answered; holds the cutter off again
    /// when it did not. Nothing while the check runs.
    void FinishReaching();
    /// Ends a reach check under way without waiting for its cutter.
    void StopReaching();
    /// The cutter was not found again: its jobs are dropped for another hold.
    void HoldOff(CZM_TalvoCutter* cutter);
    std::vector<NotFound>::iterator FindNotFound(const CZM_TalvoCutter* cutter);
    /// The cutter was not found and its jobs are still dropped.
    bool IsHeldOff(const CZM_TalvoCutter* cutter);

    CZM_Preferences& preferences_;
    CutJobHandler cutJob_;
    std::function<bool()> cutterBusy_;
    CZM_LocalNetworkServerBonjour::Options options_;
    CZM_TalvoLocalNetworkReceiver receiver_;
    std::deque<PendingJob> pending_;
    std::vector<NotFound> notFound_;  // cutters not found since a job last reached them
    std::chrono::milliseconds notFoundHold_ = kNotFoundHold;
    ReachHandler reach_;
    std::unique_ptr<Reaching> reaching_;
    std::unique_ptr<QTimer> timer_;
    ServerStartFailure startFailure_ = ServerStartFailure::None;
    bool serving_ = false;  // a job runs its own event loop; the socket is not served from inside it
};
