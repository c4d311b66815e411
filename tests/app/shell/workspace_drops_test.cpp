/*
 * Drives the main window with the built-in library open and checks what reaches the page, the undo
 * history, the preferences and the disk. A shared fixture points the application folders at a
 * temporary user folder; a test then opens the libraries if it needs them and sends commands,
 * drops or calls to the window. Many tests first leave a distort drag open on the canvas, do
 * something else, and expect two separate undo steps. Others follow the library window through
 * showing, hiding, focus, saved layouts and restarts, or cover drag records, provider packages and
 * the startup markers. Preferences, library databases, the current drag and the scripts that
 * answer modal dialogs are shared by the whole process, so the order of setup and teardown
 * matters.
 */
#include "../../library/library_fixture.h"
#include "app/shell/main_window_fixture.h"
#include "app/startup/library_startup.h"
#include "app/workspace/commands/library_commands.h"
#include "app/workspace/document_session.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "foundation/archives/zip_writer.h"
#include "foundation/files/app_folders.h"
#include "foundation/logs/debug_log.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/preferences/preferences.h"
#include "library/database/library_database.h"
#include "library/libraries.h"
#include "library/views/font_view.h"
#include "library/views/library_dialog.h"
#include "library/views/library_drag.h"
#include "library/views/library_thumb_view.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_view.h"
#include "objects/object_shape.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/test_fonts.h"
#include "objects/text/text_format.h"
#include "online/account.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/font_lists.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Toggles the library window: sent while it is hidden it shows it, sent while it is shown it hides
// it. Its checked state follows the window's visibility.
constexpr std::uint32_t kShowLibrary = FourCharCode("mWlb");
// The quick bar's command for the same window. It toggles too, and showing the window this way
// also makes it the active one.
constexpr std::uint32_t kLibraryButton = FourCharCode("mWns");

/// The main window with the program's own built-in library.
struct DropFixture : marlo::test::WindowFixture {
    // The installed folder is set after the fill, so the library shipped in the source tree is
    // used whatever the fill put there, while the user's folders stay under the temporary
    // directory. The folders are created last, once their places are settled.
    DropFixture()
    {
        folders.FillFromUserFolder(CZM_FilePath(temp / "user"));
        folders.GetFolder(CZM_AppFolders::Folder::Installed)
            = CZM_FilePath(marlo::test::SourcePath("resources/library"));
        (void)folders.CreateFolders();
    }
    // This body runs before the folders member and the base's window are destroyed. The window
    // gives up its libraries first, and the databases behind them are destroyed after that.
    ~DropFixture()
    {
        window.ReleaseLibraries();
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
    }

    // Kept out of the constructor because some tests check the window before it has libraries and
    // others do without them. Call it before Shapes or any command that needs the library window.
    void OpenTheLibraries()
    {
        // The set of databases is static, so it is emptied before the libraries are opened on this
        // fixture's own folders.
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        window.AdoptLibraries(OpenLibraries(folders, window.GetFontLists(), nullptr));
    }
    // Gives the first count entries of the basic shapes bundle, in the bundle's order. The count
    // must not exceed the number of files in it, since the end iterator is simply advanced. The
    // pointers belong to the open libraries and must not be used after those are released.
    std::vector<CZM_TalvoFileEntry*> Shapes(std::size_t count)
    {
        const CZM_TalvoFileEntry* bundle = window.GetLibraries()->Designs().GetBasicShapesBundle();
        EXPECT_NE(bundle, nullptr);
        std::vector<CZM_TalvoFileEntry*> shapes(bundle->GetFiles().begin(),
                                                bundle->GetFiles().begin() + count);
        return shapes;
    }
    // Counts the root's direct children, so a group of several shapes counts as one layer.
    int Layers() const { return window.GetCurrentPage()->GetRoot().GetChildCount(); }
    // Needs at least one layer. The answer is in inches, although paths are built in object units:
    // a square whose path starts at 2 * k reads 2.0 here.
    double FirstTop() const { return window.GetCurrentPage()->GetRoot().GetChild(0)->GetTop(); }

    /// A square at (2, 2)-(4, 4) in whose top-right corner the distort tool dragged one inch up,
    /// the edit still open as the tool leaves it between drags.
    void OpenADistortion()
    {
        // The window is shown and its pending events handled before the zoom is set and points are
        // mapped, as both depend on the view's real geometry.
        window.GetWindowRef()->show();
        QCoreApplication::processEvents();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = square->GetPathList();
        paths.MoveTo(2 * k, 2 * k, CZM_PathEnd::AsIs);
        paths.LineTo(4 * k, 2 * k);
        paths.LineTo(4 * k, 4 * k);
        paths.LineTo(2 * k, 4 * k);
        paths.EndPath(CZM_PathEnd::Close);
        CZM_TalvoPage& page = *window.GetCurrentPage();
        // The pointer is taken before the square is moved into the page, which owns it from then
        // on; it is needed for the selection.
        CZM_TalvoObject* added = square.get();
        ASSERT_TRUE(page.AddLayer(std::move(square), CZM_LayerFlags::NextColor, nullptr));
        page.GetSelection().Add(added, false, false);
        CZM_TalvoControlMatUI& canvas = *window.GetMatControl();
        // At full size a view pixel is a ninety-sixth of an inch: the drag ends within that of
        // where it is meant to, whatever zoom fits the mat to the window.
        window.SetZoomAt(1.0, 3.0, 2.5);
        // The square is already selected at this point, so the distort tool finds its corners when
        // it starts.
        canvas.SelectTool(CZM_ToolKind::Distort, true);
        // Maps a point in inches to the nearest view pixel. Rounding can miss the point by half a
        // pixel, about 0.005 inch at 96 pixels to the inch.
        const auto at = [&canvas](double x, double y) {
            double vx = 0;
            double vy = 0;
            canvas.DocumentToView(x, y, vx, vy);
            return QPoint(static_cast<int>(std::lround(vx)), static_cast<int>(std::lround(vy)));
        };
        // Presses on the square's top-right corner. The assertion makes sure the tool took hold of
        // it; otherwise the moves that follow would distort nothing.
        ASSERT_TRUE(canvas.OnMouseDown(at(4, 2).x(), at(4, 2).y(), 0));
        // The corner goes up in quarter-inch steps as a hand would drag it, and the button is
        // released at y = 1. Nothing here ends the edit, so it is still open when the caller goes
        // on.
        for (const double y : {1.75, 1.5, 1.25, 1.0})
            (void)canvas.OnMouseMoved(at(4, y).x(), at(4, y).y(), 0);
        (void)canvas.OnMouseReleased(at(4, 1).x(), at(4, 1).y(), 0);
        // The corner's new height is now the top of the whole square, so the top goes from 2 to 1.
        // The tolerance is just over one pixel: 1/96 inch is about 0.0104.
        ASSERT_NEAR(FirstTop(), 1.0, 0.011);
    }

    /// After OpenADistortion and a placement: the placement is a step of its own after the
    /// distortion's, so each Undo takes back one of them and two Redos give both back.
    void ExpectThePlacementAfterTheDistortion()
    {
        // Traced through: after both steps there are two layers; the first Undo leaves one layer
        // with its top at 1, the second puts the top back to 2, and the two Redos return to 1 and
        // then to two layers.
        CZM_UndoManager_Talvo& undo = *window.GetUndoManager();
        // One step for the distortion and one for the placement. Adding the square straight to the
        // page made no step, so it remains on the page after both are undone.
        ASSERT_EQ(undo.GetPosition(), 2);
        ASSERT_EQ(Layers(), 2);
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(Layers(), 1) << "the placed shape is gone";
        EXPECT_NEAR(FirstTop(), 1.0, 0.011) << "the square stays distorted";
        ASSERT_TRUE(undo.Undo());
        // The tolerance is far tighter than after the drag, because Undo restores the original
        // coordinates and no mouse position is rounded on the way.
        EXPECT_NEAR(FirstTop(), 2.0, 1e-9);
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(Layers(), 1);
        EXPECT_NEAR(FirstTop(), 1.0, 0.011);
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(Layers(), 2);
    }

    // The libraries are opened from these folders, which is why the destructor's body lets go of
    // the libraries before this member is destroyed.
    CZM_AppFolders folders;
};

// Runs the preview twice, once with the library window shown and once with it hidden. The second
// round proves that ending the preview does not bring up a window the user had put away.
TEST(LibraryWindowCommand, TheCutPreviewHidesAShownLibraryWindowAndShowsOnlyThatOneAgain)
{
    DropFixture f;
    f.OpenTheLibraries();
    ASSERT_TRUE(f.window.OnCommand(kShowLibrary));
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        // Visibility is set on the widget itself, so the starting state does not depend on the
        // toggle command or on how the previous round ended.
        library->GetWindowRef()->setVisible(shown);
        ASSERT_TRUE(f.window.OnCommand(FourCharCode("mPrv")));
        EXPECT_FALSE(library->IsVisible()) << "the preview shows the whole mat";
        f.window.SelectToolById(CZM_ToolKind::Hand);  // ends the preview
        // Makes sure the preview is really over, or a window that is still hidden would say
        // nothing about being restored.
        ASSERT_FALSE(f.window.GetMatControl()->IsPreviewShown());
        EXPECT_EQ(library->IsVisible(), shown);
    }
}

TEST(LibraryWindowCommand, AShapePlacedFromTheWindowFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    DropFixture f;
    f.OpenTheLibraries();
    ASSERT_TRUE(f.window.OnCommand(kShowLibrary));
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    // The distortion is opened after the library window is up, so the command that shows the
    // window cannot be what ends the edit; that is left to the placement.
    f.OpenADistortion();
    ASSERT_TRUE(library->GetDesignsView()->OpenEntry(f.Shapes(1).front()));
    f.ExpectThePlacementAfterTheDistortion();
}

// The same rule for a change that adds no layer. The steps are counted from a baseline here,
// because typing the text may itself have moved the undo position.
TEST(LibraryWindowCommand, AFontChosenInTheWindowFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    DropFixture f;
    CZM_TalvoTextObjectHooks::Install();
    // The face cache is reached through a free function and outlives the fixture, so it is emptied
    // before this test makes its own font files.
    GetFontFaceCache().Clear();
    const std::vector<fs::path> fonts {marlo::test::MakeTestFont(f.temp.path(), "a.ttf", "Marlo Alpha"),
                                       marlo::test::MakeTestFont(f.temp.path(), "b.ttf", "Marlo Beta")};
    // The lists are loaded before the libraries are opened, since opening them takes the window's
    // font lists as an argument.
    f.window.GetFontLists().LoadFrom(fonts);
    // The text typed later takes this font, which gives the final Undo a known font to return to.
    ASSERT_TRUE(f.window.GetCurrentTextFormat().SetFromFile(fonts[0]));
    f.OpenTheLibraries();
    ASSERT_TRUE(f.window.OnCommand(kShowLibrary));
    auto* pane = dynamic_cast<CZM_TalvoMyLibraryView_Fonts*>(f.window.GetLibraryDialog()->GetFontsView());
    ASSERT_NE(pane, nullptr);
    // The square under the distortion is child 0; a text put in front of it, child 1, is chosen.
    f.OpenADistortion();
    CZM_TalvoSelection& selection = f.window.GetCurrentPage()->GetSelection();
    // With nothing selected the typed text becomes an object of its own, and the square is not
    // touched.
    selection.Clear();
    ASSERT_TRUE(f.window.SetSelectedText(u"ab"));
    selection.ClearTextEditFlags();
    CZM_UndoManager_Talvo& undo = *f.window.GetUndoManager();
    // The baseline for the count below, taken while both the text and the distorted square are on
    // the page.
    const int typed = undo.GetPosition();
    // Looks the text up through the page at each call, so no object pointer is kept across an
    // Undo. The font is read from the text's first child, its first glyph.
    const auto fontOfTheText = [&f] {
        const CZM_TalvoObject* text = f.window.GetCurrentPage()->GetRoot().GetChild(1);
        return static_cast<const CZM_TalvoObjectGlyph*>(text->GetChild(0))->GetFont().GetName().str();
    };
    // Rows count from zero, so row 1 is the second font, Marlo Beta.
    pane->GetFontsTree().ChooseRow(1);
    // Two steps come from one choice of a font: the distortion's, ended first, and then the font
    // change.
    EXPECT_EQ(undo.GetPosition(), typed + 2);
    EXPECT_EQ(fontOfTheText(), "Marlo Beta Regular");
    // A single Undo must take back the font and nothing more. Were the two edits joined in one
    // step, the square would lose its distortion here as well.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(fontOfTheText(), "Marlo Alpha Regular");
    EXPECT_NEAR(f.FirstTop(), 1.0, 0.011) << "the square stays distorted";
}

// Follows the command through the window's whole life: disabled with no libraries, toggling one
// and the same window while they are open, and disabled again once they are released.
TEST(LibraryWindowCommand, IsOfferedOnceTheLibrariesAreOpenAndGoesBeforeThem)
{
    DropFixture f;
    EXPECT_FALSE(f.window.Commands().StateOf(kShowLibrary)->enabled);
    // The call behind the command refuses as well, so the window cannot be made without libraries
    // by going round the disabled command.
    EXPECT_FALSE(f.window.GetLibraryWindowCommands()->ShowLibraryWindow());
    f.OpenTheLibraries();
    EXPECT_TRUE(f.window.Commands().StateOf(kShowLibrary)->enabled);
    EXPECT_TRUE(f.window.OnCommand(kShowLibrary));
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->IsVisible());
    EXPECT_TRUE(f.window.Commands().StateOf(kShowLibrary)->checked);
    // Closing hides the window; the next command shows the same one again, and the one after
    // hides it, as Escape does.
    library->Close();
    EXPECT_FALSE(library->IsVisible());
    EXPECT_TRUE(f.window.OnCommand(kShowLibrary));
    // The same pointer as before shows that closing only hides the window. A new one made at each
    // showing would lose the state of its panes.
    EXPECT_EQ(f.window.GetLibraryDialog(), library);
    EXPECT_TRUE(library->IsVisible());
    EXPECT_TRUE(f.window.OnCommand(kShowLibrary));
    EXPECT_FALSE(library->IsVisible());
    EXPECT_FALSE(f.window.Commands().StateOf(kShowLibrary)->checked);
    EXPECT_TRUE(f.window.OnCommand(kShowLibrary));
    ASSERT_TRUE(library->IsVisible());
    // The key event is sent straight to the library window, so the check does not depend on which
    // window has the keyboard.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(library->GetWindowRef(), &escape);
    EXPECT_FALSE(library->IsVisible());
    // The library window goes with the libraries, so the pointer held in library must not be used
    // beyond this call.
    f.window.ReleaseLibraries();
    EXPECT_EQ(f.window.GetLibraryDialog(), nullptr);
    EXPECT_FALSE(f.window.Commands().StateOf(kShowLibrary)->enabled);
}

// Showing the workspace has already brought the library window up, so the first press of the
// button hides it and the second shows it.
TEST(LibraryWindowCommand, TheQuickBarButtonTogglesTheSameWindowAndActivatesIt)
{
    DropFixture f;
    f.OpenTheLibraries();
    f.window.ShowWorkspace();
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->IsVisible());
    EXPECT_TRUE(f.window.OnCommand(kLibraryButton));
    EXPECT_FALSE(library->IsVisible());
    EXPECT_FALSE(f.window.Commands().StateOf(kShowLibrary)->checked);
    // The main window is made active first. The last check can then hold only if the button itself
    // activates the library window.
    f.window.Activate(true);
    EXPECT_TRUE(f.window.OnCommand(kLibraryButton));
    EXPECT_TRUE(library->IsVisible());
    EXPECT_TRUE(f.window.Commands().StateOf(kLibraryButton)->checked);
    // Activation arrives as an event, so pending events are handled before the active window is
    // asked for.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), library->GetWindowRef());
}

TEST(LibraryWindowCommand, SavedProjectsAndExportsJoinTheLibraryBeforeAndAfterTheWindowIsMade)
{
    DropFixture f;
    f.OpenTheLibraries();
    CZM_TalvoLibraries& libraries = *f.window.GetLibraries();
    // Both folders are brought into the library's normal path form, so that the paths built from
    // them can be matched with the entries' own.
    const fs::path projects
        = NormalLibraryPath(f.folders.GetFolder(CZM_AppFolders::Folder::Projects).GetFsPath());
    const fs::path designs
        = NormalLibraryPath(f.folders.GetFolder(CZM_AppFolders::Folder::Designs).GetFsPath());
    // Answers whether a library folder has an entry for the file. A folder that does not exist
    // counts as not listing it.
    const auto listed = [](CZM_TalvoFileEntry* folder, const fs::path& file) {
        return folder != nullptr && folder->FindOrAddByPath(file, nullptr, nullptr, false) != nullptr;
    };

    // Before the window: the library takes the saved project alone.
    ASSERT_TRUE(f.window.Session().SaveProjectTo(projects / "first.mq4"));
    EXPECT_TRUE(listed(libraries.Projects().GetMyProjectsFolder(), projects / "first.mq4"));

    // With the window: its projects pane, showing My Projects, lists the next one at once.
    ASSERT_TRUE(f.window.OnCommand(kShowLibrary));
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    CZM_TalvoMyLibraryViewUI* pane = library->GetProjectsView();
    ASSERT_NE(pane, nullptr);
    // The pane is on My Projects before the save, so the new entry has to appear without the
    // folder being chosen again.
    ASSERT_EQ(pane->GetShownFolder(), libraries.Projects().GetMyProjectsFolder());
    ASSERT_TRUE(f.window.Session().SaveProjectTo(projects / "second.mq4"));
    EXPECT_TRUE(listed(pane->GetShownFolder(), projects / "second.mq4"));
    // Both saved projects are counted: first.mq4 from before the window was made and second.mq4
    // from after it.
    EXPECT_EQ(pane->GetThumbView()->GetThumbnailGrid()->GetEntryCount(), 2);

    // An export of a drawing into My Designs joins the designs; a file elsewhere joins nothing.
    std::ofstream(designs / "export.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" "
                                             "height=\"9\"><rect width=\"4\" height=\"4\"/></svg>";
    EXPECT_TRUE(f.window.AddFileToLibraryAlt(designs / "export.svg"));
    EXPECT_TRUE(listed(libraries.Designs().GetMyLibraryFolder(), designs / "export.svg"));
    // The name has a project's extension, but the file lies outside the library's folders. Its
    // place is what keeps it out.
    std::ofstream(f.temp / "elsewhere.mq4") << "x";
    EXPECT_FALSE(f.window.AddFileToLibrary(f.temp / "elsewhere.mq4"));
}

// Checks three ways of hiding the window: closing it, sending the toggle command and pressing
// Escape. After each one the main window must become active again.
TEST(LibraryWindowCommand, ClosingOrHidingTheLibraryWindowGivesTheKeyboardBackToTheMainWindow)
{
    DropFixture f;
    f.OpenTheLibraries();
    f.window.ShowWorkspace();
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    // One round: show the window, wait until it is active, hide it in the given way, and wait for
    // the main window. Without the first wait the main window might still be active from before,
    // and the last check would prove nothing.
    const auto hideWith = [&](const std::function<void()>& hide) {
        // This call shows and activates but does not toggle: in the first round the window is
        // already up from ShowWorkspace and has to stay up.
        EXPECT_TRUE(f.window.GetLibraryWindowCommands()->ShowLibraryWindow());
        ASSERT_TRUE(marlo::test::WaitActive(library->GetWindowRef()));
        hide();
        EXPECT_FALSE(library->IsVisible());
        EXPECT_TRUE(marlo::test::WaitActive(f.window.GetWindowRef()));
    };
    hideWith([&] { (void)library->Close(); });
    hideWith([&] { EXPECT_TRUE(f.window.OnCommand(kShowLibrary)); });
    hideWith([&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(library->GetWindowRef(), &escape);
    });
}

// Covers commands that act on the pane in front, and the reset that returns the panes to their
// starting folders with the search cleared.
TEST(LibraryWindowCommand, ViewCommandsReachThePaneInFrontAndReinitialisingPutsThePanesBack)
{
    DropFixture f;
    f.OpenTheLibraries();
    // With no library window there is no pane to receive the command, so it reports that it was
    // not handled.
    EXPECT_FALSE(f.window.LibraryViewCommand(cmd::LibraryReloadItem));
    ASSERT_TRUE(f.window.OnCommand(kShowLibrary));
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    CZM_TalvoMyLibraryViewUI* designs = library->GetDesignsView();
    CZM_TalvoFileEntry* shapes = f.window.GetLibraries()->Designs().GetBasicShapesBundle();
    // The pane starts on the basic shapes bundle, the same place the reset has to bring it back to
    // further down.
    ASSERT_EQ(designs->GetShownFolder(), shapes);

    // A drawing put into My Designs behind the library's back shows after the pane's Reload.
    CZM_TalvoFileEntry* mine = f.window.GetLibraries()->Designs().GetMyLibraryFolder();
    designs->ShowFolder(mine);
    // An empty grid at the start makes the count of 1 after the reload certain to be the new
    // drawing.
    ASSERT_EQ(designs->GetThumbView()->GetThumbnailGrid()->GetEntryCount(), 0);
    // Written straight to the disk with no call to the library, so the entry can come only from
    // the reload.
    std::ofstream(mine->GetPath() / "later.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" "
                                                    "height=\"9\"><rect width=\"4\" height=\"4\"/></svg>";
    EXPECT_TRUE(f.window.LibraryViewCommand(cmd::LibraryReloadItem));
    EXPECT_EQ(designs->GetThumbView()->GetThumbnailGrid()->GetEntryCount(), 1);

    // Another pane in front, a search typed: back to the designs pane on its basic shapes.
    ASSERT_TRUE(designs->GetThumbView()->SearchBox().SetText("kite", false));
    // Views count from zero, so the size less one is the last pane. The search was typed first and
    // stays behind in the designs pane, which is no longer in front.
    ASSERT_TRUE(library->SelectView(static_cast<int>(library->GetViews().size()) - 1));
    // The reset must do more than change panes: it also restores the folder each of the two file
    // panes shows and empties the search box left behind.
    EXPECT_TRUE(f.window.ReinitLibraryWindow());
    EXPECT_EQ(library->GetCurrentView(), designs);
    EXPECT_EQ(designs->GetShownFolder(), f.window.GetLibraries()->Designs().GetBasicShapesBundle());
    EXPECT_EQ(designs->GetThumbView()->SearchBox().GetTextLength(), 0u);
    EXPECT_EQ(library->GetProjectsView()->GetShownFolder(),
              f.window.GetLibraries()->Projects().GetMyProjectsFolder());
}

/// The library window's frame, title bar included.
CZM_WindowFrame LibraryFrame(const CZM_TalvoMyLibraryDialog& library)
{
    ZM_RECT rect;
    EXPECT_TRUE(library.GetStructureRect(rect));
    // Corners become an origin and a size, the form the saved layouts use, so frames compare
    // directly: corners (20, 30) and (680, 480) give {20, 30, 660, 450}.
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

// Also settles who gets the keyboard: at the start it stays with the main window, while choosing
// the same layout from the menu gives it to the library window.
TEST(LibraryWindowLayouts, TheFirstStartShowsTheLibraryWindowAtTheBottomRightOfTheDisplay)
{
    DropFixture f;
    // The window was built with layout A before the libraries were open; the library window
    // shows once the main window does.
    ASSERT_EQ(ThePreferences().currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
    // Layout A is already the current one, yet no library window exists, because there are no
    // libraries for it to show.
    EXPECT_EQ(f.window.GetLibraryDialog(), nullptr);
    f.OpenTheLibraries();
    f.window.ShowWorkspace();
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->IsVisible());
    EXPECT_TRUE(f.window.Commands().StateOf(kShowLibrary)->checked);
    // The main window keeps the keyboard, so that its shortcuts work from the first key; the
    // layout chosen from the menu gives it to the library window.
    EXPECT_TRUE(marlo::test::WaitActive(f.window.GetWindowRef()));
    EXPECT_TRUE(f.window.OnCommand(FourCharCode("mWka")));
    EXPECT_TRUE(marlo::test::WaitActive(library->GetWindowRef()));
    // Too small a screen for its 300 pixels' height at its minimum size: it keeps to the
    // display's bottom right corner, once the window manager has framed it there.
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    (void)WaitForWindowManager([&] {
        const CZM_WindowFrame framed = LibraryFrame(*library);
        // QRect::bottomRight is the last pixel inside the rectangle, one short of its far edge,
        // hence the added (1, 1). On a display of 1280 by 1024 at the origin it is (1279, 1023),
        // while the frame ends at (1280, 1024).
        return QPoint(framed.x + framed.width, framed.y + framed.height)
            == display.bottomRight() + QPoint(1, 1);
    });
    // The frame is read again after the wait, whose result is dropped: if the frame never arrives,
    // the checks below fail and show the actual numbers.
    const CZM_WindowFrame frame = LibraryFrame(*library);
    EXPECT_EQ(frame.x + frame.width, display.x() + display.width());
    EXPECT_EQ(frame.y + frame.height, display.y() + display.height());
    // Meeting the bottom-right corner is not enough, as a window larger than the display could do
    // that too. Its top-left corner must lie on the display as well.
    EXPECT_GE(frame.x, display.x());
    EXPECT_GE(frame.y, display.y());
}

/// Window > Save Workspace, the name typed into its window and OK clicked.
void SaveWorkspaceAs(CZM_TalvoWorkspaceDialog& window, const std::string& name)
{
    // The script is registered before the command is sent, because the command opens a modal
    // window and does not return until that is closed. The name is captured by value, so the
    // script keeps its own copy.
    CZM_DialogDriver::WhenModalOpens([name](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eNam"), name);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(window.OnCommand(cmd::SaveWorkspace));
}

// Saves one workspace with the library window shown and one with it hidden, switches between them,
// and then reads the stored records into a second preferences object as the next start would.
TEST(LibraryWindowLayouts, ASavedWorkspaceKeepsTheLibraryWindowsPlaceAndStateAcrossARestart)
{
    DropFixture f;
    f.OpenTheLibraries();
    f.window.ShowWorkspace();
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    // Until the window manager has maximised the main window, each move of the page its frame
    // makes puts the layout's library window beside the page again: the place is given after.
    const QWidget& mainWindow = *f.window.GetWindowRef();
    EXPECT_TRUE(WaitForWindowManager([&] {
        return mainWindow.isMaximized()
            && mainWindow.frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry();
    })) << "the window manager never maximised the main window";
    // The rectangle takes left, top, right and bottom, so the wanted size is added to the origin;
    // the frame compared with it below takes width and height.
    ASSERT_TRUE(library->SetStructureRect({20, 30, 20 + 660, 30 + 450}));
    const CZM_WindowFrame placed {20, 30, 660, 450};
    EXPECT_TRUE(WaitForWindowManager([&] { return LibraryFrame(*library) == placed; }))
        << "the window manager never framed the library window where it was put";
    // The order of saving matters: Shown becomes the first saved workspace and Hidden the second,
    // and the commands and the index checks below count on that.
    SaveWorkspaceAs(f.window, "Shown");
    EXPECT_TRUE(f.window.OnCommand(kShowLibrary));
    ASSERT_FALSE(library->IsVisible());
    SaveWorkspaceAs(f.window, "Hidden");

    // Layout B shows it again; the saved workspaces put it back or keep it hidden.
    EXPECT_TRUE(f.window.OnCommand(FourCharCode("mWkb")));
    EXPECT_TRUE(library->IsVisible());
    // Layout B must have moved the window, or finding it at the saved place afterwards would not
    // show that anything was restored.
    EXPECT_NE(LibraryFrame(*library), placed);
    // Saved workspaces have consecutive commands in the order they were saved, so this one is
    // Hidden and the start of the range is Shown.
    EXPECT_TRUE(f.window.OnCommand(CZM_CommandRanges::kSavedWorkspaces + 1));
    EXPECT_FALSE(library->IsVisible());
    EXPECT_TRUE(f.window.OnCommand(CZM_CommandRanges::kSavedWorkspaces));
    EXPECT_TRUE(library->IsVisible());
    EXPECT_EQ(LibraryFrame(*library), placed);
    EXPECT_EQ(ThePreferences().currentWorkspace, CZM_WorkspaceLayouts::kFirstSaved);

    // The next run reads the same records back.
    ASSERT_TRUE(ThePreferences().Save());
    // A separate object, filled from storage alone, so nothing left in the running program's
    // preferences can make the comparison succeed.
    CZM_Preferences next;
    ASSERT_TRUE(next.Load());
    ASSERT_EQ(next.workspaceLayouts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CZM_WorkspaceLayout& saved = *ThePreferences().workspaceLayouts[i];
        const CZM_WorkspaceLayout& read = *next.workspaceLayouts[i];
        EXPECT_EQ(read.name, saved.name);
        // Both records hold the same frame: a hidden library window still has its place saved, and
        // a later showing can return to it.
        EXPECT_EQ(read.shapesFrame, placed);
        // Index 0 is the workspace saved with the window shown, index 1 the one saved with it
        // hidden.
        EXPECT_EQ(read.shapesVisible, i == 0);
        EXPECT_EQ(read.mainFrame, saved.mainFrame);
        EXPECT_EQ(read.sectionIds, saved.sectionIds);
        EXPECT_EQ(read.sectionHeights, saved.sectionHeights);
    }
    EXPECT_EQ(next.currentWorkspace, CZM_WorkspaceLayouts::kFirstSaved);
}

// Changes several preferences at once and checks that a single ApplyPreferences carries them to
// the canvas, the document and the library window.
TEST(LibraryWindowLayouts, ApplyingThePreferencesLaysTheWindowOutAgainAndPutsTheFontsPaneInFront)
{
    DropFixture f;
    f.OpenTheLibraries();
    f.window.ShowWorkspace();
    CZM_TalvoMyLibraryDialog* library = f.window.GetLibraryDialog();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->GetCurrentView(), library->GetDesignsView());
    ASSERT_TRUE(library->SetStructureRect({20, 30, 20 + 660, 30 + 450}));
    // Kept so that the check after applying can tell that the layout moved the window away from
    // where it was put by hand.
    const CZM_WindowFrame moved = LibraryFrame(*library);
    ASSERT_TRUE(f.window.GetMatControl()->AreRulersVisible());

    // These assignments change stored values only. The window does not follow until
    // ApplyPreferences is called below.
    CZM_Preferences& preferences = ThePreferences();
    preferences.showRulers = false;
    preferences.gripMode = GripMode::Advanced;
    preferences.rememberLastMatSize = true;
    preferences.lastMatOrientation = true;  // horizontal
    preferences.currentWorkspace = CZM_WorkspaceLayouts::kLayoutB;
    f.window.ApplyPreferences();
    EXPECT_EQ(library->GetCurrentView(), library->GetFontsView());
    EXPECT_FALSE(f.window.GetMatControl()->AreRulersVisible());
    // The advanced grip mode reaches the canvas as grip set 1.
    EXPECT_EQ(f.window.GetMatControl()->GetGripSet(), 1);
    EXPECT_NE(LibraryFrame(*library), moved);  // layout B's place
    EXPECT_TRUE(library->IsVisible());
    EXPECT_EQ(f.window.GetDocument()->GetMatOrientation(), CZM_MatOrientation::Horizontal);
}

// Compares the left edges in the order the shapes were placed, which is also the order of the
// root's children.
TEST(LibraryDrops, DraggedShapesArePlacedFirstAtTheDropPointAndTheRestInARow)
{
    DropFixture f;
    f.OpenTheLibraries();
    // An empty drag is refused and leaves the page as it was, so the count of 3 below comes from
    // the next call alone.
    EXPECT_FALSE(f.window.PlaceDraggedEntries({}, 0, 0));
    ASSERT_TRUE(f.window.PlaceDraggedEntries(f.Shapes(3), 0, 0));
    EXPECT_EQ(f.Layers(), 3);
    // The first is the selection that moved to the drop point; the row grows to its right.
    const CZM_TalvoObjectRoot& root = f.window.GetCurrentPage()->GetRoot();
    EXPECT_LT(root.GetChild(0)->GetLeft(), root.GetChild(1)->GetLeft());
    EXPECT_LT(root.GetChild(1)->GetLeft(), root.GetChild(2)->GetLeft());
}

// Here the placement comes from a drag out of the library instead of the library window, and the
// same two-step check follows it.
TEST(LibraryDrops, ADropFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    DropFixture f;
    f.OpenTheLibraries();
    f.OpenADistortion();
    ASSERT_TRUE(f.window.PlaceDraggedEntries(f.Shapes(1), 0, 0));
    f.ExpectThePlacementAfterTheDistortion();
}

TEST(LibraryDrops, ADroppedFileFirstEndsTheEditOfTheCanvasToolAsItsOwnStep)
{
    // A drawing goes to the importers; a design file is placed by the window itself.
    for (const bool design : {false, true}) {
        // Names the round in a failure's output, since both rounds run the same assertions.
        SCOPED_TRACE(design ? "design" : "drawing");
        // A fresh fixture for each round, because the undo check expects exactly two steps and two
        // layers.
        DropFixture f;
        fs::path dropped = f.temp / "dropped.svg";
        if (design) {
            // Builds a design file that holds one group. The group lands on the page as a single
            // layer, so the same layer counts hold for the drawing and the design.
            CZM_TalvoDigiFile file;
            auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
            contents->SetObjects(marlo::test::TriangleGroup());
            file.SetContentsTag(std::move(contents));
            dropped = f.temp / "dropped.talvo";
            ASSERT_TRUE(file.Save(dropped));
        } else {
            std::ofstream(dropped) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\">"
                                      "<rect x=\"600\" y=\"600\" width=\"48\" height=\"48\"/></svg>";
        }
        // The file is complete on disk before the distortion is opened, so nothing but the drop
        // comes between the drag and the check.
        f.OpenADistortion();
        f.window.OnDropFile(dropped, 0, 0);
        f.ExpectThePlacementAfterTheDistortion();
    }
}

TEST(LibraryDrops, OnlyTheCurrentDragOfThisProgramIsPlaced)
{
    DropFixture f;
    f.OpenTheLibraries();
    // Begin remembers the entries and returns a record of kind and token. The pasteboard data is
    // made from that record alone, so a drop has to look the entries up in the current drag.
    const CZM_LibraryDragRecord record
        = TheLibraryDrags().Begin(CZM_LibraryDragRecord::Kind::Thumbnails, f.Shapes(1));
    std::unique_ptr<QMimeData> data(CZM_LibraryDrags::MakeMimeData(record));
    const std::string format(kLibraryDragFormat);

    CZM_LibraryDragRecord forged = record;
    // Flipping the lowest bit gives a token that differs from the current one by 1: well formed,
    // but naming no drag of this program.
    forged.token ^= 1;
    std::unique_ptr<QMimeData> foreign(CZM_LibraryDrags::MakeMimeData(forged));
    // The result says that the window handles this format, not that something was placed; the
    // unchanged layer count shows that the unknown token named nothing.
    EXPECT_TRUE(f.window.OnDropPasteboardItem(*foreign, format, 0, 0));
    EXPECT_EQ(f.Layers(), 0);

    // The data is right but the format name is not the library's, so the window does not take the
    // drop at all.
    EXPECT_FALSE(f.window.OnDropPasteboardItem(*data, "text/plain", 0, 0));
    // The token is the current one but the kind is not, and both have to match the drag that was
    // begun.
    EXPECT_FALSE(f.window.PlaceDraggedItem({CZM_LibraryDragRecord::Kind::TreeItem, record.token}, 0, 0));
    EXPECT_TRUE(f.window.OnDropPasteboardItem(*data, format, 0, 0));
    EXPECT_EQ(f.Layers(), 1);

    // Entries that leave the library leave the drag; a finished drag names nothing.
    TheLibraryDrags().Forget(*f.window.GetLibraries()->Designs().GetBasicShapesBundle());
    // The same data placed a shape a moment ago. Forgetting the bundle also dropped the shape
    // inside it from the drag, so the drop is still handled but the count stays at 1.
    EXPECT_TRUE(f.window.OnDropPasteboardItem(*data, format, 0, 0));
    EXPECT_EQ(f.Layers(), 1);
    TheLibraryDrags().End();
    EXPECT_TRUE(TheLibraryDrags().Find(record).empty());
}

TEST(LibraryDrops, RecordsOfAnotherSizeOrKindAreRefused)
{
    // All eight bytes of the token differ, so a byte lost or swapped in encoding would show when
    // the token is compared.
    const CZM_LibraryDragRecord record {CZM_LibraryDragRecord::Kind::TreeItem, 0x0102030405060708ull};
    std::vector<std::uint8_t> bytes = record.Encode();
    ASSERT_EQ(bytes.size(), 16u);
    const std::optional<CZM_LibraryDragRecord> back = CZM_LibraryDragRecord::Decode(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->token, record.token);
    EXPECT_EQ(back->kind, record.kind);
    // One byte short, 15 instead of 16: a record has to have its exact length.
    bytes.pop_back();
    EXPECT_FALSE(CZM_LibraryDragRecord::Decode(bytes).has_value());
    // Encoded afresh, since the first buffer has just been shortened and would be refused for its
    // length.
    std::vector<std::uint8_t> unknown = record.Encode();
    // The first byte belongs to the kind, and 7 is not one that is known. The length is right, so
    // the kind alone causes the refusal.
    unknown[0] = 7;
    EXPECT_FALSE(CZM_LibraryDragRecord::Decode(unknown).has_value());
}

TEST(LibraryDrops, ADroppedDesignIsPlacedWhileBundlesAndOtherFilesAreLeftToTheImporters)
{
    DropFixture f;
    // A pattern file from the same library is not a design, so the window leaves it to others.
    EXPECT_FALSE(
        f.window.OpenDesignFile(marlo::test::SourcePath("resources/library/Patterns/waves.talvopat")));
    fs::path design = f.temp / "Shape.TALVO";
    // A bundle is not one design: nothing is placed from it.
    fs::copy_file(marlo::test::SourcePath("resources/library/Library/Basic Shapes.talvo"), design);
    EXPECT_FALSE(f.window.OpenDesignFile(design));
    EXPECT_EQ(f.Layers(), 0);

    // The counterpart of the bundle: a file whose contents are one group of objects, which the
    // window places itself as one layer.
    CZM_TalvoDigiFile file;
    auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    contents->SetObjects(marlo::test::TriangleGroup());
    file.SetContentsTag(std::move(contents));
    const fs::path single = f.temp / "Triangle.talvo";
    ASSERT_TRUE(file.Save(single));
    EXPECT_TRUE(f.window.OpenDesignFile(single));
    EXPECT_EQ(f.Layers(), 1);
}

// An edit made in the properties panel while a canvas tool holds its edit open is a step of its
// own after the tool's: one Undo takes back the panel's change and leaves the distortion.
TEST(PropertiesPanelEdits, FirstEndTheEditOfTheCanvasToolAsItsOwnStep)
{
    // Pairs a section of the panel with the four-character code of the control to click in it.
    struct Case {
        CZM_PropertiesEntryKind section;
        const char* control;
    };
    for (const Case& c :
         {Case {CZM_PropertiesEntryKind::Position, "bNdl"}, Case {CZM_PropertiesEntryKind::Style, "cWld"}}) {
        SCOPED_TRACE(c.control);
        DropFixture f;
        f.OpenADistortion();
        CZM_TalvoPropertiesSectionUI4* section = f.window.GetPropertiesUI()->GetSection(c.section);
        ASSERT_NE(section, nullptr);
        // The selection was made behind the panel, so the panel is refreshed and its events
        // handled before the click; its controls then act on the distorted square.
        f.window.RefreshProperties(false);
        QCoreApplication::processEvents();
        CZM_DialogDriver panel(*section);
        ASSERT_TRUE(panel.Click(FourCharCodeFromText(c.control)));
        CZM_UndoManager_Talvo& undo = *f.window.GetUndoManager();
        ASSERT_EQ(undo.GetPosition(), 2);
        // This reference is used only up to the Undo. After it the square is looked up through the
        // page again.
        const CZM_TalvoObject& square = *f.window.GetCurrentPage()->GetRoot().GetChild(0);
        const double left = square.GetLeft();
        // Left edge and weld are both noted after the click, so that one check can serve both
        // cases whichever of the two the control changes.
        bool welded = false;
        (void)square.GetWeld(welded);
        ASSERT_TRUE(undo.Undo());
        EXPECT_NEAR(f.FirstTop(), 1.0, 0.011) << "the square stays distorted";
        bool weldedBefore = false;
        (void)f.window.GetCurrentPage()->GetRoot().GetChild(0)->GetWeld(weldedBefore);
        // At least one of the two values must differ from what it was after the click. Requiring
        // both would fail, as one click need not change the other property.
        EXPECT_TRUE(f.window.GetCurrentPage()->GetRoot().GetChild(0)->GetLeft() != left
                    || weldedBefore != welded)
            << "the panel's change is undone";
        ASSERT_TRUE(undo.Undo());
        EXPECT_NEAR(f.FirstTop(), 2.0, 1e-9);
    }
}

// Goes through the ways a package can be dropped: known by its own name, known by an entry's name,
// belonging to no provider, climbing out of its folder, and swelling too far when unpacked.
TEST(LibraryDrops, ADroppedProviderPackageIsUnpackedIntoItsDownloadsAndJoinsTheDesigns)
{
    DropFixture f;
    f.OpenTheLibraries();
    const fs::path drawing = f.temp / "drawing.svg";
    std::ofstream(drawing) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                              "<rect width=\"4\" height=\"4\"/></svg>";
    // Each entry gets the same small drawing as its content, because only the names of the package
    // and its entries matter here. The archive is closed before its path is returned, so the drop
    // reads a finished file.
    const auto package = [&](const char* name, std::initializer_list<const char*> entries) {
        const fs::path path = f.temp / name;
        auto writer = ZipWriter::Create(path);
        EXPECT_NE(writer, nullptr);
        for (const char* entry : entries)
            EXPECT_EQ(writer->Add(entry, drawing), ZipResult::Ok) << entry;
        EXPECT_EQ(writer->Close(), ZipResult::Ok);
        return path;
    };
    const fs::path community = f.folders.GetFolder(CZM_AppFolders::Folder::CommunityDownloads).GetFsPath();
    const fs::path partner = f.folders.GetFolder(CZM_AppFolders::Folder::PartnerDownloads).GetFsPath();

    // The package's name gives the provider, whatever the case of its letters and extension. The
    // entry brings its own folder, Hearts, which is kept under the community downloads.
    f.window.OnDropFile(package("Community Hearts.ZIP", {"Hearts/hollyhock.svg"}), 0, 0);
    EXPECT_TRUE(fs::exists(community / "Hearts" / "hollyhock.svg"));
    CZM_TalvoMyLibraryManager_MyLibrary& designs = f.window.GetLibraries()->Designs();
    // Searches the index instead of the folder, which proves that the new file can be found
    // without opening the libraries again. The result is a folder entry owned by the caller.
    const std::unique_ptr<CZM_TalvoFileEntry> found = designs.GetIndex()->Search("hollyhock", designs);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFiles().size(), 1u);

    // This time the entry's name gives the provider. The entry has no folder of its own, so the
    // files go into one named after the package, cards.
    f.window.OnDropFile(package("cards.zip", {"partner-card.svg"}), 0, 0);
    EXPECT_TRUE(fs::exists(partner / "cards" / "partner-card.svg"));
    // Both downloads are today's, in the recent-downloads folder of the designs.
    ASSERT_NE(designs.GetRecentDownloadsFolder(), nullptr);
    std::vector<std::string> downloaded;
    for (const CZM_TalvoFileEntry* entry : designs.GetRecentDownloadsFolder()->GetFiles())
        downloaded.push_back(entry->GetPath().filename().string());
    // Sorted because the order of the recent downloads is not what is being checked.
    std::sort(downloaded.begin(), downloaded.end());
    EXPECT_EQ(downloaded, (std::vector<std::string> {"hollyhock.svg", "partner-card.svg"}));
    // A package of neither provider, or one whose entries climb out, is left alone.
    f.window.OnDropFile(package("misc.zip", {"x/a.svg"}), 0, 0);
    // The name passes for a community package, so it is the entry's path that must stop it.
    // Followed literally, it would land beside the community folder, where the check below looks.
    f.window.OnDropFile(package("community-escape.zip", {"../escaped.svg"}), 0, 0);
    EXPECT_FALSE(fs::exists(community / "x"));
    EXPECT_FALSE(fs::exists(community.parent_path() / "escaped.svg"));
    EXPECT_EQ(f.Layers(), 0);

    // A package that would swell far beyond what it holds is refused with a message, unwritten.
    const fs::path zeros = f.temp / "zeros.svg";
    // 4 << 20 is 4,194,304 zero bytes, which compress to a tiny fraction of that size. The package
    // is small while its unpacked content is not.
    std::ofstream(zeros) << std::string(4 << 20, '\0');
    // The name marks it as a community package, so it gets as far as unpacking and is refused
    // there rather than being passed over like misc.zip.
    const fs::path bomb = f.temp / "community-bomb.zip";
    {
        auto writer = ZipWriter::Create(bomb);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->Add("bomb/zeros.svg", zeros), ZipResult::Ok);
        EXPECT_EQ(writer->Close(), ZipResult::Ok);
    }
    std::string alert;
    // Registered before the drop, since the message is modal and holds up OnDropFile until it is
    // answered. The labels are read first, as Return closes the window.
    CZM_DialogDriver::WhenModalOpens([&alert](CZM_DialogDriver& d) {
        for (const QLabel* label : d.Window()->findChildren<QLabel*>())
            alert += label->text().toStdString();
        d.PressKey(Qt::Key_Return);
    });
    f.window.OnDropFile(bomb, 0, 0);
    EXPECT_NE(alert.find("\"community-bomb.zip\" was not unpacked"), std::string::npos) << alert;
    EXPECT_FALSE(fs::exists(community / "bomb"));
    EXPECT_EQ(f.Layers(), 0);
}

// One start of the program: which marker files lie on the desktop, the flag passed to
// RunStartupDiagnostics, and how many alerts the user should see.
struct MarkerCase {
    bool logMarker;
    bool resetMarker;
    bool alt;
    int alerts;
};

// Runs the startup diagnostics for each row of the table and checks the alerts, the log's place
// and header, the settings, and that no marker is left on the desktop.
TEST(StartupDiagnostics, MarkersTurnTheLogOnOrResetTheSettingsAndOnlyFoundMarkersGo)
{
    // The flag turns the log on just as its marker does, with one alert. With both markers present
    // the log and the reset bring one alert each, hence 2.
    const MarkerCase cases[] = {
        {false, false, false, 0},
        {true, false, false, 1},
        {false, false, true, 1},
        {true, true, false, 2},
    };
    // Every alert is answered; the answering script waits for the next one a little while.
    int alerts = 0;
    // Held in a std::function so that it can arm itself again by name: it answers one alert, then
    // waits up to 300 milliseconds for another.
    std::function<void(CZM_DialogDriver&)> answer = [&](CZM_DialogDriver& alert) {
        ++alerts;
        alert.PressKey(Qt::Key_Return);
        CZM_DialogDriver::WhenModalOpens(answer, 300);
    };
    for (const MarkerCase& c : cases) {
        DropFixture f;
        const fs::path desktop = f.temp / "Desktop";
        fs::create_directories(desktop);
        if (c.logMarker)
            std::ofstream(desktop / "DoTalvoLog.txt") << "x";
        if (c.resetMarker)
            std::ofstream(desktop / "DoTalvoReset.txt") << "x";
        // The setting is flipped so that a reset can be seen. If the default were true, it would
        // be false here, and only a reset would make it true again.
        ThePreferences().showGrid = !ThePreferences().showGrid;
        const bool changed = ThePreferences().showGrid;
        // Set to zero for each case, because the answering script and its counter are shared by
        // all of them.
        alerts = 0;
        CZM_DialogDriver::WhenModalOpens(answer, 300);
        CZM_DebugLog log;
        EXPECT_TRUE(f.window.RunStartupDiagnostics(log, c.alt));
        QElapsedTimer wait;
        wait.start();
        // Waits 400 milliseconds, longer than the 300 for which the last script stays armed.
        // Otherwise that script could still be waiting when the next case starts.
        while (wait.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(alerts, c.alerts);
        // The log must have the desktop path exactly when the marker or the flag asked for it, so
        // the first row also proves that no log is opened unasked.
        EXPECT_EQ(log.GetPath() == desktop / "TALVOLog.txt", c.logMarker || c.alt);
        if (c.logMarker || c.alt) {
            // The log opens with its header: the program, the system, the machine, the user,
            // where the program runs from, and a rule.
            std::ifstream written(desktop / "TALVOLog.txt");
            std::vector<std::string> lines;
            for (std::string line; std::getline(written, line);)
                lines.push_back(line);
            ASSERT_GE(lines.size(), 7u);
            EXPECT_EQ(lines[0], "TALVO 4;57");
            const char* starts[] = {"System: ", "HW: ", "User: ", "App: /", "Dir: /"};
            for (std::size_t i = 0; i < std::size(starts); ++i)
                EXPECT_EQ(lines[i + 1].rfind(starts[i], 0), 0u) << lines[i + 1];
            EXPECT_EQ(lines[6], std::string(21, '-'));
        }
        // The flipped value must survive unless the reset marker was there, in which case the
        // default has replaced it.
        EXPECT_EQ(ThePreferences().showGrid == changed, !c.resetMarker);
        EXPECT_FALSE(fs::exists(desktop / "DoTalvoLog.txt"));
        EXPECT_FALSE(fs::exists(desktop / "DoTalvoReset.txt"));
    }
}

// The account is remembered in three places: the window's session, the preferences in memory and
// the stored preferences. The reset has to clear all of them, or a later start could sign in
// again.
TEST(StartupDiagnostics, StartingWithTheDefaultSettingsSignsTheAccountOut)
{
    DropFixture f;
    const fs::path desktop = f.temp / "Desktop";
    fs::create_directories(desktop);
    // An account the preferences remember from an earlier run, which the window's account holds.
    ASSERT_TRUE(ThePreferences().SetShareAccount("ann", "token-1", std::vector<std::uint8_t> {1, 2, 3}));
    f.window.GetOnlineAccount().GetSession().SetRememberedToken(CZM_String("ann"), CZM_String("token-1"));
    // Confirms that the account is signed in beforehand, so the empty name at the end is the work
    // of the reset.
    ASSERT_EQ(f.window.GetOnlineAccount().GetUserName().str(), "ann");
    std::ofstream(desktop / "DoTalvoReset.txt") << "x";
    // Every alert is answered while the diagnostics run; each answer arms the next, and the last
    // one, left waiting, is dropped after them.
    auto answer = std::make_shared<std::function<void(CZM_DialogDriver&)>>();
    *answer = [next = std::weak_ptr(answer)](CZM_DialogDriver& alert) {
        alert.PressKey(Qt::Key_Return);
        // The function holds only a weak pointer to itself; a shared one would keep it alive for
        // good. Once the test's own pointer is gone the lock fails and no further script is armed.
        if (const auto again = next.lock()) {
            CZM_DialogDriver::WhenModalOpens(*again, 300);
        }
    };
    CZM_DialogDriver::WhenModalOpens(*answer, 300);
    CZM_DebugLog log;
    EXPECT_TRUE(f.window.RunStartupDiagnostics(log, false));
    (void)CZM_DialogDriver::DropWaitingScripts();
    EXPECT_TRUE(f.window.GetOnlineAccount().GetUserName().IsEmpty());
    EXPECT_TRUE(ThePreferences().shareUserName.IsEmpty());
    // Opens the store separately, so the last two checks read what is saved and not what the
    // preferences hold in memory.
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open());
    EXPECT_FALSE(store.HasValue("share_username"));
    EXPECT_FALSE(store.HasValue("stoken"));
}

}  // namespace
