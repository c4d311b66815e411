/*
 * Checks the program's preferences as a whole: defaults, saving and loading, older key forms,
 * sealed secrets, workspace layouts, attached sections and the language and help page lookups.
 * Most tests fill one preferences object, save it and load a second one that plays the restarted
 * program; others write the domain file by hand or open a store beside the preferences to inspect
 * single keys. All of them share the default domain below the private home, so that home has to
 * exist before anything touches a path. Two copies alive at once also show that a save writes
 * changes and not a full snapshot.
 */
#include "foundation/preferences/preferences.h"

#include "foundation/preferences/preference_secrets.h"
#include "foundation/preferences/preference_store.h"

#include "preference_test_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using marlo::test::PreferenceTestHome;
using marlo::test::ReadFileBytes;
using marlo::test::WriteFileBytes;

namespace {

// An empty domain name selects the same default domain that the preferences use and that a store
// opens when given no name.
std::filesystem::path DomainFile()
{
    return CZM_PreferenceStore::DomainFile({});
}

// A domain as an earlier run left it, written the way the store writes its file.
void WriteDomain(std::string_view keys)
{
    // No store has run yet in these tests, so the folder may not exist and has to be made first.
    std::filesystem::create_directories(DomainFile().parent_path());
    // A failing assertion returns from this helper only, which is why it must return void; the
    // calling test would go on.
    ASSERT_TRUE(WriteFileBytes(DomainFile(), "[General]\n" + std::string(keys)));
}

// Fields other than the name and width keep their defaults, so layouts made here differ only where
// a test says so.
std::unique_ptr<CZM_WorkspaceLayout> Layout(std::string_view name, std::int32_t matWidth)
{
    auto layout = std::make_unique<CZM_WorkspaceLayout>();
    layout->name = CZM_String(name);
    layout->matWidth = matWidth;
    return layout;
}

// A section with one text value under one key, used to see whether the preferences pass their open
// store on to attached sections. Two objects given the same key act as one section in two runs.
class RecordingSection : public CZM_PreferenceSection {
public:
    explicit RecordingSection(std::string key)
        : key_(std::move(key))
    { }
    // The flag takes the result of the read, so it is true only if the call happened and the key
    // was there.
    void LoadPrefs(CZM_PreferenceStore& store) override { loaded = store.GetString(key_, value); }
    void SavePrefs(CZM_PreferenceStore& store) override { store.SetString(key_, value.str()); }

    bool loaded = false;
    CZM_String value;

private:
    std::string key_;
};

}  // namespace

TEST(PreferencesTest, AnEmptyDomainGivesDefaultsAndRecordsWhereTheProgramLives)
{
    PreferenceTestHome home;
    CZM_Preferences preferences;
    ASSERT_TRUE(preferences.Load());
    const CZM_Preferences defaults;
    // The casts narrow the comparison to the settings in the base class; paths, lists and secrets
    // are checked one by one.
    EXPECT_EQ(static_cast<const CZM_PreferenceSettings&>(preferences),
              static_cast<const CZM_PreferenceSettings&>(defaults));
    EXPECT_TRUE(preferences.firstRun);
    EXPECT_EQ(preferences.lastMatWidth, 1200);
    EXPECT_EQ(preferences.exportBackgroundColor, 0xFFFFFFFFU);
    EXPECT_TRUE(std::filesystem::is_directory(home / "Documents/Vel Mara"));
    EXPECT_TRUE(std::filesystem::is_directory(home / "data/VelMara"));
    struct stat info { };
    // The data folder is closed to other users.
    ASSERT_EQ(stat((home / "data/VelMara").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    EXPECT_TRUE(preferences.importFolder.IsFolder());
    EXPECT_EQ(preferences.userLibraryFolder.GetText(), (home / "data/VelMara/Library").native());
    EXPECT_EQ(preferences.myProjectsFolder.GetText(), (home / "Documents/Vel Mara/My Projects").native());

    // No Save has been called, so the keys found here were written by Load itself.
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open());
    CZM_String stored;
    EXPECT_TRUE(store.GetString("app_path", stored));
    EXPECT_EQ(stored.str(), preferences.applicationPath.GetText());
    EXPECT_TRUE(store.GetString("import_path", stored));
    EXPECT_EQ(stored.str(), preferences.importFolder.GetText());
}

TEST(PreferencesTest, EverythingSurvivesARestart)
{
    PreferenceTestHome home;
    ASSERT_TRUE(WriteFileBytes(home / "recent.drelm4", "project"));
    {
        CZM_Preferences preferences;
        // Values such as this one and the mat width of 2400 differ from the defaults, so a setting
        // that was never stored cannot pass by accident.
        preferences.firstRun = false;
        preferences.showGrid = false;
        preferences.toolSubmenuDelay = 250;
        preferences.gridDistance = 2.5;
        preferences.gripMode = GripMode::Advanced;
        preferences.snapGuides = true;
        preferences.lastMatWidth = 2400;
        preferences.lastMaterialHeight = 11500;
        preferences.lastMatUnits = MatUnits::Centimetre;
        // Letters outside ASCII and a comma check that the text is neither re-encoded nor split at
        // the comma.
        preferences.lastMatCustom = CZM_String("Große Matte, 30 × 60");
        // Window positions may be negative, so the sign has to survive.
        preferences.previewWindowX = -20;
        preferences.traceMode = TraceMode::ColourSeparated;
        preferences.dropperSample = DropperSample::Stroke;
        preferences.fxAutoUpdate = true;
        preferences.fxWrapperBottomDiameter = 1.75;
        preferences.svgDpiIndex = 2;
        // The top bit is set, which puts the value above the signed 32-bit range; all 32 bits have
        // to come back.
        preferences.exportDropShadowColor = 0x80112233;
        preferences.serverAsksPassword = true;
        preferences.currentWorkspace = 101;
        preferences.languageCode = CZM_String("DE");
        preferences.serverPassword = CZM_String("wifi pass");
        preferences.shareUserName = CZM_String("ana");
        preferences.shareToken = CZM_String("t0k3n");
        preferences.AddFavouriteFont("Liberation Sans");
        preferences.AddFavouriteFont("DejaVu Serif");
        preferences.recentProjects.Add(CZM_FilePath((home / "recent.drelm4").native()));
        auto layout = Layout("Narrow", 850);
        layout->matOrientation = MatOrientation::Horizontal;
        layout->mainFrame = {10, 20, 1300, 700};
        layout->mainMaximised = true;
        // The two lists are read in pairs by index: section 3 is 120 high and section 1 is 300
        // high. The ids are out of numeric order on purpose, since the order itself is stored.
        layout->sectionIds = {3, 1};
        layout->sectionHeights = {120, 300};
        ASSERT_TRUE(preferences.AddWorkspaceLayout(std::move(layout)));
        preferences.AddWorkspaceLayout(Layout("Wide", 2400));
        preferences.userArtworkFolder.SetPath((home / "art").native());
        ASSERT_TRUE(preferences.Save());

        CZM_Preferences restarted;
        ASSERT_TRUE(restarted.Load());
        EXPECT_EQ(static_cast<const CZM_PreferenceSettings&>(restarted),
                  static_cast<const CZM_PreferenceSettings&>(preferences));
        EXPECT_EQ(restarted.languageCode.str(), "DE");
        EXPECT_EQ(restarted.serverPassword.str(), "wifi pass");
        EXPECT_EQ(restarted.shareUserName.str(), "ana");
        EXPECT_EQ(restarted.shareToken.str(), "t0k3n");
        EXPECT_EQ(restarted.favouriteFonts, preferences.favouriteFonts);
        ASSERT_EQ(restarted.recentProjects.GetCount(), 1U);
        EXPECT_EQ(restarted.recentProjects.GetAt(0)->GetText(), (home / "recent.drelm4").native());
        ASSERT_EQ(restarted.workspaceLayouts.size(), 2U);
        // Both sides are dereferenced so that the contents are compared; the pointers belong to
        // different objects and would never be equal.
        EXPECT_EQ(*restarted.workspaceLayouts[0], *preferences.workspaceLayouts[0]);
        EXPECT_EQ(*restarted.workspaceLayouts[1], *preferences.workspaceLayouts[1]);
        EXPECT_EQ(restarted.userArtworkFolder.GetText(), (home / "art").native());
    }
}

TEST(PreferencesTest, StoredValuesFromEarlierVersionsAreReadAsBefore)
{
    PreferenceTestHome home;
    // Index 1 is absent both from the fonts and from the layouts, because the two lists treat a
    // gap differently.
    WriteDomain("last_mat_x=24\nlast_mat_y=12\n"
                "fx_auto_update_preview=true\n"
                "grip_mode=expert\n"
                "trace_m=outline\n"
                "dropper_sample=f\n"
                "svg_dpi=7\n"
                "snap_grid=true\n"
                "favorite_fonts=3\nfavfont0=A\nfavfont2=C\n"
                "total_workspaces=3\n"
                "w0_id=0\nw0_name=Old\nw0_matW=12.34\nw0_matH=9\nw0_mainx=5\n"
                "w2_id=2\nw2_name=Lost\n");
    CZM_Preferences preferences;
    // Both modes start away from their usual values, so it can be seen whether an unknown text
    // leaves a field alone or resets it.
    preferences.gripMode = GripMode::Advanced;
    preferences.traceMode = TraceMode::Colour;
    ASSERT_TRUE(preferences.Load());
    // The older key holds whole units and the field holds hundredths: 24 x 100 = 2400.
    EXPECT_EQ(preferences.lastMatWidth, 2400);
    EXPECT_EQ(preferences.lastMatHeight, 1200);
    EXPECT_TRUE(preferences.fxAutoUpdate);
    EXPECT_EQ(preferences.gripMode, GripMode::Advanced);  // an unknown text leaves the field
    EXPECT_EQ(preferences.traceMode, TraceMode::SingleColour);  // except for the trace mode
    EXPECT_EQ(preferences.dropperSample, DropperSample::Fill);
    // The stored index 7 lies outside the table of resolutions and falls back to 72.
    EXPECT_EQ(preferences.GetSvgImportResolution(), 72);
    EXPECT_TRUE(preferences.snapGrid);
    // The missing font at index 1 is skipped and reading goes on to index 2, unlike the layouts
    // below.
    EXPECT_EQ(preferences.favouriteFonts, (std::vector<CZM_String> {CZM_String("A"), CZM_String("C")}));
    ASSERT_EQ(preferences.workspaceLayouts.size(), 1U);  // the list ends at the first missing layout
    const CZM_WorkspaceLayout& layout = *preferences.workspaceLayouts[0];
    EXPECT_EQ(layout.name.str(), "Old");
    // Older layout sizes may have decimals: 12.34 x 100 = 1234.
    EXPECT_EQ(layout.matWidth, 1234);
    EXPECT_EQ(layout.matHeight, 900);
    // Only the x position was stored; the other three numbers are the frame's defaults, filled in
    // one by one.
    EXPECT_EQ(layout.mainFrame, (CZM_WindowFrame {5, 50, 400, 400}));
}

TEST(PreferencesTest, TodaysKeysWinOverOlderOnes)
{
    PreferenceTestHome home;
    // The newer size keys already hold hundredths, so 1500 is taken as it stands; the older 24
    // would have given 2400.
    WriteDomain("last_mat_x=24\nlast_mat_y=12\nlast_mat_xu=1500\nlast_mat_yu=1600\n"
                "fx_auto_update_preview=true\nfx_auto_update=false\n"
                "total_workspaces=1\nw0_id=0\nw0_matWU=1000\nw0_matHU=2000\nw0_matW=5\nw0_matH=5\n");
    CZM_Preferences preferences;
    ASSERT_TRUE(preferences.Load());
    EXPECT_EQ(preferences.lastMatWidth, 1500);
    EXPECT_EQ(preferences.lastMatHeight, 1600);
    // The newer key wins because it is present, even though its value is false. Combining the two
    // with "or" would wrongly give true.
    EXPECT_FALSE(preferences.fxAutoUpdate);
    ASSERT_EQ(preferences.workspaceLayouts.size(), 1U);
    EXPECT_EQ(preferences.workspaceLayouts[0]->matWidth, 1000);
    EXPECT_EQ(preferences.workspaceLayouts[0]->matHeight, 2000);
}

TEST(PreferencesTest, NoSecretIsReadableInTheFiles)
{
    PreferenceTestHome home;
    // The reply contains a quoted "user", which the search below uses to detect an unsealed reply.
    const std::vector<std::uint8_t> reply
        = {'{', '"', 'u', 's', 'e', 'r', '"', ':', '"', 'a', 'n', 'a', '"', '}'};
    {
        CZM_Preferences preferences;
        preferences.serverPassword = CZM_String("hunter2-wifi");
        ASSERT_TRUE(preferences.Save());
        ASSERT_TRUE(preferences.SetShareAccount("ana", "secret-token-77", reply));
    }
    // Read after the first preferences object is gone, so the text is what really stayed on disk.
    const std::string domain = ReadFileBytes(DomainFile());
    for (const char* secret : {"hunter2-wifi", "secret-token-77", "\"user\""}) {
        EXPECT_EQ(domain.find(secret), std::string::npos) << secret;
    }
    // The user name is stored as plain text; only the password, the token and the reply are
    // sealed.
    EXPECT_NE(domain.find("share_username=ana"), std::string::npos);
    struct stat info { };
    ASSERT_EQ(stat(CZM_PreferenceSecrets::DefaultKeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open());
    const auto sealedReply = store.GetData("user_ds");
    ASSERT_TRUE(sealedReply);
    // Secrets made without a path use the default key file, the same one the preferences sealed
    // with, so the reply opens outside the preferences too.
    EXPECT_EQ(CZM_PreferenceSecrets().Open(*sealedReply), reply);

    CZM_Preferences restarted;
    ASSERT_TRUE(restarted.Load());
    EXPECT_EQ(restarted.serverPassword.str(), "hunter2-wifi");
    EXPECT_EQ(restarted.shareToken.str(), "secret-token-77");
}

TEST(PreferencesTest, SecretsThatDoNotOpenStayEmpty)
{
    PreferenceTestHome home;
    {
        CZM_Preferences preferences;
        preferences.serverPassword = CZM_String("pw");
        preferences.shareToken = CZM_String("tk");
        ASSERT_TRUE(preferences.Save());
    }
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open());
        auto sealed = store.GetData("wi_val");
        ASSERT_TRUE(sealed);
        // Changing a single bit in the last byte is enough to make the sealed password unusable.
        sealed->back() ^= 1;
        // The change reaches the file when the block ends and the store's destructor writes it.
        store.SetData("wi_val", *sealed);
    }
    CZM_Preferences flipped;
    // A secret that cannot be opened does not fail the load; the field is simply empty.
    ASSERT_TRUE(flipped.Load());
    EXPECT_TRUE(flipped.serverPassword.IsEmpty());
    // Each secret is sealed on its own, so damage to the password leaves the token readable.
    EXPECT_EQ(flipped.shareToken.str(), "tk");

    // Another user's key (or a lost one) opens nothing.
    std::filesystem::remove(CZM_PreferenceSecrets::DefaultKeyFile());
    // The sealed token is still in the domain, but without its key it is as good as absent, and
    // loading still succeeds.
    CZM_Preferences keyless;
    ASSERT_TRUE(keyless.Load());
    EXPECT_TRUE(keyless.shareToken.IsEmpty());
}

TEST(PreferencesTest, ForgottenSecretsLeaveTheDomain)
{
    PreferenceTestHome home;
    const std::vector<std::uint8_t> reply = {1, 2, 3};
    CZM_Preferences preferences;
    preferences.serverPassword = CZM_String("pw");
    ASSERT_TRUE(preferences.SetShareAccount("ana", "tk", reply));
    ASSERT_TRUE(preferences.Save());

    preferences.serverPassword.Clear();
    // Saving an empty password removes its key; a sealed empty text left behind would still tell
    // that a password had been set.
    ASSERT_TRUE(preferences.Save());
    // Empty arguments sign the account out. No Save follows, so this call itself has to take the
    // keys out of the domain.
    ASSERT_TRUE(preferences.SetShareAccount("", "", {}));
    EXPECT_TRUE(preferences.shareUserName.IsEmpty());
    EXPECT_TRUE(preferences.shareToken.IsEmpty());

    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open());
    for (const char* key : {"wi_val", "stoken", "user_ds", "share_username"}) {
        EXPECT_FALSE(store.HasValue(key)) << key;
    }
}

// Two running copies start from one domain; each saves only what it changed, so neither save
// undoes the other's, whichever comes last. What both changed is the later save's.
TEST(PreferencesTest, ASaveKeepsWhatAnotherRunningCopySavedMeanwhile)
{
    PreferenceTestHome home;
    ASSERT_TRUE(WriteFileBytes(home / "a.mq4", "project"));
    CZM_Preferences first;
    CZM_Preferences second;
    RecordingSection firstSection("section_key");
    RecordingSection secondSection("section_key");
    // Both copies load before either one saves, so each holds the same starting point to compare
    // its later changes with.
    ASSERT_TRUE(first.Load());
    ASSERT_TRUE(second.Load());
    // Marks the section's present content as already known. Without this, the second copy's empty
    // section could count as a change and be written over the first copy's text.
    first.NoteSectionLoaded(firstSection);
    second.NoteSectionLoaded(secondSection);
    first.SetCustomMatSizesSection(&firstSection);
    second.SetCustomMatSizesSection(&secondSection);

    first.autoScaleMatToFitWindow = false;
    first.gridDistance = 2.5;
    first.serverPassword = CZM_String("first's");
    first.recentProjects.Add(CZM_FilePath((home / "a.mq4").native()));
    firstSection.value = CZM_String("first's");
    ASSERT_TRUE(first.Save());
    ASSERT_TRUE(second.Save()) << "a copy that changed nothing saves nothing and succeeds";

    // The second copy still has an empty password and no recent project in memory. As it did not
    // change them, its save must not clear what the first copy stored.
    second.showGrid = false;
    second.gridDistance = 4.0;
    ASSERT_TRUE(second.Save());
    // The first copy still has a grid distance of 2.5, but it saved that earlier. This save
    // carries only the snap guides, so the second copy's 4.0 stays.
    first.snapGuides = true;
    ASSERT_TRUE(first.Save());

    CZM_Preferences restarted;
    RecordingSection restartedSection("section_key");
    restarted.SetCustomMatSizesSection(&restartedSection);
    ASSERT_TRUE(restarted.Load());
    EXPECT_FALSE(restarted.autoScaleMatToFitWindow);
    EXPECT_FALSE(restarted.showGrid);
    EXPECT_TRUE(restarted.snapGuides);
    EXPECT_EQ(restarted.gridDistance, 4.0);
    EXPECT_EQ(restarted.serverPassword.str(), "first's");
    EXPECT_EQ(restartedSection.value.str(), "first's");
    ASSERT_EQ(restarted.recentProjects.GetCount(), 1U);
    EXPECT_EQ(restarted.recentProjects.GetAt(0)->GetText(), (home / "a.mq4").native());
}

// A damaged settings file is read as far as it goes and kept; the start tells it once, so the
// next save writes the settings whole, also when nothing changed.
TEST(PreferencesTest, ADamagedDomainIsToldOnceAndWrittenWholeAtTheNextSave)
{
    PreferenceTestHome home;
    const std::string damaged = "[General]\nshow_grid=false\nbroken line\n";
    // The helper adds the "[General]" line, which makes the file equal to the damaged text above.
    WriteDomain("show_grid=false\nbroken line\n");
    (void)CZM_PreferenceStore::TakeDamagedCopies();
    // The call above empties the process-wide list of damaged copies, so that earlier tests cannot
    // add to the list compared below.
    CZM_Preferences preferences;
    ASSERT_TRUE(preferences.Load());
    EXPECT_FALSE(preferences.showGrid);
    EXPECT_EQ(ReadFileBytes(CZM_PreferenceStore::DamagedCopyOf(DomainFile())), damaged);
    EXPECT_EQ(CZM_PreferenceStore::TakeDamagedCopies(),
              std::vector {CZM_PreferenceStore::DamagedCopyOf(DomainFile())});
    // Without this full write the broken line would stay in the file, and the next start would
    // report damage again.
    ASSERT_TRUE(preferences.Save());

    CZM_Preferences restarted;
    ASSERT_TRUE(restarted.Load());
    // The list was emptied when it was taken, so an empty result now shows that the rewritten file
    // was read without a new damaged copy.
    EXPECT_TRUE(CZM_PreferenceStore::TakeDamagedCopies().empty());
    EXPECT_FALSE(restarted.showGrid);
    EXPECT_EQ(restarted.gridDistance, preferences.gridDistance);
}

TEST(PreferencesTest, RemovedLayoutsStayRemoved)
{
    PreferenceTestHome home;
    CZM_Preferences preferences;
    for (const char* name : {"One", "Two", "Three"}) {
        preferences.AddWorkspaceLayout(Layout(name, 1200));
    }
    preferences.workspaceLayouts[0]->sectionIds = {1, 2, 3};
    preferences.workspaceLayouts[0]->sectionHeights = {10, 20, 30};
    ASSERT_TRUE(preferences.Save());

    // Taking out "Two" moves "Three" from index 2 to 1, so the next save has to write it under the
    // keys of position 1.
    ASSERT_TRUE(preferences.RemoveWorkspaceLayout(preferences.workspaceLayouts[1].get()));
    EXPECT_FALSE(preferences.RemoveWorkspaceLayout(nullptr));
    // Three sections shrink to one, so the stored keys for section positions 1 and 2 become stale.
    preferences.workspaceLayouts[0]->sectionIds = {7};
    preferences.workspaceLayouts[0]->sectionHeights = {70};
    preferences.workspaceLayouts[1]->matWidth = 999;
    ASSERT_TRUE(preferences.Save());

    CZM_Preferences restarted;
    ASSERT_TRUE(restarted.Load());
    ASSERT_EQ(restarted.workspaceLayouts.size(), 2U);
    EXPECT_EQ(restarted.workspaceLayouts[0]->sectionIds, std::vector<std::int32_t> {7});
    EXPECT_EQ(restarted.workspaceLayouts[1]->name.str(), "Three");
    EXPECT_EQ(restarted.workspaceLayouts[1]->matWidth, 999);
    const std::string domain = ReadFileBytes(DomainFile());
    // Keys beyond the new end are deleted, not just hidden by a smaller count; otherwise they
    // could reappear when the list grows again.
    EXPECT_EQ(domain.find("w2_"), std::string::npos);
    EXPECT_EQ(domain.find("w0_propi1"), std::string::npos);
}

TEST(PreferencesTest, UnpairedSectionListsKeepTheStoredSections)
{
    PreferenceTestHome home;
    CZM_Preferences preferences;
    preferences.AddWorkspaceLayout(Layout("One", 1200));
    preferences.workspaceLayouts[0]->sectionIds = {4, 5};
    preferences.workspaceLayouts[0]->sectionHeights = {40, 50};
    ASSERT_TRUE(preferences.Save());
    // Two ids now face one height, so the lists can no longer be paired. The save still succeeds
    // but leaves the stored sections alone, and the earlier pairs 4/40 and 5/50 come back.
    preferences.workspaceLayouts[0]->sectionHeights = {40};
    ASSERT_TRUE(preferences.Save());

    CZM_Preferences restarted;
    ASSERT_TRUE(restarted.Load());
    ASSERT_EQ(restarted.workspaceLayouts.size(), 1U);
    EXPECT_EQ(restarted.workspaceLayouts[0]->sectionIds, (std::vector<std::int32_t> {4, 5}));
    EXPECT_EQ(restarted.workspaceLayouts[0]->sectionHeights, (std::vector<std::int32_t> {40, 50}));
}

TEST(PreferencesTest, LayoutsAreFoundByNameAndReplacedInPlace)
{
    PreferenceTestHome home;
    CZM_Preferences preferences;
    EXPECT_FALSE(preferences.AddWorkspaceLayout(nullptr));
    ASSERT_TRUE(preferences.AddWorkspaceLayout(Layout("Compact", 1200)));
    ASSERT_TRUE(preferences.AddWorkspaceLayout(Layout("Second", 1200)));
    EXPECT_EQ(preferences.currentWorkspace, 101);
    // A value set by hand, to show that replacing a layout does not select another one the way
    // adding may.
    preferences.currentWorkspace = 1;

    // Names match without regard to letter case, so this replaces "Second" at index 1 and the list
    // does not grow.
    ASSERT_TRUE(preferences.AddWorkspaceLayout(Layout("SECOND", 3000)));
    EXPECT_EQ(preferences.workspaceLayouts.size(), 2U);
    EXPECT_EQ(preferences.currentWorkspace, 1);
    EXPECT_EQ(preferences.FindWorkspaceLayout("second")->matWidth, 3000);
    EXPECT_EQ(preferences.FindWorkspaceLayout("none"), nullptr);
    EXPECT_EQ(preferences.GetWorkspaceLayout(1), preferences.workspaceLayouts[1].get());
    // Indices outside the list give null, both below zero and at the size itself.
    EXPECT_EQ(preferences.GetWorkspaceLayout(-1), nullptr);
    EXPECT_EQ(preferences.GetWorkspaceLayout(2), nullptr);
}

TEST(PreferencesTest, SectionsLoadAndSaveWithTheOpenDomain)
{
    PreferenceTestHome home;
    RecordingSection mats("custom_mat_sz");
    RecordingSection cutters("cutter_current");
    {
        CZM_Preferences preferences;
        // The preferences receive plain pointers to locals; they do not own the sections.
        preferences.SetCustomMatSizesSection(&mats);
        preferences.SetCutterRegistrySection(&cutters);
        mats.value = CZM_String("2");
        cutters.value = CZM_String("Model X");
        ASSERT_TRUE(preferences.Save());
    }
    // Fresh sections start empty, so the values checked below can only have come through the
    // store.
    RecordingSection loadedMats("custom_mat_sz");
    RecordingSection loadedCutters("cutter_current");
    CZM_Preferences preferences;
    preferences.SetCustomMatSizesSection(&loadedMats);
    preferences.SetCutterRegistrySection(&loadedCutters);
    ASSERT_TRUE(preferences.Load());
    EXPECT_TRUE(loadedMats.loaded);
    EXPECT_EQ(loadedMats.value.str(), "2");
    EXPECT_EQ(loadedCutters.value.str(), "Model X");
}

TEST(PreferencesTest, DefaultsResetWhatTheyOwn)
{
    PreferenceTestHome home;
    ASSERT_TRUE(WriteFileBytes(home / "a", "x"));
    CZM_Preferences preferences;
    preferences.showRulers = false;
    preferences.languageCode = CZM_String("FR");
    preferences.serverPassword = CZM_String("pw");
    preferences.AddFavouriteFont("A");
    preferences.AddWorkspaceLayout(Layout("One", 1200));
    preferences.recentProjects.Add(CZM_FilePath((home / "a").native()));
    // Resets the settings, the password and the fonts, but keeps the language, the layouts and the
    // recent projects.
    preferences.SetDefaults();
    EXPECT_TRUE(preferences.showRulers);
    EXPECT_TRUE(preferences.serverPassword.IsEmpty());
    EXPECT_TRUE(preferences.favouriteFonts.empty());
    EXPECT_EQ(preferences.languageCode.str(), "FR");
    EXPECT_EQ(preferences.workspaceLayouts.size(), 1U);
    EXPECT_EQ(preferences.recentProjects.GetCount(), 1U);
    // Goes one step further than the call above and empties the recent projects as well.
    preferences.ResetToDefaults();
    EXPECT_EQ(preferences.recentProjects.GetCount(), 0U);
    // The layouts go only here; this is the call that empties that list.
    preferences.FreeLists();
    EXPECT_TRUE(preferences.workspaceLayouts.empty());
}

TEST(PreferencesTest, GridSpacingAndImportResolution)
{
    PreferenceTestHome home;
    CZM_Preferences preferences;
    EXPECT_DOUBLE_EQ(preferences.GetGridSpacing(), 1.0);
    // Zero subdivisions must not lead to a division by zero; the spacing becomes 6.0, the
    // undivided distance.
    preferences.gridSubdivisions = 0;
    EXPECT_DOUBLE_EQ(preferences.GetGridSpacing(), 6.0);
    // Indices 0 to 4 each have a resolution. 5 and -1 lie just outside on either side and give 72,
    // the same as index 0.
    for (auto [index, resolution] :
         {std::pair {0, 72}, {1, 90}, {2, 96}, {3, 100}, {4, 300}, {5, 72}, {-1, 72}}) {
        preferences.svgDpiIndex = index;
        EXPECT_EQ(preferences.GetSvgImportResolution(), resolution) << index;
    }
}

TEST(PreferencesTest, LanguageComesFromTheDomainOrTheInstallersFile)
{
    PreferenceTestHome home;
    struct Case {
        std::string_view content;
        std::string_view code;
    };
    // The code is the text before a semicolon, at most four characters, in capitals: "de;Deutsch"
    // gives DE and "espanol" gives ESPA.
    for (const Case& c :
         {Case {"de;Deutsch", "DE"}, Case {"espanol", "ESPA"}, Case {"fr", "FR"}, Case {"", ""}}) {
        const auto file = home / "language.txt";
        ASSERT_TRUE(WriteFileBytes(file, c.content));
        CZM_Preferences preferences;
        // The placeholder shows that an empty file still counts as read and replaces the code with
        // an empty one.
        preferences.languageCode = CZM_String("XX");
        EXPECT_TRUE(preferences.ReadLanguageFile(CZM_FilePath(file.native())));
        EXPECT_EQ(preferences.languageCode.str(), c.code) << c.content;
        // Reading uses the file up, so the installer's choice is applied once and cannot override
        // a later one.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    CZM_Preferences preferences;
    EXPECT_FALSE(preferences.ReadLanguageFile(CZM_FilePath((home / "missing").native())));

    WriteDomain("lang_code=NL\n");
    // Reads the language by itself, without a full Load before it.
    EXPECT_TRUE(preferences.LoadLanguageCode());
    EXPECT_EQ(preferences.languageCode.str(), "NL");
}

TEST(PreferencesTest, HelpPagesFallBackToEnglish)
{
    PreferenceTestHome home;
    // Only the French page exists. "cut.html" is deliberately absent, so the cases that expect it
    // show that the fallback path is returned without checking for the file.
    ASSERT_TRUE(WriteFileBytes(home / "cut_FR.html", "<p>"));
    const CZM_FilePath folder(home.path().native() + "/");
    CZM_Preferences preferences;
    struct Case {
        const char* code;
        std::filesystem::path expected;
    };
    // DE has no page of its own, while EN and an empty code are the plain name to begin with; all
    // three end at the page without a suffix.
    for (const Case& c : {Case {"FR", home / "cut_FR.html"}, Case {"DE", home / "cut.html"},
                          Case {"EN", home / "cut.html"}, Case {"", home / "cut.html"}}) {
        preferences.languageCode = CZM_String(c.code);
        CZM_FilePath page;
        GetLocalizedHelpPage(preferences, "cut", folder, page);
        EXPECT_EQ(page.GetText(), c.expected.native()) << c.code;
    }
}
