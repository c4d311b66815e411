/*
 * Checks a table that finds a handler, and optionally a state callback, by four-character code.
 * The first registration of a code holds, and states are worked out when asked for.
 */
#include "workspace/command_table.h"

#include "ui/base/four_char_code.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTable, DispatchesToTheOneRegisteredHandler)
{
    CZM_CommandTable table;
    int copies = 0;
    ASSERT_TRUE(table.Register(FourCharCode("copy"), [&] { ++copies; }));
    // Adding 10 would give the refused handler away in the final count of 1.
    EXPECT_FALSE(table.Register(FourCharCode("copy"), [&] { copies += 10; }));
    // An empty handler is refused too, so this code stays unknown to Dispatch below.
    EXPECT_FALSE(table.Register(FourCharCode("past"), {}));

    EXPECT_TRUE(table.Dispatch(FourCharCode("copy")));
    EXPECT_FALSE(table.Dispatch(FourCharCode("past")));
    EXPECT_EQ(copies, 1);
}

TEST(CommandTable, ReportsItemStates)
{
    CZM_CommandTable table;
    bool canUndo = false;
    ASSERT_TRUE(table.Register(
        FourCharCode("mGrd"), [] {},
        [] {
            return CZM_CommandState {true, true};
        }));
    ASSERT_TRUE(table.Register(
        FourCharCode("undV"), [] {},
        [&] {
            return CZM_CommandState {canUndo, false};
        }));
    ASSERT_TRUE(table.Register(FourCharCode("sall"), [] {}));

    EXPECT_TRUE(table.StateOf(FourCharCode("mGrd"))->checked);
    EXPECT_FALSE(table.StateOf(FourCharCode("undV"))->enabled);
    canUndo = true;
    EXPECT_TRUE(table.StateOf(FourCharCode("undV"))->enabled);
    EXPECT_TRUE(table.StateOf(FourCharCode("sall"))->enabled);
    EXPECT_FALSE(table.StateOf(FourCharCode("none")).has_value());
    // The codes come back in ascending order, not in the order mGrd, undV, sall in which they were
    // registered.
    EXPECT_EQ(table.Codes(),
              (std::vector {FourCharCode("mGrd"), FourCharCode("sall"), FourCharCode("undV")}));
}

}  // namespace
