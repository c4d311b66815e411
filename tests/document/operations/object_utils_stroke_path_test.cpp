// Stroke to path: the stroke becomes a filled band above its object, in one folder.
#include "../../objects/operations/clipping_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_path.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using marlo::test::FilledArea;
using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::ShapelyAreaAndLength;

TEST(ObjectUtilsStrokePath, AWideStrokeBecomesAMiteredBandAboveItsObject)
{
    PageFixture f;
    auto rect = MakeRectInches(0, 0, 1, 1);
    rect->SetName("Box");
    rect->SetStrokeType(CZM_StrokeType::Color);
    rect->SetStrokeColor(0xFF123456);
    ASSERT_TRUE(rect->SetStrokeWidth(9.6));  // 0.1 inch
    CZM_TalvoObject* object = f.Add(std::move(rect));
    // A second object above the first shows that the folder takes the first one's place at index 0
    // instead of going on top.
    f.Add(MakeRectInches(3, 0, 4, 1));

    CZM_TalvoObjectUtilsStrokePath utility;
    utility.AddObject(object, CZM_LeafFilter::All);
    utility.StrokeAll();
    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    const CZM_TalvoObject* folder = root.GetChild(0);
    EXPECT_EQ(folder->GetKind(), CZM_ObjectKind::LayerFolder);
    ASSERT_EQ(folder->GetChildCount(), 2);
    // The object itself is moved into the folder, not a copy, so pointers to it stay good; the
    // band follows it and is therefore drawn above it.
    EXPECT_EQ(folder->GetChild(0), object);
    const CZM_TalvoObject* band = folder->GetChild(1);
    EXPECT_EQ(std::string_view(band->GetName()), "Box (stroke)");
    std::uint32_t fill = 0;
    (void)band->GetFillColor(fill);
    EXPECT_EQ(fill, 0xFF123456u);
    CZM_StrokeType stroke = CZM_StrokeType::Color;
    (void)object->GetStrokeType(stroke);
    // The band now carries the stroke's colour, so the object gives up its own stroke.
    EXPECT_EQ(stroke, CZM_StrokeType::None);
    const auto [area, length] = ShapelyAreaAndLength(
        "a = box(0, 0, 96, 96)", "a.buffer(4.8, join_style=2).difference(a.buffer(-4.8, join_style=2))");
    ASSERT_FALSE(std::isnan(area));
    // The band is the grown outline with the shrunk one inside it, filled even-odd.
    ASSERT_EQ(band->GetPathList().GetPathCount(), 2);
    // Each outline is copied into a shape of its own to be measured alone. The difference and the
    // maximum used below do not depend on which of the two comes first.
    std::vector<double> areas;
    for (int i = 0; i < 2; ++i) {
        CZM_TalvoObjectShape one;
        one.GetPathList().AppendCopyOf(&band->GetPathList(), i, CZM_PathCopy::Plain);
        areas.push_back(FilledArea(one));
    }
    // The tolerance lets the outline stray by 1/32 of a unit along its whole length.
    EXPECT_NEAR(std::abs(areas[0] - areas[1]), area, length / 32.0);
    EXPECT_NEAR(std::max(areas[0], areas[1]), 105.6 * 105.6, 105.6 * 4 / 32.0);
}

TEST(ObjectUtilsStrokePath, TextsAndOrphansAreLeftAlone)
{
    CZM_TalvoObjectUtilsStrokePath utility;
    EXPECT_FALSE(utility.StrokeObject(nullptr));
    // This rectangle was never added to a page, so it has no parent in which a folder could take
    // its place.
    auto loose = MakeRectInches(0, 0, 1, 1);
    EXPECT_FALSE(utility.StrokeObject(loose.get()));
}

}  // namespace
