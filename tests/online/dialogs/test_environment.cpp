// Every dialog test runs inside one QApplication on the offscreen platform, with the program's
// own texts, and with a temporary folder of its own process, as the program has: the publishing
// runs write their test output there, and tests run side by side must not share it.
#include "foundation/files/file_path.h"
#include "support/private_settings_home.h"
#include "support/qt_test_application.h"

namespace {

class PrivateTemporaryFolder : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("marlo-online-dialogs-test")); }
};

const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("online_dialogs_tests"));
const auto* const temporaryFolder = ::testing::AddGlobalTestEnvironment(new PrivateTemporaryFolder);

}  // namespace
