/*
 * Checks the stops, placement, comparison and files of a colour gradient, with fresh gradients in
 * each test. Stops form a sorted list that removal cannot take below two. Placement has layers: a
 * transform changes the current points at once, RestoreMatrix drops what came after SaveMatrix,
 * and Commit makes the current points the placed ones. A transform that the points cannot carry
 * goes into a space matrix kept beside them. The file tests write to a temporary folder and check
 * the exact text, the values read back and what a refused file leaves behind.
 */
#include "objects/styles/gradient.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Leaves out colour and opacity, so that one comparison checks the order and the positions.
std::vector<float> Offsets(const CZM_TalvoGradient& gradient)
{
    std::vector<float> offsets;
    for (const auto& stop : gradient.GetStops())
        offsets.push_back(stop.offset);
    return offsets;
}

}  // namespace

TEST(Gradient, StopsStaySortedAndTheRampNeverLosesItsEnds)
{
    CZM_TalvoGradient gradient;
    // A new gradient already has stops at 0 and 1, so this one lands between them at index 1.
    EXPECT_EQ(gradient.SetStop(0.5f, 0xFF0000FF, 1.0f), 1);
    // A stop at an offset already taken replaces the one there: the count stays three.
    EXPECT_EQ(gradient.SetStop(0.5f, 0xFF00FF00, 0.5f), 1);
    ASSERT_EQ(gradient.GetStops().size(), 3u);
    EXPECT_EQ(gradient.GetStops()[1], (CZM_GradientStop {0.5f, 0xFF00FF00, 0.5f}));

    gradient.RemoveStop(1);
    EXPECT_EQ(gradient.GetStops().size(), 2u);
    // Index 0 exists but only two stops are left; index 7 is past the end. Both calls return 0 and
    // change nothing.
    EXPECT_EQ(gradient.RemoveStop(0), 0);
    EXPECT_EQ(gradient.RemoveStop(7), 0);
    EXPECT_EQ(gradient.GetStops().size(), 2u) << "two stops always remain";

    gradient.SetStop(0.3f, 0xFF112233, 1.0f);
    gradient.Reverse();
    // The middle stop moves from t to 1 - t. The vectors are compared exactly, so the expected
    // value is worked out in float as well.
    EXPECT_EQ(Offsets(gradient), (std::vector<float> {0.0f, 1.0f - 0.3f, 1.0f}));
    EXPECT_EQ(gradient.GetStops().front().color, 0xFFFFFFFFu);
}

TEST(Gradient, AddedStopsTakeTheColourOfTheRampThere)
{
    struct Case {
        float t;
        std::uint32_t left, right;
        std::uint32_t color;
    };
    // Channels are cut, not rounded: a quarter of 255 is 63.75, giving 0x3F. The top byte stays FF
    // in that case although the right end has 00 there. A position outside 0 to 1 takes the colour
    // of the nearer end.
    const Case cases[] = {
        {0.25f, 0xFF000000, 0x00FFFFFF, 0xFF3F3F3F}, {0.5f, 0xFF204060, 0xFF204060, 0xFF204060},
        {-1.0f, 0xFF000010, 0xFF000020, 0xFF000010}, {2.0f, 0xFF000010, 0xFF000020, 0xFF000020},
        {0.5f, 0xFF0000FF, 0xFF000000, 0xFF000080},  // falling channel: 255 + trunc(-127.5)
    };
    for (const Case& c : cases) {
        CZM_TalvoGradient gradient;
        gradient.SetTwoStops(c.left, 1.0f, c.right, 1.0f);
        const int index = gradient.AddStopAt(c.t);
        // The returned index is needed because the place varies: -1 sorts before both ends and 2
        // after them.
        EXPECT_EQ(gradient.GetStops()[static_cast<std::size_t>(index)].color, c.color) << c.t;
        EXPECT_EQ(gradient.GetStops()[static_cast<std::size_t>(index)].offset, c.t);
    }
}

TEST(Gradient, PlacementFitsBoxesAndFollowsTransforms)
{
    CZM_TalvoGradient linear;
    // The arguments are two corners, not a corner and a size: the ramp runs from x 10 to 21 at the
    // middle height, (10 + 30) / 2 = 20.
    linear.FitToRectI(10, 10, 21, 30);
    EXPECT_EQ(linear.GetPlacedPoints().a, (CZM_PointD {10, 20}));
    EXPECT_EQ(linear.GetPlacedPoints().b, (CZM_PointD {21, 20}));
    CZM_TalvoGradient radial;
    radial.SetType(CZM_GradientType::Radial);
    radial.FitToRect(10.0, 10.0, 21.0, 30.0);
    // The middle of 10 and 21 is 15.5, cut to 15 even though the box is given in doubles; the end
    // radius is then 21 - 15 = 6.
    EXPECT_EQ(radial.GetCurrentPoints().a, (CZM_PointD {15, 20}));
    EXPECT_EQ(radial.GetCurrentPoints().d, (CZM_PointD {21, 20}));
    EXPECT_DOUBLE_EQ(radial.GetEndRadius(), 6.0);
    EXPECT_DOUBLE_EQ(radial.GetStartRadius(), 0.0);

    // Inches become units at 96 to the inch.
    linear.SetPointsInches(1, 1, 2, 1);
    EXPECT_EQ(linear.GetBasePoints().a, (CZM_PointD {96, 96}));
    EXPECT_EQ(linear.GetBasePoints().b, (CZM_PointD {192, 96}));

    // A preview drag, dropped; then a committed move.
    linear.SaveMatrix();
    // With false the move shows in the current points only, 96 + 10 = 106, while the base points
    // stay.
    linear.Transform(CZM_Matrix::Translation(10, 0), false);
    EXPECT_EQ(linear.GetCurrentPoints().a, (CZM_PointD {106, 96}));
    EXPECT_EQ(linear.GetBasePoints().a, (CZM_PointD {96, 96}));
    linear.RestoreMatrix();
    EXPECT_EQ(linear.GetCurrentPoints().a, (CZM_PointD {96, 96}));
    linear.Transform(CZM_Matrix::Translation(0, 4), true);
    // Transforms add up in the order of the calls: 96 + 4 = 100 down, then 192 * 2 = 384 across.
    linear.Transform(CZM_Matrix::Scaling(2, 1), true);
    EXPECT_EQ(linear.GetCurrentPoints().b, (CZM_PointD {384, 100}));
    linear.Commit();
    EXPECT_EQ(linear.GetPlacedPoints().b, (CZM_PointD {384, 100}));
    // Commit has taken the transforms into the points, so the matrix must be back at identity or
    // they would count twice.
    EXPECT_TRUE(CZM_Matrix::IsIdentity(linear.GetCurrentMatrix()));
}

TEST(Gradient, TransformsThatWouldBendTheRampJoinItsSpace)
{
    // Each transform must carry the ramp exactly: where mapping the points would draw another
    // ramp (a radial one under a stretch or a skew, a linear one whose bands would lean), the
    // points stay and the transform joins the space; elsewhere the points move as before.
    CZM_Matrix skew;
    skew.m[1][0] = 0.5;
    struct Case {
        CZM_GradientType type;
        CZM_Matrix transform;
        bool pointsMove;
    };
    // Turning, mirroring and even scaling keep a circle a circle, so a radial ramp can move its
    // points. Scaling by 0 has no inverse and so could not serve as a space; there the points
    // collapse instead.
    const Case cases[] = {
        {CZM_GradientType::Radial, CZM_Matrix::Rotation(30), true},
        {CZM_GradientType::Radial, CZM_Matrix::Scaling(-2, 2), true},
        {CZM_GradientType::Radial, CZM_Matrix::Scaling(2, 1), false},
        {CZM_GradientType::Radial, skew, false},
        {CZM_GradientType::Linear, CZM_Matrix::Scaling(2, 1), true},  // along the axis
        {CZM_GradientType::Linear, skew, false},
        {CZM_GradientType::Linear, CZM_Matrix::Scaling(0, 1), true},  // flattened: nothing to keep
    };
    for (const Case& c : cases) {
        CZM_TalvoGradient gradient;
        gradient.SetType(c.type);
        gradient.FitToRect(0, 0, 40, 20);
        // A copy, not a reference: it must keep the old points while the gradient changes below.
        const CZM_TalvoGradient::PointSet before = gradient.GetCurrentPoints();
        gradient.SaveMatrix();
        gradient.Transform(c.transform, true);
        const CZM_TalvoGradient::PointSet& after = gradient.GetCurrentPoints();
        EXPECT_EQ(after.b != before.b, c.pointsMove) << static_cast<int>(c.type);
        // Exactly one of the two carries the transform: either the points moved and the space is
        // identity, or the reverse.
        EXPECT_EQ(CZM_Matrix::IsIdentity(after.space), c.pointsMove) << static_cast<int>(c.type);
        // Either way the points land where the transform puts them.
        const CZM_PointD landed = after.space.Map(after.d);
        const CZM_PointD wanted = c.transform.Map(before.d);
        EXPECT_NEAR(landed.x, wanted.x, 1e-9);
        EXPECT_NEAR(landed.y, wanted.y, 1e-9);
        // Undoing gives back the ramp as it was.
        gradient.RestoreMatrix();
        EXPECT_EQ(gradient.GetCurrentPoints(), before);
    }

    // A ramp in its own space, turned: its points stay and the turn joins its space.
    CZM_TalvoGradient stretched;
    stretched.SetType(CZM_GradientType::Radial);
    stretched.SetRadialPoints(10, 10, 0, 10, 10, 5);
    stretched.PlaceInSpace(CZM_Matrix::Scaling(3, 1));
    EXPECT_EQ(stretched.GetPlacedPoints().d, (CZM_PointD {15, 10}));
    // A turn alone would not bend a radial ramp, but this one already has a space, so its points
    // must stay.
    stretched.Transform(CZM_Matrix::Rotation(90), true);
    stretched.Commit();
    const CZM_TalvoGradient::PointSet& turned = stretched.GetPlacedPoints();
    EXPECT_EQ(turned.d, (CZM_PointD {15, 10}));
    const CZM_PointD right = turned.space.Map(turned.d);
    // The new transform applies after the old space: (15, 10) is first stretched to (45, 10), then
    // turned. The other order would land elsewhere.
    const CZM_PointD wanted = CZM_Matrix::Rotation(90).Map({45, 10});
    EXPECT_NEAR(right.x, wanted.x, 1e-9);
    EXPECT_NEAR(right.y, wanted.y, 1e-9);
    EXPECT_FALSE(CZM_Matrix::IsIdentity(turned.space));

    CZM_TalvoGradient plain;
    plain.CopyFrom(stretched);
    EXPECT_TRUE(plain.Equals(stretched));
    plain.FitToRect(0, 0, 10, 10);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(plain.GetSpaceMatrix()))
        << "a ramp fitted anew is in the object's units";
    // A space must be invertible, and a scale of 0 loses one direction.
    EXPECT_FALSE(CZM_TalvoGradient::IsSoundSpace(CZM_Matrix::Scaling(0, 1)));
}

TEST(Gradient, CopiesAndComparisons)
{
    CZM_TalvoGradient a;
    CZM_TalvoGradient b;
    EXPECT_NE(a.GetSerial(), b.GetSerial());
    a.SetName("Sunset");
    EXPECT_TRUE(a.Equals(b)) << "names are not compared";
    b.SetType(CZM_GradientType::Radial);
    EXPECT_TRUE(a.Differs(b));
    b.CopyFrom(a);
    EXPECT_TRUE(b.Equals(a));
    // A copy takes over the serial and the name too, although comparison ignores the name.
    EXPECT_EQ(b.GetSerial(), a.GetSerial());
    EXPECT_STREQ(b.GetName().GetText(), "Sunset");
    b.SetStop(0.5f, 0xFF00FF00, 1.0f);
    // The copy has its own stops: changing them leaves the source alone.
    EXPECT_TRUE(b.Differs(a));
}

TEST(Gradient, FilesRoundTripInTheirOwnFormat)
{
    TempDir dir;
    CZM_TalvoGradient gradient;
    gradient.SetName("A & B");
    gradient.SetStop(0.5f, 0xFF00FF00, 0.25f);
    ASSERT_TRUE(gradient.SaveFile(dir / "a.grad"));
    // The outer xml is an ordinary element with a closing tag, not a declaration. Colours are
    // written in decimal, 4278255360 being 0xFF00FF00, and the two default end stops are written
    // as well.
    EXPECT_EQ(ReadFileBytes(dir / "a.grad"),
              "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
              "<gradient name=\"A &amp; B\" type=\"linear\" >\n"
              "<stop offset=\"0\" color=\"4278190080\" opacity=\"1\" />\n"
              "<stop offset=\"0.5\" color=\"4278255360\" opacity=\"0.25\" />\n"
              "<stop offset=\"1\" color=\"4294967295\" opacity=\"1\" />\n"
              "</gradient>\n\n</xml>\n");
    // Runs only where the tool is installed; exit code 0 means the text is well-formed.
    if (marlo::test::HasProgram("xmllint")) {
        EXPECT_EQ(marlo::test::RunProgram({"xmllint", "--noout", (dir / "a.grad").string()}), 0);
    }

    CZM_TalvoGradient loaded;
    // Set to the other type first, so that Linear below must come from the file and not from the
    // default.
    loaded.SetType(CZM_GradientType::Radial);
    ASSERT_TRUE(loaded.LoadFile(dir / "a.grad"));
    EXPECT_EQ(loaded.GetStops(), gradient.GetStops());
    EXPECT_EQ(loaded.GetType(), CZM_GradientType::Linear);
    EXPECT_STREQ(loaded.GetName().GetText(), "A & B");
    EXPECT_EQ(loaded.GetFile(), dir / "a.grad");
}

TEST(Gradient, LoadingTakesDefaultsAndRefusesFilesWithoutAGradient)
{
    TempDir dir;
    // The bare 0x reads as offset 0, a colour may be hexadecimal, and the unknown element is
    // skipped.
    ASSERT_TRUE(WriteFileBytes(dir / "defaults.grad",
                               "<xml><gradient type=\"conic\"><stop offset=\"0x\"/><stop offset=\"1\" "
                               "color=\"0xFF0000FF\" opacity=\"0.5\"/><other/></gradient></xml>"));
    CZM_TalvoGradient gradient;
    gradient.SetType(CZM_GradientType::Radial);
    ASSERT_TRUE(gradient.LoadFile(dir / "defaults.grad"));
    EXPECT_EQ(gradient.GetType(), CZM_GradientType::Radial) << "an unknown type leaves the type";
    ASSERT_EQ(gradient.GetStops().size(), 2u);
    EXPECT_EQ(gradient.GetStops()[0], (CZM_GradientStop {0.0f, 0u, 1.0f})) << "no colour is black, opaque";
    EXPECT_EQ(gradient.GetStops()[1], (CZM_GradientStop {1.0f, 0xFF0000FFu, 0.5f}));

    // In turn: no gradient, no stops, an offset that is not a number, unclosed markup, and a file
    // that does not exist.
    const struct {
        const char* name;
        const char* text;
    } refused[] = {
        {"none.grad", "<xml><stops/></xml>"},
        {"empty.grad", "<xml><gradient name=\"x\"/></xml>"},
        {"nan.grad", "<xml><gradient><stop offset=\"nan\"/></gradient></xml>"},
        {"broken.grad", "<xml><gradient>"},
        {"missing.grad", nullptr},
    };
    for (const auto& file : refused) {
        // A null text means the file is not written at all.
        if (file.text) {
            ASSERT_TRUE(WriteFileBytes(dir / file.name, file.text));
        }
        // The same gradient goes through every case, so a failed load must leave both its stops
        // and its remembered file alone.
        EXPECT_FALSE(gradient.LoadFile(dir / file.name)) << file.name;
        EXPECT_EQ(gradient.GetStops().size(), 2u) << file.name << " left the gradient as it was";
        EXPECT_EQ(gradient.GetFile(), dir / "defaults.grad");
    }
    ASSERT_TRUE(WriteFileBytes(dir / "wide.grad",
                               "<xml><gradient><stop offset=\"1e300\" opacity=\"-4\"/></gradient></xml>"));
    ASSERT_TRUE(gradient.LoadFile(dir / "wide.grad"));
    // Finite values out of range are limited, not refused: 1e300 becomes 1 and -4 becomes 0.
    EXPECT_EQ(gradient.GetStops()[0], (CZM_GradientStop {1.0f, 0u, 0.0f}));
}
