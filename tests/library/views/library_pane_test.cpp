#include "document/page.h"
#include "foundation/files/file_path.h"
#include "library/entries/file_entries.h"
#include "library/managers/library_edits.h"
#include "library/views/library_designs_view.h"
#include "library/views/library_dialog.h"
#include "library/views/library_tags_dialog.h"
#include "library/views/library_thumbnails.h"
#include "library_window_fixture.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

class LibraryPane : public LibraryWindowTest {
protected:
    LibraryPane()
    {
        EXPECT_TRUE(window_.Create(nullptr));
        designs_ = dynamic_cast<CZM_TalvoMyLibraryView_MyLibrary*>(window_.GetDesignsView());
        EXPECT_NE(designs_, nullptr);
    }

    CZM_TalvoControlMyLibraryThumbnails& Grid() { return *designs_->GetThumbView()->GetThumbnailGrid(); }
    CZM_TalvoControlMyLibraryTree& Tree() { return *designs_->GetTreeView()->GetTreeControl(); }
    CZM_TalvoFileEntry& MyLibrary() { return *libraries_->Designs().GetMyLibraryFolder(); }
    /// A new folder of My Designs holding one drawing, shown in the grid with the drawing selected.
    CZM_TalvoFileEntry& ShowNewFolder(const std::string& name)
    {
        const CZM_LibraryEditResult made = designs_->GetEdits()->AddFolder(MyLibrary(), name);
        EXPECT_TRUE(made.done);
        WriteSvg(made.entry->GetPath() / "drawing.svg");
        EXPECT_NE(designs_->GetTreeView()->AddItem(*made.entry, Tree().FindItem(&MyLibrary())), nullptr);
        designs_->ShowFolder(made.entry);
        EXPECT_EQ(Grid().GetEntryCount(), 1);
        EXPECT_TRUE(designs_->GetSelection().Select(0, Grid().GetEntryAt(0)));
        return *made.entry;
    }

    CZM_TalvoMyLibraryDialog window_ {*host_};
    CZM_TalvoMyLibraryView_MyLibrary* designs_ = nullptr;
};

TEST_F(LibraryPane, ADeletedFolderLeavesTheTreeTheGridAndTheSelection)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Cards");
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

TEST_F(LibraryPane, DeletingALinkedFolderRemovesOnlyTheLink)
{
    const fs::path target = temp_ / "Elsewhere";
    fs::create_directories(target);
    WriteSvg(target / "kept.svg");
    const CZM_LibraryEditResult linked = designs_->GetEdits()->AddLink(MyLibrary(), "Linked", target);
    ASSERT_TRUE(linked.done);
    designs_->ShowFolder(linked.entry);
    EXPECT_EQ(Grid().GetEntryCount(), 1);
    ASSERT_TRUE(designs_->GetTreeView()->DeleteFolder(*linked.entry));
    EXPECT_TRUE(fs::exists(target / "kept.svg"));
    EXPECT_FALSE(fs::exists(MyDesigns() / "Linked"));
    EXPECT_EQ(Grid().GetFolder(), nullptr);
}

TEST_F(LibraryPane, ADrawingDoubleClickedBeforeItsThumbnailWasDrawnIsPlacedAsACopy)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Drawings");
    CZM_TalvoFileEntry* drawing = folder.GetFiles().front();
    drawing->Unload();
    ASSERT_EQ(drawing->GetContent(), nullptr);
    ASSERT_TRUE(designs_->OpenEntry(drawing));
    ASSERT_TRUE(designs_->OpenEntry(drawing));
    EXPECT_EQ(host_->workspace.GetCurrentPage()->GetRoot().GetChildCount(), 2);
    EXPECT_NE(drawing->GetContent(), nullptr);  // the entry keeps its own
}

TEST_F(LibraryPane, ProjectsOpenIntoTheCurrentDocumentFromTheDesignsPane)
{
    const fs::path project = MyDesigns() / "Plan.mq4";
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
    EXPECT_EQ(designs_->RevealFolder(root.GetPath() / "", &root), &root);
    EXPECT_EQ(designs_->RevealFolder(temp_ / "content", &root), nullptr);

    fs::create_directories(root.GetPath() / "A" / "B");
    const std::size_t before = root.GetFolders().size();
    CZM_TalvoFileEntry* b = designs_->RevealFolder(root.GetPath() / "A" / "B", &root);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPath(), root.GetPath() / "A" / "B");
    ASSERT_NE(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent()->GetParent(), &root);
    EXPECT_EQ(root.GetFolders().size(), before + 1);
    EXPECT_NE(Tree().FindItem(b), nullptr);
    // The level nearest the root exists now: it is answered and nothing more is made.
    CZM_TalvoFileEntry* a = b->GetParent();
    fs::create_directories(root.GetPath() / "A" / "C");
    EXPECT_EQ(designs_->RevealFolder(root.GetPath() / "A" / "C", &root), a);
    EXPECT_EQ(a->GetFolders().size(), 1u);
}

TEST_F(LibraryPane, TheDividerKeepsItsGapAndThePanesKeepTheirSmallestHeight)
{
    ASSERT_TRUE(window_.Show(true));
    CZM_TalvoMyLibraryTreeView& tree = *designs_->GetTreeView();
    CZM_TalvoMyLibraryThumbView& thumbs = *designs_->GetThumbView();
    const int width = tree.GetClientWidth();
    designs_->SetSplitterPosition(30);
    EXPECT_EQ(tree.GetClientWidth(), width + 30);
    EXPECT_EQ(thumbs.GetPaneView()->x(), width + 30 + CZM_TalvoMyLibraryViewUI::kSplitterGap);
    EXPECT_EQ(thumbs.GetPaneView()->x() + thumbs.GetClientWidth(), designs_->GetClientWidth());

    ASSERT_TRUE(designs_->OnSize(designs_->GetClientWidth(), 3));
    EXPECT_EQ(tree.GetClientHeight(), CZM_TalvoMyLibraryViewUI::kMinimumPaneHeight);
    EXPECT_EQ(thumbs.GetClientHeight(), CZM_TalvoMyLibraryViewUI::kMinimumPaneHeight);
}

TEST_F(LibraryPane, EditedTagsAreFoundBySearch)
{
    CZM_TalvoFileEntry& folder = ShowNewFolder("Tagged");
    CZM_TalvoFileEntry& drawing = *folder.GetFiles().front();
    CZM_TalvoMyLibraryTagsDialog tags(drawing, &libraries_->Designs());
    ASSERT_TRUE(tags.Apply("Birthday card", "party, balloons balloons"));
    EXPECT_EQ(drawing.GetKeywords(), (std::vector<std::string> {"party", "balloons"}));

    ASSERT_TRUE(designs_->Search("balloons"));
    CZM_TalvoFileEntry* found = Grid().GetFolder();
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(Grid().GetEntryCount(), 1);
    EXPECT_EQ(Grid().GetEntryAt(0)->GetPath(), drawing.GetPath());
    // A second search replaces the first result, which the grid no longer shows by then.
    EXPECT_TRUE(designs_->Search("nothing-like-this"));
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    EXPECT_FALSE(designs_->Search(""));
}

TEST_F(LibraryPane, FilesDroppedOnAFolderMoveThereAndOnTheFavouritesBecomeFavourites)
{
    CZM_TalvoFileEntry& from = ShowNewFolder("From");
    const CZM_LibraryEditResult to = designs_->GetEdits()->AddFolder(MyLibrary(), "To");
    ASSERT_TRUE(to.done);
    CZM_TalvoFileEntry* drawing = from.GetFiles().front();
    CZM_TalvoMyLibraryTreeView& tree = *designs_->GetTreeView();

    ASSERT_TRUE(tree.OnDropOnFolder(false, *libraries_->Designs().GetFavoritesFolder(), {drawing}));
    EXPECT_TRUE(drawing->IsReferencedBy(CZM_FolderType::Favorites));
    ASSERT_TRUE(tree.OnDropOnFolder(false, *to.entry, {drawing}));
    EXPECT_TRUE(fs::exists(to.entry->GetPath() / "drawing.svg"));
    EXPECT_FALSE(fs::exists(from.GetPath() / "drawing.svg"));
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

TEST_F(LibraryPane, ADesignsHelpFilesAreUnpackedPrivatelyAndTheFirstIsOpened)
{
    const fs::path help = temp_ / "how to.txt";
    ASSERT_TRUE(WriteFileBytes(help, "Weed the inside first."));
    CZM_TalvoDigiFile design;
    auto instructions = std::make_unique<CZM_TalvoDigiFile_TagInstructions>();
    ASSERT_TRUE(instructions->AddFile(help));
    design.SetInstructionsTag(std::move(instructions));
    auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    contents->SetObjects(Triangle());
    design.SetContentsTag(std::move(contents));
    const CZM_LibraryEditResult folder = designs_->GetEdits()->AddFolder(MyLibrary(), "Helped");
    ASSERT_TRUE(folder.done);
    ASSERT_TRUE(design.Save(folder.entry->GetPath() / "card.talvo"));
    WriteSvg(folder.entry->GetPath() / "plain.svg");
    designs_->ShowFolder(folder.entry);
    ASSERT_EQ(Grid().GetEntryCount(), 2);
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("marlo-library-help-test"));

    std::vector<fs::path> opened;
    Grid().SetFileOpener([&opened](const fs::path& file) {
        opened.push_back(file);
        return true;
    });
    for (int i = 0; i < 2; ++i) {
        CZM_TalvoFileEntry* entry = Grid().GetEntryAt(i);
        Grid().SetContextTarget(entry);
        const bool helped = entry->GetKind() == CZM_EntryKind::Design;
        EXPECT_EQ(Grid().OnContextCommand(CZM_TalvoControlMyLibraryThumbView::kCmdHelp), helped);
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].filename(), "how to.txt");
    EXPECT_EQ(ReadFileBytes(opened[0]), "Weed the inside first.");
    EXPECT_EQ(fs::status(opened[0]).permissions() & fs::perms::others_read, fs::perms::none);
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
}

TEST(LibraryTags, WordsAreSplitAtSpacesAndCommasOnce)
{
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
    const fs::path path = drawing->GetPath();
    const std::string favourites
        = CZM_TalvoControlMyLibraryTree::ItemText(*libraries_->Designs().GetFavoritesFolder());
    EXPECT_NE(favourites.find("(1)"), std::string::npos);

    // Reloading makes every entry afresh, and showing the folder reads its files again.
    ASSERT_TRUE(designs_->Reload());
    designs_->ShowFolder(libraries_->Designs().GetRoot().FindSubfolderByPath(path.parent_path()));
    EXPECT_EQ(Grid().GetEntryCount(), 1);
    const CZM_TalvoFileEntry* favorites = libraries_->Designs().GetFavoritesFolder();
    ASSERT_NE(favorites, nullptr);
    ASSERT_EQ(favorites->GetFiles().size(), 1u);
    EXPECT_EQ(favorites->GetFiles().front()->GetPath(), path);
    ASSERT_TRUE(designs_->RemoveFavorite(favorites->GetFiles().front()));
    EXPECT_TRUE(libraries_->Designs().GetFavoritesFolder()->GetFiles().empty());
}

}  // namespace
}  // namespace marlo::test
