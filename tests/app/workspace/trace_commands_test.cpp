// The trace command: it opens the trace dialog over the current page in the mode the preferences
// kept, and keeps the mode that OK leaves for the next run; without a page it is disabled.
#include "app/workspace/commands/trace_commands.h"

#include "foundation/images/image.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_image.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kTrace = FourCharCode("mTbm");
constexpr std::uint32_t kMode = FourCharCode("mMod");

// Null for both document and page is the state in which the command must still register but stay
// disabled.
class ClosedWorkspace : public CZM_FakeWorkspace {
public:
    CZM_TalvoDocument* GetDocument() const override { return nullptr; }
    CZM_TalvoPage* GetCurrentPage() const override { return nullptr; }
};

TEST(TraceCommands, OpensInTheKeptModeAndKeepsTheModeOkLeaves)
{
    CZM_FakeWorkspace workspace;
    CZM_Image dark;
    ASSERT_TRUE(dark.Create(40, 30, 24));
    dark.Fill(0x202020);
    auto picture = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(picture->SetImage(dark, CZM_SetImageFlags::Store));
    ASSERT_TRUE(workspace.PlaceObject(std::move(picture), CZM_PlaceFlags::None, 0, 0));

    CZM_Preferences preferences;
    preferences.traceMode = TraceMode::Colour;
    CZM_CommandTable table;
    ASSERT_TRUE(RegisterTraceCommands(table, workspace, preferences));
    ASSERT_TRUE(table.StateOf(kTrace).has_value());
    EXPECT_TRUE(table.StateOf(kTrace)->enabled);

    // No entry has index -1, so the later check for 1 also proves that the dialog opened. The
    // callback has to be in place before Dispatch, which does not return until the modal dialog is
    // closed.
    int shownMode = -1;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        shownMode = qobject_cast<QComboBox*>(d.Find(kMode))->currentIndex();
        // The dialog came up at index 1 for the kept Colour; index 2 followed by OK must arrive in
        // the preferences as ColourSeparated.
        d.Choose(kMode, 2);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(table.Dispatch(kTrace));
    EXPECT_EQ(shownMode, 1);
    EXPECT_EQ(preferences.traceMode, TraceMode::ColourSeparated);

    ClosedWorkspace closed;
    // A table of its own keeps this registration apart from the enabled one above, which has the
    // same command code.
    CZM_CommandTable closedTable;
    ASSERT_TRUE(RegisterTraceCommands(closedTable, closed, preferences));
    EXPECT_FALSE(closedTable.StateOf(kTrace)->enabled);
}

}  // namespace
