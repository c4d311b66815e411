/*
 * Checks that CZM_PreviewPathSet refits the outlines of the leaves below the given objects and,
 * when asked, writes them back. Build walks the listed objects, pairs each accepted leaf with a
 * converted copy, and with its last argument true also puts the new outlines into the leaves. The
 * later tests look at what applying must not disturb: the place of a leaf under its own and its
 * group's matrices, and the layout of a text on an arc.
 */
#include "clipping_fixtures.h"

#include "objects/operations/preview_path_set.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text_arch.h"

#include <gtest/gtest.h>

#include <cmath>

using marlo::test::MakeCircle;
using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

// It has the kind Path and is never given an outline; the first test expects Build to leave it
// out.
class TestPathObject : public CZM_TalvoObjectShape {
public:
    TestPathObject() { SetKind(CZM_ObjectKind::Path); }
};

/// Largest distance of the outline's fine samples from the circle.
double RadialError(const CZM_TalvoObject& object, double cx, double cy, double r)
{
    // An object without paths also yields 0, so a small result proves a good fit only if the
    // object is known to have nodes.
    double worst = 0.0;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        const auto fine = path->CopyFlattened(0.05, 1.0, false);
        for (const auto& node : fine->Nodes())
            worst = std::max(worst, std::abs(std::hypot(node->x - cx, node->y - cy) - r));
    }
    return worst;
}

}  // namespace

TEST(PreviewPathSet, RefitsEachLeafWithinTheToleranceAndAppliesOnRequest)
{
    auto root = MakeGroup();
    auto group = MakeGroup();
    CZM_TalvoObject* circle = group->AddChild(MakeCircle(100, 100, 50));
    CZM_TalvoObject* square = group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(std::make_unique<TestPathObject>());
    CZM_TalvoObject* top = root->AddChild(std::move(group));

    CZM_PreviewPathSet set;
    const CZM_ObjectList objects {top};
    set.Build(objects, 0.1, false);
    // Only the group was passed in, yet its two accepted leaves are listed, in child order and as
    // the original pointers.
    ASSERT_EQ(set.Leaves(), (CZM_ObjectList {circle, square}));
    ASSERT_EQ(set.Pairs().size(), 2u);
    EXPECT_EQ(set.Pairs()[0].leaf, circle);
    EXPECT_LT(RadialError(*set.Pairs()[0].converted, 100, 100, 50), 0.15);

    // A rebuild replaces the previous copies.
    set.Build(objects, 0.1, true);
    ASSERT_EQ(set.Converted().size(), 2u);
    EXPECT_LT(RadialError(*circle, 100, 100, 50), 0.15);
    // An emptied circle would pass the radial check with an error of 0, so the nodes are checked
    // separately.
    EXPECT_NE(circle->GetPathList().GetNodeCount(), 0);
    EXPECT_NEAR(square->GetTightBox().right, 10, 0.1);
}

TEST(PreviewPathSet, ApplyingKeepsATransformedLeafWhereItShows)
{
    auto root = MakeGroup();
    auto group = MakeGroup();
    CZM_TalvoObject* square = group->AddChild(MakeRect(0, 0, 10, 10));
    CZM_TalvoObject* top = root->AddChild(std::move(group));
    // The leaf and its group both carry matrices, as drawn and moved shapes do.
    square->Transform(CZM_Matrix::Scaling(3, 2), CZM_TransformFlags::Store);
    top->Transform(CZM_Matrix::Translation(40, 25), CZM_TransformFlags::Store);
    // The box is copied, so these numbers outlast the later changes. The 10 by 10 square becomes
    // 30 by 20 and then moves by (40, 25), giving left 40, top 25, right 70 and bottom 45.
    const auto before = square->GetTightBox();
    ASSERT_NEAR(before.left, 40, 1e-6);
    ASSERT_NEAR(before.bottom, 45, 1e-6);

    CZM_PreviewPathSet set;
    set.Build(CZM_ObjectList {top}, 0.1, true);
    const auto check = [&](const char* when) {
        const auto box = square->GetTightBox();
        EXPECT_NEAR(box.left, before.left, 0.1) << when;
        EXPECT_NEAR(box.top, before.top, 0.1) << when;
        EXPECT_NEAR(box.right, before.right, 0.1) << when;
        EXPECT_NEAR(box.bottom, before.bottom, 0.1) << when;
    };
    check("applied");
    // Mapped again from its original points, the outline stays put.
    top->Transform(CZM_Matrix {}, CZM_TransformFlags::None);
    // If the matrices acted on points that were already placed, the left edge would land at 40 * 3
    // + 40 = 160 instead of 40.
    check("mapped again");
}

// A text on an arc places each glyph by the middle of its ink: glyphs that took refitted outlines
// are laid out again, so that the text stands as reading it back from a file lays it.
TEST(PreviewPathSet, AnArcTextIsLaidOutAgainAfterItsGlyphsTakeTheirOutlines)
{
    CZM_TalvoFont font;
    font.SetSystemFont("LiberationSans");
    ASSERT_NE(font.GetSystemFace(), nullptr);
    auto root = MakeGroup();
    // The group owns the arc; this pointer is only borrowed and stays usable while root lives.
    auto* arc = static_cast<CZM_TalvoObjectGroupTextArch*>(
        root->AddChild(std::make_unique<CZM_TalvoObjectGroupTextArch>(1.5)));
    for (const char c : std::string_view("pop")) {
        CZM_TalvoGlyphRequest request;
        request.code = static_cast<std::uint16_t>(c);
        request.font = &font;
        request.size = 1.0;
        request.type = CZM_GlyphType::OnArc;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        ASSERT_TRUE(glyph->BuildFromFont(request));
        ASSERT_TRUE(arc->InsertGlyph(std::move(glyph), nullptr));
    }

    CZM_PreviewPathSet set;
    // The tolerance is 30 times that of the tests above, which leaves the refit far more room to
    // change the ink boxes that the layout depends on.
    set.Build(CZM_ObjectList {arc}, 3.0, true);
    const auto corners = [&] {
        std::vector<double> out;
        for (int i = 0; i < arc->GetGlyphCount(); ++i) {
            const CZM_Bounds& box = arc->GetGlyph(i)->GetTightBox();
            out.insert(out.end(), {box.left, box.top, box.right, box.bottom});
        }
        return out;
    };
    const std::vector<double> applied = corners();
    // Laying out once more must change nothing: if Build had left the glyphs at positions computed
    // from their old outlines, the corners would move here.
    arc->RelayoutOnPath();
    const std::vector<double> again = corners();
    ASSERT_EQ(applied.size(), again.size());
    for (std::size_t i = 0; i < applied.size(); ++i)
        EXPECT_NEAR(applied[i], again[i], 1e-6) << i;
}
