/*
 * Exercises library entries, the selection, the category list and the managers against real files
 * in temporary folders. A manager test writes its content first, then lets Open and LoadFolder
 * scan it, and compares the resulting tree with the rows a separate sqlite3 process reads from the
 * index. Folders own their children through unique_ptr, so the raw entry pointers held here last
 * only as long as the tree they came from. The fixture's services_ carries folders and databases
 * to the managers, and Restart swaps the databases under it. Thumbnail and pattern picture tests
 * need no index and check pixels and sizes instead.
 */
#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "library/designfile/design_categories.h"
#include "library/entries/design_entries.h"
#include "library/entries/entry_selection.h"
#include "library/entries/file_entries.h"
#include "library/managers/designs_manager.h"
#include "library/managers/other_managers.h"
#include "library_fixture.h"
#include "objects/text/font_manager.h"
#include "projectfile/designfile/design_file_sources.h"

namespace {

namespace fs = std::filesystem;
using marlo::test::LibraryTest;

// Two kinds of folder meet here: root owns Cards and Cards owns the file, while the favourites
// folder merely points at it. The link is visible from both sides, since favourites lists the file
// and the file reports Favorites through IsReferencedBy.
TEST(LibraryEntries, ReferencesNeverOutliveTheirEntries)
{
    CZM_TalvoFileEntryRoot root;
    CZM_TalvoFileEntry* folder = root.AddChild(std::make_unique<CZM_TalvoFileEntryFolder>("Cards"));
    CZM_TalvoFileEntry* file = folder->AddChild(std::make_unique<CZM_TalvoFileEntrySvg>());
    auto favourites = std::make_unique<CZM_TalvoFileEntryFolderFavorites>();
    EXPECT_TRUE(favourites->AddReference(file));
    EXPECT_FALSE(favourites->AddReference(file)) << "an entry is listed once";
    EXPECT_TRUE(file->IsReferencedBy(CZM_FolderType::Favorites));

    // Emptying a reference folder leaves the entries where they live.
    favourites->ClearChildren(true, true);
    EXPECT_EQ(folder->GetFiles().size(), 1u);
    // Accepted because the clearing took the file off the list. A link left over from the first
    // call would make this a duplicate and return false, as the second call above did.
    EXPECT_TRUE(favourites->AddReference(file));
    // Deleting the folder that owns the entry takes it out of the favourites too.
    folder->Detach().reset();
    EXPECT_TRUE(favourites->GetFiles().empty());
    EXPECT_TRUE(root.GetFolders().empty());
}

// Entries are kept under the index the caller gives, and indexes may have gaps, as 4 and 1 do
// here. The two entries are declared before the selection, so they outlive the pointers it holds.
TEST(LibraryEntries, SelectionKeepsIndexesAndTheAnchor)
{
    CZM_TalvoFileEntrySvg a;
    CZM_TalvoFileEntrySvg b;
    CZM_TalvoFileEntrySelection selection;
    // A negative index and a null entry are both refused, and a refused call leaves the anchor at
    // -1, the value that means no anchor.
    EXPECT_FALSE(selection.Select(-1, &a));
    EXPECT_FALSE(selection.Select(2, nullptr));
    EXPECT_EQ(selection.GetAnchor(), -1);
    EXPECT_TRUE(selection.Select(4, &a));
    EXPECT_TRUE(selection.Select(1, &b));
    selection.Deselect(4);
    EXPECT_EQ(selection.GetItem(4), nullptr);
    EXPECT_EQ(selection.GetItem(1), &b);
    // The anchor is at 1, the index selected last, and dropping index 4 has not moved it.
    EXPECT_EQ(selection.GetAnchor(), 1);
    // Forget takes the entry itself, not its index, and drops it from wherever it is held. Only
    // index 1 was left, so the count falls to 0.
    selection.Forget(&b);
    EXPECT_EQ(selection.GetCount(), 0);
    selection.Clear();
    EXPECT_EQ(selection.GetAnchor(), -1);
}

TEST(LibraryEntries, AShortcutIsTitledByItsLinkAndBrokenLinksAreRefused)
{
    marlo::test::TempDir dir;
    fs::create_directories(dir / "Real name");
    // The target comes first and the link second. Their names differ so that a title taken from
    // the resolved target, "Real name", would fail the check. Creating a link does not require its
    // target to exist, which is what makes "Broken" possible.
    fs::create_directory_symlink(dir / "Real name", dir / "My shortcut");
    fs::create_directory_symlink(dir / "missing", dir / "Broken");
    CZM_TalvoFileEntryFolderShortcut shortcut;
    ASSERT_TRUE(shortcut.SetPath(dir / "My shortcut"));
    EXPECT_EQ(shortcut.GetTitle(), "My shortcut");
    EXPECT_EQ(shortcut.GetAliasPath(), dir / "My shortcut");
    CZM_TalvoFileEntryFolderShortcut broken;
    EXPECT_FALSE(broken.SetPath(dir / "Broken"));
}

// Index 0 does double duty: it is the "<Select a Category>" line and also the answer for a name
// that is not found. A caller therefore can't tell an unknown name from the placeholder by the
// index.
TEST(DesignCategories, FillsTheFixedListAndFindsExactNames)
{
    CZM_TalvoDesignCategories categories;
    EXPECT_EQ(categories.IndexOf("Animals"), 0) << "an empty list finds nothing";
    categories.Fill();
    ASSERT_EQ(categories.GetNames().size(), 47u);
    EXPECT_EQ(categories.GetNames().front(), "<Select a Category>");
    EXPECT_EQ(categories.GetNames().back(), "Wedding");
    EXPECT_EQ(categories.IndexOf("Animals"), 3);
    // Matching is case-sensitive, so "animals" misses the entry at 3 and falls back to 0. The
    // empty string gives 0 in the same way.
    EXPECT_EQ(categories.IndexOf("animals"), 0);
    EXPECT_EQ(categories.IndexOf(""), 0);
    // The list keeps its own order, which is not alphabetical: sorting would put "Borders &
    // Frames" first, as r comes before x. Sorting the names would therefore change their indexes.
    EXPECT_LT(categories.IndexOf("Boxes & Bags"), categories.IndexOf("Borders & Frames"));
    categories.Clear();
    categories.Fill();
    EXPECT_EQ(categories.GetNames().size(), 47u);
}

using OtherManagers = LibraryTest;

// Both files hold the same project text, so the extension alone decides which one is listed. The
// index stores the type as "drelm" although the file name ends in "DRELM4".
TEST_F(OtherManagers, ProjectsListTheirFilesByExtension)
{
    const fs::path projects = User(CZM_AppFolders::Folder::Projects);
    const std::string project = "<?xml version=\"1.0\"?><zorvek_file version_major=\"4\"></zorvek_file>";
    ASSERT_TRUE(marlo::test::WriteFileBytes(projects / "card.DRELM4", project));
    ASSERT_TRUE(marlo::test::WriteFileBytes(projects / "card.txt", project));
    CZM_TalvoMyLibraryManager_Projects manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_EQ(manager.GetRoot().GetFolders().size(), 2u);
    EXPECT_EQ(manager.GetRoot().GetFolders()[0]->GetFolderType(), CZM_FolderType::Favorites);
    EXPECT_EQ(manager.GetRoot().GetFolders()[1]->GetTitle(), "My Projects");
    // My Projects gets its files from this call, so the files on disk have to be written before
    // it. The pointer from GetMyProjectsFolder belongs to the manager's tree.
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyProjectsFolder()));
    ASSERT_EQ(manager.GetMyProjectsFolder()->GetFiles().size(), 1u);
    EXPECT_EQ(manager.GetMyProjectsFolder()->GetFiles()[0]->GetName(), "card.DRELM4");
    EXPECT_EQ(Sql(Data("Projects.dat"), "SELECT type FROM files;"), "drelm\n");
}

// Writes a pattern file with a title and a 4 by 4 picture. A failed ASSERT leaves this helper
// alone and the calling test runs on, so a later check may fail as a consequence.
void WritePattern(const fs::path& path, const std::string& title)
{
    CZM_TalvoDigiPattern pattern;
    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    header->SetTitle(title);
    pattern.SetHeaderTag(std::move(header));
    auto picture = std::make_unique<CZM_TalvoDigiFile_TagContentPattern>();
    // Three bytes for each of 16 pixels make 48 bytes, which matches the depth of 24 bits passed
    // to EncodePngData.
    const std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
    picture->SetPicture(CZM_DesignPictureKind::Png, EncodePngData(4, 4, 24, pixels));
    pattern.SetContentPatternTag(std::move(picture));
    ASSERT_TRUE(pattern.Save(path));
}

TEST_F(OtherManagers, BuiltInPatternsStoreAPlaceholderAndUserPatternsTheirFolder)
{
    WritePattern(Content("Patterns") / "dots.talvopat", "Dots");
    WritePattern(User(CZM_AppFolders::Folder::Patterns) / "mine.talvopat", "Mine");
    CZM_TalvoMyLibraryManager_Patterns manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.LoadFolder(*manager.GetMyPatternsFolder()));
    // A built-in pattern stores the fixed text "<pat>" where a user pattern stores its folder,
    // without the file name. ORDER BY fixes the row order, since the order of an unsorted query is
    // not guaranteed.
    EXPECT_EQ(Sql(Data("Patterns.dat"), "SELECT title, path, flags, type FROM files ORDER BY title;"),
              "Dots|<pat>|4|talvopat\nMine|" + User(CZM_AppFolders::Folder::Patterns).native()
                  + "|0|talvopat\n");
    // Patterns in the built-in folder are of this class, which the cast relies on without a check.
    // at(0) throws on an empty folder instead of reading past its end.
    auto* dots = static_cast<CZM_TalvoFileEntryTalvoPattern*>(manager.GetBuiltInFolder()->GetFiles().at(0));
    std::unique_ptr<CZM_Image> image = dots->GetPatternImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4);
}

// A pattern keeps the title and tags a user gave it in the index, as a design file does: the next
// start reads the file again and keeps them, in the pattern's one row.
TEST_F(OtherManagers, ThePatternsTitleAndTagsAUserGaveLastAcrossStarts)
{
    const fs::path file = User(CZM_AppFolders::Folder::Patterns) / "mine.talvopat";
    WritePattern(file, "Dots");
    {
        // The inner scope ends this manager before Restart below destroys the databases it works
        // on. The dots pointer goes with it, which is why each start fetches the entry again.
        CZM_TalvoMyLibraryManager_Patterns first(services_);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(first.LoadFolder(*first.GetMyPatternsFolder()));
        CZM_TalvoFileEntry* dots = first.GetMyPatternsFolder()->GetFiles().at(0);
        dots->SetTitle("Polka dots");
        dots->SetKeywords({"spots"});
        ASSERT_TRUE(first.UpdateEntry(dots));
    }
    // Two starts are needed: the first shows that reading the file, whose own title is "Dots",
    // does not replace the user's title, and the second shows that the first start did not spoil
    // the stored row.
    for (int start = 0; start < 2; ++start) {
        Restart();
        CZM_TalvoMyLibraryManager_Patterns again(services_);
        ASSERT_TRUE(again.Open());
        ASSERT_TRUE(again.LoadFolder(*again.GetMyPatternsFolder()));
        const CZM_TalvoFileEntry* dots = again.GetMyPatternsFolder()->GetFiles().at(0);
        EXPECT_EQ(dots->GetTitle(), "Polka dots") << "start " << start;
        EXPECT_EQ(dots->GetKeywordsText(), "spots") << "start " << start;
    }
    // The query has no filter, so a second row for the same pattern would lengthen the output and
    // fail the comparison.
    EXPECT_EQ(Sql(Data("Patterns.dat"), "SELECT title, keywords FROM files;"), "Polka dots|spots\n");
}

TEST_F(OtherManagers, AMatBundleGivesOneDatedTemplatePerMat)
{
    CZM_TalvoDigiBundleCanvas bundle;
    for (const char* title : {"12 x 12", "12 x 24", "A4"}) {
        CZM_TalvoDigiCanvas mat;
        auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
        header->SetTitle(title);
        mat.SetHeaderTag(std::move(header));
        auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
        contents->SetObjects(Triangle());
        mat.SetContentsTag(std::move(contents));
        // The single mats are saved in the temporary folder, outside Content("Mats"), so the scan
        // meets the bundle and not its parts.
        const fs::path part = temp_ / (std::string(title) + ".mat");
        ASSERT_TRUE(mat.Save(part));
        bundle.AddFile(part);
    }
    ASSERT_TRUE(bundle.Save(Content("Mats") / "standard.mat", true));
    const std::time_t day = 1700000000;  // 2023-11-14 in every time zone but the extreme ones
    // The date is set after Save, which would otherwise leave the current time on the file, and
    // before Open reads it. File times count on a clock of their own, hence the conversion through
    // file_clock.
    fs::last_write_time(Content("Mats") / "standard.mat",
                        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(day)));

    CZM_TalvoMyLibraryManager_Canvas manager(services_);
    ASSERT_TRUE(manager.Open());
    ASSERT_EQ(manager.GetBuiltInFolder()->GetFolders().size(), 1u);
    const CZM_TalvoFileEntry* mats = manager.GetBuiltInFolder()->GetFolders()[0];
    EXPECT_EQ(mats->GetFolderType(), CZM_FolderType::MatBundle);
    ASSERT_EQ(mats->GetFiles().size(), 3u);
    for (const CZM_TalvoFileEntry* mat : mats->GetFiles()) {
        EXPECT_EQ(mat->GetKind(), CZM_EntryKind::MatTemplate);
        // 1700000000 is 22:13:20 UTC on 14 November, so a zone two hours ahead already shows the
        // 15th. Either date is accepted, which keeps the result independent of the machine's time
        // zone.
        EXPECT_TRUE(mat->GetDateText() == "2023-11-14" || mat->GetDateText() == "2023-11-15")
            << mat->GetDateText();
    }
    // One bundle file gives three rows, one for each mat inside it, with "<mat>" in place of a
    // real path. Digits sort before letters, so "A4" comes last.
    EXPECT_EQ(Sql(Data("Mats.dat"), "SELECT title, path, flags, type FROM files ORDER BY title;"),
              "12 x 12|<mat>|9|talvomat\n12 x 24|<mat>|9|talvomat\nA4|<mat>|9|talvomat\n");
    ASSERT_TRUE(mats->GetFiles()[2]->LoadContent());
}

// One font is wrapped in a talvofont file and the other is a bare ttf. Both come from the DejaVu
// fonts installed on the machine, and the test fails where those are missing.
TEST_F(OtherManagers, OnlyTheProgramsOwnFontsAreIndexed)
{
    const fs::path folder = temp_ / "fonts";
    fs::create_directories(folder);
    CZM_TalvoDigiFont font;
    auto payload = std::make_unique<CZM_TalvoDigiFile_TagContentFont>();
    ASSERT_TRUE(payload->LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    payload->SetTexts("Marlo Sans", "Sans");
    font.SetContentFontTag(std::move(payload));
    ASSERT_TRUE(font.Save(folder / "sans.talvofont"));
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", folder / "serif.ttf");

    CZM_TalvoFontManager fonts;
    CZM_DesignFileFontContext context;
    ASSERT_TRUE(fonts.LoadFolderFonts(folder, &context, FontLoad::Replace));
    // The manager gets its fonts through services_, so the pointer is set before the manager is
    // built. fonts is declared earlier than manager and is therefore destroyed after it.
    services_.fonts = &fonts;
    CZM_TalvoMyLibraryManager_Fonts manager(services_);
    ASSERT_TRUE(manager.Open());
    EXPECT_EQ(manager.GetSystemFontsFolder()->GetFolders().size(), 2u);
    // The system fonts folder shows two folders, yet the index holds a single row with an empty
    // path. The second query shows that Rebuild does not add that row again.
    EXPECT_EQ(Sql(Data("Fonts.dat"), "SELECT fname, path, type FROM files;"), "Marlo Sans||talvofont\n");
    ASSERT_TRUE(manager.Rebuild());
    EXPECT_EQ(Sql(Data("Fonts.dat"), "SELECT count(*) FROM files;"), "1\n");
}

}  // namespace

namespace {

// Runs the library over the content in the source tree while the user's folders stay in the
// temporary directory. Content() still answers the temporary content folder, not this one.
class BuiltInContent : public LibraryTest {
protected:
    BuiltInContent()
    {
        // The base constructor has already created the databases with the temporary content
        // folder. Restart creates them again from the changed folders_, so the order of these two
        // statements matters.
        folders_.GetFolder(CZM_AppFolders::Folder::Installed)
            = CZM_FilePath(marlo::test::SourcePath("resources/library"));
        Restart();
    }
};

// Shapes and patterns are checked against a minimum, so more can be shipped without touching the
// test. The "valentine" search, the one mat folder and its two mats are exact and have to follow
// the resources.
TEST_F(BuiltInContent, TheShippedShapesPatternsAndMatsLoad)
{
    CZM_TalvoMyLibraryManager_MyLibrary designs(services_);
    ASSERT_TRUE(designs.Open());
    ASSERT_NE(designs.GetBasicShapesBundle(), nullptr);
    const CZM_TalvoFileEntry::List& shapes = designs.GetBasicShapesBundle()->GetFiles();
    ASSERT_GE(shapes.size(), 8u);
    for (CZM_TalvoFileEntry* shape : shapes) {
        CZM_Image preview;
        EXPECT_TRUE(shape->LoadPreview(preview)) << shape->GetTitle();
        EXPECT_TRUE(shape->LoadContent()) << shape->GetTitle();
        EXPECT_TRUE(shape->IsReadOnly());
    }
    EXPECT_EQ(designs.Search("valentine")->GetFiles().size(), 1u);

    CZM_TalvoMyLibraryManager_Patterns patterns(services_);
    ASSERT_TRUE(patterns.Open());
    ASSERT_GE(patterns.GetBuiltInFolder()->GetFiles().size(), 3u);
    for (CZM_TalvoFileEntry* pattern : patterns.GetBuiltInFolder()->GetFiles())
        EXPECT_NE(static_cast<CZM_TalvoFileEntryTalvoPattern*>(pattern)->GetPatternImage(false), nullptr);

    CZM_TalvoMyLibraryManager_Canvas mats(services_);
    ASSERT_TRUE(mats.Open());
    ASSERT_EQ(mats.GetBuiltInFolder()->GetFolders().size(), 1u);
    EXPECT_EQ(mats.GetBuiltInFolder()->GetFolders()[0]->GetFiles().size(), 2u);
}

}  // namespace

#include "document/document.h"
#include "document/page.h"
#include "library/designfile/page_thumbnail.h"
#include "objects/draw/draw_context.h"

namespace {

// Draws one page holding one red triangle and samples three points that lie in different layers of
// the picture: the frame near the corner, the white card inside it, and the triangle on the card.
TEST(PageThumbnail, FramesThePageAndDrawsItsObjects)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.InsertPageAt(document.CreatePage(), 0));
    std::unique_ptr<CZM_TalvoObjectGroup> triangle = marlo::test::TriangleGroup();
    // The colour is set before the group is moved into the page, because triangle is null
    // afterwards. 0xFF0000FF reads as A=FF, B=00, G=00, R=FF.
    triangle->GetChild(0)->SetFillColor(0xFF0000FF);  // red: colours are stored A, B, G, R
    triangle->GetChild(0)->SetFillType(CZM_FillType::Color);
    ASSERT_TRUE(document.GetPageAt(0)->AddLayer(std::move(triangle), CZM_LayerFlags::None, nullptr));

    CZM_DrawContext surface;
    ASSERT_TRUE(surface.Create(120, 120, CZM_SurfaceKind::Argb32));
    ASSERT_TRUE(RenderPageThumbnail(CZM_TalvoThumbnailStyle::Framed(), document, 0, surface));
    std::unique_ptr<CZM_Image> picture = surface.ToImage();
    ASSERT_NE(picture, nullptr);
    // Reads the first three of the four bytes of a pixel, with rows packed without padding. For
    // (60, 80) at width 120 the offset is (80 * 120 + 60) * 4 = 38640. Coordinates are not
    // range-checked.
    auto pixel = [&picture](int x, int y) {
        const std::uint8_t* p = picture->GetPixels().data() + (y * picture->GetWidth() + x) * 4;
        return std::array<int, 3> {p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(3, 3), (std::array<int, 3> {0xFF, 0xF8, 0xDB})) << "the frame";
    EXPECT_EQ(pixel(13, 13), (std::array<int, 3> {255, 255, 255})) << "the card";
    EXPECT_EQ(pixel(60, 80), (std::array<int, 3> {255, 0, 0})) << "the triangle";
    // Page index 5 lies beyond the one page inserted above, and the call reports that by returning
    // false.
    EXPECT_FALSE(RenderPageThumbnail(CZM_TalvoThumbnailStyle::Plain(), document, 5, surface));
}

}  // namespace

#include "library/libraries.h"

namespace {

using Libraries = LibraryTest;

// Builds its own services with no databases set, because DestroyAll removes the fixture's set and
// leaves databases_ pointing at nothing usable. Find(0) at the end shows that a set numbered 0
// exists again once the libraries are open.
TEST_F(Libraries, OpenEveryLibraryOverOneDatabaseSet)
{
    CZM_LibraryServices services;
    services.folders = &folders_;
    CZM_TalvoLibraryDatabaseSet::DestroyAll();
    CZM_TalvoLibraries libraries(services);
    ASSERT_TRUE(libraries.Open());
    EXPECT_EQ(libraries.Designs().GetRoot().GetFolders().size(), 5u);
    EXPECT_EQ(libraries.Projects().GetRoot().GetFolders().size(), 2u);
    EXPECT_EQ(libraries.Patterns().GetRoot().GetFolders().size(), 3u);
    EXPECT_EQ(&libraries.Manager(CZM_LibraryKind::Mats), &libraries.Mats());
    EXPECT_NE(CZM_TalvoLibraryDatabaseSet::Find(0), nullptr);
}

}  // namespace

TEST(LibraryEntries, APatternPictureIsReadOnceCopiedOutAndReadAgainOnlyAfterItWasTaken)
{
    marlo::test::TempDir dir;
    const fs::path file = dir / "dots.png";
    // Four by three pixels of three bytes make 36 bytes. The unequal sides let the width and
    // height checks below notice a swap.
    const std::vector<std::uint8_t> pixels(4 * 3 * 3, 0x80);
    ASSERT_TRUE(SavePngFile(4, 3, 24, pixels, file));
    CZM_TalvoFileEntryPattern entry;
    entry.SetPathOnly(file);

    // With false the caller gets a picture of its own and the entry keeps one too. That kept
    // picture is what LoadPreview answers with after the file is removed.
    std::unique_ptr<CZM_Image> first = entry.GetPatternImage(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 4);
    // The kept picture answers while the file is gone; a taken one leaves nothing kept.
    fs::remove(file);
    CZM_Image preview;
    EXPECT_TRUE(entry.LoadPreview(preview));
    EXPECT_EQ(preview.GetHeight(), 3);
    // With true the kept picture leaves the entry. The next request has to go back to the file,
    // which is gone, so it gives null and LoadPreview returns false.
    EXPECT_NE(entry.GetPatternImage(true), nullptr);
    EXPECT_EQ(entry.GetPatternImage(false), nullptr);
    EXPECT_FALSE(entry.LoadPreview(preview));
}
