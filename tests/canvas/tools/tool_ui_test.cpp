/*
 * Checks what a canvas tool does by default, through two small tools built straight on the
 * fixture's canvas. One counts the calls it receives and the other overrides nothing, so its
 * answers are those of the base class. A last test selects all layers through the canvas.
 */
#include "canvas/tools/tool_ui.h"
#include "tool_fixture.h"

namespace {

using marlo::test::CanvasToolTest;

/// A tool that counts its last releases and deletes forward.
class CountingTool final : public CZM_TalvoToolUI {
public:
    using CZM_TalvoToolUI::CZM_TalvoToolUI;
    CZM_TalvoToolUI* OnLastRelease() override
    {
        ++lastReleases;
        return this;
    }
    bool OnForwardDelete() override
    {
        ++deletes;
        return true;
    }
    int lastReleases = 0;
    int deletes = 0;
};

/// A tool with nothing of its own.
class PlainTool final : public CZM_TalvoToolUI {
public:
    using CZM_TalvoToolUI::CZM_TalvoToolUI;
};

class ToolBaseTest : public CanvasToolTest { };

TEST_F(ToolBaseTest, ReleaseNeverGoesBelowZeroAndCallsTheLastReleaseOnce)
{
    CountingTool tool(Canvas());
    // A new tool starts at zero, so this release has nothing to give back and must not count as a
    // last one.
    tool.Release();
    EXPECT_EQ(tool.GetReferenceCount(), 0);
    EXPECT_EQ(tool.lastReleases, 0);
    tool.Retain();
    tool.Retain();
    tool.Release();
    EXPECT_EQ(tool.lastReleases, 0);
    // Two retains need two releases; the hook runs as the count goes from 1 to 0.
    tool.Release();
    EXPECT_EQ(tool.lastReleases, 1);
    EXPECT_EQ(tool.GetReferenceCount(), 0);
}

TEST_F(ToolBaseTest, BackspaceDeletesForwardAndEveryDefaultDeclines)
{
    CountingTool counting(Canvas());
    // The tool overrides forward delete alone, so the count shows that the default Backspace
    // passes the key on to it.
    EXPECT_TRUE(counting.OnBackspace());
    EXPECT_EQ(counting.deletes, 1);

    PlainTool plain(Canvas());
    EXPECT_FALSE(plain.OnMouseDown(1, 1, 0));
    EXPECT_FALSE(plain.OnMouseReleased(1, 1, 0));
    EXPECT_FALSE(plain.OnMouseMoved(1, 1, 0));
    EXPECT_FALSE(plain.OnMouseHover(1, 1, 0));
    EXPECT_FALSE(plain.OnDoubleClick(1, 1, 0));
    EXPECT_FALSE(plain.OnMagnifyGesture(1, 1, 1.5, 0));
    EXPECT_FALSE(plain.OnRotateGestureBegin(1, 1, 0.0, 0));
    EXPECT_FALSE(plain.OnKeyChar('a', 0));
    EXPECT_FALSE(plain.OnCancel());
    EXPECT_FALSE(plain.OnBackspace());
    EXPECT_FALSE(plain.OnArrowLeft());
    EXPECT_FALSE(plain.OnModifiersChanged(0));
}

TEST_F(ToolBaseTest, SelectAllTakesTheVisibleUnlockedLayers)
{
    AddRect(1, 1, 2, 2);
    AddRect(3, 3, 4, 4)->SetLocked(true);
    AddRect(5, 5, 6, 6);
    const int notices = workspace_.selectionNotices;
    EXPECT_TRUE(Canvas().SelectAll());
    EXPECT_EQ(Selection().GetCount(), 2);
    // One notice covers the whole selection, not one for each layer added.
    EXPECT_EQ(workspace_.selectionNotices, notices + 1);
}

}  // namespace
