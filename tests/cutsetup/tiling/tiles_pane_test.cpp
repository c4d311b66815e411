#include "cutsetup/tiling/talvo_control_cut_tile_preview.h"
#include "cutsetup/tiling/talvo_control_cut_tiles.h"
#include "cutsetup/tiling/talvo_cut_settings2_pane_tiles.h"
#include "document/tiling_data.h"
#include "ui/base/four_char_code.h"

#include "../preview/cut_flow_fixture.h"
#include "clipped_drawing.h"
#include "objects/object_fixtures.h"
#include "string_ids/cut_flow.h"

#include <QCheckBox>
#include <QWidget>

using marlo::test::ReadFileBytes;

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// Three tiles side by side, each 2 x 2 inches, over a design that crosses them.
struct TileScene {
    TileScene()
    {
        const int k = static_cast<int>(kInch);
        for (int i = 0; i < 3; ++i)
            tiling.AddTile({2 * i * k, 0, 2 * (i + 1) * k, 2 * k});
        shape = marlo::test::MakeRect(0.5 * kInch, 0.5 * kInch, 5.5 * kInch, 1.5 * kInch);
        objects = {shape.get()};
    }
    CZM_TalvoTilingData tiling;
    std::unique_ptr<CZM_TalvoObject> shape;
    CZM_ObjectList objects;
};

TEST(CutTileListTest, TheMarkTogglesARowAClickHighlightsItAndADragReorders)
{
    TileScene scene;
    CZM_TalvoControlCutTiles list;
    auto* widget = new QWidget;
    widget->resize(200, 400);
    ASSERT_TRUE(list.BindOwned(widget));
    ASSERT_TRUE(list.OnAttach());
    int changes = 0;
    list.SetChangedHandler([&changes] { ++changes; });
    list.SetTilingData(&scene.tiling, &scene.objects);
    CZM_TalvoTilingData_Tile* first = scene.tiling.GetTile(0);
    CZM_TalvoTilingData_Tile* second = scene.tiling.GetTile(1);

    list.OnClick(10, 80 + 40);  // the mark zone of the second row
    EXPECT_FALSE(second->active);
    list.OnMouseUp();
    list.OnClick(10, 80 + 40);
    EXPECT_TRUE(second->active);
    list.OnMouseUp();
    EXPECT_EQ(changes, 2);

    list.OnClick(100, 40);  // the first row, outside its mark: highlighted, and a drag begins
    EXPECT_EQ(scene.tiling.GetHighlightedTile(), first);
    EXPECT_TRUE(first->active);
    list.OnMouseDragged(102, 43);  // within the threshold
    EXPECT_EQ(list.GetDropRow(), -1);
    list.OnMouseDragged(100, 3 * 80 - 10);  // below the last row's middle
    EXPECT_EQ(list.GetDropRow(), 3);
    list.OnMouseUp();
    EXPECT_EQ(scene.tiling.GetTile(2), first) << "the first tile is cut last now";
    EXPECT_EQ(scene.tiling.GetTile(0), second);

    list.OnClick(100, 5 * 80);  // below the rows: nothing to highlight
    EXPECT_EQ(scene.tiling.GetHighlightedTile(), nullptr);
    list.OnMouseUp();
    list.Enable(false);
    list.OnClick(10, 40);
    EXPECT_TRUE(scene.tiling.GetTile(0)->active) << "a disabled list ignores clicks";
}

TEST(CutTileListTest, ThumbnailsAreDrawnOncePerTileUntilTheTileChanges)
{
    TileScene scene;
    CZM_TalvoControlCutTiles list;
    auto* widget = new QWidget;
    widget->resize(200, 400);
    ASSERT_TRUE(list.BindOwned(widget));
    ASSERT_TRUE(list.OnAttach());
    list.SetTilingData(&scene.tiling, &scene.objects);
    list.PaintRows();
    EXPECT_EQ(list.GetThumbnailDraws(), 3);
    list.PaintRows();
    list.PaintRows();
    EXPECT_EQ(list.GetThumbnailDraws(), 3);
    scene.tiling.GetTile(1)->rect.right += 10;
    list.PaintRows();
    EXPECT_EQ(list.GetThumbnailDraws(), 4);
}

TEST(CutTilePreviewTest, AClickOnATileTogglesItAndReportsItWithoutDrawingTheDesignAgain)
{
    TileScene scene;
    CZM_TalvoControlCutTilePreview preview;
    auto* widget = new QWidget;
    widget->resize(600, 300);
    ASSERT_TRUE(preview.BindOwned(widget));
    ASSERT_TRUE(preview.OnAttach());
    preview.SetContent(&scene.objects, &scene.tiling);
    const int draws = preview.GetDesignDraws();
    std::vector<CZM_TalvoTilingData_Tile*> reported;
    preview.TileEvent().Subscribe([&reported](CZM_TalvoTilingData_Tile* tile) { reported.push_back(tile); });
    // The middle of the picture lies in the middle tile.
    EXPECT_TRUE(preview.ToggleTileAt(300, 150));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], scene.tiling.GetTile(1));
    EXPECT_FALSE(scene.tiling.GetTile(1)->active);
    EXPECT_FALSE(preview.ToggleTileAt(2, 2)) << "the margin holds no tile";
    EXPECT_EQ(reported.back(), nullptr);
    EXPECT_EQ(preview.GetDesignDraws(), draws);
}

class TilesPaneTest : public marlo::test::CutFlowFixture {
protected:
    void SetUp() override
    {
        CutFlowFixture::SetUp();
        auto rect = marlo::test::MakeRect(1.0 * kInch, 1.0 * kInch, 7.0 * kInch, 2.0 * kInch);
        ASSERT_TRUE(document.GetCurrentPage()->AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
        CZM_TalvoTilingData& tiling = document.GetCurrentPage()->GetTilingData();
        tiling.SetMargin(0.0);
        ASSERT_TRUE(tiling.FitToPage(document.GetCurrentPage(), document));
        ASSERT_TRUE(tiling.SetColumnCount(2));
    }
    /// Runs the cut with the pane over the flow; `choose` sets the pane up before it saves.
    void CutWithPane(const std::function<void(CZM_TalvoCutSettings2Pane_Tiles&)>& choose)
    {
        host.SetDuringDialog([&](CZM_TalvoCutUI& running) {
            CZM_TalvoCutSettings2Pane_Tiles pane(running, {});
            ASSERT_TRUE(pane.CreateModeless(CZM_TalvoCutSettings2Pane_Tiles::kWindowName, nullptr,
                                            CZM_TalvoCutSettings2Pane_Tiles::kDialogNumber));
            startedTiled = pane.IsTilingOn();
            choose(pane);
            EXPECT_TRUE(pane.SaveToSettings());
        });
        ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    }
    bool startedTiled = false;  // the pane came up ticked in the last cut

    /// The file a saved tile job went to: the chosen name numbered in cut order.
    std::filesystem::path TileFile(int n) const
    {
        std::filesystem::path file = host.GetFile();
        return file.replace_filename(file.stem().string() + "-" + std::to_string(n)
                                     + file.extension().string());
    }
    static int Pages(const std::filesystem::path& file)
    {
        const std::string bytes = ReadFileBytes(file);
        int n = 0;
        for (std::size_t at = bytes.find("!PG;"); at != std::string::npos; at = bytes.find("!PG;", at + 1))
            ++n;
        return n;
    }
};

/// Checks or clears a box of the pane as a click on it does, and tells the pane.
void SetBox(CZM_TalvoCutSettings2Pane_Tiles& pane, const char* code, bool checked)
{
    auto* box = qobject_cast<QCheckBox*>(FindControlWidget(pane.GetWindowRef(), FourCharCodeFromText(code),
                                                           CZM_TalvoCutSettings2Pane_Tiles::kDialogNumber));
    ASSERT_NE(box, nullptr) << code;
    box->setChecked(checked);
    EXPECT_TRUE(pane.OnCommand(FourCharCodeFromText(code)));
}

TEST_F(TilesPaneTest, TilingOnCutsEachTileAndTilingOffCutsTheDesignOnce)
{
    CutWithPane([](CZM_TalvoCutSettings2Pane_Tiles& pane) { SetBox(pane, "cTil", true); });
    EXPECT_FALSE(startedTiled) << "a page never tiled starts untiled";
    EXPECT_EQ(Pages(TileFile(1)), 1);
    EXPECT_EQ(Pages(TileFile(2)), 1);
    // The tick stays with the page after a tiled save: the next cut is tiled again.
    std::filesystem::remove(TileFile(1));
    CutWithPane([](CZM_TalvoCutSettings2Pane_Tiles&) {});
    EXPECT_TRUE(startedTiled);
    EXPECT_EQ(Pages(TileFile(1)), 1);
    EXPECT_FALSE(std::filesystem::exists(host.GetFile()));
    CutWithPane([](CZM_TalvoCutSettings2Pane_Tiles& pane) { SetBox(pane, "cTil", false); });
    EXPECT_EQ(Pages(host.GetFile()), 1);
    EXPECT_FALSE(document.GetCurrentPage()->GetTilingData().GetCutInTiles());
}

TEST_F(TilesPaneTest, ThePreviewShowsWhatIsCutAndNotAClippedDrawing)
{
    // Below the cut rectangle, a rectangle in a group that a clip hides whole: it is printed as
    // clipped (here, not at all) and never cut, so the tiles are shown without it.
    ASSERT_TRUE(document.GetCurrentPage()->AddLayer(marlo::test::MakeClippedAwayRect(1.0, 3.0, 7.0, 4.0, 8.0),
                                                    CZM_LayerFlags::None, nullptr));
    CutWithPane([](CZM_TalvoCutSettings2Pane_Tiles& pane) {
        SetBox(pane, "cTil", true);
        CZM_TalvoControlCutTilePreview& preview = pane.GetPreview();
        preview.LayoutSurface();
        EXPECT_TRUE(marlo::test::DesignPaintedAt(preview, 2.5, 1.5)) << "the rectangle that is cut";
        EXPECT_FALSE(marlo::test::DesignPaintedAt(preview, 2.5, 3.5))
            << "the clipped rectangle, which is not";
    });
}

TEST_F(TilesPaneTest, EveryTileSwitchedOffCutsNothingAndSaysSo)
{
    CutWithPane([](CZM_TalvoCutSettings2Pane_Tiles& pane) {
        SetBox(pane, "cTil", true);
        SetBox(pane, "cCha", false);
    });
    EXPECT_EQ(host.GetMessages(), (std::vector<StringId> {strings::CutNothingToCut}));
    EXPECT_EQ(host.GetDialogRuns(), 2) << "back in the settings, where the user cancels";
    EXPECT_TRUE(ReadFileBytes(host.GetFile()).find("D") == std::string::npos) << "nothing was cut";
}

}  // namespace
