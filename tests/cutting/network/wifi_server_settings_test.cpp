/*
 * Saves Wi-Fi server settings through one preferences object and reads them back through another,
 * then applies them to a sign-in gate to see the restored password work. The second test drives
 * the mobile server, which is reached through a global accessor rather than a local object, so it
 * has to delete the servers when it ends.
 */
#include "cutting/network/wifi_server_settings.h"

#include "cutting/network/local_network_sign_in.h"
#include "foundation/preferences/preference_test_home.h"
#include "foundation/preferences/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

using marlo::test::PreferenceTestHome;
using marlo::test::ReadFileBytes;

TEST(WifiServerSettings, ChoicesSurviveARestartWithThePasswordSealed)
{
    // Declared outside the inner block, so the home outlives both preferences objects and the
    // second one reads what the first one saved.
    PreferenceTestHome home;
    {
        CZM_Preferences preferences;
        CZM_WifiServerSettings settings;
        settings.Load(preferences);
        EXPECT_FALSE(settings.IsPasswordEditable());
        settings.SetAutoStart(true);
        settings.SetRequirePassword(true);
        EXPECT_TRUE(settings.IsPasswordEditable());
        settings.SetPassword("hunter2-cutjobs");
        ASSERT_TRUE(settings.Save(preferences));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadFileBytes(entry.path()).find("hunter2-cutjobs"), std::string::npos) << entry.path();
        }
    }

    // The objects that did the saving are gone by now, so the values checked below have to come
    // through Load.
    CZM_Preferences restarted;
    ASSERT_TRUE(restarted.Load());
    CZM_WifiServerSettings settings;
    settings.Load(restarted);
    EXPECT_TRUE(settings.GetAutoStart());
    EXPECT_TRUE(settings.GetRequirePassword());
    EXPECT_EQ(settings.GetPassword(), "hunter2-cutjobs");

    // The server now asks new peers for that password.
    CZM_SignInGate gate;
    settings.ApplyTo(gate);
    const CZM_SignInChallenge challenge = gate.NewChallenge();
    ASSERT_TRUE(challenge.AsksPassword());
    // The proof is built from the literal password, so Check passes only if ApplyTo gave the gate
    // that same password.
    const std::string signIn = SignInMessage("hunter2-cutjobs", challenge);
    EXPECT_TRUE(gate.Check(challenge,
                           std::span(reinterpret_cast<const std::uint8_t*>(signIn.data()), signIn.size()),
                           "127.0.0.1"));
}

TEST(WifiServerSettings, StartAndStopTheServer)
{
    EXPECT_EQ(GetMobileServer(), nullptr);
    CZM_LocalNetworkServerBonjour::Options loopback;
    loopback.listenAddress = "127.0.0.1";
    loopback.makePublisher = nullptr;
    ASSERT_TRUE(CZM_WifiServerSettings::StartServer(loopback));
    EXPECT_TRUE(GetMobileServer()->IsRunning());

    // Stopping keeps the server object: GetMobileServer is dereferenced again right after.
    CZM_WifiServerSettings::StopServer();
    EXPECT_FALSE(GetMobileServer()->IsRunning());
    // A stopped server starts again; Start does not merely stop it.
    ASSERT_TRUE(CZM_WifiServerSettings::StartServer());
    EXPECT_NE(GetMobileServer()->GetPort(), 0);
    DeleteLocalNetworkServers();
}
