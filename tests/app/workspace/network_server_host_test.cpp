/*
 * Runs the server on the loopback address, sends it cut jobs as another device would, and checks
 * which of them reach the job handler, when, and with what. Socket traffic and job handling go on
 * only while a test calls ServeOnce or its parts, so the tests decide the pace. The handler set in
 * MakeHost logs each job in jobs and told, and cutterFound decides its answer. The later tests
 * cover a missing cutter: how often it is told, the check that reaches for it on another thread,
 * and how quickly a stop or a quit ends that check.
 */
#include "app/workspace/network_server_host.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/network/talvo_local_network_receiver.h"
#include "foundation/preferences/preferences.h"
#include "foundation/progress/talvo_progress.h"

#include "../../cutting/transports/loopback_listener.h"
#include "cutting/network/local_network_sign_in.h"
#include "support/loopback_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Sender = marlo::test::LoopbackPeer;

// A job as the handler received it. The cutter is not owned: it is the one in the host's cutter
// list, here the fixture's own.
struct ReceivedJob {
    CZM_TalvoCutter* cutter;
    std::string model;
    std::vector<std::string> blocks;
};

class NetworkServerHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        CZM_TalvoCutterGroup* list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        ASSERT_NE(list, nullptr);
        // The list is global and keeps the address of the fixture's cutter, so TearDown has to
        // delete the groups before that cutter goes.
        ASSERT_TRUE(list->AddCutter(&ostral));
        // A password is asked for by default. Tests about other matters turn it off before they
        // make the host.
        preferences.serverAsksPassword = true;
        preferences.serverPassword = CZM_String("mat-42");
    }
    void TearDown() override
    {
        // The host goes first, while the servers and the cutter list it works with still exist.
        host.reset();
        DeleteLocalNetworkServers();
        DeleteCutterGroups();
    }

    // Makes the host without starting it, so a test can still set its hold time or handlers.
    // Preferences changed after the start count only once ApplyPreferences is called.
    void MakeHost()
    {
        CZM_LocalNetworkServerBonjour::Options options;
        // Without a publisher nothing is announced on the network, and the loopback address keeps
        // other computers out of the test.
        options.makePublisher = nullptr;
        options.listenAddress = "127.0.0.1";
        host = std::make_unique<CZM_NetworkServerHost>(
            preferences,
            [this](CZM_TalvoCutter& cutter, const std::string& model, std::vector<std::string> blocks,
                   bool tellCutterNotFound) {
                // Every call is logged, whether or not the cutter is then reported as found, so
                // the size of jobs counts attempts and not successful cuts.
                jobs.push_back({&cutter, model, std::move(blocks)});
                told.push_back(tellCutterNotFound);
                return cutterFound ? CZM_NetworkServerHost::JobOutcome::Done
                                   : CZM_NetworkServerHost::JobOutcome::CutterNotFound;
            },
            std::move(options));
    }

    /// Serves the socket long enough for what a sender wrote to arrive.
    void ServeAWhile()
    {
        for (int pass = 0; pass < 20; ++pass)
            ServeOnce();
    }

    // One whole message with two data elements, which the handler gets as the blocks IN; and PD;
    // in that order.
    static std::string CutJob()
    {
        return FormatLocalNetworkMessage("cutjob",
                                         "<xml><talvo_cut_session><cutter company=\"ostral\" />"
                                         "<data c=\"SU47\" /><data c=\"UEQ7\" />"
                                         "</talvo_cut_session></xml>");
    }
    /// Answers the server's greeting with the password; false when it asked for none.
    bool SignIn(Sender& sender, std::string_view password)
    {
        std::optional<CZM_SignInChallenge> challenge;
        bool broken = false;
        (void)sender.ReceiveUntil([this] { ServeOnce(); },
                                  [&](const std::string& received) {
                                      // The wait ends on a complete greeting or on a broken one.
                                      // The server is served meanwhile from this same thread, or
                                      // no greeting would ever come.
                                      challenge = ReadGreeting(received, broken);
                                      return challenge || broken;
                                  });
        if (!challenge || !challenge->AsksPassword()) {
            return false;
        }
        // The reply is made from the password and this connection's challenge. Returning true
        // means only that the reply was sent: a wrong password gives true as well, and the refusal
        // shows later as a closed connection.
        sender.Send(SignInMessage(password, *challenge));
        return true;
    }
    // The socket is read first and the host served second, so a job that arrives in this pass can
    // be handed on in the same pass.
    void ServeOnce()
    {
        (void)GetMobileServer()->ProcessEvents(10);
        host->Serve();
    }

    CZM_TalvoCutter_Ostral ostral;
    CZM_Preferences preferences;
    std::unique_ptr<CZM_NetworkServerHost> host;
    std::vector<ReceivedJob> jobs;
    // Runs in step with jobs: told[n] belongs to jobs[n], unless a test clears one of them.
    std::vector<bool> told;  // per job run: whether a missing cutter was to be told
    // Read at each job, so a test can make the cutter vanish or come back while the server runs.
    bool cutterFound = true;
};

TEST_F(NetworkServerHost, WithoutPublishingNoServerIsMade)
{
    MakeHost();
    // Start also gives false here, so its result tells whether a server is running.
    EXPECT_FALSE(host->Start(false));
    EXPECT_EQ(GetMobileServer(), nullptr);
    EXPECT_FALSE(host->IsRunning());
}

TEST_F(NetworkServerHost, JobsComeOnlyFromASenderThatSignedInWithThePassword)
{
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    ASSERT_TRUE(host->IsRunning());
    {
        Sender wrong(GetMobileServer()->GetPort());
        ASSERT_TRUE(SignIn(wrong, "wrong"));
        wrong.Send(CutJob());
        // The job was sent right behind the wrong reply. The server has to close the connection
        // without running it.
        EXPECT_TRUE(wrong.ClosedByServer([this] { ServeOnce(); }));
    }
    EXPECT_TRUE(jobs.empty());

    Sender sender(GetMobileServer()->GetPort());
    ASSERT_TRUE(SignIn(sender, "mat-42"));
    sender.Send(CutJob());
    ServeAWhile();
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_EQ(jobs[0].cutter, &ostral);
    EXPECT_EQ(jobs[0].blocks, (std::vector<std::string> {"IN;", "PD;"}));
}

TEST_F(NetworkServerHost, AChangedPasswordAppliesToSendersThatConnectAfterIt)
{
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    preferences.serverAsksPassword = false;
    host->ApplyPreferences();
    {
        Sender unsigned_(GetMobileServer()->GetPort());
        // This sender never answers a greeting, and its job is taken because the password was
        // turned off before it connected.
        unsigned_.Send(CutJob());
        ServeAWhile();
    }
    EXPECT_EQ(jobs.size(), 1U);

    preferences.serverAsksPassword = true;
    preferences.serverPassword = CZM_String("new-mat");
    host->ApplyPreferences();
    ServeAWhile();
    {
        Sender old(GetMobileServer()->GetPort());
        ASSERT_TRUE(SignIn(old, "mat-42"));
        // The old password no longer signs in, so this job must not be counted.
        old.Send(CutJob());
        EXPECT_TRUE(old.ClosedByServer([this] { ServeOnce(); }));
    }
    Sender current(GetMobileServer()->GetPort());
    ASSERT_TRUE(SignIn(current, "new-mat"));
    current.Send(CutJob());
    ServeAWhile();
    // One job came while no password was asked and one with the new password. The refused sender
    // added none.
    EXPECT_EQ(jobs.size(), 2U);
}

TEST_F(NetworkServerHost, AFloodOfJobsKeepsOnlyAFewWaitingAndAStopDropsThem)
{
    preferences.serverAsksPassword = false;
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    std::string flood;
    for (int i = 0; i < 50; ++i)
        flood += CutJob();
    {
        Sender sender(GetMobileServer()->GetPort());
        sender.Send(flood);
        // Sixty passes would be enough to run all fifty jobs one by one, so a low count means that
        // the rest were dropped and not just late.
        for (int pass = 0; pass < 60; ++pass)
            ServeOnce();
    }
    EXPECT_EQ(jobs.size(), 4U) << "the first and the three held behind it";

    // This clears only the test's own record. The host's waiting jobs are not touched.
    jobs.clear();
    Sender sender(GetMobileServer()->GetPort());
    sender.Send(flood);
    // The loop ends as soon as one job has run, so that others of the flood are still waiting when
    // the server stops.
    for (int pass = 0; pass < 200 && jobs.empty(); ++pass)
        ServeOnce();
    ASSERT_EQ(jobs.size(), 1U);
    host->Stop();
    ASSERT_TRUE(host->Start(true));
    // The new run gets time to cut anything left over, and the count must stay at one.
    ServeAWhile();
    EXPECT_EQ(jobs.size(), 1U) << "the jobs held when the server stopped are not cut";
}

TEST_F(NetworkServerHost, JobsKeepTheModelsTheyNameAndADroppedJobLeavesTheUsersModel)
{
    preferences.serverAsksPassword = false;
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    const std::string users = ostral.GetModelName();
    // Builds a job for a given model. With empty data the job has nothing to cut.
    const auto job = [](std::string_view model, std::string_view data) {
        return FormatLocalNetworkMessage("cutjob",
                                         "<xml><talvo_cut_session><cutter company=\"ostral\" model=\""
                                             + std::string(model) + "\" />" + std::string(data)
                                             + "</talvo_cut_session></xml>");
    };
    {
        // One write, so that every job arrives in one pass before the first is cut.
        Sender sender(GetMobileServer()->GetPort());
        sender.Send(job("Kestra K-24", "<data c=\"SU47\" />") + job("Lunor L3-14", "")
                    + job("Pradi P6-28", "<data c=\"UEQ7\" />"));
        ServeAWhile();
    }
    // The middle job has no data and is dropped before the handler sees it.
    ASSERT_EQ(jobs.size(), 2U);
    // Each job keeps its own model while it waits. Were the model set on the cutter as a job
    // arrives, the last one would win for all of them.
    EXPECT_EQ(jobs[0].model, "Kestra K-24");
    EXPECT_EQ(jobs[0].blocks, (std::vector<std::string> {"IN;"}));
    EXPECT_EQ(jobs[1].model, "Pradi P6-28");
    EXPECT_EQ(ostral.GetModelName(), users) << "the job with nothing to cut chose no model";
}

TEST_F(NetworkServerHost, AJobThatArrivesWhileTheUsersCutRunsWaitsForIt)
{
    preferences.serverAsksPassword = false;
    MakeHost();
    bool busy = true;
    // The host asks this each time it serves, so clearing busy later needs no further call.
    host->SetCutterBusy([&busy] { return busy; });
    ASSERT_TRUE(host->Start(true));
    {
        Sender sender(GetMobileServer()->GetPort());
        sender.Send(CutJob());
        ServeAWhile();
    }
    // The sender has already gone, yet its job stays held and is neither run nor lost.
    EXPECT_TRUE(jobs.empty());
    busy = false;
    ServeOnce();
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_EQ(jobs[0].blocks, (std::vector<std::string> {"IN;", "PD;"}));
}

TEST_F(NetworkServerHost, AMissingCutterIsToldOnceWhileAPeerKeepsSending)
{
    preferences.serverAsksPassword = false;
    cutterFound = false;
    MakeHost();
    host->SetNotFoundHold(std::chrono::milliseconds(400));
    ASSERT_TRUE(host->Start(true));
    Sender sender(GetMobileServer()->GetPort());
    const auto keepSending = [&](std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            // Two jobs at a time keep one waiting behind the one that fails, so a host without a
            // hold would try them in a row.
            sender.Send(CutJob() + CutJob());
            ServeOnce();
        }
    };

    // The first job tells; those that follow within the hold are dropped, those after it are
    // tried without a word.
    keepSending(std::chrono::milliseconds(1000));
    // With a hold of 400 ms, tries fall at about 0, 400 and 800 ms of the 1000 ms, three in all.
    // The bounds of 2 and 4 leave room for a slow machine.
    ASSERT_GE(jobs.size(), 2U);
    EXPECT_LE(jobs.size(), 4U) << "jobs for the missing cutter were tried one after another";
    EXPECT_TRUE(told[0]);
    EXPECT_EQ(std::count(told.begin(), told.end(), true), 1);

    // Once a job reaches the cutter, its next failure is told again.
    cutterFound = true;
    keepSending(std::chrono::milliseconds(500));
    // The first job to find the cutter again is still a silent retry. The success resets that, so
    // the jobs after it carry true once more.
    ASSERT_TRUE(told.back()) << "a found cutter took many jobs";
    cutterFound = false;
    // Marks where the third round starts in told, so that its failures are counted apart from the
    // earlier ones.
    const std::size_t before = told.size();
    // The span is shorter than the 400 ms hold, so the first failure is told and what follows it
    // falls within the hold.
    keepSending(std::chrono::milliseconds(300));
    ASSERT_GT(told.size(), before);
    EXPECT_TRUE(told[before]);
    EXPECT_EQ(std::count(told.begin() + static_cast<std::ptrdiff_t>(before), told.end(), true), 1);
}

TEST_F(NetworkServerHost, ARetryReachesForAMissingCutterOffTheWindowsThreadFirst)
{
    preferences.serverAsksPassword = false;
    cutterFound = false;
    MakeHost();
    host->SetNotFoundHold(std::chrono::milliseconds(100));
    // Both are shared with the thread that runs the check, hence atomic.
    std::atomic<bool> answers = false;
    std::atomic<int> reaches = 0;
    // The handler picks what to reach for and returns the check. The check is the slow part, and
    // it is what must run away from the window's thread.
    host->SetReachHandler(
        [&](CZM_TalvoCutter& cutter, const std::string&) -> CZM_NetworkServerHost::ReachCheck {
            EXPECT_EQ(&cutter, &ostral);
            return [&](CZM_TalvoProgress& cancel) {
                // A cutter that drops the request holds its check for a while.
                for (int waited = 0; waited < 300 && !cancel.Cancelled(); waited += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Counted when the check ends, so a check still under way is not in the number.
                ++reaches;
                return answers.load();
            };
        });
    ASSERT_TRUE(host->Start(true));
    Sender sender(GetMobileServer()->GetPort());
    std::chrono::steady_clock::duration longest {};
    const auto keepSending = [&](std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            sender.Send(CutJob());
            const auto before = std::chrono::steady_clock::now();
            // Only this call is timed, as it stands for the work on the window's thread.
            // ProcessEvents may wait for traffic and would blur the result.
            host->Serve();
            longest = std::max(longest, std::chrono::steady_clock::now() - before);
            (void)GetMobileServer()->ProcessEvents(10);
        }
    };

    // Only the first job reaches the cut flow: the retries find the cutter still gone, each
    // without holding the window's thread.
    keepSending(std::chrono::milliseconds(1500));
    EXPECT_EQ(jobs.size(), 1U);
    // A retry takes the 100 ms hold and then about 300 ms of checking, so 1500 ms has room for
    // about three. Two are asked for.
    EXPECT_GE(reaches.load(), 2);
    // The limit lies below the 300 ms a check lasts, so a check run inside Serve would go over it.
    EXPECT_LT(longest, std::chrono::milliseconds(200)) << "a retry held the window's thread";

    // Back on the network, the cutter takes the next job, without a word should it fail.
    answers = true;
    keepSending(std::chrono::milliseconds(1000));
    ASSERT_GE(jobs.size(), 2U);
    // The check now succeeds and lets the job through, but cutterFound is still false. The handler
    // is therefore told to report the failure silently.
    EXPECT_FALSE(told[1]);
    host->Stop();  // ends a check under way without waiting for it
}

/// Finds one cut service, "Studio", which is reached at the loopback port given.
class OneService final : public CZMNS_ServicePublisher {
public:
    explicit OneService(std::uint16_t port)
        : port_(port)
    { }
    // This publisher only finds services. It announces none.
    bool Publish(std::string&, std::string_view, std::uint16_t) override { return false; }
    void Withdraw() override { }
    bool Browse(std::string_view) override { return true; }
    // The found service is handed over once, and later calls give an empty list.
    std::vector<CZMNS_BrowseEvent> TakeBrowseEvents() override { return std::exchange(events_, {}); }
    std::optional<CZMNS_ResolvedAddress> Resolve(std::string_view, std::string_view, int,
                                                 const std::atomic<bool>&) override
    {
        return CZMNS_ResolvedAddress {"127.0.0.1", port_};
    }

private:
    std::uint16_t port_;
    std::vector<CZMNS_BrowseEvent> events_ {{true, "Studio", "_talvomobile._tcp"}};
};

TEST_F(NetworkServerHost, AQuitDuringARetryDoesNotWaitOutACutServiceThatHasGone)
{
    // The cutter hangs off another computer's cut service, and that computer has gone.
    const marlo::test::UnansweredPort gone;
    ASSERT_NE(gone.port(), 0);
    const std::uint16_t port = gone.port();
    CZM_LocalNetworkServerBonjour::Options sendingOptions;
    sendingOptions.makePublisher = [port] { return std::make_unique<OneService>(port); };
    // This makes the global sending server that the check below connects through, so it has to
    // exist before the first retry.
    ASSERT_TRUE(CreateSendingServer(std::move(sendingOptions)));

    preferences.serverAsksPassword = false;
    cutterFound = false;
    MakeHost();
    // Without a hold, the next job after the first failure is a retry straight away.
    host->SetNotFoundHold(std::chrono::milliseconds(0));
    std::atomic<bool> reaching = false;
    host->SetReachHandler([&](CZM_TalvoCutter&, const std::string&) -> CZM_NetworkServerHost::ReachCheck {
        return [&](CZM_TalvoProgress&) {
            // As the cutter's connection reaches for the service.
            CZM_LocalNetworkBrowser* sending = GetLocalNetworkServers().sendingServer;
            // Set before the connection is tried, so that the test can quit while the connection
            // is still being waited for.
            reaching = true;
            // This check never looks at its cancel argument, so the quit cannot count on the check
            // to notice it.
            return sending->Connect(sending->Services()[0]);
        };
    });
    ASSERT_TRUE(host->Start(true));
    // The first job finds the cutter missing; one after it is a retry.
    Sender sender(GetMobileServer()->GetPort());
    for (int pass = 0; pass < 100 && !reaching; ++pass) {
        sender.Send(CutJob());
        ServeOnce();
    }
    ASSERT_TRUE(reaching) << "the retry did not reach for the cutter";
    const auto quit = std::chrono::steady_clock::now();
    // Destroying the host is the quit, and it has to return within a second with the check still
    // under way.
    host.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(1));
}

TEST_F(NetworkServerHost, ARetryForAnotherModelReachesThroughThatModelsConnectionOffTheWindowsThread)
{
    // The user's model reaches a cutter that has gone; the model the job names, one that answers.
    marlo::test::LoopbackListener answering;
    ASSERT_TRUE(answering.ok());
    const marlo::test::UnansweredPort gone;
    // The model is selected first because GetSettings then gives that model's settings. Each call
    // therefore stores one model's connection and leaves that model selected.
    const auto connectOverTcp = [&](std::string_view model, std::uint16_t port) {
        ASSERT_TRUE(ostral.SelectModelByName(model));
        CZM_TalvoCutterSettings& settings = *ostral.GetSettings();
        settings.lastConnection = ConnectionKind::Tcp;
        settings.GetPortRecord(ConnectionKind::Tcp)
            = CZM_TalvoDevicePort(ConnectionKind::Tcp, 0, "127.0.0.1", "");
        settings.serial.tcpPort = port;
    };
    connectOverTcp("Pradi P6-48", answering.port());
    // This call comes last so that the user's model is the one whose cutter has gone.
    connectOverTcp("Pradi P6-28", gone.port());
    const CZM_NetworkServerHost::ReachCheck check
        = CZM_NetworkServerHost::ReachThroughConnection(ostral, "Pradi P6-48");
    ASSERT_TRUE(check) << "a job for another model is tried only through the Working window";
    CZM_TalvoProgress cancel;
    std::atomic<bool> reached = false;
    std::atomic<bool> ended = false;
    // Stands in for the host's own thread. The results are atomic because the loop below reads
    // ended while the check may still be running.
    std::thread reach([&] {
        reached = check(cancel);
        ended = true;
    });
    const bool accepted = answering.Accept();
    // Selecting the job's model for the length of the check would show here, in the name the user
    // sees.
    const std::string seen = ostral.GetModelName();  // by the window's thread, while the check runs
    // Allows the check up to about five seconds, then goes on to cancel it.
    for (int waited = 0; waited < 500 && !ended; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel.SetCancelled(true);  // a check through the user's model would wait on the gone cutter
    // The thread uses local variables, so it is joined before any expectation below is looked at.
    reach.join();
    EXPECT_TRUE(accepted) << "the check did not reach through the job's model's connection";
    EXPECT_TRUE(reached);
    EXPECT_EQ(seen, "Pradi P6-28");
    EXPECT_EQ(ostral.GetModelName(), "Pradi P6-28");
    // A model the cutter does not know gives an empty check.
    EXPECT_FALSE(CZM_NetworkServerHost::ReachThroughConnection(ostral, "No Such Model"));
}

TEST_F(NetworkServerHost, StopEndsTheServerAndStartRunsItAgain)
{
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    host->Stop();
    EXPECT_FALSE(host->IsRunning());
    // The same host starts again after a stop, without being made anew.
    EXPECT_TRUE(host->Start(true));
    EXPECT_TRUE(host->IsRunning());
}

}  // namespace
