/*
 * Drives a whole main window through WindowFixture and checks what a user would see in the menus,
 * title, status bar, properties and canvas. Tests send command codes through OnCommand or call the
 * window and canvas directly, then read the result from the document, the preferences or the
 * widgets. Where a command opens a modal window, the answers are registered with
 * CZM_DialogDriver::WhenModalOpens before the command is sent. Saved workspaces, custom mat sizes
 * and cutter groups live outside the window, so the tests that fill them also empty them at the
 * end.
 */
#include "app/panels/properties_panel_place.h"
#include "app/panels/talvo_quickbar_ui.h"
#include "app/panels/talvo_status_bar_ui.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/optionbar/footer_section_tool_shapes.h"
#include "canvas/optionbar/footer_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/files/app_folders.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "foundation/preferences/preferences.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/menus/menu.h"
#include "ui/testing/dialog_driver.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <utility>
#include <vector>

namespace {

using marlo::test::WindowFixture;

TEST(WorkspaceDialogTest, OpensOnAnUntitledDocumentWithOnlyHandledItemsInTheMenus)
{
    WindowFixture f;
    ASSERT_NE(f.window.GetWindowRef(), nullptr);
    // Asking for winId makes Qt create the native window. Until then windowHandle() may be null,
    // and the next line reads through it.
    ASSERT_NE(f.window.GetWindowRef()->winId(), 0u);
    EXPECT_EQ(f.window.GetWindowRef()->windowHandle()->title().toStdString(), "Untitled - Marlo");
    ASSERT_NE(f.window.GetDocument(), nullptr);
    EXPECT_EQ(f.window.GetDocument()->GetPageCount(), 1);

    CZM_WorkspaceMenuBar& menus = f.window.MenuBar();
    EXPECT_TRUE(menus.IsItemShown(FourCharCode("quit")));
    EXPECT_TRUE(menus.IsItemShown(FourCharCode("abou")));
    EXPECT_TRUE(menus.IsItemShown(FourCharCode("mSrl")));
    // Every item the menus show reaches a handler.
    for (const std::uint32_t command : menus.AllCommands()) {
        // A four-character code fills all four bytes, so its value is at least 0x01000000. The
        // bound leaves out small numbered commands such as 6000 or 6501, which depend on an item
        // existing.
        if (command >= 0x01000000 && menus.IsItemShown(command)) {
            EXPECT_TRUE(f.window.Commands().Contains(command)) << std::hex << command;
        }
    }
    // Items of commands that nothing handles stay out of the menus.
    for (const std::uint32_t command : menus.AllCommands()) {
        if (command >= 0x01000000 && !f.window.Commands().Contains(command)) {
            EXPECT_FALSE(menus.IsItemShown(command)) << std::hex << command;
        }
    }
}

TEST(WorkspaceDialogTest, MenuTitlesOpenByDistinctMnemonics)
{
    // Alt and a letter opens one menu; a letter two titles share only cycles between them.
    WindowFixture f;
    auto* bar = f.window.GetWindowRef()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    std::set<QChar> seen;
    for (const QAction* title : bar->actions()) {
        const QString text = title->text();
        // The letter after the first '&' is the mnemonic. A title without one, or with '&' as its
        // last character, stops the test before text[marker + 1] is read.
        const qsizetype marker = text.indexOf('&');
        ASSERT_TRUE(marker >= 0 && marker + 1 < text.size()) << text.toStdString();
        // insert returns false in second when the letter is already in the set. Lower case makes
        // "&File" clash with a title marked on a small f.
        EXPECT_TRUE(seen.insert(text[marker + 1].toLower()).second) << text.toStdString();
    }
    // Within a menu too, a letter shared by two shown items only moves between them.
    std::vector<const QMenu*> menus;
    for (const QAction* title : bar->actions())
        menus.push_back(title->menu());
    // The vector grows while it is walked, because submenus are appended as they are found. The
    // loop goes by index and asks for size() each round; iterators would be invalid after a
    // reallocation.
    for (std::size_t i = 0; i < menus.size(); ++i) {
        // A fresh set for each menu: the same letter may serve in two different menus, just not
        // twice in one.
        std::set<QChar> letters;
        // A title without a menu has put a null pointer in the vector; it counts as a menu with no
        // items.
        for (const QAction* item : menus[i] ? menus[i]->actions() : QList<QAction*> {}) {
            // Submenus are queued before the visibility test below, so the items of a hidden
            // submenu are checked as well.
            if (item->menu() != nullptr)
                menus.push_back(item->menu());
            const QString text = item->text();
            const qsizetype marker = text.indexOf('&');
            if (!item->isVisible() || item->isSeparator() || marker < 0 || marker + 1 >= text.size())
                continue;
            EXPECT_TRUE(letters.insert(text[marker + 1].toLower()).second)
                << menus[i]->title().toStdString() << ": " << text.toStdString();
        }
    }
}

TEST(WorkspaceDialogTest, TogglesReachTheirHandlerAndTheCheckMarkFollows)
{
    WindowFixture f;
    // The starting value is read, not assumed, so the test holds whichever way the preference
    // stands.
    const bool grid = ThePreferences().showGrid;
    EXPECT_EQ(f.window.MenuBar().IsItemChecked(FourCharCode("mGrd")), grid);
    EXPECT_TRUE(f.window.OnCommand(FourCharCode("mGrd")));
    EXPECT_EQ(ThePreferences().showGrid, !grid);
    EXPECT_EQ(f.window.MenuBar().IsItemChecked(FourCharCode("mGrd")), !grid);
    // A code with no handler is refused with false, which shows that the true above means the
    // command was handled.
    EXPECT_FALSE(f.window.OnCommand(FourCharCode("zzzz")));
}

TEST(WorkspaceDialogTest, NumberedCommandsReachOnlyExistingItems)
{
    WindowFixture f;
    CZM_TalvoDocument& document = *f.window.GetDocument();
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    // Starts from the first page, so that the change to index 1 below can only come from the
    // command.
    document.SetCurrentPageIndex(0);
    // Page commands count up from 6500: 6501 is index 1, the page just appended, and 6502 would be
    // index 2.
    EXPECT_TRUE(f.window.OnCommand(6501));
    EXPECT_EQ(document.GetCurrentPageIndex(), 1);
    EXPECT_FALSE(f.window.OnCommand(6502));  // no third page
    EXPECT_FALSE(f.window.OnCommand(6000));  // no saved workspace
    EXPECT_FALSE(f.window.OnCommand(5000));  // no recent file
}

TEST(WorkspaceDialogTest, QuittingStoresTheMatForTheNextStart)
{
    WindowFixture f;
    ASSERT_TRUE(f.window.GetDocument()->SetMatSizeInches(12, 24));
    EXPECT_TRUE(f.window.StoreSettingsAndQuit(false));
    EXPECT_EQ(ThePreferences().lastMatWidth, 1200);
    EXPECT_EQ(ThePreferences().lastMatHeight, 2400);
    // A second preferences object loaded from storage shows that quitting wrote the values out and
    // did not just set them in memory.
    CZM_Preferences reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.lastMatHeight, 2400);
}

TEST(WorkspaceDialogTest, QuittingDeletesTheRunsScratchPicturesAndKeepsTheFolders)
{
    WindowFixture f;
    const std::filesystem::path assets
        = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets).GetFsPath();
    // The subfolder is there to show that clearing the pictures leaves directories standing.
    std::filesystem::create_directories(assets / "kept");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the window quits.
    for (const std::filesystem::path& file : {assets / "picture1.png", assets / "kept" / "inner.png"})
        std::ofstream(file) << "pixels";
    EXPECT_TRUE(f.window.StoreSettingsAndQuit(true));
    EXPECT_FALSE(std::filesystem::exists(assets / "picture1.png"));
    EXPECT_TRUE(std::filesystem::is_directory(assets / "kept"));
    EXPECT_TRUE(std::filesystem::is_directory(assets));
    // The quit leaves this folder in place, so the test takes away what it made, with anything
    // still inside.
    std::filesystem::remove_all(assets / "kept");
}

}  // namespace

namespace {

TEST(WorkspaceDialogTest, ChoosingAToolShowsItsHintAndReachesTheDocument)
{
    WindowFixture f;
    f.window.SelectToolById(CZM_ToolKind::Hand);
    EXPECT_EQ(f.window.GetDocument()->GetToolData().currentTool, CZM_ToolKind::Hand);
    EXPECT_EQ(f.window.GetStatusText(), "Drag to move the view.");
    // Command-key combinations never reach the canvas from the window.
    EXPECT_FALSE(f.window.OnKeyDown({Qt::Key_A, "a", KeyModifier::Command}));
    // The key event carried a plain letter too; an unchanged tool shows that it was not taken as a
    // tool key.
    EXPECT_EQ(f.window.GetDocument()->GetToolData().currentTool, CZM_ToolKind::Hand);
}

}  // namespace

namespace {

// Undo of the step that removed a text left empty gives the text back; the windows catching up
// with the undo must not remove it again as a new step, which would leave nothing to redo.
TEST(WorkspaceDialogTest, UndoingTheRemovalOfAnEmptiedTextKeepsItAndItsRedo)
{
    WindowFixture f;
    f.window.SelectToolById(CZM_ToolKind::Text);
    ASSERT_TRUE(f.window.TypeCharacter('h', CZM_ToolKind::Text));
    ASSERT_TRUE(f.window.DeleteTextCharacter(true));
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    ASSERT_EQ(page.GetRoot().GetChildCount(), 1);
    // The text object is still on the page but has no characters left. This is the state from
    // which the window removes it.
    ASSERT_FALSE(page.GetRoot().GetChild(0)->HasChildren());
    (void)f.window.OnSelectionChanged(&page.GetSelection(), 0);
    // The selection change just reported is what makes the window drop the emptied text, and it
    // does so as a step that can be undone.
    ASSERT_EQ(page.GetRoot().GetChildCount(), 0);
    // StateOf may have nothing to return for a code, so the state is tested before its enabled
    // flag is read.
    const auto enabled = [&f](const char* code) {
        const auto state = f.window.Commands().StateOf(FourCharCodeFromText(code));
        return state && state->enabled;
    };
    // The second round starts from a redone state, so it shows that undo and redo can alternate
    // without using up the history.
    for (int round = 0; round < 2; ++round) {
        (void)f.window.OnCommand(FourCharCodeFromText("undV"));
        EXPECT_EQ(page.GetRoot().GetChildCount(), 1) << round;
        ASSERT_TRUE(enabled("redV")) << round;
        (void)f.window.OnCommand(FourCharCodeFromText("redV"));
        EXPECT_EQ(page.GetRoot().GetChildCount(), 0) << round;
    }
}

TEST(WorkspaceDialogTest, TheTitleMarksUnsavedChangesUntilTheyAreUndoneOrSaved)
{
    WindowFixture f;
    QWidget* window = f.window.GetWindowRef();
    ASSERT_NE(window->winId(), 0u);
    // The title is read from the native window on each call, so every check sees what the desktop
    // shows at that moment.
    const auto shown = [window] { return window->windowHandle()->title().toStdString(); };
    EXPECT_EQ(shown(), "Untitled - Marlo");
    f.window.SelectToolById(CZM_ToolKind::Text);
    ASSERT_TRUE(f.window.TypeCharacter('h', CZM_ToolKind::Text));
    f.window.SelectToolById(CZM_ToolKind::Arrow);
    EXPECT_EQ(shown(), "*Untitled - Marlo");
    // Undoes until nothing is left instead of a fixed number of times, so the test does not depend
    // on how many steps the typing was recorded as.
    while (f.window.Commands().StateOf(FourCharCodeFromText("undV"))->enabled) {
        (void)f.window.OnCommand(FourCharCodeFromText("undV"));
    }
    // Being back at the untouched state is enough to clear the star; no save has happened yet.
    EXPECT_EQ(shown(), "Untitled - Marlo");
    (void)f.window.OnCommand(FourCharCodeFromText("redV"));
    EXPECT_EQ(shown(), "*Untitled - Marlo");
    // Saving clears the star without an undo and also names the document: Card.drelm4 is shown as
    // Card, without the extension.
    ASSERT_TRUE(f.window.Session().SaveProjectTo(f.temp / "Card.drelm4"));
    EXPECT_EQ(shown(), "Card - Marlo");
}

TEST(WorkspaceDialogTest, MenuItemsAnswerTheDesktopsStandardKeys)
{
    WindowFixture f;
    // Codes are exactly four characters long, so the short ones carry a trailing space, as in "new
    // " and "cut ". Without it they would not match the menu item.
    const struct {
        const char* command;
        QKeySequence::StandardKey key;
    } standard[] = {
        {"new ", QKeySequence::New},      {"open", QKeySequence::Open},
        {"save", QKeySequence::Save},     {"svas", QKeySequence::SaveAs},
        {"prnt", QKeySequence::Print},    {"quit", QKeySequence::Quit},
        {"undV", QKeySequence::Undo},     {"redV", QKeySequence::Redo},
        {"cut ", QKeySequence::Cut},      {"copy", QKeySequence::Copy},
        {"past", QKeySequence::Paste},    {"sall", QKeySequence::SelectAll},
        {"mDsl", QKeySequence::Deselect}, {"mZmi", QKeySequence::ZoomIn},
        {"mZmo", QKeySequence::ZoomOut},  {"help", QKeySequence::HelpContents},
    };
    // findChildren searches the whole tree below the window, so items in submenus are found too.
    const QList<QAction*> actions = f.window.GetWindowRef()->findChildren<QAction*>();
    for (const auto& item : standard) {
        const auto action = std::find_if(actions.begin(), actions.end(), [&item](const QAction* a) {
            return MenuItemCommand(a) == FourCharCodeFromText(item.command);
        });
        // Ends the test here if the menus lack the command, before the iterator is dereferenced
        // below.
        ASSERT_NE(action, actions.end()) << item.command;
        // keyBindings returns every key the platform assigns to the action. The list may be empty
        // on some desktops, and then nothing is asked of that item.
        for (const QKeySequence& keys : QKeySequence::keyBindings(item.key)) {
            EXPECT_TRUE((*action)->shortcuts().contains(keys))
                << item.command << " lacks " << keys.toString().toStdString();
        }
    }
    // Redo answers both of the desktop's keys; the menu shows the first.
    const auto redo = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
        return MenuItemCommand(a) == FourCharCodeFromText("redV");
    });
    EXPECT_EQ((*redo)->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_TRUE((*redo)->shortcuts().contains(QKeySequence("Ctrl+Y")));
}

TEST(WorkspaceDialogTest, ASavedWorkspaceJoinsTheWindowMenuAndIsChosenFromIt)
{
    WindowFixture f;
    // Starting with no saved workspaces makes the new one the first, which the numbers 100 and
    // 6000 below rely on.
    ThePreferences().ClearWorkspaceLayouts();
    // The handler must be in place before the command is sent, since it has to answer the window
    // while that command is still running.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.Type(FourCharCode("eNam"), "Cutting table"));
        EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
    });
    EXPECT_TRUE(f.window.OnCommand(FourCharCode("mWks")));
    ASSERT_EQ(ThePreferences().workspaceLayouts.size(), 1u);
    EXPECT_EQ(ThePreferences().workspaceLayouts[0]->name.str(), "Cutting table");
    // Saved workspaces are numbered from 100 in the preferences and from 6000 in the menu, so the
    // first one is 100 here and command 6000 there.
    EXPECT_EQ(ThePreferences().currentWorkspace, 100);
    EXPECT_TRUE(f.window.MenuBar().IsItemShown(6000));

    // Moves to another workspace first; otherwise the check after the command would pass even if
    // choosing the item did nothing.
    ThePreferences().currentWorkspace = 1;
    EXPECT_TRUE(f.window.OnCommand(6000));
    EXPECT_EQ(ThePreferences().currentWorkspace, 100);
    // The layouts sit in the shared preferences and would otherwise still be there for the next
    // test.
    ThePreferences().ClearWorkspaceLayouts();
}

}  // namespace

namespace {

TEST(WorkspaceDialogTest, AUserMatSizeFromTheMenuBecomesTheMat)
{
    CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0);
    // The list is not tied to a window and may already exist from an earlier test, so it is
    // created only when the lookup finds none.
    if (list == nullptr) {
        list = CreateCustomMatSizeList(0);
    }
    ASSERT_NE(list, nullptr);
    // Emptying the list gives the size added below index 0, and with it the command 6900.
    list->Clear();
    auto wide = std::make_unique<CZM_TalvoCustomMatSize>();
    wide->name = CZM_String("Wide");
    wide->width = 12000;  // the mat's height, as the custom sizes keep it
    wide->height = 24000;
    wide->unit = CZM_CustomMatUnit::Centimetres;
    // The list takes ownership of the size. It is added before the window is built, so the menu
    // has the item from the start.
    ASSERT_TRUE(list->Add(std::move(wide)));

    WindowFixture f;
    EXPECT_TRUE(f.window.MenuBar().IsItemShown(6900));
    // The item tells the size in the unit it was entered in.
    QStringList labels;
    // Numbered items carry their command in the action's data. Every match is collected, so a
    // duplicate would make the list below too long.
    for (const QAction* action : f.window.GetWindowRef()->findChildren<QAction*>()) {
        if (action->data().toUInt() == 6900) {
            labels << action->text();
        }
    }
    // Sizes are kept in thousandths of an inch: 12000 is 12 x 2.54 = 30.48 cm and 24000 is 60.96
    // cm. The label keeps the order of the list's own width and height.
    EXPECT_EQ(labels, QStringList {"Wide (30.48 x 60.96 cm)"});
    EXPECT_TRUE(f.window.OnCommand(6900));
    // The document's pair is width, then height, the reverse of the list's fields: the stored
    // width of 12000 becomes the height here.
    EXPECT_EQ(f.window.GetDocument()->GetMatSizeMilliWH(), (CZM_SizePair<int> {24000, 12000}));
    EXPECT_EQ(ThePreferences().lastMatCustom.str(), "Wide");
    // 6901 would be the second size, and the list holds just one.
    EXPECT_FALSE(f.window.OnCommand(6901));
    list->Clear();
}

// A size saved in the custom mat size window joins the document section's mat list at once, as it
// joins the menu.
TEST(WorkspaceDialogTest, ASizeSavedInTheCustomMatWindowJoinsTheDocumentSectionsMatList)
{
    CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0);
    if (list == nullptr) {
        list = CreateCustomMatSizeList(0);
    }
    ASSERT_NE(list, nullptr);
    list->Clear();
    WindowFixture f;
    CZM_TalvoPropertiesUI4* properties = f.window.GetPropertiesUI();
    ASSERT_NE(properties, nullptr);
    auto* document
        = properties->GetSectionAs<CZM_TalvoPropertiesSectionUI4Document>(CZM_PropertiesEntryKind::Document);
    ASSERT_NE(document, nullptr);
    // The text of a row is read by making that row current, so this walks the choice through all
    // the rows and restores it at the end. Without that, counting the items would leave a
    // different mat chosen in the section.
    const auto items = [document] {
        std::vector<std::string> shown;
        CZM_ControlDropList& mats = document->GetMatList();
        const int chosen = mats.GetCurSel();
        for (int i = 0; i < mats.GetCount(); ++i) {
            mats.SetCurSel(i);
            CZM_String item;
            (void)mats.GetCurSel(&item);
            shown.emplace_back(std::string_view(item));
        }
        mats.SetCurSel(chosen);
        return shown;
    };
    // Counted rather than fixed, because the list also holds the mats that are built in.
    const std::size_t before = items().size();
    // One handler answers both parts of the exchange: first the size and the save button, then the
    // name and its confirmation.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.Type(FourCharCode("eMtw"), "8"));
        EXPECT_TRUE(d.Type(FourCharCode("eMth"), "10"));
        EXPECT_TRUE(d.Click(FourCharCode("cSav")));
        EXPECT_TRUE(d.Type(FourCharCode("eNam"), "Card"));
        EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
    });
    (void)f.window.OnCommand(cmd::MatCustom);
    ASSERT_EQ(list->GetCount(), 1);
    // Read straight after the command, with no refresh asked for, since the section has to pick up
    // the new size by itself.
    const std::vector<std::string> after = items();
    EXPECT_EQ(after.size(), before + 1);
    // Only the start of the item is compared, so the way the size is written after the name may
    // change freely.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                            [](const std::string& item) { return item.starts_with("Card"); }));
    list->Clear();
}

}  // namespace

namespace {

// Switching the document to millimetres from the menu: the lengths shown beside the canvas, in the
// tool's option bar and in the properties, are told in millimetres at once.
TEST(WorkspaceDialogTest, TheOptionBarAndThePropertiesFollowTheDocumentsUnits)
{
    WindowFixture f;
    // Set before the tool is chosen, so that the tool's option section comes up with a known
    // radius.
    ThePreferences().shapeRoundRectRadius = 0.25;
    f.window.SelectToolById(CZM_ToolKind::ShapeRoundRect);
    // The cast gives null if the tool brought up a different section, and the assertion below then
    // ends the test.
    auto* corner = dynamic_cast<CZM_TalvoFooterSectionUI_ToolShapeRoundRect*>(
        f.window.GetFooterBar()->GetCurrentSection());
    ASSERT_NE(corner, nullptr);
    CZM_TalvoPropertiesUI4* properties = f.window.GetPropertiesUI();
    ASSERT_NE(properties, nullptr);
    auto* document
        = properties->GetSectionAs<CZM_TalvoPropertiesSectionUI4Document>(CZM_PropertiesEntryKind::Document);
    auto* appearance = properties->GetSectionAs<CZM_TalvoPropertiesSectionUI4Appearance>(
        CZM_PropertiesEntryKind::Appearance);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(appearance, nullptr);
    const auto text = [](const CZM_ControlEditBox& field) {
        CZM_String shown;
        field.GetText(shown);
        return std::string(shown);
    };
    // Reads the first two rows, the 12 x 12 and 12 x 24 inch mats, by making each current in turn.
    // They are enough to show the units.
    const auto mats = [&] {
        std::vector<std::string> items;
        for (int i = 0; i < 2; ++i) {
            document->GetMatList().SetCurSel(i);
            CZM_String item;
            (void)document->GetMatList().GetCurSel(&item);
            items.push_back(std::string(item));
        }
        return items;
    };
    EXPECT_EQ(text(corner->RadiusField()), "0.250 in");

    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mRu3")));
    ASSERT_EQ(f.window.GetDocument()->GetUnits(), CZM_DisplayUnits::Millimetres);
    // 0.25 x 25.4 = 6.35, written with three decimals as in inches.
    EXPECT_EQ(text(corner->RadiusField()), "6.350 mm");
    // The stroke fits 1/96 inch: 25.4 / 96 = 0.2646, shown as 0.265. Converting the rounded 0.0104
    // shown in inches would give 0.264 instead.
    EXPECT_EQ(text(appearance->StrokeWidthField()), "0.265 mm");
    // 12 inches are 304.8 mm and 24 inches 609.6 mm, rounded here to whole millimetres.
    EXPECT_EQ(mats(), (std::vector<std::string> {"305 × 305 mm", "305 × 610 mm"}));

    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mRu2")));
    EXPECT_EQ(text(corner->RadiusField()), "0.635 cm");
    // 30.48 cm rounds to 30.5, while 60.96 rounds to 61.0 and is shown without the trailing zero.
    EXPECT_EQ(mats(), (std::vector<std::string> {"30.5 × 30.5 cm", "30.5 × 61 cm"}));
    ASSERT_TRUE(f.window.OnCommand(FourCharCode("mRu1")));
    EXPECT_EQ(text(appearance->StrokeWidthField()), "0.0104 in");
    // Coming back to inches gives exact whole numbers again, so the rounding above touched only
    // the text and not the mat sizes.
    EXPECT_EQ(mats(), (std::vector<std::string> {"12 × 12 in", "12 × 24 in"}));
}

TEST(WorkspaceDialogTest, ThePositionFieldFollowsTheSelectionAfterAnEditOutsideTheCanvas)
{
    WindowFixture f;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
    paths.LineTo(96, 0);
    paths.LineTo(96, 96);
    paths.EndPath(CZM_PathEnd::AsIs);
    // The refresh comes after the last path point, so that the shape's geometry covers the whole
    // path when it is placed.
    shape->RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_TRUE(f.window.PlaceObject(std::move(shape), CZM_PlaceFlags::KeepPosition, 0, 0));
    CZM_TalvoSelection& selection = f.window.GetCurrentPage()->GetSelection();
    // Placing an object leaves it selected. The rest of the test moves that selection, so it must
    // not be empty.
    ASSERT_FALSE(selection.IsEmpty());

    f.window.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);

    // What the properties panel does after the user types a new X and Y.
    selection.MoveTo(2.0, 3.0);
    // The move did not pass through the canvas, so this redraw is where the status bar gets the
    // chance to catch up.
    f.window.RedrawCanvas(false);
    const CZM_PointD origin = selection.GetOrigin();
    char expected[64];
    // GetOrigin answers in inches, and the field is written in the document's units with two
    // decimals and a leading space. An origin of exactly 2, 3 inches would read " 50.80, 76.20".
    std::snprintf(expected, sizeof expected, " %.2f, %.2f", origin.x * 25.4, origin.y * 25.4);
    EXPECT_EQ(f.window.GetStatusBar()->GetFieldText(0).str(), expected);
    // Guards against a match that means nothing, where both texts show an object that never left
    // the corner.
    EXPECT_NE(std::string(expected), " 0.00, 0.00");
}

namespace {

/// The window shown with the arrow tool chosen and no snapping, ready for a drag on the canvas.
void ReadyToDrag(WindowFixture& f)
{
    // With snapping on, the drag could land beside the pointer, and the positions worked out from
    // the mouse steps would not match.
    ThePreferences().snapObjects = false;
    ThePreferences().snapGrid = false;
    f.window.ShowWorkspace();
    f.window.SelectToolById(CZM_ToolKind::Arrow);
}

/// The view pixel of the point (x, y) inches.
std::pair<int, int> ViewPoint(CZM_TalvoControlMatUI& canvas, double x, double y)
{
    double vx = 0;
    double vy = 0;
    canvas.DocumentToView(x, y, vx, vy);
    // Mouse events carry whole pixels, so the point is rounded to the nearest one. Expected
    // positions must be worked out from these pixels and not from the inches asked for.
    return {int(std::lround(vx)), int(std::lround(vy))};
}

}  // namespace

// A drag of everything shows a picture of it moving: the status bar follows the picture, the
// position fields the objects, which move at the release; the fields then show what a whole
// refresh of the panel shows. So too for the objects in one group, whose release reads the panel
// again only where a move changes it.
TEST(WorkspaceDialogTest, ADragShowsWhereItGoesAndThePositionFieldsFollowAtTheRelease)
{
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "in one group" : "side by side");
        WindowFixture f;
        ReadyToDrag(f);
        // Made in both rounds but filled and placed only in the grouped one.
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        // Two one-inch squares with left edges at 1 and 3 inches, so the origin of the whole
        // selection is at x = 1.
        for (double left : {1.0, 3.0}) {
            if (grouped) {
                group->AddChild(marlo::test::RectInches(left, 1, left + 1, 2));
                // Small squares over the large one, enough of them that the group moves its
                // members on threads of its own.
                for (int i = 0; i < 1100; ++i) {
                    // Forty squares to a row, 0.02 inch apart. The last, i = 1099, is column 19 of
                    // row 27, at left + 0.38 and 1.74. All stay inside the large square, so they
                    // do not change the group's bounds.
                    const double x = left + 0.02 * (i % 40);
                    const double y = 1.2 + 0.02 * (i / 40);
                    group->AddChild(marlo::test::RectInches(x, y, x + 0.01, y + 0.01));
                }
            } else {
                ASSERT_TRUE(f.window.PlaceObject(marlo::test::RectInches(left, 1, left + 1, 2),
                                                 CZM_PlaceFlags::KeepPosition, 0, 0));
            }
        }
        if (grouped) {
            ASSERT_TRUE(f.window.PlaceObject(std::move(group), CZM_PlaceFlags::KeepPosition, 0, 0));
        }
        ASSERT_TRUE(f.window.OnCommand(cmd::SelectAll));
        // A group counts as one selected object, however many members it has.
        ASSERT_EQ(f.window.GetCurrentPage()->GetSelection().GetCount(), grouped ? 1u : 2u);
        auto* position = f.window.GetPropertiesUI()->GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(
            CZM_PropertiesEntryKind::Position);
        ASSERT_NE(position, nullptr);
        // The driver reads the section's fields by their codes, as the user would see them.
        CZM_DialogDriver fields(*position);
        const std::string startX = fields.Text(FourCharCode("ePsx"));
        const std::string startY = fields.Text(FourCharCode("ePsy"));
        CZM_TalvoControlMatUI& canvas = *f.window.GetMatControl();
        const auto view = [&canvas](double x, double y) { return ViewPoint(canvas, x, y); };
        // The press falls inside the first large square, so it takes hold of the selection.
        const auto [pressX, pressY] = view(1.5, 1.5);
        (void)canvas.OnMouseDown(pressX, pressY, 0);
        const auto [stepX, stepY] = view(3.5, 2.5);
        (void)canvas.OnMouseMoved(stepX, stepY, 0);
        // The selection still gives the origin from before the drag: until the release only the
        // picture has moved.
        const CZM_PointD shown = f.window.GetCurrentPage()->GetSelection().GetOrigin();
        EXPECT_EQ(shown.x, 1.0);
        char moving[64];
        // One inch is 96 x zoom pixels. At zoom 1 the step of 2 inches is 192 pixels, so x reads 1
        // + 192 / 96 = 3.00. Using the rounded pixels keeps the expected text right at other
        // zooms.
        std::snprintf(moving, sizeof moving, " %.2f, %.2f",
                      shown.x + (stepX - pressX) / (96.0 * canvas.GetZoom()),
                      shown.y + (stepY - pressY) / (96.0 * canvas.GetZoom()));
        EXPECT_EQ(f.window.GetStatusBar()->GetFieldText(0).str(), moving);
        EXPECT_EQ(fields.Text(FourCharCode("ePsx")), startX);

        (void)canvas.OnMouseReleased(stepX, stepY, 0);
        // Lets work queued by the release run before the fields are read.
        QApplication::processEvents();
        EXPECT_NE(f.window.GetCurrentPage()->GetSelection().GetOrigin().x, 1.0);
        const std::string afterX = fields.Text(FourCharCode("ePsx"));
        const std::string afterY = fields.Text(FourCharCode("ePsy"));
        EXPECT_NE(afterX, startX);
        EXPECT_NE(afterY, startY);
        // The full refresh is the yardstick: had the update at the release left a field stale, its
        // text would change here.
        f.window.RefreshProperties(false);
        EXPECT_EQ(fields.Text(FourCharCode("ePsx")), afterX);
        EXPECT_EQ(fields.Text(FourCharCode("ePsy")), afterY);
    }
}

// The pointer's position and the selection's, however the selection came there, read alike, so
// the field does not change its look as one replaces the other.
TEST(WorkspaceDialogTest, ThePositionFieldShowsThePointerAndTheSelectionAlike)
{
    WindowFixture f;
    ReadyToDrag(f);
    ASSERT_TRUE(
        f.window.PlaceObject(marlo::test::RectInches(1, 1, 2, 2), CZM_PlaceFlags::KeepPosition, 0, 0));
    ASSERT_TRUE(f.window.OnCommand(cmd::SelectAll));
    CZM_TalvoControlMatUI& canvas = *f.window.GetMatControl();
    const auto [pressX, pressY] = ViewPoint(canvas, 1.5, 1.5);
    const auto [stepX, stepY] = ViewPoint(canvas, 3.5, 2.5);
    // The steps run in the order of the table and lean on each other: the drag begun in the second
    // is released and undone in the third.
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"the pointer", [&] { (void)canvas.OnMouseMoved(pressX, pressY, 0); }},
        {"a drag under way",
         [&] {
             (void)canvas.OnMouseDown(pressX, pressY, 0);
             (void)canvas.OnMouseMoved(stepX, stepY, 0);
         }},
        {"the drag's undo",
         [&] {
             (void)canvas.OnMouseReleased(stepX, stepY, 0);
             // Any work the release has queued is done before the undo is sent. A failed assertion
             // on the next line leaves only this lambda; the loop goes on to the next step.
             QApplication::processEvents();
             ASSERT_TRUE(f.window.OnCommand(cmd::Undo));
         }},
        {"a selection placed from outside the canvas", [&] { f.window.ShowSelectionPosition(2.0, 3.0); }},
    };
    CZM_TalvoStatusBarUI& status = *f.window.GetStatusBar();
    // One leading space, then two numbers with exactly two decimals. " 1.50, 1.50" matches; a
    // minus sign, a unit or a third decimal does not.
    const std::regex form(R"( \d+\.\d\d, \d+\.\d\d)");
    for (const Step& step : steps) {
        // Emptied before each step, so that text left by the previous one cannot satisfy the
        // check.
        status.SetFieldText(0, CZM_String());
        step.act();
        const std::string shown = status.GetFieldText(0).str();
        EXPECT_TRUE(std::regex_match(shown, form)) << step.name << ": \"" << shown << "\"";
    }
}

// The release of a drag of a page in one group lays the decorations of its members again where
// they went: a line fill given to a member before the press, and one given after it, once what the
// press found of the members (plain shapes, with nothing to lay again) no longer holds.
TEST(WorkspaceDialogTest, TheReleaseOfADragOfALargeGroupLaysItsMembersDecorationsAgain)
{
    for (const bool afterThePress : {false, true}) {
        SCOPED_TRACE(afterThePress ? "given after the press" : "given before the press");
        WindowFixture f;
        ReadyToDrag(f);
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        // The group owns the member, and the bare pointer stays usable after the group has been
        // handed to the page, since the group object itself is only passed on.
        CZM_TalvoObject* hatched = group->AddChild(marlo::test::RectInches(1, 1, 2, 2));
        // Enough small squares that the drag shows a picture of the group moving.
        for (int i = 0; i < 2200; ++i) {
            // The 2200 squares fill 55 rows of 40, from x = 2.5 to 3.29 and y = 1.2 to 2.29. They
            // lie clear of the first member, so a press at 1.5, 1.5 lands on that member.
            const double x = 2.5 + 0.02 * (i % 40);
            const double y = 1.2 + 0.02 * (i / 40);
            group->AddChild(marlo::test::RectInches(x, y, x + 0.01, y + 0.01));
        }
        const CZM_TalvoLineFillSettings lines {30.0, 0.1, 1, false, true};
        if (!afterThePress) {
            ASSERT_TRUE(hatched->SetLineFill(&lines, true));
        }
        ASSERT_TRUE(f.window.PlaceObject(std::move(group), CZM_PlaceFlags::KeepPosition, 0, 0));
        ASSERT_TRUE(f.window.OnCommand(cmd::SelectAll));
        CZM_TalvoControlMatUI& canvas = *f.window.GetMatControl();
        const auto view = [&canvas](double x, double y) { return ViewPoint(canvas, x, y); };
        const auto [pressX, pressY] = view(1.5, 1.5);
        (void)canvas.OnMouseDown(pressX, pressY, 0);
        if (afterThePress) {
            ASSERT_TRUE(hatched->SetLineFill(&lines, true));
        }
        ASSERT_NE(hatched->GetLineFillObject(), nullptr);
        // The object's id tells one laying from the next: a line fill laid again is a new object,
        // while an old one merely shifted would keep its id.
        const int laid = hatched->GetLineFillObject()->GetId();
        // Noted after the fill is in place in both rounds, so a change in the box can only come
        // from the drag.
        const double left = hatched->GetHullBox().left;
        const auto [stepX, stepY] = view(2.5, 2.0);
        (void)canvas.OnMouseMoved(stepX, stepY, 0);
        (void)canvas.OnMouseReleased(stepX, stepY, 0);
        // Gives anything the release has put off the chance to finish before the member is
        // examined.
        QApplication::processEvents();
        EXPECT_NE(hatched->GetHullBox().left, left) << "the member moved";
        // The fill is asked for again and not kept from before the drag, because laying it again
        // replaces the object and an old pointer could dangle.
        ASSERT_NE(hatched->GetLineFillObject(), nullptr);
        EXPECT_NE(hatched->GetLineFillObject()->GetId(), laid) << "the line fill laid again";
    }
}

// A page tab's command: the properties show the new page's selection (here none), not the old's.
// The position section, out of view while the page shows none, shows it when brought forward.
TEST(WorkspaceDialogTest, ChoosingAPageShowsItsSelectionInTheProperties)
{
    WindowFixture f;
    ASSERT_TRUE(
        f.window.PlaceObject(marlo::test::RectInches(0, 0, 1, 1), CZM_PlaceFlags::KeepPosition, 0, 0));
    CZM_TalvoDocument& document = *f.window.GetDocument();
    // The new page is empty and does not become the current one, so the properties go on showing
    // the first page's object.
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    auto* position = f.window.GetPropertiesUI()->GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(
        CZM_PropertiesEntryKind::Position);
    ASSERT_NE(position, nullptr);
    CZM_DialogDriver fields(*position);
    // This button serves as the sign of a selection: enabled while the page has one, disabled when
    // it has none.
    EXPECT_TRUE(fields.IsEnabled(FourCharCode("bNdl")));
    ASSERT_TRUE(f.window.OnCommand(6501));
    EXPECT_EQ(document.GetCurrentPageIndex(), 1);
    ASSERT_NE(f.window.GetPropSideBar(), nullptr);
    f.window.GetPropSideBar()->BringTabForward(CZM_PropertiesEntryKind::Position);
    EXPECT_FALSE(fields.IsEnabled(FourCharCode("bNdl")));
    EXPECT_EQ(fields.Text(FourCharCode("ePsx")), "");
    // Each page keeps its own selection, so returning to the first page brings its object back
    // into the fields without selecting it again.
    ASSERT_TRUE(f.window.OnCommand(6500));
    EXPECT_TRUE(fields.IsEnabled(FourCharCode("bNdl")));
    EXPECT_NE(fields.Text(FourCharCode("ePsx")), "");
}

// The Import chooser shows the drawing under the cursor beside its list, and nothing for a file
// without a picture.
TEST(WorkspaceDialogTest, TheImportChooserShowsAPictureOfTheFileUnderTheCursor)
{
    WindowFixture f;
    marlo::test::TempDir temp;
    // One drawing that is blue all over, so its picture is easy to recognise, and one cut off
    // inside its first tag, which yields no picture.
    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "blue.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"
        width="1in" height="1in" viewBox="0 0 10 10"><rect width="10" height="10" fill="#0000ff"/></svg>)"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "broken.svg", "<svg"));
    // Starts at -1 so that a failure explains itself: -1 means the file never appeared in the
    // list, 0 that it was chosen but no blue was shown.
    int blueShown = -1;
    bool clearedForBroken = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        auto* chooser = qobject_cast<QFileDialog*>(d.Window());
        auto* picture = chooser != nullptr ? chooser->findChild<QLabel*>("filePreview") : nullptr;
        auto* list = chooser != nullptr ? chooser->findChild<QListView*>("listView") : nullptr;
        if (picture != nullptr && list != nullptr) {
            chooser->setDirectory(QString::fromStdString(temp.path().string()));
            // The user clicks a file once the folder is listed.
            const auto click = [list](const char* name) {
                // The chooser lists the folder on a thread of its own: wait for the row by the
                // clock, not by a count of event rounds, which a busy machine runs through fast.
                QModelIndex found;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!found.isValid() && std::chrono::steady_clock::now() < deadline) {
                    // Handles events for up to 10 ms at a time, which lets the listing thread's
                    // results reach the model before the next look.
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                    // The search starts at the first row below the folder shown, or at the model's
                    // top if the view has no root yet. It wants one row whose whole name matches.
                    const QModelIndexList hits = list->model()->match(
                        list->rootIndex().isValid() ? list->model()->index(0, 0, list->rootIndex())
                                                    : list->model()->index(0, 0),
                        Qt::DisplayRole, QString(name), 1, Qt::MatchExactly);
                    found = hits.isEmpty() ? QModelIndex() : hits.front();
                }
                // After a timeout the index is invalid. Setting it then just clears the current
                // row, and the lambda returns false.
                list->setCurrentIndex(found);
                QApplication::processEvents();
                return found.isValid();
            };
            if (click("blue.svg")) {
                const QImage shown = picture->pixmap().toImage();
                blueShown = 0;
                for (int y = 0; y < shown.height(); ++y) {
                    for (int x = 0; x < shown.width(); ++x) {
                        const QColor c = shown.pixelColor(x, y);
                        // A pixel counts when blue is strong and red and green are weak, so slight
                        // colour changes from scaling do not matter. The whole chain of conditions
                        // decides between 1 and 0.
                        blueShown += c.blue() > 200 && c.red() < 60 && c.green() < 60 ? 1 : 0;
                    }
                }
            }
            // The broken file comes second, when the blue picture is already showing, so an empty
            // picture means it was cleared. If the row is never found, the result stays false.
            clearedForBroken = click("broken.svg") && picture->pixmap().isNull();
        }
        // Closes the chooser without choosing, so the command can return. The last check of the
        // test shows that looking at a file imports nothing.
        chooser->reject();
    });
    (void)f.window.OnCommand(cmd::Import);
    // A count well above zero asks for a real picture and not a few stray pixels, without fixing
    // its size.
    EXPECT_GT(blueShown, 100);
    EXPECT_TRUE(clearedForBroken);
    EXPECT_EQ(f.window.GetCurrentPage()->GetRoot().GetChildCount(), 0);
}

TEST(WorkspaceDialogTest, TheStatusBarKeepsAHintAsideAndPutsItBack)
{
    WindowFixture f;
    CZM_TalvoStatusBarUI* status = f.window.GetStatusBar();
    ASSERT_NE(status, nullptr);
    f.window.SetStatusMessage("Drag to move the view.");
    // Keeps the current hint so that a passing message can replace it for a while.
    f.window.SaveStatusText();
    f.window.SetStatusMessage("Rotate (15.00)");
    // The position goes to field 0 and the message to field 1, so writing one must leave the other
    // alone. The two checks below cover both.
    f.window.ShowSelectionPosition(1.0, 2.0);
    EXPECT_EQ(status->GetFieldText(0).str(), " 1.00, 2.00");
    EXPECT_EQ(status->GetFieldText(1).str(), "Rotate (15.00)");
    f.window.RestoreStatusText();
    EXPECT_EQ(status->GetFieldText(1).str(), "Drag to move the view.");
    // The window's own idea of the text has to be restored along with the field, or the two would
    // disagree.
    EXPECT_EQ(f.window.GetStatusText(), "Drag to move the view.");
}

TEST(WorkspaceDialogTest, TheMatScrollsToNoLessThanItsTopLeftCorner)
{
    WindowFixture f;
    f.window.GetWindowRef()->resize(1000, 700);
    // At zoom 4 a 12 inch mat is 12 x 96 x 4 = 4608 pixels across, far more than the window, so
    // there is room to scroll to 40, 30.
    f.window.SetZoomAt(4.0, 6.0, 6.0);
    CZM_TalvoControlMatUI& canvas = *f.window.GetMatControl();
    canvas.SetScrollPosition(40, 30);
    canvas.UpdateAfterScroll();
    EXPECT_EQ(canvas.GetScrollX(), 40);
    EXPECT_EQ(canvas.GetScrollY(), 30);
    // Both values lie before the mat's corner, and each is brought back to 0 on its own axis.
    // Starting from 40, 30 shows that the position really changed.
    canvas.SetScrollPosition(-25, -1);
    canvas.UpdateAfterScroll();
    EXPECT_EQ(canvas.GetScrollX(), 0);
    EXPECT_EQ(canvas.GetScrollY(), 0);
}

TEST(WorkspaceDialogTest, ThePropertiesAreaLiesBetweenTheSplitBarAndTheSideBar)
{
    WindowFixture f;
    f.window.GetWindowRef()->resize(1366, 768);
    f.window.GetWindowRef()->show();
    // The layout is settled by events that follow the show; before that the widgets would not have
    // their final places.
    QApplication::processEvents();
    const QWidget* split = f.window.GetWindowRef()->findChild<QWidget*>("properties_split");
    ASSERT_NE(split, nullptr);
    ASSERT_NE(f.window.GetPropSideBar(), nullptr);
    ZM_RECT side;
    ASSERT_TRUE(f.window.GetPropSideBar()->GetFrame(side));

    const ZM_RECT area = f.window.GetPropertiesArea();
    // The area begins at the first pixel after the split bar. The sum x + width gives that pixel,
    // whereas QRect::right() would be one less.
    EXPECT_EQ(area.left, split->geometry().x() + split->width());
    EXPECT_EQ(area.right, side.left);
    EXPECT_GT(area.Width(), 0);
    EXPECT_EQ(area.top, side.top);
    EXPECT_EQ(area.bottom, side.bottom);
}

TEST(WorkspaceDialogTest, ShiftingTheRightPanelsWidensThePropertiesWithinTheirLimitsAndNarrowsTheCanvas)
{
    WindowFixture f;
    f.window.GetWindowRef()->resize(1366, 768);
    f.window.GetWindowRef()->show();
    QApplication::processEvents();
    const QWidget* canvas = f.window.GetMatControl()->GetWidget();
    ASSERT_NE(canvas, nullptr);
    const int width = f.window.GetPropertiesArea().Width();
    const int canvasWidth = canvas->width();
    // A positive shift moves the split bar to the left: the properties gain the 40 pixels and the
    // canvas loses the same 40.
    ASSERT_TRUE(f.window.ShiftRightPanels(40));
    EXPECT_EQ(f.window.GetPropertiesArea().Width(), width + 40);
    EXPECT_EQ(canvas->width(), canvasWidth - 40);
    // The split bar's limits hold either way: its left edge stays between 300 pixels left of the
    // side bar and the side bar less its own thickness (7), and they follow a resized window.
    const QWidget* split = f.window.GetWindowRef()->findChild<QWidget*>("properties_split");
    ASSERT_NE(split, nullptr);
    for (const int windowWidth : {1366, 1600}) {
        SCOPED_TRACE(windowWidth);
        f.window.GetWindowRef()->resize(windowWidth, 768);
        QApplication::processEvents();
        (void)f.window.ShiftRightPanels(1000);
        QApplication::processEvents();
        // The side bar's place is read again for each window width, as it moves with the window's
        // right edge. The shift of 1000 is far beyond the limit, so the split bar must have
        // stopped at it.
        const int side = f.window.GetPropSideBar()->GetWidget()->geometry().x();
        ASSERT_LT(side, windowWidth);
        // Checks that the side bar is near the window's right edge, so that the limits below are
        // measured from where it belongs.
        ASSERT_GT(side, windowWidth - 100);
        EXPECT_EQ(split->geometry().x(), side - 300);
        // The limit counts from the split bar's left edge, so its own thickness comes off the
        // area: 300 - 7 = 293 pixels.
        EXPECT_EQ(f.window.GetPropertiesArea().Width(), 300 - split->width());
        (void)f.window.ShiftRightPanels(-1000);
        QApplication::processEvents();
        // At this end the split bar touches the side bar and next to nothing is left for the area.
        // One pixel of difference is allowed.
        EXPECT_NEAR(split->geometry().x(), side - 7, 1) << "the area keeps what its layout needs";
    }
}

TEST(WorkspaceDialogTest, ChoosingACutterNamesItInTheCutItemAndGivesTheDocumentItsOpenFlagsAndMat)
{
    CZM_TalvoCutterGroup* list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
    CZM_TalvoCutterGroup* catalogue = CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(catalogue, nullptr);
    catalogue->InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
    // The catalogue owns the cutter, and the list is given the same object by pointer. That is why
    // the list's current cutter can be compared with this pointer later.
    CZM_TalvoCutter* cutter = catalogue->GetCutterAt(0);
    ASSERT_TRUE(list->AddCutter(cutter));
    {
        // The window lives in a scope of its own, so it is gone before the cutter groups are
        // deleted below; its document and menus refer to the cutter until then.
        WindowFixture f;
        // Looks the item up on each call, because its text changes with the cutter. A missing item
        // gives an empty string, which fails the last check of this scope.
        const auto cutItemText = [&f] {
            for (QAction* action : f.window.GetWindowRef()->findChildren<QAction*>()) {
                if (MenuItemCommand(action) == FourCharCode("mCut")) {
                    return action->text().toStdString();
                }
            }
            return std::string();
        };
        EXPECT_EQ(f.window.GetDocument()->GetOpenFlags(), 0);
        EXPECT_EQ(f.window.GetDocument()->GetCutterFamily(), 0);
        EXPECT_EQ(cutItemText().find(cutter->GetCompanyName()), std::string::npos);
        // The first command of the range stands for the first cutter in the list, the one added
        // above.
        EXPECT_TRUE(f.window.OnCommand(CZM_CommandRanges::kCutters));
        EXPECT_EQ(list->GetCurrentCutter(), cutter);
        EXPECT_EQ(f.window.GetDocument()->GetOpenFlags(), cutter->GetOpenFlags());
        // Without this the comparison above would also pass if the cutter had no flags and nothing
        // had been handed over.
        EXPECT_NE(f.window.GetDocument()->GetOpenFlags(), 0);
        // The canvas pictures the reseller's mat under the reseller's cutter.
        EXPECT_EQ(f.window.GetDocument()->GetCutterFamily(), 1);
        EXPECT_NE(cutItemText().find(cutter->GetCompanyName()), std::string::npos);
    }
    DeleteCutterGroups();
}

TEST(WorkspaceDialogTest, EveryQuickBarButtonReachesAHandler)
{
    WindowFixture f;
    ASSERT_NE(f.window.GetQuickBar(), nullptr);
    QWidget* bar = f.window.GetQuickBar()->GetPaneView();
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
        const QString code = button->property("sig").toString();
        // Tool buttons that carry no four-character code, such as ones a toolbar adds for itself,
        // have no command to check.
        if (code.size() != 4) {
            continue;
        }
        ++buttons;
        const std::string text = code.toStdString();
        std::uint32_t command = 0;
        for (const char c : text) {
            // Packs the characters with the first in the highest byte: "cut " becomes 0x63757420.
            // The cast keeps a character above 127 from being sign-extended over the bytes already
            // packed.
            command = (command << 8) | static_cast<unsigned char>(c);
        }
        EXPECT_TRUE(f.window.Commands().Contains(command)) << text;
    }
    // Without a lower bound the test would pass on a bar where no button was found at all.
    EXPECT_GE(buttons, 13);
}

TEST(WorkspaceDialogTest, EachUnitsItemGivesTheUnitsItNames)
{
    // The menu bar's View menu and the canvas's context menu both offer the units.
    WindowFixture f;
    CZM_Menu context;
    ASSERT_TRUE(context.LoadFromNib("IDR_CMENU_DOCUMENT"));
    const struct {
        const char* text;
        CZM_DisplayUnits units;
    } items[] = {
        {"&Millimeters", CZM_DisplayUnits::Millimetres},
        {"&Centimeters", CZM_DisplayUnits::Centimetres},
        {"&Inches", CZM_DisplayUnits::Inches},
    };
    // The two menus come from different classes, so both are cast to QObject, which is all that
    // findChildren needs.
    for (const QObject* menu :
         {static_cast<QObject*>(f.window.GetWindowRef()), static_cast<QObject*>(context.GetMenu())}) {
        const QList<QAction*> actions = menu->findChildren<QAction*>();
        for (const auto& item : items) {
            // Items are matched by their text, mnemonic mark included, and the command is then
            // taken from the item found. A label tied to the wrong command therefore shows up
            // below.
            const auto action = std::find_if(actions.begin(), actions.end(),
                                             [&item](const QAction* a) { return a->text() == item.text; });
            ASSERT_NE(action, actions.end()) << item.text;
            ASSERT_TRUE(f.window.OnCommand(MenuItemCommand(*action))) << item.text;
            // Inches comes last in the table, so the second menu starts from inches and its first
            // item, millimetres, again has to change the units.
            EXPECT_EQ(f.window.GetDocument()->GetUnits(), item.units) << item.text;
        }
    }
}

}  // namespace
