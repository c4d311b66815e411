// ScriptsEndWithTheirTest: fails a test that ends with a window script of CZM_DialogDriver still
// waiting, and drops the script. Such a script waits for a window that never opened; run whole,
// the program would hand it the next test's first window, where it clicks what that test meant
// to click and writes to the finished test's locals. A test program's environment adds it with
// CheckScriptsEndWithTheirTest as it sets up.
#pragma once

#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

namespace marlo::test {

class ScriptsEndWithTheirTest final : public ::testing::EmptyTestEventListener {
public:
    // Listeners hear a test's end in the reverse order of their adding, so this runs before the
    // result printer and the failure counts in the line it prints.
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override
    {
        EXPECT_EQ(CZM_DialogDriver::DropWaitingScripts(), 0)
            << "scripts still waiting for a window as the test ends";
    }
};

/// Adds the check to the running program's listeners, once however often it is called.
inline void CheckScriptsEndWithTheirTest()
{
    // The listener list owns what it is given.
    static const bool added = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ScriptsEndWithTheirTest);
        return true;
    }();
    (void)added;
}

}  // namespace marlo::test
