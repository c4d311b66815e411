// The Weed and Tiling commands: each runs its dialog over the current page; weed lines arrive as
// one undo step and only around a selection, tiles kept changed mark the document changed (and
// tiles kept as they were leave it as it was), and Export Image goes on to the Export command.
#include "app/workspace/commands/cut_window_commands.h"

#include "cutsetup/tiling/talvo_tiling_dialog.h"
#include "cutsetup/weeding/talvo_weed_dialog.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/tiling_data.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kWeed = FourCharCode("mOWd");
constexpr std::uint32_t kTiling = FourCharCode("mOTl");

class CutWindowCommandsTest : public ::testing::Test {
protected:
    CutWindowCommandsTest()
    {
        EXPECT_TRUE(RegisterCutWindowCommands(table, workspace));
        auto square = marlo::test::MakeRect(kInch, kInch, 2 * kInch, 2 * kInch);
        design = square.get();
        EXPECT_TRUE(workspace.PlaceObject(std::move(square), CZM_PlaceFlags::NoUndo, 0, 0));
        page().GetSelection().Clear();
    }
    CZM_TalvoPage& page() { return *workspace.GetCurrentPage(); }
    /// The open dialog of the type, found through the window Qt shows.
    template <typename Dialog> static Dialog* Open(CZM_DialogDriver& d)
    {
        return dynamic_cast<Dialog*>(CZM_Dialog::FromRootWidget(d.Window()));
    }

    CZM_FakeWorkspace workspace;
    CZM_CommandTable table;
    CZM_TalvoObject* design = nullptr;
};

TEST_F(CutWindowCommandsTest, WeedNeedsASelectionAndPlacesItsLinesAsOneUndoStep)
{
    EXPECT_FALSE(table.StateOf(kWeed)->enabled);
    page().GetSelection().Add(design, false, false);
    EXPECT_TRUE(table.StateOf(kWeed)->enabled);
    CZM_TalvoWeedDialog::SetLastMargin(0.25);
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        auto* dialog = Open<CZM_TalvoWeedDialog>(d);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->TakeWeedBox(false)->AddHorizontalLine(0, 1.5, CZM_WeedLineType::Normal));
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(table.Dispatch(kWeed));
    ASSERT_EQ(page().GetRoot().GetChildCount(), 2);
    const CZM_TalvoObject& lines = *page().GetRoot().GetChild(1);
    EXPECT_EQ(lines.GetName(), "<Weeding>");
    EXPECT_EQ(lines.GetPathList().GetPathCount(), 1 + 2) << "the box, then the two stretches of the line";
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(page().GetRoot().GetChildCount(), 1);

    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); });
    ASSERT_TRUE(table.Dispatch(kWeed));
    EXPECT_EQ(page().GetRoot().GetChildCount(), 1) << "Cancel places nothing";
    EXPECT_EQ(workspace.undoStepsAdded, 1) << "and leaves no undo step";
}

TEST_F(CutWindowCommandsTest, KeptTilesMarkTheDocumentChangedAndExportGoesOnToTheExport)
{
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); });
    ASSERT_TRUE(table.Dispatch(kTiling));
    EXPECT_EQ(page().GetTilingData().GetTileCount(), 0);
    EXPECT_EQ(workspace.modifiedNotices, 0);

    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        auto* dialog = Open<CZM_TalvoTilingDialog>(d);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->GetWorkingCopy().SetColumnCount(2));
        d.Click(CZM_TalvoTilingDialog::kExport);
    });
    ASSERT_TRUE(table.Dispatch(kTiling));
    EXPECT_EQ(page().GetTilingData().GetTileCount(), 2);
    EXPECT_EQ(workspace.modifiedNotices, 1);
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {FourCharCode("mExp")}));
}

// OK and Export Image with the tiles as the window opened them: on a page never tiled, then on
// one whose tiles the cut window had partly switched off. Nothing is marked changed, no step is
// added, and the page's tiles stay as they were.
TEST_F(CutWindowCommandsTest, TilesKeptAsTheyWereLeaveTheDocumentAsItWas)
{
    const auto keepAsOpened = [this](std::uint32_t button) {
        CZM_DialogDriver::WhenModalOpens([button](CZM_DialogDriver& d) { d.Click(button); });
        ASSERT_TRUE(table.Dispatch(kTiling));
    };
    keepAsOpened(CommonCommand::Ok);
    EXPECT_EQ(page().GetTilingData().GetTileCount(), 0) << "the page's one tile follows at its next fit";
    EXPECT_EQ(workspace.modifiedNotices, 0);

    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        ASSERT_TRUE(Open<CZM_TalvoTilingDialog>(d)->GetWorkingCopy().SetColumnCount(2));
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(table.Dispatch(kTiling));
    ASSERT_EQ(page().GetTilingData().GetTileCount(), 2);
    EXPECT_EQ(workspace.modifiedNotices, 1) << "tiles changed are saved with the project";
    page().GetTilingData().GetTile(1)->active = false;

    for (const std::uint32_t button : {CommonCommand::Ok, CZM_TalvoTilingDialog::kExport}) {
        keepAsOpened(button);
        const CZM_TalvoTilingData& tiles = page().GetTilingData();
        ASSERT_EQ(tiles.GetTileCount(), 2);
        EXPECT_TRUE(tiles.GetTile(0)->active);
        EXPECT_FALSE(tiles.GetTile(1)->active) << "the tile switched off stays off";
    }
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {FourCharCode("mExp")}));
    EXPECT_EQ(workspace.modifiedNotices, 1);
    EXPECT_EQ(workspace.undoStepsAdded, 0);
}

}  // namespace
