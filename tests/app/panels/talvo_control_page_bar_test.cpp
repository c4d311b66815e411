/*
 * Drives a page tab bar with raw mouse coordinates over a fake workspace whose document holds
 * three pages. The fixture adds the pages, binds a view, attaches the bar and lays out its tabs,
 * in that order; the tests then aim relative to the measured tab edges. Clicks are judged by the
 * commands the workspace recorded, drags by the resulting page order and the number of modified
 * notices.
 */
#include "app/panels/talvo_control_page_bar.h"
#include "document/document.h"
#include "document/page.h"
#include "ui/base/four_char_code.h"
#include "workspace/testing/fake_workspace.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kNewPage = FourCharCode("mPgn");
constexpr std::uint32_t kDeletePage = FourCharCode("mPgd");
constexpr std::uint32_t kPageProperties = FourCharCode("mPgp");

class PageBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CZM_TalvoDocument& document = *workspace.GetDocument();
        document.GetPageAt(0)->SetName("One");
        // The fake document starts with one page, so two appended ones make the three tabs the
        // edge count below relies on.
        for (const char* name : {"Two", "Three"}) {
            auto page = document.CreatePage();
            page->SetName(name);
            ASSERT_TRUE(document.AppendPage(std::move(page)));
        }
        auto* view = new QWidget;
        // The height of 24 matters to the tests: y = 10 lies on the bar, y = 30 below it.
        view->resize(800, 24);
        ASSERT_TRUE(bar.BindOwned(view));
        ASSERT_TRUE(bar.OnAttach());
        bar.LayoutTabs();
        ASSERT_EQ(bar.TabEdges().size(), 3u);
    }

    std::vector<std::string> PageNames() const
    {
        std::vector<std::string> names;
        const CZM_TalvoDocument& document = *workspace.GetDocument();
        for (int index = 0; index < document.GetPageCount(); ++index) {
            names.emplace_back(std::string_view(document.GetPageAt(index)->GetName()));
        }
        return names;
    }
    // The right edge of a tab counted from 0, which is also where the next tab begins: Edge(0) + 5
    // is on the second tab. Values come from the last layout.
    int Edge(int tab) const { return bar.TabEdges()[std::size_t(tab)]; }
    void Click(int x)
    {
        bar.OnMouseDown(x, 10);
        bar.OnMouseUp(x, 10);
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoControlPageBar bar {workspace};
};

TEST_F(PageBarTest, ClicksSelectATabDeleteThroughItsCloseBoxAndAddAfterTheLast)
{
    Click(Edge(0) + 5);  // on the second tab's name
    // Selecting sends 6500 plus the zero-based tab index: the second tab gives 6501, the third
    // 6502.
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {6501}));
    workspace.commands.clear();
    Click(Edge(2) - 3);  // the third tab's close box
    // The page is selected before the delete command goes out, because that command carries no
    // page number of its own.
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {6502, kDeletePage}));
    workspace.commands.clear();
    Click(Edge(2) + 10);  // the add button
    Click(Edge(2) + CZM_TalvoControlPageBar::kAddButtonWidth + 10);  // beyond it: nothing
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {kNewPage}));
    // The fake workspace only records commands, so neither the delete nor the add has touched the
    // document.
    EXPECT_EQ(PageNames(), (std::vector<std::string> {"One", "Two", "Three"}));
    EXPECT_EQ(workspace.modifiedNotices, 0);
}

TEST_F(PageBarTest, DraggingATabMovesItsPageAndMarksTheDocumentChanged)
{
    bar.OnMouseDown(5, 10);
    bar.OnMouseDragged(6, 11);  // within the threshold
    EXPECT_FALSE(bar.IsDragging());
    bar.OnMouseDragged(Edge(2) + 40, 11);  // right of every tab
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(bar.GetDrawMode(), 1);
    // Gaps are counted between tabs: 0 is before the first, 3 after the last of three.
    EXPECT_EQ(bar.GetDropGap(), 3);
    bar.OnMouseUp(Edge(2) + 40, 11);
    // Gap 3 is counted with the dragged page still in place, so page 0 ends at index 2.
    EXPECT_EQ(PageNames(), (std::vector<std::string> {"Two", "Three", "One"}));
    EXPECT_EQ(workspace.modifiedNotices, 1);
    EXPECT_EQ(bar.GetDrawMode(), 0);

    // Dropped on its own gap: the order stays and nothing is marked.
    bar.OnMouseDown(Edge(0) + 3, 10);
    bar.OnMouseDragged(Edge(0) + 6, 14);
    bar.OnMouseUp(Edge(0) + 6, 14);
    // The pointer was nearest the left edge of the dragged tab, index 1, so the gap is 1 and the
    // move changes nothing.
    EXPECT_EQ(PageNames(), (std::vector<std::string> {"Two", "Three", "One"}));
    EXPECT_EQ(workspace.modifiedNotices, 1);
}

TEST_F(PageBarTest, TheGapIsTheNearerEdgeOfTheTabUnderThePointer)
{
    struct Case {
        int x;
        bool overTab;
        int gap;
        int gapX;
    };
    const int e0 = Edge(0);
    const int e1 = Edge(1);
    const int e2 = Edge(2);
    // Both sides of a shared edge give the same gap: e0 - 2 is nearer the first tab's right edge,
    // e0 + 1 nearer the second tab's left one, and both yield gap 1 at e0. Past the last tab the
    // result is false, yet the gap is still filled in, which lets a drag end there.
    for (const Case c : {Case {2, true, 0, 0}, Case {e0 - 2, true, 1, e0}, Case {e0 + 1, true, 1, e0},
                         Case {e1 - 1, true, 2, e1}, Case {e2 + 3, false, 3, e2}}) {
        CZM_PageBarGap gap;
        EXPECT_EQ(bar.HitTestGap(c.x, gap), c.overTab) << c.x;
        EXPECT_EQ(gap.index, c.gap) << c.x;
        EXPECT_EQ(gap.x, c.gapX) << c.x;
    }
}

TEST_F(PageBarTest, ADoubleClickOnATabOpensThatPagesSettings)
{
    EXPECT_TRUE(bar.OnDoubleClick(Edge(1) + 4, 10));
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {6502, kPageProperties}));
    workspace.commands.clear();
    EXPECT_FALSE(bar.OnDoubleClick(Edge(2) + 4, 10));
    EXPECT_FALSE(bar.OnDoubleClick(Edge(0) - 4, 30));  // below the bar
    EXPECT_TRUE(workspace.commands.empty());
}

TEST_F(PageBarTest, ALongNameMakesItsTabWider)
{
    const int narrow = Edge(1) - Edge(0);
    workspace.GetDocument()->GetPageAt(1)->SetName("A page with a very long name indeed");
    // The edges are measured at layout time, so the new name is laid out before they are read
    // again.
    bar.LayoutTabs();
    EXPECT_GT(Edge(1) - Edge(0), narrow + 100);
}

}  // namespace

namespace {

TEST_F(PageBarTest, EachPartOfTheBarExplainsItself)
{
    EXPECT_EQ(bar.ToolTipAt(Edge(0) - 3), "Delete this page");
    EXPECT_EQ(bar.ToolTipAt(5), "Click to show this page, drag to move it, double-click for its settings");
    EXPECT_EQ(bar.ToolTipAt(Edge(2) + 5), "Add a page");
    EXPECT_EQ(bar.ToolTipAt(Edge(2) + 100), "");
}

}  // namespace
