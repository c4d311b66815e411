// Whether a page paints within its objects' boxes and may be drawn on threads, as the tree changes
// after it was first asked: the answers are kept, so each change must reach them wherever in the
// tree it is made, and taking the change back must give the first answer again.
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object_image.h"
#include "objects/text/object_group_text.h"

#include "../object_fixtures.h"
#include "../text/text_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

/// A root over a plain square and a group of two squares, asked once so that it counts.
struct PaintedPage {
    PaintedPage()
    {
        root.AddChild(MakeRect(0, 0, 96, 96));
        auto group = MakeGroup();
        group->AddChild(MakeRect(200, 0, 296, 96));
        group->AddChild(MakeRect(300, 0, 396, 96));
        root.AddChild(std::move(group));
        EXPECT_TRUE(PaintsWithinBoxes(root));
    }
    CZM_TalvoObject& Inner() { return *root.GetChild(1)->GetChild(1); }

    CZM_TalvoObjectRoot root;
};

TEST(PaintReach, EachChangeAnywhereInTheTreeReachesThePageAndGoesWithItsUndoing)
{
    struct Case {
        const char* name;
        std::function<void(PaintedPage&)> change;
        std::function<void(PaintedPage&)> back;
        bool onThreads;  // while changed
        bool onOneThread;  // PaintsWithinBoxesOnOneThread while changed
        bool withinCullBoxes;  // while changed: the canvas may draw a part of the page
    };
    const Case cases[] = {
        {"a shadow", [](PaintedPage& p) { p.Inner().SetStyle(CZM_ObjectStyle::Shadow); },
         [](PaintedPage& p) { p.Inner().SetStyle(CZM_ObjectStyle::Normal); }, true, false, true},
        {"a shadow expanded into the outline",
         [](PaintedPage& p) { p.Inner().SetStyle(CZM_ObjectStyle::ShadowBlackout); },
         [](PaintedPage& p) { p.Inner().ExpandStyle(); }, true, false, true},
        {"a pattern fill", [](PaintedPage& p) { p.Inner().SetFillType(CZM_FillType::Pattern); },
         [](PaintedPage& p) { p.Inner().SetFillType(CZM_FillType::Color); }, false, false, false},
        {"a decoration", [](PaintedPage& p) { p.Inner().SetPierceObject(MakeRect(300, 0, 310, 10)); },
         [](PaintedPage& p) { p.Inner().RemoveDecorations(kDecorationPierce); }, false, false, true},
        // A picture builds its screen copy as it is first drawn, but paints within its outline.
        {"a picture added to the group",
         [](PaintedPage& p) { p.root.GetChild(1)->AddChild(std::make_unique<CZM_TalvoObjectImage>()); },
         [](PaintedPage& p) { (void)p.root.GetChild(1)->DeleteChild(p.root.GetChild(1)->GetChild(2)); },
         false, true, true},
        {"a picture decorated in the group",
         [](PaintedPage& p) {
             CZM_TalvoObject* picture
                 = p.root.GetChild(1)->AddChild(std::make_unique<CZM_TalvoObjectImage>());
             picture->SetPierceObject(MakeRect(300, 0, 310, 10));
         },
         [](PaintedPage& p) {
             p.root.GetChild(1)->GetChild(2)->RemoveDecorations(kDecorationPierce);
             EXPECT_TRUE(PaintsWithinBoxesOnOneThread(p.root));
             (void)p.root.GetChild(1)->DeleteChild(p.root.GetChild(1)->GetChild(2));
         },
         false, false, true},
        {"a shadowed square, made so before it joins the page",
         [](PaintedPage& p) {
             auto square = MakeRect(500, 0, 596, 96);
             square->SetStyle(CZM_ObjectStyle::Shadow);
             p.root.GetChild(1)->InsertChild(std::move(square), 0);
         },
         [](PaintedPage& p) { (void)p.root.GetChild(1)->RemoveChild(p.root.GetChild(1)->GetChild(0)); }, true,
         false, true},
        {"a cleared outline drops the shadow",
         [](PaintedPage& p) { p.Inner().SetStyle(CZM_ObjectStyle::Shadow); },
         [](PaintedPage& p) { p.Inner().Clear(); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintedPage page;
        c.change(page);
        EXPECT_FALSE(PaintsWithinBoxes(page.root));
        EXPECT_EQ(PaintsOnThreads(page.root), c.onThreads);
        EXPECT_EQ(PaintsWithinBoxesOnOneThread(page.root), c.onOneThread);
        EXPECT_EQ(PaintsWithinCullBoxes(page.root), c.withinCullBoxes);
        EXPECT_EQ(PaintReach(page.Inner()).has_value(), c.withinCullBoxes);
        EXPECT_FALSE(PaintsWithinBoxes(*page.root.GetChild(1)));
        EXPECT_TRUE(PaintsWithinBoxes(*page.root.GetChild(0)));
        c.back(page);
        EXPECT_TRUE(PaintsWithinBoxes(page.root));
        EXPECT_TRUE(PaintsOnThreads(page.root));
        EXPECT_TRUE(PaintsWithinBoxesOnOneThread(page.root));
    }
}

// A decoration stands in for its shape and may lie past the shape's box (stones across the
// outline): the canvas culls the shape, and the groups it lies in, by where the decoration paints
// and its stroke, and a shape without one by its box alone.
TEST(PaintReach, ADecorationPastItsShapesBoxWidensTheShapeAndItsGroups)
{
    PaintedPage page;
    CZM_TalvoObject& inner = page.Inner();
    const CZM_Bounds box = inner.GetHullBox();
    auto stones = MakeRect(250, -60, 450, 140);
    ASSERT_TRUE(stones->SetStrokeWidth(8.0));
    inner.SetRhinestoneObject(std::move(stones));
    const CZM_Bounds painted {250 - 8.0, -60 - 8.0, 450 + 8.0, 140 + 8.0};
    for (const CZM_TalvoObject* culled : {&inner, page.root.GetChild(1)}) {
        const CZM_Bounds cull = CullBox(*culled);
        EXPECT_LE(cull.left, culled == &inner ? box.left : 200.0);
        EXPECT_LE(cull.top, painted.top);
        EXPECT_GE(cull.right, painted.right);
        EXPECT_GE(cull.bottom, painted.bottom);
    }
    const std::optional<CZM_Bounds> reach = PaintReach(inner);
    ASSERT_TRUE(reach);
    EXPECT_LE(reach->top, painted.top);
    EXPECT_GE(reach->bottom, painted.bottom);
    const CZM_Bounds plain = CullBox(*page.root.GetChild(0));
    EXPECT_EQ(plain.right, page.root.GetChild(0)->GetHullBox().right);
    inner.RemoveDecorations(kDecorationRhinestone);
    EXPECT_EQ(CullBox(*page.root.GetChild(1)).top, page.root.GetChild(1)->GetHullBox().top);
}

TEST(PaintReach, AGroupMovedBetweenPagesTakesWhatItPaintsAlong)
{
    PaintedPage from;
    PaintedPage to;
    from.Inner().SetStyle(CZM_ObjectStyle::Shadow);
    ASSERT_FALSE(PaintsWithinBoxes(from.root));
    std::unique_ptr<CZM_TalvoObject> group = from.root.RemoveChild(from.root.GetChild(1));
    EXPECT_TRUE(PaintsWithinBoxes(from.root));
    // Changed while on no page, it is counted as it is when it joins the other.
    group->GetChild(0)->SetFillType(CZM_FillType::Pattern);
    to.root.AddChild(std::move(group));
    EXPECT_FALSE(PaintsWithinBoxes(to.root));
    EXPECT_FALSE(PaintsOnThreads(to.root));
    to.root.DeleteAllChildren();
    EXPECT_TRUE(PaintsWithinBoxes(to.root));
}

/// The widest stroke of the tree as the container's own getters answer it, walk by walk.
double WidestStrokeByWalks(const CZM_TalvoObject& object)
{
    double widest = StrokeCullReach(object);
    for (const auto& child : object.Children())
        widest = std::max(widest, WidestStrokeByWalks(*child));
    return widest;
}

/// A square whose stroke is `width` wide, joined as given, under the mitre limit `limit`.
std::unique_ptr<CZM_TalvoObjectShape> StrokedSquare(double left, double width, CZM_LineJoin join,
                                                    double limit)
{
    auto square = MakeRect(left, 0, left + 50, 50);
    EXPECT_TRUE(square->SetStrokeWidth(width));
    square->SetStrokeJoin(join);
    EXPECT_TRUE(square->SetStrokeMiter(limit));
    return square;
}

// A container's widest stroke, read with its own answers in one walk of its members, is what its
// getters and each member's widest stroke give: alike members, mixed ones, a frame of the group's
// own that stretches its stroke past any member's, nested groups and an empty one among them; and
// long groups read in ranges, whose answers hold only where every range's members answer as the
// first member does.
TEST(PaintReach, AGroupsWidestStrokeIsWhatItsOwnAnswersAndEachMembersGive)
{
    using J = CZM_LineJoin;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CZM_TalvoObject>()> make;
    };
    const auto group = [](std::initializer_list<std::function<std::unique_ptr<CZM_TalvoObject>()>> members) {
        auto made = MakeGroup();
        for (const auto& member : members)
            made->AddChild(member());
        return made;
    };
    // Two squares side by side, stroked as given.
    const auto pair
        = [&](double width, J join, double limit, double otherWidth, J otherJoin, double otherLimit) {
              return group({[=] { return StrokedSquare(0, width, join, limit); },
                            [=] { return StrokedSquare(100, otherWidth, otherJoin, otherLimit); }});
          };
    // A group long enough to be read in ranges on several threads, member i stroked as `stroke`
    // gives, under a stroke frame of its own that reaches past every member when its answers hold.
    constexpr int kLong = 10000;
    const auto longGroup = [](const std::function<std::unique_ptr<CZM_TalvoObject>(int)>& member) {
        auto made = MakeGroup();
        for (int i = 0; i < kLong; ++i)
            made->AddChild(member(i));
        EXPECT_TRUE(made->SetStrokeFrame(CZM_Matrix::Scaling(5, 1)));
        return made;
    };
    const auto firstHalf = [](int i) { return i < kLong / 2; };
    const Case cases[] = {
        {"alike mitred members", [&] { return pair(4, J::Miter, 6, 4, J::Miter, 6); }},
        {"a long group of alike members",
         [&] { return longGroup([](int i) { return StrokedSquare(i * 60.0, 2, J::Miter, 6); }); }},
        {"a long group whose halves differ in width",
         [&] {
             return longGroup(
                 [&](int i) { return StrokedSquare(i * 60.0, firstHalf(i) ? 2 : 3, J::Miter, 6); });
         }},
        {"a long group whose halves differ in limit",
         [&] {
             return longGroup(
                 [&](int i) { return StrokedSquare(i * 60.0, 2, J::Miter, firstHalf(i) ? 6 : 8); });
         }},
        {"a long group whose last member is joined otherwise",
         [&] {
             return longGroup(
                 [](int i) { return StrokedSquare(i * 60.0, 2, i == kLong - 1 ? J::Bevel : J::Miter, 6); });
         }},
        {"a long group holding a group",
         [&] {
             return longGroup([&](int i) -> std::unique_ptr<CZM_TalvoObject> {
                 if (i == kLong / 2)
                     return pair(2, J::Miter, 6, 2, J::Miter, 6);
                 return StrokedSquare(i * 60.0, 2, J::Miter, 6);
             });
         }},
        {"mixed widths", [&] { return pair(2, J::Miter, 6, 5, J::Round, 6); }},
        {"mixed limits", [&] { return pair(3, J::Miter, 2, 3, J::Miter, 9); }},
        {"a frame of the group's own",
         [&] {
             auto made = pair(2, J::Miter, 6, 2, J::Miter, 6);
             EXPECT_TRUE(made->SetStrokeFrame(CZM_Matrix::Scaling(5, 1)));
             return made;
         }},
        {"nested groups",
         [&] {
             return group({[&] { return pair(3, J::Miter, 8, 3, J::Miter, 8); },
                           [] { return StrokedSquare(200, 3, J::Bevel, 8); }});
         }},
        {"an empty group among the members",
         [&] {
             return group({[] { return StrokedSquare(0, 4, J::Miter, 6); }, [] { return MakeGroup(); },
                           [] { return StrokedSquare(100, 4, J::Miter, 6); }});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CZM_TalvoObject> tree = c.make();
        EXPECT_EQ(WidestStroke(*tree), WidestStrokeByWalks(*tree));
    }
}

using EditedTextReach = marlo::test::TextFixture;

// A text paints as plain shapes do until it is edited: then the cells of its selected characters,
// which reach past its glyphs, paint within its own reach only while it is the only one edited and
// lies in the root or in plain groups below it.
TEST_F(EditedTextReach, ATextBeingEditedReachesItsSelectedCellsOnlyFromTheRoot)
{
    CZM_TalvoObjectRoot root;
    root.AddChild(MakeRect(0, 0, 96, 96));
    auto made = std::make_unique<CZM_TalvoObjectGroupText>();
    CZM_TalvoObjectGroupText* text = made.get();
    Type(*text, "aa");
    root.AddChild(std::move(made));
    EXPECT_TRUE(PaintsWithinBoxes(root));
    EXPECT_TRUE(PaintsOnThreads(root));

    text->SetCaretFlag(true);
    text->SetSelection(0, 2);
    EXPECT_FALSE(PaintsWithinBoxes(root));
    EXPECT_TRUE(PaintsOnThreads(root));
    EXPECT_TRUE(PaintsWithinCullBoxesBesides(root, text));
    EXPECT_FALSE(PaintsWithinCullBoxesBesides(root, root.GetChild(0)));
    const CZM_Bounds cell = text->GetGlyph(0)->GetHiliteBox().GetHullBox();
    ASSERT_LT(cell.top, text->GetHullBox().top) << "the cell reaches above the letter";
    const std::optional<CZM_Bounds> reach = PaintReach(*text->GetGlyph(1));
    ASSERT_TRUE(reach);
    EXPECT_LE(reach->top, cell.top);
    EXPECT_LE(PaintedBox(*text).top, cell.top);

    // A second text edited at once is culled by boxes that leave its cells out.
    auto other = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*other, "a");
    other->SetCaretFlag(true);
    CZM_TalvoObject* second = root.AddChild(std::move(other));
    EXPECT_FALSE(PaintsWithinCullBoxesBesides(root, text));
    (void)root.DeleteChild(second);
    EXPECT_TRUE(PaintsWithinCullBoxesBesides(root, text));

    // Inside a plain group the group paints its member's cells too; a folder is culled by its own
    // box, which leaves them out.
    auto group = MakeGroup();
    group->AddChild(root.RemoveChild(text));
    CZM_TalvoObject* holder = root.AddChild(std::move(group));
    EXPECT_TRUE(PaintsWithinCullBoxesBesides(root, text));
    EXPECT_TRUE(PaintReach(*text));
    EXPECT_LE(PaintedBox(*holder).top, cell.top);
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->AddChild(root.RemoveChild(holder));
    CZM_TalvoObject* layer = root.AddChild(std::move(folder));
    EXPECT_FALSE(PaintsWithinCullBoxesBesides(root, text));
    EXPECT_FALSE(PaintReach(*text));

    text->SetCaretFlag(false);
    EXPECT_TRUE(PaintsWithinBoxes(root));
    EXPECT_TRUE(PaintReach(*layer));
}

}  // namespace
