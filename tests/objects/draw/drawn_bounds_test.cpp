#include "objects/draw/drawn_bounds.h"
#include "objects/groups/object_root.h"

#include "../object_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

/// A rectangle of the clip-child kind, as the drawing readers make them: it paints nothing.
class ClipRect : public CZM_TalvoObjectShape {
public:
    ClipRect(double left, double top, double right, double bottom)
    {
        SetKind(CZM_ObjectKind::ClipChild);
        GetPathList().MoveTo(left, top, CZM_PathEnd::AsIs);
        GetPathList().LineTo(right, top);
        GetPathList().LineTo(right, bottom);
        GetPathList().LineTo(left, bottom);
        GetPathList().EndPath(CZM_PathEnd::Close);
        SetFillType(CZM_FillType::None);
        SetStrokeType(CZM_StrokeType::None);
    }
};

std::unique_ptr<CZM_TalvoObjectShape> FilledRect(double left, double top, double right, double bottom)
{
    auto shape = MakeRect(left, top, right, bottom);
    shape->SetStrokeType(CZM_StrokeType::None);
    return shape;
}

struct Part {
    enum Kind { Shape, Clip } kind;
    CZM_Bounds box;
};

TEST(DrawnBounds, ClipChildrenCutTheSiblingsAfterThemToTheirBox)
{
    struct Case {
        const char* what;
        std::vector<Part> group;
        std::optional<CZM_Bounds> expected;
    };
    const std::vector<Case> cases {
        {"clipped content shrinks to the clip",
         {{Part::Clip, {40, 40, 60, 60}}, {Part::Shape, {0, 0, 100, 100}}},
         CZM_Bounds {40, 40, 60, 60}},
        {"content before the clip stays whole",
         {{Part::Shape, {0, 0, 30, 30}}, {Part::Clip, {40, 40, 60, 60}}, {Part::Shape, {0, 0, 100, 100}}},
         CZM_Bounds {0, 0, 60, 60}},
        {"content smaller than the clip keeps its own box",
         {{Part::Clip, {0, 0, 100, 100}}, {Part::Shape, {10, 20, 30, 40}}},
         CZM_Bounds {10, 20, 30, 40}},
        {"content outside the clip paints nothing",
         {{Part::Clip, {0, 0, 10, 10}}, {Part::Shape, {50, 50, 60, 60}}},
         std::nullopt},
        {"a later clip replaces the earlier one",
         {{Part::Clip, {0, 0, 10, 10}},
          {Part::Shape, {0, 0, 100, 100}},
          {Part::Clip, {80, 80, 90, 90}},
          {Part::Shape, {0, 0, 100, 100}}},
         CZM_Bounds {0, 0, 90, 90}},
    };
    for (const Case& c : cases) {
        auto group = MakeGroup();
        for (const Part& part : c.group) {
            const CZM_Bounds& b = part.box;
            if (part.kind == Part::Clip) {
                group->AddChild(std::make_unique<ClipRect>(b.left, b.top, b.right, b.bottom));
            } else {
                group->AddChild(FilledRect(b.left, b.top, b.right, b.bottom));
            }
        }
        EXPECT_EQ(DrawnBounds(*group), c.expected) << c.what;
    }
}

TEST(DrawnBounds, StrokesWidenEachShapeAndAClipCutsThemToo)
{
    auto group = MakeGroup();
    auto thick = MakeRect(0, 0, 10, 10);
    thick->SetStrokeWidth(4.0);
    auto thin = MakeRect(50, 50, 60, 60);
    thin->SetStrokeWidth(1.0);
    group->AddChild(std::move(thick));
    group->AddChild(std::move(thin));
    EXPECT_EQ(DrawnBounds(*group), (CZM_Bounds {-2, -2, 60.5, 60.5}));

    auto clipped = MakeGroup();
    clipped->AddChild(std::make_unique<ClipRect>(0, 0, 10, 10));
    auto stroked = MakeRect(0, 0, 10, 10);
    stroked->SetStrokeWidth(4.0);
    clipped->AddChild(std::move(stroked));
    EXPECT_EQ(DrawnBounds(*clipped), (CZM_Bounds {0, 0, 10, 10})) << "the stroke outside is clipped away";
}

TEST(DrawnBounds, ANestedClipGroupCountsOnlyWhatShowsAndTheRootDoesNotClip)
{
    CZM_TalvoObjectRoot root;
    root.AddChild(FilledRect(200, 200, 210, 210));
    auto clipGroup = MakeGroup();
    clipGroup->AddChild(std::make_unique<ClipRect>(40, 40, 60, 60));
    clipGroup->AddChild(FilledRect(0, 0, 1000, 1000));
    auto outer = MakeGroup();
    outer->AddChild(std::move(clipGroup));
    root.AddChild(std::move(outer));
    // At the root a clip-kind child is an ordinary child: it clips nothing and counts as shapes do.
    root.AddChild(std::make_unique<ClipRect>(300, 300, 310, 310));
    root.AddChild(FilledRect(0, 0, 5, 5));

    EXPECT_EQ(DrawnBounds(root), (CZM_Bounds {0, 0, 310, 310}));
    EXPECT_EQ(root.GetTightBox(), (CZM_Bounds {0, 0, 210, 210})) << "the nested clip group counts what shows";

    CZM_TalvoObjectRoot empty;
    EXPECT_EQ(DrawnBounds(empty), std::nullopt);
}

}  // namespace
