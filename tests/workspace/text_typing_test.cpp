// Typing through the workspace's text host: where a new text starts, the size setting and the
// selected text's characters.
#include "workspace/text_typing.h"

#include "document/document.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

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
