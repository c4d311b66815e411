// The web view tests run in one QApplication on the offscreen platform. The web engine's sandbox
// cannot start for the root user, which the test machines run as, so the tests turn it off there.
#include "support/private_settings_home.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

class WebEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (geteuid() == 0) {
            setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        }
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
        static int argc = 1;
        static char name[] = "ui_views_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WebEnvironment);

}  // namespace
