// The ways a user leaves a window without confirming it, for the table tests of windows that must
// treat each of them alike: the Cancel button, the Escape key and the close box.
#pragma once

#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace marlo::test {

struct WayOut {
    const char* name;
    std::function<void(CZM_DialogDriver&)> take;
};

/// Cancel (when the window has that button), Escape and the close box.
inline std::vector<WayOut> WaysOutWithoutOk(bool cancelButton = true)
{
    std::vector<WayOut> ways;
    if (cancelButton) {
        ways.push_back({"Cancel", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); }});
    }
    ways.push_back({"Escape", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); }});
    ways.push_back({"close box", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); }});
    return ways;
}

}  // namespace marlo::test
