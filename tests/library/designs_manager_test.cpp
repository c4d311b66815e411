/*
 * Runs the library manager over real design files, folders and databases laid out by the fixture.
 * A typical test writes files, opens a manager, loads a folder so that its files become entries,
 * then edits or searches and compares three places: the entry tree, the files on disk and the
 * database rows. A manager confined to a block and followed by Restart() plays an earlier run of
 * the program, so what the next manager shows must have come from disk. Entries are handed out as
 * plain pointers into the manager's tree, so they are fetched again after steps that may replace
 * them.
 */
#include "foundation/images/image.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entries.h"
#include "library/managers/designs_manager.h"
#include "library/managers/library_edits.h"
#include "library_fixture.h"
#include "support/watched_pipe.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

namespace fs = std::filesystem;
using marlo::test::LibraryTest;

// Keeps the order of the list, so a test can check ranking by comparing directly; tests for which
// the order does not matter sort the result first.
std::vector<std::string> Titles(const CZM_TalvoFileEntry::List& entries)
{
    std::vector<std::string> titles;
    for (const CZM_TalvoFileEntry* entry : entries)
        titles.push_back(entry->GetTitle());
    return titles;
}

using DesignsManager = LibraryTest;

TEST_F(DesignsManager, FirstStartShowsFiveRootsAndCreatesTheDatabases)
{
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    // The order of the roots is part of what is checked, so the titles are not sorted here.
    EXPECT_EQ(Titles(manager.GetRoot().GetFolders()),
              (std::vector<std::string> {"Favorites", "TALVO Library", "My Library", "Papercraft Circle",
                                         "Vinyl Commons"}));
    // A count can be printed just when the table exists, so "0" shows both that the database was
    // created with its table and that it starts empty.
    for (const char* file : {"Designs.dat", "Projects.dat", "Fonts.dat", "Patterns.dat", "Mats.dat"})
        EXPECT_EQ(Sql(Data(file), "SELECT count(*) FROM files;"), "0\n") << file;
    // Favourites and recent downloads are kept beside each other in the user's Favorites folder,
    // apart from the databases of the data folder.
    const fs::path favorites = User(CZM_AppFolders::Folder::Favorites);
    EXPECT_EQ(Sql(favorites / "Library.fav", "SELECT count(*) FROM favorites;"), "0\n");
    EXPECT_EQ(Sql(favorites / "Library.down", "SELECT count(*) FROM recent_downloads;"), "0\n");
}

TEST_F(DesignsManager, FindsTheBasicShapesBundleByItsExactTitle)
{
    WriteBundle(Content("Library") / "Basic Shapes.talvo", {"Circle", "Square"});
    // This name differs from the wanted one in case alone. A lookup that ignored case could return
    // this bundle, and the part titles below would then be "Star" instead of "Circle" and
    // "Square".
    WriteBundle(Content("Library") / "basic shapes.talvo", {"Star"});
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    CZM_TalvoFileEntry* shapes = manager.GetBasicShapesBundle();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->GetPath().filename(), "Basic Shapes.talvo");
    EXPECT_EQ(Titles(shapes->GetFiles()), (std::vector<std::string> {"Circle", "Square"}));

    // Built-in parts are stored under the placeholder and resolve back through their title.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT path, flags FROM files WHERE title='Square';"), "<lib>|3\n");
    // The parts of a bundle share its path, so the path alone cannot tell "Circle" from "Square";
    // the title picks the second part, at index 1.
    const std::string title = "Square";
    EXPECT_EQ(
        databases_->Designs().FindByPath(Content("Library") / "Basic Shapes.talvo", &title, manager, false),
        shapes->GetFiles()[1]);
    // A part loads its own objects from inside the bundle.
    ASSERT_TRUE(shapes->GetFiles()[1]->LoadContent());
    EXPECT_EQ(shapes->GetFiles()[1]->GetContent()->GetChildCount(), 1);
}

TEST_F(DesignsManager, TakesDesignsAndDrawingsByExtensionIgnoringCase)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteSvg(designs / "LEAF.SVG",
             "<metadata><talvo_meta title=\"Leaf\" keywords=\"tree green\"/></metadata>");
    // The shell is needed for the redirection into the new file, and the single quotes keep each
    // path one word even if it contains spaces.
    ASSERT_TRUE(marlo::test::RunProgram({"sh", "-c",
                                         "gzip -c '" + (designs / "LEAF.SVG").native() + "' > '"
                                             + (designs / "leaf.svgz").native() + "'"})
                == 0);
    ASSERT_TRUE(marlo::test::WriteFileBytes(designs / "doc.pdf", "%PDF-1.4"));
    // The extension is right but the root element is not svg, so this file gets past a check of
    // the name and has to be refused for its content.
    ASSERT_TRUE(marlo::test::WriteFileBytes(designs / "broken.svg", "<html/>"));
    WriteDesign(designs / "fox.talvo", "Fox");

    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    // AddFile hands the entry to the caller, who owns it. The title and keywords come from the
    // drawing's metadata; the file name would have given "LEAF".
    std::unique_ptr<CZM_TalvoFileEntry> svg = manager.AddFile(designs / "LEAF.SVG", 0);
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->GetTitle(), "Leaf");
    EXPECT_EQ(svg->GetKeywordsText(), "tree green");
    CZM_Image preview;
    ASSERT_TRUE(svg->LoadPreview(preview)) << "a drawing is drawn for its thumbnail";
    EXPECT_EQ(preview.GetWidth(), CZM_TalvoFileEntrySvg::kPreviewSize);
    EXPECT_NE(manager.AddFile(designs / "leaf.svgz", 0), nullptr);
    EXPECT_EQ(manager.AddFile(designs / "doc.pdf", 0), nullptr);
    EXPECT_EQ(manager.AddFile(designs / "broken.svg", 0), nullptr);

    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    std::vector<std::string> titles = Titles(manager.GetMyLibraryFolder()->GetFiles());
    std::sort(titles.begin(), titles.end());
    // The plain and the compressed drawing hold the same metadata, so "Leaf" appears twice: an
    // equal title does not merge two files. The two refused files are missing here as well.
    EXPECT_EQ(titles, (std::vector<std::string> {"Fox", "Leaf", "Leaf"}));
}

// Designs unpacked by a tool that keeps links: one named as a drawing leads to a pipe, one to a
// device. Showing the folder and searching list the real design and never open either; a pipe
// opened would hold the window until something wrote to it.
TEST_F(DesignsManager, APipeOrADeviceAmongTheDesignsIsNeverOpened)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "fox.talvo", "Fox", 0, {"garden"});
    // The pipe lies beside the Designs folder and not in it, so the link made below is the one way
    // to reach it from there.
    const marlo::test::WatchedPipe pipe(designs.parent_path() / "pipe");
    ASSERT_TRUE(pipe.Made());
    // Both links carry extensions the library accepts, so the name does not rule them out; what
    // the link leads to has to be looked at before opening.
    fs::create_symlink(pipe.Path(), designs / "star.svg");
    fs::create_symlink("/dev/zero", designs / "zero.talvo");
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    // The search comes before the folder is loaded, so it exercises the reading that a search does
    // by itself, and the load afterwards exercises the other way in.
    EXPECT_EQ(Titles(manager.Search("garden")->GetFiles()), (std::vector<std::string> {"Fox"}));
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    EXPECT_EQ(Titles(manager.GetMyLibraryFolder()->GetFiles()), (std::vector<std::string> {"Fox"}));
    // Asked last, so that it covers the search and the loading of the folder together.
    EXPECT_FALSE(pipe.Opened());
}

TEST_F(DesignsManager, EditedTagsAreFoundBySearchTitlesFirst)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    // The word "garden" is in the title of the first design and in the tags of the second, which
    // separates title matches from keyword matches. The drawing has neither until it is edited
    // below.
    WriteDesign(designs / "a.talvo", "Garden gate", 0, {"fence"});
    WriteDesign(designs / "b.talvo", "Owl", 0, {"garden", "bird"});
    WriteSvg(designs / "c.svg");
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));

    CZM_TalvoFileEntry* found = manager.Search("garden");
    ASSERT_NE(found, nullptr);
    // Compared without sorting, because the title match has to come before the tag match.
    EXPECT_EQ(Titles(found->GetFiles()), (std::vector<std::string> {"Garden gate", "Owl"}));

    // Retagging the drawing writes its row, and the drawing itself keeps the tags.
    CZM_TalvoFileEntry* drawing = nullptr;
    // The drawing is picked by its kind because the test gives it no title of its own to look for.
    for (CZM_TalvoFileEntry* entry : manager.GetMyLibraryFolder()->GetFiles())
        if (entry->GetKind() == CZM_EntryKind::Svg)
            drawing = entry;
    ASSERT_NE(drawing, nullptr);
    drawing->SetTitle("Garden hose");
    drawing->SetKeywords({"water"});
    // Two separate writes: UpdateEntry stores the row that searches use, and WriteDescription puts
    // the same title and tags into the SVG file. The cast is valid because the entry was chosen by
    // its Svg kind.
    ASSERT_TRUE(manager.UpdateEntry(drawing));
    ASSERT_TRUE(static_cast<CZM_TalvoFileEntrySvg*>(drawing)->WriteDescription());
    std::vector<std::string> titles = Titles(manager.Search("garden")->GetFiles());
    // Asserted, because the next line reads index 2. The two title matches may come in either
    // order, so the full list is sorted before it is compared.
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[2], "Owl") << "keyword matches come after title matches";
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string> {"Garden gate", "Garden hose", "Owl"}));
    EXPECT_EQ(Titles(manager.Search("water")->GetFiles()), (std::vector<std::string> {"Garden hose"}));
    // A new entry that reads the file directly, without the manager or its index, so the title and
    // tags found here can have come from the drawing alone.
    CZM_TalvoFileEntrySvg reread;
    ASSERT_TRUE(reread.SetPath(designs / "c.svg"));
    EXPECT_EQ(reread.GetTitle(), "Garden hose");
    EXPECT_EQ(reread.GetKeywordsText(), "water");

    // A new search lets go of the old result; the entries stay in the tree.
    const std::size_t files = manager.GetMyLibraryFolder()->GetFiles().size();
    manager.Search("owl");
    EXPECT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), files);
}

TEST_F(DesignsManager, PercentAndUnderscoreInASearchAreMatchedLiterally)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    // In an SQL LIKE pattern, "%" stands for any run of characters and "_" for any one character.
    // Each design is a near miss for another: an unescaped "50%" would also find "5000 stars", and
    // an unescaped "night_sky" would also find "nightXsky".
    WriteDesign(designs / "a.talvo", "50% off", 0, {"sale"});
    WriteDesign(designs / "b.talvo", "5000 stars", 0, {"night_sky"});
    WriteDesign(designs / "c.talvo", "Back\\slash", 0, {"nightXsky"});
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));

    // A lone "%" or "_" would find all three designs if it worked as a wildcard, but each must
    // find one. The plain "5" finds two, which shows that ordinary matching inside a title still
    // works.
    const struct {
        const char* typed;
        std::vector<std::string> titles;
    } cases[] = {
        {"50%", {"50% off"}},  {"%", {"50% off"}},      {"night_sky", {"5000 stars"}},
        {"_", {"5000 stars"}}, {"\\", {"Back\\slash"}}, {"5", {"50% off", "5000 stars"}},
    };
    for (const auto& c : cases) {
        CZM_TalvoFileEntry* found = manager.Search(c.typed);
        ASSERT_NE(found, nullptr) << c.typed;
        std::vector<std::string> titles = Titles(found->GetFiles());
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.titles) << c.typed;
    }
}

TEST_F(DesignsManager, FavouritesSurviveRestartAndLeaveWithTheirFile)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "keep.talvo", "Keep");
    WriteDesign(designs / "gone.talvo", "Gone");
    WriteBundle(designs / "set.talvo", {"One", "Two"});
    {
        CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
        ASSERT_TRUE(manager.Open());
        ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
        // This marks "Keep" and "Gone". The bundle is not among the files, since it is listed as a
        // folder, so one of its parts is added separately below.
        for (CZM_TalvoFileEntry* entry : manager.GetMyLibraryFolder()->GetFiles())
            ASSERT_TRUE(manager.AddFavorite(entry));
        // Bundles appear among the subfolders with their designs as files; at() throws if the
        // bundle was not listed, where [] would read past the end.
        CZM_TalvoFileEntry* bundle = manager.GetMyLibraryFolder()->GetFolders().at(0);
        ASSERT_TRUE(manager.AddFavorite(bundle->GetFiles().at(1)));
    }
    // The file is removed between the two runs, so the second manager meets a stored favourite
    // whose file is missing. Of the three favourites, two remain.
    fs::remove(designs / "gone.talvo");
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFavorites());
    std::vector<std::string> titles = Titles(manager.GetFavoritesFolder()->GetFiles());
    std::sort(titles.begin(), titles.end());
    // A part of a bundle outside the built-in library keeps its real folder, so it survives.
    EXPECT_EQ(titles, (std::vector<std::string> {"Keep", "Two"}));
    // The row of the missing file has to leave the database too; hiding it from the list alone
    // would still count 3 here.
    EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT count(*) FROM favorites;"),
              "2\n");

    // Reloading deletes the entries; the favourites folder must not keep pointing at them.
    ASSERT_TRUE(manager.Reload());
    EXPECT_TRUE(manager.GetFavoritesFolder()->GetFiles().empty());
}

TEST_F(DesignsManager, ANewCopyOfAPublishedDesignTakesTheOldOnesPlace)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    const fs::path downloads = User(CZM_AppFolders::Folder::PartnerDownloads);
    // The number 77 is stored as file_id and marks both files as the same published design. The
    // file names and titles differ, so neither could link the two.
    WriteDesign(designs / "owl.talvo", "Owl", 77);
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    // Made a favourite before the new copy arrives, so that the replacement has a favourites row
    // and a list entry to carry over.
    ASSERT_TRUE(manager.AddFavorite(manager.GetMyLibraryFolder()->GetFiles().at(0)));

    WriteDesign(downloads / "owl (2).talvo", "Owl, improved", 77);
    // Loading the download folder is what triggers the replacement: the new file's content ends up
    // under the old name in Designs, and the downloaded file is gone.
    ASSERT_TRUE(manager.LoadFolder(*manager.GetPartnerFolder(0)));
    EXPECT_FALSE(fs::exists(downloads / "owl (2).talvo"));
    ASSERT_TRUE(fs::exists(designs / "owl.talvo"));
    ASSERT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 1u);
    // Fetched again after the load, so the test does not depend on the old entry surviving. The
    // expected entry combines the new title with the old path.
    CZM_TalvoFileEntry* owl = manager.GetMyLibraryFolder()->GetFiles()[0];
    EXPECT_EQ(owl->GetTitle(), "Owl, improved");
    EXPECT_EQ(owl->GetPath(), designs / "owl.talvo");
    EXPECT_EQ(Titles(manager.GetFavoritesFolder()->GetFiles()), (std::vector<std::string> {"Owl, improved"}));
    // A single line of output also shows that no second row with the same number was left behind.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT fname, title FROM files WHERE file_id=77;"),
              "owl.talvo|Owl, improved\n");
    EXPECT_EQ(
        Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT fname, title FROM favorites;"),
        "owl.talvo|Owl, improved\n");
}

TEST_F(DesignsManager, BuiltInContentIsNeverReplaced)
{
    // The user's design below gets the same number 5, which is what led to a replacement in the
    // test above. Here one copy is built in, so both files and both entries must stay.
    WriteDesign(Content("Library") / "moon.talvo", "Moon", 5);
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "moon.talvo", "My moon", 5);
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    EXPECT_TRUE(fs::exists(Content("Library") / "moon.talvo"));
    EXPECT_TRUE(fs::exists(designs / "moon.talvo"));
    EXPECT_EQ(manager.GetBuiltInFolder()->GetFiles().size(), 1u);
    EXPECT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 1u);
}

TEST_F(DesignsManager, FolderLinksAreMirroredOnceEvenInACycle)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    fs::create_directories(designs / "Cards" / "Birthday");
    // This folder lies outside Designs, so "Stars" can be reached through the link alone.
    fs::create_directories(temp_ / "elsewhere" / "Stars");
    fs::create_directory_symlink(temp_ / "elsewhere", designs / "Linked");
    // Followed without a check, this link would give Cards/Back/Cards/Back and so on without end.
    // The test reaching its checks at all is part of the result.
    fs::create_directory_symlink(designs, designs / "Cards" / "Back");  // leads back up
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    std::vector<std::string> titles = Titles(manager.GetMyLibraryFolder()->GetFolders());
    std::sort(titles.begin(), titles.end());
    ASSERT_EQ(titles, (std::vector<std::string> {"Cards", "Linked"}));
    // A linked folder keeps the title of the link but takes the path of its target, with links
    // resolved, which is why the expected path goes through canonical().
    for (CZM_TalvoFileEntry* folder : manager.GetMyLibraryFolder()->GetFolders()) {
        if (folder->GetTitle() == "Linked") {
            EXPECT_EQ(folder->GetFolderType(), CZM_FolderType::Shortcut);
            EXPECT_EQ(folder->GetPath(), fs::canonical(temp_ / "elsewhere"));
            EXPECT_EQ(Titles(folder->GetFolders()), (std::vector<std::string> {"Stars"}));
        }
    }
}

}  // namespace

namespace {

TEST_F(DesignsManager, AnUnpackedDownloadIsListedAmongTodaysDownloads)
{
    const fs::path package = User(CZM_AppFolders::Folder::PartnerDownloads) / "kites";
    fs::create_directories(package / "more");
    WriteDesign(package / "kite.talvo", "Kite");
    WriteDesign(package / "more" / "box-kite.talvo", "Box kite");
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    // Before the first download there is no such folder at all, so callers have to expect null and
    // not an empty folder.
    EXPECT_EQ(manager.GetRecentDownloadsFolder(), nullptr) << "no downloads yet";
    EXPECT_FALSE(manager.LoadRecentDownloads());

    // The package is read with its subfolders: "Box kite" lies one level down, yet it is listed
    // beside "Kite" in the flat list of downloads.
    ASSERT_NE(manager.AddUnpackedFolder(package), nullptr);
    ASSERT_NE(manager.GetRecentDownloadsFolder(), nullptr);
    std::vector<std::string> titles = Titles(manager.GetRecentDownloadsFolder()->GetFiles());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string> {"Box kite", "Kite"}));
    manager.ReleaseRecentDownloads();
    // The tree is searched by the normalised form of the path, so the lookup does not depend on
    // how the test spelled it.
    CZM_TalvoFileEntry* folder = manager.GetRoot().FindSubfolderByPath(NormalLibraryPath(package));
    ASSERT_NE(folder, nullptr);
    // One and not two, because the other design belongs to the subfolder "more".
    EXPECT_EQ(folder->GetFiles().size(), 1u) << "releasing the list keeps the entries";
}

// At a later start the index knows designs of a folder not shown yet: a search brings each into
// the folder once, and the next search finds those same entries.
TEST_F(DesignsManager, ASearchBeforeItsFolderIsShownAddsEachDesignOnce)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "a.talvo", "Garden gate", 0, {"fence"});
    WriteDesign(designs / "b.talvo", "Owl", 0, {"garden"});
    {
        // This run loads the folder to fill the index, then ends, so the next manager starts with
        // rows but without entries for them.
        CZM_TalvoMyLibraryManager_MyLibrary first(services_);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.LoadFolder(*first.GetMyLibraryFolder()));
    }
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    // The list is copied because the next search lets go of this result. Comparing the pointers
    // later shows that the same entries were found, and not new ones with equal titles.
    const std::vector<CZM_TalvoFileEntry*> found = manager.Search("garden")->GetFiles();
    EXPECT_EQ(Titles(found), (std::vector<std::string> {"Garden gate", "Owl"}));
    EXPECT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 2u);
    EXPECT_EQ(manager.Search("garden")->GetFiles(), found);
    EXPECT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 2u);
}

}  // namespace

namespace {

// Designs copied into the user's folders while the program was closed, in folders never shown:
// the first search of the run reads them, and showing a folder afterwards lists each once.
TEST_F(DesignsManager, ASearchFindsDesignsOfFoldersNeverShown)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    const fs::path downloads = User(CZM_AppFolders::Folder::PartnerDownloads);
    fs::create_directories(designs / "Birds");
    fs::create_directories(downloads);
    // Matches are spread over a title, a tag in a subfolder and a title in the download folder, so
    // leaving out any one of these places shortens the result. "Kettle" is there to be left out of
    // the first search.
    WriteDesign(designs / "a.talvo", "Garden gate", 0, {"fence"});
    WriteDesign(designs / "Birds" / "b.talvo", "Owl", 0, {"garden"});
    WriteDesign(designs / "c.talvo", "Kettle", 0, {"kitchen"});
    WriteDesign(downloads / "d.talvo", "Garden bench");
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    std::vector<std::string> found = Titles(manager.Search("garden")->GetFiles());
    std::ranges::sort(found);
    EXPECT_EQ(found, (std::vector<std::string> {"Garden bench", "Garden gate", "Owl"}));
    EXPECT_EQ(Titles(manager.Search("kitchen")->GetFiles()), (std::vector<std::string> {"Kettle"}));
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    // Two and not three: the design in "Birds" belongs to that subfolder. A higher number would
    // mean that the search and the later load had each added the same file.
    EXPECT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 2u);
}

}  // namespace

namespace {

// Accepts null as an empty folder, so a search without a result shows up as a failed comparison
// and does not crash the test.
std::vector<std::string> SortedTitles(const CZM_TalvoFileEntry* folder)
{
    std::vector<std::string> titles
        = folder != nullptr ? Titles(folder->GetFiles()) : std::vector<std::string> {};
    std::ranges::sort(titles);
    return titles;
}

// Looks by file name among the files and then the subfolders, because a bundle such as
// frames.talvo is listed as a folder. It does not go deeper, and returns null when nothing has the
// name.
CZM_TalvoFileEntry* FileNamed(const CZM_TalvoFileEntry& folder, const std::string& name)
{
    for (CZM_TalvoFileEntry* entry : folder.GetFiles()) {
        if (entry->GetName() == name)
            return entry;
    }
    for (CZM_TalvoFileEntry* entry : folder.GetFolders()) {
        if (entry->GetName() == name)
            return entry;
    }
    return nullptr;
}

/// The file names of a table of cases.
template <typename Case, std::size_t N> std::vector<std::string> NamesOf(const Case (&cases)[N])
{
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.emplace_back(c.name);
    return names;
}

/// Gives each design file of My Designs named so the title "Mine" and the tag "kept", as a user
/// would in a run of the program.
void DescribeAsMine(const CZM_LibraryServices& services, const std::vector<std::string>& names)
{
    // The manager ends with this function, so the changes a test makes to the files afterwards
    // happen while no manager from here is running. A failed ASSERT leaves this function but not
    // the calling test.
    CZM_TalvoMyLibraryManager_MyLibrary manager(services);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    for (const std::string& name : names) {
        CZM_TalvoFileEntry* entry = FileNamed(*manager.GetMyLibraryFolder(), name);
        ASSERT_NE(entry, nullptr) << name;
        entry->SetTitle("Mine");
        entry->SetKeywords({"kept"});
        ASSERT_TRUE(manager.UpdateEntry(entry)) << name;
    }
}

// A design file keeps the description it was published with; the title and tags a user gives it
// are kept by the index, across starts, over an index made before it kept them, through a rename,
// and for each design of a bundle by itself.
TEST_F(DesignsManager, TheTitleAndTagsGivenToADesignLastAcrossStarts)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "fox.talvo", "Fox", 0, {"animal"});
    WriteDesign(designs / "owl.talvo", "Owl", 0, {"animal"});
    WriteBundle(designs / "frames.talvo", {"Circle", "Square"});
    // The open set is taken down before the table is replaced by hand, and Restart() then has to
    // work on the table as it was made here. Loading the folder fills it again, since dropping the
    // table removed its rows.
    CZM_TalvoLibraryDatabaseSet::DestroyAll();
    (void)Sql(Data("Designs.dat"),
              "DROP TABLE files; CREATE TABLE files ('fname' VARCHAR(255) NOT NULL, 'path' VARCHAR(255) "
              "NOT NULL, 'flags' INTEGER NOT NULL, 'file_id' INTEGER, 'title' VARCHAR(64), 'category' "
              "VARCHAR(64), 'keywords' VARCHAR(255), 'type' CHAR(8), PRIMARY KEY(fname, path,title));");
    Restart();
    {
        CZM_TalvoMyLibraryManager_MyLibrary first(services_);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.LoadFolder(*first.GetMyLibraryFolder()));
        CZM_TalvoFileEntry* fox = FileNamed(*first.GetMyLibraryFolder(), "fox.talvo");
        CZM_TalvoFileEntry* frames = FileNamed(*first.GetMyLibraryFolder(), "frames.talvo");
        ASSERT_TRUE(fox != nullptr && frames != nullptr && frames->GetFiles().size() == 2);
        fox->SetTitle("Red fox");
        fox->SetKeywords({"woodland", "orange"});
        ASSERT_TRUE(first.UpdateEntry(fox));
        // The second part is "Square", in the order given to WriteBundle. Changing one part and
        // leaving "Circle" alone shows that a description belongs to a part and not to the whole
        // bundle.
        CZM_TalvoFileEntry* square = frames->GetFiles()[1];
        square->SetTitle("Square frame");
        square->SetKeywords({"border"});
        ASSERT_TRUE(first.UpdateEntry(square));
    }
    Restart();
    {
        CZM_TalvoMyLibraryManager_MyLibrary second(services_);
        ASSERT_TRUE(second.Open());
        // Searched before their folder is shown: the folder is read for the search.
        EXPECT_EQ(SortedTitles(second.Search("woodland")), (std::vector<std::string> {"Red fox"}));
        // The fox's file still holds the tag "animal", but the fox is not found by it: the user's
        // tags take the place of those in the file and are not added to them.
        EXPECT_EQ(SortedTitles(second.Search("animal")), (std::vector<std::string> {"Owl"}));
        EXPECT_EQ(SortedTitles(second.Search("border")), (std::vector<std::string> {"Square frame"}));
        ASSERT_TRUE(second.LoadFolder(*second.GetMyLibraryFolder()));
        CZM_TalvoFileEntry* fox = FileNamed(*second.GetMyLibraryFolder(), "fox.talvo");
        CZM_TalvoFileEntry* frames = FileNamed(*second.GetMyLibraryFolder(), "frames.talvo");
        ASSERT_TRUE(fox != nullptr && frames != nullptr);
        EXPECT_EQ(fox->GetTitle(), "Red fox");
        EXPECT_EQ(fox->GetKeywordsText(), "woodland orange");
        EXPECT_EQ(Titles(frames->GetFiles()), (std::vector<std::string> {"Circle", "Square frame"}));
        // The new name is given without an extension; the row checked at the end shows that .talvo
        // was kept.
        ASSERT_TRUE(CZM_TalvoLibraryEdits(second).RenameFile(*fox, "vixen"));
    }
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary third(services_);
    ASSERT_TRUE(third.Open());
    EXPECT_EQ(SortedTitles(third.Search("orange")), (std::vector<std::string> {"Red fox"}));
    // The pattern matches both "fox.talvo" and "vixen.talvo", so a row left under the old name
    // would add a second line.
    EXPECT_EQ(
        Sql(Data("Designs.dat"), "SELECT fname, title FROM files WHERE fname LIKE '%x%' ORDER BY fname;"),
        "vixen.talvo|Red fox\n");
}

// A design file that another program changed or replaced since the user described it comes in
// with its own title and tags, and the user's no longer find it.
TEST_F(DesignsManager, ADesignChangedSinceItWasDescribedComesInWithItsOwn)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* title;
    };
    // Each case names a file, a change made to it after the user described it, and the title
    // expected afterwards. The title "Mine" must be gone in each of them.
    const Case cases[] = {
        {"saved.talvo", [](const fs::path& file) { WriteDesign(file, "Fox cub", 0, {"animal"}); }, "Fox cub"},
        {"copied.talvo",
         [&designs](const fs::path& file) {
             // Without overwrite_existing, copy_file reports an error when the target is already
             // there.
             fs::copy_file(designs / "owl.talvo", file, fs::copy_options::overwrite_existing);
         },
         "Owl"},
        {"same bytes.talvo",
         [](const fs::path& file) {
             WriteDesign(file, "Fox", 0, {"animal"});
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
         },
         "Fox"},
    };
    // Written before the changes run, because the second case copies this file over its own.
    WriteDesign(designs / "owl.talvo", "Owl", 0, {"bird"});
    for (const Case& c : cases)
        WriteDesign(designs / c.name, "Fox", 0, {"animal"});
    // The order matters: the description is stored for the files as first written, then the files
    // change, and the restart comes last, so the new manager meets rows that no longer fit.
    DescribeAsMine(services_, NamesOf(cases));
    for (const Case& c : cases)
        c.change(designs / c.name);
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary second(services_);
    ASSERT_TRUE(second.Open());
    // Both searches come before the folder is loaded, so the outdated title and tag must be
    // dropped by the search itself.
    EXPECT_EQ(SortedTitles(second.Search("kept")), std::vector<std::string> {});
    EXPECT_EQ(SortedTitles(second.Search("Mine")), std::vector<std::string> {});
    ASSERT_TRUE(second.LoadFolder(*second.GetMyLibraryFolder()));
    for (const Case& c : cases) {
        const CZM_TalvoFileEntry* entry = FileNamed(*second.GetMyLibraryFolder(), c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->GetTitle(), c.title) << c.name;
    }
}

// Two running copies over one library: tags the second gives a design after the first gave it
// another title are stored, not lost for want of the row under its old title.
TEST_F(DesignsManager, TagsGivenInASecondRunningCopyAreKept)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "fox.talvo", "Fox", 0, {"animal"});
    // The copy shares everything but the databases: the second manager gets a set of its own over
    // the same folders, which lets both managers stay open at once.
    CZM_LibraryServices other = services_;
    other.databases = CZM_TalvoLibraryDatabaseSet::Create(1, folders_);
    ASSERT_TRUE(other.databases->OpenAll());
    CZM_TalvoMyLibraryManager_MyLibrary one(services_);
    CZM_TalvoMyLibraryManager_MyLibrary two(other);
    // Both load the folder before either makes a change, so the second still knows the design as
    // "Fox" when the first renames it.
    for (CZM_TalvoMyLibraryManager_MyLibrary* manager : {&one, &two}) {
        ASSERT_TRUE(manager->Open());
        ASSERT_TRUE(manager->LoadFolder(*manager->GetMyLibraryFolder()));
    }
    CZM_TalvoFileEntry* first = FileNamed(*one.GetMyLibraryFolder(), "fox.talvo");
    CZM_TalvoFileEntry* second = FileNamed(*two.GetMyLibraryFolder(), "fox.talvo");
    ASSERT_TRUE(first != nullptr && second != nullptr);
    first->SetTitle("Red fox");
    ASSERT_TRUE(one.UpdateEntry(first));
    second->SetKeywords({"den"});
    // The stored title is "Red fox" by now, so an update that looked for a row titled "Fox" would
    // find none and the tag would be lost.
    ASSERT_TRUE(two.UpdateEntry(second));

    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary again(services_);
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(SortedTitles(again.Search("den")), (std::vector<std::string> {"Fox"}));
    // The later write wins as a whole: its title "Fox" replaces "Red fox", and one row remains,
    // not one for each title.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT title, keywords FROM files;"), "Fox|den\n");
}

// The title and tags a user gave are tied to the file's bytes, not only to its time: the same
// bytes under a new time (touched, or copied back from a backup) keep them, and another design
// put in its place under the same name, title and size does not take them.
TEST_F(DesignsManager, TheTitleAndTagsGivenToADesignFollowItsBytes)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    const fs::path backup = temp_ / "backup.talvo";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* title;
        const char* tags;
    };
    // Moves the time on from the file's own value and not from the clock, so it differs by three
    // seconds however fast the test runs.
    const auto later = [](const fs::path& file) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(3));
    };
    const Case cases[] = {
        {"touched.talvo", later, "Mine", "kept"},
        {"restored.talvo",
         [&](const fs::path& file) {
             fs::copy_file(backup, file, fs::copy_options::overwrite_existing);
             later(file);
         },
         "Mine", "kept"},
        {"stranger.talvo",
         [&](const fs::path& file) {
             // The tags "bandit" and "animal" have the same length, so the new file can match the
             // old one in name, title and size. The check guards that premise: if the sizes
             // differed, a comparison by size would be enough to pass.
             const std::uintmax_t size = fs::file_size(file);
             WriteDesign(file, "Fox", 0, {"bandit"});
             ASSERT_EQ(fs::file_size(file), size);
         },
         "Fox", "bandit"},
    };
    for (const Case& c : cases)
        WriteDesign(designs / c.name, "Fox", 0, {"animal"});
    // The backup is taken before the user's description is given, so copying it back also shows
    // that the description was not part of the file.
    fs::copy_file(designs / "restored.talvo", backup);
    DescribeAsMine(services_, NamesOf(cases));
    for (const Case& c : cases)
        c.change(designs / c.name);
    // The second start works from what the first one stored, so it catches a description that is
    // accepted once but saved in a form that is lost the next time.
    for (int start = 0; start < 2; ++start) {
        Restart();
        CZM_TalvoMyLibraryManager_MyLibrary again(services_);
        ASSERT_TRUE(again.Open());
        ASSERT_TRUE(again.LoadFolder(*again.GetMyLibraryFolder()));
        for (const Case& c : cases) {
            const CZM_TalvoFileEntry* entry = FileNamed(*again.GetMyLibraryFolder(), c.name);
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(entry->GetTitle(), c.title) << c.name << ", start " << start;
            EXPECT_EQ(entry->GetKeywordsText(), c.tags) << c.name << ", start " << start;
        }
    }
    // One row for each file, so neither a changed time nor changed content leaves an outdated row
    // behind.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT fname, title FROM files ORDER BY fname;"),
              "restored.talvo|Mine\nstranger.talvo|Fox\ntouched.talvo|Mine\n");
}

// A compressed drawing is not rewritten: the title and tags given to it are kept by the index, and
// the next start does not put the drawing's own in their place.
TEST_F(DesignsManager, TheTitleAndTagsGivenToACompressedDrawingLastAcrossStarts)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    // The plain drawing is written outside Designs, so the compressed one is the single file in
    // the library.
    WriteSvg(temp_ / "leaf.svg", "<metadata><talvo_meta title=\"Leaf\" keywords=\"tree\"/></metadata>");
    ASSERT_EQ(marlo::test::RunProgram({"sh", "-c",
                                       "gzip -c '" + (temp_ / "leaf.svg").native() + "' > '"
                                           + (designs / "leaf.svgz").native() + "'"}),
              0);
    const auto bytes = [&] { return CZM_FilePath(designs / "leaf.svgz").ReadWholeFile(); };
    // Read before a manager has seen the file, so the comparison at the end covers every step in
    // between.
    const auto before = bytes();
    {
        CZM_TalvoMyLibraryManager_MyLibrary first(services_);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.LoadFolder(*first.GetMyLibraryFolder()));
        CZM_TalvoFileEntry* leaf = FileNamed(*first.GetMyLibraryFolder(), "leaf.svgz");
        ASSERT_NE(leaf, nullptr);
        // False means that the entry cannot store its description in its own file, so here the
        // index row is the one place where the new title and tags can last.
        EXPECT_FALSE(leaf->KeepsDescriptionInFile());
        leaf->SetTitle("Maple leaf");
        leaf->SetKeywords({"autumn"});
        ASSERT_TRUE(first.UpdateEntry(leaf));
    }
    for (int start = 0; start < 2; ++start) {
        Restart();
        CZM_TalvoMyLibraryManager_MyLibrary again(services_);
        ASSERT_TRUE(again.Open());
        // Searched before the folder is loaded in each start, then checked again after the load,
        // because reading the file brings up its own "Leaf" and "tree" once more.
        EXPECT_EQ(SortedTitles(again.Search("autumn")), (std::vector<std::string> {"Maple leaf"}));
        ASSERT_TRUE(again.LoadFolder(*again.GetMyLibraryFolder()));
        const CZM_TalvoFileEntry* leaf = FileNamed(*again.GetMyLibraryFolder(), "leaf.svgz");
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->GetTitle(), "Maple leaf") << "start " << start;
        EXPECT_EQ(leaf->GetKeywordsText(), "autumn") << "start " << start;
    }
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT title, keywords FROM files;"), "Maple leaf|autumn\n");
    // The user's title and tags came through two starts without a byte of the compressed file
    // changing.
    EXPECT_EQ(bytes(), before);
}

}  // namespace
