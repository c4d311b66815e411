// The font preview: the grid's cell layout and hit test, picking and the picked-only view, lazy
// samples, and the window's Change, Clear Picks and Cancel.
#include "library/views/font_preview_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/font_lists.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Sends a left press and no release, at a position in the widget's own coordinates. sendEvent
// delivers it before returning, so a test can check the outcome on the next line.
void ClickAt(QWidget* widget, int x, int y)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// The three fonts sort in the order they are made, so the indices 0, 1 and 2 stand for Alpha, Beta
// and Gamma in all the tests that use this list.
class FontPreview : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontDir_ = std::make_unique<marlo::test::TempDir>();
        for (const char* family : {"Marlo Alpha", "Marlo Beta", "Marlo Gamma"}) {
            fontFiles_.push_back(
                marlo::test::MakeTestFont(fontDir_->path(), std::string(family) + ".ttf", family));
        }
    }
    static void TearDownTestSuite()
    {
        fontFiles_.clear();
        fontDir_.reset();
    }

    void SetUp() override
    {
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        workspace_.GetFontLists().LoadFrom(fontFiles_);
        ASSERT_EQ(workspace_.GetFontLists().Manager().GetFontCount(FontListKind::All), 3);
    }

    /// The grid bound to a plain widget of that size, as its window would bind it.
    void Bind(CZM_TalvoControlFontPreview& grid, int width, int height)
    {
        // The size is set before the grid attaches, so its first layout already has the width that
        // the tests count columns by. The ASSERT lines leave only Bind when they fail; the calling
        // test goes on.
        view_.resize(width, height);
        ASSERT_TRUE(grid.SetControlRef(&view_));
        ASSERT_TRUE(grid.OnAttach());
    }

    /// One selected text "Ab" in the first font.
    CZM_TalvoObject* AddSelectedText()
    {
        const CZM_TalvoFont* first = workspace_.GetFontLists().Manager().GetFontAt(0, FontListKind::All);
        (void)workspace_.GetCurrentTextFormat().SetFont(*first);
        CZM_TalvoSelection& selection = workspace_.GetCurrentPage()->GetSelection();
        // Starting from an empty selection makes the new text the single selected object, which is
        // what GetSingleText needs at the end.
        selection.Clear();
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. A failure therefore shows up as a null result too, and callers that use the text
        // check for it.
        EXPECT_TRUE(workspace_.SetSelectedText(u"Ab"));
        selection.ClearTextEditFlags();
        return selection.GetSingleText();
    }

    std::string FontOfGlyph(const CZM_TalvoObject& text, int index) const
    {
        // The cast is unchecked: the child at this index must exist and be a glyph. For the text
        // "Ab" the valid indices are 0 and 1.
        return static_cast<const CZM_TalvoObjectGlyph*>(text.GetChild(index))->GetFont().GetName().str();
    }

    static inline std::unique_ptr<marlo::test::TempDir> fontDir_;
    static inline std::vector<fs::path> fontFiles_;
    CZM_FakeWorkspace workspace_;
    // Grids are locals of the tests, so they are destroyed before this widget that they are bound
    // to.
    QWidget view_;
};

TEST_F(FontPreview, CellsWidenTheirMarginsBelow150PixelsSoCaptionsKeepTheirRoom)
{
    // Below 150 pixels the missing width is added to both the left margin of 10 and the gap of 16.
    // A cell of 100 lacks 50, giving 60 and 66; a cell of 149 lacks 1, giving 11 and 17. In a
    // width of 400, two cells of 100 end at 60 + 100 + 66 + 100 = 326, and a third does not fit.
    // Two cells of 200 would end at 10 + 200 + 16 + 200 = 426, so one column is left.
    struct Case {
        double zoom;
        int cell, left, gap, columns;
    };
    // Without a sample source the cells are 100 x 100 pixels at 100 %.
    const Case cases[] = {
        {1.0, 100, 60, 66, 2},
        {2.0, 200, 10, 16, 1},
        {1.49, 149, 11, 17, 2},
        {1.5, 150, 10, 16, 2},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so that no zoom or layout carries over from the case before.
        CZM_TalvoControlFontPreview grid(workspace_, nullptr);
        Bind(grid, 400, 300);
        grid.SetZoom(c.zoom);
        grid.Redraw(false);
        EXPECT_EQ(grid.GetCellWidth(), c.cell) << c.zoom;
        EXPECT_EQ(grid.GetMargins().left, c.left) << c.zoom;
        EXPECT_EQ(grid.GetMargins().columnGap, c.gap) << c.zoom;
        EXPECT_EQ(grid.GetColumns(), c.columns) << c.zoom;
    }
}

TEST_F(FontPreview, AHitIsTheFontOfTheCellAndNothingInMarginsGapsOrPastTheLastColumn)
{
    CZM_TalvoControlFontPreview grid(workspace_, nullptr);
    Bind(grid, 400, 300);
    // Two columns of 100-pixel cells at x 60 and 226; rows start at y 10 and 140.
    struct Case {
        int x, y, font;
    };
    // The cells cover x 60 to 159 and 226 to 325, so 159 is the last pixel of font 0 and 160 the
    // first of the gap. Columns repeat every 166 pixels: x 392 is exactly where a third would
    // begin, and without a column check it would count as cell 2 and return font 2. The point
    // (226, 140) is cell 3, one past the last font.
    const Case cases[] = {
        {60, 10, 0},   {159, 109, 0},  {226, 10, 1}, {100, 124, 0},  // a caption picks its font
        {160, 10, -1}, {225, 50, -1},  // the gap between the columns
        {30, 10, -1},  {60, 5, -1},  // the left and top margins
        {392, 10, -1}, {398, 150, -1},  // right of the last column, not the next row's first cell
        {60, 140, 2},  {226, 140, -1},  // below the last font
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.HitTest(c.x, c.y), c.font) << c.x << "," << c.y;
    }
}

TEST_F(FontPreview, ClicksPickAndUnpickAndThePickedOnlyViewShowsThePicksInFontOrder)
{
    CZM_TalvoControlFontPreview grid(workspace_, nullptr);
    Bind(grid, 400, 300);
    // Font 2 is picked before font 0, so the expected {0, 2} shows that picks come back in font
    // order and not in click order.
    ClickAt(&view_, 60, 140);  // font 2
    ClickAt(&view_, 60, 10);  // font 0
    ClickAt(&view_, 200, 10);  // the gap: nothing
    EXPECT_EQ(grid.GetPicks(), (std::vector<int> {0, 2}));
    std::int32_t index = -1;
    // With two picks there is no single font, so the result is null.
    EXPECT_EQ(grid.GetSingleSelectedFont(index), nullptr);

    // The view now closes up: font 0 stays in the first cell and font 2 moves into the second.
    // HitTest still answers with the index in the full font list, not with the number of the cell.
    grid.SetShowSelectedOnly(true);
    EXPECT_EQ(grid.HitTest(60, 10), 0);
    EXPECT_EQ(grid.HitTest(226, 10), 2);
    EXPECT_EQ(grid.HitTest(60, 140), -1);
    ClickAt(&view_, 60, 10);  // takes font 0 back; font 2 moves to the first cell
    EXPECT_EQ(grid.GetPicks(), (std::vector<int> {2}));
    EXPECT_EQ(grid.HitTest(60, 10), 2);
    const CZM_TalvoFont* single = grid.GetSingleSelectedFont(index);
    ASSERT_NE(single, nullptr);
    // The index is that of the full list, although the font now sits in the first cell.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(single->GetName().str(), "Marlo Gamma Regular");
}

TEST_F(FontPreview, APickRestrokesOnlyTheFramesBlueWhilePickedAndGreyAgainAfter)
{
    CZM_TalvoControlFontPreview grid(workspace_, nullptr);
    Bind(grid, 400, 300);
    // Reads one pixel of the grid's surface. A pixel takes four bytes, stored blue, green, red, so
    // the bytes are picked in reverse to give R, G, B. The point (60, 50) starts 240 bytes into
    // row 50.
    const auto frameAt = [&grid](int x, int y) {
        const std::span<std::uint8_t> pixels = grid.GetSurface().GetPixels();
        const std::size_t at = static_cast<std::size_t>(y) * grid.GetSurface().GetStride() + 4u * x;
        return std::array<int, 3> {pixels[at + 2], pixels[at + 1], pixels[at]};  // R, G, B
    };
    // x 60 is the left edge of the first cell and y 50 lies halfway down it, so this pixel belongs
    // to the frame.
    EXPECT_EQ(frameAt(60, 50), (std::array<int, 3> {0xBB, 0xBB, 0xBB}));
    // The click lands inside the cell and away from the pixel being read. The second click at the
    // same point takes the pick back.
    ClickAt(&view_, 100, 50);
    EXPECT_EQ(frameAt(60, 50), (std::array<int, 3> {0x00, 0x00, 0xFF}));
    ClickAt(&view_, 100, 50);
    EXPECT_EQ(frameAt(60, 50), (std::array<int, 3> {0xBB, 0xBB, 0xBB}));
}

TEST_F(FontPreview, SamplesAreCopiesOfTheTextInEachFontBuiltFortyAtATime)
{
    CZM_TalvoObject* text = AddSelectedText();
    ASSERT_NE(text, nullptr);
    {
        // The block ends the first grid's life before the fonts are replaced and before view_ is
        // bound to a second grid.
        CZM_TalvoControlFontPreview grid(workspace_, nullptr);
        Bind(grid, 400, 300);
        grid.SetSampleObject(text);
        // Fewer fonts than a batch: every font has its sample, and the text itself is untouched.
        EXPECT_EQ(grid.CountBuiltSamples(), 3);
        // The text still has its first font although samples in all three fonts exist, so the
        // fonts were put on copies.
        EXPECT_EQ(FontOfGlyph(*text, 0), "Marlo Alpha Regular");
        // At a zoom of 1 the cell takes its width from the text: the text's width times 96, cut
        // down to whole pixels.
        EXPECT_EQ(grid.GetCellWidth(), static_cast<int>(text->GetWidth() * 96.0));
    }

    // With many fonts only the first batch is built, until cells further down come into view.
    std::vector<fs::path> files;
    // 45 fonts are more than one batch holds, so the last one, index 44, has no sample at first.
    for (int i = 0; i < 45; ++i) {
        files.push_back(fontDir_->path() / ("many" + std::to_string(i) + ".ttf"));
        if (!fs::exists(files.back())) {
            // Adding 100 gives the names "Marlo Many 100" to "Marlo Many 144". With three digits
            // throughout, sorting by name keeps the number order; plain numbers would put 10
            // before 2.
            ASSERT_FALSE(marlo::test::MakeTestFont(fontDir_->path(), files.back().filename().string(),
                                                   "Marlo Many " + std::to_string(100 + i))
                             .empty());
        }
    }
    workspace_.GetFontLists().LoadFrom(files);
    CZM_TalvoControlFontPreview grid(workspace_, nullptr);
    Bind(grid, 400, 300);
    grid.SetSampleObject(text);
    EXPECT_EQ(grid.CountBuiltSamples(), CZM_TalvoControlFontPreview::kSampleBatch);
    EXPECT_FALSE(grid.HasSample(44));
    int sx = 0;
    int sy = 0;
    // The full content height serves as the scroll target below, which is far enough down to bring
    // the last row into view.
    grid.GetContentSize(sx, sy);
    CZM_ControlScrollView view;
    grid.SetScrollView(&view);
    QWidget frame;
    frame.resize(400, 300);
    ASSERT_TRUE(view.SetControlRef(&frame));
    // The grid's widget becomes a child of the frame, as a scrolled control needs a smaller window
    // to move in. This must be undone before the frame is destroyed; see the end of the test.
    view_.setParent(&frame);
    view.SetContent(&grid);
    grid.ScrollTo(0, sy);
    // Scrolling alone has to build the sample; nothing else asks for it between the two checks of
    // index 44.
    EXPECT_TRUE(grid.HasSample(44));
    // A QWidget deletes its children, and the frame is destroyed when this test returns. view_ is
    // a member of the fixture, so without this it would be deleted by the frame and then destroyed
    // again.
    view_.setParent(nullptr);
}

class FontPreviewWindow : public FontPreview {
protected:
    /// Clicks the grid's first cell in the open window.
    static void PickFirst(CZM_DialogDriver& d)
    {
        QWidget* grid = d.Find(CZM_TalvoFontPreviewDialog::kGrid);
        ASSERT_NE(grid, nullptr);
        // The cast is unchecked, so this helper may be used only while the open window is a font
        // preview dialog.
        auto* dialog = static_cast<CZM_TalvoFontPreviewDialog*>(CZM_Dialog::FromRootWidget(d.Window()));
        const CZM_TalvoControlFontPreview& control = dialog->GetGrid();
        // The margins are read from the live grid because they change with the cell size. Two
        // pixels further in is just inside the first cell, whatever its size.
        ClickAt(grid, control.GetMargins().left + 2, control.GetMargins().top + 2);
    }
};

TEST_F(FontPreviewWindow, ChangeGivesTheTextThePickedFontAsOneUndoStep)
{
    CZM_TalvoObject* text = AddSelectedText();
    ASSERT_NE(text, nullptr);
    // The cells are the text's size, so the third font's cell is found through the hit test.
    CZM_TalvoFontPreviewDialog dialog(workspace_, &workspace_.GetCurrentPage()->GetSelection());
    // Both flags start at the opposite of what is expected, so the test fails if the callback
    // below never runs.
    bool enabledBefore = true;
    bool enabledAfter = false;
    const int steps = workspace_.undoStepsAdded;
    // The callback is registered first because Run blocks until the window closes. It works the
    // window from inside Run and leaves its findings in locals, which are checked after Run
    // returns.
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        enabledBefore = d.IsEnabled(CZM_TalvoFontPreviewDialog::kChange);
        CZM_TalvoControlFontPreview& grid = dialog.GetGrid();
        QWidget* widget = d.Find(CZM_TalvoFontPreviewDialog::kGrid);
        // Tries points 4 pixels apart until one hits font 2. The break leaves only the inner loop,
        // so y is also set to the height to end the outer one; a second click on the cell would
        // take the pick back. If no point hits, nothing is picked and enabledAfter stays false.
        for (int y = 0; y < widget->height(); y += 4) {
            for (int x = 0; x < widget->width(); x += 4) {
                if (grid.HitTest(x, y) == 2) {
                    ClickAt(widget, x, y);
                    y = widget->height();
                    break;
                }
            }
        }
        enabledAfter = d.IsEnabled(CZM_TalvoFontPreviewDialog::kChange);
        d.Click(CZM_TalvoFontPreviewDialog::kChange);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(FontOfGlyph(*text, 0), "Marlo Gamma Regular");
    EXPECT_EQ(FontOfGlyph(*text, 1), "Marlo Gamma Regular");
    EXPECT_EQ(workspace_.undoStepsAdded, steps + 1);
    EXPECT_EQ(workspace_.GetCurrentTextFormat().GetName().str(), "Marlo Gamma Regular");
}

TEST_F(FontPreviewWindow, ClearPicksLeavesThePickedOnlyViewAndCancelChangesNothing)
{
    CZM_TalvoObject* text = AddSelectedText();
    CZM_TalvoFontPreviewDialog dialog(workspace_, &workspace_.GetCurrentPage()->GetSelection());
    bool emptyWithoutPicks = false;
    bool checkedAfterClear = true;
    bool pickedOnlyAfterClear = true;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        CZM_TalvoControlFontPreview& grid = dialog.GetGrid();
        d.Click(CZM_TalvoFontPreviewDialog::kPickedOnly);
        int width = 0;
        int height = 0;
        grid.GetContentSize(width, height);
        // With nothing picked, the picked-only view has no rows, so the content is no taller than
        // the top margin.
        emptyWithoutPicks = grid.IsShowingSelectedOnly() && height == grid.GetMargins().top;
        // Switches the view off again, since PickFirst needs a first cell to click. The next click
        // on the box, after the pick, switches it back on for Clear Picks to undo.
        d.Click(CZM_TalvoFontPreviewDialog::kPickedOnly);
        PickFirst(d);
        d.Click(CZM_TalvoFontPreviewDialog::kPickedOnly);
        d.Click(CZM_TalvoFontPreviewDialog::kClearPicks);
        checkedAfterClear = d.IsChecked(CZM_TalvoFontPreviewDialog::kPickedOnly);
        // True if anything is left over: the picked-only view, a pick or an enabled Change. One
        // false therefore proves that all three were reset.
        pickedOnlyAfterClear = grid.IsShowingSelectedOnly() || !grid.GetPicks().empty()
            || d.IsEnabled(CZM_TalvoFontPreviewDialog::kChange);
        // A pick is standing when the window is cancelled, so the unchanged font at the end shows
        // that Cancel drops it.
        PickFirst(d);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    EXPECT_TRUE(emptyWithoutPicks);
    EXPECT_FALSE(checkedAfterClear);
    EXPECT_FALSE(pickedOnlyAfterClear);
    EXPECT_EQ(FontOfGlyph(*text, 0), "Marlo Alpha Regular");
}

TEST_F(FontPreviewWindow, WithoutASingleTextTheCellsAreEmptyBoxesAndChangeTouchesNoObject)
{
    // Nothing was put on the page, so the selection has no text to take samples from.
    CZM_TalvoFontPreviewDialog dialog(workspace_, &workspace_.GetCurrentPage()->GetSelection());
    // Starts at -1, so that the expected 0 must have been read from the grid.
    int built = -1;
    int cell = 0;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        built = dialog.GetGrid().CountBuiltSamples();
        cell = dialog.GetGrid().GetCellWidth();
        PickFirst(d);
        d.Click(CZM_TalvoFontPreviewDialog::kChange);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(cell, CZM_TalvoControlFontPreview::kEmptyCellSize);
    // The font becomes the font of new text.
    EXPECT_EQ(workspace_.GetCurrentTextFormat().GetName().str(), "Marlo Alpha Regular");
    EXPECT_EQ(workspace_.GetCurrentPage()->GetRoot().GetChildCount(), 0);
}

}  // namespace

namespace {

// The size slider, worked from the keyboard, scales the cells between a quarter and twice their
// size, starting at their own size.
TEST_F(FontPreviewWindow, TheSizeSliderScalesTheCellsWithinItsRange)
{
    (void)AddSelectedText();
    CZM_TalvoFontPreviewDialog dialog(workspace_, &workspace_.GetCurrentPage()->GetSelection());
    struct Step {
        int key;
        double zoom;
    };
    // Home comes again after End, which shows that a key sets the end of the range outright: the
    // zoom goes back to 0.25 whatever it was before.
    const Step steps[] = {{Qt::Key_Home, 0.25}, {Qt::Key_End, 2.0}, {Qt::Key_Home, 0.25}};
    std::vector<double> zooms;
    std::vector<int> widths;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        CZM_TalvoControlFontPreview& grid = dialog.GetGrid();
        // The first entry is taken before any key is pressed, so entry i + 1 belongs to step i and
        // the three steps give four entries.
        zooms.push_back(grid.GetZoom());
        widths.push_back(grid.GetCellWidth());
        QWidget* slider = d.Find(CZM_TalvoFontPreviewDialog::kSize);
        ASSERT_NE(slider, nullptr);
        for (const Step& step : steps) {
            QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier);
            QApplication::sendEvent(slider, &press);
            zooms.push_back(grid.GetZoom());
            widths.push_back(grid.GetCellWidth());
        }
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    // Guards the indexing below: if the callback stopped early, the vectors would be too short.
    ASSERT_EQ(zooms.size(), 4u);
    EXPECT_DOUBLE_EQ(zooms[0], 1.0);
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_DOUBLE_EQ(zooms[i + 1], steps[i].zoom) << i;
    EXPECT_LT(widths[1], widths[0]);
    EXPECT_GT(widths[2], widths[0]);
}

}  // namespace
