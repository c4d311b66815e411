/*
 * Checks what a selection reports about the looks its objects share, and how setting a look
 * through the selection reaches those objects. The early tests ask one query at a time for its
 * answer (Same, Mixed or Empty) and for what it writes to the caller's variable. The later ones
 * treat those queries as the reference: ReadSelectionSummary must give the same answers and values
 * in one reading, for small, large and grouped selections. The last three look at repeated
 * readings, where a result kept from one reading must not outlive a change to a group, to the
 * listing or to the page. Each case builds a fresh page, so nothing kept for one page can affect
 * another case.
 */
#include "document_fixtures.h"

#include "document/selection/selection_summary.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::StandInText;

namespace {

// Two rectangles, one inch square and two inches square, on a page and selected in the order a,
// then b. The order matters to the tests: where a query has no mixed code, the value it gives is
// that of a, the first object. Add takes the objects over, so a and b are plain pointers to use
// only while the fixture lives.
struct TwoShapes : PageFixture {
    TwoShapes()
    {
        a = Add(MakeRectInches(0, 0, 1, 1));
        b = Add(MakeRectInches(3, 0, 5, 2));
        selection().Add(a, false, false);
        selection().Add(b, false, false);
    }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    CZM_TalvoObject* a;
    CZM_TalvoObject* b;
};

}  // namespace

// The queries differ in what they do to the caller's variable when nothing is selected: the width
// keeps its 7.0, while the gradient pointer is set to null. Keep-proportions has no Empty answer
// and gives true.
TEST(SelectionAppearance, EmptySelectionAnswersEmptyAndLeavesTheValue)
{
    PageFixture f;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    double width = 7.0;
    EXPECT_EQ(selection.GetCommonStrokeWidth(width), CZM_QueryAnswer::Empty);
    EXPECT_EQ(width, 7.0);
    // A real object, so the pointer goes in non-null and a null afterwards can only have been
    // written by the query.
    const CZM_TalvoGradient stale;
    const CZM_TalvoGradient* gradient = &stale;
    EXPECT_EQ(selection.GetCommonGradient(gradient), CZM_QueryAnswer::Empty);
    EXPECT_EQ(gradient, nullptr);
    EXPECT_TRUE(selection.GetCommonKeepProportions());
}

// A width has no spare value to stand for mixed, so the variable gets the first object's width;
// enums with a mixed code get that code instead. In both cases the returned answer tells whether
// the objects agree.
TEST(SelectionAppearance, ValuesCompareExactlyAndReportTheirMixedCode)
{
    TwoShapes f;
    double width = 0;
    ASSERT_TRUE(f.a->SetStrokeWidth(1.0));
    ASSERT_TRUE(f.b->SetStrokeWidth(1.0));
    EXPECT_EQ(f.selection().GetCommonStrokeWidth(width), CZM_QueryAnswer::Same);
    EXPECT_EQ(width, 1.0);
    // Only 0.0000001 away from the other width: a comparison with the usual small tolerance would
    // answer Same here.
    ASSERT_TRUE(f.b->SetStrokeWidth(1.0000001));
    EXPECT_EQ(f.selection().GetCommonStrokeWidth(width), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(width, 1.0);  // no mixed code: the first object's value

    f.b->SetCutDrawType(CZM_CutDrawType::Score);
    // Starts on a value other than Mixed, so the check below proves that the query wrote the code.
    CZM_CutDrawType cut = CZM_CutDrawType::Cut;
    EXPECT_EQ(f.selection().GetCommonCutDrawType(cut), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(cut, CZM_CutDrawType::Mixed);

    f.a->SetShadowType(CZM_ShadowCorner::Pointed);
    CZM_ShadowCorner corner = CZM_ShadowCorner::Straight;
    EXPECT_EQ(f.selection().GetCommonShadowType(corner), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(corner, kMixedShadowCorner);

    // Set through the selection, the type replaces both the Score of b and whatever a had, so the
    // two agree again.
    f.selection().SetCutDrawType(CZM_CutDrawType::Draw);
    EXPECT_EQ(f.selection().GetCommonCutDrawType(cut), CZM_QueryAnswer::Same);
    EXPECT_EQ(cut, CZM_CutDrawType::Draw);
}

TEST(SelectionAppearance, AMixedGroupMakesTheSelectionMixed)
{
    // Run in both orders because the first object supplies the value that later ones are compared
    // with; a group's own Mixed answer has to count in either position.
    for (const bool groupFirst : {false, true}) {
        SCOPED_TRACE(groupFirst ? "group first" : "group last");
        PageFixture f;
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        // The group answers mixed with its first child's value, which the rectangle shares.
        group->AddChild(MakeRectInches(0, 0, 1, 1));
        // AddChild returns the child it took over, so the fill of this second child alone is
        // changed and the first keeps the fill it was made with.
        group->AddChild(MakeRectInches(2, 0, 3, 1))->SetFillType(CZM_FillType::None);
        CZM_TalvoObject* rect = f.Add(MakeRectInches(5, 5, 6, 6));
        CZM_TalvoObject* added = f.Add(std::move(group));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        selection.Add(groupFirst ? added : rect, false, false);
        selection.Add(groupFirst ? rect : added, false, false);
        CZM_FillType fill = CZM_FillType::Color;
        EXPECT_EQ(selection.GetCommonFillType(fill), CZM_QueryAnswer::Mixed);
        EXPECT_EQ(fill, CZM_FillType::Mixed);

        // Same with None can only follow if the setter went through the group to both of its
        // children as well as to the rectangle.
        selection.SetFillType(CZM_FillType::None);
        EXPECT_EQ(selection.GetCommonFillType(fill), CZM_QueryAnswer::Same);
        EXPECT_EQ(fill, CZM_FillType::None);
    }
}

// The keep-proportions query returns a plain bool, so a disagreement is reported through
// GetValuesDiffer. That flag belongs to the latest query and must be read before another one is
// made.
TEST(SelectionAppearance, KeepProportionsFlagsADifferenceUntilTheNextFillQuery)
{
    TwoShapes f;
    f.a->SetKeepAspectRatio(true);
    f.b->SetKeepAspectRatio(false);
    EXPECT_TRUE(f.selection().GetCommonKeepProportions());
    EXPECT_TRUE(f.selection().GetValuesDiffer());
    std::uint32_t color = 0;
    (void)f.selection().GetCommonFillColor(color);
    // The two fill colours agree, so the fill query clears the flag although the aspect settings
    // still differ.
    EXPECT_FALSE(f.selection().GetValuesDiffer());

    // The rotate type comes back as the return value with no separate answer, so a mixed code is
    // the sign of a difference.
    f.b->SetRotateType(CZM_RotateType::Skew);
    EXPECT_EQ(f.selection().GetCommonRotateType(), kMixedRotateType);
}

// Neither rectangle is a group, so nobody is asked: the answer is Empty although two objects are
// selected, and the variable keeps the value it came in with.
TEST(SelectionAppearance, ClipTypeIsAskedOfGroupsOnly)
{
    TwoShapes f;
    CZM_ClipType clip = CZM_ClipType::ClipMask;
    EXPECT_EQ(f.selection().GetCommonClipType(clip), CZM_QueryAnswer::Empty);
    EXPECT_EQ(clip, CZM_ClipType::ClipMask);
}

TEST(SelectionAppearance, OneGradientSpansTheWholeSelection)
{
    TwoShapes f;
    CZM_TalvoGradient gradient;
    f.selection().SetGradient(&gradient);
    const CZM_TalvoGradient* common = nullptr;
    EXPECT_EQ(f.selection().GetCommonGradient(common), CZM_QueryAnswer::Same);
    ASSERT_NE(common, nullptr);
    // The gradients are compared by content through Differs, not by address, so this holds whether
    // or not the two objects share one gradient.
    EXPECT_FALSE(f.a->GetFillGradient()->Differs(*f.b->GetFillGradient()));

    // Two objects without a gradient also agree, and their common gradient is null. The pointer
    // still holds the gradient found above, so the query has to overwrite it.
    PageFixture plain;
    plain.page().GetSelection().Add(plain.Add(MakeRectInches(0, 0, 1, 1)), false, false);
    plain.page().GetSelection().Add(plain.Add(MakeRectInches(2, 0, 3, 1)), false, false);
    EXPECT_EQ(plain.page().GetSelection().GetCommonGradient(common), CZM_QueryAnswer::Same);
    EXPECT_EQ(common, nullptr);
}

// The result depends on the order. With the pattern on a only, b is passed over and the answer is
// Same; with it on b only, a pattern turns up after a first object without one and the answer is
// Mixed, yet the pattern is still handed back. With none at all the answer is Same and the pointer
// stays null.
TEST(SelectionAppearance, PatternFillsPassOverObjectsWithoutOne)
{
    CZM_TalvoPatternFill tiles;
    tiles.SetMirrorV(true);
    struct Case {
        bool firstPatterned, secondPatterned;
        CZM_QueryAnswer answer;
        bool found;
    };
    // A patterned object and a plain one agree when the patterned one comes first.
    for (const Case& c :
         {Case {true, false, CZM_QueryAnswer::Same, true}, Case {false, true, CZM_QueryAnswer::Mixed, true},
          Case {false, false, CZM_QueryAnswer::Same, false}}) {
        // Built anew for each case, so a pattern set in one row of the table is not there in the
        // next.
        TwoShapes f;
        if (c.firstPatterned)
            (void)f.a->SetPatternFill(&tiles);
        if (c.secondPatterned)
            (void)f.b->SetPatternFill(&tiles);
        const CZM_TalvoPatternFill* common = nullptr;
        EXPECT_EQ(f.selection().GetCommonPatternFill(common), c.answer)
            << c.firstPatterned << c.secondPatterned;
        EXPECT_EQ(common != nullptr, c.found);
    }
    TwoShapes differing;
    differing.selection().SetPatternFill(&tiles);
    const CZM_TalvoPatternFill* common = nullptr;
    EXPECT_EQ(differing.selection().GetCommonPatternFill(common), CZM_QueryAnswer::Same);
    // A copy that differs from the first pattern in its vertical mirroring alone, so the Mixed
    // answer below rests on that one flag.
    CZM_TalvoPatternFill turned(tiles);
    turned.SetMirrorV(false);
    (void)differing.b->SetPatternFill(&turned);
    EXPECT_EQ(differing.selection().GetCommonPatternFill(common), CZM_QueryAnswer::Mixed);
}

// Three stages on the same two objects: no pens, which counts as agreeing with a null result; one
// pen set through the selection; then another pen on b alone.
TEST(SelectionAppearance, PensAgreeOnlyWhenEveryObjectDrawsWithTheSamePen)
{
    CZM_TalvoPenColor red;
    red.SetColorAndName(0xFF0000FF, "Red");
    CZM_TalvoPenColor blue;
    blue.SetColorAndName(0xFFFF0000, "Blue");
    TwoShapes f;
    const CZM_TalvoPenColor* common = nullptr;
    EXPECT_EQ(f.selection().GetCommonPenColor(common), CZM_QueryAnswer::Same) << "no pens agree";
    EXPECT_EQ(common, nullptr);
    f.selection().SetPenColor(&red);
    EXPECT_EQ(f.selection().GetCommonPenColor(common), CZM_QueryAnswer::Same);
    ASSERT_NE(common, nullptr);
    // The pen is recognised by its name, which leaves open whether the objects hold the caller's
    // pen or one of their own.
    EXPECT_EQ(common->GetName(), CZM_String("Red"));
    f.b->SetStrokePen(&blue);
    EXPECT_EQ(f.selection().GetCommonPenColor(common), CZM_QueryAnswer::Mixed);
}

namespace {

/// One setting of the summary against its getter, which starts from the summary's default.
template <typename T, typename Get>
void ExpectSameAnswer(const char* name, const CZM_CommonValue<T>& summarised, const CZM_CommonValue<T>& start,
                      Get get)
{
    // A getter that answers Empty may leave its variable untouched. Starting from the summary's
    // own default makes both sides end on the same value in that case; any other start would
    // report a false difference.
    T value = start.value;
    // The getter fills the value by reference during this call, so the comparison of values has to
    // come after it.
    EXPECT_EQ(summarised.answer, get(value)) << name;
    EXPECT_EQ(summarised.value, value) << name;
}

// Reads the summary once, then asks the selection for each setting separately and compares answer
// and value. The getters are the reference, so a setting added to the summary needs its own line
// here to be covered.
void ExpectSummaryOfGetters(CZM_TalvoSelection& s)
{
    const CZM_SelectionSummary got = ReadSelectionSummary(s);
    // Never read from a selection: it only supplies the default each getter starts from.
    const CZM_SelectionSummary start;
    ExpectSameAnswer("fill type", got.fillType, start.fillType,
                     [&](auto& v) { return s.GetCommonFillType(v); });
    ExpectSameAnswer("fill colour", got.fillColor, start.fillColor,
                     [&](auto& v) { return s.GetCommonFillColor(v); });
    ExpectSameAnswer("fill alpha", got.fillAlpha, start.fillAlpha,
                     [&](auto& v) { return s.GetCommonFillAlpha(v); });
    ExpectSameAnswer("stroke type", got.strokeType, start.strokeType,
                     [&](auto& v) { return s.GetCommonStrokeType(v); });
    ExpectSameAnswer("stroke colour", got.strokeColor, start.strokeColor,
                     [&](auto& v) { return s.GetCommonStrokeColor(v); });
    ExpectSameAnswer("stroke alpha", got.strokeAlpha, start.strokeAlpha,
                     [&](auto& v) { return s.GetCommonStrokeAlpha(v); });
    ExpectSameAnswer("stroke width", got.strokeWidth, start.strokeWidth,
                     [&](auto& v) { return s.GetCommonStrokeWidth(v); });
    ExpectSameAnswer("stroke miter", got.strokeMiter, start.strokeMiter,
                     [&](auto& v) { return s.GetCommonStrokeMiter(v); });
    ExpectSameAnswer("stroke cap", got.strokeCap, start.strokeCap,
                     [&](auto& v) { return s.GetCommonStrokeCap(v); });
    ExpectSameAnswer("stroke join", got.strokeJoin, start.strokeJoin,
                     [&](auto& v) { return s.GetCommonStrokeJoin(v); });
    ExpectSameAnswer("style", got.style, start.style, [&](auto& v) { return s.GetCommonStyle(v); });
    ExpectSameAnswer("shadow type", got.shadowType, start.shadowType,
                     [&](auto& v) { return s.GetCommonShadowType(v); });
    ExpectSameAnswer("shadow size", got.shadowSize, start.shadowSize,
                     [&](auto& v) { return s.GetCommonShadowSize(v); });
    ExpectSameAnswer("shadow miter", got.shadowMiter, start.shadowMiter,
                     [&](auto& v) { return s.GetCommonShadowMiter(v); });
    ExpectSameAnswer("weld", got.weld, start.weld, [&](auto& v) { return s.GetCommonWeld(v); });
    ExpectSameAnswer("cut type", got.cutDrawType, start.cutDrawType,
                     [&](auto& v) { return s.GetCommonCutDrawType(v); });
    // The dash has no answer beside it in the summary, only a pointer, so it is compared directly
    // with what its getter returns.
    EXPECT_EQ(got.dashStyle, s.GetCommonDashStyle());
}

}  // namespace

TEST(SelectionAppearance, TheSummaryGivesEveryGettersAnswerInOnePass)
{
    // The cases below capture this by reference and pass its address on, so it has to outlive the
    // loop that runs them.
    CZM_TalvoStrokeStyle dashed(CZM_TalvoStrokeStyle::Lengths {6, 6});
    // Each case fills the selection of a fresh page (rectangles a and b are on it, unselected).
    struct Case {
        const char* name;
        std::function<void(PageFixture&, CZM_TalvoObject& a, CZM_TalvoObject& b)> build;
    };
    // Appends one object to the selection. Each case calls it in the order it wants, which decides
    // the object that the others are compared with.
    const auto select
        = [](PageFixture& f, CZM_TalvoObject* o) { f.page().GetSelection().Add(o, false, false); };
    const Case cases[] = {
        {"nothing", [](PageFixture&, CZM_TalvoObject&, CZM_TalvoObject&) {}},
        {"alike",
         [&](PageFixture& f, CZM_TalvoObject& a, CZM_TalvoObject& b) {
             a.SetDashStyle(&dashed);
             b.SetDashStyle(&dashed);
             select(f, &a);
             select(f, &b);
         }},
        {"every setting differs",
         [&](PageFixture& f, CZM_TalvoObject& a, CZM_TalvoObject& b) {
             // The differences are spread over both shapes: some settings are changed on a and
             // others on b, so neither is simply the plain one.
             a.SetFillColor(0xFF0000FF);
             b.SetFillType(CZM_FillType::None);
             b.SetStrokeColor(0xFF00FF00);
             (void)b.SetStrokeWidth(3.0);
             b.SetStrokeCap(CZM_LineCap::Round);
             b.SetStyle(CZM_ObjectStyle::Shadow);
             (void)b.SetShadowSize(0.4);
             (void)b.SetWeld(true);
             b.SetCutDrawType(CZM_CutDrawType::Score);
             a.SetDashStyle(&dashed);
             b.SetKeepAspectRatio(false);
             select(f, &a);
             select(f, &b);
         }},
        {"a group whose children differ, first",
         [&](PageFixture& f, CZM_TalvoObject& a, CZM_TalvoObject&) {
             auto group = std::make_unique<CZM_TalvoObjectGroup>();
             group->AddChild(MakeRectInches(4, 4, 5, 5));
             group->AddChild(MakeRectInches(6, 4, 7, 6))->SetCutDrawType(CZM_CutDrawType::Draw);
             // Child 1 is the one just given another cut type, so the two children now disagree in
             // fill colour as well.
             group->GetChild(1)->SetFillColor(0xFF00FF00);
             // The group is finished before it is handed to the page; the pointer returned by Add
             // is what gets selected. It goes in ahead of a, so the group's mixed answers come
             // first in the list.
             select(f, f.Add(std::move(group)));
             select(f, &a);
         }},
        {"a text, an empty group and a rectangle",
         [&](PageFixture& f, CZM_TalvoObject&, CZM_TalvoObject& b) {
             // The container and the empty group stand before the rectangle, so the reading has to
             // cope with leading objects that may have nothing of their own to answer with.
             auto text = std::make_unique<StandInText>();
             text->AddChild(MakeRectInches(-2, -1, -1, 0))->SetStrokeColor(0xFF123456);
             select(f, f.Add(std::move(text)));
             select(f, f.Add(std::make_unique<CZM_TalvoObjectGroup>()));
             select(f, &b);
         }},
    };
    for (const Case& c : cases) {
        // The checks sit in a shared helper, where a failure's line alone would not tell which
        // case was running.
        SCOPED_TRACE(c.name);
        PageFixture f;
        CZM_TalvoObject* a = f.Add(MakeRectInches(0, 0, 1, 1));
        CZM_TalvoObject* b = f.Add(MakeRectInches(3, 0, 5, 2));
        c.build(f, *a, *b);
        ExpectSummaryOfGetters(f.page().GetSelection());
    }
}

// A selection of many is read in ranges on threads: each setting found mixed in one range alone,
// or at the first object alone, and a container or an empty group among them (which leaves a
// getter's value as it was), give what every getter gives over the whole list.
TEST(SelectionAppearance, ALargeSelectionReadInRangesGivesEveryGettersAnswer)
{
    constexpr int kCount = 20000;
    CZM_TalvoStrokeStyle dashed(CZM_TalvoStrokeStyle::Lengths {6, 6});
    struct Case {
        // Each build gets the shapes already on the page but not yet selected, and may change them
        // or insert more. The vector's final order becomes the selection's order.
        const char* name;
        std::function<void(PageFixture&, std::vector<CZM_TalvoObject*>&)> build;
    };
    const Case cases[] = {
        {"all alike", [](PageFixture&, std::vector<CZM_TalvoObject*>&) {}},
        {"the last differs",
         [](PageFixture&, std::vector<CZM_TalvoObject*>& shapes) {
             shapes.back()->SetFillColor(0xFF0000FF);
             (void)shapes.back()->SetStrokeWidth(3.0);
         }},
        {"the first differs",
         [&](PageFixture&, std::vector<CZM_TalvoObject*>& shapes) {
             shapes.front()->SetStyle(CZM_ObjectStyle::Shadow);
             shapes.front()->SetDashStyle(&dashed);
             shapes.front()->SetCutDrawType(CZM_CutDrawType::Score);
         }},
        {"one in the middle has no dash of the others'",
         [&](PageFixture&, std::vector<CZM_TalvoObject*>& shapes) {
             // All shapes get the dash first and then the one at index 10000 loses it, so the
             // difference lies far from both ends of the list.
             for (CZM_TalvoObject* shape : shapes)
                 shape->SetDashStyle(&dashed);
             shapes[kCount / 2]->SetDashStyle(nullptr);
         }},
        {"a group whose children differ, far down",
         [](PageFixture& f, std::vector<CZM_TalvoObject*>& shapes) {
             auto group = std::make_unique<CZM_TalvoObjectGroup>();
             group->AddChild(MakeRectInches(4, 4, 5, 5));
             group->AddChild(MakeRectInches(6, 4, 7, 6))->SetFillColor(0xFF00FF00);
             // Goes in at index 15000 with 5000 shapes after it. The group is the last object
             // added to the page, so here the order of the selection is not that of the page.
             shapes.insert(shapes.begin() + kCount * 3 / 4, f.Add(std::move(group)));
         }},
        {"an empty group, far down",
         [](PageFixture& f, std::vector<CZM_TalvoObject*>& shapes) {
             // Lands at index 19990, leaving ten rectangles after it, so the reading has to carry
             // on past an object with no children to answer.
             shapes.insert(shapes.begin() + kCount - 10, f.Add(std::make_unique<CZM_TalvoObjectGroup>()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        std::vector<CZM_TalvoObject*> shapes;
        // Lays the squares out in rows of 100, each 0.05 wide with a gap of 0.05. For i = 250 the
        // column is 50 and the row is 2, giving a square from (5.0, 0.2) to (5.05, 0.25). The
        // division i / 100 is between integers and has to stay so for the rows to line up.
        for (int i = 0; i < kCount; ++i)
            shapes.push_back(f.Add(
                MakeRectInches(i % 100 * 0.1, i / 100 * 0.1, i % 100 * 0.1 + 0.05, i / 100 * 0.1 + 0.05)));
        // Has to run before the shapes are selected: the loop below lists whatever the vector then
        // holds, including objects the case put in.
        c.build(f, shapes);
        for (CZM_TalvoObject* shape : shapes)
            f.page().GetSelection().Add(shape, false, false);
        ExpectSummaryOfGetters(f.page().GetSelection());
    }
}

// Shapes alike in every setting are each only compared with the first: a difference in any one
// setting, at one shape far down alone, is still found, as is a pen's own colour where the
// stroke colours agree; the same when the shapes lie in one group, which answers for them. The
// selection is read once before the change, as the panel reads it: what a group found of its
// members then is not kept past the change.
TEST(SelectionAppearance, OneSettingThatDiffersAmongManyAlikeShapesIsFound)
{
    CZM_TalvoStrokeStyle dashed(CZM_TalvoStrokeStyle::Lengths {6, 6});
    CZM_TalvoPenColor red;
    red.SetColorAndName(0xFF0000FF, "Red");
    CZM_TalvoPenColor blue;
    blue.SetColorAndName(0xFFFF0000, "Blue");
    using Change = std::function<void(CZM_TalvoObject&)>;
    // Each row changes a single setting. Most need no preparation; the dash and the pen first give
    // every shape the same one, so that the change is the only difference left.
    const struct {
        const char* name;
        Change every;  // each shape first, or null
        Change change;  // then the one shape alone
    } cases[] = {
        {"fill type", nullptr, [](CZM_TalvoObject& o) { o.SetFillType(CZM_FillType::None); }},
        {"fill colour", nullptr, [](CZM_TalvoObject& o) { o.SetFillColor(0xFF0000FF); }},
        {"fill alpha", nullptr, [](CZM_TalvoObject& o) { (void)o.SetFillAlpha(0.5); }},
        {"stroke type", nullptr, [](CZM_TalvoObject& o) { o.SetStrokeType(CZM_StrokeType::None); }},
        {"stroke colour", nullptr, [](CZM_TalvoObject& o) { o.SetStrokeColor(0xFF00FF00); }},
        {"stroke alpha", nullptr, [](CZM_TalvoObject& o) { (void)o.SetStrokeAlpha(0.5); }},
        {"stroke width", nullptr, [](CZM_TalvoObject& o) { (void)o.SetStrokeWidth(3.0); }},
        {"stroke miter", nullptr, [](CZM_TalvoObject& o) { (void)o.SetStrokeMiter(2.0); }},
        {"stroke cap", nullptr, [](CZM_TalvoObject& o) { o.SetStrokeCap(CZM_LineCap::Round); }},
        {"stroke join", nullptr, [](CZM_TalvoObject& o) { o.SetStrokeJoin(CZM_LineJoin::Bevel); }},
        {"style", nullptr, [](CZM_TalvoObject& o) { o.SetStyle(CZM_ObjectStyle::Shadow); }},
        {"shadow corner", nullptr, [](CZM_TalvoObject& o) { o.SetShadowType(CZM_ShadowCorner::Pointed); }},
        {"shadow size", nullptr, [](CZM_TalvoObject& o) { (void)o.SetShadowSize(0.4); }},
        {"shadow miter", nullptr, [](CZM_TalvoObject& o) { (void)o.SetShadowMiter(3.0); }},
        {"weld", nullptr, [](CZM_TalvoObject& o) { (void)o.SetWeld(true); }},
        {"cut type", nullptr, [](CZM_TalvoObject& o) { o.SetCutDrawType(CZM_CutDrawType::Score); }},
        {"dash", [&](CZM_TalvoObject& o) { o.SetDashStyle(&dashed); },
         [](CZM_TalvoObject& o) { o.SetDashStyle(nullptr); }},
        {"pen",
         [&](CZM_TalvoObject& o) {
             // All shapes are set to draw with a pen beforehand, so the stroke type agrees
             // throughout and only the pen itself can make the reading mixed.
             o.SetStrokeType(CZM_StrokeType::Pen);
             o.SetStrokePen(&red);
         },
         [&](CZM_TalvoObject& o) { o.SetStrokePen(&blue); }},
    };
    // Covers the sixteen settings that carry an answer. The dash is left out because it has none,
    // and is judged separately below.
    const auto anyMixed = [](const CZM_SelectionSummary& s) {
        return s.fillType.IsMixed() || s.fillColor.IsMixed() || s.fillAlpha.IsMixed()
            || s.strokeType.IsMixed() || s.strokeColor.IsMixed() || s.strokeAlpha.IsMixed()
            || s.strokeWidth.IsMixed() || s.strokeMiter.IsMixed() || s.strokeCap.IsMixed()
            || s.strokeJoin.IsMixed() || s.style.IsMixed() || s.shadowType.IsMixed() || s.shadowSize.IsMixed()
            || s.shadowMiter.IsMixed() || s.weld.IsMixed() || s.cutDrawType.IsMixed();
    };
    constexpr int kCount = 300;
    for (const bool grouped : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (grouped ? ", in a group" : ""));
            PageFixture f;
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            std::vector<CZM_TalvoObject*> shapes;
            for (int i = 0; i < kCount; ++i) {
                auto shape = MakeRectInches(i * 0.1, 0, i * 0.1 + 0.05, 0.05);
                // In a group, the shapes belong to it until it moves to the page. Moving the
                // unique_ptr does not move the objects, so the pointers collected here stay valid.
                shapes.push_back(grouped ? group->AddChild(std::move(shape)) : f.Add(std::move(shape)));
                if (c.every)
                    c.every(*shapes.back());
            }
            // The group joins the page before everything is selected; added later it would miss
            // the Select All.
            if (grouped)
                (void)f.Add(std::move(group));
            f.page().SetAllSelected(true);
            (void)ReadSelectionSummary(f.page().GetSelection());
            // Index 293 of 300, so six unchanged shapes follow it and the difference is neither
            // first nor last.
            c.change(*shapes[kCount - 7]);
            ExpectSummaryOfGetters(f.page().GetSelection());
            const CZM_SelectionSummary summary = ReadSelectionSummary(f.page().GetSelection());
            // A group's dash is its own, not its members'.
            const bool dash = std::string_view(c.name) == "dash";
            // For the dash, ungrouped shapes must give null, since one of them has lost it.
            // Grouped, the condition holds without looking at the summary, and the comparison with
            // the getters just above does the checking.
            EXPECT_TRUE(dash ? grouped || summary.dashStyle == nullptr : anyMixed(summary))
                << "nothing differs";
        }
}

// What a group found of its members is kept only while no member joins or leaves: a shape of
// another look that joins after a reading makes the next one mixed, and once it leaves the
// members agree again.
TEST(SelectionAppearance, AGroupReadAgainSeesAMemberThatJoinedOrLeft)
{
    PageFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 3; ++i)
        (void)made->AddChild(MakeRectInches(i, 0, i + 0.5, 0.5));
    CZM_TalvoObject* group = f.Add(std::move(made));
    auto red = MakeRectInches(5, 0, 5.5, 0.5);
    // Coloured before it joins, so the joining is the only event that can tell the group its
    // earlier finding is out of date.
    red->SetFillColor(0xFF0000FF);
    f.page().SetAllSelected(true);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    // Establishes that the members agree and gives the group its chance to keep that finding;
    // without this reading the later ones would not test anything kept.
    EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed());

    CZM_TalvoObject* joined = group->AddChild(std::move(red));
    EXPECT_TRUE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "after it joined";

    // RemoveChild hands the shape back to the caller. Holding it to the end of the test keeps it
    // alive during the last reading, so the agreement comes from its leaving and not from its
    // destruction.
    const std::unique_ptr<CZM_TalvoObject> left = group->RemoveChild(joined);
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "after it left";
}

// A listing found alike is not compared again while it stands: a shape of another look that joins
// it, in a short list and in one read in ranges, makes the next reading mixed, and once it leaves
// the listing reads alike again; the same for a listing that Select All found alike as it made it.
TEST(SelectionAppearance, AListingFoundAlikeIsComparedAgainOnceAMemberJoinsOrLeaves)
{
    // The two lengths stand for the short list and the one read in ranges, so both ways of reading
    // go through the same steps.
    for (const int count : {300, 20000}) {
        SCOPED_TRACE(count);
        PageFixture f;
        CZM_TalvoSelection& selection = f.page().GetSelection();
        for (int i = 0; i < count; ++i)
            selection.Add(f.Add(MakeRectInches(i % 100 * 0.1, i / 100 * 0.1, i % 100 * 0.1 + 0.05,
                                               i / 100 * 0.1 + 0.05)),
                          false, false);
        // On the page but not yet selected, so its colour has no part in the first two readings.
        CZM_TalvoObject* red = f.Add(MakeRectInches(-2, -2, -1, -1));
        red->SetFillColor(0xFF0000FF);
        EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed());
        // Nothing has changed since the line above, so this is the reading that may rest on what
        // was already found.
        EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "read again";

        selection.Add(red, false, false);
        ExpectSummaryOfGetters(selection);
        EXPECT_TRUE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "after it joined";

        ASSERT_TRUE(selection.Remove(red));
        EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "after it left";
        std::uint32_t shared = 0;
        (void)selection.GetAt(0)->GetFillColor(shared);
        // Takes over the colour of the first listed shape, so that joining again changes the list
        // without bringing in a difference. A join must lead to a new comparison, not straight to
        // a mixed answer.
        red->SetFillColor(shared);
        selection.Add(red, false, false);
        EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "joined alike";
        // Already in the list, at index 150 or 10000. Changing it leaves the membership as it is,
        // so the finding has to be dropped because of the setter alone.
        CZM_TalvoObject* changed = selection.GetAt(count / 2);
        changed->SetFillColor(0xFF00FF00);
        EXPECT_TRUE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "after one changed";

        // Select All from nothing compares the children as it lists them.
        selection.Clear();
        // The page now has one object more than the count, as the extra square is among its
        // children, and the changed shape still has its other colour.
        f.page().SetAllSelected(true);
        EXPECT_TRUE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "all selected";
        selection.Clear();
        // Put back while nothing is selected, so the next Select All meets children that agree and
        // may record this as it lists them.
        changed->SetFillColor(shared);
        f.page().SetAllSelected(true);
        EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "all selected alike";
        // Changed after Select All found the children alike; the finding made during the listing
        // must not hide this.
        changed->SetFillColor(0xFF00FF00);
        EXPECT_TRUE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "changed once all selected";
    }
}

// Select All from nothing does not compare again the children the last one found alike while
// nothing it compares or lists has changed: a square of other looks shown, unlocked, put in or
// given its looks between two of them makes the second one mixed, and with none of those, or with
// the other square already selected at the first, the second reads as the first did.
TEST(SelectionAppearance, ChildrenFoundAlikeBySelectAllFromNothingAreComparedAgainOnceOneChanges)
{
    // What becomes of the other square between the two; all but the one left hidden read mixed at
    // the second.
    enum class Other { Shown, Unlocked, PutIn, GivenOtherLooks, LeftHidden, SelectedAtTheFirst };
    // Two page sizes by six fates of the other square, twelve runs in all, each on its own page.
    for (const int count : {300, 20000})
        for (const Other c : {Other::Shown, Other::Unlocked, Other::PutIn, Other::GivenOtherLooks,
                              Other::LeftHidden, Other::SelectedAtTheFirst}) {
            // A scoped enum does not print by itself, so the trace shows its number: 0 is Shown
            // and 5 is SelectedAtTheFirst.
            SCOPED_TRACE(testing::Message() << static_cast<int>(c) << ", " << count);
            PageFixture f;
            CZM_TalvoSelection& selection = f.page().GetSelection();
            for (int i = 0; i < count; ++i)
                (void)f.Add(
                    MakeRectInches(i % 100 * 0.1, i / 100 * 0.1, i % 100 * 0.1 + 0.05, i / 100 * 0.1 + 0.05));
            auto made = MakeRectInches(-2, -2, -1, -1);
            // In the GivenOtherLooks case the square is listed by the first Select All, so it must
            // still look like the others then; it gets its colour between the two. In the
            // remaining cases it has the colour from the start and is kept out of the first
            // listing in some way.
            if (c != Other::GivenOtherLooks)
                made->SetFillColor(0xFF0000FF);
            std::unique_ptr<CZM_TalvoObject> out;
            CZM_TalvoObject* other = nullptr;
            // For PutIn the square waits outside the page and the pointer to it stays null. The
            // lines below use that pointer only in cases where the square was added.
            if (c == Other::PutIn)
                out = std::move(made);
            else
                other = f.Add(std::move(made));
            if (c == Other::Shown || c == Other::LeftHidden)
                other->SetVisible(false);
            if (c == Other::Unlocked)
                other->SetLocked(true);
            // Flagged as selected without being listed, the other square is passed over by the first
            // walk.
            if (c == Other::SelectedAtTheFirst)
                other->SetSelected(true, true);
            f.page().SetAllSelected(true);
            // Expected in every case: the differing square is hidden, locked, absent or passed
            // over, or does not differ yet. It also makes sure there is an alike finding for the
            // second Select All to rely on.
            EXPECT_FALSE(ReadSelectionSummary(selection).fillColor.IsMixed()) << "the first";
            // Empties the selection so that the second Select All starts from nothing too, the
            // situation in which an earlier finding could be used again.
            selection.Clear();
            switch (c) {
            case Other::Shown:
                other->SetVisible(true);
                break;
            case Other::Unlocked:
                other->SetLocked(false);
                break;
            case Other::PutIn:
                (void)f.Add(std::move(out));
                break;
            case Other::GivenOtherLooks:
                other->SetFillColor(0xFF0000FF);
                break;
            case Other::SelectedAtTheFirst:
                // Takes off the flag set before the first walk, so that the second one no longer
                // passes the square over.
                other->SetSelected(false, true);
                break;
            // The control case: nothing changes between the two, so the second result must equal
            // the first even though a square of another colour is on the page.
            case Other::LeftHidden:
                break;
            }
            f.page().SetAllSelected(true);
            // Read straight after Select All, before the getters are asked, so the answer tested
            // is the one that follows from the listing just made.
            EXPECT_EQ(ReadSelectionSummary(selection).fillColor.IsMixed(), c != Other::LeftHidden)
                << "the second";
            ExpectSummaryOfGetters(selection);
        }
}
