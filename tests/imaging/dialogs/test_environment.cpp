// Every dialog test runs inside one QApplication on the offscreen platform, with the program's
// own texts.
#include "foundation/strings/localization.h"
#include "support/private_settings_home.h"
#include "support/scripts_end_with_their_test.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class DialogEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The last argument 0 keeps a platform already set in the environment. This has to come
        // before the QApplication is built, which reads the variable.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!QCoreApplication::instance()) {
            // Static because QApplication keeps references to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "imaging_dialogs_tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QApplication>(argc, argv);
        }
        marlo::test::CheckScriptsEndWithTheirTest();
        ASSERT_TRUE(OpenDefaultLocalization(marlo::test::SourcePath("resources")));
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// gtest owns both environments, sets them up in order of registration and tears them down in
// reverse, so the private settings home is there before the application starts and outlasts it.
const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
const auto* const environment = ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

}  // namespace
