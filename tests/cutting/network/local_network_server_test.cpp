/*
 * Exercises the local network server, its sign-in and the sending side over loopback TCP, without
 * needing an Avahi daemon. Fake publishers come in through Options::makePublisher:
 * RecordingPublisher logs what is announced, and OneServiceBrowser plays a network with one
 * service on it. In the server tests a Peer connects, reads the greeting, answers it if a password
 * is asked for and sends a job. The job's bytes go through the server's callbacks into the
 * receiver, whose own callback in the fixture fills jobs and commands. The tests drive the server
 * by calling ProcessEvents, so their waits take a serve function or go through ServeUntil.
 */
#include "cutting/network/local_network_server.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/network/local_network_sign_in.h"
#include "cutting/network/talvo_local_network_receiver.h"
#include "cutting/transports/device_port.h"
#include "cutting/transports/serial_settings.h"
#include "cutting/transports/talvo_device_generic_local_network.h"

#include "../transports/loopback_listener.h"
#include "support/loopback_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

/// Records what the listener publishes.
struct PublishLog {
    // Kept in order, so a test can tell that a withdrawal followed a publication. An entry reads
    // publish _talvomobile._tcp 4000, for example, or just withdraw.
    std::vector<std::string> events;
};

class RecordingPublisher final : public CZMNS_ServicePublisher {
public:
    // The log is held by reference and belongs to the test, so it has to outlive the server that
    // uses this publisher.
    explicit RecordingPublisher(PublishLog& log)
        : log_(log)
    { }
    bool Publish(std::string& name, std::string_view type, std::uint16_t port) override
    {
        log_.events.push_back("publish " + std::string(type) + " " + std::to_string(port));
        name = "Marlo";
        return true;
    }
    void Withdraw() override { log_.events.push_back("withdraw"); }

private:
    PublishLog& log_;
};

using Peer = marlo::test::LoopbackPeer;

/// The greeting the server sends the peer, read while the server is served.
std::optional<CZM_SignInChallenge> Greeting(Peer& peer, const std::function<void()>& serve)
{
    std::optional<CZM_SignInChallenge> challenge;
    // Either a whole greeting or a broken one ends the wait. A broken one leaves the result empty,
    // so callers test it before they use it.
    bool broken = false;
    (void)peer.ReceiveUntil(serve, [&](const std::string& received) {
        challenge = ReadGreeting(received, broken);
        return challenge || broken;
    });
    return challenge;
}

/// Serves events until the condition holds, or for so long that it never will: a loaded machine
/// takes a while over a large job.
bool ServeUntil(CZM_LocalNetworkServerBonjour& server, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // A false return ends the serving early, but the condition is still asked once more, since
        // the last pass may have met it.
        if (!server.ProcessEvents(20)) {
            return done();
        }
    }
    return done();
}

CZM_LocalNetworkServerBonjour::Options LoopbackOptions(PublishLog& log)
{
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    // The factory captures the caller's log by reference, so each publisher it makes writes to the
    // same log.
    options.makePublisher = [&log] { return std::make_unique<RecordingPublisher>(log); };
    return options;
}

class MobileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        ASSERT_NE(list, nullptr);
        // The group receives a pointer to the fixture's own cutter, so TearDown deletes the groups
        // while that member still exists.
        ASSERT_TRUE(list->AddCutter(&ostral));
        receiver.SetCallback([this](std::unique_ptr<CZM_TalvoLocalNetworkCommand> command) {
            // The kind is checked before the static_cast, which checks nothing itself. Each block
            // of a cut job becomes one entry, so jobs counts blocks, while commands also counts
            // commands of other kinds.
            if (command->GetKind() == CZM_TalvoLocalNetworkCommand::kCutJob) {
                const auto& job = static_cast<const CZM_TalvoLocalNetworkCommand_CutJob&>(*command);
                for (const auto& block : job.GetBlocks()) {
                    jobs.emplace_back(block.begin(), block.end());
                }
            }
            ++commands;
        });
    }
    void TearDown() override
    {
        // Servers made through the global functions have publishers that refer to log, so they are
        // deleted before the fixture's members are destroyed.
        DeleteLocalNetworkServers();
        DeleteCutterGroups();
    }

    static std::string Job()
    {
        return FormatLocalNetworkMessage(
            "cutjob",
            R"(<xml><talvo_cut_session><cutter company="ostral" /><data c="SU47" /></talvo_cut_session></xml>)");
    }
    /// Connects a peer, reads the server's greeting and answers it with the password; the
    /// sign-in it sent is kept in `signIn`.
    std::unique_ptr<Peer> SignedIn(CZM_LocalNetworkServerBonjour& server, std::string_view password,
                                   std::string* signIn = nullptr)
    {
        auto peer = std::make_unique<Peer>(server.GetPort());
        // The peer waits for the greeting on the same thread that has to serve the server, so the
        // wait gets a function that does the serving.
        const auto challenge = Greeting(*peer, [&server] { (void)server.ProcessEvents(10); });
        EXPECT_TRUE(challenge && challenge->AsksPassword());
        // Without a challenge there is nothing to answer. The peer goes back without a sign-in,
        // and the caller's wait for an open connection then fails.
        if (!challenge) {
            return peer;
        }
        const std::string message = SignInMessage(password, *challenge);
        peer->Send(message);
        if (signIn != nullptr) {
            *signIn = message;
        }
        // The sign-in has been sent but not yet judged, so callers serve until HasOpenConnection
        // is true. They also keep the peer, because destroying it closes the connection.
        return peer;
    }

    CZM_TalvoCutter_Ostral ostral;
    CZM_TalvoCutterGroup* list = nullptr;
    CZM_TalvoLocalNetworkReceiver receiver;
    std::vector<std::string> jobs;
    int commands = 0;
    PublishLog log;
};

}  // namespace

TEST_F(MobileServer, PublishesItsPortAndForwardsJobsOnlyAfterTheSignIn)
{
    ASSERT_TRUE(CreateMobileServer(LoopbackOptions(log)));
    EXPECT_TRUE(CreateMobileServer()) << "a second call finds the running server";
    CZM_LocalNetworkServerBonjour* server = GetMobileServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(GetLocalNetworkServers().mobileServer, server);
    ASSERT_TRUE(server->IsRunning());
    const std::uint16_t port = server->GetPort();
    ASSERT_NE(port, 0);
    // Exactly one entry is expected: the second call of CreateMobileServer must not publish again.
    ASSERT_EQ(log.events, std::vector<std::string> {"publish _talvomobile._tcp " + std::to_string(port)});

    // Set before a peer connects, because the greeting already says whether a password is asked
    // for.
    server->SignInGate().SetPassword(true, "open sesame");
    AttachReceiver(*server, receiver);

    const auto peer = SignedIn(*server, "open sesame");
    ASSERT_TRUE(ServeUntil(*server, [&] { return server->HasOpenConnection(); }));
    EXPECT_EQ(peer->Receive(), kSignInWelcome);
    EXPECT_EQ(log.events.back(), "withdraw") << "one peer at a time";

    const std::string job = Job();
    // The message is cut after 20 bytes to show that the receiver joins pieces: one command has to
    // come out of the two sends.
    peer->Send(job.substr(0, 20));
    peer->Send(job.substr(20));
    ASSERT_TRUE(ServeUntil(*server, [&] { return commands == 1; }));
    EXPECT_EQ(jobs, std::vector<std::string> {"IN;"});

    EXPECT_EQ(server->SendText("ok"), 2);
    EXPECT_EQ(peer->Receive(), "ok");
}

TEST_F(MobileServer, ReplayedWrongOldAndMissingSignInsAreTurnedAway)
{
    CZM_LocalNetworkServerBonjour server(LoopbackOptions(log));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
    server.SignInGate().SetPassword(true, "pw");
    AttachReceiver(server, receiver);
    const auto serve = [&server] { (void)server.ProcessEvents(10); };

    std::string captured;
    {
        const auto owner = SignedIn(server, "pw", &captured);
        ASSERT_TRUE(ServeUntil(server, [&] { return server.HasOpenConnection(); }));
        owner->Send(Job());
        ASSERT_TRUE(ServeUntil(server, [&] { return jobs.size() == 1; }));
    }
    // The owner left at the end of the block above. Its connection has to be gone before the
    // attempts start, or HasOpenConnection would be true on its account.
    ASSERT_TRUE(ServeUntil(server, [&] { return !server.HasOpenConnection(); }));

    // The earlier form: a four-digit nonce of the sender's and an unsalted digest of it.
    const std::string olderForm = FormatLocalNetworkMessage("auth", "1234" + std::string(64, 'A'));
    using Attempt = std::function<std::string(const CZM_SignInChallenge&)>;
    // Each attempt turns the new challenge into the bytes to send. The replay ignores the
    // challenge and returns what the owner answered to an earlier one, which must not fit the new
    // connection.
    const std::vector<std::pair<std::string, Attempt>> attempts = {
        {"a replayed sign-in", [&](const CZM_SignInChallenge&) { return captured; }},
        {"a wrong password", [](const CZM_SignInChallenge& c) { return SignInMessage("guess", c); }},
        {"the earlier form", [&](const CZM_SignInChallenge&) { return olderForm; }},
        {"no sign-in", [](const CZM_SignInChallenge&) { return std::string(); }},
    };
    for (const auto& [name, attempt] : attempts) {
        Peer intruder(server.GetPort());
        const auto challenge = Greeting(intruder, serve);
        ASSERT_TRUE(challenge && challenge->AsksPassword()) << name;
        // The job goes out in the same send as the sign-in, so it would reach the receiver if the
        // server passed bytes on before judging the sign-in. In the last attempt the job itself
        // stands where the sign-in belongs.
        intruder.Send(attempt(*challenge) + Job());
        EXPECT_TRUE(intruder.ClosedByServer(serve)) << name;
        EXPECT_FALSE(server.HasOpenConnection()) << name;
    }
    EXPECT_EQ(jobs.size(), 1U) << "only the owner's job came in";
    EXPECT_EQ(commands, 1);
}

// A hostile peer's wrong passwords hold off that peer; the user's phone at another address still
// signs in and sends its job.
TEST_F(MobileServer, AnotherPeersWrongPasswordsDoNotLockOutTheUser)
{
    CZM_LocalNetworkServerBonjour server(LoopbackOptions(log));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
    server.SignInGate().SetPassword(true, "pw");
    AttachReceiver(server, receiver);
    const auto serve = [&server] { (void)server.ProcessEvents(10); };
    // The loop runs once more than kMaxFailures. If that were 5, passes 0 to 4 would send a wrong
    // password and pass 5 the right one, which is turned away too because this peer is held off by
    // then.
    for (std::size_t i = 0; i <= CZM_SignInGate::kMaxFailures; ++i) {
        // A second loopback address makes this peer a different one from the owner, who connects
        // from the default address.
        Peer intruder(server.GetPort(), "127.0.0.2");
        ASSERT_TRUE(intruder.IsConnected());
        const auto challenge = Greeting(intruder, serve);
        ASSERT_TRUE(challenge && challenge->AsksPassword());
        intruder.Send(SignInMessage(i < CZM_SignInGate::kMaxFailures ? "guess" : "pw", *challenge));
        EXPECT_TRUE(intruder.ClosedByServer(serve)) << "attempt " << i << " of the peer that guesses";
    }
    const auto owner = SignedIn(server, "pw");
    ASSERT_TRUE(ServeUntil(server, [&] { return server.HasOpenConnection(); }));
    EXPECT_EQ(owner->Receive(), kSignInWelcome);
    owner->Send(Job());
    ASSERT_TRUE(ServeUntil(server, [&] { return jobs.size() == 1; }));
}

TEST_F(MobileServer, ASignedInSenderKeepsItsConnectionWhileOthersFloodOrIdle)
{
    CZM_LocalNetworkServerBonjour server(LoopbackOptions(log));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
    server.SignInGate().SetPassword(true, "pw");
    std::size_t delivered = 0;
    std::size_t largestBlock = 0;
    {
        // Set by hand instead of through AttachReceiver, to measure the bytes on their way to the
        // receiver. The reset on connecting drops what an earlier peer left half sent.
        EVENT_CALLBACKS callbacks;
        callbacks.connected = [this] { receiver.Reset(); };
        callbacks.dataReceived = [&](std::span<const std::uint8_t> bytes) {
            delivered += bytes.size();
            largestBlock = std::max(largestBlock, bytes.size());
            receiver.Feed(bytes);
        };
        server.SetCallbacks(std::move(callbacks));
    }
    const auto serve = [&server] { (void)server.ProcessEvents(10); };

    const auto owner = SignedIn(server, "pw");
    ASSERT_TRUE(ServeUntil(server, [&] { return server.HasOpenConnection(); }));
    // Connections that never sign in: one streams without pause and is cut off after the length
    // of a sign-in; more than may wait only connect, and push out the oldest of them.
    Peer flood(server.GetPort());
    const std::string junk(64 * 1024, 'x');
    // The 32 sends of 64 KiB offer up to 2 MiB. They must not wait for room, because nobody serves
    // the server during this loop and the thread would block.
    for (int i = 0; i < 32; ++i)
        (void)flood.SendWithoutWaiting(junk);
    EXPECT_TRUE(flood.ClosedByServer(serve));
    std::vector<std::unique_ptr<Peer>> idle;
    // One connection more than may wait. Serving after each lets the server take them in one at a
    // time, so idle.front() is the oldest when the last one arrives.
    for (std::size_t i = 0; i < CZMNS_BonjourServer::kMaxWaitingPeers + 1; ++i) {
        idle.push_back(std::make_unique<Peer>(server.GetPort()));
        serve();
    }
    EXPECT_TRUE(idle.front()->ClosedByServer(serve)) << "the oldest waiting connection gives way";
    // The owner has signed in by now, so the 0 also shows that the bytes of a sign-in are not
    // handed to the receiver.
    EXPECT_EQ(delivered, 0U) << "nothing of theirs reaches the receiver";
    ASSERT_TRUE(server.HasOpenConnection());

    // The owner's next job still arrives, read in passes of bounded size.
    const std::string session = "<xml><talvo_cut_session><cutter company=\"ostral\" /><data c=\""
        + std::string(1'500'000, 'Q') + "\" /></talvo_cut_session></xml>";
    const std::string big = FormatLocalNetworkMessage("cutjob", session);
    // Sending about 1.5 MB from this thread could block on full socket buffers with nobody
    // reading, so a second thread writes while this one serves.
    std::thread writer([&] { owner->Send(big); });
    const bool arrived = ServeUntil(server, [&] { return jobs.size() == 1; });
    // Joined before the ASSERT, which returns from the test on failure: destroying a thread that
    // is still joinable ends the program.
    writer.join();
    ASSERT_TRUE(arrived);
    // The count equals the whole framed message, so no byte of the flood or of the idle peers was
    // mixed in.
    EXPECT_EQ(delivered, big.size());
    EXPECT_LE(largestBlock, CZMNS_BonjourServer::kReadPerPass);
}

TEST_F(MobileServer, WithoutAPasswordALaterPeerWaitsForTheOneBeforeIt)
{
    CZM_LocalNetworkServerBonjour server(LoopbackOptions(log));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
    int lost = 0;
    {
        EVENT_CALLBACKS callbacks;
        callbacks.connected = [this] { receiver.Reset(); };
        callbacks.dataReceived = [this](std::span<const std::uint8_t> bytes) { receiver.Feed(bytes); };
        callbacks.connectionLost = [&lost] { ++lost; };
        server.SetCallbacks(std::move(callbacks));
    }
    const auto serve = [&server] { (void)server.ProcessEvents(10); };

    auto first = std::make_unique<Peer>(server.GetPort());
    const auto open = Greeting(*first, serve);
    // With no password set the greeting still comes but asks for nothing, and the connection opens
    // without an answer.
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->AsksPassword());
    ASSERT_TRUE(ServeUntil(server, [&] { return server.HasOpenConnection(); }));

    Peer second(server.GetPort());
    second.Send(Job());
    first->Send(Job());
    ASSERT_TRUE(ServeUntil(server, [&] { return jobs.size() == 1; }));
    server.ProcessEvents(50);
    EXPECT_EQ(jobs.size(), 1U) << "the second peer waits";

    // Closing the first peer frees the place. The second peer's job, sent earlier, is read now
    // without being sent again.
    first.reset();
    ASSERT_TRUE(ServeUntil(server, [&] { return jobs.size() == 2; }));
    EXPECT_EQ(lost, 1);

    // A peer that goes quiet without leaving (out of the network's reach) gives way to the next
    // one after a while, and that one's job is taken.
    const auto quietSince = std::chrono::steady_clock::now();
    Peer third(server.GetPort());
    third.Send(Job());
    // The second peer's last bytes came shortly before quietSince was taken, hence the 100 ms of
    // tolerance: if 40 ms had passed by then, the change would come kIdleGiveWay less 40 ms after
    // quietSince. The 20 seconds of ServeUntil have to be longer than kIdleGiveWay.
    ASSERT_TRUE(ServeUntil(server, [&] { return jobs.size() == 3; }));
    EXPECT_GE(std::chrono::steady_clock::now() - quietSince,
              CZMNS_BonjourServer::kIdleGiveWay - std::chrono::milliseconds(100));
    EXPECT_TRUE(second.ClosedByServer(serve));
    ASSERT_GE(log.events.size(), 3U);
    // The log ends with publish and withdraw: the service was offered again when the second peer
    // was dropped, and withdrawn when the third took its place. The size check before this keeps
    // the unsigned index from wrapping round.
    EXPECT_EQ(log.events[log.events.size() - 2].rfind("publish", 0), 0U) << "published again when it left";

    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.GetPort(), 0);
}

TEST_F(MobileServer, APublisherThatFailsStopsTheStart)
{
    class Refusing final : public CZMNS_ServicePublisher {
        bool Publish(std::string&, std::string_view, std::uint16_t) override { return false; }
        void Withdraw() override { }
    };
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    options.makePublisher = [] { return std::make_unique<Refusing>(); };
    bool failed = false;
    CZM_LocalNetworkServerBonjour server(options);
    EVENT_CALLBACKS callbacks;
    callbacks.startFailed = [&failed] { failed = true; };
    server.SetCallbacks(std::move(callbacks));
    EXPECT_FALSE(server.Start("_talvomobile._tcp"));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(server.IsRunning());
    // Refusing does not override Browse, so the base class answers that call. The creation has to
    // fail and leave no entry among the global servers.
    EXPECT_FALSE(CreatePrintServerBrowser(options));
    EXPECT_EQ(GetLocalNetworkServers().printServerBrowser, nullptr);
}

/// A browser that has seen one cut service and resolves it to a port on this computer.
class OneServiceBrowser final : public CZMNS_ServicePublisher {
public:
    OneServiceBrowser(std::string name, std::uint16_t port)
        : name_(std::move(name))
        , port_(port)
    { }
    bool Publish(std::string& /*name*/, std::string_view /*type*/, std::uint16_t /*port*/) override
    {
        return false;
    }
    void Withdraw() override { }
    bool Browse(std::string_view type) override
    {
        type_ = std::string(type);
        return true;
    }
    // The exchange hands the events over once and leaves the list empty, so a later poll does not
    // report the same service again.
    std::vector<CZMNS_BrowseEvent> TakeBrowseEvents() override { return std::exchange(events_, {}); }
    std::optional<CZMNS_ResolvedAddress> Resolve(std::string_view name, std::string_view type,
                                                 int /*timeoutMs*/,
                                                 const std::atomic<bool>& /*giveUp*/) override
    {
        // Browse sets type_, so a service resolves only under the type that was browsed for.
        if (name != name_ || type != type_) {
            return std::nullopt;
        }
        return CZMNS_ResolvedAddress {"127.0.0.1", port_};
    }

private:
    std::string name_;
    std::uint16_t port_;
    std::string type_;
    // The initialiser reads name_, so this member has to stay declared after it: members are
    // initialised in the order of their declaration.
    std::vector<CZMNS_BrowseEvent> events_ {{true, name_, "_talvomobile._tcp"}};
};

TEST_F(MobileServer, TheSendingServerFindsAServiceConnectsAndDeliversAWholeSession)
{
    CZM_LocalNetworkServerBonjour mobile(LoopbackOptions(log));
    ASSERT_TRUE(mobile.Start("_talvomobile._tcp"));
    AttachReceiver(mobile, receiver);

    CZM_LocalNetworkServerBonjour::Options options;
    // The port is copied into the factory once mobile is running, so that Studio resolves to this
    // test's own server.
    options.makePublisher
        = [port = mobile.GetPort()] { return std::make_unique<OneServiceBrowser>("Studio", port); };
    options.remoteTimeoutMs = 2000;
    ASSERT_TRUE(CreateSendingServer(std::move(options)));
    CZM_LocalNetworkBrowser* sending = GetLocalNetworkServers().sendingServer;
    ASSERT_NE(sending, nullptr);
    // No waiting loop is needed, because the fake has its one event ready from the start.
    ASSERT_EQ(sending->Services().size(), 1U);
    EXPECT_EQ(sending->Services()[0].name, "Studio");

    const auto resolved = sending->Resolve(sending->Services()[0]);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->host, "127.0.0.1");
    EXPECT_EQ(resolved->port, mobile.GetPort());
    EXPECT_FALSE(sending->Resolve({"Elsewhere", {}, "_talvomobile._tcp", 0}).has_value());
    EXPECT_FALSE(sending->Connect({"Elsewhere", {}, "_talvomobile._tcp", 0}));

    // The cut service asks for a password; it is served meanwhile as another computer would.
    mobile.SignInGate().SetPassword(true, "studio pass");
    std::atomic<bool> stop = false;
    // Open does not return before the sign-in is decided, so mobile has to be served by another
    // thread. That thread also fills jobs and commands, so this one reads them only after the
    // join.
    std::thread service([&] {
        while (!stop)
            (void)mobile.ProcessEvents(10);
    });
    CZM_TalvoDevice_GenericLocalNetwork transport(nullptr);
    const CZM_TalvoDevicePort port(ConnectionKind::LocalNetwork, 0, "Studio", "Studio");
    transport.SetPort(&port);
    CZM_SerialSettings settings;
    settings.accessText = "studio pas";
    // The results are only noted here and checked after the join, because a failed ASSERT would
    // return while the service thread is still running.
    const bool wrongOpened = transport.Open(settings);
    settings.accessText = "studio pass";
    const bool opened = transport.Open(settings);
    const bool connected = sending->HasOpenConnection();
    const std::string output(100000, 'A');  // more than one write of the socket takes
    std::size_t written = 0;
    const bool sent = opened
        && transport.Write(std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()),
                           written)
        && transport.SendJob();
    stop = true;
    service.join();
    EXPECT_FALSE(wrongOpened) << "a wrong password is refused at the sign-in";
    ASSERT_TRUE(opened);
    EXPECT_TRUE(connected);
    ASSERT_TRUE(sent);
    // The service thread may have stopped with part of the job unread, so this thread serves
    // mobile for the rest.
    ASSERT_TRUE(ServeUntil(mobile, [&] { return !jobs.empty(); }));
    EXPECT_EQ(jobs, (std::vector<std::string> {output}));
    EXPECT_TRUE(transport.Close());
    EXPECT_FALSE(sending->HasOpenConnection());
}

TEST_F(MobileServer, AConnectWaitingOnAServiceThatHasGoneEndsAtOnceWhenTheWaitIsGivenUp)
{
    // The service is on a computer that has gone.
    const marlo::test::UnansweredPort gone;
    ASSERT_NE(gone.port(), 0);
    const std::uint16_t port = gone.port();

    CZM_LocalNetworkServerBonjour::Options options;
    options.makePublisher = [port] { return std::make_unique<OneServiceBrowser>("Studio", port); };
    ASSERT_TRUE(CreateSendingServer(std::move(options)));  // with the full time limit
    CZM_LocalNetworkBrowser* sending = GetLocalNetworkServers().sendingServer;
    ASSERT_EQ(sending->Services().size(), 1U);
    const CZM_LocalNetworkService service = sending->Services()[0];
    for (const bool first : {true, false}) {
        // The first wait is given up while it is under way; the second is a wait like any other
        // once that is over, and is given up in its turn.
        SCOPED_TRACE(first ? "first" : "second");
        const auto started = std::chrono::steady_clock::now();
        std::atomic<bool> ended = false;
        // Starts as true, so that the check below holds only if Connect really returned false.
        std::atomic<bool> connected = true;
        std::thread reach([&] {
            connected = sending->Connect(service);
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ended) << "the connect did not wait";
        sending->GiveUpWaits(true);
        reach.join();
        // Cleared only after the join, since the waiting Connect might otherwise miss the signal.
        // Left set, it would give up the second round's wait as well.
        sending->GiveUpWaits(false);
        EXPECT_FALSE(connected);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
            << "the connect waited out its time limit";
    }
}

TEST(LocalNetworkServices, AddRemoveAndListByNameAndType)
{
    CZM_LocalNetworkServerBonjour server;
    ASSERT_TRUE(server.AddService("Cutter A", "_talvomobile._tcp", 4000));
    ASSERT_TRUE(server.AddService("Cutter B", "_riousbprint._tcp", 4001));
    // Name and type have to match together: Cutter A is there, but under the other type.
    EXPECT_FALSE(server.RemoveService("Cutter A", "_riousbprint._tcp"));
    EXPECT_EQ(server.FindLocalNetworkService("Cutter B")->port, 4001);

    CZM_TalvoDevicePortList ports;
    EXPECT_FALSE(ListLocalNetworkServices(nullptr, ConnectionKind::AirPrint, ports));
    ASSERT_TRUE(ListLocalNetworkServices(&server, ConnectionKind::AirPrint, ports));
    // Both services are listed although their types differ. The kind passed in does not filter
    // them; it is what each port is marked with.
    ASSERT_EQ(ports.GetCount(), 2);
    EXPECT_EQ(ports.GetAt(1)->path, "Cutter B") << "the transports look the service up by the path";
    // This port is the place in the list, 1 for the second entry, and not the network port 4001.
    EXPECT_EQ(ports.GetAt(1)->port, 1);
    EXPECT_EQ(ports.GetAt(1)->kind, static_cast<std::int32_t>(ConnectionKind::AirPrint));

    EXPECT_TRUE(server.RemoveService("Cutter A", "_talvomobile._tcp"));
    ASSERT_EQ(server.Services().size(), 1U);
    EXPECT_EQ(server.Services()[0].name, "Cutter B");
}
