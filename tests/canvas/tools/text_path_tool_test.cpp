// The text-on-a-path tool: a click on an outline places the insertion point on it, typing lays
// a text along it, and its option section moves where the text starts.
#include "canvas/optionbar/footer_section_tool_text_path.h"
#include "canvas/tools/text_path_tool.h"
#include "tool_fixture.h"

#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/selection/path_text_group.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_group_text.h"
#include "objects/text/object_path.h"
#include "objects/text/test_fonts.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

namespace {

using marlo::test::CanvasToolTest;

class TextPathToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        CZM_TalvoTextObjectHooks::Install();
        CZM_TalvoObjectOperations::Install();
        // Each test makes its font in its own temporary folder, so faces cached from an earlier
        // test's file are dropped first.
        GetFontFaceCache().Clear();
        const std::filesystem::path font = marlo::test::MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(font.empty());
        ASSERT_TRUE(workspace_.GetCurrentTextFormat().SetFromFile(font));
        // The canvas's active tool and the tool recorded in the document are set by separate
        // calls, and both must name the same tool here.
        Canvas().SelectTool(CZM_ToolKind::TextPath, true);
        workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::TextPath);
    }

    void Type(std::string_view characters)
    {
        // One key event goes out per byte, so this helper suits ASCII; a multi-byte UTF-8
        // character would arrive in pieces.
        for (const char c : characters) {
            CZM_KeyEvent event;
            event.text = std::string(1, c);
            Canvas().OnRawKeyDown(event);
        }
    }

    marlo::test::TempDir dir_;
};

TEST_F(TextPathToolTest, AClickOnAnOutlineStartsTheTextThereAndTypingLaysItAlongIt)
{
    CZM_TalvoObject* rect = AddRect(1, 1, 3, 2);
    // The middle of the top edge, one inch along the outline from its first corner: the tool's
    // cursor points 8 pixels below and right of the pointer.
    Click(2 - 8.0 / 96, 1 - 8.0 / 96);
    EXPECT_TRUE(Canvas().IsBlinking());
    // The click lands on view point (272, 176). With the cursor's 8 pixels that is (280, 184), and
    // taking off the origin of 88 leaves 192 and 96 pixels, or 2 and 1 inches.
    EXPECT_NEAR(workspace_.GetDocument()->GetInsertionPoint().x, 2.0, 0.02);
    EXPECT_NEAR(workspace_.GetDocument()->GetInsertionPoint().y, 1.0, 0.02);
    ASSERT_NE(rect->GetLinkedPathObject(), nullptr);
    // The outline starts at the corner (1, 1) and runs right, so x = 2 lies one inch along it, or
    // 96 units.
    EXPECT_NEAR(static_cast<CZM_TalvoObjectPath*>(rect->GetLinkedPathObject())->GetStartLength(), 96.0, 2.0);
    EXPECT_EQ(UndoSteps(), 0);  // nothing is made until a character is typed

    Type("AB");
    // The outline and its new text are gathered in one group, so the page still has a single
    // child.
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1);
    CZM_TalvoObject* pair = Page().GetRoot().GetChild(0);
    ASSERT_TRUE(IsTextOnPathGroup(*pair));
    const CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(TextOfPathGroup(*pair));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetGlyphCount(), 2);
    EXPECT_NEAR(Selection().GetTextPathOffset(), 96.0, 2.0);

    // The section shows the start and moves it, one undo step.
    CZM_TalvoFooterSectionUI_ToolTextPath section(workspace_);
    ASSERT_TRUE(section.CreatePaneDetached("IDD_FOOTER_TOOL_TEXTPATH4", FourCharCode("vFtn"), 2990));
    // Hands the selection to the section so that the field is filled from it: 96 units read as 1.0
    // inch.
    section.OnTextOptionChanged(&Selection());
    EXPECT_NE(section.OffsetField().GetFullText().find("1.0"), std::string::npos)
        << section.OffsetField().GetFullText();
    const int steps = UndoSteps();
    section.OffsetField().SetText("0.5", false);
    section.OnFocusChange(0, FourCharCode("eOff"));
    // 0.5 inch x 96 units is 48.
    EXPECT_NEAR(Selection().GetTextPathOffset(), 48.0, 1e-6);
    EXPECT_EQ(UndoSteps(), steps + 1);

    bool warned = false;
    // The answer is set up before the focus change, because the warning is modal and would
    // otherwise wait for a user.
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        warned = true;
        d.Click(CommonCommand::Ok);
    });
    section.OffsetField().SetText("-1", false);
    section.OnFocusChange(0, FourCharCode("eOff"));
    EXPECT_TRUE(warned);
    // The refused -1 leaves the offset of the last good entry and adds no undo step.
    EXPECT_NEAR(Selection().GetTextPathOffset(), 48.0, 1e-6);
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(TextPathToolTest, AClickOnEmptyMatSaysWhatTheToolNeeds)
{
    bool told = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        told = true;
        d.Click(CommonCommand::Ok);
    });
    Click(6, 6);
    EXPECT_TRUE(told);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(TextPathToolTest, AHiddenOrLockedOutlineTakesNoText)
{
    for (const bool hide : {true, false}) {
        // Clears the rectangle of the previous pass, which lay in the same place and could take
        // the click instead.
        Page().RemoveAllLayers();
        CZM_TalvoObject* rect = AddRect(1, 1, 3, 2);
        if (hide) {
            rect->SetVisible(false);
        } else {
            rect->SetLocked(true);
        }
        bool told = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            told = true;
            d.Click(CommonCommand::Ok);
        });
        // This is the point that starts a text in the first test, so a refusal here comes from the
        // hidden or locked state and not from a missed outline.
        Click(2 - 8.0 / 96, 1 - 8.0 / 96);
        EXPECT_TRUE(told) << (hide ? "hidden" : "locked");
        EXPECT_EQ(rect->GetLinkedPathObject(), nullptr) << (hide ? "hidden" : "locked");
    }
}

}  // namespace
