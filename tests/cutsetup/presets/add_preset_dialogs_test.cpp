/*
 * Drives the two dialogs that add a preset, one for blades and one for cut materials, the way a
 * user would, and then checks what reached the preset store. Each test prepares a cutter, a store
 * and a preset, queues a script with WhenModalOpens and only then calls Run, which returns once
 * the script has closed the dialog. Answers to message boxes are queued from inside that script,
 * ahead of the click that raises the box. The store is checked after Run has returned.
 */
#include "cutsetup/presets/cut_add_blade_preset4_dialog.h"
#include "cutsetup/presets/cut_add_preset4_dialog.h"

#include "cutting/cutters/blade_preset_manager.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"
#include "cutsetup/presets/test_cutter.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <memory>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::TestCutter;

namespace {

using B = CZM_TalvoBladePreset;
using M = CZM_TalvoCutMaterialPreset;

constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kType = FourCharCode("mTyp");
constexpr std::uint32_t kOffset = FourCharCode("sBlo");
constexpr std::uint32_t kOvercut = FourCharCode("sOvr");
constexpr std::uint32_t kKeepPressure = FourCharCode("cPrs");
constexpr std::uint32_t kDepth = FourCharCode("sCdp");

// Call this before the click that raises the box, because a modal box holds up the script until it
// is answered. Leave text null when the wording does not matter.
void AnswerNextBox(bool yes, std::string* text = nullptr)
{
    marlo::test::AnswerNextMessageBox(yes, text);
}

}  // namespace

TEST(AddBladePresetDialog, RefusesAnEmptyNameThenAddsTheNamedPresetAsCurrent)
{
    TestCutter cutter(0);
    CZM_TalvoBladePresetManager store("m");
    // The empty name gives the first OK something to refuse, and starting as Draw makes the later
    // choice of Cut a real change.
    auto preset = std::make_unique<B>("", 0, 3, B::kOvercutIsIndex, PresetKind::Draw);
    CZM_TalvoCutAddBladePreset4Dialog dialog(nullptr, cutter, store, std::move(preset));
    bool refused = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(kOvercut), "0.00 mm") << "the overcut index has no size";
        EXPECT_FALSE(d.Find(kOffset)->isVisible());
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kType))->currentIndex(), 1);
        std::string message;
        AnswerNextBox(true, &message);
        d.Click(CommonCommand::Ok);
        // Set only here and false at the start, so the check after Run also fails if the script
        // never ran.
        refused = !message.empty();
        d.Type(kName, "Feutre fin");
        d.Choose(kType, 0);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_TRUE(refused);
    ASSERT_EQ(store.GetUserList().size(), 1u);
    EXPECT_EQ(store.GetCurrentPreset(), store.GetUserPreset(0));
    EXPECT_EQ(store.GetUserPreset(0)->name, "Feutre fin");
    EXPECT_EQ(store.GetUserPreset(0)->kind, PresetKind::Cut);
}

TEST(AddBladePresetDialog, ANameTakenIgnoringCaseReplacesOnlyWhenTheUserAgrees)
{
    TestCutter cutter(0);
    CZM_TalvoBladePresetManager store("m");
    store.AddUserPreset(std::make_unique<B>("Deep", 20, 0, B::kHasOffset, PresetKind::Cut));
    // Both rounds share one store, so declining has to come first: it must leave the offset at 20,
    // and agreeing then takes it to 44. In the other order the stored preset would already hold
    // 44.
    for (bool agree : {false, true}) {
        CZM_TalvoCutAddBladePreset4Dialog dialog(
            nullptr, cutter, store,
            std::make_unique<B>("", 44, 8, B::kHasOffset | B::kHasOvercut, PresetKind::Cut));
        std::string question;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            // At 1016 steps an inch a millimetre is 40 steps, so 44 steps show as 1.10 mm.
            EXPECT_EQ(d.Text(kOffset), "1.10 mm");
            d.Type(kName, "DEEP");
            AnswerNextBox(agree, &question);
            d.Click(CommonCommand::Ok);
            if (!agree) {
                d.Click(CommonCommand::Cancel);  // the dialog stayed open
            }
        });
        EXPECT_EQ(dialog.Run(nullptr), agree ? CommonCommand::Ok : CommonCommand::Cancel);
        EXPECT_NE(question.find("DEEP"), std::string::npos);
        ASSERT_EQ(store.GetUserList().size(), 1u);
        const B& kept = *store.GetUserPreset(0);
        EXPECT_EQ(kept.name, "Deep") << "replacing keeps the name as written";
        EXPECT_EQ(kept.offset, agree ? 44 : 20);
        EXPECT_EQ(kept.flags, B::kHasOffset) << "and its presence bits";
    }
}

TEST(AddMaterialPresetDialog, KeepsOnlyTheTickedValuesAndSavesTheStore)
{
    TempDir folder;
    TestCutter cutter(0);
    CZM_TalvoCutMaterialPresetManager& store = cutter.Settings().GetMaterialPresetManager();
    auto preset = std::make_unique<M>("Vinyle", 7, 90, PresetKind::Cut);
    preset->offeredFields = M::kSpeed | M::kPressure | M::kStartDepth;
    preset->startDepth = 4;
    preset->SetStartDepth(4, true);
    CZM_TalvoCutAddPreset4Dialog dialog(nullptr, cutter, store, std::move(preset));
    // Set before Run so that the file saved on OK lands in the temporary folder that is read back
    // below.
    dialog.SetPresetsFolder(folder.path());
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(kDepth), "4") << "only the start depth is offered";
        EXPECT_TRUE(d.IsChecked(kKeepPressure));
        // The box starts ticked, so one click drops the pressure. Of the three offered fields only
        // speed and start depth then remain in the flags and in the file.
        d.Click(kKeepPressure);
        d.Type(kName, "Vinyle mat – 80 µm");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    ASSERT_EQ(store.GetListedUser().size(), 1u);
    const M& added = *store.GetCurrentPreset();
    EXPECT_EQ(added.name, "Vinyle mat – 80 µm");
    EXPECT_EQ(added.flags, M::kSpeed | M::kStartDepth);
    const std::string file = ReadFileBytes(folder / "Cut_Test Cutter.xml");
    // The search needs these attributes in exactly this order with nothing between them, so a
    // change in how the file is written can break it even when the values are right.
    EXPECT_NE(file.find("name=\"Vinyle mat – 80 µm\" speed=\"7\" type=\"cut\" szd=\"4\""), std::string::npos)
        << file;
    EXPECT_EQ(file.find("pressure"), std::string::npos);
}

TEST(AddMaterialPresetDialog, CancelLeavesTheStoreAlone)
{
    TestCutter cutter(0);
    CZM_TalvoCutMaterialPresetManager& store = cutter.Settings().GetMaterialPresetManager();
    CZM_TalvoCutAddPreset4Dialog dialog(nullptr, cutter, store,
                                        std::make_unique<M>("x", 1, 1, PresetKind::Cut));
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_TRUE(store.GetListedUser().empty());
    // An empty list alone would not reveal a store that was marked as changed without gaining a
    // preset.
    EXPECT_FALSE(store.IsModified());
}
