#include "cutting/network/local_network_server.h"

#include "support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using marlo::test::HasProgram;
using marlo::test::RunProgram;
using marlo::test::SourcePath;

namespace {

std::string Browse()
{
    std::string output;
    (void)RunProgram({"avahi-browse", "-r", "-t", "-p", "_talvomobile._tcp"}, &output);
    return output;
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
    std::string output;
    const int status = RunProgram(
        {"unshare", "-n", "-m", "bash", SourcePath("tests/cutting/network/private_avahi.sh").string(),
         std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=PrivateAvahi.*"},
        &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 3 tests"), std::string::npos) << output;
}

TEST(PrivateAvahi, TheServerIsFoundAtItsPortUntilItStops)
{
    if (std::getenv("MARLO_PRIVATE_AVAHI") == nullptr) {
        GTEST_SKIP() << "runs only beside the private daemons";
    }
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    CZM_LocalNetworkServerBonjour server(options);
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));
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

TEST(PrivateAvahi, OtherServicesOfTheTypeAreListedAndDropped)
{
    if (std::getenv("MARLO_PRIVATE_AVAHI") == nullptr) {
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
    server.SetCallbacks(std::move(callbacks));
    ASSERT_TRUE(server.Start("_talvomobile._tcp"));

    auto other = std::make_unique<CZM_AvahiServicePublisher>();
    std::string name = "Other Cutter";
    ASSERT_TRUE(other->Publish(name, "_talvomobile._tcp", 4321));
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
    if (std::getenv("MARLO_PRIVATE_AVAHI") == nullptr) {
        GTEST_SKIP() << "runs only beside the private daemons";
    }
    CZM_LocalNetworkServerBonjour::Options options;
    options.listenAddress = "127.0.0.1";
    CZM_LocalNetworkServerBonjour mobile(options);
    ASSERT_TRUE(mobile.Start("_talvomobile._tcp"));

    options.remoteTimeoutMs = 5000;
    ASSERT_TRUE(CreateSendingServer(options));
    CZM_LocalNetworkBrowser& sending = *GetLocalNetworkServers().sendingServer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sending.Services().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(sending.Services().empty());
    const CZM_LocalNetworkService service = sending.Services().front();
    const auto resolved = sending.Resolve(service);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->port, mobile.GetPort());
    EXPECT_FALSE(resolved->host.empty());

    ASSERT_TRUE(sending.Connect(service));
    EXPECT_TRUE(sending.HasOpenConnection());
    sending.Disconnect();
    EXPECT_FALSE(sending.HasOpenConnection());
    DeleteLocalNetworkServers();
}
