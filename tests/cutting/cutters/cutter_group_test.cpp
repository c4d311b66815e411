/*
 * Exercises the registry of cutter groups: a catalogue of known families and a cutter list that
 * refers to some of them. Groups are created and found by key through free functions, so the
 * fixture makes both before a test and deletes them after it. Where the list is used, the
 * catalogue is filled first, because the list takes pointers to catalogue entries, and stored or
 * initial lists are matched against the catalogue. Comparing pointers shows that both groups share
 * one family object.
 */
#include "cutting/cutters/cutter_group.h"

#include "cutting/cutters/cutter_cut_plugin.h"
#include "cutting/cutters/cutter_ostral.h"
#include "foundation/preferences/preference_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// A plug-in family named by its description, for ordering tests.
std::unique_ptr<CZM_TalvoCutter_CutPlugin> Plugin(const TempDir& dir, const std::string& name)
{
    // The name goes into the file name and, unescaped, into the XML, so callers must pass plain
    // names. The checks are EXPECT and not ASSERT because a fatal assertion cannot be used in a
    // function that returns a value.
    const auto path = dir / (name + ".xml");
    EXPECT_TRUE(WriteFileBytes(path, "<r><talvo_cut_plugin name=\"" + name + "\" model=\"m\" /></r>"));
    auto family = std::make_unique<CZM_TalvoCutter_CutPlugin>();
    EXPECT_TRUE(family->ReadPluginXml(path));
    return family;
}

std::vector<std::string> Names(const CZM_TalvoCutterGroup& group)
{
    std::vector<std::string> names;
    for (int i = 0; i < group.GetCount(); ++i) {
        names.push_back(group.GetCutterAt(i)->GetCompanyName());
    }
    return names;
}

/// The registry with a catalogue and a cutter list, released afterwards.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        catalogue = CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
        // Creating a group whose key is taken returns null, so a group left over from an earlier
        // test would be caught here. A fatal failure in SetUp also keeps the test body from
        // running with null pointers.
        ASSERT_NE(list, nullptr);
        ASSERT_NE(catalogue, nullptr);
    }
    void TearDown() override { DeleteCutterGroups(); }

    CZM_TalvoCutterGroup* list = nullptr;
    CZM_TalvoCutterGroup* catalogue = nullptr;
    TempDir dir;
};

}  // namespace

TEST_F(Registry, GroupsAreUniqueByKey)
{
    EXPECT_EQ(CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList), nullptr);
    EXPECT_EQ(FindCutterGroup(CZM_TalvoCutterGroup::kCutterList), list);
    EXPECT_EQ(FindCutterGroup(7), nullptr);
}

TEST_F(Registry, InsertsByCompanyNameOnceTwoAreListed)
{
    // The first two names are simply appended, giving b, a. From then on a name goes before the
    // first entry that sorts after it: c finds none and goes last, a2 stops at b and goes first.
    // The result is a2, b, a, c and not a fully sorted list.
    for (const char* name : {"b", "a", "c", "a2"}) {
        catalogue->InsertSorted(Plugin(dir, name));
    }
    EXPECT_EQ(Names(*catalogue), (std::vector<std::string> {"a2", "b", "a", "c"}));
    EXPECT_EQ(catalogue->GetCutterAt(-1), nullptr);
    EXPECT_EQ(catalogue->GetCutterAt(4), nullptr);

    CZM_TalvoCutter* b = catalogue->GetCutterAt(1);
    CZM_TalvoCutter* c = catalogue->GetCutterAt(3);
    EXPECT_TRUE(list->AddCutter(b));
    EXPECT_FALSE(list->AddCutter(b));
    EXPECT_TRUE(list->AddCutter(c));
    // This family is in the catalogue but not in the list, so it cannot become the list's current
    // cutter.
    EXPECT_FALSE(list->SetCurrentCutter(catalogue->GetCutterAt(0)));
    ASSERT_TRUE(list->SetCurrentCutter(c));
    // c moves from place 1 to place 0 when b leaves. The current cutter must follow the family and
    // not its old place.
    EXPECT_TRUE(list->RemoveCutter(b, false));
    EXPECT_EQ(list->GetCurrentCutter(), c);  // the first member left
    EXPECT_FALSE(list->RemoveCutter(b, false));
}

TEST_F(Registry, CutterListSurvivesTheStoreAndReferencesTheCatalogue)
{
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    catalogue->AddResellerCutters("marlo");
    catalogue->InsertSorted(Plugin(dir, "Acme"));
    ASSERT_EQ(catalogue->GetCount(), 2);
    CZM_TalvoCutter* ostral = catalogue->FindCutterByKey("ostral");
    CZM_TalvoCutter* acme = catalogue->FindCutterByKey("Acme");
    ASSERT_NE(ostral, nullptr);
    list->AddCutter(ostral);
    list->AddCutter(acme);
    list->SetCurrentCutter(acme);
    // Model 4 is selected for the save and reset to 0 before the load, so a load that restored the
    // model would show up in the last check.
    ostral->SetModelIndex(4);

    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open("test.marlo.CutterList"));
    ASSERT_TRUE(list->SaveCutterList(store));
    // The families are used again below, so clearing with false must empty the list without
    // destroying them.
    list->Clear(false);
    ostral->SetModelIndex(0);
    ASSERT_TRUE(list->LoadCutterList(store));
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCutterAt(0), ostral);
    EXPECT_EQ(list->GetCurrentCutter(), acme);
    EXPECT_EQ(ostral->GetModelIndex(), 0u);  // model texts select nothing
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(Registry, ResellerFamilyIsLeftOutOfBundlesThatShipTheirOwn)
{
    catalogue->AddResellerCutters("vantor");
    catalogue->AddResellerCutters("tessin");
    EXPECT_EQ(catalogue->GetCount(), 0);
}

TEST_F(Registry, InitialCutterListIsReadOnceAndDeleted)
{
    catalogue->AddResellerCutters("");
    const auto file = dir / "Init_Cutter.xml";
    ASSERT_TRUE(WriteFileBytes(file,
                               "<root><cutters><cutter company=\"nobody\" model=\"x\" />"
                               "<cutter company=\"ostral\" model=\"y\" /></cutters></root>"));
    // The unknown company is skipped, and the one family that is found becomes the current cutter.
    // The file is deleted once it is read, so the second call below finds nothing and returns
    // false.
    EXPECT_TRUE(list->ReadInitialCutterList(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetCurrentCutter(), catalogue->FindCutterByKey("ostral"));
    EXPECT_FALSE(list->ReadInitialCutterList(file));

    ASSERT_TRUE(WriteFileBytes(file, "<root><cutters><cutter company=\"nobody\" /></cutters></root>"));
    list->Clear(false);
    // The result tells whether a file was read, not whether a cutter was added: with no known
    // company in it, the call still returns true and the file is still deleted.
    EXPECT_TRUE(list->ReadInitialCutterList(file));
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Registry, PlugInFolderGivesOneFamilyPerReadableDescription)
{
    const auto folder = dir / "plugins";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(WriteFileBytes(folder / "one.XML", "<r><talvo_cut_plugin name=\"One\" /></r>"));
    // The same name twice gives two families, and the lookup by key returns the first. Equal names
    // also keep the expected list independent of the order in which the folder is read.
    ASSERT_TRUE(WriteFileBytes(folder / "two.xml", "<r><talvo_cut_plugin name=\"One\" /></r>"));
    // A description without the plug-in element is passed over, as is the file with another
    // extension below, and neither makes the whole load fail. The extension of the first file
    // shows that case does not matter.
    ASSERT_TRUE(WriteFileBytes(folder / "bad.xml", "<r><nothing /></r>"));
    ASSERT_TRUE(WriteFileBytes(folder / "notes.txt", "<r><talvo_cut_plugin name=\"Txt\" /></r>"));
    ASSERT_TRUE(catalogue->LoadCutPlugins(folder));
    EXPECT_EQ(Names(*catalogue), (std::vector<std::string> {"One", "One"}));
    EXPECT_EQ(catalogue->FindCutterByKey("One"), catalogue->GetCutterAt(0));
}

TEST_F(Registry, SavingTheListWritesEveryMembersSettingsFile)
{
    catalogue->AddResellerCutters("");
    list->AddCutter(catalogue->GetCutterAt(0));
    // The test neither loads nor changes the family, yet the save creates its file when the folder
    // holds none.
    ASSERT_TRUE(list->SavePrefs(dir.path()));
    EXPECT_TRUE(std::filesystem::exists(dir / "Ostral.dat"));
}
