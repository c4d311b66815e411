// CZM_NetworkServerHost: the main window's side of the mobile cut-job server. It keeps the
// receiver that everything a signed-in peer sends goes to, has the server ask new peers for the
// server password when the preferences require one, serves the server's socket from the window's event loop,
// and hands each received cut job to the cut flow once the server is idle again. It also starts the sending
// server through which jobs go to the cut services of other computers. The servers end with the host.
#pragma once

#include "cutting/network/local_network_server.h"
#include "cutting/network/talvo_local_network_receiver.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZM_Preferences;
class CZM_TalvoCutter;
class QTimer;

class CZM_NetworkServerHost {
public:
    /// Runs one received job: the cutter the sender named, the model it asked for (empty for
    /// the cutter's own) and its output, block by block.
    using CutJobHandler = std::function<void(CZM_TalvoCutter& cutter, const std::string& model,
                                             std::vector<std::string> blocks)>;

    CZM_NetworkServerHost(CZM_Preferences& preferences, CutJobHandler cutJob,
                          CZM_LocalNetworkServerBonjour::Options options = {});
    ~CZM_NetworkServerHost();
    CZM_NetworkServerHost(const CZM_NetworkServerHost&) = delete;
    CZM_NetworkServerHost& operator=(const CZM_NetworkServerHost&) = delete;

    /// With `publish`, starts the server (making it on first use) and begins serving it; without,
    /// only hooks a server that exists already. True when the server runs.
    bool Start(bool publish);
    void Stop();
    bool IsRunning() const;
    /// Starts looking for the cut services of other computers, which a cutter connected over the
    /// local network sends its jobs to; false when no browser could be started.
    bool BrowseCutServices();
    /// The password options of the preferences changed; peers that connect from now on are asked
    /// for the new password.
    void ApplyPreferences();
    /// Received jobs wait while `busy` answers true (the user's own cut is under way), instead
    /// of being handed to a cut flow that would refuse them.
    void SetCutterBusy(std::function<bool()> busy) { cutterBusy_ = std::move(busy); }

    /// Serves the socket once without waiting, then runs a job that arrived; the window's timer
    /// calls it. While received jobs wait for the cutter, the socket is left unread.
    void Serve();

private:
    struct PendingJob {
        CZM_TalvoCutter* cutter = nullptr;
        std::string model;
        std::vector<std::string> blocks;
    };

    void OnCommand(std::unique_ptr<CZM_TalvoLocalNetworkCommand> command);

    CZM_Preferences& preferences_;
    CutJobHandler cutJob_;
    std::function<bool()> cutterBusy_;
    CZM_LocalNetworkServerBonjour::Options options_;
    CZM_TalvoLocalNetworkReceiver receiver_;
    std::deque<PendingJob> pending_;
    std::unique_ptr<QTimer> timer_;
    bool serving_ = false;  // a job runs its own event loop; the socket is not served from inside it
};
