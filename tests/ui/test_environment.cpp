// Every ui test runs inside one QApplication on the offscreen platform, with the test windows of
// tests/ui/data searched before the program's own, texts from a small table of the tests, and a
// private home for what the file dialogs remember.
#include "foundation/strings/localization.h"
#include "support/private_settings_home.h"
#include "support/scripts_end_with_their_test.h"
#include "support/temp_dir.h"
#include "ui/base/localized_text.h"
#include "ui/resources/interface_file.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class UiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        AddInterfaceFolder(marlo::test::SourcePath("tests/ui/data"));
        marlo::test::CheckScriptsEndWithTheirTest();
        ASSERT_TRUE(OpenDefaultLocalization(marlo::test::SourcePath("resources")));
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
const auto* const environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
