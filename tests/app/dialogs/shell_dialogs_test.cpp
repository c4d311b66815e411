/*
 * Runs the custom material size window and the wifi manager window as modal dialogs and checks
 * what they leave behind: the caller's numbers, the saved preferences and the state of the server.
 * Run returns once the window has closed, so a test first hands WhenModalOpens a handler that
 * reads fields, presses buttons and stores what it saw in locals captured by reference; checks on
 * those locals follow Run. An alert over a dialog gets its own handler, armed inside the first
 * before the click that raises it. The server tests set XDG_CONFIG_HOME to a temporary folder
 * before they make their preferences.
 */
#include "app/dialogs/talvo_custom_material_size_dialog.h"
#include "app/dialogs/talvo_wifi_manager_dialog.h"
#include "app/workspace/network_server_host.h"
#include "cutting/network/local_network_server.h"
#include "foundation/preferences/preferences.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The width goes with "eMth" and the height with "eMtw". The size test holds this pairing in
// place: 8500 and 12000 must read "8.50 12.00" in this order.
constexpr std::uint32_t kMaterialWidth = FourCharCode("eMth");
constexpr std::uint32_t kMaterialHeight = FourCharCode("eMtw");

/// Types a size that is out of range and presses OK; true when the range alert came up (and was
/// closed) and the window stayed open.
bool RefusesMaterialSize(CZM_DialogDriver& d, const char* width, const char* height)
{
    d.Type(kMaterialWidth, width);
    d.Type(kMaterialHeight, height);
    bool alerted = false;
    // Armed before the click on OK, because the alert opens and closes within that click;
    // `alerted` is read straight after it.
    CZM_DialogDriver::WhenModalOpens([&alerted](CZM_DialogDriver& box) {
        alerted = true;
        box.PressKey(Qt::Key_Return);
    });
    d.Click(CommonCommand::Ok);
    return alerted && d.Window()->isVisible();
}

TEST(CustomMaterialSizeDialog, ShowsTheSizeAndTakesOnlyTwoToFortyInches)
{
    std::int32_t width = 8500;
    std::int32_t height = 12000;
    std::string shown;
    std::vector<bool> refused;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        shown = d.Text(kMaterialWidth) + " " + d.Text(kMaterialHeight);
        for (const auto& [w, h] : {std::pair {"40.01", "10"}, std::pair {"1.99", "10"}, std::pair {"", "10"},
                                   std::pair {"10", "41"}}) {
            refused.push_back(RefusesMaterialSize(d, w, h));
        }
        // More decimals than can be stored are cut off, not rounded: 12.3456 inches is 12345.6
        // thousandths and must come back as 12345. The height of 2 is the lower limit itself,
        // which is accepted.
        d.Type(kMaterialWidth, "12.3456");
        d.Type(kMaterialHeight, "2");
        d.Click(CommonCommand::Ok);
    });
    CZM_TalvoCustomMaterialSizeDialog dialog(width, height);
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(shown, "8.50 12.00");
    EXPECT_EQ(refused, (std::vector<bool> {true, true, true, true}));
    EXPECT_EQ(width, 12345);
    EXPECT_EQ(height, 2000);
}

// The dialog writes to the caller's variables, so the 20 typed here would show up as 20000 in
// `width` if it were passed on before OK.
TEST(CustomMaterialSizeDialog, CancelLeavesTheSizeAsItWas)
{
    std::int32_t width = 12000;
    std::int32_t height = 12000;
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        d.Type(kMaterialWidth, "20");
        d.Click(CommonCommand::Cancel);
    });
    CZM_TalvoCustomMaterialSizeDialog dialog(width, height);
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Cancel);
    EXPECT_EQ(width, 12000);
    EXPECT_EQ(height, 12000);
}

// The choices are kept on every way out, the password sealed; Start runs the server and closes the
// window, Stop ends it and the window stays.
TEST(WifiManagerDialog, ThePasswordBoxFollowsItsCheckBoxAndTheChoicesAreSavedSealed)
{
    constexpr std::uint32_t kStart = FourCharCode("bDis");
    constexpr std::uint32_t kStop = FourCharCode("bStp");
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> close;
        bool runningBefore;
        bool running;  // afterwards
        std::int32_t result;
    };
    const Case cases[] = {
        {"Cancel", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); }, false, false,
         DialogResult::Cancel},
        {"close box", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); }, false, false,
         DialogResult::None},
        {"Start",
         [](CZM_DialogDriver& d) {
             EXPECT_FALSE(d.IsEnabled(kStop));
             EXPECT_TRUE(d.Click(kStart));
         },
         false, true, DialogResult::Ok},
        {"Stop",
         [](CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(kStop));
             EXPECT_FALSE(d.IsEnabled(kStop));
             EXPECT_EQ(d.Text(kStart), "Start Server");
             EXPECT_TRUE(d.Click(CommonCommand::Cancel));
         },
         true, false, DialogResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case: the preferences read back below can then hold only what this
        // case saved, not the choices of the one before.
        marlo::test::TempDir temp;
        setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
        CZM_Preferences preferences;
        CZM_LocalNetworkServerBonjour::Options loopback;
        loopback.makePublisher = nullptr;
        // The loopback address keeps the listening socket reachable from this computer alone.
        loopback.listenAddress = "127.0.0.1";
        CZM_NetworkServerHost server(preferences, {}, std::move(loopback));
        if (c.runningBefore) {
            ASSERT_TRUE(server.Start(true));
        }
        std::string startTitle;
        // Starts as the opposite of what is expected, like `editableChecked`, so that the test
        // fails if the handler never runs.
        bool editableAtStart = true;
        bool editableChecked = false;
        bool stayedOpen = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            startTitle = d.Text(kStart);
            EXPECT_EQ(d.IsEnabled(kStop), c.runningBefore);
            // The password field is disabled until its check box is ticked, so the click on "cPas"
            // has to come before the typing.
            editableAtStart = d.IsEnabled(FourCharCode("ePas"));
            d.Click(FourCharCode("cPas"));
            editableChecked = d.IsEnabled(FourCharCode("ePas"));
            d.Type(FourCharCode("ePas"), "mat-42");
            d.Click(FourCharCode("cAut"));
            c.close(d);
            // The window may be gone once the case has closed it, hence the null test before
            // asking whether it shows.
            stayedOpen = d.Window() != nullptr && d.Window()->isVisible();
        });
        CZM_TalvoWifiManagerDialog dialog(preferences, server);
        EXPECT_EQ(dialog.Run(nullptr), c.result);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(startTitle, c.runningBefore ? "Server Running" : "Start Server");
        EXPECT_FALSE(editableAtStart);
        EXPECT_TRUE(editableChecked);
        EXPECT_EQ(server.IsRunning(), c.running);

        // A second object loaded from disk shows that the choices were written out and not merely
        // set in `preferences`. The password must come back readable here, while the search below
        // must not find it in any file.
        CZM_Preferences reloaded;
        ASSERT_TRUE(reloaded.Load());
        EXPECT_TRUE(reloaded.serverAsksPassword);
        EXPECT_TRUE(reloaded.autostartServer);
        EXPECT_EQ(reloaded.serverPassword.str(), "mat-42");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp / "config")) {
            if (entry.is_regular_file()) {
                // Opened as binary so that the bytes are searched just as they were stored.
                std::ifstream file(entry.path(), std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
                EXPECT_EQ(text.find("mat-42"), std::string::npos) << entry.path();
            }
        }
        // Ends the server while the host and the temporary folder still exist, and lets the next
        // case begin with none left over.
        server.Stop();
        DeleteLocalNetworkServers();
    }
}

/// Publishes under the next name, as when another computer on the network has the one asked for,
/// and later takes the next again, as when one that appears later claims it too.
class TakenNamePublisher final : public CZMNS_ServicePublisher {
public:
    // Gives "Studio #3" on the first call and nothing from then on, so the service is renamed
    // exactly once.
    std::optional<std::string> TakeNewName() override { return std::exchange(later_, std::nullopt); }
    bool Publish(std::string& name, std::string_view /*type*/, std::uint16_t /*port*/) override
    {
        // The name is passed by reference: overwriting it tells the server what it was really
        // published as, which ServiceName then returns.
        name = "Studio #2";
        return true;
    }
    void Withdraw() override { }

private:
    std::optional<std::string> later_ = "Studio #3";
};

// Follows the label through a server's life by opening a new dialog at each stage: hidden, "Studio
// #2" once started, "Studio #3" after the rename, hidden again when stopped.
TEST(WifiManagerDialog, TheRunningServerShowsTheNameSendersFindItUnder)
{
    marlo::test::TempDir temp;
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    CZM_Preferences preferences;
    CZM_LocalNetworkServerBonjour::Options options;
    options.makePublisher = [] { return std::make_unique<TakenNamePublisher>(); };
    options.listenAddress = "127.0.0.1";
    CZM_NetworkServerHost server(preferences, {}, std::move(options));
    const auto shownAs = [&] {
        std::string text;
        bool visible = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            text = d.Text(FourCharCode("tNam"));
            // isHidden asks for the label's own flag, whatever the state of its parents. Text left
            // in a hidden label does not count, since the lambda then answers "(hidden)".
            visible = !d.Find(FourCharCode("tNam"))->isHidden();
            EXPECT_TRUE(d.Click(CommonCommand::Cancel));
        });
        CZM_TalvoWifiManagerDialog dialog(preferences, server);
        (void)dialog.Run(nullptr);
        return visible ? text : std::string("(hidden)");
    };
    EXPECT_EQ(shownAs(), "(hidden)");
    ASSERT_TRUE(server.Start(true));
    EXPECT_EQ(server.ServiceName(), "Studio #2");
    EXPECT_EQ(shownAs(), "Shown on the network as \"Studio #2\".");
    // The server takes up the new name while it processes events, so without this call the label
    // would still say "Studio #2".
    ASSERT_TRUE(GetMobileServer()->ProcessEvents(0));
    EXPECT_EQ(shownAs(), "Shown on the network as \"Studio #3\".");
    server.Stop();
    EXPECT_EQ(shownAs(), "(hidden)");
    DeleteLocalNetworkServers();
}

/// Refuses every publication, for the reason it was made with.
class RefusingPublisher final : public CZMNS_ServicePublisher {
public:
    explicit RefusingPublisher(ServerStartFailure why)
        : why_(why)
    { }
    bool Publish(std::string& /*name*/, std::string_view /*type*/, std::uint16_t /*port*/) override
    {
        return false;
    }
    void Withdraw() override { }
    ServerStartFailure PublishFailure() const override { return why_; }

private:
    ServerStartFailure why_;
};

// Each case presses the start button, catches the alert and looks in it for words that belong to
// one cause alone. Three causes come from the publisher; in the fourth the address cannot be
// listened on.
TEST(WifiManagerDialog, AServerThatDoesNotStartSaysWhatKeptItFromStarting)
{
    struct Case {
        const char* name;
        std::optional<ServerStartFailure> refusal;  // nothing: the server cannot listen at all
        const char* told;  // in part
    };
    const Case cases[] = {
        {"no daemon", ServerStartFailure::NoDaemon,
         "the Avahi service, through which the mobile app finds it, is not running"},
        {"name refused", ServerStartFailure::NameRefused, "refused the name"},
        {"no answer", ServerStartFailure::NoAnswer, "did not answer in time"},
        {"no port", std::nullopt, "gave it no network port"},
    };
    marlo::test::TempDir temp;
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    CZM_Preferences preferences;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_LocalNetworkServerBonjour::Options options;
        // The reason is copied into the factory, so it does not depend on the loop's variable.
        // Without a refusal it is None, and the words about the port must then come from the
        // failure to listen.
        options.makePublisher = [why = c.refusal.value_or(ServerStartFailure::None)] {
            return std::make_unique<RefusingPublisher>(why);
        };
        // An address of no interface of this computer: nothing can listen on it.
        options.listenAddress = c.refusal ? "127.0.0.1" : "192.0.2.1";
        CZM_NetworkServerHost server(preferences, {}, std::move(options));
        std::string told;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& box) {
                // `told` stays empty if the box is not a message box, and the search for the
                // expected words then fails.
                if (auto* alert = qobject_cast<QMessageBox*>(box.Window()))
                    told = alert->informativeText().toStdString();
                box.PressKey(Qt::Key_Return);
            });
            EXPECT_TRUE(d.Click(FourCharCode("bDis")));
            // Cancel can be clicked only because a failed start leaves the dialog open, unlike a
            // successful one, which closes it.
            EXPECT_TRUE(d.Click(CommonCommand::Cancel));
        });
        CZM_TalvoWifiManagerDialog dialog(preferences, server);
        (void)dialog.Run(nullptr);
        EXPECT_FALSE(server.IsRunning());
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        DeleteLocalNetworkServers();
    }
}

}  // namespace
