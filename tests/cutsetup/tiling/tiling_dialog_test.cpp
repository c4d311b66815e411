// The tiling dialog driven as a user would: the tools on the preview (split, drag a border,
// remove), the grid fields in the document's unit, and what OK, Export Image and Cancel leave on
// the page.
#include "cutsetup/tiling/talvo_tiling_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include "objects/object_fixtures.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kColumnType = FourCharCode("mCol");
constexpr std::uint32_t kColumnValue = FourCharCode("eCol");
constexpr std::uint32_t kSplitColumns = FourCharCode("bWnv");
constexpr std::uint32_t kRemove = FourCharCode("bWrm");

using Outcome = CZM_TalvoTilingDialog::Outcome;

class TilingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A design from (1, 1) to (7, 3) inches: one tile around it is (87, 87) to (681, 297).
        auto rect = marlo::test::MakeRect(1 * kInch, 1 * kInch, 7 * kInch, 3 * kInch);
        ASSERT_TRUE(page().AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
    }
    CZM_TalvoPage& page() { return *workspace.GetCurrentPage(); }

    Outcome Run(const std::function<void(CZM_TalvoTilingDialog&, CZM_DialogDriver&)>& script)
    {
        CZM_TalvoTilingDialog dialog(*workspace.GetDocument(), page());
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(dialog, d); });
        return dialog.Run(nullptr);
    }

    /// A press and release in the preview at two points of the page, inches.
    static void PressAndRelease(CZM_TalvoTilingDialog& dialog, double x0, double y0, double x1, double y1)
    {
        CZM_TalvoControlTilePreview& preview = dialog.GetPreview();
        int px = 0;
        int py = 0;
        preview.InchesToPixel(x0, y0, px, py);
        preview.OnPress(px, py);
        preview.InchesToPixel(x1, y1, px, py);
        preview.OnDrag(px, py);
        preview.OnRelease(px, py);
    }

    static bool Shown(CZM_DialogDriver& d, std::uint32_t signature)
    {
        QWidget* widget = d.Find(signature);
        return widget != nullptr && widget->isVisibleTo(d.Window());
    }

    CZM_FakeWorkspace workspace;
};

TEST_F(TilingDialogTest, TheToolsSplitDragAndRemoveTilesAndOnlyOkPutsThemOnThePage)
{
    EXPECT_EQ(Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                  ASSERT_EQ(dialog.GetWorkingCopy().GetTileCount(), 1);
                  d.Click(kSplitColumns);
                  PressAndRelease(dialog, 4, 2, 4, 2);
                  EXPECT_EQ(dialog.GetWorkingCopy().GetTileCount(), 2);
                  d.Click(CommonCommand::Cancel);
              }),
              Outcome::Cancelled);
    EXPECT_EQ(page().GetTilingData().GetTileCount(), 0) << "Cancel leaves the page as it was";

    EXPECT_EQ(Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                  CZM_TalvoTilingData& tiles = dialog.GetWorkingCopy();
                  EXPECT_EQ(tiles.GetTile(0)->rect, (CZM_TileRectI {87, 87, 681, 297}));
                  d.Click(kSplitColumns);
                  PressAndRelease(dialog, 4, 2, 4, 2);
                  ASSERT_EQ(tiles.GetTileCount(), 2);
                  EXPECT_NEAR(tiles.GetTile(0)->rect.right, 384, 2);
                  EXPECT_EQ(tiles.GetColumnType(), CZM_TileSpacing::Custom);
                  EXPECT_EQ(d.Text(kColumnType), "Custom");
                  EXPECT_FALSE(Shown(d, kColumnValue)) << "a custom layout has no count or width";
                  EXPECT_FALSE(Shown(d, FourCharCode("sCol")));

                  // A press on the border drags it, in every mode; a drag past the far edge is refused.
                  PressAndRelease(dialog, 4, 2, 5, 2);
                  EXPECT_NEAR(tiles.GetTile(0)->rect.right, 480, 2);
                  EXPECT_EQ(tiles.GetTile(1)->rect.left, tiles.GetTile(0)->rect.right);
                  EXPECT_EQ(dialog.GetPreview().GetState(), CZM_TalvoControlTilePreview::State::Idle);
                  const CZM_TileRectI before = tiles.GetTile(0)->rect;
                  PressAndRelease(dialog, 5, 2, 7.5, 2);
                  EXPECT_EQ(tiles.GetTile(0)->rect, before);

                  d.Click(kRemove);
                  PressAndRelease(dialog, 6, 2, 6, 2);
                  ASSERT_EQ(tiles.GetTileCount(), 1) << "the left tile takes the area of the removed one";
                  EXPECT_EQ(tiles.GetTile(0)->rect, (CZM_TileRectI {87, 87, 681, 297}));
                  tiles.GetTile(0)->active = false;
                  d.Click(CommonCommand::Ok);
              }),
              Outcome::Kept);
    CZM_TalvoTilingData& kept = page().GetTilingData();
    ASSERT_EQ(kept.GetTileCount(), 1);
    EXPECT_EQ(kept.GetTile(0)->rect, (CZM_TileRectI {87, 87, 681, 297}));
    EXPECT_TRUE(kept.GetTile(0)->active) << "kept tiles are all active again";
}

TEST_F(TilingDialogTest, GridFieldsShowTheDocumentsUnitAndRefuseWhatTheGridCannotUse)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoTilingData& tiles = dialog.GetWorkingCopy();
        EXPECT_EQ(d.Text(kColumnValue), "1") << "an even count has no unit";
        d.Choose(kColumnType, 1);
        EXPECT_EQ(tiles.GetColumnType(), CZM_TileSpacing::Fixed);
        EXPECT_EQ(d.Text(kColumnValue), "25.400 mm");
        d.Type(kColumnValue, "50");
        d.PressKey(Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(tiles.GetColumnWidth(), 50 / 25.4);
        EXPECT_EQ(tiles.GetTileCount(), 4)
            << "594 units: three columns of 188, the rest of 30 a column of its own";
        d.Type(kColumnValue, "0.1");
        d.PressKey(Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(tiles.GetColumnWidth(), 50 / 25.4) << "a width under one unit is refused";
        EXPECT_EQ(d.Text(kColumnValue), "50.000 mm");

        d.Choose(kColumnType, 0);
        for (const char* refused : {"0", "100000"}) {
            d.Type(kColumnValue, refused);
            d.PressKey(Qt::Key_Tab);
            EXPECT_EQ(tiles.GetColumnCount(), 1) << refused;
            EXPECT_EQ(d.Text(kColumnValue), "1");
        }
        d.Type(kColumnValue, "3");
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(tiles.GetTileCount(), 3);
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(TilingDialogTest, ResetGivesOneTileAgainAndExportKeepsTheTiles)
{
    EXPECT_EQ(Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                  d.Click(kSplitColumns);
                  PressAndRelease(dialog, 3, 2, 3, 2);
                  PressAndRelease(dialog, 5, 2, 5, 2);
                  ASSERT_EQ(dialog.GetWorkingCopy().GetTileCount(), 3);
                  d.Click(FourCharCode("bRst"));
                  EXPECT_EQ(dialog.GetWorkingCopy().GetTileCount(), 1);
                  EXPECT_EQ(dialog.GetWorkingCopy().GetColumnType(), CZM_TileSpacing::Even);
                  EXPECT_EQ(dialog.GetMode(), CZM_TalvoTilingDialog::Mode::SplitRows);
                  PressAndRelease(dialog, 4, 2, 4, 2);
                  d.Click(CZM_TalvoTilingDialog::kExport);
              }),
              Outcome::KeptForExport);
    EXPECT_EQ(page().GetTilingData().GetTileCount(), 2);
}

TEST(TilingDialogEmptyPage, OpensWithOneTileOverTheMatAndShowsIt)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoDocument& document = *workspace.GetDocument();
    CZM_TalvoTilingDialog dialog(document, *workspace.GetCurrentPage());
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        const CZM_TalvoTilingData& tiles = dialog.GetWorkingCopy();
        ASSERT_EQ(tiles.GetTileCount(), 1);
        const auto mat = document.GetMatSizeOriented();
        EXPECT_EQ(tiles.GetTile(0)->rect,
                  (CZM_TileRectI {-9, -9, static_cast<int>(mat.first * kInch + 0.5) + 9,
                                  static_cast<int>(mat.second * kInch + 0.5) + 9}));
        EXPECT_GT(dialog.GetPreview().GetDesignDraws(), 0) << "the tiles are shown without a design";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CZM_TalvoTilingDialog::Outcome::Cancelled);
}

}  // namespace
