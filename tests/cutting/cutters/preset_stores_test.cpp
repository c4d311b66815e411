/*
 * Exercises the blade and the material preset stores, and the tool records, saved copies and files
 * that depend on them. A store lists built-in presets first, then a custom preset, then user
 * presets in descending name order, and list indices run across that whole sequence. The store
 * owns its presets, while current presets and tool records are plain pointers to them, so a
 * removal has to redirect those pointers. The file tests use several store objects on one file to
 * act as restarts or as programs running side by side.
 */
#include "cutting/cutters/blade_preset_manager.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/xml_access.h"
#include "foundation/preferences/preference_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;

namespace {

using B = CZM_TalvoBladePreset;
using M = CZM_TalvoCutMaterialPreset;

// The flags say which of the two numbers the preset carries, and they are not worked out from the
// values, so a caller has to pass the ones that fit.
std::unique_ptr<B> Blade(std::string name, int offset, int overcut, std::uint32_t flags,
                         PresetKind kind = PresetKind::Cut)
{
    return std::make_unique<B>(std::move(name), offset, overcut, flags, kind);
}

std::unique_ptr<M> Material(std::string name, int speed, int pressure, PresetKind kind = PresetKind::Cut)
{
    return std::make_unique<M>(std::move(name), speed, pressure, kind);
}

void ExpectWellFormed(const std::filesystem::path& file)
{
    // Where xmllint is not installed the check is skipped and the calling test goes on.
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--noout", file.string()}), 0);
    }
}

}  // namespace

TEST(BladePresetStore, CombinedListPutsTheCustomCutPresetBetweenBuiltInAndUserPresets)
{
    CZM_TalvoBladePresetManager store("m");
    // Even an empty store lists the custom cut preset, so the first user preset always comes one
    // place after the number of built-in ones.
    EXPECT_EQ(store.GetPresetByListIndex(0)->name, "< Custom Cut Preset >");
    EXPECT_EQ(store.GetFirstUserIndex(), 1);

    ASSERT_TRUE(store.AddPreset(Blade("Blade", 12, 40, B::kHasOffset | B::kHasOvercut), true));
    ASSERT_TRUE(store.AddPreset(Blade("Pen", 0, 0, B::kHasOffset, PresetKind::Draw), false));
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        ASSERT_TRUE(store.AddUserPreset(Blade(name, 5, 0, B::kHasOffset)));
    }
    EXPECT_EQ(store.GetUserPreset(0)->name, "gamma");
    EXPECT_EQ(store.GetUserPreset(1)->name, "beta");
    EXPECT_EQ(store.GetUserPreset(2)->name, "Alpha");
    // The places are Blade 0, Pen 1, the custom cut preset 2, then gamma 3, beta 4 and Alpha 5.
    EXPECT_EQ(store.IndexOf(store.GetUserPreset(1)), 4);
    // An index outside the list, here 9 and then -1, selects the custom cut preset at place 2 and
    // does not fail.
    EXPECT_EQ(store.SetCurrentPresetByIndex(9), store.GetPresetByListIndex(2));
    EXPECT_EQ(store.SetCurrentPresetByIndex(-1)->name, "< Custom Cut Preset >");

    int index = -7;
    // The custom draw preset can be found by name although it has no place in the list. The index
    // that comes back, 3, is also where gamma stands, so it cannot be used to fetch this preset.
    EXPECT_EQ(store.FindByName("< Custom Draw Preset >", &index)->kind, PresetKind::Draw);
    EXPECT_EQ(index, 3);
    // The search ignores case, and the index it reports counts from the start of the whole list,
    // not from the first user preset.
    EXPECT_EQ(store.FindUserByName("ALPHA", &index)->name, "Alpha");
    EXPECT_EQ(index, 5);
}

TEST(BladePresetStore, MatchingComparesOnlyWhatTheProbeCarries)
{
    CZM_TalvoBladePresetManager store("m");
    // This preset holds its offset and overcut as indices, not as steps, and the flags keep the
    // two meanings apart.
    store.AddPreset(Blade("Fine", 3, 9, B::kOffsetIsIndex | B::kOvercutIsIndex), false);
    store.AddUserPreset(Blade("Mine", 12, 40, B::kHasOffset | B::kHasOvercut));
    int index = -1;

    // The probe carries only an offset index. Its overcut of 0 is not compared with the 9 in
    // "Fine", so the two match.
    B byIndex("", 3, 0, B::kOffsetIsIndex, PresetKind::Cut);
    EXPECT_EQ(store.FindMatching(&byIndex, &index)->name, "Fine");
    EXPECT_EQ(index, 0);

    B bySteps("", 12, 40, B::kHasOffset | B::kHasOvercut, PresetKind::Cut);
    EXPECT_EQ(store.FindMatching(&bySteps, &index)->name, "Mine");
    EXPECT_EQ(index, store.IndexOf(store.GetUserPreset(0)));

    // The values are unchanged, but a draw probe does not match a cut preset.
    bySteps.kind = PresetKind::Draw;
    EXPECT_EQ(store.FindMatching(&bySteps), nullptr);
    // A probe that carries no value matches nothing, where a plain comparison of carried values
    // would accept the first preset.
    B empty;
    EXPECT_EQ(store.FindMatching(&empty), nullptr);
}

TEST(BladePresetStore, RemovingTheCurrentUserPresetKeepsItsValuesInTheCustomPreset)
{
    CZM_TalvoBladePresetManager store("m");
    store.AddUserPreset(Blade("Felt tip", 7, 2, B::kHasOffset | B::kHasOvercut, PresetKind::Draw));
    store.SetCurrentPreset(store.GetUserPreset(0));

    // Index 1 is past the only user preset, so the call is refused and nothing changes.
    EXPECT_FALSE(store.RemoveUserPresetAt(1));
    ASSERT_TRUE(store.RemoveUserPresetAt(0));
    EXPECT_TRUE(store.GetUserList().empty());
    EXPECT_EQ(store.GetCurrentPreset(), nullptr);  // the custom draw preset has no list place
    // The removed preset was a draw preset, so its offset and overcut went into the custom draw
    // preset, which keeps its own name.
    const B* custom = store.GetDefaultDrawPreset();
    EXPECT_EQ(custom->name, "< Custom Draw Preset >");
    EXPECT_EQ(custom->offset, 7);
    EXPECT_EQ(custom->overcut, 2);
    // Removing a preset that the store does not hold counts as success, unlike removal by an index
    // out of range.
    B stranger;
    EXPECT_TRUE(store.RemoveUserPreset(&stranger));
}

TEST(BladePresetStore, NonAsciiNamesAreWrittenAsUtf8AndReadBack)
{
    TempDir dir;
    const auto file = dir / "Blade_Modèle.xml";
    // The name mixes characters outside ASCII with quotes, an ampersand and angle brackets, so it
    // tests both the encoding and the escaping.
    const std::string name = "Lame fine – 45° \"ø\" & <ß>";
    {
        CZM_TalvoBladePresetManager store("Découpe");
        store.AddUserPreset(Blade(name, 12, 0, B::kHasOffset));
        // With false, a store is written only when it is marked as modified. Adding the preset has
        // not set that mark, so the call succeeds without making a file, and SetModified is needed
        // before the next one.
        EXPECT_TRUE(store.WriteXml(file, false));  // unmodified: nothing written
        EXPECT_FALSE(std::filesystem::exists(file));
        store.SetModified(true);
        ASSERT_TRUE(store.WriteXml(file, false));
    }
    const std::string bytes = ReadFileBytes(file);
    EXPECT_NE(bytes.find("– 45°"), std::string::npos) << bytes;
    // Characters outside ASCII must appear as UTF-8 bytes and not as numeric references.
    EXPECT_EQ(bytes.find("&#x"), std::string::npos) << bytes;
    ExpectWellFormed(file);

    // The first pass reads the original file and writes it again, and the second reads that
    // rewritten file. The comparison of bytes after the loop shows that repeated saves do not
    // escape the name a second time or otherwise change the file.
    for (int restart = 0; restart < 2; ++restart) {
        // The store starts with an empty name, so the name checked below comes from the file.
        CZM_TalvoBladePresetManager store("");
        ASSERT_TRUE(store.ReadXml(file, false));
        EXPECT_EQ(store.GetName(), "Découpe");
        ASSERT_EQ(store.GetUserList().size(), 1u);
        EXPECT_EQ(store.GetUserPreset(0)->name, name);
        EXPECT_FALSE(store.GetUserPreset(0)->builtIn);
        store.SetModified(true);
        ASSERT_TRUE(store.WriteXml(file, false));  // a second save changes nothing
    }
    EXPECT_EQ(ReadFileBytes(file), bytes);
}

TEST(BladePresetStore, AWriteThatCannotHappenIsReported)
{
    TempDir dir;
    CZM_TalvoBladePresetManager store("m");
    // The folder does not exist and is not created, so even a forced write returns false.
    EXPECT_FALSE(store.WriteXml(dir / "missing" / "Blade_m.xml", true));
    // The forced write goes through although the store is unmodified and empty, and it leaves an
    // element without presets.
    ASSERT_TRUE(store.WriteXml(dir / "Blade_m.xml", true));
    EXPECT_NE(ReadFileBytes(dir / "Blade_m.xml").find("<blade_presets name=\"m\" >\n</blade_presets>"),
              std::string::npos);
}

TEST(MaterialPresetStore, ModesListOneKindAndBringBackTheLastPresetOfIt)
{
    CZM_TalvoCutMaterialPresetManager store("m");
    store.AddPreset(Material("A", 1, 1));
    store.AddPreset(Material("B", 2, 2, PresetKind::Draw));
    store.AddPreset(Material("C", 3, 3));

    // No mode has been set, so both kinds are listed: A 0, B 1 and C 2. Choosing C and then B
    // gives each kind a most recent preset to return to.
    store.SetCurrentPreset(store.GetPresetByListIndex(2));  // C, a cut preset
    store.SetCurrentPreset(store.GetPresetByListIndex(1));  // B, a draw preset
    store.SetMode(CZM_TalvoCutMaterialPresetManager::Mode::Cut);
    // In cut mode the draw preset drops out, so C moves from place 2 to place 1. It becomes
    // current again although B was chosen last.
    EXPECT_EQ(store.GetBuiltInCount(), 2);
    EXPECT_EQ(store.GetPresetByListIndex(1)->name, "C");
    int index = -1;
    EXPECT_EQ(store.GetCurrentPreset(&index)->name, "C");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(store.GetCustomPreset().kind, PresetKind::Cut);

    store.SetMode(CZM_TalvoCutMaterialPresetManager::Mode::Draw);
    EXPECT_EQ(store.GetCurrentPreset()->name, "B");
    EXPECT_EQ(store.GetFirstDrawPreset(&index)->name, "B");
    // Only B is listed in draw mode, so its index is 0 and not the 1 it had in the full list.
    EXPECT_EQ(index, 0);
}

TEST(MaterialPresetStore, MatchingLooksAtHolderNamesOnlyAmongUserPresets)
{
    CZM_TalvoCutMaterialPresetManager store("m");
    store.AddPreset(Material("Vinyl", 5, 60));
    auto mine = Material("Card", 5, 60);
    mine->holder = "Deep";
    mine->flags |= M::kHolder;
    store.AddUserPreset(std::move(mine));

    M probe("", 5, 60, PresetKind::Cut);
    probe.holder = "Deep";
    probe.flags |= M::kHolder;
    int index = -1;
    // "Vinyl" has no holder, yet the probe with a holder matches it, since speed, pressure and
    // kind agree.
    EXPECT_EQ(store.FindMatchingBuiltIn(&probe, &index)->name, "Vinyl");
    EXPECT_EQ(store.FindMatchingUser(&probe, &index)->name, "Card");
    // One built-in preset and the custom preset come first, so the only user preset stands at
    // place 2.
    EXPECT_EQ(index, 2);
    // Speed and pressure still match "Card"; the different holder name alone rules it out.
    probe.holder = "Shallow";
    EXPECT_EQ(store.FindMatchingUser(&probe), nullptr);
}

TEST(MaterialPresetStore, RemovalIsSavedAndTheCurrentPresetGivesWay)
{
    TempDir dir;
    const auto file = dir / "Cut_m.xml";
    CZM_TalvoCutMaterialPresetManager store("m");
    // The mark set here is what lets the write with false go ahead. That write covers the whole
    // store, including the second preset, which is added without a mark.
    store.AddUserPreset(Material("Papier Kraft – 160 g/m²", 10, 80),
                        CZM_TalvoCutMaterialPresetManager::kMarkModified);
    store.AddUserPreset(Material("Feutrine", 3, 30, PresetKind::Draw));
    ASSERT_TRUE(store.WriteXml(file, false));
    // The mark is cleared by hand so that IsModified further down can only be true because of the
    // removal.
    store.SetModified(false);

    store.SetCurrentPreset(store.GetUserPreset(1));  // Feutrine: names sort in descending order
    EXPECT_FALSE(store.RemoveUserPresetAt(5));
    ASSERT_TRUE(store.RemoveUserPresetAt(1));
    // The current preset was the one removed, so the custom preset takes its place and no pointer
    // to a destroyed preset is left.
    EXPECT_EQ(store.GetCurrentPreset(), &store.GetCustomPreset());
    EXPECT_TRUE(store.IsModified());
    ASSERT_TRUE(store.WriteXml(file, false));
    ExpectWellFormed(file);

    CZM_TalvoCutMaterialPresetManager reread("");
    ASSERT_TRUE(reread.ReadXml(file, false));
    ASSERT_EQ(reread.GetListedUser().size(), 1u);
    // The removal reached the file: only the preset that was kept is read back.
    EXPECT_EQ(reread.GetUserPreset(0)->name, "Papier Kraft – 160 g/m²");
}

TEST(CutterSettingsPresets, RemovedPresetsLeaveNoToolRecordOrSavedCopyPointingAtThem)
{
    CZM_TalvoCutterSettings settings(nullptr, "m");
    CZM_TalvoBladePresetManager& blades = settings.GetBladePresetManager();
    CZM_TalvoCutMaterialPresetManager& materials = settings.GetMaterialPresetManager();
    blades.AddUserPreset(Blade("Mine", 20, 0, B::kHasOffset));
    materials.AddUserPreset(Material("Mine", 4, 40));
    CZM_TalvoCutterSettingsToolData& tool = settings.GetToolData(0);
    blades.SetCurrentPreset(blades.GetUserPreset(0));
    materials.SetCurrentPreset(materials.GetUserPreset(0));
    tool.SetBladePreset(blades.GetUserPreset(0));
    tool.SetMaterialPreset(materials.GetUserPreset(0));
    // The live tool record and the captured copy now both point to the two user presets that are
    // about to be removed.
    ASSERT_TRUE(settings.CaptureSaveState());

    EXPECT_FALSE(settings.RemoveUserBladePresetAt(3));
    // The removal goes through the settings and not through the store, so that the tool record and
    // the saved copy can be redirected along with it.
    ASSERT_TRUE(settings.RemoveUserBladePresetAt(0));
    ASSERT_TRUE(settings.RemoveUserMaterialPresetAt(0));
    EXPECT_TRUE(blades.IsModified());
    EXPECT_TRUE(materials.IsModified());
    EXPECT_EQ(tool.GetBladePreset(), blades.GetCurrentPreset());
    EXPECT_EQ(tool.GetBladePreset()->offset, 20);  // the custom preset took over the values
    // The material record now points to the custom material preset, as the blade record points to
    // the current blade preset.
    EXPECT_EQ(tool.GetMaterialPreset(), &materials.GetCustomPreset());

    // The live pointer is cleared first, so whatever the restore puts back must come from the
    // saved copy. That copy has to point to the custom presets by now, not to the removed ones.
    tool.SetBladePreset(nullptr);
    settings.RestoreAndDropSaveState();
    EXPECT_EQ(tool.GetBladePreset(), blades.GetCurrentPreset());
    EXPECT_EQ(tool.GetMaterialPreset(), &materials.GetCustomPreset());
}

TEST(PresetPreferences, BothPresetKindsKeepNameValuesAndTypeUnderTheirPrefix)
{
    TempDir config;
    // The configuration home is redirected before the store is opened, so the keys go into the
    // temporary folder.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open("test.marlo.Presets"));
    B blade("Lame 45°", 14, 0, B::kHasOffset, PresetKind::Draw);
    M material("Carton gris", 7, 90, PresetKind::Draw);
    // Two different prefixes keep the blade and the material apart in one store.
    EXPECT_TRUE(blade.SavePrefs(store, "m_holder"));
    EXPECT_TRUE(material.SavePrefs(store, "m_material"));

    B readBlade;
    readBlade.LoadPrefs(store, "m_holder");
    EXPECT_EQ(readBlade.name, "Lame 45°");
    EXPECT_EQ(readBlade.offset, 14);
    EXPECT_EQ(readBlade.kind, PresetKind::Draw);
    EXPECT_EQ(readBlade.flags, 0u) << "loading leaves the presence flags";
    M readMaterial;
    readMaterial.LoadPrefs(store, "m_material");
    EXPECT_EQ(readMaterial.name, "Carton gris");
    EXPECT_EQ(readMaterial.speed, 7);
    EXPECT_EQ(readMaterial.pressure, 90);
    EXPECT_EQ(readMaterial.kind, PresetKind::Draw);
    // Under a prefix with no stored keys, loading leaves the name as it was.
    M untouched("keep", 1, 2, PresetKind::Cut);
    untouched.LoadPrefs(store, "missing");
    EXPECT_EQ(untouched.name, "keep");
    unsetenv("XDG_CONFIG_HOME");
}

// Each setter stores its value and marks it carried; turned off it only drops the mark.
TEST(CutMaterialPreset, EachSetterMarksItsValueAndTurnedOffKeepsTheValue)
{
    using M = CZM_TalvoCutMaterialPreset;
    // Each row pairs a setter with the field and the flag bit it must affect. Pointers to members
    // let one loop run the same checks on all of them.
    struct Case {
        void (M::*set)(std::int32_t, bool);
        std::int32_t M::*field;
        std::uint32_t bit;
    };
    // The bits are not consecutive: 0x4 and 0x200 have no row in this table.
    const Case cases[] = {
        {&M::SetSpeed, &M::speed, 0x1},
        {&M::SetPressure, &M::pressure, 0x2},
        {&M::SetBladeOffset, &M::offset, 0x8},
        {&M::SetBladeOffsetIndex, &M::offsetIndex, 0x10},
        {&M::SetOverCut, &M::overcut, 0x20},
        {&M::SetOverCutIndex, &M::overcutIndex, 0x40},
        {&M::SetPasses, &M::passes, 0x80},
        {&M::SetQuality, &M::quality, 0x100},
        {&M::SetStartDepth, &M::startDepth, 0x400},
        {&M::SetEndDepth, &M::endDepth, 0x800},
        {&M::SetMoveSpeed, &M::moveSpeed, 0x1000},
        {&M::SetPlungeSpeed, &M::plungeSpeed, 0x2000},
        {&M::SetLiftSpeed, &M::liftSpeed, 0x4000},
    };
    for (const Case& c : cases) {
        M preset;
        preset.flags = 0x8000'0000;  // a mark no setter owns stays
        (preset.*c.set)(42, true);
        EXPECT_EQ(preset.*c.field, 42) << c.bit;
        // Exactly one bit has been added, and the high bit set beforehand is still there.
        EXPECT_EQ(preset.flags, 0x8000'0000 | c.bit);
        (preset.*c.set)(7, false);
        // The call passed 7 with false, so the 7 is dropped, the 42 stays and only the setter's
        // own bit is cleared.
        EXPECT_EQ(preset.*c.field, 42) << c.bit;
        EXPECT_EQ(preset.flags, 0x8000'0000u) << c.bit;
    }
}

namespace {

// Name and speed are joined into one string, so a single comparison covers which presets exist,
// their order and their values.
std::vector<std::string> UserNames(const CZM_TalvoCutMaterialPresetManager& store)
{
    std::vector<std::string> names;
    for (const M* preset : store.GetListedUser()) {
        names.push_back(preset->name + " " + std::to_string(preset->speed));
    }
    return names;
}

}  // namespace

// Two running copies read one presets file; each save takes up what the other saved meanwhile,
// so neither copy's addition, change or removal is undone by the other's save. Of a preset both
// changed, the later save's stands.
TEST(PresetFiles, TwoRunningCopiesKeepEachOthersPresets)
{
    TempDir dir;
    const auto file = dir / "Cut_m.xml";
    {
        CZM_TalvoCutMaterialPresetManager seed("m");
        for (const char* name : {"Card", "Felt", "Vinyl"}) {
            seed.AddUserPreset(Material(name, 5, 50));
        }
        ASSERT_TRUE(seed.WriteXml(file, true));
    }
    CZM_TalvoCutterSettings first(nullptr, "m");
    CZM_TalvoCutterSettings second(nullptr, "m");
    CZM_TalvoCutMaterialPresetManager& a = first.GetMaterialPresetManager();
    CZM_TalvoCutMaterialPresetManager& b = second.GetMaterialPresetManager();
    ASSERT_TRUE(a.ReadXml(file, true));
    // Both copies read before either one saves, so they start from the same three presets.
    ASSERT_TRUE(b.ReadXml(file, true));
    CZM_TalvoCutterSettingsToolData& bTool = second.GetToolData(0);
    // The second copy's tool points to "Vinyl", which the first copy is about to remove.
    b.SetCurrentPreset(b.FindUserByName("Vinyl"));
    bTool.SetMaterialPreset(b.GetCurrentPreset());

    a.AddUserPreset(Material("Kraft", 7, 70), CZM_TalvoCutMaterialPresetManager::kMarkModified);
    a.FindUserByName("Card")->speed = 12;
    int vinyl = -1;
    a.FindUserByName("Vinyl", &vinyl);
    // The search gives a place in the whole list, but removal counts user presets only, so the
    // built-in ones and the custom preset are subtracted. With no built-in presets "Vinyl" is at
    // place 1, and 1 - 0 - 1 gives user index 0.
    ASSERT_TRUE(a.RemoveUserPresetAt(vinyl - a.GetBuiltInCount() - 1));
    ASSERT_TRUE(first.SaveMaterialPresets(dir.path()));

    b.AddUserPreset(Material("Leather", 2, 90), CZM_TalvoCutMaterialPresetManager::kMarkModified);
    b.FindUserByName("Felt")->speed = 4;
    ASSERT_TRUE(second.SaveMaterialPresets(dir.path()));
    // The second copy brings "Leather" and the new "Felt" speed. From the file it takes "Kraft",
    // "Card" at 12 and the removal of "Vinyl", which it still held until this save.
    EXPECT_EQ(UserNames(b), std::vector<std::string>({"Leather 2", "Kraft 7", "Felt 4", "Card 12"}));
    EXPECT_EQ(bTool.GetMaterialPreset(), &b.GetCustomPreset()) << "the tool kept a removed preset";

    // The speed is set directly on the preset and nothing marks the store, yet the save must still
    // bring the change into the file.
    b.FindUserByName("Card")->speed = 20;
    ASSERT_TRUE(second.SaveMaterialPresets(dir.path()));
    a.FindUserByName("Felt")->speed = 9;  // changed by both: the later save's stands
    // "Felt" was changed here since the last save, so 9 replaces the 4 in the file. The first copy
    // still held "Card" at 12, but that value was already saved and is no longer a change of its
    // own, so the 20 from the other copy is taken.
    ASSERT_TRUE(first.SaveMaterialPresets(dir.path()));

    CZM_TalvoCutMaterialPresetManager reread("");
    ASSERT_TRUE(reread.ReadXml(file, false));
    EXPECT_EQ(UserNames(reread), std::vector<std::string>({"Leather 2", "Kraft 7", "Felt 9", "Card 20"}));
    // Saving also updates the copy in memory, so it ends up equal to the file.
    EXPECT_EQ(UserNames(a), UserNames(reread));
}

TEST(PresetFiles, TwoRunningCopiesKeepEachOthersBladePresets)
{
    TempDir dir;
    const auto file = dir / "Blade_m.xml";
    CZM_TalvoBladePresetManager a("m");
    CZM_TalvoBladePresetManager b("m");
    a.AddUserPreset(Blade("Fine", 10, 0, B::kHasOffset));
    ASSERT_TRUE(a.WriteXml(file, true));
    ASSERT_TRUE(b.ReadXml(file, true));
    b.AddUserPreset(Blade("Deep", 30, 0, B::kHasOffset));
    ASSERT_TRUE(b.WriteXml(file, true));
    // This store never read the file; its own earlier write is the state it compares with. "Fine"
    // therefore counts as removed here and "Deep" as added by the other store, so the merged file
    // holds "Wide" and "Deep".
    ASSERT_TRUE(a.RemoveUserPreset(a.FindUserByName("Fine")));
    a.AddUserPreset(Blade("Wide", 20, 0, B::kHasOffset));
    ASSERT_TRUE(a.WriteXml(file, true));

    CZM_TalvoBladePresetManager reread("");
    ASSERT_TRUE(reread.ReadXml(file, false));
    std::vector<std::string> names;
    for (const auto& preset : reread.GetUserList()) {
        names.push_back(preset->name);
    }
    EXPECT_EQ(names, std::vector<std::string>({"Wide", "Deep"}));
    // The store that saved last has also taken "Deep" into memory, next to its own "Wide".
    EXPECT_EQ(a.GetUserList().size(), 2u);
}

// A presets file that cannot be understood is moved aside whole, never written over, and told
// once: the next start finds a fresh file and nothing to tell.
TEST(PresetFiles, ADamagedFileIsSetAsideWholeAndNeverWrittenOver)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", "<cut_material_presets name=\"m\" >\n<preset name=\"Card\" speed=\"5\" pres"},
        {"not XML", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"another file's XML", "<blade_presets name=\"m\" >\n</blade_presets>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case means the numbering of the files set aside starts again.
        TempDir dir;
        const auto file = dir / "Cut_m.xml";
        (void)cutter_xml::TakeFilesSetAside();
        ASSERT_TRUE(marlo::test::WriteFileBytes(file, c.bytes));
        CZM_TalvoCutMaterialPresetManager store("m");
        EXPECT_FALSE(store.ReadXml(file, true));
        EXPECT_EQ(ReadFileBytes(dir / "Cut_m.xml.damaged"), c.bytes);
        // Taking the list also empties it. The loop therefore takes it once at the start of each
        // case, so entries from an earlier one are not counted here.
        const auto told = cutter_xml::TakeFilesSetAside();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].from, file);
        EXPECT_EQ(told[0].to, dir / "Cut_m.xml.damaged");

        // Damaged again after it was read (another program wrote it): kept under the next name.
        ASSERT_TRUE(marlo::test::WriteFileBytes(file, c.bytes));
        store.AddUserPreset(Material("Felt", 3, 30), CZM_TalvoCutMaterialPresetManager::kMarkModified);
        // Saving looks at the file on disk first and finds it damaged. It moves it aside, to "-2"
        // because the first name is in use, and then writes a fresh file, so the save itself
        // succeeds.
        ASSERT_TRUE(store.WriteXml(file, false));
        EXPECT_EQ(ReadFileBytes(dir / "Cut_m.xml.damaged-2"), c.bytes);
        EXPECT_EQ(ReadFileBytes(dir / "Cut_m.xml.damaged"), c.bytes);
        CZM_TalvoCutMaterialPresetManager restarted("");
        ASSERT_TRUE(restarted.ReadXml(file, false));
        EXPECT_EQ(UserNames(restarted), std::vector<std::string>({"Felt 3"}));
        // Two files have been set aside in this case, but the first was already taken above, so
        // one entry is left, and a further call returns nothing.
        EXPECT_EQ(cutter_xml::TakeFilesSetAside().size(), 1u);
        EXPECT_TRUE(cutter_xml::TakeFilesSetAside().empty());
    }
}
