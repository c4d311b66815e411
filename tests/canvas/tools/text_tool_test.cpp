// The text tools on a canvas: clicks, typed keys and pasting into the page's text objects.
#include "canvas/tools/text_tool.h"
#include "tool_fixture.h"

#include "document/document.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "ui/dialogs/dialog.h"

#include <string>

namespace {

using marlo::test::CanvasToolTest;

class TextToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        CZM_TalvoTextObjectHooks::Install();
        // The font file lives in this test's own folder, so no face from an earlier test's file
        // may stay cached.
        GetFontFaceCache().Clear();
        const std::filesystem::path font = marlo::test::MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(font.empty());
        ASSERT_TRUE(workspace_.GetCurrentTextFormat().SetFromFile(font));
        Canvas().SelectTool(CZM_ToolKind::Text, true);
        workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Text);
    }

    void Type(std::string_view characters)
    {
        // Sends each byte as its own key press, which is right for ASCII alone. The test with
        // combining marks builds its events itself for that reason.
        for (const char c : characters) {
            CZM_KeyEvent event;
            event.text = std::string(1, c);
            Canvas().OnRawKeyDown(event);
        }
    }

    /// The characters of the page's only text, "\n" for line breaks; "-" without one text.
    std::string PageText()
    {
        // "-" keeps a missing text apart from an empty one, which gives "". The tests that delete
        // the last character depend on the difference.
        if (Page().GetRoot().GetChildCount() != 1) {
            return "-";
        }
        const CZM_TalvoObjectGroupText* text
            = CZM_TalvoObjectGroupText::FromObject(Page().GetRoot().GetChild(0));
        if (text == nullptr) {
            return "-";
        }
        std::string out;
        for (int i = 0; i < text->GetGlyphCount(); ++i) {
            // The glyph code is cut to a char, so the result is meaningful for ASCII texts.
            out.push_back(static_cast<char>(text->GetGlyph(i)->GetCode()));
        }
        return out;
    }

    // Null when the page has no child, several children, or one that is not a text. The page owns
    // the object, so the pointer is good just while the text stays there.
    CZM_TalvoObjectGroupText* OnlyText()
    {
        return Page().GetRoot().GetChildCount() == 1
            ? CZM_TalvoObjectGroupText::FromObject(Page().GetRoot().GetChild(0))
            : nullptr;
    }

    bool Undo() { return workspace_.GetUndoManager()->Undo(); }

    marlo::test::TempDir dir_;
};

TEST_F(TextToolTest, ClickOnTheMatThenTypingMakesOneTextThere)
{
    Click(2, 3);
    EXPECT_TRUE(Canvas().IsBlinking());
    // The tolerance is a little over one pixel (1/96 is about 0.0104 inch), since the click is
    // rounded to whole view points.
    EXPECT_NEAR(workspace_.GetDocument()->GetInsertionPoint().x, 2.0, 0.011);
    EXPECT_NEAR(workspace_.GetDocument()->GetInsertionPoint().y, 3.0, 0.011);
    // The caret rises from the baseline by the text size.
    const CZM_Bounds caret = Canvas().GetRubberBandRect();
    // One inch at zoom 1. The difference is positive because top holds the larger y here.
    EXPECT_NEAR(caret.top - caret.bottom, 96.0, 0.5);

    Type("Hello");
    EXPECT_EQ(PageText(), "Hello");
    CZM_TalvoObjectGroupText* text = OnlyText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCaretIndex(), 5);
    EXPECT_EQ(Canvas().GetToolMode(), CZM_CanvasToolMode::TextEditing);
    const CZM_PointD origin = OriginOf(*text);
    EXPECT_NEAR(origin.x, 2.0, 0.1);
    // y grows downward, so letters standing on the baseline at 3.0 have their top at a smaller y.
    EXPECT_LT(origin.y, 3.0);

    // Each typed character is its own step; undo takes back the last.
    EXPECT_EQ(UndoSteps(), 5);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(PageText(), "Hell");
}

TEST_F(TextToolTest, ReturnBackspaceArrowsAndControlCharacters)
{
    Click(2, 3);
    Type("AB");
    Canvas().OnSpecialKey(CanvasKey::Return);
    Type("a");
    EXPECT_EQ(PageText(), "AB\na");
    // Carriage return and other control characters typed as text insert nothing.
    Type("\r\t");
    EXPECT_EQ(PageText(), "AB\na");

    Canvas().OnSpecialKey(CanvasKey::Backspace);
    EXPECT_EQ(PageText(), "AB\n");
    // After "AB" and the break the caret is at 3. Two steps left put it at 1, before B, so the
    // forward delete takes B and the next letter goes in ahead of the break.
    Canvas().OnSpecialKey(CanvasKey::Left);
    Canvas().OnSpecialKey(CanvasKey::Left);
    EXPECT_EQ(OnlyText()->GetCaretIndex(), 1);
    Canvas().OnSpecialKey(CanvasKey::ForwardDelete);
    EXPECT_EQ(PageText(), "A\n");
    Type("b");
    EXPECT_EQ(PageText(), "Ab\n");

    // Read before the undos below, which lower the position.
    const int steps = UndoSteps();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(PageText(), "A\n");
    ASSERT_TRUE(Undo());
    EXPECT_EQ(PageText(), "AB\n");
    EXPECT_EQ(steps, 7);  // A, B, Return, a, Backspace, Delete, b
}

TEST_F(TextToolTest, ALetterAndItsMarksAreOneStepOfTheArrowsAndOfDelete)
{
    // "e" with an acute and a dot below (U+0301, U+0323), typed after it, then "x".
    Click(2, 3);
    // Each string is one whole character: the two marks take two UTF-8 bytes apiece and must
    // arrive in a single event.
    for (const char* character : {"e", "\xCC\x81", "\xCC\xA3", "x"}) {
        CZM_KeyEvent event;
        event.text = character;
        Canvas().OnRawKeyDown(event);
    }
    CZM_TalvoObjectGroupText* text = OnlyText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetGlyphCount(), 4);
    // The caret starts at 4, after x. Left goes to 3 and then straight to 0, because 1 and 2 lie
    // between the letter and its marks; Right goes back the same way. Up on this single line also
    // goes from 3 to 0.
    const struct {
        int key;
        int caret;
    } steps[] = {{CanvasKey::Left, 3}, {CanvasKey::Left, 0}, {CanvasKey::Right, 3}, {CanvasKey::Right, 4},
                 {CanvasKey::Left, 3}, {CanvasKey::Up, 0},   {CanvasKey::Right, 3}};
    for (const auto& step : steps) {
        Canvas().OnSpecialKey(step.key);
        EXPECT_EQ(text->GetCaretIndex(), step.caret) << "after key " << step.key;
    }

    // Delete takes the letter with its marks, as one step; Backspace a mark alone.
    Canvas().OnSpecialKey(CanvasKey::Left);
    const int before = UndoSteps();
    Canvas().OnSpecialKey(CanvasKey::ForwardDelete);
    EXPECT_EQ(PageText(), "x");
    EXPECT_EQ(UndoSteps(), before + 1);
    ASSERT_TRUE(Undo());
    ASSERT_EQ(text->GetGlyphCount(), 4);
    // Caret 3 is just behind the second mark. Backspace takes glyph 2 alone and leaves e, U+0301
    // and x. The same text pointer is used after the undo, so the test counts on the glyphs coming
    // back in the same object.
    text->SetCaret(3);
    Canvas().OnSpecialKey(CanvasKey::Backspace);
    ASSERT_EQ(text->GetGlyphCount(), 3);
    EXPECT_EQ(text->GetGlyph(1)->GetCode(), 0x0301);
    EXPECT_EQ(text->GetGlyph(2)->GetCode(), u'x');
}

TEST_F(TextToolTest, ArrowKeysWithAShapeSelectedChangeNothing)
{
    CZM_TalvoObject* rect = AddRect(5, 5, 6, 6);
    Selection().Add(rect, false, false);
    // True means that the key was taken, although the shape must not move.
    EXPECT_TRUE(Canvas().OnArrowLeft());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(OriginOf(*rect).x, 5.0);
}

TEST_F(TextToolTest, AClickBesideATextLeftEmptyRemovesItInOneStep)
{
    Click(2, 3);
    Type("A");
    Canvas().OnSpecialKey(CanvasKey::Backspace);
    // Deleting the last letter leaves an empty text object on the page; it goes when the user
    // clicks elsewhere.
    ASSERT_EQ(PageText(), "");
    const int steps = UndoSteps();
    Click(6, 6);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(PageText(), "");
}

TEST_F(TextToolTest, AClickInATextPlacesTheCaretAndADragSelectsCharacters)
{
    Click(2, 3);
    Type("ABBA");
    // Leaves the text first, so the drag below starts a selection afresh. The text has characters
    // and therefore stays on the page.
    Click(6, 6);
    CZM_TalvoObjectGroupText* text = OnlyText();
    ASSERT_NE(text, nullptr);
    const CZM_Bounds box = text->GetTightBox();
    // The box is in document units, while Drag takes inches.
    const double left = box.left / CZM_TalvoObject::kUnitsPerInch;
    const double right = box.right / CZM_TalvoObject::kUnitsPerInch;
    const double middle = (box.top + box.bottom) / 2 / CZM_TalvoObject::kUnitsPerInch;
    const double width = right - left;

    // Were the four letters equally wide, the drag would run from 0.4 to 2.4 letters. The start
    // falls to 0, and the end may be 2 or 3 depending on the real widths.
    Drag(left + width * 0.1, middle, left + width * 0.6, middle);
    int start = 0;
    int end = 0;
    text->GetSelectionRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_GE(end, 2);
    EXPECT_LE(end, 3);
    EXPECT_EQ(text->GetCaretFlag(), true);

    // Typing replaces the selected characters.
    Type("x");
    EXPECT_EQ(PageText().substr(0, 1), "x");
    // The selected letters go and one comes in: an end of 2 leaves "xBA", three characters, and an
    // end of 3 leaves "xA", two.
    EXPECT_EQ(PageText().size(), 4u - end + 1);
}

TEST_F(TextToolTest, DoubleClickOffTextRemovesOnlyAnEmptyText)
{
    CZM_TalvoObject* rect = AddRect(5, 5, 6, 6);
    Selection().Add(rect, false, false);
    // The point (2, 2) is bare mat, well away from the selected rectangle, which must survive.
    EXPECT_TRUE(Canvas().OnDoubleClick(V(2), V(2), 0));
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
}

TEST_F(TextToolTest, EscapeGoesBackToTheArrowTool)
{
    Click(2, 3);
    Canvas().OnSpecialKey(CanvasKey::Escape);
    ASSERT_FALSE(workspace_.selectedTools.empty());
    // The fake workspace records the tools it is asked to select, so the last entry shows where
    // Escape led.
    EXPECT_EQ(workspace_.selectedTools.back(), CZM_ToolKind::Arrow);
}

TEST_F(TextToolTest, PastedTextIsOneUndoStep)
{
    Click(2, 3);
    ASSERT_TRUE(workspace_.SetSelectedText(u"Hello"));
    EXPECT_EQ(PageText(), "Hello");
    // Typing the same word takes five steps; setting it as a whole takes one.
    EXPECT_EQ(UndoSteps(), 1);

    struct Case {
        std::u16string text;
        std::string expected;
    };
    // Each case replaces the whole text left by the one before, so the order counts: the same text
    // again, one that shares the start "Hel", one that contains the old text, and nothing.
    for (const Case& c :
         {Case {u"Hello", "Hello"}, Case {u"Help", "Help"}, Case {u"aHelpb", "aHelpb"}, Case {u"", ""}}) {
        const int before = UndoSteps();
        ASSERT_TRUE(workspace_.SetSelectedText(c.text));
        EXPECT_EQ(PageText(), c.expected);
        // An upper bound, so a replacement that changes nothing may add no step.
        EXPECT_LE(UndoSteps(), before + 1);
    }
    std::string shown;
    ASSERT_TRUE(workspace_.SetSelectedText(u"A b\nc"));
    ASSERT_TRUE(workspace_.GetSelectedText(shown));
    // Read back this way, both the space and the line break appear as underscores.
    EXPECT_EQ(shown, "A_b_c");
    ASSERT_TRUE(Undo());
    // The last case of the loop left an empty text, and one undo returns to it.
    EXPECT_EQ(PageText(), "");
}

TEST_F(TextToolTest, TheVerticalToolTypesVerticalText)
{
    Canvas().SelectTool(CZM_ToolKind::TextVertical, true);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::TextVertical);
    Click(2, 3);
    const CZM_Bounds caret = Canvas().GetRubberBandRect();
    // The caret of vertical text lies across the line, so its width carries the text size.
    EXPECT_NEAR(caret.right - caret.left, 96.0, 0.5);
    Type("AB");
    ASSERT_NE(OnlyText(), nullptr);
    EXPECT_EQ(OnlyText()->GetTextKind(), CZM_TextKind::Vertical);
}

// A press on a vertical text with the straight text tool hands the pointer to the vertical tool,
// which takes the drag: the straight tool holds on to no text, which may be gone (undone, say)
// when its next drag ends.
TEST_F(TextToolTest, APressThatHandsOnToAnotherTextToolKeepsNoText)
{
    Canvas().SelectTool(CZM_ToolKind::TextVertical, true);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::TextVertical);
    Click(2, 3);
    Type("AB");
    ASSERT_NE(OnlyText(), nullptr);
    const CZM_Bounds box = OnlyText()->GetTightBox();
    Canvas().SelectTool(CZM_ToolKind::Text, true);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Text);
    // Taken before the press, because the canvas may have another current tool afterwards.
    auto* tool = dynamic_cast<CZM_TalvoToolUI_Text*>(Canvas().GetCurrentTool());
    ASSERT_NE(tool, nullptr);

    const double x = (box.left + box.right) / 2 / CZM_TalvoObject::kUnitsPerInch;
    const double y = (box.top + box.bottom) / 2 / CZM_TalvoObject::kUnitsPerInch;
    // Forgets earlier requests, so the comparison below sees just what the press asked for.
    workspace_.selectedTools.clear();
    // There is no release: the drag is still open when the straight tool is asked for its text.
    Canvas().OnMouseDown(V(x), V(y), 0);
    EXPECT_EQ(workspace_.selectedTools, std::vector<CZM_ToolKind> {CZM_ToolKind::TextVertical});
    EXPECT_EQ(tool->GetDragText(), nullptr);
}

}  // namespace
