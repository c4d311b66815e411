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

#include "clipped_drawing.h"
#include "objects/object_fixtures.h"
#include "support/ways_out.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kColumnType = FourCharCode("mCol");
constexpr std::uint32_t kColumnValue = FourCharCode("eCol");
constexpr std::uint32_t kSplitColumns = FourCharCode("bWnv");
constexpr std::uint32_t kRemove = FourCharCode("bWrm");

using Outcome = CZM_TalvoTilingDialog::Outcome;

// Every test gets a fresh workspace whose page holds one design and no tiles, so tiles found on
// the page afterwards came from the dialog.
class TilingDialogTest : public ::testing::Test {
protected:
    // A page has 96 units to the inch, and a tile reaches 9 units past the design on each side: 1
    // in is 96, less 9 is 87, and 7 in is 672, plus 9 is 681. The bottom follows in the same way,
    // 3 * 96 + 9 = 297.
    void SetUp() override
    {
        // A design from (1, 1) to (7, 3) inches: one tile around it is (87, 87) to (681, 297).
        auto rect = marlo::test::MakeRect(1 * kInch, 1 * kInch, 7 * kInch, 3 * kInch);
        ASSERT_TRUE(page().AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
    }
    CZM_TalvoPage& page() { return *workspace.GetCurrentPage(); }

    // Opens the dialog on the page, plays the script against it and returns how the window was
    // left. The dialog lives only for this call, so a script has to copy out what the test needs
    // later, and it ends by leaving the window so that the modal run can return.
    Outcome Run(const std::function<void(CZM_TalvoTilingDialog&, CZM_DialogDriver&)>& script)
    {
        CZM_TalvoTilingDialog dialog(*workspace.GetDocument(), page());
        // Registered before Run, which does not return until the window is closed. The script is
        // captured by reference, which holds because it runs inside this call.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(dialog, d); });
        return dialog.Run(nullptr);
    }

    /// A press and release in the preview at two points of the page, inches.
    static void PressAndRelease(CZM_TalvoTilingDialog& dialog, double x0, double y0, double x1, double y1)
    {
        // The points go through the preview's own mapping, so a script names places in inches
        // whatever size the preview has. They are rounded to whole pixels, hence the tolerance of
        // 2 units where a test checks a position.
        CZM_TalvoControlTilePreview& preview = dialog.GetPreview();
        int px = 0;
        int py = 0;
        preview.InchesToPixel(x0, y0, px, py);
        preview.OnPress(px, py);
        preview.InchesToPixel(x1, y1, px, py);
        preview.OnDrag(px, py);
        preview.OnRelease(px, py);
    }

    /// The one tile the window opened with, `opened`, split in two columns at x = 4 in.
    static void SplitColumnsAtFourInches(CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d,
                                         const CZM_TileRectI& opened)
    {
        // The ASSERTs end only this helper, not the script that called it, so a script that must
        // not go on without two tiles checks the count itself.
        CZM_TalvoTilingData& tiles = dialog.GetWorkingCopy();
        ASSERT_EQ(tiles.GetTileCount(), 1);
        EXPECT_EQ(tiles.GetTile(0)->rect, opened);
        d.Click(kSplitColumns);
        PressAndRelease(dialog, 4, 2, 4, 2);
        ASSERT_EQ(tiles.GetTileCount(), 2);
        EXPECT_NEAR(tiles.GetTile(0)->rect.right, 384, 2);
    }

    static bool Shown(CZM_DialogDriver& d, std::uint32_t signature)
    {
        // A widget that is not found counts as not shown. isVisibleTo asks whether the widget
        // shows along with the window, so one hidden through a parent in between counts as hidden
        // too.
        QWidget* widget = d.Find(signature);
        return widget != nullptr && widget->isVisibleTo(d.Window());
    }

    CZM_FakeWorkspace workspace;
};

TEST_F(TilingDialogTest, TheToolsSplitDragAndRemoveTilesAndOnlyOkPutsThemOnThePage)
{
    // The working copy starts with one tile although the page has none, so after Cancel the page
    // has to be at 0, not at the 1 or 2 tiles the window showed.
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
                  SplitColumnsAtFourInches(dialog, d, {87, 87, 681, 297});
                  ASSERT_EQ(tiles.GetTileCount(), 2);
                  // A split by hand is neither an even count nor a fixed width, so the column type
                  // turns to Custom and the value field goes.
                  EXPECT_EQ(tiles.GetColumnType(), CZM_TileSpacing::Custom);
                  EXPECT_EQ(d.Text(kColumnType), "Custom");
                  EXPECT_FALSE(Shown(d, kColumnValue)) << "a custom layout has no count or width";
                  EXPECT_FALSE(Shown(d, FourCharCode("sCol")));

                  // A press on the border drags it, in every mode; a drag past the far edge is refused.
                  PressAndRelease(dialog, 4, 2, 5, 2);
                  // 5 * 96 = 480. The two tiles share the border, so the right one's left edge has
                  // to move with it and leave no gap.
                  EXPECT_NEAR(tiles.GetTile(0)->rect.right, 480, 2);
                  EXPECT_EQ(tiles.GetTile(1)->rect.left, tiles.GetTile(0)->rect.right);
                  EXPECT_EQ(dialog.GetPreview().GetState(), CZM_TalvoControlTilePreview::State::Idle);
                  // Copied, not referenced, so that it can be compared after the next drag. 7.5 in
                  // is 720 units, past the outer edge at 681, and the whole drag is dropped rather
                  // than stopped at the edge.
                  const CZM_TileRectI before = tiles.GetTile(0)->rect;
                  PressAndRelease(dialog, 5, 2, 7.5, 2);
                  EXPECT_EQ(tiles.GetTile(0)->rect, before);

                  d.Click(kRemove);
                  // 6 in is 576, inside the right tile, which now runs from about 480 to 681.
                  PressAndRelease(dialog, 6, 2, 6, 2);
                  ASSERT_EQ(tiles.GetTileCount(), 1) << "the left tile takes the area of the removed one";
                  EXPECT_EQ(tiles.GetTile(0)->rect, (CZM_TileRectI {87, 87, 681, 297}));
                  // Switched off in the working copy only to show that OK switches it on again on
                  // the way to the page.
                  tiles.GetTile(0)->active = false;
                  d.Click(CommonCommand::Ok);
              }),
              Outcome::Kept);
    CZM_TalvoTilingData& kept = page().GetTilingData();
    ASSERT_EQ(kept.GetTileCount(), 1);
    EXPECT_EQ(kept.GetTile(0)->rect, (CZM_TileRectI {87, 87, 681, 297}));
    EXPECT_TRUE(kept.GetTile(0)->active) << "kept tiles are all active again";
}

// The design is drawn once as the window opens, at the size the preview shows at, not first at
// the size it was made at.
TEST_F(TilingDialogTest, TheDesignIsDrawnOnceAsTheWindowOpens)
{
    Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
        const CZM_TalvoControlDesignPreview& preview = dialog.GetPreview();
        EXPECT_EQ(preview.GetDesignDraws(), 1);
        // A surface as large as the widget shows that the one drawing was made for the final size.
        EXPECT_EQ(preview.GetSurface().GetWidth(), preview.GetWidget()->width());
        EXPECT_EQ(preview.GetSurface().GetHeight(), preview.GetWidget()->height());
        d.Click(CommonCommand::Cancel);
    });
}

// A page of many objects is collected and taken for the preview in one walk: the window shows
// what is cut, leaves out what is hidden, and places the tools' presses and OK's tiles as on a
// page of a few.
TEST_F(TilingDialogTest, APageOfManyObjectsShowsWhatIsCutAndOkKeepsTheToolsTiles)
{
    // 20,000 squares from (1, 4) to (7, 7) inches, those of a block at (4, 5.5) hidden.
    for (int i = 0; i < 20000; ++i) {
        // 200 columns by 100 rows, 0.03 in apart and 0.025 in wide, so the last square ends at
        // 6.995 in.
        const int column = i % 200;
        const int row = i / 200;
        const double x = (1.0 + column * 0.03) * kInch;
        const double y = (4.0 + row * 0.03) * kInch;
        auto square = marlo::test::MakeRect(x, y, x + 0.025 * kInch, y + 0.025 * kInch);
        // The block spans 3.85 to 4.145 in across and 5.35 to 5.645 in down, so the point (4, 5.5)
        // tested below has hidden squares all around it.
        if (column >= 95 && column < 105 && row >= 45 && row < 55)
            square->SetVisible(false);
        ASSERT_TRUE(page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    }
    EXPECT_EQ(Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                  CZM_TalvoControlTilePreview& preview = dialog.GetPreview();
                  EXPECT_EQ(preview.GetDesignDraws(), 1);
                  EXPECT_TRUE(marlo::test::DesignPaintedAt(preview, 4.0, 2.0)) << "the rectangle";
                  EXPECT_TRUE(marlo::test::DesignPaintedAt(preview, 2.5, 6.0)) << "the squares";
                  EXPECT_FALSE(marlo::test::DesignPaintedAt(preview, 4.0, 5.5)) << "the hidden squares";
                  // The squares carry the design down to 6.995 in, or 671.52 units; with the
                  // margin of 9 that is 680.52, a bottom of 681 in whole units. The right edge
                  // still comes from the rectangle, which ends at 7 in.
                  SplitColumnsAtFourInches(dialog, d, {87, 87, 681, 681});
                  d.Click(CommonCommand::Ok);
              }),
              Outcome::Kept);
    const CZM_TalvoTilingData& kept = page().GetTilingData();
    ASSERT_EQ(kept.GetTileCount(), 2);
    EXPECT_NEAR(kept.GetTile(0)->rect.right, 384, 2);
    EXPECT_EQ(kept.GetTile(1)->rect.left, kept.GetTile(0)->rect.right);
    EXPECT_EQ(kept.GetTile(1)->rect.right, 681);
}

TEST_F(TilingDialogTest, TheTilesAreShownOverWhatIsCutAndNotOverAClippedDrawing)
{
    // Below the design, a drawing that is printed as clipped (here, not at all) and never cut.
    ASSERT_TRUE(page().AddLayer(marlo::test::MakeClippedAwayRect(1.0, 4.0, 7.0, 5.0, 8.0),
                                CZM_LayerFlags::None, nullptr));
    Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoControlTilePreview& preview = dialog.GetPreview();
        // This point shows that the preview has drawn the design, so a blank at the next one, in
        // the middle of the clipped rectangle, means that rectangle was left out.
        EXPECT_TRUE(marlo::test::DesignPaintedAt(preview, 4.0, 2.0)) << "the rectangle that is cut";
        EXPECT_FALSE(marlo::test::DesignPaintedAt(preview, 4.0, 4.5))
            << "the clipped rectangle, which is not";
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(TilingDialogTest, GridFieldsShowTheDocumentsUnitAndRefuseWhatTheGridCannotUse)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    Run([](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
        CZM_TalvoTilingData& tiles = dialog.GetWorkingCopy();
        EXPECT_EQ(d.Text(kColumnValue), "1") << "an even count has no unit";
        // Entry 0 is even spacing and entry 1 fixed. The same field now holds a width instead of a
        // count, starting at 1 inch.
        d.Choose(kColumnType, 1);
        EXPECT_EQ(tiles.GetColumnType(), CZM_TileSpacing::Fixed);
        EXPECT_EQ(d.Text(kColumnValue), "25.400 mm");
        d.Type(kColumnValue, "50");
        // Leaving the field makes the typed text take effect. A bare number is taken in the
        // document's unit, so 50 means 50 mm, while the tile data holds inches.
        d.PressKey(Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(tiles.GetColumnWidth(), 50 / 25.4);
        // The 188 is 50 / 25.4 * 96 = 188.98 cut to whole units; 3 * 188 = 564 leaves 30 of the
        // 594 between 87 and 681.
        EXPECT_EQ(tiles.GetTileCount(), 4)
            << "594 units: three columns of 188, the rest of 30 a column of its own";
        // 0.1 mm is 0.38 of a unit, less than the whole units a tile is made of. The field goes
        // back to the last width that was accepted.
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
                  // Reset drops the splits and the Custom type, and also puts the tool back to
                  // splitting rows. The next press therefore makes two rows, not two columns.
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

TEST_F(TilingDialogTest, AnAreaDraggedWiderIsTheAreaCutUntilResetFitsTheDesignAgain)
{
    // Two columns, the right edge of the area dragged from 681/96 in out to about 9 in.
    CZM_TileRectI dragged;
    // Captured by reference so that the bounds outlive the dialog, which is gone when Run returns.
    ASSERT_EQ(Run([&dragged](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                  ASSERT_TRUE(dialog.GetWorkingCopy().SetColumnCount(2));
                  // 681 / 96 = 7.09 in is the outer right edge of the last tile, so the press
                  // takes hold of the area's edge and splits nothing.
                  PressAndRelease(dialog, 681.0 / kInch, 2, 9, 2);
                  dragged = dialog.GetWorkingCopy().GetBounds();
                  d.Click(CommonCommand::Ok);
              }),
              Outcome::Kept);
    ASSERT_NEAR(dragged.right, 864, 2);
    // The cut fits the tiles to the design, which has not changed: they stay as they were left.
    CZM_TalvoTilingData& kept = page().GetTilingData();
    // If the fit went by the design alone, the right edge would come back from 864 to 681.
    ASSERT_TRUE(kept.FitToPage(&page(), *workspace.GetDocument()));
    EXPECT_EQ(kept.GetTileCount(), 2);
    EXPECT_EQ(kept.GetBounds(), dragged);

    EXPECT_EQ(Run([&dragged](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                  EXPECT_EQ(dialog.GetWorkingCopy().GetBounds(), dragged);
                  d.Click(FourCharCode("bRst"));
                  EXPECT_EQ(dialog.GetWorkingCopy().GetBounds(), (CZM_TileRectI {87, 87, 681, 297}));
                  d.Click(CommonCommand::Ok);
              }),
              Outcome::Kept);
    EXPECT_EQ(kept.GetTileCount(), 1);
}

// Does without the fixture, whose SetUp would put a design on the page. With nothing to fit, the
// tile covers the mat and the same 9 units around it.
TEST(TilingDialogEmptyPage, OpensWithOneTileOverTheMatAndShowsIt)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoDocument& document = *workspace.GetDocument();
    CZM_TalvoTilingDialog dialog(document, *workspace.GetCurrentPage());
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        const CZM_TalvoTilingData& tiles = dialog.GetWorkingCopy();
        ASSERT_EQ(tiles.GetTileCount(), 1);
        const auto mat = document.GetMatSizeOriented();
        // Adding 0.5 before the cast rounds to the nearest unit: a mat 12 in wide gives 1152 + 9 =
        // 1161 on the far side, and the near side is 0 - 9 = -9.
        EXPECT_EQ(tiles.GetTile(0)->rect,
                  (CZM_TileRectI {-9, -9, static_cast<int>(mat.first * kInch + 0.5) + 9,
                                  static_cast<int>(mat.second * kInch + 0.5) + 9}));
        EXPECT_GT(dialog.GetPreview().GetDesignDraws(), 0) << "the tiles are shown without a design";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CZM_TalvoTilingDialog::Outcome::Cancelled);
}

}  // namespace

namespace {

// Each grid control and mode button of the window, used as a user does, then OK: what it set is
// on the page's tiles. The design is 6 x 2 inches.
TEST_F(TilingDialogTest, EachGridControlAndModeReachesThePagesTiles)
{
    using Script = std::function<void(CZM_TalvoTilingDialog&, CZM_DialogDriver&)>;
    using Check = std::function<void(const CZM_TalvoTilingData&)>;
    // Ends with Tab so that the entry takes effect. The cases capture this by reference, so it has
    // to stay in scope while they run.
    const auto typeTab = [](CZM_DialogDriver& d, const char* field, const char* text) {
        EXPECT_TRUE(d.Type(FourCharCodeFromText(field), text));
        EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
    };
    struct Case {
        const char* name;
        Script script;
        Check check;
    };
    const Case cases[] = {
        {"even rows", [&](CZM_TalvoTilingDialog&, CZM_DialogDriver& d) { typeTab(d, "eRow", "2"); },
         [](const CZM_TalvoTilingData& t) {
             EXPECT_EQ(t.GetRowCount(), 2);
             EXPECT_EQ(t.GetTileCount(), 2);
         }},
        {"fixed row height",
         [&](CZM_TalvoTilingDialog&, CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Choose(FourCharCode("mRow"), 1));
             typeTab(d, "eRow", "0.75");
         },
         [](const CZM_TalvoTilingData& t) {
             EXPECT_EQ(t.GetRowType(), CZM_TileSpacing::Fixed);
             EXPECT_DOUBLE_EQ(t.GetRowHeight(), 0.75);
             // 0.75 in is 72 units and the design's tile is 210 high, so two rows of 72 leave a
             // third of 66.
             EXPECT_EQ(t.GetTileCount(), 3);
         }},
        {"column overlap",
         [&](CZM_TalvoTilingDialog&, CZM_DialogDriver& d) {
             // The overlap field stays hidden until its check box is on, so the click has to come
             // before the typing.
             EXPECT_FALSE(Shown(d, FourCharCode("eCov")));
             EXPECT_TRUE(d.Click(FourCharCode("cCov")));
             EXPECT_TRUE(Shown(d, FourCharCode("eCov")));
             typeTab(d, "eCov", "0.5");
         },
         [](const CZM_TalvoTilingData& t) {
             EXPECT_TRUE(t.GetColumnOverlapOn());
             EXPECT_DOUBLE_EQ(t.GetColumnOverlap(), 0.5);
             EXPECT_FALSE(t.GetRowOverlapOn());
         }},
        {"row overlap",
         [&](CZM_TalvoTilingDialog&, CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(FourCharCode("cRov")));
             typeTab(d, "eRov", "0.25");
         },
         [](const CZM_TalvoTilingData& t) {
             EXPECT_TRUE(t.GetRowOverlapOn());
             EXPECT_DOUBLE_EQ(t.GetRowOverlap(), 0.25);
         }},
        {"split rows",
         [](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(FourCharCode("bWnh")));
             PressAndRelease(dialog, 4, 2, 4, 2);
         },
         [](const CZM_TalvoTilingData& t) {
             ASSERT_EQ(t.GetTileCount(), 2);
             EXPECT_EQ(t.GetTile(0)->rect.bottom, t.GetTile(1)->rect.top) << "one above the other";
         }},
        {"split one column's tile only",
         [](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(kSplitColumns));
             PressAndRelease(dialog, 4, 2, 4, 2);
             // This tool splits only the tile that is pressed; a split across both columns would
             // make four tiles.
             EXPECT_TRUE(d.Click(FourCharCode("bWsh")));
             PressAndRelease(dialog, 2, 2, 2, 2);
         },
         [](const CZM_TalvoTilingData& t) {
             EXPECT_EQ(t.GetTileCount(), 3) << "the left tile split in two";
         }},
        {"split one row's tile only",
         [](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(FourCharCode("bWnh")));
             PressAndRelease(dialog, 4, 2, 4, 2);
             EXPECT_TRUE(d.Click(FourCharCode("bWsv")));
             // 1.5 in is 144, inside the top tile, which runs from 87 to about 192.
             PressAndRelease(dialog, 2, 1.5, 2, 1.5);
         },
         [](const CZM_TalvoTilingData& t) { EXPECT_EQ(t.GetTileCount(), 3) << "the top tile split in two"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one page, and a window opens on the tiles the page has, so those kept by
        // the case before have to be cleared.
        page().GetTilingData().Assign(CZM_TalvoTilingData {});
        EXPECT_EQ(Run([&](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                      c.script(dialog, d);
                      d.Click(CommonCommand::Ok);
                  }),
                  Outcome::Kept);
        c.check(page().GetTilingData());
    }
}

// Only one mode button is down: the one the user pressed last.
TEST_F(TilingDialogTest, TheModeButtonsWorkAsOneGroup)
{
    const char* const modes[] = {"bWnh", "bWsh", "bWnv", "bWsv", "bWrm"};
    Run([&](CZM_TalvoTilingDialog&, CZM_DialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(FourCharCode("bWnh"))) << "the first mode at the start";
        for (const char* pressed : modes) {
            EXPECT_TRUE(d.Click(FourCharCodeFromText(pressed)));
            for (const char* mode : modes) {
                // The string_view compares the letters, where two plain pointers would compare
                // addresses. All five buttons are looked at after each press, 25 checks in all.
                EXPECT_EQ(d.IsChecked(FourCharCodeFromText(mode)), std::string_view(mode) == pressed)
                    << pressed << " pressed, " << mode;
            }
        }
        d.Click(CommonCommand::Cancel);
    });
}

// Without OK nothing reaches the page, whichever way the window is left.
TEST_F(TilingDialogTest, EveryWayOutWithoutOkLeavesThePagesTiles)
{
    for (const marlo::test::WayOut& way : marlo::test::WaysOutWithoutOk()) {
        SCOPED_TRACE(way.name);
        // The outcome only has to differ from Kept; the page still having no tiles is what shows
        // that nothing got through.
        EXPECT_NE(Run([&](CZM_TalvoTilingDialog& dialog, CZM_DialogDriver& d) {
                      d.Click(kSplitColumns);
                      PressAndRelease(dialog, 4, 2, 4, 2);
                      way.take(d);
                  }),
                  Outcome::Kept);
        EXPECT_EQ(page().GetTilingData().GetTileCount(), 0);
    }
}

}  // namespace
