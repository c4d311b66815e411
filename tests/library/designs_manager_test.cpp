#include "foundation/images/image.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entries.h"
#include "library/managers/designs_manager.h"
#include "library_fixture.h"
#include "support/watched_pipe.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using marlo::test::LibraryTest;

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
    EXPECT_EQ(Titles(manager.GetRoot().GetFolders()),
              (std::vector<std::string> {"Favorites", "TALVO Library", "My Library", "Papercraft Circle",
                                         "Vinyl Commons"}));
    for (const char* file : {"Designs.dat", "Projects.dat", "Fonts.dat", "Patterns.dat", "Mats.dat"})
        EXPECT_EQ(Sql(Data(file), "SELECT count(*) FROM files;"), "0\n") << file;
    const fs::path favorites = User(CZM_AppFolders::Folder::Favorites);
    EXPECT_EQ(Sql(favorites / "Library.fav", "SELECT count(*) FROM favorites;"), "0\n");
    EXPECT_EQ(Sql(favorites / "Library.down", "SELECT count(*) FROM recent_downloads;"), "0\n");
}

TEST_F(DesignsManager, FindsTheBasicShapesBundleByItsExactTitle)
{
    WriteBundle(Content("Library") / "Basic Shapes.talvo", {"Circle", "Square"});
    WriteBundle(Content("Library") / "basic shapes.talvo", {"Star"});
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    CZM_TalvoFileEntry* shapes = manager.GetBasicShapesBundle();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->GetPath().filename(), "Basic Shapes.talvo");
    EXPECT_EQ(Titles(shapes->GetFiles()), (std::vector<std::string> {"Circle", "Square"}));

    // Built-in parts are stored under the placeholder and resolve back through their title.
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT path, flags FROM files WHERE title='Square';"), "<lib>|3\n");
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
    ASSERT_TRUE(marlo::test::RunProgram({"sh", "-c",
                                         "gzip -c '" + (designs / "LEAF.SVG").native() + "' > '"
                                             + (designs / "leaf.svgz").native() + "'"})
                == 0);
    ASSERT_TRUE(marlo::test::WriteFileBytes(designs / "doc.pdf", "%PDF-1.4"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(designs / "broken.svg", "<html/>"));
    WriteDesign(designs / "fox.talvo", "Fox");

    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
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
    EXPECT_EQ(titles, (std::vector<std::string> {"Fox", "Leaf", "Leaf"}));
}

// Designs unpacked by a tool that keeps links: one named as a drawing leads to a pipe, one to a
// device. Showing the folder and searching list the real design and never open either; a pipe
// opened would hold the window until something wrote to it.
TEST_F(DesignsManager, APipeOrADeviceAmongTheDesignsIsNeverOpened)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "fox.talvo", "Fox", 0, {"garden"});
    const marlo::test::WatchedPipe pipe(designs.parent_path() / "pipe");
    ASSERT_TRUE(pipe.Made());
    fs::create_symlink(pipe.Path(), designs / "star.svg");
    fs::create_symlink("/dev/zero", designs / "zero.talvo");
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    EXPECT_EQ(Titles(manager.Search("garden")->GetFiles()), (std::vector<std::string> {"Fox"}));
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    EXPECT_EQ(Titles(manager.GetMyLibraryFolder()->GetFiles()), (std::vector<std::string> {"Fox"}));
    EXPECT_FALSE(pipe.Opened());
}

TEST_F(DesignsManager, EditedTagsAreFoundBySearchTitlesFirst)
{
    const fs::path designs = User(CZM_AppFolders::Folder::Designs);
    WriteDesign(designs / "a.talvo", "Garden gate", 0, {"fence"});
    WriteDesign(designs / "b.talvo", "Owl", 0, {"garden", "bird"});
    WriteSvg(designs / "c.svg");
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));

    CZM_TalvoFileEntry* found = manager.Search("garden");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Titles(found->GetFiles()), (std::vector<std::string> {"Garden gate", "Owl"}));

    // Retagging the drawing writes its row, and the drawing itself keeps the tags.
    CZM_TalvoFileEntry* drawing = nullptr;
    for (CZM_TalvoFileEntry* entry : manager.GetMyLibraryFolder()->GetFiles())
        if (entry->GetKind() == CZM_EntryKind::Svg)
            drawing = entry;
    ASSERT_NE(drawing, nullptr);
    drawing->SetTitle("Garden hose");
    drawing->SetKeywords({"water"});
    ASSERT_TRUE(manager.UpdateEntry(drawing));
    ASSERT_TRUE(static_cast<CZM_TalvoFileEntrySvg*>(drawing)->WriteDescription());
    std::vector<std::string> titles = Titles(manager.Search("garden")->GetFiles());
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[2], "Owl") << "keyword matches come after title matches";
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string> {"Garden gate", "Garden hose", "Owl"}));
    EXPECT_EQ(Titles(manager.Search("water")->GetFiles()), (std::vector<std::string> {"Garden hose"}));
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
    WriteDesign(designs / "a.talvo", "50% off", 0, {"sale"});
    WriteDesign(designs / "b.talvo", "5000 stars", 0, {"night_sky"});
    WriteDesign(designs / "c.talvo", "Back\\slash", 0, {"nightXsky"});
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));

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
        for (CZM_TalvoFileEntry* entry : manager.GetMyLibraryFolder()->GetFiles())
            ASSERT_TRUE(manager.AddFavorite(entry));
        CZM_TalvoFileEntry* bundle = manager.GetMyLibraryFolder()->GetFolders().at(0);
        ASSERT_TRUE(manager.AddFavorite(bundle->GetFiles().at(1)));
    }
    fs::remove(designs / "gone.talvo");
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFavorites());
    std::vector<std::string> titles = Titles(manager.GetFavoritesFolder()->GetFiles());
    std::sort(titles.begin(), titles.end());
    // A part of a bundle outside the built-in library keeps its real folder, so it survives.
    EXPECT_EQ(titles, (std::vector<std::string> {"Keep", "Two"}));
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
    WriteDesign(designs / "owl.talvo", "Owl", 77);
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyLibraryFolder()));
    ASSERT_TRUE(manager.AddFavorite(manager.GetMyLibraryFolder()->GetFiles().at(0)));

    WriteDesign(downloads / "owl (2).talvo", "Owl, improved", 77);
    ASSERT_TRUE(manager.LoadFolder(*manager.GetPartnerFolder(0)));
    EXPECT_FALSE(fs::exists(downloads / "owl (2).talvo"));
    ASSERT_TRUE(fs::exists(designs / "owl.talvo"));
    ASSERT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 1u);
    CZM_TalvoFileEntry* owl = manager.GetMyLibraryFolder()->GetFiles()[0];
    EXPECT_EQ(owl->GetTitle(), "Owl, improved");
    EXPECT_EQ(owl->GetPath(), designs / "owl.talvo");
    EXPECT_EQ(Titles(manager.GetFavoritesFolder()->GetFiles()), (std::vector<std::string> {"Owl, improved"}));
    EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT fname, title FROM files WHERE file_id=77;"),
              "owl.talvo|Owl, improved\n");
    EXPECT_EQ(
        Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT fname, title FROM favorites;"),
        "owl.talvo|Owl, improved\n");
}

TEST_F(DesignsManager, BuiltInContentIsNeverReplaced)
{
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
    fs::create_directories(temp_ / "elsewhere" / "Stars");
    fs::create_directory_symlink(temp_ / "elsewhere", designs / "Linked");
    fs::create_directory_symlink(designs, designs / "Cards" / "Back");  // leads back up
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
    std::vector<std::string> titles = Titles(manager.GetMyLibraryFolder()->GetFolders());
    std::sort(titles.begin(), titles.end());
    ASSERT_EQ(titles, (std::vector<std::string> {"Cards", "Linked"}));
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
    EXPECT_EQ(manager.GetRecentDownloadsFolder(), nullptr) << "no downloads yet";
    EXPECT_FALSE(manager.LoadRecentDownloads());

    ASSERT_NE(manager.AddUnpackedFolder(package), nullptr);
    ASSERT_NE(manager.GetRecentDownloadsFolder(), nullptr);
    std::vector<std::string> titles = Titles(manager.GetRecentDownloadsFolder()->GetFiles());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string> {"Box kite", "Kite"}));
    manager.ReleaseRecentDownloads();
    CZM_TalvoFileEntry* folder = manager.GetRoot().FindSubfolderByPath(NormalLibraryPath(package));
    ASSERT_NE(folder, nullptr);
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
        CZM_TalvoMyLibraryManager_MyLibrary first(services_);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.LoadFolder(*first.GetMyLibraryFolder()));
    }
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary manager(services_);
    ASSERT_TRUE(manager.Open());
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
    EXPECT_EQ(manager.GetMyLibraryFolder()->GetFiles().size(), 2u);
}

}  // namespace
