/*
 * Checks how single objects and groups take, refuse, pass on and report their style values.
 * Setters are judged by their return value, by what the getter then writes to its out parameter,
 * and by two records of change: a modified mark on the object and a change count shared by all
 * objects. A group hands a setter on to its children and sums up their values as Same, Mixed or
 * Empty. Because the count is shared, a test resets it just before the edits it measures.
 */
#include "object_fixtures.h"
#include "objects/groups/child_answers.h"
#include "objects/styles/gradient.h"
#include "objects/styles/style_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;

TEST(ObjectStyle, ValueSettersRefuseAndClamp)
{
    CZM_TalvoObject object;
    double value = 0;
    // The false return does not mean that nothing is stored to read back: the alpha is 0.0
    // afterwards, not -0.5. At the other end there is no upper limit at 1, as 1.7 is accepted and
    // kept.
    EXPECT_FALSE(object.SetFillAlpha(-0.5));
    object.GetFillAlpha(value);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(object.SetFillAlpha(1.7));
    object.GetFillAlpha(value);
    EXPECT_EQ(value, 1.7);
    EXPECT_FALSE(object.SetStrokeWidth(0));
    object.GetStrokeWidth(value);
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(object.SetStrokeMiter(-1));

    // Setting the width it already holds succeeds, so the answer is true, yet it must not mark the
    // object as modified.
    object.ClearModified();
    EXPECT_TRUE(object.SetStrokeWidth(1.0));
    EXPECT_FALSE(object.IsModified());
}

TEST(ObjectStyle, MixedCodesAreIgnoredAndChangesCounted)
{
    CZM_TalvoObject object;
    // Mixed is an answer about several objects, not a value one object can take, so these three
    // calls must leave the object as it was.
    object.SetFillType(CZM_FillType::Mixed);
    object.SetStrokeType(CZM_StrokeType::Mixed);
    object.SetCutDrawType(CZM_CutDrawType::Mixed);
    CZM_FillType fill = CZM_FillType::None;
    object.GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::Color);

    CZM_TalvoObject::ResetChangeCount();
    object.SetCutDrawType(CZM_CutDrawType::Score);
    object.SetCutDrawType(CZM_CutDrawType::Score);
    // Two calls with the same value count once, because the second changes nothing.
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 1);
}

TEST(ObjectStyle, NoFillDropsThePatternObject)
{
    auto shape = MakeRect(0, 0, 1, 1);
    // Ownership of the pattern moves into the shape, so dropping it with the fill also destroys
    // it.
    shape->SetPatternObject(MakeRect(0, 0, 1, 1));
    shape->SetFillType(CZM_FillType::None);
    EXPECT_EQ(shape->GetPatternObject(), nullptr);
}

TEST(ObjectStyle, SettersReachTheDecorations)
{
    auto shape = MakeRect(0, 0, 1, 1);
    // The lattice has to be attached before the setters run, as they pass their value on to the
    // decorations present at that moment.
    shape->SetLatticeObject(MakeRect(0, 0, 1, 1));
    shape->SetFillColor(0x445566);
    shape->SetCutDrawType(CZM_CutDrawType::Draw);
    std::uint32_t color = 0;
    shape->GetLatticeObject()->GetFillColor(color);
    EXPECT_EQ(color, 0x445566u);
    // Starts at a value other than the expected Draw, so the check can pass only if the getter
    // wrote to it.
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    shape->GetLatticeObject()->GetCutDrawType(type);
    EXPECT_EQ(type, CZM_CutDrawType::Draw);
}

TEST(ObjectStyle, MixedStyleIsKeptUntilExpanded)
{
    // Deriving gives access to style_, which puts the object into the mixed state directly,
    // without going through SetStyle.
    struct MixedStyle : CZM_TalvoObjectShape {
        MixedStyle() { style_ = CZM_ObjectStyle::Mixed; }
    };
    MixedStyle object;
    // Ignored while the style is Mixed. Only ExpandStyle leads out of that state, and it ends at
    // Normal, not at the Shadow asked for here.
    object.SetStyle(CZM_ObjectStyle::Shadow);
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    object.GetStyle(style);
    EXPECT_EQ(style, CZM_ObjectStyle::Mixed);
    object.ExpandStyle();
    object.GetStyle(style);
    EXPECT_EQ(style, CZM_ObjectStyle::Normal);
}

TEST(ObjectStyle, ExpandMakesTheShadowOutlineOwn)
{
    auto shape = MakeRect(10, 10, 20, 20);
    shape->SetShadowObject(MakeRect(5, 5, 25, 25));
    // A shadow that is already there is kept, not grown anew, which is why the box below is
    // exactly that of the rectangle handed in.
    shape->SetStyle(CZM_ObjectStyle::Shadow);
    EXPECT_EQ(shape->GetTightBox(), (CZM_Bounds {5, 5, 25, 25}));
    shape->ExpandStyle();
    EXPECT_EQ(shape->GetShadowObject(), nullptr);
    // The shadow's path replaces the own outline. Were it added instead, the count would be 2
    // while the box stayed the same.
    EXPECT_EQ(shape->GetPathList().GetPathCount(), 1);
    EXPECT_EQ(shape->GetTightBox(), (CZM_Bounds {5, 5, 25, 25}));

    // Back to normal: the shadow goes and the own outline is in use again.
    auto other = MakeRect(10, 10, 20, 20);
    other->SetShadowObject(MakeRect(5, 5, 25, 25));
    other->SetStyle(CZM_ObjectStyle::Shadow);
    other->SetStyle(CZM_ObjectStyle::Normal);
    EXPECT_EQ(other->GetShadowObject(), nullptr);
    EXPECT_EQ(other->GetTightBox(), (CZM_Bounds {10, 10, 20, 20}));
}

TEST(ObjectStyle, ShadowSizeOfTheSameValueKeepsTheShadow)
{
    auto shape = MakeRect(0, 0, 1, 1);
    shape->SetShadowObject(MakeRect(0, 0, 2, 2));
    // The same size again returns true but is no change, so the shadow made for that size is still
    // valid and stays.
    EXPECT_TRUE(shape->SetShadowSize(CZM_TalvoObject::GetDefaultShadowSize()));
    EXPECT_NE(shape->GetShadowObject(), nullptr);
    EXPECT_TRUE(shape->SetShadowSize(0.5));
    // A new size makes the old shadow stale. The style is still Normal, so none is grown in its
    // place.
    EXPECT_EQ(shape->GetShadowObject(), nullptr);
    // The setter takes inches and this getter answers in units: 0.5 * 96 = 48.
    EXPECT_DOUBLE_EQ(shape->GetShadowSizeInternal(), 48.0);
}

TEST(ObjectStyle, StyleRecordAppliesFillAndStrokeSeparately)
{
    CZM_TalvoObject object;
    CZM_TalvoStyleRecord record;
    // The record carries a fill and a stroke value, but only the stroke part is applied below, so
    // this None must not reach the object.
    record.SetFillType(CZM_FillType::None);
    record.SetStrokeColor(0x0000FF);
    object.ApplyStyleRecord(record, CZM_StyleParts::Stroke);
    CZM_FillType fill = CZM_FillType::Color;
    object.GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::Color);
    EXPECT_EQ(object.GetStrokeColor(), 0x0000FFu);
}

TEST(GroupStyle, AnswersSameEmptyOrMixed)
{
    auto empty = MakeGroup();
    // An arbitrary mark: a group without children answers Empty and must leave the caller's
    // variable untouched.
    double width = 42;
    EXPECT_EQ(empty->GetStrokeWidth(width), CZM_QueryAnswer::Empty);
    EXPECT_EQ(width, 42);

    auto one = MakeGroup();
    // AddChild returns a plain pointer to the child, which the group now owns.
    one->AddChild(MakeRect(0, 0, 1, 1))->SetStrokeWidth(3);
    EXPECT_EQ(one->GetStrokeWidth(width), CZM_QueryAnswer::Same);
    EXPECT_EQ(width, 3);

    auto two = MakeGroup();
    two->AddChild(MakeRect(0, 0, 1, 1))->SetStrokeWidth(1.0);
    // A difference of 0.0000001 is already enough for Mixed, so widths must not be compared with a
    // tolerance wider than that.
    two->AddChild(MakeRect(0, 0, 1, 1))->SetStrokeWidth(1.0000001);
    EXPECT_EQ(two->GetStrokeWidth(width), CZM_QueryAnswer::Mixed);

    // A nested group of differing children makes its parent mixed too.
    auto outer = MakeGroup();
    outer->AddChild(std::move(two));
    EXPECT_EQ(outer->GetStrokeWidth(width), CZM_QueryAnswer::Mixed);

    // An empty sub-group compares as the start value: width 1 for the second child.
    auto withEmpty = MakeGroup();
    withEmpty->AddChild(MakeRect(0, 0, 1, 1));
    withEmpty->AddChild(MakeGroup());
    // The same two children can answer differently by question. The rectangle's width of 1 equals
    // the start value, while its cap differs from the start cap.
    EXPECT_EQ(withEmpty->GetStrokeWidth(width), CZM_QueryAnswer::Same);
    CZM_LineCap cap = CZM_LineCap::Butt;
    EXPECT_EQ(withEmpty->GetStrokeCap(cap), CZM_QueryAnswer::Mixed);
}

namespace {

template <typename T>
void ExpectSameAnswer(const CZM_StyleAnswer<T>& fold, const CZM_StyleAnswer<T>& get, const char* question)
{
    EXPECT_EQ(fold.answer, get.answer) << question;
    // The value has a meaning only when the answer is Same. For Empty or Mixed the two ways may
    // leave different values behind, so these are not compared.
    if (get.answer == CZM_QueryAnswer::Same) {
        EXPECT_EQ(fold.value, get.value) << question;
    }
}

// Compares question by question, with the name shown on failure. A question added to the answers
// is checked only once it has a line here.
void ExpectSameAnswers(const CZM_StyleAnswers& fold, const CZM_StyleAnswers& get)
{
    ExpectSameAnswer(fold.fillType, get.fillType, "fill type");
    ExpectSameAnswer(fold.fillColor, get.fillColor, "fill colour");
    ExpectSameAnswer(fold.fillAlpha, get.fillAlpha, "fill alpha");
    ExpectSameAnswer(fold.strokeType, get.strokeType, "stroke type");
    ExpectSameAnswer(fold.strokeColor, get.strokeColor, "stroke colour");
    ExpectSameAnswer(fold.strokeAlpha, get.strokeAlpha, "stroke alpha");
    ExpectSameAnswer(fold.strokeWidth, get.strokeWidth, "stroke width");
    ExpectSameAnswer(fold.strokeMiter, get.strokeMiter, "stroke miter");
    ExpectSameAnswer(fold.strokeCap, get.strokeCap, "cap");
    ExpectSameAnswer(fold.strokeJoin, get.strokeJoin, "join");
    ExpectSameAnswer(fold.cutDrawType, get.cutDrawType, "cut or draw");
    ExpectSameAnswer(fold.style, get.style, "style");
    ExpectSameAnswer(fold.shadowType, get.shadowType, "shadow corner");
    ExpectSameAnswer(fold.shadowSize, get.shadowSize, "shadow size");
    ExpectSameAnswer(fold.weld, get.weld, "weld");
    ExpectSameAnswer(fold.tool, get.tool, "tool");
}

std::unique_ptr<CZM_TalvoObject> Wide(double width)
{
    auto rect = MakeRect(0, 0, 1, 1);
    (void)rect->SetStrokeWidth(width);
    // Round is not the cap a new rectangle has, so the fold has to carry this value too instead of
    // passing on defaults.
    rect->SetStrokeCap(CZM_LineCap::Round);
    return rect;
}

std::unique_ptr<CZM_TalvoObject> GroupOf(std::vector<std::unique_ptr<CZM_TalvoObject>> children)
{
    // An empty list gives a group without children, which the cases below use as the child that
    // has no value of its own.
    auto group = MakeGroup();
    for (auto& child : children)
        group->AddChild(std::move(child));
    return group;
}

}  // namespace

// The one-pass fold a writer uses for a large group answers every question as the group's own
// getters do, a child without children comparing as the child before it (or as the start value
// when it is the second), and a nested group answering from the value it is asked with.
TEST(GroupStyle, OnePassAnswersAreTheGettersAnswers)
{
    using Children = std::vector<std::unique_ptr<CZM_TalvoObject>>;
    // The children are move-only and cannot be copied out of an initializer list, so they are
    // pushed one at a time. The comma fold keeps them from left to right, and that order decides
    // what an empty group is compared with.
    const auto list = [](auto... children) {
        Children out;
        (out.push_back(std::move(children)), ...);
        return out;
    };
    struct Case {
        const char* name;
        // A function that builds the children, not the children themselves, since the case list is
        // copied from its initializer and unique pointers cannot be.
        std::function<Children()> children;
        CZM_QueryAnswer width;  // the stroke width's answer, to show what the case exercises
    };
    // The start width is 1. Wide(2) followed by an empty group compares 2 with 1 and is Mixed,
    // while Wide(1) compares 1 with 1 and is Same. After two children of width 2 the empty group
    // counts as 2. A nested group in third place is asked with 3, so its empty child counts as 3
    // and matches; in second place it is asked with 1, which differs from its other child's 3.
    const std::vector<Case> cases {
        {"alike", [&] { return list(Wide(2), Wide(2), Wide(2)); }, CZM_QueryAnswer::Same},
        {"one wider", [&] { return list(Wide(2), Wide(2), Wide(3)); }, CZM_QueryAnswer::Mixed},
        {"an empty group second, compared as the start", [&] { return list(Wide(2), GroupOf({})); },
         CZM_QueryAnswer::Mixed},
        {"an empty group second, equal to the start", [&] { return list(Wide(1), GroupOf({})); },
         CZM_QueryAnswer::Same},
        {"an empty group between, compared as the child before",
         [&] { return list(Wide(2), Wide(2), GroupOf({}), Wide(2)); }, CZM_QueryAnswer::Same},
        {"an empty group first, the others compared with the asker's value",
         [&] { return list(GroupOf({}), Wide(2), Wide(2)); }, CZM_QueryAnswer::Mixed},
        {"a nested group first in it empty, asked with the child before's value",
         [&] { return list(Wide(3), Wide(3), GroupOf(list(GroupOf({}), Wide(3)))); }, CZM_QueryAnswer::Same},
        {"a nested group first in it empty, asked with the start",
         [&] { return list(Wide(3), GroupOf(list(GroupOf({}), Wide(3)))); }, CZM_QueryAnswer::Mixed},
        {"a nested group of differing children",
         [&] { return list(Wide(2), GroupOf(list(Wide(2), Wide(4))), Wide(2)); }, CZM_QueryAnswer::Mixed},
        {"no children", [] { return Children {}; }, CZM_QueryAnswer::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CZM_TalvoObject> group = GroupOf(c.children());
        // A new fold for each group, fed in child order: an empty child takes its value from the
        // one before it, so another order could give another answer.
        CZM_ChildStyleFold fold;
        for (const auto& child : group->Children())
            fold.Add(*child);
        const CZM_StyleAnswers getters = CZM_StyleAnswers::Of(*group);
        // Checked against a fixed answer too, because the fold and the getters could agree with
        // each other and both be wrong.
        EXPECT_EQ(getters.strokeWidth.answer, c.width);
        ExpectSameAnswers(fold.Answers(), getters);
    }
}

TEST(GroupStyle, SettersReachEveryChildAndAnswerTogether)
{
    auto group = MakeGroup();
    auto* a = group->AddChild(MakeRect(0, 0, 1, 1));
    auto* b = group->AddChild(MakeRect(0, 0, 1, 1));
    // Stands for a child that cannot take a width. It is added last, so the two rectangles are
    // asked before it.
    struct Refusing : CZM_TalvoObjectShape {
        bool SetStrokeWidth(double) override { return false; }
    };
    group->AddChild(std::make_unique<Refusing>());
    // One refusal makes the whole answer false, but nothing is rolled back: the other children
    // keep the new width of 5.
    EXPECT_FALSE(group->SetStrokeWidth(5));
    double width = 0;
    a->GetStrokeWidth(width);
    EXPECT_EQ(width, 5);
    b->GetStrokeWidth(width);
    EXPECT_EQ(width, 5);

    group->SetTool(3);
    int tool = 0;
    EXPECT_EQ(group->GetTool(tool), CZM_QueryAnswer::Same);
    EXPECT_EQ(tool, 3);
}

TEST(GroupStyle, TextOnAPathTakesTheStyleAlone)
{
    // Carries the two things that mark a text on a path, the Text kind and the override, without
    // laying out any text.
    struct TextOnPath : CZM_TalvoObjectGroup {
        TextOnPath() { SetKind(CZM_ObjectKind::Text); }
        bool IsTextOnPath() const override { return true; }
    };
    auto group = MakeGroup();
    auto* path = group->AddChild(MakeRect(0, 0, 1, 1));
    auto* text = group->AddChild(std::make_unique<TextOnPath>());
    // The text is itself a group, so it needs a child on which the style it passes down can be
    // read.
    text->AddChild(MakeRect(0, 0, 1, 1));
    group->SetStyle(CZM_ObjectStyle::Blackout);
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    path->GetStyle(style);
    // With a text on a path in the group, its sibling is left at Normal and the blackout goes to
    // the text alone.
    EXPECT_EQ(style, CZM_ObjectStyle::Normal);
    text->GetChild(0)->GetStyle(style);
    EXPECT_EQ(style, CZM_ObjectStyle::Blackout);
}

TEST(ObjectStyle, TheObjectKeepsItsOwnGradientCopy)
{
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(0x0000FF, 1.0f, 0x00FF00, 1.0f);
    auto shape = MakeRect(0, 0, 96, 96);
    EXPECT_TRUE(shape->SetFillGradient(&gradient, nullptr));
    const CZM_TalvoGradient* held = nullptr;
    shape->GetFillGradient(held);
    ASSERT_NE(held, nullptr);
    // A different address with equal content shows a copy, so the caller's gradient may change or
    // go away afterwards.
    EXPECT_NE(held, &gradient);
    EXPECT_FALSE(held->Differs(gradient));

    // The ramp moves with a stored transform.
    const auto before = held->GetCurrentPoints();
    shape->Translate(1, 0, CZM_TransformFlags::Store);
    // Read through the pointer fetched before the move, so the object has to change its gradient
    // in place and not replace it.
    EXPECT_NE(held->GetCurrentPoints(), before);

    shape->SetFillType(CZM_FillType::None);
    // Fetched again because dropping the fill also drops the gradient that the old pointer
    // referred to.
    shape->GetFillGradient(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_FALSE(shape->SetFillGradient(nullptr, nullptr));
}

TEST(GroupStyle, GradientAnswers)
{
    CZM_TalvoGradient red;
    red.SetTwoStops(0x0000FF, 1.0f, 0x0000FF, 0.5f);
    // Starts out non-null, so the null check below shows that the getter really wrote null.
    const CZM_TalvoGradient* out = &red;

    auto single = MakeGroup();
    single->AddChild(MakeRect(0, 0, 1, 1));
    EXPECT_EQ(single->GetFillGradient(out), CZM_QueryAnswer::Same);
    EXPECT_EQ(out, nullptr);

    auto none = MakeGroup();
    none->AddChild(MakeRect(0, 0, 1, 1));
    none->AddChild(MakeRect(0, 0, 1, 1));
    // Two children without a gradient answer Mixed although they are alike, whereas a single one
    // answers Same with null. Callers cannot read Mixed as proof that a gradient exists.
    EXPECT_EQ(none->GetFillGradient(out), CZM_QueryAnswer::Mixed);

    auto second = MakeGroup();
    second->AddChild(MakeRect(0, 0, 1, 1));
    second->AddChild(MakeRect(0, 0, 1, 1))->SetFillGradient(&red, nullptr);
    EXPECT_EQ(second->GetFillGradient(out), CZM_QueryAnswer::Mixed);
    // Even with a Mixed answer the out pointer is set, here to the gradient of the second child,
    // the only one that has any.
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->Differs(red));

    second->SetFillGradient(&red, nullptr);
    EXPECT_EQ(second->GetFillGradient(out), CZM_QueryAnswer::Same);
}

// Every setter of what an object saves counts a change when the value changes, and none when it
// is set to what it was: the undo step, the unsaved mark and every picture kept while the count
// stands rely on it.
TEST(ObjectStyle, EverySavedValueCountsItsChangeAndNotItsRepeat)
{
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(0xFF000000, 1.0f, 0xFFFFFFFF, 1.0f);
    struct Case {
        const char* name;
        // May be null, so it is tested before the call. It brings the shape to a state in which
        // the edit is a real change, such as turning keep proportions on before the edit turns it
        // off.
        std::function<void(CZM_TalvoObject&)> prepare;  // uncounted, before the edit
        std::function<void(CZM_TalvoObject&)> edit;
        bool looks = true;  // the thumbnails show it
    };
    const Case cases[] = {
        {"fill alpha", nullptr, [](CZM_TalvoObject& o) { (void)o.SetFillAlpha(0.4); }},
        {"stroke alpha", nullptr, [](CZM_TalvoObject& o) { (void)o.SetStrokeAlpha(0.4); }},
        {"cap", nullptr, [](CZM_TalvoObject& o) { o.SetStrokeCap(CZM_LineCap::Round); }},
        {"join", nullptr, [](CZM_TalvoObject& o) { o.SetStrokeJoin(CZM_LineJoin::Bevel); }},
        {"miter", nullptr, [](CZM_TalvoObject& o) { (void)o.SetStrokeMiter(7.0); }},
        {"stroke frame", nullptr,
         [](CZM_TalvoObject& o) {
             // Built anew at each call with the same entries, so the second run of the edit
             // compares equal by value.
             CZM_Matrix frame;
             frame.m[0][0] = 2.0;
             (void)o.SetStrokeFrame(frame);
         }},
        {"shadow miter", nullptr, [](CZM_TalvoObject& o) { (void)o.SetShadowMiter(9.0); }},
        {"name", nullptr, [](CZM_TalvoObject& o) { o.SetName("Leaf"); }, false},
        {"library name", nullptr, [](CZM_TalvoObject& o) { o.SetLibraryName("Garden"); }, false},
        {"keep proportions", [](CZM_TalvoObject& o) { o.SetKeepAspectRatio(true); },
         [](CZM_TalvoObject& o) { o.SetKeepAspectRatio(false); }, false},
        {"rotate type", nullptr, [](CZM_TalvoObject& o) { o.SetRotateType(CZM_RotateType::Skew); }, false},
        {"permanent group", nullptr, [](CZM_TalvoObject& o) { o.SetPermanentGroup(true); }, false},
        {"gradient line",
         [&gradient](CZM_TalvoObject& o) {
             // The gradient must be in place before the edit, which then only moves its line.
             o.SetFillType(CZM_FillType::Gradient);
             (void)o.SetFillGradient(&gradient, nullptr);
         },
         [](CZM_TalvoObject& o) { o.SetFillGradientRect(0.5, 0.5, 2.0, 1.0); }},
        {"gradient dropped", [&gradient](CZM_TalvoObject& o) { (void)o.SetFillGradient(&gradient, nullptr); },
         [](CZM_TalvoObject& o) { (void)o.SetFillGradient(nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new group and shape for each case, so no value set by one case can hide a change in
        // the next.
        auto group = MakeGroup();
        CZM_TalvoObject* shape = group->AddChild(MakeRect(0, 0, 96, 96));
        if (c.prepare)
            c.prepare(*shape);
        group->ClearModified();
        shape->ClearModified();
        // Comes last, after building and preparing, because those steps may count changes of their
        // own.
        CZM_TalvoObject::ResetChangeCount();
        c.edit(*shape);
        // Reading with true also sets the count back to zero, so the check after the second edit
        // sees that edit alone. Any number but zero will do, as an edit may count more than once.
        EXPECT_NE(CZM_TalvoObject::GetChangeCount(true), 0);
        // A name or a rotate type is saved but not drawn: it counts as a change, yet must not mark
        // the shape or its group as modified.
        EXPECT_EQ(shape->IsModified(), c.looks);
        EXPECT_EQ(group->IsModified(), c.looks) << "the group's thumbnail shows what its member shows";
        c.edit(*shape);
        EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 0) << "set again to the same value";
    }
}
