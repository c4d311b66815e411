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

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kSizeTwo = FourCharCode("mTs2");

// A size chosen from the menu while a distortion is still open on the canvas: the distortion is
// its own step before the size's, so each Undo takes back one of them and Redo gives both back.
class TextSizeBesideTheCanvasTest : public marlo::test::CanvasToolTest {
protected:
    static void SetUpTestSuite()
    {
        fontDir_ = std::make_unique<marlo::test::TempDir>();
        fontFiles_ = {marlo::test::MakeTestFont(fontDir_->path(), "a.ttf", "Marlo Alpha")};
    }
    static void TearDownTestSuite() { fontDir_.reset(); }

    void SetUp() override
    {
        CanvasToolTest::SetUp();
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        workspace_.GetFontLists().LoadFrom(fontFiles_);
        ASSERT_TRUE(workspace_.GetCurrentTextFormat().SetFromFile(fontFiles_[0]));
        ASSERT_TRUE(RegisterTextCommands(table, workspace_));
    }

    // The page's objects are looked up afresh: a whole-page undo puts copies in their place.
    double GlyphSize()
    {
        return CZM_TalvoObjectGroupText::FromObject(Page().GetRoot().GetChild(0))->GetGlyph(0)->GetSize();
    }
    double RectTop() { return Page().GetRoot().GetChild(1)->GetTop(); }

    static inline std::unique_ptr<marlo::test::TempDir> fontDir_;
    static inline std::vector<std::filesystem::path> fontFiles_;
    CZM_CommandTable table;
};

TEST_F(TextSizeBesideTheCanvasTest, TheSizeFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    ASSERT_TRUE(workspace_.SetSelectedText(u"ab"));
    Selection().ClearTextEditFlags();
    CZM_TalvoObject* text = Page().GetRoot().GetChild(0);
    ASSERT_NE(CZM_TalvoObjectGroupText::FromObject(text), nullptr);
    ASSERT_DOUBLE_EQ(GlyphSize(), 1.0);
    CZM_TalvoObject* rect = AddRect(6.0, 6.0, 8.0, 8.0);
    const int before = UndoSteps();

    Selection().Clear();
    Selection().Add(rect, false, false);
    Canvas().SelectTool(CZM_ToolKind::Distort, true);
    Drag(8.0, 6.0, 8.0, 5.0);  // the top-right corner one inch up
    Selection().Clear();
    Selection().Add(text, false, false);
    ASSERT_TRUE(table.Dispatch(kSizeTwo));
    EXPECT_EQ(UndoSteps(), before + 2);
    EXPECT_DOUBLE_EQ(GlyphSize(), 2.0);

    CZM_UndoManager_Talvo& undo = *workspace_.GetUndoManager();
    ASSERT_TRUE(undo.Undo());
    EXPECT_DOUBLE_EQ(GlyphSize(), 1.0);
    EXPECT_NEAR(RectTop(), 5.0, 0.011) << "the shape stays distorted";
    ASSERT_TRUE(undo.Undo());
    EXPECT_NEAR(RectTop(), 6.0, 1e-9);
    ASSERT_TRUE(undo.Redo());
    EXPECT_NEAR(RectTop(), 5.0, 0.011);
    EXPECT_DOUBLE_EQ(GlyphSize(), 1.0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_DOUBLE_EQ(GlyphSize(), 2.0);
}

}  // namespace
