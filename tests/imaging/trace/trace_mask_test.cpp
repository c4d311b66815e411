/*
 * Checks that masks and traces made from a packed picture equal those made from its plain 32-bit
 * pixels. Pictures builds inputs that pack to 1, 8 or 32 bits, and MaskOfRgba makes the reference
 * mask with the ordinary image filters. For each picture, mode and crop the main test first
 * compares MakeTraceMask's result with that reference pixel by pixel, then traces both and
 * compares the SVG path text through Traced. Colour reduction is held to the same rule, and a
 * second test covers the mask's depth and the regions and mode that are refused.
 */
#include "imaging/trace/trace_mask.h"

#include "foundation/images/packed_image.h"
#include "geometry/paths/path_list.h"
#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/closest_color_filter.h"
#include "imaging/filters/quantize_filter.h"
#include "imaging/trace/layered_svg.h"
#include "imaging/trace/trace_bitmap4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

/// A 32-bit picture of `colours`, each pixel one of them at random (the same each run), with a few
/// blobs of the first so that a trace finds shapes larger than noise.
CZM_Image PictureOf(int width, int height, const std::vector<std::uint32_t>& colours, bool alpha)
{
    // The generator's sequence for a given seed is fixed by the C++ standard, and the remainder
    // below keeps it so. The standard distributions may differ between libraries.
    std::mt19937 random(7);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Tiles of 9 by 7 pixels form diagonal bands, every third one solid. Tile (0, 0) is
            // solid, so the first pixel is always the first colour, which makes the black-first
            // and white-first pictures differ in the colour met first.
            const bool blob = (x / 9 + y / 7) % 3 == 0;
            const std::uint32_t c = blob ? colours[0] : colours[random() % colours.size()];
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)});
        }
    }
    CZM_Image picture;
    EXPECT_TRUE(picture.Create(width, height, 32, std::move(pixels)));
    picture.SetHasAlpha(alpha);
    return picture;
}

// packedBits is the depth the packer is expected to choose. The main test asserts it, so that each
// picture really exercises the storage its name promises.
struct Picture {
    const char* name;
    CZM_Image rgba;
    int packedBits;
};

std::vector<Picture> Pictures()
{
    std::vector<std::uint32_t> many;
    // The multiplier is odd, so the low 24 bits differ for each i and the list holds 400 distinct
    // colours, more than an 8-bit palette has room for.
    for (std::uint32_t i = 0; i < 400; ++i)
        many.push_back(0xFF000000u | (i * 2654435761u & 0xFFFFFF));
    std::vector<std::uint32_t> greys;
    // Multiplying by 0x010101 copies the value into red, green and blue. Steps of 5 give 52 greys,
    // one of them exactly 90, a level used below.
    for (std::uint32_t v = 0; v < 256; v += 5)
        greys.push_back(0xFF000000u | v * 0x010101u);
    std::vector<std::uint32_t> seeThrough;
    // One colour at 18 opacities, from 0 to 255 in steps of 15, few enough for 8 bits when opacity
    // counts as part of the colour.
    for (std::uint32_t a = 0; a < 256; a += 15)
        seeThrough.push_back(a << 24 | 0x204060u);
    std::vector<Picture> pictures;
    // 70 pixels are eight whole bytes and 6 bits at one bit each, so rows end part way through a
    // byte.
    pictures.push_back({"one bit, black first", PictureOf(70, 23, {0xFF000000, 0xFFFFFFFF}, false), 1});
    pictures.push_back({"one bit, white first", PictureOf(70, 23, {0xFFFFFFFF, 0xFF000000}, false), 1});
    pictures.push_back({"eight-bit grey", PictureOf(61, 20, greys, false), 8});
    pictures.push_back(
        {"palette", PictureOf(48, 21, {0xFF1020C0, 0xFF30A030, 0xFFE0E0E0, 0xFF804020, 0xFF101010}, false),
         8});
    pictures.push_back({"colour", PictureOf(53, 19, many, false), 32});
    pictures.push_back({"see-through", PictureOf(40, 18, seeThrough, true), 8});
    // Of many colours, opaque in its first 150 rows and see-through below them: a mask of its
    // opacity is black and white in the bands of the first rows, greys in the others.
    CZM_Image halfClear = PictureOf(37, 230, many, true);
    // Starts at the opacity byte of the first pixel in row 150, the fourth byte of its pixel, and
    // steps one pixel at a time, so the colours stay untouched.
    for (std::size_t at = 150 * 37 * 4 + 3; at < halfClear.GetByteSize(); at += 4)
        halfClear.GetPixels()[at] = static_cast<std::uint8_t>(at * 13);
    pictures.push_back({"colour, see-through below", std::move(halfClear), 32});
    return pictures;
}

/// The black and white the trace window made of the 32-bit picture, for the settings and level.
CZM_Image MaskOfRgba(const CZM_Image& picture, const ZM_ImageRect& region, const CZM_TraceSettings& s,
                     int level)
{
    const bool whole = region.left == 0 && region.top == 0 && region.right == picture.GetWidth()
        && region.bottom == picture.GetHeight();
    // An absent region stands for the whole picture, so both ways of calling the filters are used.
    const ZM_FilterRegion filterRegion = whole ? std::nullopt : ZM_FilterRegion(region);
    CZM_Image grey;
    EXPECT_TRUE(grey.Create(region.Width(), region.Height(), 8));
    // The order of the branches matters: a picked colour wins over useAlpha, and plain brightness
    // is what remains. Each branch fills an 8-bit picture the size of the region, with its origin
    // at the region's corner.
    if (s.mode == static_cast<int>(CZM_TraceMode::PickedColor)) {
        CZM_ImageFilterClosestColor closest;
        closest.SetThreshold(level);
        closest.SetColor(s.pickedColor);
        EXPECT_TRUE(closest.ApplyTo(picture, grey, filterRegion));
    } else if (s.useAlpha != 0) {
        EXPECT_TRUE(picture.CopyRectConverted(8, grey, &region, level));
    } else {
        CZM_ImageFilterBlackWhite blackWhite;
        blackWhite.SetThreshold(level);
        EXPECT_TRUE(blackWhite.ApplyTo(picture, grey, filterRegion));
    }
    return grey;
}

// The status argument is worked out before the body runs, so the tracer already holds its new
// result when it is read here. A missing result becomes a word, which keeps it apart from path
// text.
std::string Traced(CZM_TraceBitmap4& tracer, CZM_TraceStatus status)
{
    EXPECT_EQ(status, CZM_TraceStatus::Ok);
    return tracer.GetResult() != nullptr ? PathListToSvgData(*tracer.GetResult()) : std::string("none");
}

TEST(TraceMaskTest, EveryModeMakesOfThePackedPictureTheMaskAndTheTraceOfItsThirtyTwoBitPixels)
{
    struct Mode {
        const char* name;
        CZM_TraceMode mode;
        int level;
        bool useAlpha;
    };
    const Mode modes[] = {
        {"black and white at 0", CZM_TraceMode::Outline, 0, false},
        {"black and white at 90", CZM_TraceMode::Outline, 90, false},
        {"black and white at 127", CZM_TraceMode::Outline, 127, false},
        {"black and white at 255", CZM_TraceMode::Outline, 255, false},
        {"transparency at 100", CZM_TraceMode::Outline, 100, true},
        {"picked colour within 30", CZM_TraceMode::PickedColor, 30, false},
        {"hull at 127", CZM_TraceMode::ConcaveHull, 127, false},
    };
    for (const Picture& picture : Pictures()) {
        CZM_PackedImage packed;
        ASSERT_TRUE(CZM_ImagePacker().Pack(picture.rgba, packed)) << picture.name;
        ASSERT_EQ(packed.GetBitsPerPixel(), picture.packedBits) << picture.name;
        const int w = picture.rgba.GetWidth();
        const int h = picture.rgba.GetHeight();
        // The whole picture, whole rows of a crop, and a crop that cuts rows part way through a byte.
        const ZM_ImageRect regions[] = {{0, 0, w, h}, {0, 3, w, h - 2}, {3, 2, w - 5, h - 1}};
        for (const Mode& mode : modes) {
            for (const ZM_ImageRect& region : regions) {
                const std::string what = std::string(picture.name) + ", " + mode.name + ", crop from "
                    + std::to_string(region.left) + ", " + std::to_string(region.top);
                CZM_TraceSettings s;
                s.mode = static_cast<int>(mode.mode);
                s.useAlpha = mode.useAlpha ? 1 : 0;
                std::uint32_t picked = 0;
                ASSERT_TRUE(picture.rgba.GetPixel(w / 2, h / 2, picked));
                // The colour comes from the middle pixel, which lies inside each of the three
                // crops, so a match at distance zero is always present. The opacity byte is masked
                // off.
                s.pickedColor = picked & 0xFFFFFF;
                const CZM_Image expected = MaskOfRgba(picture.rgba, region, s, mode.level);
                CZM_PackedImage mask;
                ASSERT_TRUE(MakeTraceMask(packed, region, s, mode.level, mask)) << what;
                ASSERT_EQ(mask.GetWidth(), region.Width()) << what;
                ASSERT_EQ(mask.GetHeight(), region.Height()) << what;
                for (int y = 0; y < mask.GetHeight(); ++y) {
                    for (int x = 0; x < mask.GetWidth(); ++x) {
                        std::uint32_t want = 0;
                        std::uint32_t got = 0;
                        ASSERT_TRUE(expected.GetPixel(x, y, want));
                        ASSERT_TRUE(mask.GetPixel(x, y, got));
                        // GetPixel gives a colour whatever the storage, so a 1-bit mask can be
                        // compared with the 8-bit reference. The first difference stops the test,
                        // before the traces that would only repeat it.
                        ASSERT_EQ(got, want) << what << " at " << x << ", " << y;
                    }
                }
                // The trace of each, whole and of a part that starts inside a byte, and by the
                // exact-match rule.
                for (const bool exact : {false, true}) {
                    for (const ZM_TraceRect traced :
                         {ZM_TraceRect {0, 0, region.Width(), region.Height()},
                          ZM_TraceRect {5, 1, region.Width() - 2, region.Height()}}) {
                        // These two are set after the mask is made and so affect the tracing
                        // alone. The rectangle is measured in the mask, not in the picture it was
                        // cropped from.
                        s.exactMatch = exact ? 1 : 0;
                        s.sourceRect = traced;
                        CZM_TraceBitmap4 fromBytes;
                        CZM_TraceBitmap4 fromPacked;
                        const std::string want = Traced(fromBytes, fromBytes.TraceImage(expected, {}, s));
                        EXPECT_EQ(Traced(fromPacked, fromPacked.TraceMask(mask, {}, s)), want)
                            << what << (exact ? ", exact" : "") << ", traced from " << traced.left;
                    }
                }
            }
        }
        // The colour layers' reduction reads the packed picture's pixels as the 32-bit ones.
        CZM_ImageFilterQuantize2 reduce;
        // Four is fewer than most of these pictures' colours, so a real reduction has to choose
        // the same colours from either storage.
        reduce.SetColorCount(4);
        CZM_Image fromRgba;
        CZM_Image fromPacked;
        const ZM_FilterRegion crop = ZM_ImageRect {2, 1, w - 3, h};
        ASSERT_TRUE(reduce.ApplyTo(picture.rgba, fromRgba, crop)) << picture.name;
        ASSERT_TRUE(reduce.ApplyTo(packed, fromPacked, crop)) << picture.name;
        // With both ends given, std::equal also fails when the lengths differ. The palettes are
        // compared separately because equal pixels would not prove equal palettes.
        EXPECT_TRUE(std::equal(fromRgba.GetPixels().begin(), fromRgba.GetPixels().end(),
                               fromPacked.GetPixels().begin(), fromPacked.GetPixels().end()))
            << picture.name;
        EXPECT_EQ(fromRgba.GetPalette(), fromPacked.GetPalette()) << picture.name;
    }
}

TEST(TraceMaskTest, TheMaskOfAOneBitScanIsOneBitAndNoneIsMadeOfAnEmptyOrOutsideRegion)
{
    CZM_PackedImage packed;
    ASSERT_TRUE(CZM_ImagePacker().Pack(PictureOf(70, 23, {0xFF000000, 0xFFFFFFFF}, false), packed));
    const CZM_TraceSettings s;
    CZM_PackedImage mask;
    ASSERT_TRUE(MakeTraceMask(packed, {0, 0, 70, 23}, s, 127, mask));
    EXPECT_EQ(mask.GetBitsPerPixel(), 1);
    // At one bit per pixel and the same size, the mask takes no more bytes than the scan it came
    // from.
    EXPECT_EQ(mask.GetByteSize(), packed.GetByteSize());
    // The first region has left equal to right, so it is zero wide. The second reaches column 71
    // of a picture 70 wide and is refused, not clipped. The target is new each time, so having no
    // data shows that nothing was left in it.
    for (const ZM_ImageRect region : {ZM_ImageRect {5, 5, 5, 9}, ZM_ImageRect {0, 0, 71, 23}}) {
        CZM_PackedImage none;
        EXPECT_FALSE(MakeTraceMask(packed, region, s, 127, none));
        EXPECT_FALSE(none.HasData());
    }
    CZM_TraceSettings colours;
    colours.mode = static_cast<int>(CZM_TraceMode::ColorLayers);
    // The same picture and region gave a mask above, but the colour layers mode has no single
    // black and white mask to make.
    EXPECT_FALSE(MakeTraceMask(packed, {0, 0, 70, 23}, colours, 5, mask));
}

}  // namespace
