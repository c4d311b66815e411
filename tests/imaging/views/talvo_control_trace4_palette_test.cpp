// The trace palette over five colours in a control 100 pixels wide: the grid, the swatch a click
// toggles and its cross, the cells that hold no colour, and a control narrower than one swatch.
#include "foundation/images/image.h"
#include "imaging/trace/trace_settings.h"
#include "imaging/views/talvo_control_trace4_palette.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>

namespace {

using Palette = CZM_TalvoControlTrace4Palette;
constexpr int kSide = Palette::kSwatchSize;

class FakeOwner : public CZM_TracePaletteOwner {
public:
    const CZM_Image* GetPreparedImage() const override { return prepared; }
    CZM_TraceSettings& TraceSettings() override { return settings; }

    const CZM_Image* prepared = nullptr;
    CZM_TraceSettings settings;
};

class TracePaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reduced.Create(4, 4, 24));
        // 0x00BBGGRR: red, green, blue, yellow, black.
        reduced.SetPalette({0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x000000});
        Attach(100);
    }
    void Attach(int width) { Attach(palette, width); }
    static void Attach(Palette& control, int width)
    {
        auto* widget = new QWidget;
        widget->resize(width, 100);
        ASSERT_TRUE(control.BindOwned(widget));
        ASSERT_TRUE(control.OnAttach());
    }
    /// The rendered colour 0x00RRGGBB at control pixel (x, y).
    std::uint32_t ColorAt(int x, int y)
    {
        CZM_DrawContext& surface = palette.GetSurface();
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, surface.GetPixels().data() + y * surface.GetStride() + x * 4, 4);
        return pixel & 0xFFFFFF;
    }

    CZM_Image reduced;
    FakeOwner owner;
    Palette palette {owner};
};

TEST_F(TracePaletteTest, WithoutAPaletteTheControlIsWhiteAndClicksDoNothing)
{
    palette.Refresh();
    EXPECT_EQ(ColorAt(10, 10), 0xFFFFFFu);
    EXPECT_FALSE(palette.OnClick(10, 10));
    EXPECT_EQ(owner.settings.colorSelection[0], 1);
}

TEST_F(TracePaletteTest, FiveColoursFillThreeColumnsInTwoRows)
{
    owner.prepared = &reduced;
    palette.Reset();
    EXPECT_EQ(palette.GetColumns(), 3);
    EXPECT_EQ(palette.GetRows(), 2);
    int width = 0;
    int rows = 0;
    palette.GetContentSize(width, rows);
    EXPECT_EQ(rows, 2);
    struct Cell {
        int column;
        int row;
        std::uint32_t rgb;
    };
    for (const Cell cell : {Cell {0, 0, 0xFF0000}, Cell {2, 0, 0x0000FF}, Cell {0, 1, 0xFFFF00},
                            Cell {1, 1, 0x000000}, Cell {2, 1, 0xFFFFFF}}) {
        EXPECT_EQ(ColorAt(cell.column * kSide + 20, cell.row * kSide + 8), cell.rgb)
            << cell.column << ", " << cell.row;
    }
    EXPECT_EQ(ColorAt(3 * kSide + 2, 8), 0xFFFFFFu);  // the strip right of the last column
}

TEST_F(TracePaletteTest, AClickCrossesAColourOutAndASecondTakesItBack)
{
    owner.prepared = &reduced;
    palette.Reset();
    const int y = kSide + 20;  // yellow: the first cell of the second row
    ASSERT_TRUE(palette.OnClick(5, y));
    EXPECT_EQ(owner.settings.colorSelection[3], 0);
    const std::uint32_t cross = ColorAt(16, kSide + 16);  // on the diagonal
    EXPECT_EQ(cross >> 16, 0xFFu);
    EXPECT_LT((cross >> 8) & 0xFF, 0x80u);
    EXPECT_EQ(ColorAt(20, kSide + 8), 0xFFFF00u);  // off the diagonal: still yellow
    ASSERT_TRUE(palette.OnClick(5, y));
    EXPECT_EQ(owner.settings.colorSelection[3], 1);
    EXPECT_EQ(ColorAt(16, kSide + 16), 0xFFFF00u);

    // The empty cell after the last colour, and the strip right of the last column.
    EXPECT_FALSE(palette.OnClick(2 * kSide + 10, y));
    EXPECT_FALSE(palette.OnClick(3 * kSide + 2, 10));
    EXPECT_EQ(owner.settings.colorSelection[5], 1);
    EXPECT_EQ(owner.settings.colorSelection[3], 1);
}

TEST_F(TracePaletteTest, AControlNarrowerThanASwatchShowsOneColumn)
{
    owner.prepared = &reduced;
    Palette narrow(owner);
    Attach(narrow, 10);
    narrow.Reset();
    EXPECT_EQ(narrow.GetColumns(), 1);
    EXPECT_EQ(narrow.GetRows(), 5);
    EXPECT_TRUE(narrow.OnClick(5, 4 * kSide + 5));
    EXPECT_EQ(owner.settings.colorSelection[4], 0);
}

}  // namespace
