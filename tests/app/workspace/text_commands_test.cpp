// The text size and Font menu commands beside a canvas tool whose edit is still open: the
// distortion becomes its own step before the text's, so each Undo takes back one of them and
// Redo gives both back.
#include "app/workspace/command_ranges.h"
#include "app/workspace/commands/font_commands.h"
#include "app/workspace/commands/text_commands.h"
#include "canvas/tools/tool_fixture.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/font_lists.h"

#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TextBesideTheCanvasTest : public marlo::test::CanvasToolTest {
protected:
    static void SetUpTestSuite()
    {
        fontDir_ = std::make_unique<marlo::test::TempDir>();
        fontFiles_ = {marlo::test::MakeTestFont(fontDir_->path(), "a.ttf", "Marlo Alpha"),
                      marlo::test::MakeTestFont(fontDir_->path(), "b.ttf", "Marlo Beta")};
    }
    static void TearDownTestSuite()
    {
        fontFiles_.clear();
        fontDir_.reset();
    }

    /// A text "ab" in Marlo Alpha at 1 in, child 0; a square at (6, 6)-(8, 8) in, child 1, whose
    /// top-right corner the distort tool dragged one inch up, keeping the edit open; the text
    /// alone selected.
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        workspace_.GetFontLists().LoadFrom(fontFiles_);
        ASSERT_TRUE(workspace_.GetCurrentTextFormat().SetFromFile(fontFiles_[0]));
        ASSERT_TRUE(workspace_.SetSelectedText(u"ab"));
        Selection().ClearTextEditFlags();
        CZM_TalvoObject* text = Page().GetRoot().GetChild(0);
        ASSERT_NE(CZM_TalvoObjectGroupText::FromObject(text), nullptr);
        CZM_TalvoObject* square = AddRect(6.0, 6.0, 8.0, 8.0);
        Selection().Clear();
        Selection().Add(square, false, false);
        Canvas().SelectTool(CZM_ToolKind::Distort, true);
        Drag(8.0, 6.0, 8.0, 5.0);
        Selection().Clear();
        Selection().Add(text, false, false);
        before_ = UndoSteps();
    }

    // The page's objects are looked up afresh: a whole-page undo puts copies in their place.
    const CZM_TalvoObjectGlyph& FirstGlyph()
    {
        return *CZM_TalvoObjectGroupText::FromObject(Page().GetRoot().GetChild(0))->GetGlyph(0);
    }
    double SquareTop() { return Page().GetRoot().GetChild(1)->GetTop(); }

    /// Undo twice and redo twice around the text edit that `edited` tells apart.
    template <typename Edited> void ExpectTwoSteps(Edited edited)
    {
        EXPECT_EQ(UndoSteps(), before_ + 2);
        ASSERT_TRUE(edited());
        CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();
        ASSERT_TRUE(undo.Undo());
        EXPECT_FALSE(edited());
        EXPECT_NEAR(SquareTop(), 5.0, 0.011) << "the square stays distorted";
        ASSERT_TRUE(undo.Undo());
        EXPECT_NEAR(SquareTop(), 6.0, 1e-9);
        ASSERT_TRUE(undo.Redo());
        EXPECT_NEAR(SquareTop(), 5.0, 0.011);
        EXPECT_FALSE(edited());
        ASSERT_TRUE(undo.Redo());
        EXPECT_TRUE(edited());
    }

    static inline std::unique_ptr<marlo::test::TempDir> fontDir_;
    static inline std::vector<std::filesystem::path> fontFiles_;
    CZM_CommandTable table;
    int before_ = 0;
};

TEST_F(TextBesideTheCanvasTest, ASizeFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    ASSERT_TRUE(RegisterTextCommands(table, workspace_));
    ASSERT_TRUE(table.Dispatch(FourCharCode("mTs2")));
    ExpectTwoSteps([this] { return FirstGlyph().GetSize() == 2.0; });
}

TEST_F(TextBesideTheCanvasTest, AFontFromTheMenuFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    CZM_CommandRanges ranges;
    QMenu menu;
    ASSERT_TRUE(RegisterFontCommands(table, ranges, workspace_, &menu));
    emit menu.aboutToShow();
    ASSERT_TRUE(ranges.Dispatch(CZM_CommandRanges::kFonts + 1));
    ExpectTwoSteps([this] { return FirstGlyph().GetFont().GetName().str() == "Marlo Beta Regular"; });
}

}  // namespace
