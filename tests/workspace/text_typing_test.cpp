// Typing through the workspace's text host: where a new text starts, the size setting and the
// selected text's characters.
#include "workspace/text_typing.h"

#include "document/document.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "foundation/strings/localization.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class TextTypingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        const std::filesystem::path font = marlo::test::MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(font.empty());
        ASSERT_TRUE(workspace_.GetCurrentTextFormat().SetFromFile(font));
    }

    CZM_TalvoObjectGroupText* OnlyText()
    {
        CZM_TalvoPage& page = *workspace_.GetCurrentPage();
        return page.GetRoot().GetChildCount() == 1
            ? CZM_TalvoObjectGroupText::FromObject(page.GetRoot().GetChild(0))
            : nullptr;
    }

    marlo::test::TempDir dir_;
    CZM_FakeWorkspace workspace_;
};

TEST_F(TextTypingTest, ANewTextStartsBelowTheTopEdgeOfTheMat)
{
    workspace_.SetTextSize(2.0);
    workspace_.GetDocument()->SetInsertionPoint(3.0, 0.5);
    ASSERT_TRUE(workspace_.TypeCharacter('A', CZM_ToolKind::Text));
    EXPECT_NEAR(workspace_.GetDocument()->GetInsertionPoint().y, 2.5, 1e-9);
    ASSERT_NE(OnlyText(), nullptr);
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), 1);

    // The next character joins the text; the point is not moved again.
    ASSERT_TRUE(workspace_.TypeCharacter('B', CZM_ToolKind::Text));
    EXPECT_EQ(OnlyText()->GetGlyphCount(), 2);
    EXPECT_NEAR(workspace_.GetDocument()->GetInsertionPoint().y, 2.5, 1e-9);
}

// A word's letters are one step for Undo; the first letter of a new text, typed straight after
// them, starts a step of its own, so that Undo never takes back words of two texts at once.
TEST_F(TextTypingTest, AWordsLettersJoinOneStepAndANewTextsFirstLetterStartsItsOwn)
{
    CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();
    const auto type = [&](char16_t letter) {
        EXPECT_TRUE(workspace_.TypeCharacter(letter, CZM_ToolKind::Text));
        return undo.GetUndoAction() != nullptr && undo.GetUndoAction()->JoinsPrevious();
    };
    workspace_.GetDocument()->SetInsertionPoint(1.0, 1.0);
    EXPECT_FALSE(type('A'));
    EXPECT_TRUE(type('B'));
    workspace_.GetCurrentPage()->GetSelection().Clear();
    workspace_.GetDocument()->SetInsertionPoint(4.0, 4.0);
    EXPECT_FALSE(type('C'));
    EXPECT_TRUE(type('D'));
    ASSERT_EQ(workspace_.GetCurrentPage()->GetRoot().GetChildCount(), 2);
}

TEST_F(TextTypingTest, SizesAboveZeroAreTakenAndThePanelsHearEveryChange)
{
    const int notices = workspace_.selectionNotices;
    for (const double size : {0.0, -1.0}) {
        workspace_.SetTextSize(size);
        EXPECT_EQ(workspace_.GetCurrentTextFormat().GetSize(), 1.0) << size;
    }
    workspace_.SetTextSize(0.5);
    EXPECT_EQ(workspace_.GetCurrentTextFormat().GetSize(), 0.5);
    EXPECT_EQ(workspace_.selectionNotices, notices + 3);
}

TEST_F(TextTypingTest, SelectedTextNeedsOneSelectedText)
{
    std::string shown = "kept";
    EXPECT_FALSE(workspace_.GetSelectedText(shown));
    EXPECT_EQ(shown, "kept");
    ASSERT_TRUE(workspace_.SetSelectedText(u"ab"));
    ASSERT_TRUE(workspace_.GetSelectedText(shown));
    EXPECT_EQ(shown, "ab");
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), 1);
}

}  // namespace

namespace {

// A text selected with the arrow and typed into after choosing another text tool: the letters
// take the text's own kind and join it in line, as the Text tool would type them.
TEST_F(TextTypingTest, LettersTypedIntoASelectedTextTakeItsKindWhicheverTextToolIsChosen)
{
    workspace_.GetDocument()->SetInsertionPoint(3.0, 3.0);
    ASSERT_TRUE(workspace_.TypeCharacter('a', CZM_ToolKind::Text));
    ASSERT_TRUE(workspace_.TypeCharacter('b', CZM_ToolKind::Text));
    CZM_TalvoObjectGroupText* text = OnlyText();
    ASSERT_NE(text, nullptr);
    const double step = text->GetGlyph(1)->GetLeft() - text->GetGlyph(0)->GetLeft();
    for (const CZM_ToolKind tool :
         {CZM_ToolKind::TextVertical, CZM_ToolKind::TextArch, CZM_ToolKind::TextPath}) {
        text->SetCaret(1);
        ASSERT_TRUE(workspace_.TypeCharacter('b', tool));
        ASSERT_EQ(OnlyText(), text) << static_cast<int>(tool);
        const CZM_TalvoObjectGlyph* typed = text->GetGlyph(1);
        EXPECT_EQ(typed->GetGlyphType(), CZM_GlyphType::Horizontal) << static_cast<int>(tool);
        EXPECT_EQ(typed->GetLine(), 1) << static_cast<int>(tool);
        EXPECT_NEAR(typed->GetLeft() - text->GetGlyph(0)->GetLeft(), step, 1e-6) << static_cast<int>(tool);
        EXPECT_NEAR(typed->GetTop(), text->GetGlyph(text->GetGlyphCount() - 1)->GetTop(), 1e-6)
            << static_cast<int>(tool);
    }
}

}  // namespace

namespace {

std::u16string Characters(const CZM_TalvoObjectGroupText& text)
{
    std::u16string out;
    for (int i = 0; i < text.GetGlyphCount(); ++i)
        out.push_back(static_cast<char16_t>(text.GetGlyph(i)->GetCode()));
    return out;
}

// Text from another program: at the caret of the text being edited, over its selected letters,
// with its line ends and tabs made the text's own; else a text of its own.
TEST_F(TextTypingTest, PastedTextGoesAtTheCaretOfTheEditedTextElseIntoANewOne)
{
    workspace_.GetDocument()->SetInsertionPoint(3.0, 3.0);
    ASSERT_TRUE(workspace_.SetSelectedText(u"aXd"));
    CZM_TalvoObjectGroupText* text = OnlyText();
    ASSERT_NE(text, nullptr);
    text->SetCaretFlag(true);
    text->SetSelection(1, 2);
    const int steps = workspace_.GetUndoManager()->GetPosition();
    ASSERT_TRUE(workspace_.PasteText(u"b\r\nc\td\x01\r"));
    EXPECT_EQ(Characters(*text), u"ab\nc d\nd");
    EXPECT_EQ(text->GetGlyph(3)->GetLine(), 2);
    EXPECT_EQ(text->GetCaretIndex(), 7);
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), steps + 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_EQ(OnlyText(), text);
    EXPECT_EQ(Characters(*text), u"aXd");

    // Nothing the text model holds: no step.
    EXPECT_FALSE(workspace_.PasteText(u"\x01\x02"));
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), steps);

    // The text selected but not being edited stays as it is.
    text->SetCaretFlag(false);
    ASSERT_TRUE(workspace_.PasteText(u"xy"));
    CZM_TalvoPage& page = *workspace_.GetCurrentPage();
    ASSERT_EQ(page.GetRoot().GetChildCount(), 2);
    EXPECT_EQ(Characters(*text), u"aXd");
    const auto* pasted = CZM_TalvoObjectGroupText::FromObject(page.GetRoot().GetChild(1));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Characters(*pasted), u"xy");
    EXPECT_EQ(page.GetSingleSelectedObject(), pasted);
}

// A character that neither the text's font nor any installed font holds (Cherokee, Tibetan, Khmer) is kept
// with its advance but no outline, and the status bar says which: it would otherwise be a blank
// nobody notices until the cut.
TEST_F(TextTypingTest, ACharacterNoInstalledFontHoldsIsKeptAndNamedInTheStatusBar)
{
    ASSERT_TRUE(OpenDefaultLocalization(marlo::test::SourcePath("resources")));
    workspace_.GetDocument()->SetInsertionPoint(3.0, 3.0);
    ASSERT_TRUE(workspace_.TypeCharacter('A', CZM_ToolKind::Text));
    EXPECT_TRUE(workspace_.statusTexts.empty());

    ASSERT_TRUE(workspace_.TypeCharacter(0x13A0, CZM_ToolKind::Text));
    ASSERT_NE(OnlyText(), nullptr);
    ASSERT_EQ(Characters(*OnlyText()), u"A\u13A0");
    const CZM_TalvoObjectGlyph& kept = *OnlyText()->GetGlyph(1);
    EXPECT_TRUE(kept.IsInNoInstalledFont());
    EXPECT_EQ(kept.GetPathList().GetPathCount(), 0);
    EXPECT_GT(kept.GetAdvanceWidth(), 0.0);
    ASSERT_EQ(workspace_.statusTexts.size(), 1u);
    EXPECT_EQ(workspace_.statusTexts.back(),
              "No installed font has the character U+13A0. It is kept in the "
              "text, but is not drawn or cut.");

    // A paste names each such character once, and the first few only.
    OnlyText()->SetCaretFlag(true);
    ASSERT_TRUE(workspace_.PasteText(u"\u0F00\u13A0B\u1780\u0D05\u1781"));
    ASSERT_NE(OnlyText(), nullptr);
    EXPECT_EQ(Characters(*OnlyText()), u"A\u13A0\u0F00\u13A0B\u1780\u0D05\u1781");
    ASSERT_EQ(workspace_.statusTexts.size(), 2u);
    EXPECT_EQ(workspace_.statusTexts.back(),
              "No installed font has the characters U+0F00, U+13A0, U+1780, "
              "\u2026. They are kept in the text, but are not drawn or cut.");
    EXPECT_FALSE(OnlyText()->GetGlyph(4)->IsInNoInstalledFont());
}

// A paste lays its letters out where typing them one by one puts them.
TEST_F(TextTypingTest, APastedTextStandsWhereTheSameLettersTypedStand)
{
    const std::u16string letters = u"Wave\nAVA To\nyo";
    workspace_.GetDocument()->SetInsertionPoint(3.0, 3.0);
    for (const char16_t c : letters)
        ASSERT_TRUE(workspace_.TypeCharacter(c, CZM_ToolKind::Text));
    const CZM_TalvoObjectGroupText* typed = OnlyText();
    ASSERT_NE(typed, nullptr);
    workspace_.GetCurrentPage()->GetSelection().Clear();
    workspace_.GetDocument()->SetInsertionPoint(3.0, 3.0);
    ASSERT_TRUE(workspace_.PasteText(letters));
    const auto* pasted
        = CZM_TalvoObjectGroupText::FromObject(workspace_.GetCurrentPage()->GetRoot().GetChild(1));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(Characters(*pasted), letters);
    for (int i = 0; i < pasted->GetGlyphCount(); ++i) {
        const CZM_Bounds& a = typed->GetGlyph(i)->GetHullBox();
        const CZM_Bounds& b = pasted->GetGlyph(i)->GetHullBox();
        EXPECT_NEAR(a.left, b.left, 1e-9) << i;
        EXPECT_NEAR(a.top, b.top, 1e-9) << i;
        EXPECT_NEAR(a.right, b.right, 1e-9) << i;
        EXPECT_NEAR(a.bottom, b.bottom, 1e-9) << i;
        EXPECT_EQ(typed->GetGlyph(i)->GetLine(), pasted->GetGlyph(i)->GetLine()) << i;
    }
}

// A paste or a set text that makes a new text is one step: its redo gives back the text as the
// step left it, each letter once and in its place, and its undo takes the whole text away again.
TEST_F(TextTypingTest, TheRedoOfANewTextsPasteGivesBackItsLettersOnce)
{
    const std::u16string letters = u"Paste me\nnow";
    const std::function<bool(CZM_FakeWorkspace&)> makers[] = {
        [&](CZM_FakeWorkspace& w) { return w.PasteText(letters); },
        [&](CZM_FakeWorkspace& w) { return w.SetSelectedText(letters); },
    };
    for (const auto& make : makers) {
        workspace_.GetCurrentPage()->GetSelection().Clear();
        workspace_.GetDocument()->SetInsertionPoint(3.0, 3.0);
        ASSERT_TRUE(make(workspace_));
        CZM_TalvoObjectGroupText* made = OnlyText();
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(Characters(*made), letters);
        std::vector<CZM_Bounds> places;
        for (int i = 0; i < made->GetGlyphCount(); ++i)
            places.push_back(made->GetGlyph(i)->GetHullBox());
        CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo.Undo());
            EXPECT_EQ(workspace_.GetCurrentPage()->GetRoot().GetChildCount(), 0);
            ASSERT_TRUE(undo.Redo());
            const CZM_TalvoObjectGroupText* back = OnlyText();
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(Characters(*back), letters) << round;
            for (int i = 0; i < back->GetGlyphCount(); ++i) {
                const CZM_Bounds& box = back->GetGlyph(i)->GetHullBox();
                EXPECT_NEAR(box.left, places[i].left, 1e-9) << round << " " << i;
                EXPECT_NEAR(box.top, places[i].top, 1e-9) << round << " " << i;
                EXPECT_NEAR(box.right, places[i].right, 1e-9) << round << " " << i;
                EXPECT_EQ(back->GetGlyph(i)->GetLine(), i < 9 ? 1 : 2) << round << " " << i;
            }
        }
        ASSERT_TRUE(undo.Undo());
    }
}

}  // namespace
