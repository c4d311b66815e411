// Every dialog test runs inside one QApplication on the offscreen platform, with the program's
// own texts.
#include "support/private_settings_home.h"
#include "support/qt_test_application.h"

namespace {

const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("properties_dialogs_tests"));

}  // namespace
