/*
 * Drives the dropper through PickAt and through mouse events, and judges it by the picks that the
 * fixture's fake workspace logs, not by the paint on the page. Calls() turns that log into a short
 * string and empties it, so a check covers just what happened since the last look; a step that
 * skips it leaves its picks in the next result.
 */
#include "canvas/tools/eyedropper_tool.h"
#include "tool_fixture.h"

namespace {

using marlo::test::CanvasToolTest;

class EyedropperTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Canvas().SelectTool(CZM_ToolKind::Dropper, true);
    }

    /// The fill (F) and stroke (S) calls since the last look, with P for previews and A for
    /// applies, and - where no object was handed over.
    std::string Calls()
    {
        std::string out;
        for (const CZM_FakeWorkspace::Pick& pick : workspace_.picks) {
            out += pick.fill ? 'F' : 'S';
            out += pick.mode == CZM_PickMode::Apply ? 'A' : 'P';
            out += pick.object != nullptr ? "" : "-";
            out += ' ';
        }
        workspace_.picks.clear();
        return out;
    }

    CZM_TalvoToolUI_EyeDropper& Tool()
    {
        // The cast is unchecked: it holds while the dropper that SetUp selected is still the
        // current tool.
        return static_cast<CZM_TalvoToolUI_EyeDropper&>(*Canvas().GetCurrentTool());
    }
};

TEST_F(EyedropperTest, PreviewsWhileHeldAndAppliesOnReleaseWhatTheSampleSettingAsks)
{
    struct Case {
        DropperSample sample;
        const char* pressed;
        const char* released;
    };
    AddRect(1, 1, 3, 3);
    for (const Case& c :
         {Case {DropperSample::FillAndStroke, "FP SP ", "FA SA "}, Case {DropperSample::Fill, "FP ", "FA "},
          Case {DropperSample::Stroke, "SP ", "SA "}}) {
        ThePreferences().dropperSample = c.sample;
        EXPECT_TRUE(Tool().PickAt(2, 2, false));
        EXPECT_EQ(Calls(), c.pressed);
        EXPECT_TRUE(Tool().PickAt(2, 2, true));
        EXPECT_EQ(Calls(), c.released);
    }
    EXPECT_EQ(UndoSteps(), 0);  // the paint applied changed nothing, so no step
}

TEST_F(EyedropperTest, EmptyMatAppliesNothingAndEscapeShowsTheSelectionAgain)
{
    AddRect(1, 1, 3, 3);
    EXPECT_TRUE(Tool().PickAt(6, 6, true));
    EXPECT_EQ(Calls(), "SP- FP- ");
    EXPECT_EQ(Tool().GetPickedObject(), nullptr);

    ThePreferences().dropperSample = DropperSample::Fill;
    Canvas().OnMouseDown(V(2), V(2), 0);
    (void)Calls();
    // The log has been emptied just before, so what the next look shows comes from Escape alone.
    Canvas().OnSpecialKey(CanvasKey::Escape);
    EXPECT_EQ(Calls(), "SP- FP- ");  // whatever the sample setting
    // Escape ended the press, so this release must apply nothing.
    Canvas().OnMouseReleased(V(2), V(2), 0);
    EXPECT_EQ(Calls(), "");
}

}  // namespace
