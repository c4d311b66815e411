/*
 * Checks the preset list without any dialog: the built-in entries, loading from a folder, lookup
 * by name and serial, file naming, and the registry that maps keys to lists. The tests that load
 * presets use their own list and temporary folder, while the registry is shared by the whole
 * process.
 */
#include "properties/appearance/talvo_gradient_preset_list.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts a semicolon after each name, so a single string comparison covers content, count and order.
std::string Names(const CZM_TalvoGradientPresetList& list)
{
    std::string names;
    for (int i = 0; i < list.GetCount(); ++i) {
        names += std::string(std::string_view(list.GetAt(i)->GetName())) + ";";
    }
    return names;
}

// Returns void because a fatal GoogleTest assertion can only be used in a function that does.
void SaveGradient(const std::filesystem::path& path, std::string_view name, std::uint32_t color)
{
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(color, 1.0f, 0xFFFFFFFF, 1.0f);
    gradient.SetName(CZM_String(name));
    ASSERT_TRUE(gradient.SaveFile(path));
}

}  // namespace

TEST(GradientPresetList, AFreshFolderShowsTheTwoBuiltInsAndTheirNamesStayFree)
{
    marlo::test::TempDir folder;
    CZM_TalvoGradientPresetList list(7);
    list.Reset();
    EXPECT_EQ(list.LoadFolder(folder.path()), 0);
    EXPECT_EQ(Names(list), "BW Linear;BW Radial;");
    EXPECT_EQ(list.GetCurrent(), list.GetAt(0));
    EXPECT_TRUE(list.GetAt(0)->IsBuiltIn());
    EXPECT_EQ(list.GetAt(1)->GetType(), CZM_GradientType::Radial);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    // The built-in is in the list, yet its name counts as free, so a user preset may carry it too.
    EXPECT_TRUE(list.IsNameFree("bw linear"));
    EXPECT_FALSE(list.RemoveById(-12345));
}

TEST(GradientPresetList, LoadsGradFilesOfAnyCaseInNameOrderAndSkipsTheRest)
{
    marlo::test::TempDir folder;
    // Written before a.grad, so Sea coming ahead of Sunset below cannot be the order of creation.
    SaveGradient(folder.path() / "b.GRAD", "Sunset", 0xFF0000FF);
    SaveGradient(folder.path() / "a.grad", "Sea", 0xFFFF0000);
    SaveGradient(folder.path() / "c.grad.bak", "Old", 0xFF00FF00);
    // Well-formed XML but without a stop, so it is skipped just like the file that does not parse.
    ASSERT_TRUE(
        marlo::test::WriteFileBytes(folder.path() / "d.grad", "<gradient name=\"Empty\" type=\"0\"/>"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder.path() / "e.grad", "not xml at all"));

    CZM_TalvoGradientPresetList list(7);
    list.Reset();
    EXPECT_EQ(list.LoadFolder(folder.path()), 2);
    EXPECT_EQ(Names(list), "BW Linear;BW Radial;Sea;Sunset;");
    EXPECT_FALSE(list.GetAt(2)->IsBuiltIn());
    EXPECT_FALSE(list.IsNameFree("SUNSET"));

    // The serial stays with its preset, whereas indexes shift on removal: Sunset moves from 3 to
    // 2.
    const int serial = list.GetAt(2)->GetSerial();
    EXPECT_NE(serial, list.GetAt(3)->GetSerial());
    EXPECT_TRUE(list.RemoveById(serial));
    EXPECT_EQ(Names(list), "BW Linear;BW Radial;Sunset;");
}

TEST(GradientPresetList, PresetFilesKeepTheWholeNameAndStayInTheFolder)
{
    const std::filesystem::path folder = "/home/u/Gradients";
    EXPECT_EQ(CZM_TalvoGradientPresetList::PresetFile(folder, "my.blue"), folder / "my.blue.grad");
    EXPECT_NE(CZM_TalvoGradientPresetList::PresetFile(folder, "my.blue"),
              CZM_TalvoGradientPresetList::PresetFile(folder, "my.red"));
    // Separators of either kind, the two special folder names, an empty name and a control
    // character are refused. Dots alone do no harm, so \"..dots\" passes below.
    for (const char* bad : {"../x", "a/b", "a\\b", "..", ".", "", "tab\there"}) {
        EXPECT_FALSE(CZM_TalvoGradientPresetList::IsFileSafeName(bad)) << bad;
    }
    for (const char* good : {"Sunset", "my.blue", "Été 2026", "..dots"}) {
        EXPECT_TRUE(CZM_TalvoGradientPresetList::IsFileSafeName(good)) << good;
    }
}

TEST(GradientPresetList, RegistryKeepsOneListPerKey)
{
    // Lists last as long as the program: a repeated run takes keys none holds yet.
    int key = 4242;
    // Both keys must be unused, because the last check needs key + 1 to have no list. If 4242 is
    // held from an earlier round, the next pair tried is 4244 and 4245.
    while (FindGradientPresetList(key) != nullptr || FindGradientPresetList(key + 1) != nullptr)
        key += 2;
    CZM_TalvoGradientPresetList* list = CreateGradientPresetList(key);
    ASSERT_NE(list, nullptr);
    // A second creation under the same key gives null and leaves the first list in place.
    EXPECT_EQ(CreateGradientPresetList(key), nullptr);
    EXPECT_EQ(FindGradientPresetList(key), list);
    EXPECT_EQ(FindGradientPresetList(key + 1), nullptr);
}
