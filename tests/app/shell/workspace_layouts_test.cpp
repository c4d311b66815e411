#include "app/workspace/workspace_layouts.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each setter stores its arguments in public fields that the getters return, so a test can set a
// starting state and read back what a layout did. The display is a fixed 1440 by 900, from which
// the expected frames below are derived.
class FakeTarget final : public CZM_LayoutTarget {
public:
    CZM_WindowFrame DisplayArea() const override { return {0, 0, 1440, 900}; }
    CZM_WindowFrame MainFrame() const override { return frame; }
    bool IsMainMaximised() const override { return maximised; }
    void SetMainFrame(const CZM_WindowFrame& f, bool m) override
    {
        frame = f;
        maximised = m;
    }
    CZM_WindowFrame LibraryFrame() const override { return libraryFrame; }
    bool IsLibraryShown() const override { return libraryShown; }
    void SetLibraryWindow(const CZM_WindowFrame& f, bool visible, bool activate) override
    {
        libraryFrame = f;
        libraryShown = visible;
        // A hidden window is never recorded as active, even when activation is asked for.
        libraryActive = visible && activate;
    }
    void CaptureSideBar(CZM_WorkspaceLayout& layout) const override
    {
        // Fixed values, so a test can recognise them in the captured layout.
        layout.sectionIds = {2, 8};
        layout.sectionHeights = {120, 300};
    }
    // The target keeps ownership; callers get a plain pointer.
    CZM_TalvoDocument* LayoutDocument() const override { return document.get(); }
    std::optional<CZM_WindowFrame> PageArea() const override { return page; }
    void OnLayoutApplied() override { ++applied; }

    std::unique_ptr<CZM_TalvoDocument> document = std::make_unique<CZM_TalvoDocument>();
    CZM_WindowFrame frame {10, 20, 800, 600};
    bool maximised = false;
    CZM_WindowFrame libraryFrame {30, 40, 500, 450};
    bool libraryShown = false;
    bool libraryActive = false;
    // Empty means no page is shown, which is how each fixture starts.
    std::optional<CZM_WindowFrame> page;
    int applied = 0;
};

struct LayoutsFixture {
    FakeTarget target;
    CZM_Preferences preferences;
    // Declared last because members are initialised in declaration order and this one is built
    // from the two above.
    CZM_WorkspaceLayouts layouts {target, preferences};

    /// What Save Workspace keeps once its window was answered with the name.
    bool SaveAs(std::string_view name)
    {
        // Captures the target's present state, so whatever a test wants saved must be set before
        // this call. The result is that of Add, which refuses an empty name.
        std::unique_ptr<CZM_WorkspaceLayout> layout = layouts.CaptureWorkspaceLayout();
        layout->name = CZM_String(name);
        return layouts.Add(std::move(layout));
    }
};

TEST(WorkspaceLayoutsTest, BuiltInLayoutsFillTheDisplayInInchesWithAVerticalMat)
{
    LayoutsFixture f;
    // Units and mat orientation start at the opposite of what is expected, so the checks pass only
    // if the layout changes them.
    f.target.document->SetUnits(CZM_DisplayUnits::Millimetres);
    f.target.document->SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    f.layouts.ApplyBuiltinLayoutB();
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutB);
    EXPECT_EQ(f.target.frame, (CZM_WindowFrame {0, 0, 1440, 900}));
    EXPECT_TRUE(f.target.maximised) << "the window manager fits a maximised window, title bar included";
    EXPECT_EQ(f.target.document->GetUnits(), CZM_DisplayUnits::Inches);
    EXPECT_EQ(f.target.document->GetMatOrientation(), CZM_MatOrientation::Vertical);
    f.layouts.ApplyBuiltinLayoutA();
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
    EXPECT_EQ(f.target.applied, 2);
}

TEST(WorkspaceLayoutsTest, BuiltInLayoutsShowTheLibraryAlongTheBottomRightAndOnlyAActivatesIt)
{
    LayoutsFixture f;
    f.layouts.ApplyBuiltinLayoutB();
    // Half of 1440 is 720, less than the 860 the window takes at least, so its left edge is 1440 -
    // 860 = 580 and its top 900 - 300 = 600.
    EXPECT_EQ(f.target.libraryFrame, (CZM_WindowFrame {580, 600, 860, 300}));
    EXPECT_TRUE(f.target.libraryShown);
    EXPECT_FALSE(f.target.libraryActive);

    // Hidden again so that layout A has to show it itself.
    f.target.libraryShown = false;
    f.layouts.ApplyBuiltinLayoutA();
    EXPECT_EQ(f.target.libraryFrame, (CZM_WindowFrame {580, 600, 860, 300}));
    EXPECT_TRUE(f.target.libraryShown);
    EXPECT_TRUE(f.target.libraryActive);
    // A display area below a top panel and right of a dock keeps the window inside it; a wide one
    // gives it its right half, a narrow one all of its width.
    EXPECT_EQ(CZM_WorkspaceLayouts::BuiltinLibraryFrame({64, 27, 1301, 741}),
              (CZM_WindowFrame {505, 468, 860, 300}));
    // Half of 1920 is 960, which exceeds 860 and is used as the width.
    EXPECT_EQ(CZM_WorkspaceLayouts::BuiltinLibraryFrame({0, 0, 1920, 1080}),
              (CZM_WindowFrame {960, 780, 960, 300}));
    // 860 would not fit, so the width is cut to the display's 800.
    EXPECT_EQ(CZM_WorkspaceLayouts::BuiltinLibraryFrame({0, 0, 800, 600}),
              (CZM_WindowFrame {0, 300, 800, 300}));
}

TEST(WorkspaceLayoutsTest, TheBuiltInLibraryWindowGivesWayToThePageWhereTheRoomBesideItTakesIt)
{
    struct Case {
        const char* what;
        CZM_WindowFrame display;
        std::optional<CZM_WindowFrame> page;
        CZM_WindowFrame expected;
    };
    // The window may start no further left than 8 pixels past the page's right edge. In the first
    // row that is 143 + 536 + 8 = 687, leaving 1366 - 687 = 679 for the width. A page ending at
    // 952 gives exactly 960, the usual place, and one more pixel moves the window to 961. A
    // remaining width of 660 is still accepted; 615, from a page 600 wide at 143, is not, and the
    // window stays at 506.
    const Case cases[] = {
        // The mat of a maximised window on a laptop's screen: the window fills the room beside it.
        {"beside the page", {0, 0, 1366, 768}, CZM_WindowFrame {143, 141, 536, 536}, {687, 468, 679, 300}},
        // Right of a dock, below a panel.
        {"in a work area", {64, 27, 1301, 741}, CZM_WindowFrame {200, 150, 490, 500}, {698, 468, 667, 300}},
        {"clear of the page already",
         {0, 0, 1920, 1080},
         CZM_WindowFrame {150, 120, 800, 800},
         {960, 780, 960, 300}},
        {"the page ends at the window's place",
         {0, 0, 1920, 1080},
         CZM_WindowFrame {150, 120, 802, 800},
         {960, 780, 960, 300}},
        {"the page a pixel further",
         {0, 0, 1920, 1080},
         CZM_WindowFrame {150, 120, 803, 800},
         {961, 780, 959, 300}},
        // No room for the panes beside the page: the window keeps its place over it.
        {"too little room", {0, 0, 1366, 768}, CZM_WindowFrame {143, 141, 600, 536}, {506, 468, 860, 300}},
        {"the least room", {0, 0, 1366, 768}, CZM_WindowFrame {100, 141, 598, 536}, {706, 468, 660, 300}},
        {"no page shown", {0, 0, 1366, 768}, std::nullopt, {506, 468, 860, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CZM_WorkspaceLayouts::BuiltinLibraryFrame(c.display, c.page), c.expected);
    }

    // Once the canvas shows the page, a built-in layout puts the window beside it, without the
    // keyboard; a saved layout keeps the window where it was saved.
    LayoutsFixture f;
    // Saved before any layout is applied, so the record holds the target's starting library frame,
    // which the last check expects.
    ASSERT_TRUE(f.SaveAs("Mine"));
    f.layouts.ApplyBuiltinLayoutA();
    f.target.page = CZM_WindowFrame {100, 100, 600, 600};
    f.layouts.PlaceLibraryBesidePage();
    // The page ends at 700, so the window starts at 708 and is 1440 - 708 = 732 wide.
    EXPECT_EQ(f.target.libraryFrame, (CZM_WindowFrame {708, 600, 732, 300}));
    EXPECT_TRUE(f.target.libraryShown);
    // Layout A had activated the window, so this shows that placing it asks for no activation.
    EXPECT_FALSE(f.target.libraryActive);
    ASSERT_TRUE(f.layouts.ApplyWorkspace(0));
    // Makes the saved layout the current one, so the next call must leave the frame alone.
    f.preferences.currentWorkspace = CZM_WorkspaceLayouts::kFirstSaved;
    f.layouts.PlaceLibraryBesidePage();
    EXPECT_EQ(f.target.libraryFrame, (CZM_WindowFrame {30, 40, 500, 450}));
}

TEST(WorkspaceLayoutsTest, ASavedLayoutKeepsTheLibraryWindowsPlaceAndShownState)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        LayoutsFixture f;
        f.target.libraryShown = shown;
        ASSERT_TRUE(f.SaveAs("Mine"));
        const CZM_WorkspaceLayout& saved = *f.preferences.workspaceLayouts[0];
        EXPECT_EQ(saved.shapesFrame, (CZM_WindowFrame {30, 40, 500, 450}));
        EXPECT_EQ(saved.shapesVisible, shown);
        EXPECT_EQ(saved.sectionIds, (std::vector<std::int32_t> {2, 8}));
        EXPECT_EQ(saved.sectionHeights, (std::vector<std::int32_t> {120, 300}));

        // Moves, shows and activates the window, so the restored values cannot be mere leftovers.
        f.layouts.ApplyBuiltinLayoutA();
        ASSERT_TRUE(f.layouts.ApplyWorkspace(0));
        EXPECT_EQ(f.target.libraryFrame, (CZM_WindowFrame {30, 40, 500, 450}));
        EXPECT_EQ(f.target.libraryShown, shown);
        EXPECT_EQ(f.target.libraryActive, shown);
    }
}

TEST(WorkspaceLayoutsTest, AWindowIsGrownToItsMinimumAndKeptOnTheDisplay)
{
    const CZM_WindowFrame display {0, 0, 1366, 768};
    struct Case {
        CZM_WindowFrame frame;
        int minimumWidth;
        int minimumHeight;
        CZM_WindowFrame expected;
    };
    // Sizes are settled before the position: the frame is raised to its minimum, and cut to the
    // display only as far as that minimum allows. Then it is moved inside. The first row grows
    // from 300 to 420 high, so its top becomes 768 - 420 = 348.
    const Case cases[] = {
        {{683, 468, 683, 300}, 640, 420, {683, 348, 683, 420}},  // too short: up from the bottom
        {{100, 100, 400, 300}, 200, 200, {100, 100, 400, 300}},  // fits: unchanged
        {{1800, 900, 500, 400}, 0, 0, {866, 368, 500, 400}},  // saved on a larger screen
        {{-300, -50, 500, 400}, 0, 0, {0, 0, 500, 400}},  // off the top left
        {{10, 10, 2000, 1000}, 0, 0, {0, 0, 1366, 768}},  // larger than the display: shrunk
        {{10, 10, 2000, 1000}, 1400, 800, {0, 0, 1400, 800}},  // and its minimum larger still
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeepOnDisplay(c.frame, c.minimumWidth, c.minimumHeight, display), c.expected);
    }
}

TEST(WorkspaceLayoutsTest, ASavedLayoutRestoresTheWindowButNotTheMat)
{
    LayoutsFixture f;
    ASSERT_TRUE(f.target.document->SetMatSizeInches(24, 12));
    ASSERT_TRUE(f.SaveAs("Wide"));
    // Saving makes the new layout current; saved layouts are numbered from 100 by their index.
    EXPECT_EQ(f.preferences.currentWorkspace, 100);
    ASSERT_EQ(f.layouts.Count(), 1);
    // The record holds hundredths of an inch, so 24 inches are 2400, while the document's own size
    // below is in thousandths.
    EXPECT_EQ(f.preferences.workspaceLayouts[0]->matWidth, 2400);

    f.target.frame = {0, 0, 300, 300};
    // A different mat from the saved one, so a restored mat would show up as 24000 wide.
    ASSERT_TRUE(f.target.document->SetMatSizeInches(12, 12));
    EXPECT_TRUE(f.layouts.ApplyWorkspace(0));
    EXPECT_EQ(f.target.frame, (CZM_WindowFrame {10, 20, 800, 600}));
    EXPECT_EQ(f.target.document->GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 12000}));
    // Only index 0 exists, and an index past the end is refused.
    EXPECT_FALSE(f.layouts.ApplyWorkspace(1));
    EXPECT_FALSE(f.SaveAs(""));
}

TEST(WorkspaceLayoutsTest, TheCurrentLayoutFallsBackToAWhenItsRecordIsGone)
{
    LayoutsFixture f;
    // Stands for saved index 5, while no layout is saved.
    f.preferences.currentWorkspace = 105;
    EXPECT_TRUE(f.layouts.ApplyCurrent());
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
    f.preferences.currentWorkspace = 0;
    EXPECT_TRUE(f.layouts.ApplyCurrent());
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutB);
}

TEST(WorkspaceLayoutsTest, DeletingALayoutRenumbersTheLaterOnesAndTheMenu)
{
    LayoutsFixture f;
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_TRUE(f.SaveAs(name));
    }
    EXPECT_EQ(f.preferences.currentWorkspace, 102);
    // Removes "Two". The current "Three" goes from index 2 to 1, so its number drops from 102 to
    // 101 and it stays current.
    ASSERT_TRUE(f.layouts.Remove(1));
    EXPECT_FALSE(f.layouts.Remove(5));
    EXPECT_EQ(f.preferences.currentWorkspace, 101);  // "Three" moved up
    const auto items = f.layouts.MenuItems();
    ASSERT_EQ(items.size(), 2u);
    // Menu codes are 6000 plus the index, so they close up after a removal too.
    EXPECT_EQ(items[0], (std::pair<std::uint32_t, std::string> {6000, "One"}));
    EXPECT_EQ(items[1], (std::pair<std::uint32_t, std::string> {6001, "Three"}));
    // This time the current layout itself goes, and layout A takes over.
    ASSERT_TRUE(f.layouts.Remove(1));
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
}

}  // namespace
