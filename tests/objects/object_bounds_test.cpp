#include "object_fixtures.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

using marlo::test::MakeGroup;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;

TEST(ObjectBounds, ContainersUniteNonEmptyChildren)
{
    auto group = MakeGroup();
    auto* a = group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 0, 30, 10));
    auto* hollow = group->AddChild(std::make_unique<CZM_TalvoObjectShape>());
    // An empty hull is skipped whatever the tight box says.
    hollow->SetBoxes({}, {-500, -500, 500, 500});
    a->SetBoxes({0, 0, 10, 10}, {0, 0, 10, 10});
    group->UpdateBoundsFromChildren();
    EXPECT_EQ(group->GetTightBox(), (CZM_Bounds {0, 0, 30, 10}));

    auto empties = MakeGroup();
    empties->AddChild(std::make_unique<CZM_TalvoObjectShape>());
    empties->SetBoxes({1, 1, 2, 2}, {1, 1, 2, 2});
    empties->UpdateBoundsFromChildren();
    EXPECT_TRUE(empties->GetTightBox().IsAllZero());
}

TEST(ObjectBounds, UnionChildBoundsIncludesEveryChild)
{
    auto group = MakeGroup();
    group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(20, 0, 30, 10));
    group->SetBoxes({}, {});
    group->UnionChildBounds(false);
    EXPECT_EQ(group->GetHullBox(), (CZM_Bounds {0, 0, 30, 10}));
}

TEST(ObjectBounds, UpdateParentBoundsClimbsToTheRoot)
{
    CZM_TalvoObjectRoot root;
    auto* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    auto* text = folder->AddChild(MakeGroup());
    auto* glyph = text->AddChild(MakeRect(0, 0, 10, 10));
    glyph->SetBoxes({0, 0, 50, 60}, {0, 0, 50, 60});
    glyph->UpdateParentBounds();
    for (const CZM_TalvoObject* ancestor : {static_cast<CZM_TalvoObject*>(&root), folder, text})
        EXPECT_EQ(ancestor->GetTightBox(), (CZM_Bounds {0, 0, 50, 60}));
}

TEST(ObjectBounds, RawBoundsAreLeftRightTopBottom)
{
    auto shape = MakeRect(1, 2, 3, 4);
    double a = 0, b = 0, c = 0, d = 0;
    shape->GetBoundsRaw(a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 4);
}

TEST(ObjectBounds, OutsideAreaUsesWholeUnits)
{
    struct Case {
        const char* name;
        double maxX;
        bool outside;
    };
    for (const Case c : {Case {"at the limit", 1152.9, false}, Case {"past it", 1153.0, true}}) {
        auto shape = MakeRect(96, 96, c.maxX, 1200);
        CZM_ObjectList out;
        shape->CollectIfOutsideArea(0, 12, 0, 12.5, out);
        EXPECT_EQ(shape->IsOutsideArea(), c.outside) << c.name;
        EXPECT_EQ(out.size(), c.outside ? 1u : 0u) << c.name;
    }
}

TEST(ObjectBounds, OutsideAreaIgnoresWeldedAndSinglePoints)
{
    auto welded = MakeRect(-500, 0, 10, 10);
    welded->SetWeld(true);
    CZM_ObjectList out;
    welded->CollectIfOutsideArea(0, 12, 0, 12, out);
    EXPECT_TRUE(out.empty());

    auto dot = std::make_unique<CZM_TalvoObjectShape>();
    dot->GetPathList().MoveTo(-500, -500, CZM_PathEnd::AsIs);
    dot->GetPathList().EndPath(CZM_PathEnd::AsIs);
    dot->CollectIfOutsideArea(0, 12, 0, 12, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(dot->IsOutsideArea());
}

TEST(ObjectBounds, OutsideAreaTestsTheDecorationThatIsCut)
{
    auto shape = MakeRect(10, 10, 20, 20);
    shape->SetLatticeObject(MakeRect(-50, 10, 20, 20));
    CZM_ObjectList out;
    shape->CollectIfOutsideArea(0, 12, 0, 12, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(ObjectBounds, PointCountsFollowTheShadowOutline)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetShadowObject(MakePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}, {0.2, 0.2}}));
    const int own = shape->GetOwnPointCount();
    shape->SetStyle(CZM_ObjectStyle::Shadow);
    EXPECT_GT(shape->GetOwnPointCount(), own);
    EXPECT_EQ(shape->GetOwnPointCount(), shape->GetShadowObject()->GetPathList().GetNodeCount());
}

TEST(ObjectBounds, UnionBoundsSkipEmptyBoxes)
{
    auto a = MakeRect(0, 0, 96, 96);
    auto b = MakeRect(192, 96, 288, 192);
    CZM_TalvoObjectShape empty;
    CZM_TalvoObject* list[] = {a.get(), &empty, b.get()};
    CZM_Bounds box;
    ASSERT_TRUE(CZM_TalvoObject::GetUnionBounds(list, box));
    EXPECT_EQ(box, (CZM_Bounds {0, 0, 3, 2}));
    EXPECT_FALSE(CZM_TalvoObject::GetUnionBounds({}, box));
    EXPECT_FALSE(a->GetAuxiliaryBounds(box));
    EXPECT_TRUE(box.IsAllZero());
}
