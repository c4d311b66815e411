/*
 * Tests how objects are put into colour groups for cutting and how those groups are reordered,
 * shared and switched off. Two helpers make squares with one known source of colour; each test
 * hands raw pointers to Build and reads the groups back by index. The owning pointers stay in the
 * test's scope while the groups are read, and the checked marks are set before shared objects are
 * removed.
 */
#include "cutting/layout/cut_by_color.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;
using Groups = CZM_TalvoCutByColor::CUT_COLOR_GROUPS;
using GroupKind = CZM_TalvoCutByColor::GroupKind;

namespace {

std::unique_ptr<CZM_TalvoObjectShape> Filled(std::uint32_t color)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetFillType(CZM_FillType::Color);
    shape->SetFillColor(color);
    return shape;
}

std::unique_ptr<CZM_TalvoObjectShape> Stroked(CZM_StrokeType type, std::uint32_t color)
{
    auto shape = MakeRect(0, 0, 10, 10);
    // Fill is switched off so that the stroke alone decides the group. With CZM_StrokeType::None
    // as well, no colour is left and the square falls into the NoColor group.
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeType(type);
    shape->SetStrokeColor(color);
    return shape;
}

TEST(CutColorGroups, ObjectsGroupByFillOrStrokeColourInOrderOfFirstAppearance)
{
    auto redFill = Filled(0x0000FF);
    auto redStroke = Stroked(CZM_StrokeType::Color, 0x0000FF);
    auto blueFill = Filled(0xFF0000);
    auto bare1 = Stroked(CZM_StrokeType::None, 0);
    auto bare2 = Stroked(CZM_StrokeType::None, 0);
    Groups groups;
    // The null entry at the end must be skipped. The other five give three groups: red from a fill
    // and a stroke of the same value, blue, and one shared by both colourless squares.
    groups.Build(std::vector<CZM_TalvoObject*> {redFill.get(), redStroke.get(), blueFill.get(), bare1.get(),
                                                bare2.get(), nullptr});
    ASSERT_EQ(groups.GetGroupCount(), 3);
    EXPECT_EQ(groups.GetGroup(0)->objects, (CZM_ObjectList {redFill.get(), redStroke.get()}));
    EXPECT_EQ(groups.GetGroup(1)->objects, CZM_ObjectList {blueFill.get()});
    EXPECT_EQ(groups.GetGroup(2)->kind, GroupKind::NoColor);
    EXPECT_EQ(groups.GetGroup(2)->objects.size(), 2u);
}

TEST(CutColorGroups, ColourKeyObjectsJoinEveryGroupAndAJoinedJobListsThemOnce)
{
    auto red = Filled(0x0000FF);
    auto blue = Filled(0xFF0000);
    auto key = Filled(0x00FF00);
    key->SetCutDrawType(CZM_CutDrawType::ColorLayerKeyCut);
    Groups groups;
    groups.Build(std::vector<CZM_TalvoObject*> {red.get(), key.get(), blue.get()});
    ASSERT_EQ(groups.GetGroupCount(), 2);
    EXPECT_EQ(groups.GetGroup(0)->objects, (CZM_ObjectList {red.get(), key.get()}));
    EXPECT_EQ(groups.GetGroup(1)->objects, (CZM_ObjectList {blue.get(), key.get()}));

    groups.GetGroup(0)->checked = false;
    EXPECT_EQ(groups.CountChecked(), 1);
    // The key sits in both groups at this point. It must stay in the checked blue one, or the
    // joined job would lose it.
    groups.RemoveSharedObjects();
    CZM_ObjectList joined;
    groups.CollectCheckedObjects(joined);
    EXPECT_EQ(joined, (CZM_ObjectList {blue.get(), key.get()})) << "the checked group keeps the key";
}

TEST(CutColorGroups, ColourKeyObjectsAloneGroupByTheirOwnColours)
{
    auto red1 = Filled(0x0000FF);
    auto blue = Filled(0xFF0000);
    auto red2 = Filled(0x0000FF);
    for (CZM_TalvoObjectShape* key : {red1.get(), blue.get(), red2.get()})
        key->SetCutDrawType(CZM_CutDrawType::ColorLayerKeyCut);
    Groups groups;
    groups.Build(std::vector<CZM_TalvoObject*> {red1.get(), blue.get(), red2.get()});
    ASSERT_EQ(groups.GetGroupCount(), 2);
    EXPECT_EQ(groups.GetGroup(0)->objects, (CZM_ObjectList {red1.get(), red2.get()}));
    EXPECT_EQ(groups.GetGroup(1)->objects, CZM_ObjectList {blue.get()});
    EXPECT_TRUE(groups.GetSharedObjects().empty());

    groups.GetGroup(1)->checked = false;
    EXPECT_TRUE(groups.IsCut(*red1));
    EXPECT_FALSE(groups.IsCut(*blue)) << "a key object alone is cut with its own colour only";
}

TEST(CutColorGroups, MoveGroupLandsBeforeTheTarget)
{
    struct Case {
        int from;
        int to;
        std::vector<int> order;  // the first object's fill colour of each group
    };
    // The target is an index into the list before the move: {0, 3} lifts 0 out and sets it before
    // 3, giving 1, 2, 0, 3. The group count, here 4, stands for the end.
    const Case cases[] = {
        {0, 3, {1, 2, 0, 3}},
        {3, 0, {3, 0, 1, 2}},
        {1, 1, {0, 1, 2, 3}},
        {0, 4, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        std::vector<CZM_TalvoObject*> objects;
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Colours 0 to 3 differ, so each square founds its own group and its colour tells
            // where that group started.
            shapes.push_back(Filled(i));
            objects.push_back(shapes.back().get());
        }
        Groups groups;
        groups.Build(objects);
        ASSERT_TRUE(groups.MoveGroup(c.from, c.to));
        std::vector<int> order;
        for (const auto* group : groups.CopyGroupList())
            order.push_back(static_cast<int>(group->color));
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    }
    Groups empty;
    EXPECT_FALSE(empty.MoveGroup(0, 1));
}

}  // namespace
