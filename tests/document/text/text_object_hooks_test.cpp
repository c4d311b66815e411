/*
 * Types letters onto a test page as glyph layers and checks what the installed text hooks make of
 * them: straight, arc and path texts. A glyph goes in through AddLayer, the hooks start a text or
 * extend the selected one, and the page's selection leads back to it. Tests then change the text
 * through the selection and read the result from glyphs, undo records or page boxes. Since typing
 * goes by what is selected, the order of clearing, selecting and typing matters.
 */
#include "document/document_fixtures.h"
#include "document/operations/object_operation_hooks.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "objects/text/text_fixtures.h"
#include "objects/text/text_format.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::RecordingUndo;

class TextHooksTest : public marlo::test::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // Both globals are read before Install runs; read afterwards, they could already hold what
        // it put in place, and TearDown would restore the wrong ones.
        previous_ = CZM_TalvoPage::GetTextHooks();
        previousPoint_ = CZM_TalvoTextInsertionPoint::Installed();
        hooks_ = &CZM_TalvoTextObjectHooks::Install();
    }
    void TearDown() override
    {
        CZM_TalvoPage::SetTextHooks(previous_);
        CZM_TalvoTextInsertionPoint::Install(previousPoint_);
    }
    // Sends each character to the page as its own glyph layer, a line break included, then takes
    // the text from the selection. The result therefore depends on typing leaving that text as the
    // single selected one; callers check it for null before using it.
    CZM_TalvoObjectGroupText* TypeOnPage(std::string_view characters,
                                         CZM_GlyphType type = CZM_GlyphType::Horizontal,
                                         CZM_TalvoUndoRecorder* undo = nullptr)
    {
        for (const char c : characters)
            EXPECT_TRUE(f_.page().AddLayer(Glyph(static_cast<std::uint8_t>(c), 1.0, type),
                                           CZM_LayerFlags::None, undo));
        return CZM_TalvoObjectGroupText::FromObject(f_.page().GetSelection().GetSingleText());
    }

    PageFixture f_;
    CZM_TalvoTextHooks* previous_ = nullptr;
    CZM_TalvoTextInsertionPoint* previousPoint_ = nullptr;
    CZM_TalvoTextObjectHooks* hooks_ = nullptr;
};

TEST_F(TextHooksTest, TypingOnAPageMakesOneTextAtTheInsertionPoint)
{
    f_.document.SetInsertionPoint(1.0, 2.0);
    RecordingUndo undo;
    CZM_TalvoObjectGroupText* text = TypeOnPage("AB", CZM_GlyphType::Horizontal, &undo);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(f_.page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(text->GetGlyphCount(), 2);
    EXPECT_EQ(std::string_view(text->GetName()), "AB");
    EXPECT_NEAR(text->GetLeft(), 1.0, 1e-9);
    // The first letter creates the text, so undo gets an added object; the second joins it, so
    // undo gets a glyph. rfind from position 0 matches only at the start, which makes it a prefix
    // test.
    ASSERT_EQ(undo.items.size(), 2u);
    EXPECT_EQ(undo.items[0].rfind("add:", 0), 0u);
    EXPECT_EQ(undo.items[1].rfind("glyph:", 0), 0u);

    // Backspace moves the document's insertion point back by the glyph's advance.
    const CZM_PointD before = f_.document.GetInsertionPoint();
    RecordingUndo backspace;
    EXPECT_TRUE(f_.page().DeleteInSelectedText(true, &backspace));
    EXPECT_EQ(text->GetGlyphCount(), 1);
    ASSERT_EQ(backspace.keptObjects.size(), 1u);  // the deleted glyph can come back
    // The insertion point stood after the B, whose advance is 0.7 here, so x falls by that amount.
    EXPECT_NEAR(f_.document.GetInsertionPoint().x, before.x - 0.7, 1e-12);

    // Typing over a selection hands the replaced glyph to undo.
    text->SelectAll();
    RecordingUndo replace;
    TypeOnPage("B", CZM_GlyphType::Horizontal, &replace);
    EXPECT_EQ(text->GetGlyph(0)->GetCode(), 'B');
    ASSERT_EQ(replace.keptObjects.size(), 1u);
    EXPECT_EQ(static_cast<CZM_TalvoObjectGlyph&>(*replace.keptObjects[0]).GetCode(), 'A');
}

TEST_F(TextHooksTest, TheSelectionsTextSettingsReachTheText)
{
    CZM_TalvoObjectGroupText* text = TypeOnPage("AB\nA");
    ASSERT_NE(text, nullptr);
    CZM_TalvoSelection& selection = f_.page().GetSelection();
    selection.SetFontSize(2.0, true, nullptr);
    for (int i = 0; i < text->GetGlyphCount(); ++i)
        EXPECT_EQ(text->GetGlyph(i)->GetSize(), 2.0);
    selection.SetLineSpacing(0.5, nullptr);
    EXPECT_EQ(text->GetLineSpacing(), 0.5);
    selection.SetJustification(static_cast<int>(CZM_TextJustification::Right));
    EXPECT_EQ(text->GetJustification(), CZM_TextJustification::Right);
    // The range 0 to 1 covers the first glyph alone. With the flag false, tracking changes just
    // there: glyph 0 goes to 1.5 and glyph 1 keeps 1.0.
    text->SetSelection(0, 1);
    selection.SetTracking(1.5, false, nullptr);
    EXPECT_EQ(text->GetGlyph(0)->GetTracking(), 1.5);
    EXPECT_EQ(text->GetGlyph(1)->GetTracking(), 1.0);

    CZM_TalvoTextFormat format;
    // Read over the whole text, tracking is 1.5 on one glyph and 1.0 on another, hence mixed,
    // while the size is 2.0 throughout.
    selection.GetTextFormat(format, true);
    EXPECT_EQ(format.GetSize(), 2.0);
    EXPECT_TRUE(format.IsMixed(CZM_TextFormatValue::Tracking));
    EXPECT_EQ(format.GetJustification(), CZM_TextJustification::Right);
    // The same format object is filled again, so this read must also clear the mixed mark left by
    // the first one.
    selection.GetTextFormat(format, false);
    EXPECT_FALSE(format.IsMixed(CZM_TextFormatValue::Tracking));
    EXPECT_EQ(format.GetTracking(), 1.5);

    text->SetCaretFlag(true);
    selection.ClearTextEditFlags();
    EXPECT_FALSE(text->GetCaretFlag());
}

TEST_F(TextHooksTest, ArcAndPathTextsComeFromTheirGlyphTypes)
{
    // A new arc text takes its radius from these defaults when its first letter is typed, so they
    // are set beforehand.
    hooks_->SetArcDefaults(3.0, CZM_ArchType::InsideBottom);
    auto* arc = dynamic_cast<CZM_TalvoObjectGroupTextArch*>(TypeOnPage("AB", CZM_GlyphType::OnArc));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetRadius(), 3.0);
    CZM_TalvoSelection& selection = f_.page().GetSelection();
    EXPECT_EQ(selection.GetArcRadius(), 3.0);
    EXPECT_TRUE(selection.SetArcRadius(4.0, nullptr));
    EXPECT_EQ(arc->GetRadius(), 4.0);
    // A zero radius is refused, whereas an angle beyond a full turn is accepted and wrapped: 370 -
    // 360 = 10.
    EXPECT_FALSE(selection.SetArcRadius(0.0, nullptr));
    EXPECT_TRUE(selection.SetArcAngle(370, nullptr));
    EXPECT_EQ(arc->GetAngle(), 10);

    // Text on a path needs a single selected object with one outline.
    selection.Clear();
    EXPECT_FALSE(f_.page().AddLayer(Glyph('A', 1.0, CZM_GlyphType::OnPath), CZM_LayerFlags::None, nullptr));
    CZM_TalvoObject* rect = f_.Add(MakeRectInches(0, 0, 2, 1));
    selection.Add(rect, false, false);
    ASSERT_TRUE(f_.page().AddLayer(Glyph('A', 1.0, CZM_GlyphType::OnPath), CZM_LayerFlags::None, nullptr));
    // Grouping the pair belongs to the object operations, not installed here: the text stands
    // beside its path object, linked to its baseline.
    auto* onPath = dynamic_cast<CZM_TalvoObjectGroupTextPath*>(f_.page().GetRoot().GetChild(2));
    // Index 2 follows the arc text at 0 and the rectangle at 1. The cast gives null if the child
    // there is of another type.
    ASSERT_NE(onPath, nullptr);
    EXPECT_EQ(onPath->GetGlyphCount(), 1);
    EXPECT_EQ(onPath->GetPathLink(), rect->GetLinkedPathObject());
    EXPECT_TRUE(onPath->SetPathOffset(20.0));
    EXPECT_EQ(hooks_->GetPathOffset(*onPath), 20.0);
}

}  // namespace

namespace {

// A baseline left from an earlier text goes stale once its outline moves (the text was deleted,
// then the shape was aligned): a new text follows the outline where it stands.
TEST_F(TextHooksTest, ANewTextOnAPathFollowsItsOutlineWhereItStandsNow)
{
    CZM_TalvoObject* rect = f_.Add(MakeRectInches(0, 0, 2, 1));
    // The baseline is made while the rectangle is still at the origin, so the move below leaves it
    // behind by 3 in x and 1 in y.
    ASSERT_TRUE(rect->CreatePathObject(false));
    rect->Translate(3.0, 1.0, CZM_TransformFlags::Store);
    rect->ReapplyTransform(CZM_TransformFlags::None);

    const auto text = hooks_->CreateText(CZM_TextKind::OnPath, rect);
    ASSERT_NE(text, nullptr);
    const auto* baseline = static_cast<const CZM_TalvoObjectPath*>(rect->GetLinkedPathObject());
    // The linked object is fetched after CreateText, so a refreshed baseline passes as well as a
    // newly made one.
    EXPECT_EQ(text->GetPathLink(), baseline);
    const CZM_TalvoPathList& drawn = rect->GetPathList();
    ASSERT_EQ(baseline->GetPathList().GetPathCount(), 1);
    // The rectangle was only translated, so a stale baseline would be off by the same amount at
    // each node; comparing the first is enough.
    EXPECT_DOUBLE_EQ(baseline->GetPathList().GetPath(0)->GetNode(0)->x, drawn.GetPath(0)->GetNode(0)->x);
    EXPECT_DOUBLE_EQ(baseline->GetPathList().GetPath(0)->GetNode(0)->y, drawn.GetPath(0)->GetNode(0)->y);
}

}  // namespace

namespace {

// The first letter typed on a path makes the text and its path one group; the letters typed
// next follow it.
TEST_F(TextHooksTest, LettersTypedOnAPathFollowTheFirst)
{
    // Installs the object operations for this test alone, since they do the grouping. The
    // destructor also runs when an ASSERT returns early, and it runs before TearDown.
    struct Grouping {
        Grouping() { (void)CZM_TalvoObjectOperations::Install(); }
        ~Grouping() { CZM_TalvoPage::SetOperationHooks(nullptr); }
    } grouping;
    CZM_TalvoObject* rect = f_.Add(MakeRectInches(0, 0, 2, 1));
    f_.page().GetSelection().Add(rect, false, false);
    // The selection made above serves the first letter; A and B have to find the text that by then
    // sits inside the group.
    for (const char c : std::string_view("MAB"))
        ASSERT_TRUE(f_.page().AddLayer(Glyph(static_cast<std::uint8_t>(c), 1.0, CZM_GlyphType::OnPath),
                                       CZM_LayerFlags::None, nullptr));
    const CZM_TalvoObject* group = f_.page().GetRoot().GetChild(0);
    ASSERT_EQ(group->GetKind(), CZM_ObjectKind::GroupPath);
    const auto* text = CZM_TalvoObjectGroupText::FromObject(group->GetChild(1));
    ASSERT_NE(text, nullptr);
    std::string typed;
    for (int i = 0; i < text->GetGlyphCount(); ++i)
        typed += static_cast<char>(text->GetGlyph(i)->GetCode());
    EXPECT_EQ(typed, "MAB");
}

}  // namespace

TEST_F(TextHooksTest, ATextChangedOnAPageLeavesThePageTheBoxesOfAllItsObjects)
{
    // A square and, right of it and below it, two lines of text that hold the page's right side
    // and its bottom: each setting lays the letters out again one by one, and the page must end
    // with the union of its objects' boxes whether the text shrinks from those sides or grows.
    CZM_TalvoFont bold;
    ASSERT_TRUE(bold.Assign(font_));
    bold.SetBold(true);
    const struct {
        const char* name;
        std::function<void(CZM_TalvoSelection&)> change;
    } changes[] = {
        {"a smaller size", [](CZM_TalvoSelection& s) { s.SetFontSize(0.5, true, nullptr); }},
        {"a larger size", [](CZM_TalvoSelection& s) { s.SetFontSize(2.0, true, nullptr); }},
        {"closer lines", [](CZM_TalvoSelection& s) { s.SetLineSpacing(0.4, nullptr); }},
        {"wider letters", [](CZM_TalvoSelection& s) { s.SetCharWidth(1.6, true, nullptr); }},
        {"bold", [&bold](CZM_TalvoSelection& s) { (void)s.SetFont(bold, nullptr, nullptr, true, nullptr); }},
    };
    for (const auto& each : changes) {
        SCOPED_TRACE(each.name);
        f_.page().GetSelection().Clear();
        // Each case starts from an empty page. A refused delete ends the test through ASSERT
        // instead of looping for ever.
        while (f_.page().GetRoot().HasChildren())
            ASSERT_TRUE(f_.page().DeleteLayer(f_.page().GetRoot().GetChild(0), nullptr));
        ASSERT_TRUE(f_.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, nullptr));
        f_.page().GetSelection().Clear();
        // Starting at 1.5 in both directions keeps the text clear of the 1 in square, so the text
        // alone sets the page's right and bottom sides.
        f_.document.SetInsertionPoint(1.5, 1.5);
        CZM_TalvoObjectGroupText* text = TypeOnPage("AB\nA");
        ASSERT_NE(text, nullptr);
        const CZM_TalvoObject& root = f_.page().GetRoot();
        // Unless the text holds the right side before the change, a page box that failed to shrink
        // would go unnoticed.
        ASSERT_EQ(root.GetHullBox().right, text->GetHullBox().right);
        each.change(f_.page().GetSelection());
        // The expected boxes are built afresh from the square and the changed text. Hull and tight
        // boxes are united separately because either could go stale alone.
        CZM_Bounds hull = root.GetChild(0)->GetHullBox();
        CZM_Bounds tight = root.GetChild(0)->GetTightBox();
        hull.Unite(text->GetHullBox());
        tight.Unite(text->GetTightBox());
        EXPECT_EQ(root.GetHullBox(), hull);
        EXPECT_EQ(root.GetTightBox(), tight);
    }
}
