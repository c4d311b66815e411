// The pattern grid engine without a window: layout by the view's width, hit tests on cells and
// their borders, and picks handed to the owner view.
#include "library/views/pattern_thumbnails_ui.h"

#include "library/entries/design_entries.h"
#include "library/entries/folder_entries.h"
#include "library/managers/other_managers.h"
#include "library/views/pattern_library.h"
#include "library/views/pattern_view_ui.h"

#include <gtest/gtest.h>

namespace {

/// A view that records the files picked in it.
class RecordingView : public CZM_TalvoMyPatternsViewUI {
public:
    explicit RecordingView(CZM_TalvoPatternLibrary& library)
        : CZM_TalvoMyPatternsViewUI(nullptr, library, "test")
    { }
    void OnEntryPicked(CZM_TalvoFileEntry* entry) override { picked.push_back(entry); }
    std::vector<CZM_TalvoFileEntry*> picked;
};

/// The engine shown in a view rectangle of a fixed size.
class FixedGrid : public CZM_TalvoControlMyPatternsThumbnailsUI {
public:
    FixedGrid(CZM_TalvoMyPatternsViewUI* owner, int width, int height)
        : CZM_TalvoControlMyPatternsThumbnailsUI(owner)
        , width_(width)
        , height_(height)
    { }
    // Overriding the rectangle lets the layout run without a window, so a test chooses the size
    // through the constructor.
    void GetViewRect(ZM_ImageRect& rect) const override { rect = {0, 0, width_, height_}; }
    int GetScrollOffset() const override { return scroll; }
    // Public so that a test can scroll after the folder is set, since the grid reads it through
    // GetScrollOffset.
    int scroll = 0;

private:
    int width_;
    int height_;
};

class PatternGrid : public ::testing::Test {
protected:
    // Appends to both lists in the same order, so files[i] is the entry expected at grid position
    // i, counted row by row.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            files.push_back(folder.AddChild(std::make_unique<CZM_TalvoFileEntryPattern>()));
    }
    CZM_TalvoFileEntryFolder folder {"Pictures"};
    // Plain pointers to entries handed over to the folder, usable only while the folder keeps
    // them.
    std::vector<CZM_TalvoFileEntry*> files;
    // The views under test never reach into their library.
    CZM_LibraryServices services;
    // Built from the services and then passed to the library, so these three members must stay
    // declared in this order.
    CZM_TalvoMyLibraryManager_Patterns manager {services};
    CZM_TalvoPatternLibrary library {manager, nullptr, {}, {}, {}};
};

TEST_F(PatternGrid, LaysTheFilesOutInWholeColumnsOfTheView)
{
    struct Case {
        int files;
        int columns;
        int rows;
    };
    // Columns are capped by the number of files: two files give 2 columns although three fit. Rows
    // round up, so five files in 3 columns need 2.
    for (const Case& c : {Case {5, 3, 2}, Case {2, 2, 1}, Case {3, 3, 1}, Case {0, 0, 0}}) {
        // A new folder for each case keeps the counts from adding up. Declared before the grid, it
        // also outlives it.
        CZM_TalvoFileEntryFolder shown("Pictures");
        for (int i = 0; i < c.files; ++i)
            (void)shown.AddChild(std::make_unique<CZM_TalvoFileEntryPattern>());
        // Three columns of 100 leave 40 over, too narrow for a fourth.
        FixedGrid grid(nullptr, 3 * 100 + 40, 250);
        ASSERT_TRUE(grid.Initialize());
        ASSERT_TRUE(grid.SetFolder(&shown));
        EXPECT_EQ(grid.GetColumns(), c.columns) << c.files << " files";
        EXPECT_EQ(grid.GetRows(), c.rows) << c.files << " files";
        EXPECT_EQ(grid.GetVisibleCount(), c.files);
    }
}

TEST_F(PatternGrid, AClickPicksTheFileUnderItButNotOnABorderOrBeyondTheFiles)
{
    Fill(5);
    RecordingView view(library);
    FixedGrid grid(&view, 340, 250);
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetFolder(&folder));
    struct Click {
        int x, y;
        int picked;  // index of the file, -1 for none
    };
    // With three columns, (150, 150) falls in column 1 of row 1, so 1 * 3 + 1 = 4. (250, 150)
    // would be index 5, one past the last of five files. 98 and 101 lie on either side of the line
    // between two columns at 100.
    for (const Click& click :
         {Click {50, 50, 0}, Click {150, 50, 1}, Click {250, 150, -1},  // below the last file
          Click {150, 150, 4}, Click {2, 50, -1},  // the grid's left edge
          Click {50, 2, -1}, Click {101, 50, -1},  // a cell's border
          Click {98, 50, -1}, Click {320, 50, -1}}) {  // right of the last column
        // The view is shared by all the clicks, so an earlier pick would otherwise show up in the
        // next comparison.
        view.picked.clear();
        EXPECT_EQ(grid.OnClick(click.x, click.y), click.picked >= 0) << click.x << "," << click.y;
        const std::vector<CZM_TalvoFileEntry*> expected = click.picked >= 0
            ? std::vector {files[static_cast<std::size_t>(click.picked)]}
            : std::vector<CZM_TalvoFileEntry*> {};
        EXPECT_EQ(view.picked, expected) << click.x << "," << click.y;
    }
}

TEST_F(PatternGrid, ScrollingMovesTheHitsDownTheRows)
{
    Fill(9);
    RecordingView view(library);
    FixedGrid grid(&view, 340, 120);
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetFolder(&folder));
    // Two rows of 100 are scrolled away, so a click at y 50 lands at 250, in row 2, whose first
    // file is 2 * 3 + 0 = 6.
    grid.scroll = 200;
    EXPECT_TRUE(grid.OnClick(50, 50));
    ASSERT_EQ(view.picked.size(), 1u);
    EXPECT_EQ(view.picked[0], files[6]);
    // Row 2 holds files 6 to 8, so 8 matches the index of the last file, not the three cells in
    // that row.
    EXPECT_EQ(grid.RenderVisibleCells(true), 8);
    EXPECT_EQ(grid.GetFirstVisible(), 6);
}

TEST_F(PatternGrid, WithoutAFolderTheGridIsEmptyAndGrey)
{
    FixedGrid grid(nullptr, 340, 250);
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetFolder(nullptr));
    EXPECT_EQ(grid.GetItem(0), nullptr);
    EXPECT_FALSE(grid.OnClick(50, 50));
    std::unique_ptr<CZM_Image> visible = grid.CopyVisibleImage();
    ASSERT_EQ(visible->GetWidth(), 340);
    const std::uint8_t* pixel = visible->GetPixels().data();
    // The three channels are equal, so the check holds whichever order they are stored in.
    EXPECT_EQ(pixel[0], 0xdd);
    EXPECT_EQ(pixel[1], 0xdd);
    EXPECT_EQ(pixel[2], 0xdd);
}

}  // namespace
