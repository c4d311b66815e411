// The panel tests run inside one QApplication on the offscreen platform, with the English texts
// loaded. Another environment of the same program may have made the application already.
#include "foundation/strings/localization.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class PanelsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "app_tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QApplication>(argc, argv);
        }
        ASSERT_TRUE(OpenDefaultLocalization(marlo::test::SourcePath("resources")));
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PanelsEnvironment);

}  // namespace
