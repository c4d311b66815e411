#include "app/workspace/network_server_host.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/network/talvo_local_network_receiver.h"
#include "foundation/preferences/preferences.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A sender of the mobile app on the loopback interface.
class Sender {
public:
    explicit Sender(std::uint16_t port)
        : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Sender() { ::close(fd_); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    bool IsConnected() const { return connected_; }
    void Send(const std::string& bytes)
    {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }

private:
    int fd_;
    bool connected_ = false;
};

struct ReceivedJob {
    CZM_TalvoCutter* cutter;
    std::vector<std::string> blocks;
};

class NetworkServerHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        CZM_TalvoCutterGroup* list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->AddCutter(&ostral));
        preferences.serverAsksPassword = true;
        preferences.serverPassword = CZM_String("mat-42");
    }
    void TearDown() override
    {
        host.reset();
        DeleteLocalNetworkServers();
        DeleteCutterGroups();
    }

    void MakeHost()
    {
        CZM_LocalNetworkServerBonjour::Options options;
        options.makePublisher = nullptr;
        options.listenAddress = "127.0.0.1";
        host = std::make_unique<CZM_NetworkServerHost>(
            preferences,
            [this](CZM_TalvoCutter& cutter, std::vector<std::string> blocks) {
                jobs.push_back({&cutter, std::move(blocks)});
            },
            std::move(options));
    }

    /// Serves the socket long enough for what a sender wrote to arrive.
    void ServeAWhile()
    {
        for (int pass = 0; pass < 20; ++pass) {
            (void)GetMobileServer()->ProcessEvents(10);
            host->Serve();
        }
    }

    static std::string CutJob()
    {
        return FormatLocalNetworkMessage("cutjob",
                                         "<xml><talvo_cut_session><cutter company=\"ostral\" />"
                                         "<data c=\"SU47\" /><data c=\"UEQ7\" />"
                                         "</talvo_cut_session></xml>");
    }
    static std::string Auth(std::string_view password)
    {
        CZM_TalvoLocalNetworkCommand_Auth auth;
        (void)auth.Build(password, 4321);
        return FormatLocalNetworkMessage("auth", auth.Payload());
    }

    CZM_TalvoCutter_Ostral ostral;
    CZM_Preferences preferences;
    std::unique_ptr<CZM_NetworkServerHost> host;
    std::vector<ReceivedJob> jobs;
};

TEST_F(NetworkServerHost, WithoutPublishingNoServerIsMade)
{
    MakeHost();
    EXPECT_FALSE(host->Start(false));
    EXPECT_EQ(GetMobileServer(), nullptr);
    EXPECT_FALSE(host->IsRunning());
}

TEST_F(NetworkServerHost, JobsWaitForTheRightPasswordAndThenReachTheCutFlow)
{
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    ASSERT_TRUE(host->IsRunning());

    Sender sender(GetMobileServer()->GetPort());
    ASSERT_TRUE(sender.IsConnected());
    sender.Send(CutJob());
    sender.Send(Auth("wrong"));
    sender.Send(CutJob());
    ServeAWhile();
    EXPECT_TRUE(jobs.empty());

    sender.Send(Auth("mat-42"));
    sender.Send(CutJob());
    ServeAWhile();
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_EQ(jobs[0].cutter, &ostral);
    EXPECT_EQ(jobs[0].blocks, (std::vector<std::string> {"IN;", "PD;"}));
}

TEST_F(NetworkServerHost, ANewSenderSignsInAgainAndAChangedPasswordApplies)
{
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    {
        Sender first(GetMobileServer()->GetPort());
        first.Send(Auth("mat-42"));
        ServeAWhile();
        EXPECT_TRUE(host->Receiver().IsVerified());
    }
    ServeAWhile();
    Sender second(GetMobileServer()->GetPort());
    ServeAWhile();
    EXPECT_FALSE(host->Receiver().IsVerified());

    preferences.serverAsksPassword = false;
    host->ApplyPreferences();
    second.Send(CutJob());
    ServeAWhile();
    EXPECT_EQ(jobs.size(), 1U);
}

TEST_F(NetworkServerHost, StopEndsTheServerAndStartRunsItAgain)
{
    MakeHost();
    ASSERT_TRUE(host->Start(true));
    host->Stop();
    EXPECT_FALSE(host->IsRunning());
    EXPECT_TRUE(host->Start(true));
    EXPECT_TRUE(host->IsRunning());
}

}  // namespace
