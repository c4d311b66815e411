/*
 * Checks how stones are laid along an outline or across its area, how a stone's picture is tinted
 * and fitted, and how stones are counted and loaded as sets. The layout tests put a template on a
 * shape through SetRhinestone and read the stones back by casting the shape's decoration object.
 * Stone sizes and gaps are in millimetres, nodes and stone boxes in internal units and object
 * widths in inches, so most expected values pass through Units first. Settings refer to a picture
 * by pointer, and the tests keep the set that handed it out alive for as long as it is used.
 */
#include "objects/decorations/object_rhinestone.h"

#include "foundation/files/file_path.h"
#include "geometry/paths/path.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_rhinestone_counter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;
// The checks below count on a stone size of 1.5 and a gap of 2.0 here, which make a pitch of 1.5 +
// 2.0 / 2 = 2.5 mm.
const CZM_TalvoRhinestoneSettings kDefaults;

double Units(double millimetres)
{
    return millimetres / 2.54 / 10.0 * k;
}

std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double width, double height)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo((left + width) * k, top * k);
    paths.LineTo((left + width) * k, (top + height) * k);
    paths.LineTo(left * k, (top + height) * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

// A polygon with its corners on the circle, centre and radius in inches. The loop runs to i ==
// segments, so the last node falls on the first again before the path is closed. With a segment
// count divisible by four there are nodes at all four extremes, and the box is the full diameter
// wide and high; both counts used here, 360 and 16, are.
std::unique_ptr<CZM_TalvoObjectShape> MakeCircle(double cx, double cy, double radius, int segments = 360)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (int i = 0; i <= segments; ++i) {
        const double a = 2.0 * std::numbers::pi * i / segments;
        const double x = (cx + radius * std::cos(a)) * k;
        const double y = (cy + radius * std::sin(a)) * k;
        if (i == 0)
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(x, y);
    }
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

// The length is in internal units, unlike the inches of the other shape makers here:
// MakeLine(40.0) is less than half an inch long.
std::unique_ptr<CZM_TalvoObjectShape> MakeLine(double length)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(length, 0.0);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

// Compares every pair of stones. left + right is twice a centre, so the distance is halved at the
// end: boxes 0 to 4 and 10 to 14 in one row give 24 - 4 = 20, then 10. Fewer than two stones
// return 1e300, which passes any lower bound, so callers check separately that stones were laid.
double SmallestCentreDistance(const std::vector<CZM_Bounds>& stones)
{
    double smallest = 1e300;
    for (std::size_t i = 0; i < stones.size(); ++i)
        for (std::size_t j = i + 1; j < stones.size(); ++j)
            smallest
                = std::min(smallest,
                           std::hypot((stones[i].left + stones[i].right) - (stones[j].left + stones[j].right),
                                      (stones[i].top + stones[i].bottom) - (stones[j].top + stones[j].bottom))
                               / 2.0);
    return smallest;
}

/// A stone drawing of two parts, white and red, named like a file.
std::unique_ptr<CZM_TalvoObject> MakeStoneDrawing(std::string_view name)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    auto white = MakeCircle(0.5, 0.5, 0.5, 16);
    white->SetFillColor(0xFFFFFFFF);
    // Same centre and half the radius, so the red part does not widen the group: its box is that
    // of the white part. The tests also rely on white being child 0 and red child 1.
    auto red = MakeCircle(0.5, 0.5, 0.25, 16);
    red->SetFillColor(0xFF0000FF);
    group->AddChild(std::move(white));
    group->AddChild(std::move(red));
    group->SetName(std::string(name));
    group->SetLibraryName(std::string(name));
    return group;
}

}  // namespace

TEST(Rhinestones, StonesFollowTheOutlineNeverTouching)
{
    auto circle = MakeCircle(1.0, 1.0, 0.5);
    ASSERT_TRUE(circle->SetRhinestone(&kDefaults, true));
    auto* stones = dynamic_cast<const CZM_TalvoObjectRhinestone*>(circle->GetRhinestoneObject());
    ASSERT_NE(stones, nullptr);
    // Round a 1-inch circle (79.8 mm) at a gap of 2.5 mm: about 31 stones.
    EXPECT_NEAR(stones->GetStoneCount(), std::numbers::pi * 25.4 / 2.5, 2.0);
    // Centres 1.5 mm apart are exactly one stone width apart, so anything nearer would be an
    // overlap.
    EXPECT_GE(SmallestCentreDistance(stones->GetStones()), Units(1.5) - 1e-9);
    for (const CZM_Bounds& box : stones->GetStones())
        EXPECT_NEAR(box.Width(), Units(1.5), 1e-9);

    // A segment shorter than the gap after the first stone adds none; further on, the walk in
    // quarter-stone steps places the next stone at the first step past the gap.
    struct Case {
        double length;
        int stones;
    };
    const double gap = Units(1.5) + Units(2.0) / 2.0;
    // In units the gap is 9.449 and a step 1.417, so stones fall every 7 steps, at 0, 9.92, 19.84
    // and 29.76. Two gaps end at 18.90 and hold two stones; three end at 28.35 and hold three.
    // Multiples of the gap therefore give one stone fewer than an exact pitch would.
    for (const Case& c : {Case {gap * 0.9, 1}, Case {gap * 2.0, 2}, Case {gap * 3.0, 3}}) {
        auto line = MakeLine(c.length);
        ASSERT_TRUE(line->SetRhinestone(&kDefaults, true));
        EXPECT_EQ(
            dynamic_cast<const CZM_TalvoObjectRhinestone*>(line->GetRhinestoneObject())->GetStoneCount(),
            c.stones)
            << c.length;
    }
}

TEST(Rhinestones, FillLaysEvenRowsAcrossTheArea)
{
    CZM_TalvoRhinestoneSettings settings;
    settings.fill = true;
    auto rect = MakeRect(0.0, 0.0, 1.0, 0.5);
    ASSERT_TRUE(rect->SetRhinestone(&settings, true));
    auto* stones = dynamic_cast<const CZM_TalvoObjectRhinestone*>(rect->GetRhinestoneObject());
    ASSERT_NE(stones, nullptr);
    // Centre heights are kept as whole thousandths of a unit, so that rounding noise does not
    // split one row into several. The set is ordered, which makes its first entry the top row and
    // its last the bottom one.
    std::set<long long> rows;
    for (const CZM_Bounds& box : stones->GetStones())
        rows.insert(std::llround((box.top + box.bottom) / 2.0 * 1000.0));
    // 48 units high at a pitch of 9.449: trunc(48 / 9.449) = 5, so 6 rows from 2 to 46.
    ASSERT_EQ(rows.size(), 6u);
    // The rows are spread evenly between these two, (46 - 2) / 5 = 8.8 units apart. That is less
    // than the pitch of 9.449 but still more than a stone's 5.669.
    EXPECT_NEAR(*rows.begin() / 1000.0, 2.0, 1e-6);
    EXPECT_NEAR(*rows.rbegin() / 1000.0, 46.0, 1e-6);
    EXPECT_GE(SmallestCentreDistance(stones->GetStones()), Units(1.5) - 1e-9);

    // A stone of no size lays nothing out, and says so by its count.
    settings.size = 0.0;
    // The call succeeds and leaves a decoration object with no stones in it, so success alone does
    // not mean that stones were laid.
    ASSERT_TRUE(rect->SetRhinestone(&settings, true));
    EXPECT_EQ(dynamic_cast<const CZM_TalvoObjectRhinestone*>(rect->GetRhinestoneObject())->GetStoneCount(),
              0);
}

TEST(Rhinestones, PicturesAreTintedFittedAndDrawnInEveryStone)
{
    // Declared before the objects that use its shapes, so it is destroyed after them.
    CZM_TalvoRhinestoneSet set(7);
    const CZM_TalvoRhinestoneShape* round = set.AddShape(MakeStoneDrawing("Round.svg"));
    const CZM_TalvoRhinestoneShape* square = set.AddShape(MakeStoneDrawing("Stone Sq.svg"));
    EXPECT_EQ(set.FindShapeByName("Stone Sq.svg"), square);
    // Names are matched with their case, and an index below zero or equal to the count gives null.
    EXPECT_EQ(set.FindShapeByName("stone sq.svg"), nullptr);
    EXPECT_EQ(set.GetShape(-1), nullptr);
    EXPECT_EQ(set.GetShape(2), nullptr);

    // Both shapes come from the same outlines under different names, so the different fit checked
    // at the end of the loop does not come from their geometry.
    for (const CZM_TalvoRhinestoneShape* shape : {round, square}) {
        CZM_TalvoRhinestoneSettings settings;
        settings.stone = shape;
        auto line = MakeLine(40.0);
        line->SetFillColor(0xFFFF0000);  // blue
        ASSERT_TRUE(line->SetRhinestone(&settings, true));
        auto* stones = dynamic_cast<const CZM_TalvoObjectRhinestone*>(line->GetRhinestoneObject());
        ASSERT_NE(stones, nullptr);
        // With a picture there is one path for each stone. The number is taken from the layout
        // itself, so this holds for any line length.
        EXPECT_EQ(stones->GetPathList().GetPathCount(), stones->GetStoneCount());
        const CZM_TalvoObject* picture = stones->GetPicture();
        ASSERT_NE(picture, nullptr);
        std::uint32_t white = 0;
        std::uint32_t red = 0;
        (void)picture->GetChild(0)->GetFillColor(white);
        (void)picture->GetChild(1)->GetFillColor(red);
        // Only the low three bytes are compared, which leaves the top byte out. White stays white
        // whatever the line's fill is.
        EXPECT_EQ(white & 0xFFFFFF, 0xFFFFFFu);
        // Red sits in the low byte and blue in the third. Each is halfway between 0 and 0xFF, cut
        // down to 0x7F.
        EXPECT_EQ(red & 0xFFFFFF, 0x7F007Fu);  // half-way from red to blue
        // Object widths are in inches, hence the division: 5.669 / 96 = 0.05906. The square stone
        // has to fit the round size by its diagonal, so its side is 0.05906 / 1.41421 = 0.04176.
        const double diameter = Units(1.5) / k;
        if (shape == square)
            EXPECT_NEAR(std::hypot(picture->GetWidth(), picture->GetHeight()), diameter, 1e-6);
        else
            EXPECT_NEAR(picture->GetWidth(), diameter, 1e-6);
    }

    // Without a stone: stones, but no outlines to draw or cut.
    auto line = MakeLine(40.0);
    ASSERT_TRUE(line->SetRhinestone(&kDefaults, true));
    auto* stones = dynamic_cast<const CZM_TalvoObjectRhinestone*>(line->GetRhinestoneObject());
    EXPECT_GT(stones->GetStoneCount(), 0);
    EXPECT_EQ(stones->GetPathList().GetPathCount(), 0);
}

TEST(Rhinestones, AStandingStoneTakesItsWidthAsItsSize)
{
    CZM_TalvoRhinestoneSet set(8);
    CZM_TalvoRhinestoneSettings settings;
    settings.stone = set.AddShape(MakeStoneDrawing("Round.svg"));
    // This stone belongs to no outline: the template makes it a single stone of its own, and a
    // null template is refused and leaves that stone in place.
    CZM_TalvoObjectRhinestone stone;
    ASSERT_TRUE(stone.SetRhinestone(&settings, true));
    EXPECT_FALSE(stone.SetRhinestone(nullptr, true));
    ASSERT_EQ(stone.GetStoneCount(), 1);
    ASSERT_TRUE(stone.SetSize(0.2, 0.2));
    // The new size reaches the settings through this rebuild, which reads the width back in
    // millimetres: 0.2 inch * 25.4 = 5.08.
    stone.RebuildRhinestone();
    EXPECT_NEAR(stone.GetRhinestoneSettings()->size, 5.08, 1e-6);
    EXPECT_NEAR(stone.GetWidth(), 0.2, 1e-6);

    // One kind at a time: a template replaces a line fill; settings alone leave the stones.
    auto rect = MakeRect(0.0, 0.0, 1.0, 1.0);
    const CZM_TalvoLineFillSettings lines;
    ASSERT_TRUE(rect->SetLineFill(&lines, true));
    ASSERT_TRUE(rect->SetRhinestone(&settings, true));
    EXPECT_EQ(rect->GetLineFillObject(), nullptr);
    // Kept only to compare addresses: with false as the second argument the settings change to 3.0
    // while the same decoration object stays.
    const CZM_TalvoObject* before = rect->GetRhinestoneObject();
    CZM_TalvoRhinestoneSettings bigger = settings;
    bigger.size = 3.0;
    ASSERT_TRUE(rect->SetRhinestone(&bigger, false));
    EXPECT_EQ(rect->GetRhinestoneObject(), before);
    EXPECT_DOUBLE_EQ(rect->GetRhinestoneSettings()->size, 3.0);
    EXPECT_TRUE(rect->HasRhinestone());
}

TEST(Rhinestones, CountsAddUpByColourAndSize)
{
    // The stones lie two levels down, in a group inside the root, so the count has to descend
    // through the tree.
    CZM_TalvoObjectGroup root;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 2; ++i) {
        auto line = MakeLine(40.0);
        line->SetFillColor(0xFF00FF00);
        ASSERT_TRUE(line->SetRhinestone(&kDefaults, true));
        group->AddChild(std::move(line));
    }
    root.AddChild(std::move(group));
    root.AddChild(MakeLine(40.0));  // no template: nothing
    // Both lines have the same length and template, so the first one's count stands for each of
    // them.
    const int each
        = dynamic_cast<const CZM_TalvoObjectRhinestone*>(root.GetChild(0)->GetChild(0)->GetRhinestoneObject())
              ->GetStoneCount();

    CZM_TalvoObjectUtilsRhinestoneCounter counter;
    CZM_TalvoRhinestoneCountMap map;
    ASSERT_TRUE(counter.CountPage(&root, &map));
    // A null page is refused without clearing the map, whose counts from the call before are read
    // next.
    EXPECT_FALSE(counter.CountPage(nullptr, &map));
    ASSERT_EQ(map.Colours().size(), 1u);
    // The colour key is the fill without its top byte, and the size key is in millimetres. Looking
    // up a double works because 1.5 is represented exactly.
    EXPECT_EQ(map.Colours().at(0x00FF00).Counts().at(1.5), 2 * each);

    CZM_TalvoRhinestoneCountMap total;
    total.MergeFrom(map);
    // Merging adds to counts already there instead of replacing them, so the same map taken twice
    // gives 2 * 2 * each.
    total.MergeFrom(map);
    EXPECT_EQ(total.Colours().at(0x00FF00).Counts().at(1.5), 4 * each);

    CZM_ObjectList inputs {root.GetChild(0), root.GetChild(1)};
    // The same counter is used again, and the result stays at 2 * each: the page counted earlier
    // is not added in. The plain line contributes nothing.
    counter.AddObjects(inputs, CZM_LeafFilter::All);
    EXPECT_EQ(counter.CountStones(), 2 * each);
}

TEST(Rhinestones, StoneSetsLoadEverySvgOfTheFolderInNameOrder)
{
    marlo::test::TempDir dir;
    // The content is a dummy, since the loader passed below goes by the file name alone. The
    // upper-case extension has to be accepted and the text file left out.
    for (const char* name : {"b.SVG", "a.svg", "notes.txt", "c.svg"})
        ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / name, "x"));
    CZM_TalvoRhinestoneSet set(9);
    ASSERT_TRUE(set.LoadFromFolder(CZM_FilePath(dir.path()),
                                   [](const CZM_FilePath& file) -> std::unique_ptr<CZM_TalvoObject> {
                                       // The name keeps its extension, as the comparisons below
                                       // need.
                                       const std::string name = file.GetFileName(false);
                                       if (name == "c.svg")
                                           return nullptr;  // rejected by the importer
                                       auto group = std::make_unique<CZM_TalvoObjectGroup>();
                                       group->SetLibraryName(name);
                                       group->SetName(name);
                                       group->AddChild(MakeLine(10.0));
                                       if (name == "b.SVG")
                                           group->AddChild(MakeLine(20.0));
                                       return group;
                                   }));
    // Four files leave two shapes: the text file is not taken, and the rejected c.svg is skipped
    // without making the load fail. Name order puts a.svg first although b.SVG was written first.
    ASSERT_EQ(set.GetCount(), 2);
    // One element: the element itself, named after the file; two: the whole group.
    EXPECT_EQ(std::string_view(set.GetShape(0)->GetObject()->GetName()), "a.svg");
    // The loader named only the group, so the single line inside must have been given the file's
    // name when it was taken out.
    EXPECT_EQ(set.GetShape(0)->GetObject()->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_EQ(std::string_view(set.GetShape(1)->GetObject()->GetName()), "b.SVG");
    EXPECT_EQ(set.GetShape(1)->GetObject()->GetChildCount(), 2);

    // Sets last as long as the program: a repeated run takes a key none holds yet.
    int key = 41;
    while (FindRhinestoneSet(key) != nullptr)
        ++key;
    EXPECT_NE(CreateRhinestoneSet(key), nullptr);
    // A key already in use is refused with null, and the set made first can still be found under
    // it.
    EXPECT_EQ(CreateRhinestoneSet(key), nullptr);
    EXPECT_NE(FindRhinestoneSet(key), nullptr);
}
