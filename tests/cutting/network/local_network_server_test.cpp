#include "cutting/network/local_network_server.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/network/talvo_local_network_receiver.h"
#include "cutting/transports/device_port.h"
#include "cutting/transports/serial_settings.h"
#include "cutting/transports/talvo_device_generic_local_network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

/// Records what the listener publishes.
struct PublishLog {
    std::vector<std::string> events;
};

class RecordingPublisher final : public CZMNS_ServicePublisher {
public:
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

/// A peer on the loopback interface.
class Peer {
public:
    explicit Peer(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { Close(); }
    bool IsConnected() const { return connected_; }
    void Send(std::string_view bytes)
    {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    void Close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::string Receive()
    {
        pollfd fd {fd_, POLLIN, 0};
        char buffer[256];
        if (::poll(&fd, 1, 2000) <= 0) {
            return {};
        }
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

/// Serves events until the condition holds or two seconds have passed.
bool ServeUntil(CZM_LocalNetworkServerBonjour& server, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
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
    options.makePublisher = [&log] { return std::make_unique<RecordingPublisher>(log); };
    return options;
}

class MobileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->AddCutter(&ostral));
        receiver.SetCallback([this](std::unique_ptr<CZM_TalvoLocalNetworkCommand> command) {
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
        DeleteLocalNetworkServers();
        DeleteCutterGroups();
    }

    static std::string Job()
    {
        return FormatLocalNetworkMessage(
            "cutjob",
            R"(<xml><talvo_cut_session><cutter company="ostral" /><data c="SU47" /></talvo_cut_session></xml>)");
    }
    static std::string SignIn(std::string_view password)
    {
        CZM_TalvoLocalNetworkCommand_Auth auth;
        EXPECT_TRUE(auth.Build(password, 0));
        return FormatLocalNetworkMessage("auth", auth.Payload());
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
    ASSERT_EQ(log.events, std::vector<std::string> {"publish _talvomobile._tcp " + std::to_string(port)});

    receiver.SetRequiredPassword(true, "open sesame");
    AttachReceiver(*server, receiver);

    Peer peer(port);
    ASSERT_TRUE(peer.IsConnected());
    ASSERT_TRUE(ServeUntil(*server, [&] { return server->HasOpenConnection(); }));
    EXPECT_EQ(log.events.back(), "withdraw") << "one peer at a time";

    peer.Send(Job() + SignIn("wrong"));
    ASSERT_TRUE(ServeUntil(*server, [&] { return commands == 1; }));
    EXPECT_TRUE(jobs.empty());

    const std::string good = SignIn("open sesame") + Job();
    peer.Send(good.substr(0, 20));
    peer.Send(good.substr(20));
    ASSERT_TRUE(ServeUntil(*server, [&] { return commands == 3; }));
    EXPECT_EQ(jobs, std::vector<std::string> {"IN;"});

    EXPECT_EQ(server->SendText("ok"), 2);
    EXPECT_EQ(peer.Receive(), "ok");
}

TEST_F(MobileServer, ANewPeerCanConnectAfterTheFirstLeavesAndMustSignInAgain)
{
    CZM_LocalNetworkServerBonjour server(LoopbackOptions(log));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
    receiver.SetRequiredPassword(true, "pw");
    int lost = 0;
    {
        EVENT_CALLBACKS callbacks;
        callbacks.connected = [this] { receiver.Reset(); };
        callbacks.dataReceived = [this](std::span<const std::uint8_t> bytes) { receiver.Feed(bytes); };
        callbacks.connectionLost = [&lost] { ++lost; };
        server.SetCallbacks(std::move(callbacks));
    }

    {
        Peer first(server.GetPort());
        first.Send(SignIn("pw"));
        ASSERT_TRUE(ServeUntil(server, [&] { return receiver.IsVerified(); }));
    }
    ASSERT_TRUE(ServeUntil(server, [&] { return lost == 1; }));
    EXPECT_FALSE(server.HasOpenConnection());
    EXPECT_TRUE(server.IsRunning());
    ASSERT_GE(log.events.size(), 3U);
    EXPECT_EQ(log.events.back().rfind("publish", 0), 0U) << "published again for the next peer";

    Peer second(server.GetPort());
    second.Send(Job());
    ASSERT_TRUE(ServeUntil(server, [&] { return server.HasOpenConnection(); }));
    server.ProcessEvents(100);
    EXPECT_TRUE(jobs.empty()) << "the second peer has not signed in";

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
    std::vector<CZMNS_BrowseEvent> TakeBrowseEvents() override { return std::exchange(events_, {}); }
    std::optional<CZMNS_ResolvedAddress> Resolve(std::string_view name, std::string_view type,
                                                 int /*timeoutMs*/) override
    {
        if (name != name_ || type != type_) {
            return std::nullopt;
        }
        return CZMNS_ResolvedAddress {"127.0.0.1", port_};
    }

private:
    std::string name_;
    std::uint16_t port_;
    std::string type_;
    std::vector<CZMNS_BrowseEvent> events_ {{true, name_, "_talvomobile._tcp"}};
};

TEST_F(MobileServer, TheSendingServerFindsAServiceConnectsAndDeliversAWholeSession)
{
    CZM_LocalNetworkServerBonjour mobile(LoopbackOptions(log));
    ASSERT_TRUE(mobile.Start("_talvomobile._tcp"));
    AttachReceiver(mobile, receiver);

    CZM_LocalNetworkServerBonjour::Options options;
    options.makePublisher
        = [port = mobile.GetPort()] { return std::make_unique<OneServiceBrowser>("Studio", port); };
    options.remoteTimeoutMs = 2000;
    ASSERT_TRUE(CreateSendingServer(std::move(options)));
    CZM_LocalNetworkBrowser* sending = GetLocalNetworkServers().sendingServer;
    ASSERT_NE(sending, nullptr);
    ASSERT_EQ(sending->Services().size(), 1U);
    EXPECT_EQ(sending->Services()[0].name, "Studio");

    const auto resolved = sending->Resolve(sending->Services()[0]);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->host, "127.0.0.1");
    EXPECT_EQ(resolved->port, mobile.GetPort());
    EXPECT_FALSE(sending->Resolve({"Elsewhere", {}, "_talvomobile._tcp", 0}).has_value());
    EXPECT_FALSE(sending->Connect({"Elsewhere", {}, "_talvomobile._tcp", 0}));

    CZM_TalvoDevice_GenericLocalNetwork transport(nullptr);
    const CZM_TalvoDevicePort port(ConnectionKind::LocalNetwork, 0, "Studio", "Studio");
    transport.SetPort(&port);
    ASSERT_TRUE(transport.Open(CZM_SerialSettings {}));
    EXPECT_TRUE(sending->HasOpenConnection());
    const std::string output(100000, 'A');  // more than one write of the socket takes
    std::size_t written = 0;
    ASSERT_TRUE(transport.Write(
        std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()), written));
    ASSERT_TRUE(transport.SendJob());
    ASSERT_TRUE(ServeUntil(mobile, [&] { return !jobs.empty(); }));
    EXPECT_EQ(jobs, (std::vector<std::string> {output}));
    EXPECT_TRUE(transport.Close());
    EXPECT_FALSE(sending->HasOpenConnection());
}

TEST(LocalNetworkServices, AddRemoveAndListByNameAndType)
{
    CZM_LocalNetworkServerBonjour server;
    ASSERT_TRUE(server.AddService("Cutter A", "_talvomobile._tcp", 4000));
    ASSERT_TRUE(server.AddService("Cutter B", "_riousbprint._tcp", 4001));
    EXPECT_FALSE(server.RemoveService("Cutter A", "_riousbprint._tcp"));
    EXPECT_EQ(server.FindLocalNetworkService("Cutter B")->port, 4001);

    CZM_TalvoDevicePortList ports;
    EXPECT_FALSE(ListLocalNetworkServices(nullptr, ConnectionKind::AirPrint, ports));
    ASSERT_TRUE(ListLocalNetworkServices(&server, ConnectionKind::AirPrint, ports));
    ASSERT_EQ(ports.GetCount(), 2);
    EXPECT_EQ(ports.GetAt(1)->path, "Cutter B") << "the transports look the service up by the path";
    EXPECT_EQ(ports.GetAt(1)->port, 1);
    EXPECT_EQ(ports.GetAt(1)->kind, static_cast<std::int32_t>(ConnectionKind::AirPrint));

    EXPECT_TRUE(server.RemoveService("Cutter A", "_talvomobile._tcp"));
    ASSERT_EQ(server.Services().size(), 1U);
    EXPECT_EQ(server.Services()[0].name, "Cutter B");
}
