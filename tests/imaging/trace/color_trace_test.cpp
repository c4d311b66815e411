/*
 * Traces small painted pictures and checks the layers, statuses and SVG text that come back.
 * ThreeColours supplies the shared picture, a 40 by 30 mid block around a 10 by 10 dark one on
 * light, and Width measures a layer so that it can be compared with those sizes. Layers are read
 * from the tracer after its trace, and a later trace on the same tracer replaces them. The tests
 * further down use tracers that write files, read those files back and, where the tools are
 * installed, hand them to outside programs.
 */
#include "imaging/trace/trace_bitmap.h"
#include "imaging/trace/trace_bitmap4_color.h"

#include "foundation/files/file_path.h"
#include "foundation/images/png_image.h"
#include "geometry/paths/path_list.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace marlo::test;

namespace {

// The lowest byte is red, so 0x000020 is a dark red that SVG text spells #200000, with the bytes
// in the opposite order.
constexpr std::uint32_t kDark = 0x000020;  // packed 0x00BBGGRR
constexpr std::uint32_t kMid = 0x008000;
constexpr std::uint32_t kLight = 0xF0F0F0;

// A light background with a mid-coloured block holding a dark block, palette dark to light.
CZM_Image ThreeColours(int bitsPerPixel = 24)
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(60, 40, bitsPerPixel));
    const int step = bitsPerPixel / 8;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            std::uint32_t c = kLight;
            if (x >= 10 && x < 50 && y >= 5 && y < 35) {
                c = (x >= 20 && x < 30 && y >= 15 && y < 25) ? kDark : kMid;
            }
            // Rows take 180 bytes at 24 bits and 240 at 32. Both are multiples of four, so this
            // plain offset would hold even for rows padded to four bytes.
            std::uint8_t* p = image.GetPixels().data() + (static_cast<std::size_t>(y) * 60 + x) * step;
            p[0] = std::uint8_t(c);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c >> 16);
            if (step == 4) {
                p[3] = 255;
            }
        }
    }
    // The tracer makes its layers from this palette, not from a count of the pixels' colours, and
    // the position of an entry is also its index in colorSelection.
    image.SetPalette({kDark, kMid, kLight});
    return image;
}

// Unites the boxes of the layer's outlines and returns the width of the whole. The first path
// seeds the box, so the list must hold at least one.
double Width(const CZM_TalvoPathList& paths)
{
    CZM_Bounds box = paths.GetPath(0)->ComputeTightBounds();
    for (const CZM_TalvoPath* path : paths.Paths()) {
        box.Unite(path->ComputeTightBounds());
    }
    return box.right - box.left;
}

}  // namespace

TEST(TraceBitmap4Color, StackedLayersWithoutTheBackground)
{
    CZM_TraceBitmap4Color tracer;
    CZM_TraceSettings settings;
    ASSERT_EQ(tracer.TraceImage(ThreeColours(), {}, settings), CZM_TraceStatus::Ok);
    const auto& layers = tracer.GetLayers();
    ASSERT_EQ(layers.size(), 2u);
    // Bottom: the mid colour, stacked over the dark block; top: the dark block alone.
    EXPECT_EQ(layers[0].name, "1");
    EXPECT_EQ(layers[0].color, kMid | 0xFF000000u);
    // Stacking fills the place of the dark block in the mid layer, so there is no hole and one
    // path is enough. Its width runs from x = 10 to 50, which gives 40.
    EXPECT_EQ(layers[0].paths->GetPathCount(), 1);
    EXPECT_NEAR(Width(*layers[0].paths), 40, 0.01);
    EXPECT_EQ(layers[1].name, "2");
    EXPECT_EQ(layers[1].color, kDark | 0xFF000000u);
    EXPECT_NEAR(Width(*layers[1].paths), 10, 0.01);
}

TEST(TraceBitmap4Color, UnstackedUnselectedAndSingleLayers)
{
    CZM_TraceBitmap4Color tracer;
    CZM_TraceSettings settings;
    settings.stackLayers = 0;
    ASSERT_EQ(tracer.TraceImage(ThreeColours(32), {}, settings), CZM_TraceStatus::Ok);
    ASSERT_EQ(tracer.GetLayers().size(), 2u);
    EXPECT_EQ(tracer.GetLayers()[0].paths->GetPathCount(), 2);  // the mid frame: outline and hole

    // An unticked colour is left out; one ticked colour is never dropped as background.
    settings.colorSelection.fill(0);
    // Index 2 is kLight, the third palette entry and the very colour that was dropped as
    // background in the trace above.
    settings.colorSelection[2] = 1;
    ASSERT_EQ(tracer.TraceImage(ThreeColours(), {}, settings), CZM_TraceStatus::Ok);
    ASSERT_EQ(tracer.GetLayers().size(), 1u);
    EXPECT_EQ(tracer.GetLayers()[0].color, kLight | 0xFF000000u);

    // This picture has pixels but no palette was set, which the tracer reports with a status of
    // its own.
    CZM_Image plain;
    ASSERT_TRUE(plain.Create(4, 4, 24));
    EXPECT_EQ(tracer.TraceImage(plain, {}, settings), CZM_TraceStatus::NoPalette);
}

TEST(TraceBitmap4Color, EmptyLayerIsDroppedItselfNotTheLastOne)
{
    // The dark colour occurs only as one-pixel specks, which the turd size removes: its layer
    // is dropped, and background removal still takes the light layer, not the mid one.
    CZM_Image image = ThreeColours();
    for (int y = 15; y < 25; ++y) {
        for (int x = 20; x < 30; ++x) {
            std::uint8_t* p = image.GetPixels().data() + (static_cast<std::size_t>(y) * 60 + x) * 3;
            // Columns 21, 24 and 27 cross rows 15, 18, 21 and 24, giving 12 dark pixels that never
            // touch one another, so each is a speck of area 1, under the default turd size of 2.
            const std::uint32_t c = (x % 3 == 0 && y % 3 == 0) ? kDark : kMid;
            p[0] = std::uint8_t(c);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c >> 16);
        }
    }
    CZM_TraceBitmap4Color tracer;
    CZM_TraceSettings settings;
    settings.stackLayers = 0;
    ASSERT_EQ(tracer.TraceImage(image, {}, settings), CZM_TraceStatus::Ok);
    // Three palette colours less the empty dark layer and the light background leave one. Dropping
    // the last layer in place of the empty one would leave a different colour here.
    ASSERT_EQ(tracer.GetLayers().size(), 1u);
    EXPECT_EQ(tracer.GetLayers()[0].color, kMid | 0xFF000000u);
}

TEST(TraceBitmap4Color, SvgHoldsOnePathPerLayerBottomFirst)
{
    TempDir dir;
    CZM_TraceBitmap4Color tracer;
    CZM_TraceSettings settings;
    settings.writeSvg = 1;
    ASSERT_EQ(tracer.TraceImage(ThreeColours(), dir / "colour.svg", settings), CZM_TraceStatus::Ok);
    const std::string text = ReadFileBytes(dir / "colour.svg");
    const auto mid = text.find("fill:#008000;stroke:#008000");
    const auto dark = text.find("fill:#200000;stroke:#200000");
    ASSERT_NE(mid, std::string::npos) << text;
    ASSERT_NE(dark, std::string::npos);
    // SVG paints in document order, so the mid fill has to come first or it would cover the dark
    // block.
    EXPECT_LT(mid, dark);
    EXPECT_EQ(text.find("#f0f0f0"), std::string::npos);
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--noout", (dir / "colour.svg").string()}), 0);
    }
}

// ---- The file-based tracers

TEST(TraceBitmap, BrightnessThresholdAndUprightFile)
{
    TempDir dir;
    CZM_Image image;
    ASSERT_TRUE(image.Create(20, 10, 24));
    image.Fill(0xFFFFFF);
    for (int y = 0; y < 4; ++y) {  // a block in the top rows, R + G + B = 382: black at 0.5
        for (int x = 2; x < 8; ++x) {
            std::uint8_t* p = image.GetPixels().data() + (static_cast<std::size_t>(y) * 20 + x) * 3;
            // The brightest sum is 765, so a threshold of 0.5 lies at 382.5. The two blocks sit on
            // either side of it, one step apart.
            p[0] = 128, p[1] = 127, p[2] = 127;
        }
    }
    for (int y = 6; y < 10; ++y) {  // R + G + B = 383: white
        for (int x = 10; x < 16; ++x) {
            std::uint8_t* p = image.GetPixels().data() + (static_cast<std::size_t>(y) * 20 + x) * 3;
            p[0] = 128, p[1] = 128, p[2] = 127;
        }
    }
    CZM_TraceBitmap tracer;
    CZM_TraceSettings settings;
    ASSERT_EQ(tracer.Trace(image, dir / "old.svg", settings), CZM_TraceStatus::Ok);
    const std::string text = ReadFileBytes(dir / "old.svg");
    // The outline's y axis points up. In a picture 10 high the flip takes y to 10 - y, so the
    // block's top edge at 10 lands on row 0.
    EXPECT_NE(text.find("translate(0,10) scale(1.000000,-1.000000)"), std::string::npos);
    EXPECT_EQ(text.find(" m"), std::string::npos);  // one outline only
    CZM_Image empty;
    EXPECT_EQ(tracer.Trace(empty, dir / "none.svg", settings), CZM_TraceStatus::NoInput);
    // The rest needs a renderer. Without one the test ends here, with the text checks above
    // already made.
    if (!HasProgram("rsvg-convert")) {
        return;
    }
    // The map runs bottom-up; the file's flip must put the block back in the top rows.
    ASSERT_EQ(RunProgram({"rsvg-convert", "--dpi-x", "72", "--dpi-y", "72", "-b", "white", "-o",
                          (dir / "old.png").string(), (dir / "old.svg").string()}),
              0);
    CZM_ImagePng rendered;
    ASSERT_TRUE(rendered.LoadFile(dir / "old.png"));
    const auto dark = [&](int x, int y) {
        return rendered.GetPixels()[static_cast<std::size_t>(y) * rendered.GetRowBytes()
                                    + static_cast<std::size_t>(x) * rendered.GetBytesPerPixel()]
            < 128;
    };
    // (4, 1) lies in the black block and (4, 8) is its mirror image, which would be dark if the
    // flip were missing. (12, 8) lies in the block that counts as white.
    EXPECT_TRUE(dark(4, 1));
    EXPECT_FALSE(dark(4, 8));
    EXPECT_FALSE(dark(12, 8));
}

TEST(TraceBitmapColor, LayerFilesOrCombinedFile)
{
    TempDir dir;
    // Layer files go to this running copy's private temporary folder.
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("imaging-tests"));
    CZM_TraceBitmapColor tracer;
    CZM_TraceSettings settings;
    settings.writeSvg = 1;
    ASSERT_EQ(tracer.Trace(ThreeColours(32), dir / "all.svg", settings), CZM_TraceStatus::Ok);
    ASSERT_EQ(tracer.GetLayers().size(), 2u);
    // With a combined file no layer has a file of its own, so the paths stay empty.
    EXPECT_TRUE(tracer.GetLayers()[0].svgPath.empty());
    const std::string text = ReadFileBytes(dir / "all.svg");
    const auto first = text.find("<g id=\"1\">\n<path style=\"fill:#008000");
    const auto second = text.find("<g id=\"2\">\n<path style=\"fill:#200000");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(first, second);

    settings.writeSvg = 0;
    ASSERT_EQ(tracer.Trace(ThreeColours(), dir / "unused.svg", settings), CZM_TraceStatus::Ok);
    ASSERT_EQ(tracer.GetLayers().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "unused.svg"));
    // Layers come top first here: index 0 is the dark layer with id 2, and index 1 the mid layer
    // with id 1. The combined file above lists its groups the other way round, bottom first.
    const std::string darkLayer = ReadFileBytes(tracer.GetLayers()[0].svgPath);
    EXPECT_NE(darkLayer.find("<g id=\"2\">"), std::string::npos);
    EXPECT_NE(darkLayer.find("fill:#200000"), std::string::npos);
    EXPECT_NE(ReadFileBytes(tracer.GetLayers()[1].svgPath).find("<g id=\"1\">"), std::string::npos);
    EXPECT_EQ(tracer.GetLayers()[0].svgPath.parent_path(),
              std::filesystem::path(CZM_FilePath::GetTempSubfolder()).parent_path());
    // The folder goes last because the layer files read above are inside it.
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
}
