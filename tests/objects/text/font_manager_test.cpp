/*
 * Checks how the font manager fills its font lists and answers lookups by name, by position and by
 * font. Fonts reach the main list from folders, lists of files or the installed system fonts; the
 * favourite, recent and in-use lists are fed one font at a time, and each has its own rule for
 * repeats, order and size. Most expectations compare names, using small font files made in
 * temporary folders or fonts that have a name and nothing else. The system-font tests depend on
 * what fontconfig finds on the machine.
 */
#include "objects/text/font_context.h"
#include "objects/text/font_manager.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <thread>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::TempDir;

// Keeps the order of the list, so comparing the result with a vector checks order, count and
// spelling at once.
std::vector<std::string> Names(const CZM_TalvoFontManager& manager, FontListKind kind)
{
    std::vector<std::string> names;
    for (const auto& font : manager.GetFontList(kind))
        names.emplace_back(font->GetName().str());
    return names;
}

// The font has a name but no file or system face behind it. That is enough for the favourite,
// recent and in-use lists, whose tests tell fonts apart by name.
std::unique_ptr<CZM_TalvoFont> NamedFont(std::string_view name)
{
    auto font = std::make_unique<CZM_TalvoFont>();
    font->SetName(name);
    return font;
}

// Opens every design file as a font of the file's stem.
class DesignFontContext : public CZM_TalvoFontContext {
public:
    // No payload is offered, because the folder test reads the name and kind of a design font and
    // never its face.
    std::optional<std::vector<std::uint8_t>> LoadFontPayload(const std::filesystem::path&) override
    {
        return std::nullopt;
    }
    std::unique_ptr<CZM_TalvoFont> OpenFontDesign(const std::filesystem::path& path) override
    {
        auto font = std::make_unique<CZM_TalvoFont>();
        if (!font->SetFromDesignFile(path))
            return nullptr;
        // The name is set last, from the file name without its extension: "Alpha Design.talvofont"
        // is listed as "Alpha Design".
        font->SetName(path.stem().string());
        return font;
    }
};

TEST(FontManager, FolderFontsAreSortedIgnoringCaseAndRepeatedNamesDropped)
{
    TempDir one;
    TempDir two;
    ASSERT_FALSE(MakeTestFont(one.path(), "a.ttf", "Zeta").empty());
    ASSERT_FALSE(MakeTestFont(one.path(), "b.TTF", "marlo").empty());
    ASSERT_FALSE(MakeTestFont(one.path(), "c.otf", "Marlo").empty());
    ASSERT_FALSE(MakeTestFont(one.path(), "d.OPF", "Stroke").empty());
    // One file has a font's extension but no font inside, the other has a foreign extension.
    // Neither may reach the list, and neither may turn the result of the whole folder load into a
    // failure.
    ASSERT_TRUE(marlo::test::WriteFileBytes(one / "broken.ttf", "no font"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(one / "notes.txt", "ignored"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(one / "Alpha Design.talvofont", "design"));
    // Named pipes named like fonts are passed over: opening one would wait for ever.
    for (const char* pipe : {"pipe.ttf", "Pipe Design.talvofont"})
        ASSERT_EQ(::mkfifo((one / pipe).c_str(), 0600), 0);
    ASSERT_FALSE(MakeTestFont(two.path(), "again.ttf", "Marlo").empty());

    CZM_TalvoFontManager manager;
    DesignFontContext context;
    ASSERT_TRUE(manager.LoadFolderFonts(one.path(), &context, FontLoad::Replace));
    EXPECT_EQ(CZM_TalvoFontManager::GetCurrent(), &manager);
    // Append keeps the five fonts of the first folder and adds a sixth, whose name repeats one of
    // them.
    ASSERT_TRUE(manager.LoadFolderFonts(two.path(), &context, FontLoad::Append));
    manager.SortAndRemoveDuplicates();

    // The two "Marlo Regular" files of two folders leave one entry; "marlo Regular" differs in
    // case and stays beside it. The order of those two is the sort's.
    std::vector<std::string> names = Names(manager, FontListKind::All);
    // Six fonts were loaded (Zeta, marlo, Marlo, Stroke, the design and the second Marlo) and one
    // exact repeat goes, which leaves five.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "Alpha Design");
    EXPECT_EQ(strcasecmp(names[1].c_str(), "Marlo Regular"), 0);
    EXPECT_EQ(strcasecmp(names[2].c_str(), "Marlo Regular"), 0);
    // The two checks above ignore case and would also pass for one spelling listed twice; this one
    // shows that both spellings survived.
    EXPECT_NE(names[1], names[2]);
    EXPECT_EQ(names[3], "Stroke Regular");
    EXPECT_EQ(names[4], "Zeta Regular");
    // The file was called "d.OPF", so the single-stroke extension has to be recognised in capitals
    // too.
    EXPECT_TRUE(manager.FindByName("Stroke Regular", FontListKind::All)->IsOutlineOnly());
    EXPECT_EQ(manager.FindByName("Alpha Design", FontListKind::All)->GetKind(), FontKind::DesignFile);

    // A null context is enough here because the second folder holds no design file. Replace must
    // drop the five earlier entries, leaving one name.
    ASSERT_TRUE(manager.LoadFolderFonts(two.path(), nullptr, FontLoad::Replace));
    EXPECT_EQ(Names(manager, FontListKind::All), std::vector<std::string> {"Marlo Regular"});
}

TEST(FontManager, LoadFontFilesSkipsUnreadableFilesAndKeepsOneOfEachName)
{
    TempDir dir;
    const std::vector<std::filesystem::path> paths
        = {MakeTestFont(dir.path(), "b.ttf", "Beta"), dir / "missing.ttf", dir / "pipe.ttf",
           MakeTestFont(dir.path(), "a.ttf", "Alpha"), MakeTestFont(dir.path(), "a2.ttf", "Alpha")};
    // The pipe is made after its path went into the list but before the load, so the loader meets
    // an existing file that would block a plain open. "missing.ttf" is never created.
    ASSERT_EQ(::mkfifo((dir / "pipe.ttf").c_str(), 0600), 0);
    CZM_TalvoFontManager manager;
    ASSERT_TRUE(manager.LoadFontFiles(paths, FontLoad::Replace));
    // SortAndRemoveDuplicates is not called in this test: the load itself must sort the list and
    // merge the two Alpha files. Five paths give two entries, and the two unusable paths do not
    // make the load fail.
    EXPECT_EQ(Names(manager, FontListKind::All),
              (std::vector<std::string> {"Alpha Regular", "Beta Regular"}));
}

TEST(FontManager, SystemFontsAreListedByFullNameWithoutHiddenFonts)
{
    CZM_TalvoFontManager manager;
    ASSERT_TRUE(manager.LoadSystemFonts(FontLoad::Replace));
    manager.SortAndRemoveDuplicates();
    const std::vector<std::string> names = Names(manager, FontListKind::All);
    ASSERT_GT(names.size(), 10u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].starts_with('.'));
        if (i > 0) {
            // Neighbours may tie when case is ignored, as two spellings of one name do, but they
            // may not be exactly equal.
            EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0);
            EXPECT_NE(names[i - 1], names[i]);
        }
    }
    // Every name is one the system's font list reports for an installed font.
    std::string listed;
    // A font can report several full names, joined by commas on one line, so each line is split
    // and the parts collected in a set. The manager may list a font under whichever of them it
    // picked.
    ASSERT_EQ(marlo::test::RunProgram({"fc-list", "-f", "%{fullname}\n"}, &listed), 0);
    std::set<std::string> reported;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream values(line);
        for (std::string value; std::getline(values, value, ',');)
            reported.insert(value);
    }
    for (const std::string& name : names)
        EXPECT_TRUE(reported.count(name)) << name;

    const CZM_TalvoFont* sans = manager.FindByName("Liberation Sans", FontListKind::All);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->GetKind(), FontKind::System);
    // The system name is the PostScript name, without a space, while the lookup above used the
    // full name shown in the list.
    EXPECT_EQ(std::string_view(sans->GetSystemName()), "LiberationSans");
    // FindByName compares case, unlike Resolve, which accepts "liberation mono" in the next test.
    EXPECT_EQ(manager.FindByName("liberation sans", FontListKind::All), nullptr);
}

TEST(FontManager, NamesFromFilesResolveAsFontconfigBindsThemAndUnknownOnesToNothing)
{
    CZM_TalvoFontManager manager;
    ASSERT_TRUE(manager.LoadSystemFonts(FontLoad::Replace));
    manager.SortAndRemoveDuplicates();
    // Reduces the answer to one comparable string: "(none)" for no font, the family of the opened
    // face for a system font, and otherwise the font's own name.
    const auto family = [&](std::string_view name) -> std::string {
        const CZM_TalvoFont* font = manager.Resolve(name);
        if (font == nullptr)
            return "(none)";
        return font->GetSystemFace() != nullptr ? font->GetSystemFace()->GetFamily() : font->GetName().str();
    };
    // What fontconfig itself opens for a name it knows a stand-in for.
    const auto matched = [](const std::string& name) {
        std::string out;
        EXPECT_EQ(marlo::test::RunProgram({"fc-match", "-f", "%{family[0]}", name}, &out), 0);
        return out;
    };
    struct Case {
        const char* name;
        std::string family;
    };
    const Case cases[] = {
        {"Liberation Serif", "Liberation Serif"},
        {"liberation mono", "Liberation Mono"},  // case does not matter
        {"ArialMT", "Liberation Sans"},  // a PostScript name
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", matched("Times New Roman")},
        {"Courier New", matched("Courier New")},
        {"Marlo Nowhere Grotesk", "(none)"},  // fontconfig would fall back; the font is missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(family(c.name), c.family) << c.name;
}

TEST(FontManager, FavouritesHoldOneCopyPerNameSortedIgnoringCase)
{
    CZM_TalvoFontManager manager;
    const auto zeta = NamedFont("zeta");
    const auto alpha = NamedFont("Alpha");
    EXPECT_EQ(manager.AddFavourite(zeta.get()), 0);
    // Both additions answer 0, which is also where each font lands: zeta enters an empty list, and
    // Alpha sorts in front of it.
    EXPECT_EQ(manager.AddFavourite(alpha.get()), 0);
    EXPECT_EQ(manager.AddFavourite(alpha.get()), -1);
    EXPECT_EQ(manager.AddFavourite(nullptr), -1);
    EXPECT_EQ(Names(manager, FontListKind::Favourites), (std::vector<std::string> {"Alpha", "zeta"}));
    EXPECT_NE(manager.GetFontAt(0, FontListKind::Favourites), alpha.get());  // a copy

    // zeta stands at position 1, behind Alpha, and 1 is the answer. The caller's font is passed,
    // not the stored copy, so the entry has to be found by what the font is and not by its
    // address.
    EXPECT_EQ(manager.RemoveFavourite(*zeta), 1);
    EXPECT_EQ(manager.RemoveFavourite(*zeta), -1);
    EXPECT_EQ(manager.GetFontCount(FontListKind::Favourites), 1);
}

TEST(FontManager, RecentFontsAreNewestFirstAndCutBackBeforeEachAddition)
{
    CZM_TalvoFontManager manager;
    for (int i = 0; i < 25; ++i) {
        // The font dies at the end of each pass, so the names read after the loop must come from
        // copies that the manager owns.
        const auto font = NamedFont("Font " + std::to_string(i));
        const std::int32_t answer = manager.AddRecent(font.get());
        // The answer is the number of older entries kept: 0 to 20 for the first 21 fonts, then 20
        // each time, because the list is cut to 20 before the new font goes in.
        EXPECT_EQ(answer, std::min(i, 20)) << i;
    }
    EXPECT_EQ(manager.GetFontCount(FontListKind::Recent), 21);
    EXPECT_EQ(std::string_view(manager.GetFontAt(0, FontListKind::Recent)->GetName()), "Font 24");
    // With 21 places and "Font 24" at the front, the last place holds 24 - 20 = 4; fonts 0 to 3
    // have been dropped.
    EXPECT_EQ(std::string_view(manager.GetFontAt(20, FontListKind::Recent)->GetName()), "Font 4");
    EXPECT_EQ(manager.AddRecent(NamedFont("Font 24").get()), -1);
    // Position 21 is one past the end; positions outside the list give null on either side.
    EXPECT_EQ(manager.GetFontAt(21, FontListKind::Recent), nullptr);
    EXPECT_EQ(manager.GetFontAt(-1, FontListKind::Recent), nullptr);
}

TEST(FontManager, FontsInUseAreCountedPerNameAndLeaveAtTheLastRelease)
{
    CZM_TalvoFontManager manager;
    const auto serif = NamedFont("Serif");
    const auto sans = NamedFont("Sans");
    EXPECT_EQ(manager.AddToList2(serif.get()), 0);
    EXPECT_TRUE(manager.TakeUsedFontsChanged());
    // Taking the flag also clears it, so a second call without a change in between answers false.
    EXPECT_FALSE(manager.TakeUsedFontsChanged());
    // Here -1 means that the name was already listed, not that nothing happened: its use count
    // still rises from 1 to 2.
    EXPECT_EQ(manager.AddToList2(serif.get()), -1);
    EXPECT_FALSE(manager.TakeUsedFontsChanged());
    EXPECT_EQ(manager.GetUseCount("Serif"), 2);
    EXPECT_EQ(manager.AddToList2(sans.get()), 0);
    // Sans sorts before Serif and pushes it from position 0 to 1.
    EXPECT_EQ(manager.IndexOfName("Serif", FontListKind::InUse), 1);
    EXPECT_TRUE(manager.TakeUsedFontsChanged());

    // Lowers the count from 2 to 1. The entry stays and the changed flag is not raised, although
    // the answer is the same 1 as for the release that removes it.
    EXPECT_EQ(manager.ReleaseUsedFont(*serif), 1);
    EXPECT_EQ(manager.GetFontCount(FontListKind::InUse), 2);
    EXPECT_FALSE(manager.TakeUsedFontsChanged());
    EXPECT_EQ(manager.ReleaseUsedFont(*serif), 1);
    EXPECT_EQ(Names(manager, FontListKind::InUse), std::vector<std::string> {"Sans"});
    EXPECT_TRUE(manager.TakeUsedFontsChanged());
    EXPECT_EQ(manager.ReleaseUsedFont(*serif), -1);

    // Empties the list and forgets the counts at once, whatever the number of uses still held.
    manager.ClearUsedFonts();
    EXPECT_EQ(manager.GetFontCount(FontListKind::InUse), 0);
    EXPECT_EQ(manager.GetUseCount("Sans"), 0);
}

TEST(FontManager, LookupsCompareNamesExactlyAndUnknownKindsReadAllFonts)
{
    TempDir dir;
    CZM_TalvoFontManager manager;
    const std::vector<std::filesystem::path> paths = {MakeTestFont(dir.path(), "m.ttf", "Marlo")};
    ASSERT_TRUE(manager.LoadFontFiles(paths, FontLoad::Replace));
    // A value with no list of its own is read as the list of all fonts instead of failing.
    const auto unknown = static_cast<FontListKind>(7);
    EXPECT_EQ(manager.GetFontCount(unknown), 1);
    EXPECT_EQ(manager.IndexOfName("Marlo Regular", unknown), 0);
    EXPECT_EQ(manager.IndexOfName("marlo regular", FontListKind::All), -1);

    CZM_TalvoFont same;
    ASSERT_TRUE(same.SetFromFile(paths[0]));
    // Giving the font another name shows that the match below cannot rest on names.
    same.SetName("Renamed");
    EXPECT_EQ(manager.IndexOf(same, FontListKind::All), 0);  // file fonts compare by path
    EXPECT_EQ(manager.IndexOf(same, FontListKind::Favourites), -1);
}

// A project read on the import worker resolves its fonts while the window resolves those it paints.
TEST(FontManager, NamesResolvedOnSeveralThreadsAtOnceGiveTheFontsOneThreadGives)
{
    CZM_TalvoFontManager manager;
    ASSERT_TRUE(manager.LoadSystemFonts(FontLoad::Replace));
    const std::vector<std::string> names = Names(manager, FontListKind::All);
    ASSERT_GE(names.size(), 4u);
    std::atomic<int> mismatches = 0;
    for (int round = 0; round < 20; ++round) {
        // This runs on the main thread while no reader exists, since the previous round has joined
        // its threads.
        manager.SortAndRemoveDuplicates();  // forgets what Resolve answered, so the threads ask afresh
        std::vector<std::thread> readers;
        for (std::size_t t = 0; t < 4; ++t) {
            // The counter t is captured by value because the loop changes it while threads run.
            // The steps are 1, 3, 5 and 7; with ten names, step 3 visits 0, 3, 6, 9, 2 and so on.
            // A step that shares a factor with the count misses some names, but the thread with
            // step 1 visits them all.
            readers.emplace_back([&manager, &mismatches, &names, t] {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    // Each thread walks the names in its own order, so first asks meet.
                    const std::string& name = names[(i * (2 * t + 1)) % names.size()];
                    const CZM_TalvoFont* font = manager.Resolve(name);
                    if (font == nullptr || font->GetName().str() != name)
                        ++mismatches;
                }
            });
        }
        // A std::thread destroyed while still joinable ends the program, and the next round may
        // not rework the lists under a running reader.
        for (std::thread& reader : readers)
            reader.join();
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
