/*
 * Runs byte masks through the outline tracer and checks path counts, boxes, directions and
 * statuses, along with the settings' limits, the packed black-and-white map and the removal of
 * doubled outlines. WholePicture makes the source rectangle cover the mask, and TraceMask then
 * traces it and hands over the path list. Ink is a byte below the threshold, unless exact match
 * replaces that rule. Several tests keep one settings object and change it step by step, so the
 * order of their statements matters.
 */
#include "imaging/trace/trace_bitmap4.h"

#include "document/operations/object_utils_break_apart.h"
#include "geometry/paths/path_list.h"
#include "imaging/trace/bilevel_map.h"
#include "support/temp_dir.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

using namespace marlo::test;

namespace {

CZM_TraceSettings WholePicture(const Mask& mask)
{
    CZM_TraceSettings settings;
    settings.sourceRect = {0, 0, mask.Width(), mask.Height()};
    return settings;
}

// The depth passed in changes how the tracer judges a byte, not the layout: the mask holds one
// byte per pixel, so the row length stays its width even for 24.
std::unique_ptr<CZM_TalvoPathList> TraceMask(const Mask& mask, const CZM_TraceSettings& settings,
                                             int bitsPerPixel = 8)
{
    CZM_TraceBitmap4 tracer;
    const CZM_TraceStatus status
        = tracer.Trace(mask.Bytes(), mask.Width(), mask.Height(), bitsPerPixel, mask.Width(), {}, settings);
    EXPECT_EQ(status, CZM_TraceStatus::Ok);
    // The tracer is local, so the list is taken out of it and belongs to the caller.
    return tracer.TakeResult();
}

}  // namespace

TEST(TraceSettings, DefaultsAndSetterRanges)
{
    CZM_TraceSettings settings;
    EXPECT_EQ(settings.mode, 0);
    EXPECT_EQ(settings.turnPolicy, 4);
    EXPECT_EQ(settings.turdSize, 2);
    EXPECT_EQ(settings.colorCount, 5);
    EXPECT_EQ(settings.GetThresholdLevel(), 128);
    EXPECT_EQ(settings.colorSelection[255], 1);

    EXPECT_TRUE(settings.SetAlphaMaxPercent(75));
    // The percentage scales to 1.333 at 100, so 75 gives 0.75 * 1.333 = 0.99975.
    EXPECT_DOUBLE_EQ(settings.alphaMax, 0.99975);
    EXPECT_EQ(settings.GetAlphaMaxPercent(), 75);
    // Each case names a setter by member pointer, so one loop covers them. The values sit on the
    // limits or just past them: a colour count takes 2 and 255 but neither 1 nor 256.
    struct Case {
        bool (CZM_TraceSettings::*set)(int);
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {&CZM_TraceSettings::SetAlphaMaxPercent, 101, false},
        {&CZM_TraceSettings::SetAlphaMaxPercent, -1, false},
        {&CZM_TraceSettings::SetThresholdLevel, 256, false},
        {&CZM_TraceSettings::SetThresholdLevel, -1, false},
        {&CZM_TraceSettings::SetThresholdLevel, 255, true},
        {&CZM_TraceSettings::SetColorCount, 1, false},
        {&CZM_TraceSettings::SetColorCount, 256, false},
        {&CZM_TraceSettings::SetColorCount, 2, true},
        {&CZM_TraceSettings::SetColorCount, 255, true},
        {&CZM_TraceSettings::SetTurdSize, 101, false},
        {&CZM_TraceSettings::SetTurdSize, 0, true},
        {&CZM_TraceSettings::SetOptTolerancePercent, -5, false},
        {&CZM_TraceSettings::SetOptTolerancePercent, 40, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps an accepted value from reaching the next one. A refused
        // value must leave the fields as they were.
        CZM_TraceSettings copy = settings;
        EXPECT_EQ((copy.*c.set)(c.value), c.accepted) << c.value;
        if (!c.accepted) {
            EXPECT_EQ(copy.alphaMax, settings.alphaMax);
            EXPECT_EQ(copy.threshold, settings.threshold);
            EXPECT_EQ(copy.colorCount, settings.colorCount);
            EXPECT_EQ(copy.turdSize, settings.turdSize);
        }
    }
    settings.alphaMax = 1.4;
    // 1.4 / 1.333 would be about 105 percent, so the getter caps what it reports when the field
    // was set directly.
    EXPECT_EQ(settings.GetAlphaMaxPercent(), 100);
}

TEST(BilevelMap, LinesSetAWordAtATimeHoldEachPixel)
{
    // Widths around the word's edges; the bits past a line's end stay clear.
    for (const int width : {1, 7, 8, 63, 64, 65, 130}) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 97 + 3 * (i % 5));
        }
        CZM_BilevelMap map;
        ASSERT_TRUE(map.Allocate(width, 2));
        map.SetLineBelowHalf(0, bytes.data());
        map.SetLineUnlike(1, bytes.data(), bytes[0]);
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(map.IsBlack(x, 0), bytes[x] < 128) << width << ", " << x;
            EXPECT_EQ(map.IsBlack(x, 1), bytes[x] != bytes[0]) << width << ", " << x;
        }
        // Rounds up to whole 64-bit words: width 65 gives 128, so bits 65 to 127 are checked,
        // while width 64 gives 64 and leaves nothing to check.
        const int past = (width + 63) / 64 * 64;
        for (int x = width; x < past; ++x) {
            EXPECT_FALSE(map.IsBlack(x, 0) || map.IsBlack(x, 1)) << width << ", " << x;
        }
    }
}

TEST(TraceBitmap4, SpecksHolesAndDirections)
{
    Mask speck(8, 8);
    speck.Fill(3, 3, 4, 4);
    CZM_TraceSettings settings = WholePicture(speck);
    EXPECT_EQ(TraceMask(speck, settings)->GetPathCount(), 0);
    // The single pixel has area 1, which the default turd size of 2 removes. At 0 it is kept.
    settings.turdSize = 0;
    const auto one = TraceMask(speck, settings);
    ASSERT_EQ(one->GetPathCount(), 1);
    EXPECT_TRUE(one->GetPath(0)->IsClosed());

    Mask ring(30, 30);
    ring.Fill(5, 5, 25, 25).Fill(10, 10, 20, 20, 255);
    const auto paths = TraceMask(ring, WholePicture(ring));
    ASSERT_EQ(paths->GetPathCount(), 2);
    const CZM_Bounds outer = paths->GetPath(0)->ComputeTightBounds();
    const CZM_Bounds hole = paths->GetPath(1)->ComputeTightBounds();
    EXPECT_NEAR(outer.left, 5, 0.5);
    EXPECT_NEAR(outer.bottom, 25, 0.5);
    EXPECT_NEAR(hole.left, 10, 0.5);
    EXPECT_NEAR(hole.top, 10, 0.5);
    // The outer outline and its hole run in opposite directions, so their signed areas differ in
    // sign and the product is negative. Fills that tell holes by direction depend on this.
    EXPECT_LT(SignedArea(*paths->GetPath(0)) * SignedArea(*paths->GetPath(1)), 0.0);

    Mask blank(0, 0);
    CZM_TraceBitmap4 tracer;
    EXPECT_EQ(tracer.Trace({}, 0, 0, 8, 0, {}, settings), CZM_TraceStatus::Ok);
    // A picture of no size succeeds without making a list, so the result is null. A picture with
    // size but no outlines gives an empty list instead.
    EXPECT_EQ(tracer.GetResult(), nullptr);
}

TEST(TraceBitmap4, SourceRectangleResolutionAndExactMatch)
{
    Mask mask(40, 30);
    mask.Fill(0, 0, 40, 30, 200).Fill(12, 21, 18, 24);
    CZM_TraceSettings settings;
    settings.sourceRect = {10, 20, 30, 25};
    const auto cropped = TraceMask(mask, settings);
    ASSERT_EQ(cropped->GetPathCount(), 1);
    const CZM_Bounds box = cropped->GetPath(0)->ComputeTightBounds();
    // Coordinates count from the corner of the source rectangle: ink from (12, 21) to (18, 24)
    // less (10, 20) gives left 2, top 1 and right 8.
    EXPECT_NEAR(box.left, 2, 0.01);
    EXPECT_NEAR(box.top, 1, 0.01);
    EXPECT_NEAR(box.right, 8, 0.01);

    settings.resolution = 144;
    const CZM_Bounds doubled = TraceMask(mask, settings)->GetPath(0)->ComputeTightBounds();
    // One pixel is one unit at 72, so 144 doubles the right edge from 8 to 16.
    EXPECT_NEAR(doubled.right, 16, 0.01);

    // A rectangle past the picture is clipped to it instead of read beyond the pixels.
    settings.resolution = 72;
    settings.sourceRect = {10, 20, 400, 300};
    EXPECT_EQ(TraceMask(mask, settings)->GetPathCount(), 1);

    // Exact match: 8 bits trace every byte but 0; other depths every byte but 255. Grey 200 is
    // paper under the 128 threshold but ink under exact match.
    settings.sourceRect = {0, 0, 40, 30};
    settings.exactMatch = 1;
    // Now the grey is ink and the zero block is not. The first path is the outer one, as wide as
    // the mask.
    const CZM_Bounds all = TraceMask(mask, settings, 8)->GetPath(0)->ComputeTightBounds();
    EXPECT_NEAR(all.right - all.left, 40, 0.01);
    const auto notWhite = TraceMask(mask, settings, 24);
    // At 24 bits both 200 and 0 differ from 255, so the block merges into the grey and leaves no
    // hole.
    ASSERT_EQ(notWhite->GetPathCount(), 1);
    EXPECT_NEAR(notWhite->GetPath(0)->ComputeTightBounds().right, 40, 0.01);
    mask.Fill(0, 0, 40, 30, 255);
    EXPECT_EQ(TraceMask(mask, settings, 24)->GetPathCount(), 0);
}

TEST(TraceBitmap4, RefusesShortPixelDataAndNonGreyPictures)
{
    CZM_TraceBitmap4 tracer;
    const std::vector<std::uint8_t> bytes(50, 0);
    CZM_TraceSettings settings;
    settings.sourceRect = {0, 0, 10, 10};
    // Ten rows of ten bytes need 100, and 50 are given. The call is refused before a result is
    // made of them.
    EXPECT_EQ(tracer.Trace(bytes, 10, 10, 8, 10, {}, settings), CZM_TraceStatus::NoInput);
    CZM_Image colour;
    ASSERT_TRUE(colour.Create(4, 4, 24));
    EXPECT_EQ(tracer.TraceImage(colour, {}, settings), CZM_TraceStatus::NoInput);
}

TEST(TraceBitmap4, DuplicateOutlinesLoseTheNarrowerCopy)
{
    CZM_TalvoPathList paths;
    const auto rectangle = [&](double l, double t, double r, double b) {
        paths.MoveTo(l, t, CZM_PathEnd::CloseIfEndsMeet);
        paths.LineTo(r, t);
        paths.LineTo(r, b);
        paths.LineTo(l, b);
        // The closing side is added by EndPath, so the first corner is not drawn twice.
        paths.EndPath(CZM_PathEnd::Close);
    };
    rectangle(0, 0, 100, 50);
    // Its top edge lies on part of the first rectangle's bottom edge, yet the shape differs, so it
    // has to survive.
    rectangle(50, 50, 60, 60);
    rectangle(0.5, 0.5, 99.5, 49.5);  // the inside of the first outline's line
    // The third rectangle is inset by 0.5 on each side, within the tolerance of 1. It is 99 wide
    // against 100, so it is the copy that goes.
    EXPECT_EQ(CZM_TalvoObjectUtilsRemoveDoubleLines::RemoveDoublesFrom(paths, 1.0), 1);
    ASSERT_EQ(paths.GetPathCount(), 2);
    EXPECT_NEAR(paths.GetPath(0)->ComputeTightBounds().left, 0, 1e-9);
    EXPECT_NEAR(paths.GetPath(1)->ComputeTightBounds().left, 50, 1e-9);
    // A second pass finds nothing left to remove.
    EXPECT_EQ(CZM_TalvoObjectUtilsRemoveDoubleLines::RemoveDoublesFrom(paths, 1.0), 0);

    // Through the tracer: a thin ring traced as two outlines keeps one with a tolerance of 2.
    Mask ring(40, 40);
    // The ring is one pixel thick, so its two outlines run 1 apart.
    ring.Fill(5, 5, 35, 35).Fill(6, 6, 34, 34, 255);
    CZM_TraceSettings settings = WholePicture(ring);
    EXPECT_EQ(TraceMask(ring, settings)->GetPathCount(), 2);
    settings.duplicateTolerance = 2;
    EXPECT_EQ(TraceMask(ring, settings)->GetPathCount(), 1);
}

TEST(TraceBitmap4, WrittenSvgReplacesTheOldFile)
{
    TempDir dir;
    const auto svg = dir / "trace.svg";
    ASSERT_TRUE(WriteFileBytes(svg, "old"));
    Mask mask(20, 10);
    mask.Fill(2, 2, 8, 8);
    CZM_TraceSettings settings = WholePicture(mask);
    settings.writeSvg = 1;
    CZM_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.Trace(mask.Bytes(), 20, 10, 8, 20, svg, settings), CZM_TraceStatus::Ok);
    const std::string text = ReadFileBytes(svg);
    EXPECT_NE(text.find("viewBox=\"0 0 20 10\""), std::string::npos);
    EXPECT_NE(text.find("<path d=\"M"), std::string::npos);

    // A folder that cannot take the file is reported, and the outline is still there.
    EXPECT_EQ(tracer.Trace(mask.Bytes(), 20, 10, 8, 20, dir / "missing" / "trace.svg", settings),
              CZM_TraceStatus::SvgNotWritten);
    EXPECT_NE(tracer.GetResult(), nullptr);
}
