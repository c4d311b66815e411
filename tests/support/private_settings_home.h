// PrivateSettingsHome: a test program's own HOME, XDG_CONFIG_HOME and XDG_DATA_HOME for its whole
// run, so that what Qt and the program remember (the file dialog's history and places, settings)
// and the folders the program makes for the user go to a scratch folder and never to the
// developer's own files. A test program adds it once, before
// its application:
//
//     const auto* const home = ::testing::AddGlobalTestEnvironment(new marlo::test::PrivateSettingsHome);
#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace marlo::test {

class PrivateSettingsHome final : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_ = std::make_unique<TempDir>();
        setenv("HOME", home_->path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_->path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_->path() / "data").c_str(), 1);
    }
    // Environments end in the reverse order: the application has written what it keeps by now.
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<TempDir> home_;
};

}  // namespace marlo::test
