// The window-side tests run inside one QApplication on the offscreen platform, with the English
// texts loaded.
#include "support/qt_test_application.h"

namespace {

const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("app_tests"));

}  // namespace
