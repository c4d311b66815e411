#include "command_codes.h"
#include "document/page.h"
#include "library/views/library_designs_view.h"
#include "library/views/library_dialog.h"
#include "library/views/library_thumbnails.h"
#include "library_window_fixture.h"
#include "objects/draw/draw_context.h"
#include "projectfile/designfile/design_file_tags.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>

namespace marlo::test {

std::size_t LibraryWindowTest::LayerCount() const
{
    return static_cast<std::size_t>(host_->workspace.GetCurrentPage()->GetRoot().GetChildCount());
}

namespace {

struct HitCase {
    int x;
    int y;
    std::uint32_t flags;
    int index;
};

TEST(LibraryGridHitTest, CellsHaveAFourPixelMarginUnlessTheWholeCellIsAsked)
{
    CZM_TalvoControlMyLibraryThumbnailsUI grid(nullptr);
    grid.SetZoom(0.5);
    grid.SetLayout(200, 400);  // cells of 50 pixels, four columns
    ASSERT_EQ(grid.GetColumns(), 4);
    const HitCase cases[] = {
        {60, 70, 0, 5},
        {52, 70, 0, -1},  // in the margin of its cell
        {52, 70, CZM_TalvoControlMyLibraryThumbnailsUI::kHitWholeCell, 5},
        {3, 70, 0, -1},
        {3, 120, 0, -1},
        {3, 70, CZM_TalvoControlMyLibraryThumbnailsUI::kHitWholeCell, 4},  // clamped to x 6
        {3, 70, CZM_TalvoControlMyLibraryThumbnailsUI::kHitClamp, 4},
        {201, 70, 0, -1},  // right of the grid
        {160, 170, 0, 15},
    };
    for (const HitCase& hit : cases) {
        int left = -1;
        int top = -1;
        EXPECT_EQ(grid.HitTest(hit.x, hit.y, &left, &top, hit.flags), hit.index) << hit.x << "," << hit.y;
        if (hit.index >= 0) {
            EXPECT_EQ(left, hit.index % 4 * 50);
            EXPECT_EQ(top, hit.index / 4 * 50);
        }
    }
}

TEST(LibraryGridHitTest, LayoutKeepsWholeCellsAndASpareRow)
{
    CZM_TalvoControlMyLibraryThumbnailsUI grid(nullptr);
    grid.SetZoom(0.9);
    grid.SetLayout(450, 200);
    EXPECT_EQ(grid.GetColumns(), 5);
    EXPECT_EQ(grid.GetGridWidth(), 450);
    EXPECT_EQ(grid.GetRows(), 4);  // (200 + 89) / 90 + 1.5
    grid.SetZoom(0.1);  // clamped to the smallest size
    EXPECT_DOUBLE_EQ(grid.GetZoom(), 0.4);
}

TEST(LibraryGridHitTest, GroupsOfExtraContentsAreHitBelowTheirBands)
{
    CZM_TalvoControlMyLibraryThumbnailsUI grid(nullptr);
    grid.SetZoom(0.5);
    grid.SetLayout(200, 400);
    grid.SetState(CZM_TalvoControlMyLibraryThumbnailsUI::State::ExtraContents);
    // Without an opened design nothing but the current cell is hit.
    EXPECT_EQ(grid.HitTest(10, 10, nullptr, nullptr, 0), 0);
    EXPECT_EQ(grid.HitTest(10, 80, nullptr, nullptr, 0), -1);
}

class LibraryWindow : public LibraryWindowTest { };

TEST_F(LibraryWindow, OpensOnTheBasicShapesAndPlacesADoubleClickedShapeAsOneUndoStep)
{
    CZM_TalvoMyLibraryDialog window(*host_);
    ASSERT_TRUE(window.Create(nullptr));
    ASSERT_EQ(window.GetViews().size(), 1u);  // no fonts or projects pane was offered
    EXPECT_FALSE(window.SelectView(-1));
    EXPECT_FALSE(window.SelectView(1));
    ASSERT_TRUE(window.SelectView(0));
    auto* designs = dynamic_cast<CZM_TalvoMyLibraryView_MyLibrary*>(window.GetDesignsView());
    ASSERT_NE(designs, nullptr);
    EXPECT_EQ(window.GetCurrentView(), designs);
    CZM_TalvoControlMyLibraryThumbnails* grid = designs->GetThumbView()->GetThumbnailGrid();
    ASSERT_EQ(grid->GetFolder(), libraries_->Designs().GetBasicShapesBundle());
    ASSERT_EQ(grid->GetEntryCount(), 3);

    const double cell = grid->CellSize();
    const int x = static_cast<int>(cell * 1.5);
    const int y = static_cast<int>(cell / 2);
    ASSERT_TRUE(grid->OnDoubleClick(x, y));
    EXPECT_EQ(LayerCount(), 1u);
    ASSERT_TRUE(host_->workspace.GetUndoManager()->CanUndo());
    EXPECT_TRUE(host_->workspace.GetUndoManager()->Undo());
    EXPECT_EQ(LayerCount(), 0u);

    // A point between cells opens nothing, nor does a grid that is being given a folder.
    EXPECT_FALSE(grid->OnDoubleClick(static_cast<int>(cell) - 1, y));
    grid->SetState(CZM_TalvoControlMyLibraryThumbnailsUI::State::Loading);
    EXPECT_FALSE(grid->OnDoubleClick(x, y));
    EXPECT_EQ(LayerCount(), 0u);
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

// Escape and the close box hide the library window and keep it for the next time; shown again,
// it has its panes.
TEST_F(LibraryWindow, EscapeAndTheCloseBoxHideTheWindowAndKeepIt)
{
    CZM_TalvoMyLibraryDialog window(*host_);
    ASSERT_TRUE(window.Create(nullptr));
    const std::function<bool(CZM_DialogDriver&)> leave[] = {
        [](CZM_DialogDriver& d) { return d.PressKey(Qt::Key_Escape); },
        [](CZM_DialogDriver& d) {
            (void)d.CloseBox();  // refused: the window hides itself instead of closing
            return true;
        },
    };
    for (const auto& close : leave) {
        ASSERT_TRUE(window.Show(true));
        ASSERT_TRUE(window.IsVisible());
        CZM_DialogDriver d(window);
        EXPECT_TRUE(close(d));
        EXPECT_FALSE(window.IsVisible());
        ASSERT_NE(window.GetWindowRef(), nullptr);
        EXPECT_NE(window.GetDesignsView(), nullptr);
    }
}

TEST_F(LibraryWindow, TheMenuButtonShowsTheCurrentPanesViewMenu)
{
    CZM_TalvoMyLibraryDialog window(*host_);
    ASSERT_TRUE(window.Create(nullptr));
    window.Show(true);
    bool reloaded = false;
    CZM_DialogDriver::WhenMenuOpens([&reloaded](QMenu& menu) {
        reloaded = CZM_DialogDriver::ChooseMenuItem(menu, cmd::LibraryReloadItem);
    });
    CZM_DialogDriver driver(window);
    ASSERT_TRUE(driver.Click(FourCharCode("bMym")));
    EXPECT_TRUE(reloaded);
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

TEST(LibraryPaneFiles, OpenAsPlainWindowsAndCloseAtTheirCloseBoxes)
{
    // The window gallery shows a pane's file this way.
    const std::pair<const char*, std::int32_t> files[]
        = {{"IDD_MY_LIBRARY_VIEW", 2181}, {"IDD_FONT_VIEW", 2184}, {"IDD_PROJECTS_VIEW", 2187}};
    for (const auto& [name, number] : files) {
        bool seen = false;
        CZM_DialogDriver::WhenModalOpens(
            [&seen](CZM_DialogDriver& window) {
                seen = true;
                window.CloseBox();
            },
            3000);
        CZM_Dialog plain;
        (void)plain.DoModal(name, nullptr, number);
        EXPECT_TRUE(seen) << name;
    }
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

/// A bundle of one design whose stored picture is a one-pixel black diagonal on white, as the
/// outline of a design's picture is, and a library window on it.
class LibraryGridPicture : public LibraryTest {
protected:
    LibraryGridPicture()
    {
        CZM_DrawContext picture;
        EXPECT_TRUE(picture.Create(kSide, kSide, CZM_SurfaceKind::Argb32));
        picture.FillRect({0, 0, kSide, kSide}, 0xFFFFFFFF);
        const std::span<std::uint8_t> pixels = picture.GetPixels();
        for (int i = 0; i < kSide; ++i) {
            std::uint8_t* p = pixels.data() + i * picture.GetStride() + i * 4;
            p[0] = p[1] = p[2] = 0;
        }
        picture.MarkDirty();
        CZM_TalvoDigiFile file;
        auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
        contents->SetObjects(Triangle());
        contents->SetPreview(CZM_DesignPictureKind::Png, picture.EncodePng());
        file.SetContentsTag(std::move(contents));
        const std::filesystem::path part = temp_ / "line.talvo";
        EXPECT_TRUE(file.Save(part));
        CZM_TalvoDigiBundle bundle;
        bundle.AddFile(part);
        EXPECT_TRUE(bundle.Save(Content("Library") / "Basic Shapes.talvo", true));
        libraries_ = std::make_unique<CZM_TalvoLibraries>(services_);
        (void)libraries_->Open();
        host_ = std::make_unique<FakeLibraryHost>(*libraries_);
    }

    static constexpr int kSide = 160;
    std::unique_ptr<CZM_TalvoLibraries> libraries_;
    std::unique_ptr<FakeLibraryHost> host_;
};

// Shrunk into its cell, a fine line of the picture shades every pixel it crosses a little, as
// the eye averages it: no pixel on it comes out as dark as the line, none of it is lost.
TEST_F(LibraryGridPicture, AFineLineShrinksEvenlyWithoutDarkDots)
{
    CZM_TalvoMyLibraryDialog window(*host_);
    ASSERT_TRUE(window.Create(nullptr));
    ASSERT_TRUE(window.SelectView(0));
    auto* designs = dynamic_cast<CZM_TalvoMyLibraryView_MyLibrary*>(window.GetDesignsView());
    ASSERT_NE(designs, nullptr);
    CZM_TalvoControlMyLibraryThumbnails* grid = designs->GetThumbView()->GetThumbnailGrid();
    ASSERT_EQ(grid->GetEntryCount(), 1);
    ASSERT_GE(grid->RenderVisibleRows(true), 0);
    CZM_DrawContext& buffer = grid->GetBackBuffer();
    ASSERT_DOUBLE_EQ(buffer.GetDeviceScale(), 1.0);
    const int cell = static_cast<int>(grid->CellSize());
    ASSERT_LT(cell, kSide / 2);  // the picture is shrunk by more than half
    const std::span<std::uint8_t> pixels = buffer.GetPixels();
    int darkest = 255;
    int shaded = 0;
    const int inset = 9;  // past the cell's frame: the picture's box
    for (int y = inset; y < cell - inset; ++y) {
        for (int x = inset; x < cell - inset; ++x) {
            const int green = pixels[static_cast<std::size_t>(y * buffer.GetStride() + x * 4 + 1)];
            darkest = std::min(darkest, green);
            shaded += green < 240 ? 1 : 0;
        }
    }
    EXPECT_GT(darkest, 110) << "a pixel of the line came out nearly black";
    EXPECT_GE(shaded, (cell - 2 * inset) / 2) << "the line went missing";
}

}  // namespace
}  // namespace marlo::test
