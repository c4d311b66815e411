/*
 * Checks that CZM_TalvoObjectUtilsOffset grows and shrinks outlines by a distance and can write
 * the results back into the object tree. The staged route has a fixed order: AddObject takes in
 * the leaves, BuildOffsets computes a result shape per entry from flattened outlines that it
 * caches, and ApplyOffsets puts those results into the objects. BuildUnionOutline and OffsetObject
 * are shorter routes that hand back a new shape without a separate build step. Objects go in as
 * raw pointers while the tests or their groups keep ownership.
 */
#include "clipping_fixtures.h"

#include "../decorations/decoration_cases.h"

#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_offset.h"

#include <gtest/gtest.h>

using marlo::test::FilledArea;
using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

// Stand-ins for the text classes, which live above this layer: a glyph is a shape of kind
// Glyph inside a group of kind Text.
class TestGlyph : public CZM_TalvoObjectShape {
public:
    TestGlyph() { SetKind(CZM_ObjectKind::Glyph); }
};
class TestText : public CZM_TalvoObjectGroup {
public:
    TestText() { SetKind(CZM_ObjectKind::Text); }
};
class TestImage : public CZM_TalvoObjectShape {
public:
    TestImage() { SetKind(CZM_ObjectKind::Image); }
};

std::unique_ptr<TestGlyph> MakeGlyph(double left)
{
    auto glyph = std::make_unique<TestGlyph>();
    glyph->GetPathList().AddRectangle({left, 0, left + 10, 20});
    return glyph;
}

// Only the distance and curve fitting are set here; the other options keep their defaults until a
// test changes them.
CZM_TalvoOffsetSettings Settings(double distance, bool fit = false)
{
    CZM_TalvoOffsetSettings settings;
    settings.distance = distance;
    settings.fitCurves = fit;
    return settings;
}

}  // namespace

TEST(ObjectUtilsOffset, ChangingOnlyTheSettingsReusesTheFlattenedOutlines)
{
    auto square = MakeRect(0, 0, 100, 100);
    CZM_TalvoObjectUtilsOffset offset;
    offset.AddObject(square.get(), CZM_LeafFilter::All);
    ASSERT_TRUE(offset.BuildOffsets(Settings(10)));
    ASSERT_EQ(offset.Entries().size(), 1u);
    EXPECT_NEAR(offset.Entries()[0].result->GetTightBox().right, 110, 1e-6);

    // The outline changes behind the utility's back: a new distance still offsets the cached one.
    square->GetPathList().TranslateAll(1000, 0);
    // Inset by 10, the cached outline ends at 100 - 10 = 90; had the moved one been read, the edge
    // would be at 1090.
    ASSERT_TRUE(offset.BuildOffsets(Settings(-10)));
    EXPECT_NEAR(offset.Entries()[0].result->GetTightBox().right, 90, 1e-6);
    // Starting at Color means that the None expected below must have been written by the call.
    CZM_FillType fill = CZM_FillType::Color;
    offset.Entries()[0].result->GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::None);

    // Adding an object recollects every outline.
    auto other = MakeRect(0, 0, 10, 10);
    offset.AddObject(other.get(), CZM_LeafFilter::All);
    ASSERT_TRUE(offset.BuildOffsets(Settings(-10)));
    // The first object now shows its moved outline, 1100 - 10 = 1090. The second keeps an entry
    // although a 10 unit square that loses 10 on each side has no paths left, so an entry may hold
    // an empty result.
    ASSERT_EQ(offset.Entries().size(), 2u);
    EXPECT_NEAR(offset.Entries()[0].result->GetTightBox().right, 1090, 1e-6);
    EXPECT_EQ(offset.Entries()[1].result->GetPathList().GetPathCount(), 0);  // inset past its middle
}

TEST(ObjectUtilsOffset, ApplyReplacesOutlinesAndTurnsTextIntoAGroupInGlyphOrder)
{
    auto root = MakeGroup();
    root->AddChild(MakeRect(-50, 0, -40, 10));
    auto text = std::make_unique<TestText>();
    text->SetName("Hi");
    // Glyphs made in reverse so that their addresses do not follow their order in the text.
    std::vector<std::unique_ptr<TestGlyph>> glyphs;
    // Index 0 gets left edge 80 and index 4 gets 0. The next loop adds them from 4 down, so the
    // text's children start at 0, 20, 40, 60 and 80.
    for (int i = 0; i < 5; ++i)
        glyphs.push_back(MakeGlyph(20.0 * (4 - i)));
    for (int i = 4; i >= 0; --i)
        text->AddChild(std::move(glyphs[static_cast<std::size_t>(i)]));
    root->AddChild(std::move(text));
    root->AddChild(std::make_unique<TestImage>());
    CZM_TalvoObject* square = root->GetChild(0);

    CZM_TalvoObjectUtilsOffset offset;
    for (const auto& child : root->Children())
        offset.AddObject(child.get(), CZM_LeafFilter::All);
    ASSERT_TRUE(offset.BuildOffsets(Settings(2)));
    EXPECT_EQ(offset.Entries().size(), 6u);  // the square and five glyphs; the image is left out
    offset.ApplyOffsets();

    // Negative coordinates round toward zero on the way in: -50 comes back as -49.99.
    EXPECT_NEAR(square->GetPathList().GetTightBounds().left, -51.99, 1e-6);
    // The count stays at 3 because the new group takes the text's own slot between square and
    // image. It has to be fetched by index, since it is a different object from the text that was
    // added.
    ASSERT_EQ(root->GetChildCount(), 3);
    CZM_TalvoObject* replaced = root->GetChild(1);
    EXPECT_NE(replaced->GetKind(), CZM_ObjectKind::Text);
    EXPECT_EQ(std::string_view(replaced->GetName()), "Hi");
    ASSERT_EQ(replaced->GetChildCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(replaced->GetChild(i)->GetPathList().GetTightBounds().left, 20.0 * i - 2, 1e-6);
    }
    // The deleted glyphs are forgotten: applying again touches only the square.
    offset.ApplyOffsets();
    EXPECT_EQ(root->GetChildCount(), 3);
}

TEST(ObjectUtilsOffset, ApplyLaysEveryDecorationOutAgainOnTheNewOutline)
{
    for (const marlo::test::DecorationCase& c : marlo::test::DecorationCases()) {
        SCOPED_TRACE(c.name);
        auto square = MakeRect(0, 0, 96, 96);
        square->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
        c.decorate(*square);
        const std::optional<marlo::test::DecorationFootprint> before = c.footprint(*square);
        ASSERT_TRUE(before);
        CZM_TalvoObjectUtilsOffset offset;
        offset.AddObject(square.get(), CZM_LeafFilter::All);
        // An offset of 48 turns the span 0..96 into -48..144, twice the width, so a decoration
        // still laid out for the old outline stands well apart from the new one.
        ASSERT_TRUE(offset.BuildOffsets(Settings(48)));
        offset.ApplyOffsets();
        EXPECT_NEAR(square->GetPathList().GetTightBounds().left, -48.0, 0.5);
        marlo::test::ExpectDecorationFollowsOutline(c, *square);
    }
}

TEST(ObjectUtilsOffset, UnionOutlineIsOneGreyShapeMatchingShapely)
{
    // The reference area comes from a Python expression, so without an interpreter the test is
    // skipped and does not fail.
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->AddChild(MakeRect(0, 0, 100, 100));
    folder->AddChild(MakeRect(50, 50, 150, 150));
    // This square lies far from the other two: if visibility were ignored, the union would have a
    // second path.
    CZM_TalvoObject* hidden = folder->AddChild(MakeRect(500, 500, 510, 510));
    hidden->SetVisible(false);

    CZM_TalvoObjectUtilsOffset offset;
    offset.AddObject(folder.get(), CZM_LeafFilter::All);
    CZM_TalvoOffsetSettings settings = Settings(5, true);
    settings.joinKind = 1;
    settings.visibleOnly = true;
    auto outline = offset.BuildUnionOutline(settings);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetPathList().GetPathCount(), 1);
    std::uint32_t fill = 0;
    outline->GetFillColor(fill);
    EXPECT_EQ(fill, 0xFF888888u);
    const auto [area, length] = marlo::test::ShapelyAreaAndLength(
        "a = box(0,0,100,100).union(box(50,50,150,150))", "a.buffer(5, 256)");
    // Dividing the length by 32 allows an average deviation of 1/32 unit along the outline. For an
    // outline of roughly 627 units that is about 20, on an area near 20568.
    EXPECT_NEAR(FilledArea(*outline), area, length / 32);
}

TEST(ObjectUtilsOffset, OuterOnlyOffsetsTheLetterOWithoutItsCounter)
{
    auto ring = MakeRect(0, 0, 100, 100);
    ring->GetPathList().AddRectangle({30, 30, 70, 70});
    CZM_TalvoOffsetSettings settings = Settings(5);
    CZM_TalvoObjectUtilsOffset both;
    auto withCounter = both.OffsetObject(ring.get(), settings);
    ASSERT_TRUE(withCounter);
    EXPECT_EQ(withCounter->GetPathList().GetPathCount(), 2);

    settings.outerOnly = true;
    // A fresh utility has no inputs yet, so the single input object counted below comes from this
    // OffsetObject call alone.
    CZM_TalvoObjectUtilsOffset outer;
    auto solid = outer.OffsetObject(ring.get(), settings);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->GetPathList().GetPathCount(), 1);
    // 100 + 2 * 5 = 110 on each side. The tight tolerance also demands square corners, as rounding
    // them with radius 5 would lose about 21.5 of the area.
    EXPECT_NEAR(FilledArea(*solid), 110.0 * 110.0, 1e-6);
    EXPECT_EQ(outer.GetInputObjects().size(), 1u);
    EXPECT_EQ(outer.OffsetObject(nullptr, settings), nullptr);
}
