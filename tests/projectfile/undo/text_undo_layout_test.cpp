// Typing and deleting in a text, undone and redone through the real undo action, whose items go
// through the project codec and back.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/text_fixtures.h"
#include "projectfile/undo/undo_action_talvo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives single undo actions by hand, without the undo manager: a text is typed through the page,
// an action is begun, edited under and finished, then undone and redone. Each state is compared as
// a string that lists every glyph's code, line and place, so lost glyphs, wrong breaks and shifted
// lines all show as a difference. The fixture swaps in the real text hooks for the length of a
// test and puts the former ones back afterwards.
class TextUndoLayoutTest : public marlo::test::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // Both pointers are read before Install, since TearDown must put back what stood there
        // before this test.
        previous_ = CZM_TalvoPage::GetTextHooks();
        previousPoint_ = CZM_TalvoTextInsertionPoint::Installed();
        CZM_TalvoTextObjectHooks::Install();
        ASSERT_TRUE(document_.AppendPage(document_.CreatePage()));
    }
    void TearDown() override
    {
        CZM_TalvoPage::SetTextHooks(previous_);
        CZM_TalvoTextInsertionPoint::Install(previousPoint_);
    }

    CZM_TalvoPage& Page() { return *document_.GetCurrentPage(); }
    // Looked up anew at each call, so a caller holds no pointer across an undo or redo that may
    // rebuild the text.
    CZM_TalvoObjectGroupText* Text()
    {
        return CZM_TalvoObjectGroupText::FromObject(Page().GetRoot().GetChild(0));
    }

    /// Characters, lines and places of the text, rounded.
    std::string Layout()
    {
        std::string out;
        CZM_TalvoObjectGroupText* text = Text();
        for (int i = 0; text && i < text->GetGlyphCount(); ++i) {
            const CZM_TalvoObjectGlyph& g = *text->GetGlyph(i);
            out += std::to_string(g.GetCode()) + "@" + std::to_string(g.GetLine()) + ":"
                + std::to_string(std::lround(g.GetLeft() * 1000)) + ","
                + std::to_string(std::lround(g.GetTop() * 1000)) + " ";
        }
        return out;
    }

    // Call this before the edit, because the undo snapshot must hold the state to return to. The
    // edit then records its items in the returned action.
    std::unique_ptr<CZM_UndoAction_Talvo> Begin(std::string_view name)
    {
        auto action
            = std::make_unique<CZM_UndoAction_Talvo>(document_, name, CZM_FilePath(dir_.path().string()), 0);
        EXPECT_TRUE(action->SaveUndoSnapshot(CZM_UndoMode::Items));
        return action;
    }
    // Call this once the edit is done and before the first Undo: the redo snapshot is the state
    // that the edit left.
    void Finish(CZM_UndoAction_Talvo& action)
    {
        ASSERT_TRUE(action.SaveRedoSnapshot(CZM_UndoMode::Items));
        ASSERT_TRUE(action.FinishItems());
        ASSERT_TRUE(action.Commit());
    }

    CZM_TalvoDocument document_;
    CZM_TalvoTextHooks* previous_ = nullptr;
    CZM_TalvoTextInsertionPoint* previousPoint_ = nullptr;
};

TEST_F(TextUndoLayoutTest, DeletingABreakUndoesToTheSameLines)
{
    // The null action leaves these letters unrecorded, so undoing the deletion cannot take them
    // away too.
    for (const char c : std::string_view("AB\nBA"))
        ASSERT_TRUE(Page().AddLayer(Glyph(static_cast<std::uint8_t>(c)), CZM_LayerFlags::None, nullptr));
    const std::string typed = Layout();

    auto deletion = Begin("Delete");
    // The break is glyph 2, so with the caret at 3 the backward deletion removes it and joins the
    // two lines into ABBA.
    Text()->SetCaret(3);
    ASSERT_TRUE(Page().DeleteInSelectedText(true, deletion.get()));
    Finish(*deletion);
    const std::string joined = Layout();
    // Without a visible change here, the comparisons after undo and redo would prove nothing.
    ASSERT_NE(joined, typed);

    ASSERT_TRUE(deletion->Undo());
    EXPECT_EQ(Layout(), typed);
    ASSERT_TRUE(deletion->Redo());
    EXPECT_EQ(Layout(), joined);
}

TEST_F(TextUndoLayoutTest, TypingOverASelectionUndoesToTheOldGlyphs)
{
    for (const char c : std::string_view("ABBA"))
        ASSERT_TRUE(Page().AddLayer(Glyph(static_cast<std::uint8_t>(c)), CZM_LayerFlags::None, nullptr));
    const std::string before = Layout();

    auto typing = Begin("Typing");
    // The end is exclusive: glyphs 1 and 2 go and one letter comes in, so 4 - 2 + 1 leaves the 3
    // glyphs checked below.
    Text()->SetSelection(1, 3);
    ASSERT_TRUE(Page().AddLayer(Glyph('a'), CZM_LayerFlags::None, typing.get()));
    EXPECT_TRUE(typing->IsTyping());
    Finish(*typing);
    const std::string after = Layout();
    ASSERT_EQ(Text()->GetGlyphCount(), 3);

    ASSERT_TRUE(typing->Undo());
    EXPECT_EQ(Layout(), before);
    ASSERT_TRUE(typing->Redo());
    EXPECT_EQ(Layout(), after);
}

// Steps of many glyphs (a paste, a long selection deleted) are undone and redone a glyph at a
// time with the text's layout held, and laid out once: each end must stand as the edit left it,
// lines, alignment and the text's box included.
TEST_F(TextUndoLayoutTest, StepsOfManyGlyphsUndoToTheSameLayout)
{
    // Hull box sides in whole units, a check beside Layout, which holds glyph places only.
    const auto box = [this] {
        const CZM_Bounds& b = Text()->GetHullBox();
        return std::to_string(std::lround(b.left)) + "," + std::to_string(std::lround(b.top)) + ","
            + std::to_string(std::lround(b.right)) + "," + std::to_string(std::lround(b.bottom));
    };
    // Centred and right-aligned lines start at places that depend on their width, so they show a
    // layout that was not redone after the last glyph.
    for (const CZM_TextJustification justification :
         {CZM_TextJustification::Left, CZM_TextJustification::Centre, CZM_TextJustification::Right}) {
        SCOPED_TRACE(static_cast<int>(justification));
        // Each round starts from an empty page, so the first letter makes a new text.
        Page().RemoveAllLayers();
        for (const char c : std::string_view("BA\nAB"))
            ASSERT_TRUE(Page().AddLayer(Glyph(static_cast<std::uint8_t>(c)), CZM_LayerFlags::None, nullptr));
        Text()->SetJustification(justification);
        const std::string before = Layout();
        const std::string boxBefore = box();

        // Typed into the middle of the first line, breaks and all, then at the end.
        auto typing = Begin("Typing");
        Text()->SetCaret(1);
        for (const char c : std::string_view("ABBA\nAAB\nBBBBBB"))
            ASSERT_TRUE(
                Page().AddLayer(Glyph(static_cast<std::uint8_t>(c)), CZM_LayerFlags::None, typing.get()));
        // The text now has 5 + 15 = 20 glyphs, and the 9 typed here make 29.
        Text()->SetCaret(Text()->GetGlyphCount());
        for (const char c : std::string_view("\nABBAABBA"))
            ASSERT_TRUE(
                Page().AddLayer(Glyph(static_cast<std::uint8_t>(c)), CZM_LayerFlags::None, typing.get()));
        Finish(*typing);
        const std::string typed = Layout();
        const std::string boxTyped = box();

        // A selection over three lines deleted.
        auto deletion = Begin("Delete");
        // Removes glyphs 3 to 15, 13 in all with two breaks among them, which leaves 16 and joins
        // the first line to the end of the third as BABA.
        Text()->SetSelection(3, 16);
        ASSERT_TRUE(Page().DeleteInSelectedText(true, deletion.get()));
        Finish(*deletion);
        const std::string deleted = Layout();
        ASSERT_NE(deleted, typed);

        // The later step is undone first and redone last, so each action meets the text as it
        // stood at that end of its own edit.
        ASSERT_TRUE(deletion->Undo());
        EXPECT_EQ(Layout(), typed);
        EXPECT_EQ(box(), boxTyped);
        ASSERT_TRUE(typing->Undo());
        EXPECT_EQ(Layout(), before);
        EXPECT_EQ(box(), boxBefore);
        ASSERT_TRUE(typing->Redo());
        EXPECT_EQ(Layout(), typed);
        EXPECT_EQ(box(), boxTyped);
        ASSERT_TRUE(deletion->Redo());
        EXPECT_EQ(Layout(), deleted);
    }
}

}  // namespace
