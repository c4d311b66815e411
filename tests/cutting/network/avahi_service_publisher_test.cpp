/*
 * Checks service publishing and browsing against real Avahi daemons. Two of the AvahiPublication
 * tests call RunInside, which starts this same program again under unshare and a script; the third
 * points the system bus at a socket that does not exist. The PrivateAvahi and PrivateAvahiPair
 * tests do their work only in that second run, where MARLO_PRIVATE_AVAHI tells them their
 * surroundings, and skip themselves elsewhere. What the servers announce is read back through
 * avahi-browse or through a browsing server in the same process.
 */
#include "cutting/network/local_network_server.h"

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using marlo::test::HasProgram;
using marlo::test::RunProgram;
using marlo::test::SourcePath;

namespace {

std::string Browse()
{
    // The flags resolve each service found (-r), end after the present list (-t) and print one
    // semicolon-separated line per record (-p). The exit status is dropped, so callers judge by
    // the text alone.
    std::string output;
    (void)RunProgram({"avahi-browse", "-r", "-t", "-p", "_talvomobile._tcp"}, &output);
    return output;
}

/// True inside the namespaces that the script of `which` ("1" alone, "pair" beside a second host)
/// made.
bool Inside(std::string_view which)
{
    const char* value = std::getenv("MARLO_PRIVATE_AVAHI");
    return value != nullptr && std::string_view(value) == which;
}

/// Runs this program's tests of `filter` again through the namespace command, which ends with the
/// script and its arguments; all of them pass.
void RunInside(std::vector<std::string> command, const std::string& filter, std::string_view passed)
{
    // The link is resolved here because /proc/self would name another process once unshare or the
    // script opened it. The program and the filter go last, behind the script's own arguments.
    command.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
    command.push_back("--gtest_filter=" + filter);
    std::string output;
    const int status = RunProgram(command, &output);
    EXPECT_EQ(status, 0) << output;
    // An exit status of 0 is not enough, since GoogleTest also gives it when the tests skipped
    // themselves. The summary line counts only tests that passed, so finding it shows that they
    // really ran.
    EXPECT_NE(output.find(passed), std::string::npos) << output;
}

}  // namespace

// Runs the PrivateAvahi tests again inside namespaces of their own, beside private daemons.
TEST(AvahiPublication, PublishesThroughAPrivateDaemon)
{
    if (std::getenv("MARLO_PRIVATE_AVAHI") != nullptr) {
        GTEST_SKIP() << "already inside the private daemons";
    }
    if (::geteuid() != 0 || !HasProgram("unshare") || !HasProgram("avahi-daemon")
        || !HasProgram("dbus-daemon") || !HasProgram("avahi-browse")) {
        GTEST_SKIP() << "needs root, unshare, dbus-daemon, avahi-daemon and avahi-browse";
    }
    // The filter leaves out PrivateAvahiPair, because the dot has to follow PrivateAvahi directly.
    // The 4 must equal the number of PrivateAvahi tests, so adding or removing one means changing
    // it here.
    RunInside({"unshare", "-n", "-m", "bash", SourcePath("tests/cutting/network/private_avahi.sh").string()},
              "PrivateAvahi.*", "[  PASSED  ] 4 tests");
}

TEST(AvahiPublication, WithoutADaemonTheServerSaysSoAndDoesNotStart)
{
    const marlo::test::TempDir temp;
    // A system bus that is not there, as on a computer that runs no Avahi daemon.
    const marlo::test::ScopedVariable bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (temp / "none").string());
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    CZM_LocalNetworkServerBonjour server(options);
    EXPECT_FALSE(server.Start("_talvomobile._tcp"));
    EXPECT_EQ(server.StartFailure(), ServerStartFailure::NoDaemon);
}

// Runs the PrivateAvahiPair tests inside namespaces of their own, beside a second host on a
// virtual cable that already publishes a service of the type under this host's name.
TEST(AvahiPublication, AnotherHostsServiceOfTheSameName)
{
    if (std::getenv("MARLO_PRIVATE_AVAHI") != nullptr) {
        GTEST_SKIP() << "already inside the private daemons";
    }
    if (::geteuid() != 0 || !HasProgram("unshare") || !HasProgram("ip") || !HasProgram("avahi-daemon")
        || !HasProgram("dbus-daemon") || !HasProgram("avahi-browse") || !HasProgram("avahi-publish")) {
        GTEST_SKIP() << "needs root, unshare, ip, dbus-daemon, avahi-daemon, avahi-browse and avahi-publish";
    }
    // The -u gives the run a host name of its own, so it can be called marlo-here without renaming
    // the computer. The service type after the script's path is an argument for the script.
    RunInside({"unshare", "-n", "-m", "-u", "bash",
               SourcePath("tests/cutting/network/private_avahi_pair.sh").string(), "_talvomobile._tcp"},
              "PrivateAvahiPair.*", "[  PASSED  ] 1 test");
}

TEST(PrivateAvahiPair, TheServerTakesTheNextFreeNameAndIsFoundUnderIt)
{
    if (!Inside("pair")) {
        GTEST_SKIP() << "runs only beside the second host";
    }
    CZM_LocalNetworkServerBonjour server;  // on every interface, the cable's too
    ASSERT_TRUE(server.Start("_talvomobile._tcp"))
        << "the other host's service kept the server from starting";
    EXPECT_EQ(server.GetServiceName(), "marlo-here #2");
    // A resolved line of the browser: the service's name (the space and the hash escaped), its
    // host and its port. Either host's address may come over IPv4 or IPv6.
    const auto listed = [](const std::string& lines, const std::string& name, const std::string& host,
                           const std::string& port) {
        // For port 5000 a matching line reads
        // =;eth0;IPv4;marlo-here\032\0352;_talvomobile._tcp;local;marlo-here.local;ADDRESS;5000;
        // and so on. The escapes are decimal: \032 is the space, \035 the hash, and the last 2
        // belongs to the name. The port is searched for behind the host, so an earlier field
        // cannot match it.
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            const std::string head = ";" + name + ";_talvomobile._tcp;local;" + host + ";";
            const std::string tail = ";" + port + ";";
            const std::size_t at = line.find(head);
            if (line.starts_with("=") && at != std::string::npos
                && line.find(tail, at + head.size()) != std::string::npos)
                return true;
        }
        return false;
    };
    const std::string ourPort = std::to_string(server.GetPort());
    std::string found;
    // The daemon may need a moment to list a new service, so up to 20 listings are taken. Both
    // checks after the loop read the last one.
    for (int attempt = 0;
         attempt < 20 && !listed(found, R"(marlo-here\032\0352)", "marlo-here.local", ourPort); ++attempt) {
        found = Browse();
    }
    EXPECT_TRUE(listed(found, R"(marlo-here\032\0352)", "marlo-here.local", ourPort)) << found;
    EXPECT_TRUE(listed(found, "marlo-here", "marlo-there.local", "4242")) << found;
}

TEST(PrivateAvahi, TheServerIsFoundAtItsPortUntilItStops)
{
    if (!Inside("1")) {
        GTEST_SKIP() << "runs only beside the private daemons";
    }
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    CZM_LocalNetworkServerBonjour server(options);
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
    // The semicolons keep a port from matching inside a longer number: ;4321; is not found in
    // ;43210;. The text is made while the server runs, since GetPort gives 0 after Stop.
    const std::string port = ";" + std::to_string(server.GetPort()) + ";";
    const std::string found = Browse();
    EXPECT_NE(found.find("_talvomobile._tcp;local;"), std::string::npos) << found;
    EXPECT_NE(found.find(port), std::string::npos) << found;

    // Peers drop the service once its goodbye announcement has gone round.
    server.Stop();
    bool gone = false;
    for (int attempt = 0; attempt < 20 && !gone; ++attempt) {
        gone = Browse().find(port) == std::string::npos;
        if (!gone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    EXPECT_TRUE(gone);
}

TEST(PrivateAvahi, ANameTheDaemonRefusesIsToldAsRefused)
{
    if (!Inside("1")) {
        GTEST_SKIP() << "runs only beside the private daemons";
    }
    CZM_AvahiServicePublisher publisher;
    // A DNS label holds at most 63 bytes, so 70 is over the limit.
    std::string name(70, 'n');  // longer than a name on the network may be
    EXPECT_FALSE(publisher.Publish(name, "_talvomobile._tcp", 4321));
    EXPECT_EQ(publisher.PublishFailure(), ServerStartFailure::NameRefused);
}

TEST(PrivateAvahi, OtherServicesOfTheTypeAreListedAndDropped)
{
    if (!Inside("1")) {
        GTEST_SKIP() << "runs only beside the private daemons";
    }
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    CZM_LocalNetworkServerBonjour server(options);
    int added = 0;
    int removed = 0;
    EVENT_CALLBACKS callbacks;
    callbacks.serviceAdded = [&added](const CZM_LocalNetworkService&) { ++added; };
    callbacks.serviceRemoved = [&removed] { ++removed; };
    // Installed before Start, so that a service noticed while starting is counted too. The
    // server's own service must not count, which is why 1 addition is expected below and not 2.
    server.SetCallbacks(std::move(callbacks));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));

    auto other = std::make_unique<CZM_AvahiServicePublisher>();
    std::string name = "Other Cutter";
    ASSERT_TRUE(other->Publish(name, "_talvomobile._tcp", 4321));
    // The wait drives the server through ProcessEvents instead of sleeping, so that browse results
    // can come in. The condition is asked once more at the end, in case the last pass met it.
    const auto serveUntil = [&server](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            (void)server.ProcessEvents(50);
        }
        return done();
    };
    ASSERT_TRUE(serveUntil([&] { return server.FindLocalNetworkService("Other Cutter") != nullptr; }));
    EXPECT_EQ(added, 1);
    ASSERT_EQ(server.Services().size(), 1U) << "the server's own service is not listed";
    EXPECT_EQ(server.Services()[0].type, "_talvomobile._tcp");

    other.reset();
    ASSERT_TRUE(serveUntil([&] { return server.Services().empty(); }));
    EXPECT_EQ(removed, 1);
}

TEST(PrivateAvahi, TheSendingServerResolvesAndConnectsToAPublishedServer)
{
    if (!Inside("1")) {
        GTEST_SKIP() << "runs only beside the private daemons";
    }
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    CZM_LocalNetworkServerBonjour mobile(options);
    ASSERT_TRUE(mobile.Start("_talvomobile._tcp"));

    // The browser made from these options is kept among the global servers. The reference to it
    // ends with DeleteLocalNetworkServers, so nothing may use it after that call.
    options.remoteTimeoutMs = 5000;
    ASSERT_TRUE(CreateSendingServer(options));
    CZM_LocalNetworkBrowser& sending = *GetLocalNetworkServers().sendingServer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The browser is only asked here, not served, so Services() has to show new results without a
    // call to ProcessEvents.
    while (sending.Services().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(sending.Services().empty());
    const CZM_LocalNetworkService service = sending.Services().front();
    const auto resolved = sending.Resolve(service);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->port, mobile.GetPort());
    EXPECT_FALSE(resolved->host.empty());

    // Nothing serves mobile in this test. The kernel completes the TCP handshake for a listening
    // socket, so Connect can succeed before the server has accepted the peer.
    ASSERT_TRUE(sending.Connect(service));
    EXPECT_TRUE(sending.HasOpenConnection());
    sending.Disconnect();
    EXPECT_FALSE(sending.HasOpenConnection());
    DeleteLocalNetworkServers();
}
