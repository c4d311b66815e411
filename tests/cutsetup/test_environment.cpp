// Every cut-setup test runs inside one QApplication on the offscreen platform, with the program's
// own texts, and its settings in a private folder: OK in the cutter manager saves them.
#include "foundation/strings/localization.h"
#include "support/scripts_end_with_their_test.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class CutSetupEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        settings_ = std::make_unique<marlo::test::TempDir>();
        setenv("HOME", settings_->path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (settings_->path() / "config").c_str(), 1);
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "cutsetup_tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QApplication>(argc, argv);
        }
        marlo::test::CheckScriptsEndWithTheirTest();
        ASSERT_TRUE(OpenDefaultLocalization(marlo::test::SourcePath("resources")));
    }
    void TearDown() override
    {
        app_.reset();
        settings_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<marlo::test::TempDir> settings_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new CutSetupEnvironment);

}  // namespace
