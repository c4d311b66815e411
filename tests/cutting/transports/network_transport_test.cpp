/*
 * Exercises the local-network and print-server transports on this machine alone, with a recording
 * browser for the network side and loopback sockets for the raw print ports. The fixture enters
 * one browser in the global server record, where the transports look for it; a test steers them
 * through the browser's fields and reads the result from what it recorded. Written blocks are
 * gathered first and leave with SendJob, so the recorded bytes are checked after that call. The
 * global record is emptied after each test.
 */
#include "cutting/transports/local_network_browser.h"
#include "cutting/transports/talvo_device_generic_air_print.h"
#include "cutting/transports/talvo_device_generic_local_network.h"
#include "cutting/transports/talvo_usb_base.h"

#include "fake_cutter.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using marlo::test::FakeCutter;
using marlo::test::LoopbackListener;

/// A browser that found the services it was given and records what it is asked to send.
class RecordingBrowser : public CZM_LocalNetworkBrowser {
public:
    CZM_LocalNetworkServiceList& Services() override { return services; }
    bool HasOpenConnection() const override { return connected != nullptr; }
    bool Connect(const CZM_LocalNetworkService& service) override
    {
        // Recorded before the answer is given, so a refused connection leaves its traces too. The
        // password is copied because connected only points at the caller's service.
        connected = &service;
        passwordAtConnect = service.password;
        return acceptConnect;
    }
    void Disconnect() override { connected = nullptr; }
    std::optional<CZM_LocalNetworkServer_ResolvedService> Resolve(const CZM_LocalNetworkService&) override
    {
        // Any service resolves to the loopback address, which leads raw-port connections to
        // listeners on this machine.
        return CZM_LocalNetworkServer_ResolvedService {"127.0.0.1", 0};
    }
    std::int64_t Send(std::span<const std::uint8_t> bytes) override
    {
        // Counts down the sends that may still succeed: with sendsLeft at 1 the first call is
        // taken and the second returns 0, as if no byte had gone out.
        if (sendsLeft-- <= 0)
            return 0;
        sent.append(bytes.begin(), bytes.end());
        return static_cast<std::int64_t>(bytes.size());
    }

    CZM_LocalNetworkServiceList services {{"Studio cutter", "", "_talvomobile._tcp", 5353}};
    const CZM_LocalNetworkService* connected = nullptr;
    std::string passwordAtConnect;
    bool acceptConnect = true;
    int sendsLeft = 100;
    std::string sent;
};

class NetworkTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One browser plays both parts, so sent collects the bytes of whichever transport a test
        // uses.
        GetLocalNetworkServers().sendingServer = &browser;
        GetLocalNetworkServers().printServerBrowser = &browser;
    }
    // The record holds plain pointers to the fixture's browser, which is destroyed after each
    // test; left in place they would dangle.
    void TearDown() override { GetLocalNetworkServers() = {}; }

    static std::span<const std::uint8_t> Bytes(std::string_view text)
    {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }

    RecordingBrowser browser;
    // The path and name must equal the service the browser offers, because Open looks the service
    // up by the port's name.
    FakeCutter model {ConnectionKind::LocalNetwork,
                      CZM_TalvoDevicePort(ConnectionKind::LocalNetwork, 0, "Studio cutter", "Studio cutter")};
};

TEST_F(NetworkTransport, ACutSessionCarriesEachWriteAndGoesOutAsOneCommand)
{
    CZM_TalvoUsb_Ostral connection;
    ASSERT_TRUE(connection.Open(&model));
    CZM_SerialSettings settings;
    // Has to reach the browser as the service's password.
    settings.accessText = "sesame";
    ASSERT_TRUE(connection.ConnectWithSettings(settings));
    EXPECT_EQ(browser.passwordAtConnect, "sesame");
    std::size_t written = 0;
    for (std::string_view block : {"IN;", "PU0,0;", "PD10,10;"})
        ASSERT_TRUE(connection.Write(Bytes(block), written));
    // Asked for before sending, so that the file can be looked for once the job has gone.
    const std::filesystem::path sessionFile = connection.GetLocalNetwork()->GetSessionPath();
    ASSERT_TRUE(connection.GetLocalNetwork()->SendJob());
    EXPECT_FALSE(std::filesystem::exists(sessionFile));  // sent, so not left behind

    const std::string prefix = "cmd:cutjob;";
    ASSERT_TRUE(browser.sent.starts_with(prefix));
    // The command reads prefix, length in decimal, semicolon, session. The search starts at 11,
    // past the prefix's own semicolon: in "cmd:cutjob;512;" followed by the session, the separator
    // is at 14, the digits are characters 11 to 13 and the session starts at 15.
    const std::size_t separator = browser.sent.find(';', prefix.size());
    const std::string session = browser.sent.substr(separator + 1);
    EXPECT_EQ(std::stoul(browser.sent.substr(prefix.size(), separator - prefix.size())), session.size());

    CZM_XmlReader reader;
    ASSERT_TRUE(reader.LoadMemory(session));
    CZM_XmlNode root;
    ASSERT_TRUE(reader.GetRoot(root));
    CZM_XmlNodeList sessions;
    ASSERT_TRUE(root.GetChildren(sessions));
    CZM_XmlNode cutSession;
    ASSERT_TRUE(sessions.GetItem(0, cutSession));
    CZM_XmlNodeList children;
    ASSERT_TRUE(cutSession.GetChildren(children));
    ASSERT_EQ(children.GetCount(), 4);  // the cutter, then one data element per write
    std::string replayed;
    // Starts at 1 because child 0 describes the cutter. Joining the blocks in document order also
    // checks that the writes kept their order.
    for (int i = 1; i < children.GetCount(); ++i) {
        CZM_XmlNode data;
        ASSERT_TRUE(children.GetItem(i, data));
        CZM_XmlAttributes attributes;
        ASSERT_TRUE(data.GetAttributes(attributes));
        CZM_XmlNode content;
        ASSERT_TRUE(attributes.Get("c", content));
        const std::vector<std::uint8_t> block = content.GetBinary();
        replayed.append(block.begin(), block.end());
    }
    EXPECT_EQ(replayed, "IN;PU0,0;PD10,10;");
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(browser.HasOpenConnection());
}

TEST_F(NetworkTransport, ASendThatFailsIsReported)
{
    // With 0 the first send fails; with 1 the first succeeds and a later one fails. A job that
    // went out only in part must count as failed as well.
    for (int sendsLeft : {0, 1}) {
        browser.sendsLeft = sendsLeft;
        CZM_TalvoDevice_GenericLocalNetwork transport(&model);
        transport.SetPort(model.GetCurrentPortRecord());
        ASSERT_TRUE(transport.Open({}));
        EXPECT_FALSE(transport.SendJob()) << sendsLeft;
    }
}

TEST_F(NetworkTransport, OpenNeedsTheServerAndTheNamedService)
{
    CZM_TalvoDevice_GenericLocalNetwork transport(&model);
    const CZM_TalvoDevicePort other(ConnectionKind::LocalNetwork, 0, "Other cutter", "");
    // The browser offers only "Studio cutter", so no service answers to this name.
    transport.SetPort(&other);
    EXPECT_FALSE(transport.Open({}));
    transport.SetPort(model.GetCurrentPortRecord());
    browser.acceptConnect = false;
    EXPECT_FALSE(transport.Open({}));
    GetLocalNetworkServers().sendingServer = nullptr;
    EXPECT_FALSE(transport.Open({}));
    EXPECT_FALSE(transport.SendJob());
    EXPECT_TRUE(transport.Close());  // nothing was opened: nothing was left undelivered
    CZM_TalvoUsb_Ostral connection;
    EXPECT_FALSE(connection.FindLocalNetwork(&model, {}));
}

TEST_F(NetworkTransport, FindLocalNetworkTakesTheFirstService)
{
    CZM_TalvoUsb_Ostral connection;
    ASSERT_TRUE(connection.FindLocalNetwork(&model, {}));
    EXPECT_EQ(connection.GetLocalNetwork()->GetPort().path, "Studio cutter");
    // Callers that submit through the general spool transport must reach the very object that
    // holds the session.
    EXPECT_EQ(connection.GetSpoolTransport(), connection.GetLocalNetwork());
}

TEST_F(NetworkTransport, APrintServerJobGoesThroughTheBrowserWhenNoRawPortAnswers)
{
    // Raw ports on this machine may be taken by other programs; the browser path needs none.
    CZM_TalvoDevice_GenericAirPrint printServer(&model);
    printServer.SetPort(model.GetCurrentPortRecord());
    std::size_t written = 0;
    EXPECT_FALSE(printServer.SendJob());  // nothing to send
    // Written without a preceding Open: the transport gathers the job itself and looks for a way
    // out only in SendJob.
    ASSERT_TRUE(printServer.Write(Bytes("IN;PD5,5;"), written));
    ASSERT_TRUE(printServer.Write(Bytes("PU;"), written));
    // Counts the last call alone, 3 bytes for "PU;", not the 12 gathered so far.
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(printServer.SendJob());
    EXPECT_EQ(browser.sent, "IN;PD5,5;PU;");
    EXPECT_TRUE(printServer.Close());
    EXPECT_TRUE(printServer.GetJob().empty());
}

TEST_F(NetworkTransport, APrintServerOnItsLastRawPortIsReached)
{
    // The first two raw ports must refuse, as on a server that offers only the last one.
    for (std::size_t i = 0; i + 1 < CZM_TalvoDevice_GenericAirPrint::kRawPorts.size(); ++i) {
        // The loop's bound leaves out the last port. A probe that connects means another program
        // would receive the job, so the test is skipped.
        CZM_TCPSocket probe;
        probe.SetHost("127.0.0.1");
        probe.SetPort(CZM_TalvoDevice_GenericAirPrint::kRawPorts[i]);
        if (probe.Open())
            GTEST_SKIP() << "another program listens on a raw print port here";
    }
    LoopbackListener last(CZM_TalvoDevice_GenericAirPrint::kRawPorts.back());
    if (!last.ok())
        GTEST_SKIP() << "the print server's last raw port is taken on this machine";

    CZM_TalvoDevice_GenericAirPrint printServer(&model);
    printServer.SetPort(model.GetCurrentPortRecord());
    ASSERT_TRUE(printServer.Open({}));
    // Accepted only after Open has returned: the connection waits in the listener's backlog, so
    // one thread can play both ends.
    ASSERT_TRUE(last.Accept());
    std::string job(1000, 'P');
    std::size_t written = 0;
    ASSERT_TRUE(printServer.Write(Bytes(job), written));
    ASSERT_TRUE(printServer.SendJob());
    // All is sent and closed before anything is read, which works on one thread because 1000 bytes
    // fit in the socket buffers.
    EXPECT_TRUE(printServer.Close());
    EXPECT_EQ(last.ReceiveAll(), job);
}

}  // namespace
