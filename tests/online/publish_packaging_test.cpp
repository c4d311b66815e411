/*
 * Runs publish sets through to real files in a temporary folder and reads those files back with
 * the zip, design, font, bundle and library classes, so writer and reader are checked against each
 * other. A test adds objects or files to a set, completes the items through Ready, picks the
 * output type and then writes the whole set, a bundle or a single item. The items belong to the
 * set and are changed through the pointers it hands out. Bundle parts also pass through a common
 * work folder, where none may be left afterwards.
 */
#include "foundation/archives/zip_utility.h"
#include "library/entries/design_entries.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_work_folder.h"
#include "projectfile/designfile/design_bundle.h"
#include "publish_fixture.h"

#include <gtest/gtest.h>

using namespace marlo::test;
namespace fs = std::filesystem;

namespace {

// Records what a writer reports instead of showing it; the range starts at -1 to -1, so a writer
// that never sets it can't pass for one that starts at 0.
class CountingProgress : public CZM_TalvoPublishProgress {
public:
    void SetRange(int minimum, int maximum) override { range = {minimum, maximum}; }
    void StepPosition(int step) override { steps += step; }
    std::pair<int, int> range {-1, -1};
    int steps = 0;
};

// Fills in the details an item needs before it can be written, a price among them, and hands the
// same item back so that a test can alter one field in the same expression.
CZM_TalvoPublishItem& Ready(CZM_TalvoPublishItem* item, std::string_view title)
{
    EXPECT_NE(item, nullptr);
    item->SetTitle(title);
    item->SetCategory("Animals");
    item->SetPrice(99);
    return *item;
}

std::vector<std::string> ZipEntries(const CZM_FilePath& archive)
{
    ZipNameList names;
    EXPECT_TRUE(ZipUtility().ListZipEntries(archive, names));
    std::vector<std::string> out;
    for (const CZM_String& name : names.names)
        out.push_back(name.str());
    std::ranges::sort(out);
    return out;
}

// Directory iteration has no fixed order, hence the sort.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

}  // namespace

TEST(PublishPackaging, SeparateDesignsSkipExcludedItemsAndZipTheRest)
{
    TempDir folder;
    const fs::path out = folder / "out";
    fs::create_directory(out);
    CZM_TalvoPublishSet set;
    set.SetArtist("Ann");
    CZM_TalvoPublishItem& square = Ready(set.AddObject(Square(96, "s")), "Square");
    square.SetKeyword(0, "geometry");
    square.SetKeyword(2, "blue");
    square.SetDescription("A square");
    Ready(set.AddObject(Square(48, "t")), "Left Out").SetIncluded(false);
    Ready(set.AddFile(CopyFontFile(folder / "Sans.ttf")), "Sans");

    CountingProgress progress;
    ASSERT_TRUE(set.WriteOutput(CZM_FilePath(out), kPublishArchive, nullptr, &progress));
    EXPECT_EQ(progress.range, (std::pair {0, 3}));
    // The steps add up to the announced maximum, so a bar driven by them ends exactly full.
    EXPECT_EQ(progress.steps, 3);
    ASSERT_EQ(set.GetWrittenFiles().size(), 2u);
    const CZM_FilePath& archive = set.GetUploadArchivePath();
    EXPECT_TRUE(archive.GetFileName().ends_with(".zip"));
    EXPECT_EQ(ZipEntries(archive), (std::vector<std::string> {"Sans.talvofont", "Square.talvo"}));
    if (HasProgram("unzip")) {
        EXPECT_EQ(RunProgram({"unzip", "-tq", archive.GetText()}), 0);
    }

    // The library reads what was written.
    CZM_TalvoFileEntryTalvo entry;
    // With kPublishArchive alone the loose files stay beside the zip, which lets them be opened
    // here.
    ASSERT_TRUE(entry.LoadFromFile(out / "Square.talvo"));
    EXPECT_EQ(entry.GetTitle(), "Square");
    EXPECT_EQ(entry.GetArtist(), "Ann");
    EXPECT_EQ(entry.GetCategory(), "Animals");
    // Slots 0 and 2 were filled; the gap at slot 1 is closed and the order kept.
    EXPECT_EQ(entry.GetKeywords(), (std::vector<std::string> {"geometry", "blue"}));
    ASSERT_TRUE(entry.LoadContent());
    ASSERT_NE(entry.GetContent(), nullptr);
    EXPECT_GT(entry.GetContent()->GetChildCount(), 0);
    CZM_TalvoDigiFont font;
    ASSERT_TRUE(font.Load(out / "Sans.talvofont", CZM_DesignLoad::Everything));
    ASSERT_NE(font.GetContentFontTag(), nullptr);
    EXPECT_EQ(font.GetContentFontTag()->GetBytes().size(), fs::file_size(folder / "Sans.ttf"));
    EXPECT_EQ(font.GetPrice(), 99);
}

TEST(PublishPackaging, FileNamesByCutTypeAndTestOutput)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& font = Ready(set.AddFile(CopyFontFile(folder / "Sans.ttf")), "Sans");
    CZM_TalvoPublishItem& canvas = Ready(set.AddObject(Square(96, "m")), "Mat");
    canvas.SetCutType(CZM_PublishCutType::Canvas);
    CZM_TalvoPublishItem& pattern = Ready(set.AddFile(WriteColourPng(folder / "p.png", 4, 4, 0)), "Tile");
    EXPECT_EQ(font.MakeFileName(0), "Sans.talvofont");
    EXPECT_EQ(font.MakeFileName(kPublishTestOutput), "test_Sans.talvofont");
    EXPECT_EQ(canvas.MakeFileName(0), "Mat.mat");
    // As test output a canvas gets the ordinary design extension instead of .mat, with the test_
    // prefix.
    EXPECT_EQ(canvas.MakeFileName(kPublishTestOutput), "test_Mat.talvo");
    EXPECT_EQ(pattern.MakeFileName(0), "Tile.talvopat");

    // A title is a name, never a path.
    const std::pair<const char*, const char*> titles[] = {
        {"../x", "___x.talvo"},     {"..", "__.talvo"},           {"/etc/passwd", "_etc_passwd.talvo"},
        {"a\\b\nc", "a_b_c.talvo"}, {".hidden", "_hidden.talvo"}, {"", "_.talvo"},
    };
    for (const auto& [title, name] : titles) {
        // The item was a canvas until now; another cut type is needed for the .talvo names in the
        // table.
        canvas.SetCutType(CZM_PublishCutType::Cut);
        canvas.SetTitle(title);
        // In ../x the two dots and the slash each become an underscore, giving ___x; a leading dot
        // is replaced too, and an empty title still yields one underscore as a name.
        EXPECT_EQ(canvas.MakeFileName(0), name) << title;
    }
}

TEST(PublishPackaging, HostileTitlesStayInsideTheChosenFolder)
{
    TempDir folder;
    const fs::path out = folder / "out";
    fs::create_directory(out);
    CZM_TalvoPublishSet set;
    Ready(set.AddObject(Square(96, "s")), "../x");
    set.SetOutputType(CZM_PublishOutputType::Collection);
    Ready(set.GetCollectionItem(), "..");
    ASSERT_TRUE(set.WriteOutput(CZM_FilePath(out), 0, nullptr, nullptr));
    // Taken literally, the collection title .. would make this outer folder the target, so it must
    // still hold nothing but out.
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string> {"out"});
    EXPECT_EQ(FilesIn(out), std::vector<std::string> {"__"});
    // Both the collection's own entry and its item lie in the folder named after the collection:
    // .. gives __ and ../x gives ___x.
    EXPECT_EQ(FilesIn(out / "__"), (std::vector<std::string> {"__.talvo", "___x.talvo"}));
}

TEST(PublishPackaging, CollectionBundleTakesItsEntryFirst)
{
    TempDir folder;
    const fs::path out = folder / "out";
    fs::create_directory(out);
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& a = Ready(set.AddObject(Square(96, "a")), "A");
    CZM_TalvoPublishItem& b = Ready(set.AddObject(Square(48, "b")), "B");
    set.SetOutputType(CZM_PublishOutputType::Collection);
    CZM_TalvoPublishItem& entry = Ready(set.GetCollectionItem(), "Shapes");

    // Loads a bundle and returns the titles of its parts in stored order; the flags come back
    // through the reference because they're needed after the bundle is gone.
    const auto partTitles = [&](const fs::path& bundlePath, std::uint16_t& flags) {
        CZM_TalvoDigiBundle bundle;
        EXPECT_TRUE(bundle.Load(bundlePath));
        flags = bundle.GetFlags();
        std::vector<std::string> titles;
        for (const auto& part : bundle.GetItems())
            titles.push_back(part.design->GetHeaderTag()->GetTitle());
        return titles;
    };
    std::uint16_t flags = 0;
    std::vector<CZM_TalvoPublishItem*> chosen {&b};
    // The collection's entry isn't in the chosen list, yet it is written, in front of B, and the
    // packaged flag is set.
    ASSERT_TRUE(set.WriteBundle(CZM_FilePath(out), 0, 1, &chosen, nullptr));
    EXPECT_EQ(partTitles(out / "Shapes.talvo", flags), (std::vector<std::string> {"Shapes", "B"}));
    EXPECT_EQ(flags & CZM_TalvoDigiBundle::kFlagPackaged, CZM_TalvoDigiBundle::kFlagPackaged);

    // Here the entry is chosen, and listed last: it still comes first, isn't written twice, and
    // the packaged flag stays clear. The file of the first run is replaced.
    chosen = {&a, &entry};
    ASSERT_TRUE(set.WriteBundle(CZM_FilePath(out), 0, 1, &chosen, nullptr));
    EXPECT_EQ(partTitles(out / "Shapes.talvo", flags), (std::vector<std::string> {"Shapes", "A"}));
    EXPECT_EQ(flags & CZM_TalvoDigiBundle::kFlagPackaged, 0);

    // The library lists every part of the bundle; the parts in the work folder are gone.
    CZM_TalvoFileEntryFolderTalvoBundle listed;
    ASSERT_TRUE(listed.LoadFromFile(out / "Shapes.talvo"));
    EXPECT_EQ(listed.GetFiles().size(), 2u);
    for (const auto& name : FilesIn(GetPublishWorkFolder().GetFsPath()))
        EXPECT_FALSE(name.starts_with("_exdigi_")) << name;

    // Packaged for upload, the bundle goes into the archive and only the archive stays.
    set.SetBundle(true);
    ASSERT_TRUE(set.WriteOutput(CZM_FilePath(out), kPublishBundle | kPublishArchive, nullptr, nullptr));
    EXPECT_FALSE(fs::exists(out / "Shapes.talvo"));
    EXPECT_EQ(ZipEntries(set.GetUploadArchivePath()), std::vector<std::string> {"Shapes.talvo"});
}

TEST(PublishPackaging, ABundleCarriesFontsAndPatternsBesideDesigns)
{
    TempDir folder;
    const fs::path out = folder / "out";
    fs::create_directory(out);
    CZM_TalvoPublishSet set;
    Ready(set.AddObject(Square(96, "s")), "Square");
    Ready(set.AddFile(CopyFontFile(folder / "Sans.ttf")), "Sans");
    Ready(set.AddFile(WriteColourPng(folder / "tile.png", 4, 4, 0)), "Tile");
    ASSERT_TRUE(set.WriteOutput(CZM_FilePath(out), kPublishBundle, nullptr, nullptr)) << int(set.GetError());

    CZM_TalvoDigiBundle bundle;
    // No collection title exists here, so the bundle carries the fixed name item_bundle.
    ASSERT_TRUE(bundle.Load(out / "item_bundle.talvo"));
    std::vector<std::string> parts;
    for (const auto& part : bundle.GetItems()) {
        // Parts are held through a base pointer; the cast tells fonts and patterns apart, and a
        // plain design gives null for both and no suffix.
        const bool font = dynamic_cast<const CZM_TalvoDigiFont*>(part.design.get()) != nullptr;
        const bool pattern = dynamic_cast<const CZM_TalvoDigiPattern*>(part.design.get()) != nullptr;
        parts.push_back(part.design->GetHeaderTag()->GetTitle()
                        + (font          ? " font"
                               : pattern ? " pattern"
                                         : ""));
    }
    EXPECT_EQ(parts, (std::vector<std::string> {"Square", "Sans font", "Tile pattern"}));
}

TEST(PublishPackaging, FailuresStopWithTheirReason)
{
    TempDir folder;
    const fs::path out = folder / "out";
    fs::create_directory(out);
    CZM_TalvoPublishSet set;
    Ready(set.AddObject(Square(96, "a")), "A");
    // A price of -1 means none was set, whereas the 0 used further down is a valid price.
    Ready(set.AddObject(Square(96, "b")), "B").SetPrice(-1);
    EXPECT_FALSE(set.WriteOutput(CZM_FilePath(out), kPublishBundle, nullptr, nullptr));
    EXPECT_EQ(set.GetError(), CZM_PublishError::NoPrice);
    // A comes first and is complete, yet nothing of it was written: the items are checked before
    // the first file is made.
    EXPECT_TRUE(FilesIn(out).empty());

    set.GetItem(1)->SetPrice(0);
    const CZM_FilePath missing(folder / "no such folder");
    EXPECT_FALSE(set.WriteOutput(missing, 0, nullptr, nullptr));
    EXPECT_EQ(set.GetError(), CZM_PublishError::WriteFailed);
    // The run stops at the first file it can't write, so the path names A and not B.
    EXPECT_EQ(set.GetFailedPath().GetFileName(), "A.talvo");
    EXPECT_FALSE(set.WriteOutput(missing, kPublishBundle, nullptr, nullptr));
    EXPECT_EQ(set.GetError(), CZM_PublishError::WriteFailed);
}

TEST(PublishHelp, TextPageAndWebFiles)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& item = Ready(set.AddObject(Square(96, "a")), "A");
    EXPECT_FALSE(item.WriteHelpContent(CZM_FilePath(folder.path())));

    item.SetHelpType(CZM_PublishHelpType::Html);
    // Html help with no files succeeds and writes nothing; one missing file turns it into a
    // failure.
    EXPECT_TRUE(item.WriteHelpContent(CZM_FilePath(folder.path())));
    EXPECT_TRUE(FilesIn(folder.path()).empty());
    item.AddHelpFile(CZM_FilePath(folder / "gone.html"));
    EXPECT_FALSE(item.WriteHelpContent(CZM_FilePath(folder.path())));

    item.SetHelpType(CZM_PublishHelpType::Text);
    item.SetHelpText("Cut <slowly> & weed\r\ngently");
    ASSERT_TRUE(item.WriteHelpContent(CZM_FilePath(folder.path())));
    // Markup characters are escaped, and \r and \n each become a break, so one Windows line end
    // gives two.
    EXPECT_EQ(ReadFileBytes(folder / "index.html"),
              "<html><body>\nCut &lt;slowly&gt; &amp; weed<br><br>gently</body></html>");

    // The design file carries the page as its help.
    const fs::path out = folder / "out";
    fs::create_directory(out);
    ASSERT_TRUE(item.SaveDesignFile(CZM_FilePath(out), 0));
    CZM_TalvoDigiFile design;
    ASSERT_TRUE(design.Load(out / "A.talvo", CZM_DesignLoad::Everything));
    ASSERT_NE(design.GetInstructionsTag(), nullptr);
    ASSERT_EQ(design.GetInstructionsTag()->GetFiles().size(), 1u);
    EXPECT_EQ(design.GetInstructionsTag()->GetFiles()[0].name, "index.html");
}

TEST(PublishWorkFolder, IsPrivateAndCleaningNeverFollowsLinks)
{
    TempDir outside;
    ASSERT_TRUE(WriteFileBytes(outside / "keep.txt", "mine"));
    const fs::path work = GetPublishWorkFolder().GetFsPath();
    EXPECT_EQ(fs::status(work).permissions() & fs::perms::all, fs::perms::owner_all);
    // A clean-up that walked through this link would delete keep.txt; the link itself has to go
    // and its target stay.
    fs::create_directory_symlink(outside.path(), work / "link");
    ASSERT_TRUE(WriteFileBytes(work / "part.talvo", "x"));
    ASSERT_TRUE(CleanPublishWorkFolder());
    // is_empty throws when the path is missing, so this also shows that the work folder itself
    // survives.
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "mine");
}

TEST(PublishPackaging, TestPublishWritesDesignsTheLibraryOpens)
{
    TempDir folder;
    const fs::path out = folder / "test";
    fs::create_directory(out);
    CZM_TalvoPublishSet set;
    Ready(set.AddFile(WriteRectangleSvg(folder / "rect.svg")), "Rect");
    Ready(set.AddFile(WriteColourPng(folder / "tile.png", 8, 8, 0x00FF00)), "Tile");
    ASSERT_TRUE(set.WriteOutput(CZM_FilePath(out), kPublishTestOutput, nullptr, nullptr));
    EXPECT_EQ(FilesIn(out), (std::vector<std::string> {"test_Rect.talvo", "test_Tile.talvopat"}));

    CZM_TalvoFileEntryTalvo design;
    ASSERT_TRUE(design.LoadFromFile(out / "test_Rect.talvo"));
    ASSERT_TRUE(design.LoadContent());
    double left = 0, right = 0, top = 0, bottom = 0;
    design.GetContent()->GetBoundsRaw(left, right, top, bottom);
    // The viewBox is 100 wide but the SVG's width is 1in, scaled to 96 units; taking the viewBox
    // as it stands would be off by 4, far beyond the tolerance.
    EXPECT_NEAR(right - left, 96.0, 0.5);  // the SVG's inch, in internal units
    CZM_TalvoFileEntryTalvoPattern pattern;
    ASSERT_TRUE(pattern.LoadFromFile(out / "test_Tile.talvopat"));
    const std::unique_ptr<CZM_Image> tile = pattern.GetPatternImage(true);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetWidth(), 8);
}
