// QtTestApplication: the one QApplication a test program of a window layer runs inside, on the
// offscreen platform, with the program's own texts loaded, and no window script outliving its
// test. A test program adds it once:
//
//     const auto* const environment
//         = ::testing::AddGlobalTestEnvironment(new marlo::test::QtTestApplication("canvas_tests"));
#pragma once

#include "foundation/strings/localization.h"
#include "support/scripts_end_with_their_test.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace marlo::test {

class QtTestApplication final : public ::testing::Environment {
public:
    /// The name is the program's, as a command line would give it.
    explicit QtTestApplication(std::string programName)
        : name_(std::move(programName))
    { }

    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!QCoreApplication::instance()) {
            // QApplication keeps argc and argv for its whole life.
            argv_[0] = name_.data();
            app_ = std::make_unique<QApplication>(argc_, argv_);
        }
        CheckScriptsEndWithTheirTest();
        // Fields show numbers as the user's language writes them: the tests expect the point
        // wherever they run, and one that wants another language sets it itself.
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(OpenDefaultLocalization(SourcePath("resources")));
    }
    void TearDown() override { app_.reset(); }

private:
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
};

}  // namespace marlo::test
