// Opening the libraries at start-up: the databases and design roots of a first start, the fonts of
// the fonts library joining the font lists, and project previews.
#include "app/startup/library_startup.h"

#include "app/workspace/user_folders.h"
#include "foundation/files/app_folders.h"
#include "library/database/library_database.h"
#include "library/libraries.h"
#include "objects/text/test_fonts.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_sources.h"
#include "support/temp_dir.h"
#include "workspace/font_lists.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Counts whole-list reloads and ignores the three narrower notifications, so a test can tell how
// many times opening the libraries rebuilt the font lists.
class CountingListener : public CZM_FontListListener {
public:
    void OnFavouriteFontsChanged(std::int32_t, bool) override { }
    void OnDocumentFontsChanged(std::int32_t, bool) override { }
    void OnRecentFontsChanged(std::int32_t, bool) override { }
    void OnFontsReloaded() override { ++reloads; }
    int reloads = 0;
};

// The database set is reached through static calls and outlives a single test, so it is emptied on
// both sides of each one. The destructor body runs before temp_ is destroyed, which means the
// databases go before the folder object they were opened under.
class LibraryStartupTest : public ::testing::Test {
protected:
    LibraryStartupTest() { CZM_TalvoLibraryDatabaseSet::DestroyAll(); }
    ~LibraryStartupTest() override { CZM_TalvoLibraryDatabaseSet::DestroyAll(); }

    marlo::test::TempDir temp_;
};

TEST_F(LibraryStartupTest, AFirstStartMakesTheDatabasesAndTheDesignRoots)
{
    const CZM_AppFolders& folders = CreateUserFolders(temp_ / "Marlo");
    CZM_FontLists fonts;
    fonts.LoadFrom({});
    const std::unique_ptr<CZM_TalvoLibraries> libraries = OpenLibraries(folders, fonts, nullptr);
    ASSERT_NE(libraries, nullptr);
    EXPECT_EQ(libraries->Designs().GetRoot().GetFolders().size(), 5u);
    // The set was emptied by the fixture's constructor, so a database found under 0 was put there
    // by OpenLibraries.
    EXPECT_NE(CZM_TalvoLibraryDatabaseSet::Find(0), nullptr);

    const fs::path data = folders.GetFolder(CZM_AppFolders::Folder::Data).GetFsPath();
    for (const char* name : {"Designs.dat", "Projects.dat", "Fonts.dat", "Patterns.dat"}) {
        EXPECT_TRUE(fs::is_regular_file(data / name)) << name;
    }
}

TEST_F(LibraryStartupTest, FontsInTheFontsLibraryJoinTheFontLists)
{
    const CZM_AppFolders& folders = CreateUserFolders(temp_ / "Marlo");
    const fs::path fontsFolder = folders.GetFolder(CZM_AppFolders::Folder::Fonts).GetFsPath();
    // The font has to be in the folder before OpenLibraries runs, since nothing reloads the lists
    // explicitly later in this test.
    ASSERT_FALSE(marlo::test::MakeTestFont(fontsFolder, "kept.ttf", "Marlo Kept").empty());
    CZM_FontLists fonts;
    fonts.LoadFrom({});
    CountingListener listener;
    // Added after LoadFrom, so the single reload expected below comes from OpenLibraries alone.
    fonts.AddListener(listener);

    const std::unique_ptr<CZM_TalvoLibraries> libraries = OpenLibraries(folders, fonts, nullptr);
    EXPECT_NE(fonts.Manager().FindByName("Marlo Kept Regular", FontListKind::All), nullptr);
    EXPECT_EQ(listener.reloads, 1);
    // The listener is declared after fonts and so is destroyed first; removing it here keeps fonts
    // from holding a dangling reference.
    fonts.RemoveListener(listener);
}

TEST_F(LibraryStartupTest, FontDesignFilesOfTheFontsLibrarySurviveAReloadOfTheFontLists)
{
    const CZM_AppFolders& folders = CreateUserFolders(temp_ / "Marlo");
    const fs::path fontsFolder = folders.GetFolder(CZM_AppFolders::Folder::Fonts).GetFsPath();
    CZM_TalvoDigiFont design;
    auto payload = std::make_unique<CZM_TalvoDigiFile_TagContentFont>();
    // The source font is made in temp_ itself, not in the fonts folder, so "Marlo Design" never
    // shows up as a loose font; only the design file carrying it can be listed.
    ASSERT_TRUE(payload->LoadFile(marlo::test::MakeTestFont(temp_.path(), "d.ttf", "Marlo Design")));
    payload->SetTexts("Marlo Designed", "Designed");
    design.SetContentFontTag(std::move(payload));
    ASSERT_TRUE(design.Save(fontsFolder / "designed.talvofont"));
    ASSERT_FALSE(marlo::test::MakeTestFont(fontsFolder, "kept.ttf", "Marlo Kept").empty());
    CZM_FontLists fonts;
    fonts.LoadFrom({});

    const std::unique_ptr<CZM_TalvoLibraries> libraries = OpenLibraries(folders, fonts, nullptr);
    // Reads the manager afresh on each call, so the same check serves before and after a reload.
    // Names are compared in list order.
    const auto listed = [&fonts] {
        std::vector<std::string> names;
        for (const auto& font : fonts.Manager().GetFontList(FontListKind::All))
            names.push_back(font->GetName().str());
        return names;
    };
    const std::vector<std::string> expected {"Marlo Designed", "Marlo Kept Regular"};
    EXPECT_EQ(listed(), expected);
    // The fonts library lists the design font it was opened with.
    EXPECT_EQ(libraries->Fonts().GetSystemFontsFolder()->GetFolders().size(), 2u);
    EXPECT_EQ(fonts.GetFontContext(), static_cast<CZM_TalvoFontContext*>(&libraries->FontContext()));

    // The design font must come through this reload as well as the first opening, giving the same
    // two names.
    fonts.Reload();
    EXPECT_EQ(listed(), expected);
    // A design file removed from the folder leaves with the next reload.
    fs::remove(fontsFolder / "designed.talvofont");
    fonts.Reload();
    EXPECT_EQ(listed(), std::vector<std::string> {"Marlo Kept Regular"});
    // Done while libraries is still alive: it is declared after fonts and destroyed before it, and
    // the font context checked above belongs to it.
    fonts.ForgetFontFolders();
}

}  // namespace
