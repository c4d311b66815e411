// The window-side tests run inside one QApplication on the offscreen platform, with the English
// texts loaded and a private home for the settings and folders the program keeps there. What the
// exchange layer reads (SVG and PDF drawings, pictures, projects) is in the format registry, as
// start-up enters it; a test that needs a further family registers it itself.
#include "exchange/exchange_formats.h"
#include "exchange/format_registry.h"
#include "support/private_settings_home.h"
#include "support/qt_test_application.h"

namespace {

const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("app_tests"));
const bool formatsRegistered = [] {
    RegisterExchangeImportFormats(CZM_FormatRegistry::Get());
    return true;
}();

}  // namespace
