/*
 * Builds registration marks round a small known design and checks what depends on them: geometry,
 * labels, limits, storage, drawing, and the correction of a cut from marks measured on the sheet.
 * Design units are 96 to the inch, mark rectangles are in inches, and device positions are in
 * steps, 1000 to the inch for the fixture's cutter. Build computes the marks and their expected
 * positions. Measured positions are then set mark by mark, and applying them changes an output
 * placement that is held outside both marks and cutter.
 */
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/xml/xml_writer_memory.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/object_shape.h"

#include "objects/object_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <cstdlib>
#include <string>

using marlo::test::HasProgram;
using marlo::test::MakeRect;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;

namespace {

// A whole arm is 20 / 25.4 * 96 = 75.59 units, so half of one is about 37.80.
constexpr double kHalfArm = 20.0 / 25.4 * 96.0 * 0.5;  // 20 mm marks

/// A document whose page holds one rectangle from (1, 1) to (3, 2) inches, and a 1000-step cutter.
class RegMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        page().GetRoot().AddChild(MakeRect(96, 96, 288, 192));
        // The placement is reached through free functions and outlives a single test, so it is set
        // to no offset and unit stretch both before and after each one. A shift left behind by one
        // test would move the device positions the next one expects.
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }
    void TearDown() override { SetOutputPlacement(0, 0, 1, 1, 0, 0, 0); }

    CZM_TalvoPage& page() { return *document.GetCurrentPage(); }

    CZM_TalvoCutter_Ostral cutter;
    CZM_TalvoDocument document;
};

using Corner = CZM_TalvoRegMarksBase::Corner;

TEST_F(RegMarksTest, PlainMarksSitOffsetOutsideTheDesignWithArmsPointingInwards)
{
    CZM_TalvoRegMarks marks(&cutter);
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    ASSERT_TRUE(marks.Build(document, page()));

    // The design spans 1 to 3 by 1 to 2 inches and the default margin is 0.25, hence 0.75 to 3.25
    // and 0.75 to 2.25. These fractions are exact in binary, so plain equality holds.
    EXPECT_EQ(marks.GetMarkRect(), (std::array<double, 4> {0.75, 0.75, 3.25, 2.25}));
    const CZM_TalvoObjectShape* topLeft = marks.GetMark(CZM_TalvoRegMarksBase::TopLeft);
    ASSERT_NE(topLeft, nullptr);
    const CZM_TalvoPathList& paths = topLeft->GetPathList();
    ASSERT_EQ(paths.GetPathCount(), 3);
    const CZM_Bounds xArm = paths.GetPath(0)->ComputeTightBounds();
    // The mark's corner lies at 0.75 * 96 = 72 units, and each arm starts 6 units away from it.
    // Path 0 runs across, path 1 runs down, and path 2 is the dot on the corner itself.
    EXPECT_DOUBLE_EQ(xArm.left, 78.0);
    EXPECT_NEAR(xArm.right, 78.0 + kHalfArm, 1e-9);
    EXPECT_DOUBLE_EQ(xArm.top, 72.0);
    const CZM_Bounds yArm = paths.GetPath(1)->ComputeTightBounds();
    EXPECT_DOUBLE_EQ(yArm.top, 78.0);
    EXPECT_DOUBLE_EQ(yArm.left, 72.0);
    const CZM_Bounds dot = paths.GetPath(2)->ComputeTightBounds();
    // The dot is one unit wide and centred on the corner, so it reaches half a unit to each side
    // of 72.
    EXPECT_DOUBLE_EQ(dot.left, 71.5);
    EXPECT_DOUBLE_EQ(dot.bottom, 72.5);

    // The bottom-right arms run back towards the design.
    const CZM_Bounds brArm
        = marks.GetMark(CZM_TalvoRegMarksBase::BottomRight)->GetPathList().GetPath(0)->ComputeTightBounds();
    EXPECT_NEAR(brArm.left, 312.0 - 6.0 - kHalfArm, 1e-9);
    EXPECT_DOUBLE_EQ(brArm.right, 306.0);

    // Device positions of the corners, at 1000 steps per inch.
    const auto& expected = marks.GetExpectedPositions();
    EXPECT_NEAR(expected[CZM_TalvoRegMarksBase::TopLeft].x, 750.0, 1e-9);
    EXPECT_NEAR(expected[CZM_TalvoRegMarksBase::BottomRight].y, 2250.0, 1e-9);
}

TEST_F(RegMarksTest, LayoutAndOrientationChooseTheMarksAndTheirLabels)
{
    struct Case {
        int layout;
        CZM_MatOrientation orientation;
        bool labels;
        std::array<const char*, 4> names;  // TL, TR, BL, BR; null: no mark
    };
    // Layout 1 leaves out the bottom-left mark on a vertical mat and the bottom-right one on a
    // horizontal mat, and its numbering turns with the mat: 1 is at the top left in the first case
    // and at the bottom left in the second. Layout 2 leaves out one of the top marks, and layout 3
    // keeps all four.
    const Case cases[] = {
        {1, CZM_MatOrientation::Vertical, true, {"1", "2", nullptr, "3"}},
        {1, CZM_MatOrientation::Horizontal, true, {"2", "3", "1", nullptr}},
        {1, CZM_MatOrientation::Vertical, false, {"", "", nullptr, ""}},
        {2, CZM_MatOrientation::Vertical, true, {"", nullptr, "", ""}},
        {2, CZM_MatOrientation::Horizontal, true, {nullptr, "", "", ""}},
        {3, CZM_MatOrientation::Vertical, true, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " orientation "
                                        << static_cast<int>(c.orientation) << " labels " << c.labels);
        // Each case gets new marks, so no layout or label setting carries over. The document is
        // shared between the cases, which is why the orientation is set every time, before Build
        // reads it.
        CZM_TalvoRegMarks marks(&cutter);
        marks.SetLayout(c.layout);
        marks.SetLabelMarks(c.labels);
        document.SetMatOrientation(c.orientation, false);
        ASSERT_TRUE(marks.Build(document, page()));
        for (int corner = 0; corner < 4; ++corner) {
            const CZM_TalvoObjectShape* mark = marks.GetMark(static_cast<Corner>(corner));
            // A null name means that the mark itself must be missing, so this has to be tested
            // before the name is compared.
            if (c.names[corner] == nullptr) {
                EXPECT_EQ(mark, nullptr) << "corner " << corner;
            } else {
                ASSERT_NE(mark, nullptr) << "corner " << corner;
                EXPECT_EQ(std::string(std::string_view(mark->GetName())), c.names[corner])
                    << "corner " << corner;
            }
        }
    }
}

TEST_F(RegMarksTest, CornerModeKeepsAllFourMarksAtThePagesCorners)
{
    page().SetRegMarkMode(CZM_RegMarkMode::Corners);
    page().SetRegMarkRect(0.5, 0.5, 4.0, 3.0);
    // The corners are given clockwise from the top left, which puts bottom right third and bottom
    // left last. The Corner values used to look marks up count bottom left before bottom right, so
    // the two orders must not be mixed.
    page().SetRegMarkCorners({CZM_PointD {0.5, 0.5}, {4.0, 0.5}, {4.0, 3.0}, {0.5, 3.0}});
    CZM_TalvoRegMarks marks(&cutter);
    ASSERT_TRUE(marks.Build(document, page()));
    // The rectangle is taken as the page gives it: no margin is added, and the design, which
    // starts at 1 inch, plays no part. The marks still have their default layout, which in margin
    // mode would leave one corner out.
    EXPECT_EQ(marks.GetMarkRect(), (std::array<double, 4> {0.5, 0.5, 4.0, 3.0}));
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NE(marks.GetMark(static_cast<Corner>(corner)), nullptr);
    }
    EXPECT_NEAR(marks.GetExpectedPositions()[CZM_TalvoRegMarksBase::BottomLeft].y, 3000.0, 1e-9);
}

TEST_F(RegMarksTest, MarksFitTheMediaOnlyWithTheWholeWidthOfTheirPrintedLine)
{
    // A 2 mm line lies 1 mm outside each mark's outline, where the sensor finds the mark's edge.
    CZM_TalvoRegMarks marks(&cutter);
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    ASSERT_TRUE(marks.SetMarkThickness(2.0));
    ASSERT_TRUE(marks.Build(document, page()));
    // The outlines' own box, a hair beyond the mark rectangle.
    std::array<double, 4> outlines {1e9, 1e9, -1e9, -1e9};
    for (int corner = 0; corner < 4; ++corner) {
        // The default layout leaves one corner without a mark, so a missing mark is skipped and
        // the box grows from those that exist. Starting from an inverted box lets the first mark
        // set all four sides.
        if (const CZM_TalvoObjectShape* mark = marks.GetMark(static_cast<Corner>(corner))) {
            outlines[0] = std::min(outlines[0], mark->GetLeft());
            outlines[1] = std::min(outlines[1], mark->GetTop());
            outlines[2] = std::max(outlines[2], mark->GetLeft() + mark->GetWidth());
            outlines[3] = std::max(outlines[3], mark->GetTop() + mark->GetHeight());
        }
    }
    // Half of the 2 mm line is 1 / 25.4, about 0.0394 inch. The tiny extra keeps rounding from
    // failing the area that should just fit.
    const double half = 1.0 / 25.4 + 1e-9;
    const std::array<double, 4> whole {outlines[0] - half, outlines[1] - half, outlines[2] + half,
                                       outlines[3] + half};
    EXPECT_TRUE(marks.FitsMedia(whole[0], whole[1], whole[2], whole[3]));
    for (std::size_t side = 0; side < 4; ++side) {
        // The printable area ends halfway through the line on one side.
        std::array<double, 4> area = whole;
        // Sides 0 and 1 are left and top, which move inwards by growing; sides 2 and 3 are right
        // and bottom, which move inwards by shrinking. Each pass takes about 0.0197 inch from one
        // side only, so a check that forgot that side would show up by its number.
        area[side] += side < 2 ? half / 2 : -half / 2;
        EXPECT_FALSE(marks.FitsMedia(area[0], area[1], area[2], area[3])) << "side " << side;
    }
}

TEST_F(RegMarksTest, AnEmptyPageMakesNoMarks)
{
    CZM_TalvoDocument empty;
    ASSERT_TRUE(empty.AppendPage(empty.CreatePage()));
    CZM_TalvoRegMarks marks(&cutter);
    // With nothing on the page there is no design to frame, so Build reports failure and leaves no
    // objects behind.
    EXPECT_FALSE(marks.Build(empty, *empty.GetCurrentPage()));
    EXPECT_TRUE(marks.HasNoObjects());
    EXPECT_EQ(marks.GetMark(CZM_TalvoRegMarksBase::TopLeft), nullptr);
    // Without marks nothing can stick out, so even an area of no size is large enough.
    EXPECT_TRUE(marks.FitsMedia(0, 0, 0, 0));
}

TEST_F(RegMarksTest, ASelectionOnlyCutFramesTheSelectedObjectsAlone)
{
    CZM_TalvoObject* far = page().GetRoot().AddChild(MakeRect(480, 480, 576, 576));
    ASSERT_NE(far, nullptr);
    // The marks read this setting through the cutter they were constructed with, so changing it
    // here affects the next Build without touching the marks.
    cutter.GetSettings()->cutSelectionOnly = true;
    CZM_TalvoRegMarks marks(&cutter);
    EXPECT_FALSE(marks.Build(document, page())) << "nothing selected, nothing to mark";
    EXPECT_TRUE(marks.HasNoObjects());

    page().GetSelection().Add(far, false, false);
    ASSERT_TRUE(marks.Build(document, page()));
    // The selected rectangle covers 480 to 576 units, which is 5 to 6 inches, and the margin of
    // 0.25 is added on each side. The fixture's own rectangle is not selected and must not widen
    // the frame.
    EXPECT_EQ(marks.GetMarkRect(), (std::array<double, 4> {4.75, 4.75, 6.25, 6.25}));
    cutter.GetSettings()->cutSelectionOnly = false;
    ASSERT_TRUE(marks.Build(document, page()));
    // With the setting off, the frame covers both rectangles: it starts at 1 - 0.25 and ends at 6
    // + 0.25, although the selection is still in place.
    EXPECT_EQ(marks.GetMarkRect(), (std::array<double, 4> {0.75, 0.75, 6.25, 6.25}));
}

TEST_F(RegMarksTest, ScanMarksAreCornersWithTwoFullArmsAndAnArrow)
{
    CZM_TalvoRegMarks_AutoScan marks(&cutter);
    marks.SetMakeArrow(true);
    marks.SetLabelMarks(true);
    // Scan marks start with a margin of 20 mm. Setting 0.25 inch puts the corner at 72 units, the
    // same place as for the plain marks.
    ASSERT_TRUE(marks.SetMarkOffset(0.25));
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    ASSERT_TRUE(marks.Build(document, page()));
    const CZM_TalvoObjectShape* topLeft = marks.GetMark(CZM_TalvoRegMarksBase::TopLeft);
    ASSERT_EQ(topLeft->GetPathList().GetPathCount(), 1);
    const CZM_Bounds box = topLeft->GetPathList().GetPath(0)->ComputeTightBounds();
    // The corner is a single path without a gap or a dot: it begins exactly at 72 and each arm is
    // a full 20 mm, ending at about 147.59.
    EXPECT_DOUBLE_EQ(box.left, 72.0);
    EXPECT_NEAR(box.right, 72.0 + 2 * kHalfArm, 1e-9);
    EXPECT_NEAR(box.bottom, 72.0 + 2 * kHalfArm, 1e-9);
    EXPECT_EQ(std::string(std::string_view(marks.GetMark(CZM_TalvoRegMarksBase::BottomRight)->GetName())),
              "1");
    ASSERT_NE(marks.GetArrow(), nullptr);
    EXPECT_TRUE(marks.GetArrow()->GetPathList().GetPath(0)->IsClosed());

    // The two-mark layout keeps only the bottom pair and drops the arrow.
    marks.SetLayout(10);
    // The arrow option is still switched on here, so it is the layout that suppresses the arrow.
    // Building again must also clear the top marks and the arrow left from the previous Build.
    ASSERT_TRUE(marks.Build(document, page()));
    EXPECT_EQ(marks.GetMark(CZM_TalvoRegMarksBase::TopLeft), nullptr);
    EXPECT_EQ(marks.GetMark(CZM_TalvoRegMarksBase::TopRight), nullptr);
    EXPECT_NE(marks.GetMark(CZM_TalvoRegMarksBase::BottomLeft), nullptr);
    EXPECT_EQ(marks.GetArrow(), nullptr);
}

TEST(RegMarksLimits, PlainMarksRefuseAndScanMarksClamp)
{
    struct Case {
        double size;
        bool plainAccepts;
        double plainAfter;
        bool scanAccepts;
        double scanAfter;
    };
    // Both kinds return false for a size outside their range, but they leave different values
    // behind. Plain marks keep the size they had, 20, while scan marks move to the nearest limit,
    // so 150 becomes 100 and 0.5 becomes 1. A size of 1.5 falls between the two lower limits: scan
    // marks take it and plain marks do not.
    const Case cases[] = {
        {1.5, false, 20.0, true, 1.5},
        {150.0, false, 20.0, false, 100.0},
        {0.5, false, 20.0, false, 1.0},
        {50.0, true, 50.0, true, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The setters work without a cutter, so null is enough for tests that never call Build.
        CZM_TalvoRegMarks plain(nullptr);
        CZM_TalvoRegMarks_AutoScan scan(nullptr);
        EXPECT_EQ(plain.SetMarkSize(c.size), c.plainAccepts);
        EXPECT_DOUBLE_EQ(plain.GetMarkSize(), c.plainAfter);
        EXPECT_EQ(scan.SetMarkSize(c.size), c.scanAccepts);
        EXPECT_DOUBLE_EQ(scan.GetMarkSize(), c.scanAfter);
    }
    CZM_TalvoRegMarks plain(nullptr);
    EXPECT_FALSE(plain.SetMarkThickness(0.05));
    EXPECT_FALSE(plain.SetMarkOffset(11.0));
    EXPECT_FALSE(plain.SetSizeX(0.2));
    EXPECT_TRUE(plain.SetSizeX(4.0));
    // A refused spacing leaves the previous value, here the default of 500, in place.
    EXPECT_FALSE(plain.SetSegmentSpacingX(-1.0));
    EXPECT_DOUBLE_EQ(plain.GetSegmentSpacingX(), 500.0);
}

TEST(RegMarksDefaults, ResetRestoresEachVariantsOwnDefaults)
{
    CZM_TalvoRegMarksFerrow ferrow(nullptr);
    // The value reported as the default thickness and the one that ResetDefaults puts back are
    // separate: 0.7 here and 0.25 below.
    EXPECT_DOUBLE_EQ(ferrow.GetDefaultThickness(), 0.7);
    ASSERT_TRUE(ferrow.SetMarkThickness(2.0));
    ferrow.SetLayout(3);
    ferrow.SetShow(1);
    ferrow.ResetDefaults();
    EXPECT_DOUBLE_EQ(ferrow.GetMarkThickness(), 0.25);
    EXPECT_EQ(ferrow.GetLayout(), 1);
    EXPECT_EQ(ferrow.GetShow(), 0);

    CZM_TalvoRegMarks_AutoScan scan(nullptr);
    // The scan margin is kept in inches, so 20 mm is written as 20 / 25.4.
    EXPECT_DOUBLE_EQ(scan.GetMarkOffset(), 20.0 / 25.4);
    ASSERT_TRUE(scan.SetMarkSize(30.0));
    scan.ResetDefaults();
    EXPECT_DOUBLE_EQ(scan.GetMarkThickness(), 0.38);
    EXPECT_DOUBLE_EQ(scan.GetMarkOffset(), 20.0 / 25.4);
    // The margin that a reset restores depends on the layout in force at that moment: 10 mm for
    // the two-mark layout, against 20 mm for the one the marks start with.
    scan.SetLayout(10);
    scan.ResetDefaults();
    EXPECT_DOUBLE_EQ(scan.GetMarkOffset(), 10.0 / 25.4);
}

TEST(RegMarksFiles, XmlElementAndPreferencesRoundTrip)
{
    CZM_TalvoRegMarks marks(nullptr);
    marks.SetShow(1);
    ASSERT_TRUE(marks.SetMarkOffset(0.5));
    ASSERT_TRUE(marks.SetMarkThickness(0.3));
    CZM_XmlWriterMemory writer;
    // The header is switched off so that the element can be compared as the whole text, newline
    // included. Size was not set above and is written with its default of 20.
    ASSERT_TRUE(writer.Open(CZM_XmlWriterOptions {.writeHeader = false}));
    marks.WriteXml("regmarks", writer);
    const std::string text(reinterpret_cast<const char*>(writer.GetBlock()), writer.GetSize());
    EXPECT_EQ(text, "<regmarks show=\"true\" margin=\"0.5\" size=\"20\" thick=\"0.3\"/>\n");

    TempDir home;
    // This must come before the store is opened, so that the preferences go to the temporary
    // directory and not to those of the user running the tests. The inner block ends the store's
    // life before the variable is removed again.
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open("test.marlo.RegMarks"));
        marks.SetSegmentMarks(3);
        ASSERT_TRUE(marks.SetSegmentSpacingY(250.0));
        ASSERT_TRUE(marks.SavePrefs("K-26", store));
        // Keys are the prefix passed to LoadPrefs followed by the setting's name, so this plants
        // an oversized mark size for the prefix used below.
        ASSERT_TRUE(store.SetDouble("bad_size", 500.0));
        CZM_TalvoRegMarks loaded(nullptr);
        loaded.LoadPrefs("K-26", store);
        EXPECT_DOUBLE_EQ(loaded.GetMarkOffset(), 0.5);
        EXPECT_DOUBLE_EQ(loaded.GetMarkThickness(), 0.3);
        EXPECT_EQ(loaded.GetSegmentMarks(), 3);
        EXPECT_DOUBLE_EQ(loaded.GetSegmentSpacingY(), 250.0);
        // A value outside the limits is not taken over.
        CZM_TalvoRegMarks clamped(nullptr);
        clamped.LoadPrefs("bad", store);
        // The stored 500 is dropped and the default of 20 stays; it is not pulled to the upper
        // limit.
        EXPECT_DOUBLE_EQ(clamped.GetMarkSize(), 20.0);
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(RegMarksTest, MeasuredMarksShiftStretchAndTurnTheCut)
{
    CZM_TalvoRegMarks marks(&cutter);
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    ASSERT_TRUE(marks.Build(document, page()));
    // This refers to the positions from the last Build. Applying measured marks must leave them
    // alone, as every later step in this test derives its measured points from them.
    const auto& e = marks.GetExpectedPositions();
    const double designX = 150.0;
    const double designY = 120.0;
    double beforeX = 0.0;
    double beforeY = 0.0;
    // The point is transformed while the placement is still neutral, which gives the base line
    // that the shifted cut is compared with.
    cutter.TransformPoint(designX, designY, beforeX, beforeY);

    // Found where expected: the cut is unchanged.
    marks.SetMeasuredMark1(e[Corner::TopLeft].x, e[Corner::TopLeft].y);
    marks.SetMeasuredMark2(e[Corner::TopRight].x, e[Corner::TopRight].y);
    marks.SetMeasuredMark3(e[Corner::BottomRight].x, e[Corner::BottomRight].y);
    marks.ApplyMeasuredMarks(document);
    EXPECT_DOUBLE_EQ(GetOutputPlacement().stretchX, 1.0);
    EXPECT_DOUBLE_EQ(GetOutputPlacement().rotation, 0.0);
    EXPECT_DOUBLE_EQ(GetOutputPlacement().offsetX, 0.0);

    // Every mark found 300 steps right and 200 steps down: the cut moves with them.
    marks.SetMeasuredMark1(e[Corner::TopLeft].x + 300, e[Corner::TopLeft].y + 200);
    marks.SetMeasuredMark2(e[Corner::TopRight].x + 300, e[Corner::TopRight].y + 200);
    marks.SetMeasuredMark3(e[Corner::BottomRight].x + 300, e[Corner::BottomRight].y + 200);
    marks.ApplyMeasuredMarks(document);
    double afterX = 0.0;
    double afterY = 0.0;
    cutter.TransformPoint(designX, designY, afterX, afterY);
    EXPECT_NEAR(afterX - beforeX, 300.0, 1e-6);
    EXPECT_NEAR(afterY - beforeY, 200.0, 1e-6);

    // Marks found 1% further apart across: the cut stretches about the marks' centre.
    const double width = e[Corner::TopRight].x - e[Corner::TopLeft].x;
    marks.SetMeasuredMark1(e[Corner::TopLeft].x, e[Corner::TopLeft].y);
    // The marks are 2500 steps apart, so 1% puts the two right-hand ones 25 steps further out. The
    // stretch must come out as 1.01 along x alone, with nothing left of the 300 and 200 step shift
    // applied before.
    marks.SetMeasuredMark2(e[Corner::TopLeft].x + width * 1.01, e[Corner::TopRight].y);
    marks.SetMeasuredMark3(e[Corner::TopLeft].x + width * 1.01, e[Corner::BottomRight].y);
    marks.ApplyMeasuredMarks(document);
    EXPECT_NEAR(GetOutputPlacement().stretchX, 1.01, 1e-12);
    EXPECT_NEAR(GetOutputPlacement().stretchY, 1.0, 1e-12);
    EXPECT_NEAR(GetOutputPlacement().rotation, 0.0, 1e-12);

    // The sheet lies turned by a small angle: the cut turns to meet it (the angle may come out a
    // full turn away, which places the cut the same).
    const double angle = 0.01;
    // Turns an expected position about the top-left mark, so that mark keeps its place and the
    // other two swing round it by the given angle in radians.
    auto turned = [&](Corner c) {
        const double x = e[c].x - e[Corner::TopLeft].x;
        const double y = e[c].y - e[Corner::TopLeft].y;
        return std::pair {e[Corner::TopLeft].x + x * std::cos(angle) - y * std::sin(angle),
                          e[Corner::TopLeft].y + x * std::sin(angle) + y * std::cos(angle)};
    };
    marks.SetMeasuredMark1(turned(Corner::TopLeft).first, turned(Corner::TopLeft).second);
    marks.SetMeasuredMark2(turned(Corner::TopRight).first, turned(Corner::TopRight).second);
    marks.SetMeasuredMark3(turned(Corner::BottomRight).first, turned(Corner::BottomRight).second);
    marks.ApplyMeasuredMarks(document);
    // The placement holds its rotation in degrees and with the opposite sign to the angle used
    // above, so 0.01 radians is expected as about -0.573. Taking the remainder by 360 makes a
    // result of about 359.427 count as the same.
    EXPECT_NEAR(std::remainder(GetOutputPlacement().rotation, 360.0), -angle * 57.29577951308232, 1e-9);
    EXPECT_NEAR(GetOutputPlacement().stretchX, 1.0, 1e-12);
    // The top-left corner of the design's mark frame lands on the measured first mark.
    double x = 0.0;
    double y = 0.0;
    // The corner at 0.75 inch is 72 design units. This checks offset, stretch and rotation
    // together: each could look right alone while the combination still misses the mark.
    cutter.TransformPoint(72.0, 72.0, x, y);
    EXPECT_NEAR(x, turned(Corner::TopLeft).first, 1e-6);
    EXPECT_NEAR(y, turned(Corner::TopLeft).second, 1e-6);
}

TEST_F(RegMarksTest, LayoutTwoIsPlacedLikeTheOtherLayouts)
{
    // Layout 2 prints no top-right mark; the one handed in stands for the completed corner.
    CZM_TalvoRegMarks marks(&cutter);
    marks.SetLayout(2);
    ASSERT_TRUE(marks.Build(document, page()));
    const auto& e = marks.GetExpectedPositions();
    marks.SetMeasuredMark1(e[Corner::TopLeft].x + 100, e[Corner::TopLeft].y);
    marks.SetMeasuredMark2(e[Corner::TopRight].x + 100, e[Corner::TopRight].y);
    marks.SetMeasuredMark3(e[Corner::BottomRight].x + 100, e[Corner::BottomRight].y);
    marks.SetMeasuredMark4(e[Corner::BottomLeft].x + 100, e[Corner::BottomLeft].y);
    for (const CZM_RegMarkMode mode : {CZM_RegMarkMode::Margins, CZM_RegMarkMode::Corners}) {
        // The placement is made neutral before each mode, so that the second pass cannot succeed
        // on what the first one left behind. The marks are not built again, so both modes work
        // from the same expected positions.
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
        page().SetRegMarkMode(mode);
        marks.ApplyMeasuredMarks(document);
        // The offset is held in inches: 100 steps at 1000 to the inch is 0.1.
        EXPECT_NEAR(GetOutputPlacement().offsetX, 0.1, 1e-12);
        EXPECT_NEAR(GetOutputPlacement().stretchX, 1.0, 1e-12);
        EXPECT_NEAR(GetOutputPlacement().stretchY, 1.0, 1e-12);
    }
}

TEST_F(RegMarksTest, TheCuttersOwnMarksPlaceItsPathOutput)
{
    // The cutter keeps ownership of these marks. The cast checks that the selected model uses the
    // plain kind, whose measured marks are set below.
    CZM_TalvoRegMarks* marks = dynamic_cast<CZM_TalvoRegMarks*>(cutter.GetRegMarks());
    ASSERT_NE(marks, nullptr);
    ASSERT_TRUE(marks->Build(document, page()));
    // This goes through ToDevicePoint, where the earlier test used TransformPoint, so the
    // correction is checked on the path output as well.
    const CZM_PointD before = cutter.ToDevicePoint({150.0, 120.0});
    const auto& e = marks->GetExpectedPositions();
    marks->SetMeasuredMark1(e[Corner::TopLeft].x + 250, e[Corner::TopLeft].y - 100);
    marks->SetMeasuredMark2(e[Corner::TopRight].x + 250, e[Corner::TopRight].y - 100);
    marks->SetMeasuredMark3(e[Corner::BottomRight].x + 250, e[Corner::BottomRight].y - 100);
    marks->ApplyMeasuredMarks(document);
    const CZM_PointD after = cutter.ToDevicePoint({150.0, 120.0});
    // The mat may mirror an axis: the move keeps its size either way.
    EXPECT_NEAR(std::abs(after.x - before.x), 250.0, 1e-6);
    EXPECT_NEAR(std::abs(after.y - before.y), 100.0, 1e-6);
}

TEST(RegMarksFiles, EachModelOwnsItsMarksAndTheSettingsFileKeepsThem)
{
    // The directory is declared outside the block so that it outlives the first cutter. The second
    // cutter can then have its values only from the settings file.
    TempDir prefs;
    {
        CZM_TalvoCutter_Ostral family;
        ASSERT_TRUE(family.SelectModelByName("Pradi P6-48"));
        ASSERT_NE(dynamic_cast<CZM_TalvoRegMarks_AutoScan*>(family.GetRegMarks()), nullptr);
        ASSERT_TRUE(family.SelectModelByName("Lunor L3-24"));
        // The marks belong to the settings of the selected model, so selecting another model gives
        // another object, and here another kind. The changes below go to this model's marks alone.
        CZM_TalvoRegMarksBase* lunor = family.GetRegMarks();
        ASSERT_NE(dynamic_cast<CZM_TalvoRegMarksFerrow*>(lunor), nullptr);
        lunor->SetLayout(4);
        ASSERT_TRUE(lunor->SetMarkSize(12.5));
        ASSERT_TRUE(lunor->SetMarkOffset(0.4));
        ASSERT_TRUE(family.SavePrefs(prefs.path()));
    }
    const std::filesystem::path file = prefs.path() / "Ostral.dat";
    const std::string text = ReadFileBytes(file);
    // Thickness was not changed, so the file must carry the default of 0.25 next to the size and
    // margin set above.
    EXPECT_NE(text.find("<regmarks t=\"1tl\" thick=\"0.25\" size=\"12.5\" margin=\"0.4\" />\n"),
              std::string::npos);
    // The settings are written as text of the program's own making, so an outside parser confirms
    // that they are well-formed. The test fails where xmllint is not installed.
    ASSERT_TRUE(HasProgram("xmllint"));
    EXPECT_EQ(RunProgram({"xmllint", "--noout", file.string()}), 0);

    CZM_TalvoCutter_Ostral restarted;
    ASSERT_TRUE(restarted.LoadPrefs(prefs.path()));
    // The settings are found by model name, without selecting the model first.
    const CZM_TalvoRegMarksBase* marks = restarted.FindSettingsByModelName("Lunor L3-24")->GetRegMarks();
    EXPECT_EQ(marks->GetLayout(), 4);
    EXPECT_DOUBLE_EQ(marks->GetMarkSize(), 12.5);
    EXPECT_DOUBLE_EQ(marks->GetMarkOffset(), 0.4);
    // A sibling model in the same family keeps layout 1, which shows that the saved marks are
    // stored per model and not per family.
    EXPECT_EQ(restarted.FindSettingsByModelName("Lunor L3-14")->GetRegMarks()->GetLayout(), 1);
}

/// The alpha of the pixel at (x, y) of a picture.
int AlphaAt(CZM_DrawContext& context, int x, int y)
{
    // The stride is the length of a row in bytes and may exceed four times the width, so rows are
    // found through it. Alpha is the fourth byte of a 32-bit ARGB pixel in little-endian order.
    return context.GetPixels()[static_cast<std::size_t>(y * context.GetStride() + x * 4 + 3)];
}

TEST_F(RegMarksTest, MarksAndTargetsAreDrawnWhereTheyStand)
{
    CZM_TalvoRegMarks marks(&cutter);
    // Layout 3 has all four marks, so the corners sampled below exist whatever the mat's
    // orientation is.
    marks.SetLayout(3);
    ASSERT_TRUE(marks.Build(document, page()));
    for (bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(400, 300, CZM_SurfaceKind::Argb32));
        context.ClearAll();
        if (paper) {
            marks.DrawMarksOnPaper(context);
        } else {
            marks.Draw(context);
        }
        // Each saved drawing state must have been restored, or the caller would go on drawing with
        // the marks' settings.
        EXPECT_EQ(context.GetSaveDepth(), 0);
        // The top-left arm runs from 78 to about 115.8 along y = 72, so 90 lies well inside it.
        // The bottom-right arm runs from about 268.2 to 306 along y = 216, which is 2.25 inches,
        // and 290 falls within it. Alpha above 0 on a cleared surface means that something was
        // painted.
        EXPECT_GT(AlphaAt(context, 90, 72), 0);  // top-left x arm
        EXPECT_GT(AlphaAt(context, 72, 90), 0);  // top-left y arm
        EXPECT_GT(AlphaAt(context, 290, 216), 0);  // bottom-right x arm
        EXPECT_EQ(AlphaAt(context, 200, 150), 0);  // the design's middle stays clear
    }

    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(200, 200, CZM_SurfaceKind::Argb32));
    context.ClearAll();
    // The target's position is given in inches, so 1.0 lands on pixel 96.
    marks.DrawTargetCross(context, 1.0, 1.0);
    EXPECT_GT(AlphaAt(context, 96, 96), 0);  // the filled centre
    EXPECT_EQ(AlphaAt(context, 96 + 4, 96), 0);  // the gap around it
    EXPECT_GT(AlphaAt(context, 96 + 20, 96), 0);  // an arm
}

}  // namespace

TEST_F(RegMarksTest, MeasuredMarksThatCannotBeThePrintedOnesAreRefused)
{
    // The mark frame runs from (0.75, 0.75) to (3.25, 2.25) inches: 2500 by 1500 steps.
    CZM_TalvoRegMarks marks(&cutter);
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    ASSERT_TRUE(marks.Build(document, page()));
    const auto& e = marks.GetExpectedPositions();
    using Point = std::pair<double, double>;
    const auto at = [&](Corner c) { return Point {e[c].x, e[c].y}; };
    // The sheet lies 2 degrees turned and shifted, as a sheet fed by hand does.
    const auto placed = [&](Corner c, double stretchX = 1.0, double stretchY = 1.0) {
        const double x = (e[c].x - e[Corner::TopLeft].x) * stretchX;
        const double y = (e[c].y - e[Corner::TopLeft].y) * stretchY;
        const double a = 2.0 / 57.29577951308232;
        return Point {e[Corner::TopLeft].x + 400 + x * std::cos(a) - y * std::sin(a),
                      e[Corner::TopLeft].y - 250 + x * std::sin(a) + y * std::cos(a)};
    };
    const auto moved = [](Point p, double dx, double dy) { return Point {p.first + dx, p.second + dy}; };
    // One millimetre is about 39.37 steps, so the 3 mm errors below are about 118 steps and the
    // half millimetre is about 20.
    constexpr double kMm = 1000.0 / 25.4;  // steps
    // The cases fix which errors pass. An equal change of scale to 95 % is allowed, giving 2375 by
    // 1425 steps, but the same change across the sheet alone is not, nor is 80 % both ways.
    // Swapping the first two marks makes the distance from mark 2 to mark 3 the diagonal, about
    // 2915 steps where 1500 is expected. The mirrored case keeps both side lengths and differs
    // only in the direction of the turn from one side to the other, so comparing lengths cannot
    // catch it.
    struct Case {
        const char* what;
        std::array<Point, 3> measured;  // marks 1, 2 and 3: top left, top right, bottom right
        bool fits;
    } cases[] = {
        {"where printed", {at(Corner::TopLeft), at(Corner::TopRight), at(Corner::BottomRight)}, true},
        {"turned and shifted",
         {placed(Corner::TopLeft), placed(Corner::TopRight), placed(Corner::BottomRight)},
         true},
        {"printed 0.5 % long down the sheet",
         {placed(Corner::TopLeft, 1.0, 1.005), placed(Corner::TopRight, 1.0, 1.005),
          placed(Corner::BottomRight, 1.0, 1.005)},
         true},
        {"half a millimetre off",
         {placed(Corner::TopLeft), moved(placed(Corner::TopRight), 0.5 * kMm, 0),
          placed(Corner::BottomRight)},
         true},
        {"printed at 95 %, fitted to the paper",
         {placed(Corner::TopLeft, 0.95, 0.95), placed(Corner::TopRight, 0.95, 0.95),
          placed(Corner::BottomRight, 0.95, 0.95)},
         true},
        {"printed at 95 %, the third mark 3 mm aside",
         {placed(Corner::TopLeft, 0.95, 0.95), placed(Corner::TopRight, 0.95, 0.95),
          moved(placed(Corner::BottomRight, 0.95, 0.95), 3 * kMm, 0)},
         false},
        {"printed at 95 % across the sheet alone",
         {placed(Corner::TopLeft, 0.95, 1.0), placed(Corner::TopRight, 0.95, 1.0),
          placed(Corner::BottomRight, 0.95, 1.0)},
         false},
        {"printed at 80 %",
         {placed(Corner::TopLeft, 0.8, 0.8), placed(Corner::TopRight, 0.8, 0.8),
          placed(Corner::BottomRight, 0.8, 0.8)},
         false},
        {"second mark 3 mm along the edge",
         {placed(Corner::TopLeft), moved(placed(Corner::TopRight), 3 * kMm, 0), placed(Corner::BottomRight)},
         false},
        {"third mark 3 mm aside (skewed)",
         {placed(Corner::TopLeft), placed(Corner::TopRight), moved(placed(Corner::BottomRight), 3 * kMm, 0)},
         false},
        {"first and second swapped",
         {placed(Corner::TopRight), placed(Corner::TopLeft), placed(Corner::BottomRight)},
         false},
        {"mirrored: the third mark above the second",
         {at(Corner::TopLeft), at(Corner::TopRight),
          Point {e[Corner::TopRight].x, 2 * e[Corner::TopRight].y - e[Corner::BottomRight].y}},
         false},
    };
    // All three marks are overwritten for every case, so the verdict depends on that row alone.
    for (const Case& c : cases) {
        marks.SetMeasuredMark1(c.measured[0].first, c.measured[0].second);
        marks.SetMeasuredMark2(c.measured[1].first, c.measured[1].second);
        marks.SetMeasuredMark3(c.measured[2].first, c.measured[2].second);
        EXPECT_EQ(marks.MeasuredMarksFit(document), c.fits) << c.what;
    }

    // Four marks of their own: the fourth must stand where the other three put it.
    page().SetRegMarkMode(CZM_RegMarkMode::Corners);
    page().SetRegMarkCorners({CZM_PointD {0.5, 0.5}, {4.0, 0.5}, {4.0, 3.0}, {0.5, 3.0}});
    // The frame now measures 3500 by 2500 steps. The helpers above read the expected positions
    // through a reference, so after this Build they return points for the new corners.
    ASSERT_TRUE(marks.Build(document, page()));
    for (const double off : {0.0, 3.0}) {
        marks.SetMeasuredMark1(placed(Corner::TopLeft).first, placed(Corner::TopLeft).second);
        marks.SetMeasuredMark2(placed(Corner::TopRight).first, placed(Corner::TopRight).second);
        marks.SetMeasuredMark3(placed(Corner::BottomRight).first, placed(Corner::BottomRight).second);
        // Three marks already determine where the fourth belongs. It is given once exactly there
        // and once 3 mm aside, about 118 steps, while the other three stay correct.
        const Point fourth = moved(placed(Corner::BottomLeft), off * kMm, 0);
        marks.SetMeasuredMark4(fourth.first, fourth.second);
        EXPECT_EQ(marks.MeasuredMarksFit(document), off == 0.0) << "fourth mark " << off << " mm off";
    }
}

TEST_F(RegMarksTest, APrintedSheetNoLongerMatchesOnceWhatItFramesChanges)
{
    // Keeps hold of the first page itself, because page() returns whichever page is current and
    // another one is appended further down.
    CZM_TalvoPage& printed = page();
    CZM_TalvoObject* second = printed.GetRoot().AddChild(MakeRect(96, 288, 192, 384));
    ASSERT_NE(second, nullptr);
    CZM_TalvoRegMarks marks(&cutter);
    ASSERT_TRUE(marks.Build(document, printed));
    // As long as no sheet has been remembered there is nothing to differ from, so the answer is
    // false and not an error.
    EXPECT_FALSE(marks.DiffersFromPrintedSheet(printed)) << "nothing printed yet";
    marks.RememberPrintedSheet(printed);

    // Builds before asking, so that the marks reflect the design and settings as they are now.
    // Each call therefore compares a new Build with the sheet remembered above.
    const auto differs = [&] {
        EXPECT_TRUE(marks.Build(document, printed));
        return marks.DiffersFromPrintedSheet(printed);
    };
    EXPECT_FALSE(differs()) << "built again, unchanged";
    // The cut outline moves inside the marks' frame: the frame stays, the cut would not.
    ASSERT_TRUE(second->SetPosition(1.1, 3.0));
    EXPECT_EQ(marks.GetMarkRect(), (std::array<double, 4> {0.75, 0.75, 3.25, 4.25}));
    EXPECT_TRUE(differs());
    EXPECT_EQ(marks.GetMarkRect(), (std::array<double, 4> {0.75, 0.75, 3.25, 4.25})) << "the same frame";
    ASSERT_TRUE(second->SetPosition(1.0, 3.0));
    EXPECT_FALSE(differs()) << "put back as printed";
    // Larger marks, another page: the sheet is not this one's.
    ASSERT_TRUE(marks.SetMarkSize(30.0));
    EXPECT_TRUE(differs());
    // Restoring the size clears the difference again without another call to RememberPrintedSheet:
    // the comparison goes by values, not by whether anything was ever touched.
    ASSERT_TRUE(marks.SetMarkSize(20.0));
    EXPECT_FALSE(differs());
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    CZM_TalvoPage& other = *document.GetPageAt(1);
    other.GetRoot().AddChild(MakeRect(96, 96, 288, 192));
    ASSERT_TRUE(marks.Build(document, other));
    // What was printed is remembered for a particular page. This one was never printed, so it
    // gives the same answer as the first page did before printing.
    EXPECT_FALSE(marks.DiffersFromPrintedSheet(other));
    // A cut of the selection alone frames and cuts other outlines than the sheet printed whole.
    cutter.GetSettings()->cutSelectionOnly = true;
    // Only the second rectangle is selected, so the frame shrinks to 0.75 to 2.25 by 2.75 to 4.25
    // inches and no longer matches the marks on the sheet.
    printed.GetSelection().Add(second, false, false);
    EXPECT_TRUE(differs());
    cutter.GetSettings()->cutSelectionOnly = false;
}
