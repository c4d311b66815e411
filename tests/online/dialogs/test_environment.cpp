// Every dialog test runs inside one QApplication on the offscreen platform, with the program's
// own texts.
#include "support/qt_test_application.h"

namespace {

const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("online_dialogs_tests"));

}  // namespace
