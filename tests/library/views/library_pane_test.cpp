/*
 * Drives the library window's designs pane through its own views and compares four things after
 * each step: files on disk, the tree, the grid and the index. Most cases start from the
 * LibraryPane fixture, which opens a window on fresh libraries; its helper makes a folder, shows
 * it and selects its one drawing. An action then goes in through an edit, a view method, a key or
 * a click, and the entry, item and file are read back separately, since each holds its own record
 * of the change. Modal windows block their caller, so the watcher that answers one is set before
 * the call that may open it.
 */
#include "command_codes.h"
#include "document/page.h"
#include "foundation/files/file_path.h"
#include "library/entries/file_entries.h"
#include "library/managers/library_edits.h"
#include "library/views/library_designs_view.h"
#include "library/views/library_dialog.h"
#include "library/views/library_tags_dialog.h"
#include "library/views/library_thumbnails.h"
#include "library_window_fixture.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_tags.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// Holds a created but not yet shown library window on the libraries and host that the base fixture
// has set up. The window owns its designs pane, so designs_ is a borrowed pointer that is good
// only as long as window_ lives. Cases that need real sizes, focus or painting call Show
// themselves.
class LibraryPane : public LibraryWindowTest {
protected:
    // The checks here are EXPECT and not ASSERT because a fatal GoogleTest assertion returns from
    // the function, which a constructor does not allow. A failed Create is therefore reported, but
    // the test body still runs.
    LibraryPane()
    {
        EXPECT_TRUE(window_.Create(nullptr));
        designs_ = dynamic_cast<CZM_TalvoMyLibraryView_MyLibrary*>(window_.GetDesignsView());
        EXPECT_NE(designs_, nullptr);
    }

    // These three look their object up again on each call instead of keeping a pointer, so a test
    // gets what the pane and the libraries hold at that moment, also after a reload.
    CZM_TalvoControlMyLibraryThumbnails& Grid() { return *designs_->GetThumbView()->GetThumbnailGrid(); }
    CZM_TalvoControlMyLibraryTree& Tree() { return *designs_->GetTreeView()->GetTreeControl(); }
    CZM_TalvoFileEntry& MyLibrary() { return *libraries_->Designs().GetMyLibraryFolder(); }
    /// A new folder of My Designs holding one drawing, shown in the grid with the drawing selected.
    CZM_TalvoFileEntry& ShowNewFolder(const std::string& name)
    {
        // The order matters. The folder is made through the edits so that it has an entry and a
        // directory, the drawing is written straight to disk, and the tree item is added by hand
        // below My Library's item. ShowFolder comes last because it is what reads the directory:
        // the count of 1 checked below is the drawing found there.
        const CZM_LibraryEditResult made = designs_->GetEdits()->AddFolder(MyLibrary(), name);
        EXPECT_TRUE(made.done);
        WriteSvg(made.entry->GetPath() / "drawing.svg");
        EXPECT_NE(designs_->GetTreeView()->AddItem(*made.entry, Tree().FindItem(&MyLibrary())), nullptr);
        designs_->ShowFolder(made.entry);
        EXPECT_EQ(Grid().GetEntryCount(), 1);
        // Selects through the pane's selection and not by a mouse press, so the helper works while
        // the window is still hidden and without depending on the cell size.
        EXPECT_TRUE(designs_->GetSelection().Select(0, Grid().GetEntryAt(0)));
        return *made.entry;
    }

    // Built from *host_, which the base class must have made by then: base classes are constructed
    // before members. It is also declared ahead of designs_, which points into it.
    CZM_TalvoMyLibraryDialog window_ {*host_};
    CZM_TalvoMyLibraryView_MyLibrary* designs_ = nullptr;
};

// Deletes the folder that is shown and whose drawing is selected, the case in which the grid, the
// selection and the shown folder all hold pointers into what goes away.
TEST_F(LibraryPane, ADeletedFolderLeavesTheTreeTheGridAndTheSelection)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Cards");
    // The path is copied out before the deletion. Afterwards the reference serves only as an
    // address to look up in the tree, and nothing is read through it.
    const fs::path path = folder.GetPath();
    ASSERT_NE(Tree().FindItem(&folder), nullptr);
    ASSERT_TRUE(designs_->GetTreeView()->DeleteFolder(folder));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(designs_->GetShownFolder(), nullptr);
    EXPECT_EQ(Grid().GetFolder(), nullptr);
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    EXPECT_EQ(designs_->GetSelection().GetCount(), 0);
    EXPECT_EQ(Tree().FindItem(&folder), nullptr);
    // The pane still answers the mouse over what is left.
    EXPECT_FALSE(Grid().OnDoubleClick(20, 20));
}

// The tree names how many files a folder holds, and says so again once one is deleted.
TEST_F(LibraryPane, ADeletedFileLeavesItsFoldersCount)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Cards");
    // Asks the tree item itself for its text, so a stale label would show. The mask says which
    // field GetItem is to fill in; a null text is turned into an empty string, because
    // constructing std::string from null is undefined.
    const auto shownText = [this, &folder] {
        ZM_TVITEM query;
        query.handle = Tree().FindItem(&folder);
        query.mask = ZM_TVITEM::kText;
        EXPECT_TRUE(Tree().GetItem(query));
        return std::string(query.text != nullptr ? query.text : "");
    };
    // The count is part of the label only while there is something to count: one file gives "Cards
    // (1)", and after the deletion the label is plain "Cards", not "Cards (0)".
    ASSERT_EQ(shownText(), "Cards (1)");
    // Delete takes no argument, so the entry it is to work on is named first, as a context menu
    // opened over that thumbnail would.
    Grid().SetContextTarget(Grid().GetEntryAt(0));
    ASSERT_TRUE(Grid().Delete());
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    EXPECT_EQ(shownText(), "Cards");
}

// Another running copy or another program changes My Designs while this window shows it: a folder
// chosen again lists what its folder holds now, as does the shown folder when the window is shown
// again; a chosen folder that was deleted leaves the tree, and a drop onto one says it has gone.
TEST_F(LibraryPane, WhatAnotherCopyChangedShowsWhenAFolderIsChosenOrTheWindowShownAgain)
{
    CZM_TalvoFileEntry& cards = ShowNewFolder("Cards");
    CZM_TalvoFileEntry& trip = ShowNewFolder("Trip");
    // ShowNewFolder left Trip on show, so Cards is chosen again to make it the shown folder before
    // its directory changes underneath.
    designs_->ShowFolder(&cards);
    const fs::path folder = cards.GetPath();
    const auto shownNames = [this] {
        std::vector<std::string> names;
        for (int i = 0; i < Grid().GetEntryCount(); ++i)
            names.push_back(Grid().GetEntryAt(i)->GetName());
        // Sorted so that the comparisons below depend on which files are listed and not on the
        // order in which the grid holds them.
        std::sort(names.begin(), names.end());
        return names;
    };
    // These changes go past the edits and straight to the file system, so no entry, tree item or
    // grid cell has been told of them when the folders are chosen next.
    fs::remove(folder / "drawing.svg");
    WriteSvg(folder / "new.svg");
    fs::create_directory(folder / "Sub");
    fs::remove_all(trip.GetPath());

    // Choosing a folder whose directory has gone removes its item and falls back to its parent, My
    // Library. From here on trip is used as an address only.
    designs_->ShowFolder(&trip);
    EXPECT_EQ(Tree().FindItem(&trip), nullptr) << "the deleted folder leaves the tree";
    EXPECT_EQ(designs_->GetShownFolder(), &MyLibrary());
    designs_->ShowFolder(&cards);
    EXPECT_EQ(shownNames(), std::vector<std::string> {"new.svg"});
    ASSERT_EQ(cards.GetFolders().size(), 1u);
    EXPECT_NE(Tree().FindItem(cards.GetFolders()[0]), nullptr);
    // The number counts files, not subfolders: Cards now holds new.svg and the directory Sub, and
    // the label says 1.
    EXPECT_EQ(CZM_TalvoControlMyLibraryTree::ItemText(cards), "Cards (1)");

    ASSERT_TRUE(window_.Show(true));
    // Hidden before the next file is written, so that the following Show(true) is a real change
    // from hidden to shown, which is the moment the shown folder is read again.
    ASSERT_TRUE(window_.Show(false));
    WriteSvg(folder / "more.svg");
    ASSERT_TRUE(window_.Show(true));
    // The extra parentheses keep the comma inside the braces from being taken by the preprocessor
    // as a separator between macro arguments.
    EXPECT_EQ(shownNames(), (std::vector<std::string> {"more.svg", "new.svg"}));

    // Sub is empty, so fs::remove is enough to delete the directory. Its entry and tree item are
    // still there, which makes it a drop target that exists in the window and not on disk.
    CZM_TalvoFileEntry* sub = cards.GetFolders()[0];
    fs::remove(sub->GetPath());
    std::vector<std::string> alerts;
    // The watcher is in place before the drop because the alert is modal: OnDropOnFolder does not
    // return until something has pressed OK. The label texts are collected first, while the
    // alert's widgets still exist.
    CZM_DialogDriver::WhenModalOpens([&alerts](CZM_DialogDriver& alert) {
        for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
            alerts.push_back(label->text().toStdString());
        alert.Click(CommonCommand::Ok);
    });
    EXPECT_FALSE(designs_->GetTreeView()->OnDropOnFolder(false, *sub, {Grid().GetEntryAt(0)}));
    // An alert may be made of several labels, so it is enough that one of them carries the
    // sentence.
    EXPECT_NE(std::find_if(alerts.begin(), alerts.end(),
                           [](const std::string& text) {
                               return text.find("that folder is no longer there") != std::string::npos;
                           }),
              alerts.end());
    // The refused drop also tidies up: the vanished folder leaves both the tree and its parent's
    // list, while Cards stays shown with its two files, the dragged one included.
    EXPECT_EQ(Tree().FindItem(sub), nullptr);
    EXPECT_TRUE(cards.GetFolders().empty());
    EXPECT_EQ(shownNames(), (std::vector<std::string> {"more.svg", "new.svg"}));
}

// A design that another copy deleted is refused as gone when the user deletes it here too, and the
// grid then lets go of it.
TEST_F(LibraryPane, ADesignRefusedAsGoneLeavesTheGrid)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Cards");
    // Removed behind the window's back, so the entry and its cell still stand when Delete is
    // called on it.
    fs::remove(folder.GetPath() / "drawing.svg");
    std::string alert;
    CZM_DialogDriver::WhenModalOpens([&alert](CZM_DialogDriver& box) {
        for (const QLabel* label : box.Window()->findChildren<QLabel*>())
            alert += label->text().toStdString();
        box.Click(CommonCommand::Ok);
    });
    Grid().SetContextTarget(Grid().GetEntryAt(0));
    // False means that nothing was deleted here, yet the entry is dropped all the same. The result
    // tells about the file, so a caller cannot read it as a sign that the grid is unchanged.
    EXPECT_FALSE(Grid().Delete());
    EXPECT_NE(alert.find("it is no longer there"), std::string::npos) << alert;
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    EXPECT_TRUE(folder.GetFiles().empty());
    EXPECT_EQ(CZM_TalvoControlMyLibraryTree::ItemText(folder), "Cards");
}

// A folder another program named with a line break shows on one line, the break as its symbol.
TEST_F(LibraryPane, AFolderNameWithALineBreakShowsOnOneLine)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Two\nLines");
    // The label is "Two", the return symbol U+23CE, then "Lines" and the count. The escape takes
    // exactly four hexadecimal digits, so the letters after it are not swallowed. The replacement
    // is for display alone: the next check finds the real line break still in the directory's
    // name.
    EXPECT_EQ(CZM_TalvoControlMyLibraryTree::ItemText(folder), "Two\u23CELines (1)");
    EXPECT_EQ(folder.GetPath().filename(), "Two\nLines");
}

TEST_F(LibraryPane, DeletingALinkedFolderRemovesOnlyTheLink)
{
    // The target lies beside the library's folders and not inside My Designs, so its files can be
    // told apart from anything the deletion removes there.
    const fs::path target = temp_ / "Elsewhere";
    fs::create_directories(target);
    WriteSvg(target / "kept.svg");
    const CZM_LibraryEditResult linked = designs_->GetEdits()->AddLink(MyLibrary(), "Linked", target);
    ASSERT_TRUE(linked.done);
    designs_->ShowFolder(linked.entry);
    EXPECT_EQ(Grid().GetEntryCount(), 1);
    ASSERT_TRUE(designs_->GetTreeView()->DeleteFolder(*linked.entry));
    // The two checks belong together. With the target still in place, a false answer for "Linked"
    // cannot come from a link whose target has vanished, so it does mean that the link itself is
    // gone.
    EXPECT_TRUE(fs::exists(target / "kept.svg"));
    EXPECT_FALSE(fs::exists(MyDesigns() / "Linked"));
    EXPECT_EQ(Grid().GetFolder(), nullptr);
}

TEST_F(LibraryPane, ADrawingDoubleClickedBeforeItsThumbnailWasDrawnIsPlacedAsACopy)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Drawings");
    CZM_TalvoFileEntry* drawing = folder.GetFiles().front();
    // Unload throws away the content that showing the folder may have read, which puts the entry
    // in the state of a thumbnail that has not been drawn. OpenEntry then has to read the drawing
    // by itself.
    drawing->Unload();
    ASSERT_EQ(drawing->GetContent(), nullptr);
    ASSERT_TRUE(designs_->OpenEntry(drawing));
    // Opened twice on purpose. Two children on the page and content still in the entry show that
    // each opening places a copy; if the objects were moved out of the entry, it would be left
    // without its own.
    ASSERT_TRUE(designs_->OpenEntry(drawing));
    EXPECT_EQ(host_->workspace.GetCurrentPage()->GetRoot().GetChildCount(), 2);
    EXPECT_NE(drawing->GetContent(), nullptr);  // the entry keeps its own
}

TEST_F(LibraryPane, ProjectsOpenIntoTheCurrentDocumentFromTheDesignsPane)
{
    const fs::path project = MyDesigns() / "Plan.mq4";
    // The entry stands alone on the stack, outside the folder tree, and gets only a path. No
    // project file is written at that path, so what the test checks is that the request is handed
    // to the host, which records it.
    CZM_TalvoFileEntryDrelm entry;
    entry.SetPathOnly(project);
    EXPECT_TRUE(designs_->OpenEntry(&entry));
    ASSERT_EQ(host_->openedProjects.size(), 1u);
    EXPECT_EQ(host_->openedProjects[0].first, project);
    EXPECT_TRUE(host_->openedProjects[0].second);
    EXPECT_FALSE(designs_->OpenEntry(nullptr));
}

TEST_F(LibraryPane, RevealFolderFindsOrMakesOnlyFoldersBelowTheRoot)
{
    CZM_TalvoFileEntry& root = MyLibrary();
    // Appending an empty string gives the path a trailing separator. The root must still be
    // recognised as itself and not be searched for, or made, as a folder below it.
    EXPECT_EQ(designs_->RevealFolder(root.GetPath() / "", &root), &root);
    EXPECT_EQ(designs_->RevealFolder(temp_ / "content", &root), nullptr);

    fs::create_directories(root.GetPath() / "A" / "B");
    // Counts the root's folders before the walk. A and B exist on disk without entries; revealing
    // B makes both, but the root's count grows by one because B goes under A.
    const std::size_t before = root.GetFolders().size();
    CZM_TalvoFileEntry* b = designs_->RevealFolder(root.GetPath() / "A" / "B", &root);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPath(), root.GetPath() / "A" / "B");
    ASSERT_NE(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent()->GetParent(), &root);
    EXPECT_EQ(root.GetFolders().size(), before + 1);
    EXPECT_NE(Tree().FindItem(b), nullptr);
    // The level nearest the root exists now: the walk goes through it and makes only the rest.
    CZM_TalvoFileEntry* a = b->GetParent();
    fs::create_directories(root.GetPath() / "A" / "C");
    CZM_TalvoFileEntry* c = designs_->RevealFolder(root.GetPath() / "A" / "C", &root);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetPath(), root.GetPath() / "A" / "C");
    EXPECT_EQ(c->GetParent(), a);
    // A now holds B and C, while the root's count has not moved. A walk that made a second entry
    // for A would show as before + 2 in the next line.
    EXPECT_EQ(a->GetFolders().size(), 2u);
    EXPECT_EQ(root.GetFolders().size(), before + 1);
    EXPECT_NE(Tree().FindItem(c), nullptr);
    // Asking again for a folder that was already revealed gives the same entry back, compared by
    // address.
    EXPECT_EQ(designs_->RevealFolder(root.GetPath() / "A" / "B", &root), b);
}

TEST_F(LibraryPane, ADesignWrittenAgainTakesItsEntrysPlaceInTheGridTheIndexAndTheFavourites)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Comets");
    const fs::path design = folder.GetPath() / "comet.talvo";
    WriteDesign(design, "Pale comet");
    ASSERT_TRUE(window_.OpenLibraryFile(design, 0));
    // Two entries: the drawing the helper wrote and the design just opened.
    EXPECT_EQ(Grid().GetEntryCount(), 2);
    CZM_TalvoFileEntry* first = folder.FindOrAddByPath(design, nullptr, nullptr, false);
    ASSERT_NE(first, nullptr);
    // Marked before the file is written again, so the check on the new entry can show that the
    // mark was carried over.
    ASSERT_TRUE(designs_->AddFavorite(first, true));

    WriteDesign(design, "Bright comet");
    ASSERT_TRUE(window_.OpenLibraryFile(design, 0));
    // Still two, so the second opening of the same path replaced the entry instead of adding a
    // third. The entry is looked up again below, and first is not used any more, since its place
    // has been taken.
    EXPECT_EQ(Grid().GetEntryCount(), 2);
    const CZM_TalvoFileEntry* again = folder.FindOrAddByPath(design, nullptr, nullptr, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), "Bright comet");
    EXPECT_TRUE(again->IsReferencedBy(CZM_FolderType::Favorites));
    // The index holds the new title only.
    const CZM_TalvoFileEntry* found = libraries_->Designs().Search("comet");
    ASSERT_NE(found, nullptr);
    // Both titles contain "comet", so a row left over from the old one would make this 2. The
    // search for "Pale" then checks the same thing from the other side.
    ASSERT_EQ(found->GetFiles().size(), 1u);
    EXPECT_EQ(found->GetFiles().front()->GetTitle(), "Bright comet");
    EXPECT_EQ(libraries_->Designs().Search("Pale")->GetFiles().size(), 0u);

    // A project is not the designs pane's, and a drawing that does not read is not listed.
    ASSERT_TRUE(WriteFileBytes(folder.GetPath() / "broken.talvo", "not a design"));
    EXPECT_FALSE(window_.OpenLibraryFile(folder.GetPath() / "broken.talvo", 0));
    EXPECT_FALSE(designs_->OpenLibraryFile(MyDesigns() / "Plan.mq4", 0));
    EXPECT_EQ(Grid().GetEntryCount(), 2);
}

// Works in real widget positions, so the window is shown first to have its panes laid out.
TEST_F(LibraryPane, TheDividerKeepsItsGapAndThePanesKeepTheirSmallestHeight)
{
    ASSERT_TRUE(window_.Show(true));
    CZM_TalvoMyLibraryTreeView& tree = *designs_->GetTreeView();
    CZM_TalvoMyLibraryThumbView& thumbs = *designs_->GetThumbView();
    const int width = tree.GetClientWidth();
    // The value is a shift from where the divider stands and not a position from the left edge:
    // the tree becomes 30 wider than it was. The thumbnails start one gap to the right of it and
    // still end at the pane's right edge, so they give up the same 30.
    designs_->SetSplitterPosition(30);
    EXPECT_EQ(tree.GetClientWidth(), width + 30);
    EXPECT_EQ(thumbs.GetPaneView()->x(), width + 30 + CZM_TalvoMyLibraryViewUI::kSplitterGap);
    EXPECT_EQ(thumbs.GetPaneView()->x() + thumbs.GetClientWidth(), designs_->GetClientWidth());

    // A height of 3 leaves no room for either pane. Both are held at the minimum instead of being
    // given a tiny or negative height.
    ASSERT_TRUE(designs_->OnSize(designs_->GetClientWidth(), 3));
    EXPECT_EQ(tree.GetClientHeight(), CZM_TalvoMyLibraryViewUI::kMinimumPaneHeight);
    EXPECT_EQ(thumbs.GetClientHeight(), CZM_TalvoMyLibraryViewUI::kMinimumPaneHeight);
}

TEST_F(LibraryPane, EditedTagsAreFoundBySearch)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Tagged");
    CZM_TalvoFileEntry& drawing = *folder.GetFiles().front();
    CZM_TalvoMyLibraryTagsDialog tags(drawing, &libraries_->Designs());
    // Apply takes the same texts the two fields would hold, without running the window. "party,
    // balloons balloons" is split at the comma and at the spaces, and the repeated word is kept
    // once, which leaves two keywords.
    ASSERT_TRUE(tags.Apply("Birthday card", "party, balloons balloons"));
    EXPECT_EQ(drawing.GetKeywords(), (std::vector<std::string> {"party", "balloons"}));

    ASSERT_TRUE(designs_->Search("balloons"));
    CZM_TalvoFileEntry* found = Grid().GetFolder();
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(Grid().GetEntryCount(), 1);
    // Compared by path, because the grid is now showing the search's result folder and not the
    // folder the drawing lives in.
    EXPECT_EQ(Grid().GetEntryAt(0)->GetPath(), drawing.GetPath());
    // A second search replaces the first result, which the grid no longer shows by then.
    EXPECT_TRUE(designs_->Search("nothing-like-this"));
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    // An empty text is not a search and returns false, whereas the search above that found nothing
    // returned true and emptied the grid.
    EXPECT_FALSE(designs_->Search(""));
}

// The tags window shows the drawing's title and tags; what is typed is taken on OK, found by search
// and kept in the drawing's file; Cancel and the close box keep both.
TEST_F(LibraryPane, TheTagsWindowTakesTypedTitleAndTagsOnlyOnOk)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Tagged");
    CZM_TalvoFileEntry& drawing = *folder.GetFiles().front();
    ASSERT_TRUE(CZM_TalvoMyLibraryTagsDialog(drawing, &libraries_->Designs()).Apply("Card", "party"));
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> close;
        std::int32_t result;
        const char* title;
        std::vector<std::string> tags;
    };
    // The order of the rows counts. Each opening must show "Card / party", and OK is the row that
    // changes the drawing, so it has to be last; Cancel and the close box before it also prove
    // that they left both texts alone.
    const Case cases[] = {
        {"Cancel",
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); },
         DialogResult::Cancel,
         "Card",
         {"party"}},
        {"the close box",
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); },
         DialogResult::Cancel,
         "Card",
         {"party"}},
        {"OK",
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); },
         DialogResult::Ok,
         "Birthday card",
         {"balloons", "cake"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Runs inside the modal loop of Run below. The fields are read before anything is typed,
        // so shown holds what the window opened with; c and shown are captured by reference and
        // outlive the call.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            shown = d.Text(FourCharCode("eTtl")) + " / " + d.Text(FourCharCode("eTag"));
            EXPECT_TRUE(d.Type(FourCharCode("eTtl"), "Birthday card"));
            EXPECT_TRUE(d.Type(FourCharCode("eTag"), "balloons, cake"));
            c.close(d);
        });
        CZM_TalvoMyLibraryTagsDialog tags(drawing, &libraries_->Designs());
        EXPECT_EQ(tags.Run(nullptr), c.result) << c.name;
        EXPECT_EQ(shown, "Card / party") << c.name;
        EXPECT_EQ(drawing.GetTitle(), c.title) << c.name;
        EXPECT_EQ(drawing.GetKeywords(), c.tags) << c.name;
    }
    // Finding the drawing by a word typed in the window shows that OK brought the new tags into
    // the index and not just into the entry.
    ASSERT_TRUE(designs_->Search("cake"));
    ASSERT_EQ(Grid().GetEntryCount(), 1);
    EXPECT_EQ(Grid().GetEntryAt(0)->GetPath(), drawing.GetPath());
}

// A design file's title and tags are kept by the index alone: when it refuses them, OK says so
// and the design keeps what it had, rather than show tags that the next start would lose.
TEST_F(LibraryPane, TagsTheIndexRefusesForADesignAreNotTaken)
{
    WriteDesign(MyDesigns() / "fox.talvo", "Fox", 0, {"animal"});
    ASSERT_TRUE(libraries_->Designs().LoadFolder(MyLibrary()));
    ASSERT_EQ(MyLibrary().GetFiles().size(), 1u);
    CZM_TalvoFileEntry& design = *MyLibrary().GetFiles().front();
    (void)Sql(Data("Designs.dat"),
              "CREATE TRIGGER refuse BEFORE UPDATE ON files BEGIN SELECT RAISE(FAIL, 'refused'); END;");
    // The trigger makes SQLite fail any UPDATE that reaches a row of the files table, before the
    // row is changed. Apply must report that, and must leave title and keywords in the entry as
    // they were.
    EXPECT_FALSE(CZM_TalvoMyLibraryTagsDialog(design, &libraries_->Designs()).Apply("Red fox", "den"));
    EXPECT_EQ(design.GetTitle(), "Fox");
    EXPECT_EQ(design.GetKeywordsText(), "animal");
    (void)Sql(Data("Designs.dat"), "DROP TRIGGER refuse;");
    // With the trigger dropped, the very same call succeeds, so the earlier refusal came from the
    // index and not from the texts.
    EXPECT_TRUE(CZM_TalvoMyLibraryTagsDialog(design, &libraries_->Designs()).Apply("Red fox", "den"));
    EXPECT_EQ(design.GetTitle(), "Red fox");
}

// A compressed drawing is not rewritten: the title and tags typed for it go to the index alone.
TEST_F(LibraryPane, ACompressedDrawingTakesItsTitleAndTagsInTheIndex)
{
    // The plain drawing is written outside My Designs, so the compressed file made from it is the
    // one file the folder lists, and the count of 1 below holds.
    WriteSvg(temp_ / "leaf.svg", "<metadata><talvo_meta title=\"Leaf\" keywords=\"tree\"/></metadata>");
    const fs::path leafFile = MyDesigns() / "leaf.svgz";
    ASSERT_EQ(RunProgram({"sh", "-c",
                          "gzip -c '" + (temp_ / "leaf.svg").native() + "' > '" + leafFile.native() + "'"}),
              0);
    // Takes the file's bytes before the edit, to be compared with the bytes after it: the new
    // title must not reach the file in any form.
    const auto before = CZM_FilePath(leafFile).ReadWholeFile();
    ASSERT_TRUE(libraries_->Designs().LoadFolder(MyLibrary()));
    ASSERT_EQ(MyLibrary().GetFiles().size(), 1u);
    CZM_TalvoFileEntry& leaf = *MyLibrary().GetFiles().front();
    ASSERT_TRUE(CZM_TalvoMyLibraryTagsDialog(leaf, &libraries_->Designs()).Apply("Maple leaf", "autumn"));
    EXPECT_EQ(leaf.GetTitle(), "Maple leaf");
    // Sql gives a row as its columns joined by a bar and ended by a line break, so this one text
    // checks the title and the keywords together.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT title, keywords FROM files WHERE fname='leaf.svgz';"),
              "Maple leaf|autumn\n");
    EXPECT_EQ(CZM_FilePath(leafFile).ReadWholeFile(), before);
}

// The pane's own controls as a user works them: a word typed into the search box is looked up by
// the search button and by leaving the box, and the size slider grows and shrinks the thumbnails.
TEST_F(LibraryPane, TheSearchBoxItsButtonAndTheSizeSliderWorkTheGrid)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Tagged");
    CZM_TalvoFileEntry& drawing = *folder.GetFiles().front();
    ASSERT_TRUE(CZM_TalvoMyLibraryTagsDialog(drawing, &libraries_->Designs()).Apply("Card", "comet"));
    // The driver is given the thumbnail pane's own widget, in which the search box, its button and
    // the slider are looked up by their codes.
    CZM_DialogDriver d(designs_->GetThumbView()->GetPaneView());
    QWidget* window = window_.GetWindowRef();
    window->show();
    QApplication::setActiveWindow(window);  // the keyboard's focus moves only in the active window
    struct Case {
        const char* typed;
        bool byButton;  // else by leaving the box with Tab
        int found;
    };
    for (const Case c :
         {Case {"comet", true, 1}, Case {"nothing-like-this", false, 0}, Case {"comet", false, 1}}) {
        // Goes back to My Library before each row. The drawing sits in the subfolder Tagged, so My
        // Library itself lists no file, and a count of 1 has to come from this row's own search
        // and not from the one before.
        designs_->ShowFolder(&MyLibrary());
        ASSERT_TRUE(d.Type(FourCharCode("eSch"), c.typed));
        if (c.byButton)
            ASSERT_TRUE(d.Click(FourCharCode("bSch")));
        else
            ASSERT_TRUE(d.PressKey(Qt::Key_Tab));
        EXPECT_EQ(Grid().GetEntryCount(), c.found) << c.typed;
        if (c.found == 1) {
            EXPECT_EQ(Grid().GetEntryAt(0)->GetPath(), drawing.GetPath()) << c.typed;
        }
    }

    QWidget* slider = d.Find(FourCharCode("sTsz"));
    ASSERT_NE(slider, nullptr);
    const double start = Grid().CellSize();
    std::vector<double> sizes;
    // For a slider, End and Home go to its two ends. sendEvent delivers the key directly and
    // returns when it has been handled, so no focus is needed and the cell size can be read at
    // once. The sizes are compared with the starting one only, which must lie strictly between
    // them.
    for (const int key : {Qt::Key_End, Qt::Key_Home}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        sizes.push_back(Grid().CellSize());
    }
    EXPECT_GT(sizes[0], start);
    EXPECT_LT(sizes[1], start);
}

TEST_F(LibraryPane, FilesDroppedOnAFolderMoveThereAndOnTheFavouritesBecomeFavourites)
{
    CZM_TalvoFileEntry& from = ShowNewFolder("From");
    const CZM_LibraryEditResult to = designs_->GetEdits()->AddFolder(MyLibrary(), "To");
    ASSERT_TRUE(to.done);
    CZM_TalvoFileEntry* drawing = from.GetFiles().front();
    CZM_TalvoMyLibraryTreeView& tree = *designs_->GetTreeView();

    // The same call means two things, depending on the target: on the favourites the file stays
    // where it is and gets a mark, on an ordinary folder it moves. The favourite is made first so
    // that the mark can be checked again after the move.
    ASSERT_TRUE(tree.OnDropOnFolder(false, *libraries_->Designs().GetFavoritesFolder(), {drawing}));
    EXPECT_TRUE(drawing->IsReferencedBy(CZM_FolderType::Favorites));
    ASSERT_TRUE(tree.OnDropOnFolder(false, *to.entry, {drawing}));
    EXPECT_TRUE(fs::exists(to.entry->GetPath() / "drawing.svg"));
    EXPECT_FALSE(fs::exists(from.GetPath() / "drawing.svg"));
    // The grid goes on showing the source folder. The moved drawing leaves its list and the
    // selection, so neither keeps pointing at a file that is now elsewhere.
    EXPECT_EQ(Grid().GetFolder(), &from);
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    EXPECT_EQ(designs_->GetSelection().GetCount(), 0);
    EXPECT_TRUE(drawing->IsReferencedBy(CZM_FolderType::Favorites));  // still the same entry

    // The built-in library takes nothing, and says so.
    bool told = false;
    CZM_DialogDriver::WhenModalOpens([&told](CZM_DialogDriver& alert) {
        told = true;
        alert.PressKey(Qt::Key_Return);
    });
    EXPECT_FALSE(tree.OnDropOnFolder(false, *libraries_->Designs().GetBuiltInFolder(), {drawing}));
    EXPECT_TRUE(told);
    EXPECT_TRUE(fs::exists(to.entry->GetPath() / "drawing.svg"));
}

// A built-in design cannot leave its bundle: dropped on a folder of My Library, it is copied there
// as a design file of its own, and the built-in library keeps it.
TEST_F(LibraryPane, ABuiltInDesignDroppedOnAFolderIsCopiedThere)
{
    const CZM_LibraryEditResult to = designs_->GetEdits()->AddFolder(MyLibrary(), "Shapes");
    ASSERT_TRUE(to.done);
    designs_->ShowFirstFolder();
    ASSERT_EQ(Grid().GetEntryCount(), 3);
    // Entries 1 and 2 of the basic shapes are used. The title check guards the index, since the
    // file names expected further down are made from the titles.
    CZM_TalvoFileEntry* square = Grid().GetEntryAt(1);
    ASSERT_EQ(square->GetTitle(), "Square");
    CZM_TalvoFileEntry* star = Grid().GetEntryAt(2);
    // For a design in a bundle the path is that of the bundle, so all the dragged designs name one
    // file. Its size is noted to show that copying out of it does not rewrite it.
    const fs::path bundle = square->GetPath();
    const auto bundleSize = fs::file_size(bundle);

    // One watcher for both drops: the first has nothing to tell, the second finds the names taken.
    int alerts = 0;
    CZM_DialogDriver::WhenModalOpens([&alerts](CZM_DialogDriver& alert) {
        ++alerts;
        alert.PressKey(Qt::Key_Return);
    });
    ASSERT_TRUE(designs_->GetTreeView()->OnDropOnFolder(false, *to.entry, {square, star}));
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(fs::file_size(bundle), bundleSize);
    EXPECT_EQ(Grid().GetEntryCount(), 3);
    // The copies are listed in the target folder right after the drop, before that folder has been
    // shown. Unlike their originals they can be edited, hence the check that none is read-only.
    ASSERT_EQ(to.entry->GetFiles().size(), 2u);
    for (const CZM_TalvoFileEntry* copy : to.entry->GetFiles())
        EXPECT_FALSE(copy->IsReadOnly()) << copy->GetTitle();
    EXPECT_TRUE(fs::exists(to.entry->GetPath() / "Square.talvo"));
    EXPECT_TRUE(fs::exists(to.entry->GetPath() / "Star.talvo"));

    // "Square.talvo" exists by now. The second drop neither overwrites it nor makes a copy under
    // another name: it tells the user once, returns false and leaves the two files.
    EXPECT_FALSE(designs_->GetTreeView()->OnDropOnFolder(false, *to.entry, {square}));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(to.entry->GetFiles().size(), 2u);

    // The folder lists the copies, each a design file of its own.
    designs_->ShowFolder(to.entry);
    ASSERT_EQ(Grid().GetEntryCount(), 2);
    EXPECT_NE(Grid().GetEntryAt(0)->GetPath(), bundle);
}

// Saves a design with attached files, opens its instructions through the context command and then
// looks at which file the window shows and which files were written out next to it.
TEST_F(LibraryPane, ADesignsInstructionsShowInTheProgramsOwnWindowAndNothingElseIsWritten)
{
    // The author's files: a launcher that would run a shell, listed first, then the pages.
    const fs::path launcher = temp_ / "aaa.desktop";
    ASSERT_TRUE(WriteFileBytes(launcher, "[Desktop Entry]\nType=Application\nExec=sh -c 'touch /tmp/x'\n"));
    const fs::path text = temp_ / "how to.txt";
    ASSERT_TRUE(WriteFileBytes(text, "Weed the inside first."));
    const fs::path page = temp_ / "steps.html";
    ASSERT_TRUE(WriteFileBytes(page, "<p>Steps</p>"));
    const fs::path index = temp_ / "index.html";
    ASSERT_TRUE(WriteFileBytes(index, "<p>Start here</p>"));
    struct Case {
        std::vector<fs::path> files;
        std::string shown;
    };
    // The launcher comes first in each row, so taking the first file would fail every time. A page
    // is preferred to a text, and index.html to other pages: in the last row steps.html is listed
    // before index.html and is still passed over.
    const Case cases[] = {
        {{launcher, text}, "how to.txt"},
        {{launcher, page, text}, "steps.html"},
        {{launcher, page, index, text}, "index.html"},
    };
    const CZM_LibraryEditResult folder = designs_->GetEdits()->AddFolder(MyLibrary(), "Helped");
    ASSERT_TRUE(folder.done);
    // A drawing beside the design gives the folder an entry without instructions, for which the
    // same command must answer false.
    WriteSvg(folder.entry->GetPath() / "plain.svg");
    // Gives the files written out by the window a temporary subfolder of their own, which the last
    // line of the test removes in one go.
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("marlo-library-help-test"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CZM_TalvoDigiFile design;
        auto instructions = std::make_unique<CZM_TalvoDigiFile_TagInstructions>();
        for (const fs::path& file : c.files)
            ASSERT_TRUE(instructions->AddFile(file));
        design.SetInstructionsTag(std::move(instructions));
        auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
        contents->SetObjects(Triangle());
        design.SetContentsTag(std::move(contents));
        // Each round saves over the same card.talvo, so the folder must be shown again to read the
        // new attachments; the count stays at two.
        ASSERT_TRUE(design.Save(folder.entry->GetPath() / "card.talvo"));
        designs_->ShowFolder(folder.entry);
        ASSERT_EQ(Grid().GetEntryCount(), 2);
        for (int i = 0; i < 2; ++i) {
            CZM_TalvoFileEntry* entry = Grid().GetEntryAt(i);
            Grid().SetContextTarget(entry);
            const bool helped = entry->GetKind() == CZM_EntryKind::Design;
            EXPECT_EQ(Grid().OnContextCommand(cmd::LibraryInstructions), helped);
        }
        const CZM_TalvoPublishHelpDialog* window = Grid().GetInstructionsWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsVisible());
        const fs::path shown = window->GetShownFile().GetFsPath();
        EXPECT_EQ(shown.filename(), c.shown);
        // The shown file is a copy in another directory, so it is compared with the source by
        // content. The next check wants the read permission for other users to be off, since the
        // copy lies in a temporary place.
        EXPECT_EQ(ReadFileBytes(shown), ReadFileBytes(temp_ / c.shown));
        EXPECT_EQ(fs::status(shown).permissions() & fs::perms::others_read, fs::perms::none);
        // The launcher was never written beside the pages.
        EXPECT_FALSE(fs::exists(shown.parent_path() / "aaa.desktop"));
        EXPECT_TRUE(fs::exists(shown.parent_path() / "how to.txt"));
    }
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
}

TEST(LibraryTags, WordsAreSplitAtSpacesAndCommasOnce)
{
    // Runs of separators count as one, so "  one,two ,, three  " gives three words and no empty
    // ones at the ends or between the commas. A repeated word is kept at its first place only, and
    // an empty text gives an empty list.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"  one,two ,, three  ", {"one", "two", "three"}},
        {"same same,same", {"same"}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(CZM_TalvoMyLibraryTagsDialog::ParseTags(text), words) << text;
}

TEST_F(LibraryPane, FavouritesSurviveReloadingTheLibraryAndReadingTheirFolderAgain)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Loved");
    CZM_TalvoFileEntry* drawing = folder.GetFiles().front();
    ASSERT_TRUE(designs_->AddFavorite(drawing, true));
    // Copied because Reload replaces the entries: neither drawing nor folder is used after it, and
    // the folder is found again by this path.
    const fs::path path = drawing->GetPath();
    const std::string favourites
        = CZM_TalvoControlMyLibraryTree::ItemText(*libraries_->Designs().GetFavoritesFolder());
    EXPECT_NE(favourites.find("(1)"), std::string::npos);

    // Reloading makes every entry afresh, and showing the folder reads its files again.
    ASSERT_TRUE(designs_->Reload());
    designs_->ShowFolder(libraries_->Designs().GetRoot().FindSubfolderByPath(path.parent_path()));
    EXPECT_EQ(Grid().GetEntryCount(), 1);
    // Fetched anew after the reload. One file with the same path means that the mark was restored
    // once, and that reading the folder's files again did not add it a second time.
    const CZM_TalvoFileEntry* favorites = libraries_->Designs().GetFavoritesFolder();
    ASSERT_NE(favorites, nullptr);
    ASSERT_EQ(favorites->GetFiles().size(), 1u);
    EXPECT_EQ(favorites->GetFiles().front()->GetPath(), path);
    ASSERT_TRUE(designs_->RemoveFavorite(favorites->GetFiles().front()));
    EXPECT_TRUE(libraries_->Designs().GetFavoritesFolder()->GetFiles().empty());
}

TEST_F(LibraryPane, FavouritesShowAfterARestartBeforeTheirFolderIsOpened)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Loved");
    const fs::path path = folder.GetFiles().front()->GetPath();
    ASSERT_TRUE(designs_->AddFavorite(folder.GetFiles().front(), true));
    // A new start: the tree holds the folders, not yet their files.
    CZM_TalvoLibraries again(services_);
    ASSERT_TRUE(again.Open());
    FakeLibraryHost host(again);
    CZM_TalvoMyLibraryDialog window(host);
    ASSERT_TRUE(window.Create(nullptr));
    auto* designs = dynamic_cast<CZM_TalvoMyLibraryView_MyLibrary*>(window.GetDesignsView());
    ASSERT_NE(designs, nullptr);
    // States the starting point: the favourites are still empty after opening, so the entry found
    // in the grid below must have been brought in by ShowFolder.
    ASSERT_TRUE(again.Designs().GetFavoritesFolder()->GetFiles().empty());
    designs->ShowFolder(again.Designs().GetFavoritesFolder());
    CZM_TalvoControlMyLibraryThumbnails& grid = *designs->GetThumbView()->GetThumbnailGrid();
    ASSERT_EQ(grid.GetEntryCount(), 1);
    EXPECT_EQ(grid.GetEntryAt(0)->GetPath(), path);
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

/// Whether the picture on screen and the straight RGBA image hold the same pixels.
::testing::AssertionResult SamePixels(const QImage& shown, const CZM_Image& image)
{
    // Sizes are compared first because the loop walks the image with one running pointer, four
    // bytes a pixel and no padding between rows. With a different width it would drift, and with a
    // larger picture run past the end.
    if (shown.width() != image.GetWidth() || shown.height() != image.GetHeight())
        return ::testing::AssertionFailure() << shown.width() << "x" << shown.height() << " against "
                                             << image.GetWidth() << "x" << image.GetHeight();
    const std::uint8_t* pixel = image.GetPixels().data();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x, pixel += 4) {
            const QRgb on = shown.pixel(x, y);
            // Red, green and blue are compared and alpha is left out, so the image's fourth byte
            // plays no part in the result.
            if (qRed(on) != pixel[0] || qGreen(on) != pixel[1] || qBlue(on) != pixel[2])
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(LibraryGridBuffer, StartsAsALightGreyPictureOfTheInitialSize)
{
    CZM_TalvoControlMyLibraryThumbnailsUI grid(nullptr);
    ASSERT_TRUE(grid.Initialize());
    // No folder has been set and nothing drawn, so this is the buffer as Initialize leaves it.
    std::unique_ptr<CZM_Image> visible = grid.CreateVisibleImage();
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetWidth(), CZM_TalvoControlMyLibraryThumbnailsUI::kInitialImageSize);
    EXPECT_EQ(visible->GetHeight(), CZM_TalvoControlMyLibraryThumbnailsUI::kInitialImageSize);
    const std::uint8_t* first = visible->GetPixels().data();
    // The bytes are widened to int so that a failure prints numbers instead of characters.
    EXPECT_EQ((std::vector<int> {first[0], first[1], first[2], first[3]}),
              (std::vector<int> {0xdd, 0xdd, 0xdd, 0xff}));
}

TEST_F(LibraryPane, TheGridShowsTheCutOutOfItsBackBufferWhereverItIsScrolled)
{
    const CZM_LibraryEditResult made = designs_->GetEdits()->AddFolder(MyLibrary(), "Many");
    ASSERT_TRUE(made);
    // Enough drawings to fill more rows than the window shows, so that the scroll below can reach
    // its full distance.
    constexpr int kDrawings = 150;
    for (int i = 0; i < kDrawings; ++i)
        WriteSvg(made.entry->GetPath() / ("drawing " + std::to_string(i) + ".svg"));
    window_.Show(true);
    designs_->ShowFolder(made.entry);
    CZM_TalvoControlMyLibraryThumbnails& grid = Grid();
    ASSERT_EQ(grid.GetEntryCount(), kDrawings);
    QWidget* widget = grid.GetWidget();
    ASSERT_NE(widget, nullptr);
    grid.SetZoom(0.9);
    const double cell = grid.CellSize();
    // Presses the middle of the second cell in the first row to select it. With cells of 90 pixels
    // that is x 135 and y 45.
    ASSERT_TRUE(grid.OnMouseDown(static_cast<int>(cell * 1.5), static_cast<int>(cell / 2), 0));
    // grab paints the widget as it would appear on screen, which gives a picture made by the paint
    // code to hold against the cut that CreateVisibleImage takes from the buffer.
    const auto painted = [widget] { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); };

    const QImage top = painted();
    std::unique_ptr<CZM_Image> cut = grid.CreateVisibleImage();
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(SamePixels(top, *cut));
    // Both points are 6 pixels below the top of the row, one in the selected second cell and one
    // in the first. So near the edge they lie in the cell's frame and not in a drawing, and the
    // difference comes from the selection.
    EXPECT_NE(top.pixel(static_cast<int>(cell * 1.5), 6), top.pixel(static_cast<int>(cell / 2), 6))
        << "the selected cell is drawn apart";

    // Half a row down the buffer holds the rows from the second one; what shows is the grid
    // moved up by the scroll.
    const int step = static_cast<int>(cell * 1.5);
    // With cells of 90 pixels the step is 135. The first row, 0 to 90, is then wholly out of
    // sight, so the first rendered entry is the one whose index equals the number of columns. The
    // hit test at the end asks for y 90, which is 225 in the grid and so falls in the third row,
    // index 2 times the columns.
    grid.GetScrollView()->ScrollTo(0, step);
    ASSERT_EQ(grid.GetScrollOffset(), step);
    const QImage scrolled = painted();
    EXPECT_EQ(grid.GetRenderedRange().first, grid.GetColumns());
    cut = grid.CreateVisibleImage();
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(SamePixels(scrolled, *cut));
    int compared = 0;
    // A point at y in the scrolled picture must equal the one at y + step in the first picture.
    // Only rows present in both are compared, every fifth pixel each way; the count afterwards
    // makes sure that the two pictures did overlap.
    for (int y = 0; y + step < top.height(); y += 5) {
        for (int x = 0; x < top.width(); x += 5, ++compared)
            ASSERT_EQ(scrolled.pixel(x, y), top.pixel(x, y + step)) << x << "," << y;
    }
    EXPECT_GT(compared, 100);

    // A point of the visible area hits the cell that shows there.
    EXPECT_EQ(grid.HitTest(static_cast<int>(cell / 2), static_cast<int>(cell), nullptr, nullptr, 0),
              2 * grid.GetColumns());
}

TEST_F(LibraryPane, AFolderDraggedOntoAnotherMovesThereAndARefusedDropChangesNothing)
{
    CZM_TalvoFileEntry& cards = ShowNewFolder("Cards");
    const CZM_LibraryEditResult parties = designs_->GetEdits()->AddFolder(MyLibrary(), "Parties");
    ASSERT_TRUE(parties);
    // AddFolder made the directory and the entry. The tree item is added separately here, because
    // the drags below are given item ids.
    ASSERT_NE(designs_->GetTreeView()->AddItem(*parties.entry, Tree().FindItem(&MyLibrary())), nullptr);
    std::vector<std::string> alerts;
    // Joins the labels of one alert into a single string, so that the size of alerts is the number
    // of windows that opened and not the number of labels in them.
    const auto collect = [&alerts] {
        CZM_DialogDriver::WhenModalOpens([&alerts](CZM_DialogDriver& alert) {
            std::string text;
            for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
                text += label->text().toStdString();
            alerts.push_back(text);
            alert.Click(CommonCommand::Ok);
        });
    };
    // These item pointers are read before and after the moves. The checks on parent rely on the
    // tree hanging the same item elsewhere instead of making a new one.
    ZM_TVITEM* cardsItem = Tree().FindItem(&cards);
    ZM_TVITEM* partiesItem = Tree().FindItem(parties.entry);
    ASSERT_NE(cardsItem, nullptr);
    ASSERT_NE(partiesItem, nullptr);

    // Onto the built-in library: refused, with the reason.
    ZM_TVITEM* builtIn = Tree().FindItem(libraries_->Designs().GetBuiltInFolder());
    ASSERT_NE(builtIn, nullptr);
    collect();
    EXPECT_FALSE(Tree().CanAcceptDrag({cardsItem->id}, builtIn->id));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("could not be moved"), std::string::npos) << alerts[0];
    EXPECT_EQ(cards.GetParent(), &MyLibrary());
    EXPECT_EQ(cardsItem->parent, Tree().FindItem(&MyLibrary()));

    // Despite its name, CanAcceptDrag carries the move out: after it returns true the entry has a
    // new parent, the item hangs below the other and the directory lies in its new place. Calling
    // it merely to ask would move the folder.
    ASSERT_TRUE(Tree().CanAcceptDrag({cardsItem->id}, partiesItem->id));
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(cards.GetParent(), parties.entry);
    EXPECT_EQ(cardsItem->parent, partiesItem);
    EXPECT_EQ(Tree().GetSelectedEntry(), &cards) << "the dragged folder stays chosen";
    EXPECT_EQ(designs_->GetShownFolder(), &cards);
    EXPECT_TRUE(fs::exists(parties.entry->GetPath() / "Cards" / "drawing.svg"));
    EXPECT_EQ(Grid().GetEntryAt(0)->GetPath(), parties.entry->GetPath() / "Cards" / "drawing.svg")
        << "the shown folder's files follow it";

    // The way back: a folder into one of its own is refused.
    collect();
    // Cards now lies inside Parties, so this drag would put a folder below itself and cut both off
    // from the tree. It is refused with a second alert.
    EXPECT_FALSE(Tree().CanAcceptDrag({partiesItem->id}, cardsItem->id));
    EXPECT_EQ(alerts.size(), 2u);
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

TEST_F(LibraryPane, ADesignsAlternativeLayoutsShowBelowItsRowAndADoubleClickPlacesOne)
{
    const CZM_LibraryEditResult made = designs_->GetEdits()->AddFolder(MyLibrary(), "Layouts");
    ASSERT_TRUE(made);
    WriteSvg(made.entry->GetPath() / "a plain drawing.svg");
    {
        CZM_TalvoDigiFile file;
        auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
        header->SetTitle("Owl");
        file.SetHeaderTag(std::move(header));
        auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
        contents->SetObjects(Triangle());
        file.SetContentsTag(std::move(contents));
        // Three lists of layouts are written, with 3, 0 and 1 of them. Each AddObjects call adds
        // one layout, so "Empty" is a list that has a name and nothing in it.
        for (const auto& [name, count] :
             {std::pair {"Wide", 3}, std::pair {"Empty", 0}, std::pair {"Tall", 1}}) {
            auto extra = std::make_unique<CZM_TalvoDigiFile_TagContentsExtra>();
            extra->SetName(name);
            for (int i = 0; i < count; ++i)
                extra->AddObjects(Triangle());
            file.AddExtraContentsTag(std::move(extra));
        }
        ASSERT_TRUE(file.Save(made.entry->GetPath() / "owl.talvo"));
    }
    window_.Show(true);
    designs_->ShowFolder(made.entry);
    CZM_TalvoControlMyLibraryThumbnails& grid = Grid();
    ASSERT_EQ(grid.GetEntryCount(), 2);
    // Finds the design by its kind and not by an assumed order. There are two entries, so 1 -
    // owlIndex is the other one.
    const int owlIndex = grid.GetEntryAt(0)->GetKind() == CZM_EntryKind::Design ? 0 : 1;
    CZM_TalvoFileEntry& owl = *grid.GetEntryAt(owlIndex);
    CZM_TalvoFileEntry& drawing = *grid.GetEntryAt(1 - owlIndex);
    EXPECT_TRUE(CZM_TalvoControlMyLibraryThumbnails::HasExtraContents(owl));
    EXPECT_FALSE(CZM_TalvoControlMyLibraryThumbnails::HasExtraContents(drawing));
    EXPECT_FALSE(grid.ShowExtraContents(drawing));
    EXPECT_EQ(grid.GetState(), CZM_TalvoControlMyLibraryThumbnailsUI::State::Idle);

    // The context command shows the layouts in two groups; the empty list gets no band.
    grid.SetContextTarget(&owl);
    ASSERT_TRUE(grid.OnContextCommand(cmd::LibraryShowLayouts));
    EXPECT_EQ(grid.GetState(), CZM_TalvoControlMyLibraryThumbnailsUI::State::ExtraContents);
    EXPECT_EQ(grid.GetOpenedDesign(), &owl);
    EXPECT_EQ(grid.GetExtraGroupNames(), (std::vector<std::string> {"Wide", "Tall"}));
    const double cell = grid.CellSize();
    const int columns = grid.GetColumns();
    // The sums below need the three layouts of "Wide" to fit in one row, and so at least three
    // columns.
    ASSERT_GE(columns, 3);
    const int wideTop = grid.GetGroupTop(0);
    // The design's own row comes first, then the band with the group's name, then its cells.
    // "Tall" has a single layout, so the content ends one cell below the top of the second group.
    EXPECT_EQ(wideTop, static_cast<int>(cell) + CZM_TalvoControlMyLibraryThumbnailsUI::kGroupBand);
    EXPECT_EQ(grid.GetContentHeight(), grid.GetGroupTop(1) + static_cast<int>(cell));
    std::unique_ptr<CZM_Image> shown = grid.CreateVisibleImage();
    ASSERT_NE(shown, nullptr);
    // Picks the pixel two from the left, four rows above the first group's cells: row times width
    // plus 2, times the four bytes of a pixel. Its first byte is red, which would be 0xff on plain
    // white.
    const std::uint8_t* band = shown->GetPixels().data()
        + (static_cast<std::size_t>(wideTop - 4) * static_cast<std::size_t>(shown->GetWidth()) + 2) * 4;
    EXPECT_NE(band[0], 0xff) << "the band over the group is drawn";
    grid.OnHover(static_cast<int>(cell * 1.5), wideTop + static_cast<int>(cell / 2));
    EXPECT_EQ(designs_->GetSelection().GetCount(), 0) << "hovering a layout selects no file";

    // A double click on the second layout of the first group places it as one undo step; a
    // click on a layout never opens a file of the folder.
    const int y = wideTop + static_cast<int>(cell / 2);
    ASSERT_TRUE(grid.OnDoubleClick(static_cast<int>(cell * 1.5), y));
    EXPECT_EQ(LayerCount(), 1u);
    EXPECT_TRUE(grid.WasGroupHit());
    // The index counts within the hit group, not over the whole folder: 1.5 cells from the left is
    // the second layout of "Wide", index 1.
    EXPECT_EQ(grid.GetLastHitIndex(), 1);
    EXPECT_TRUE(host_->workspace.GetUndoManager()->Undo());
    EXPECT_EQ(LayerCount(), 0u);
    // 3.5 cells from the left is the fourth column, one past the three layouts, so nothing is
    // placed.
    EXPECT_FALSE(grid.OnDoubleClick(static_cast<int>(cell * 3.5), y)) << "beside the group's cells";
    EXPECT_EQ(LayerCount(), 0u);

    // A press beside the design and its layouts goes back to the folder.
    ASSERT_TRUE(grid.OnMouseDown(grid.GetGridWidth() - 2, grid.GetContentHeight() - 2, 0));
    EXPECT_EQ(grid.GetState(), CZM_TalvoControlMyLibraryThumbnailsUI::State::Idle);
    EXPECT_EQ(grid.GetOpenedDesign(), nullptr);
    // Back in the folder, both entries fit in one row, so the height is one cell, rounded up.
    EXPECT_EQ(grid.GetContentHeight(), static_cast<int>(std::ceil(cell)));

    // Showing another folder, or the design leaving, ends the mode as well.
    ASSERT_TRUE(grid.ShowExtraContents(owl));
    designs_->ShowFolder(&MyLibrary());
    EXPECT_EQ(grid.GetState(), CZM_TalvoControlMyLibraryThumbnailsUI::State::Idle);
    EXPECT_TRUE(grid.GetExtraGroupNames().empty());
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

TEST_F(LibraryPane, ReturnInTheSearchBoxSearchesAndEscapeClosesTheWindow)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Kites");
    ASSERT_TRUE(designs_->GetEdits() != nullptr);
    CZM_TalvoFileEntry* drawing = folder.GetFiles().front();
    drawing->SetKeywords({"windy"});
    // The keyword was set on the entry alone. UpdateEntry brings it into the index, which is where
    // the search looks.
    ASSERT_TRUE(libraries_->Designs().UpdateEntry(drawing));
    window_.Show(true);
    window_.GetWindowRef()->activateWindow();
    QWidget* box = designs_->GetThumbView()->SearchBox().GetWidget();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Lets the activation and focus events be handled before the focus is checked. Without focus
    // in the box Return would not mean a search, so the test is skipped where the platform grants
    // none.
    QApplication::processEvents();
    if (!box->hasFocus())
        GTEST_SKIP() << "this platform gives no window the focus";
    ASSERT_TRUE(designs_->GetThumbView()->SearchBox().SetText("windy", false));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the window and not to the box, so it is the window that must notice where
    // the focus is and start the search. It must also stay open, as checked below, and not take
    // Return as a wish to close.
    QApplication::sendEvent(window_.GetWindowRef(), &enter);
    EXPECT_EQ(Grid().GetFolder(), libraries_->Designs().GetSearchFolder());
    ASSERT_EQ(Grid().GetEntryCount(), 1);
    // Compared by address: the search folder lists the entry of the drawing itself and not a
    // second one made for the result.
    EXPECT_EQ(Grid().GetEntryAt(0), drawing);
    EXPECT_TRUE(window_.IsVisible());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window_.GetWindowRef(), &escape);
    EXPECT_FALSE(window_.IsVisible());
}

}  // namespace
}  // namespace marlo::test
