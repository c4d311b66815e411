/*
 * Exercises the material and blade controls inside a small modeless window, checking that the
 * lists, the edit fields, the preset stores and the tool data stay in step. The fixture fills the
 * stores first; Open then creates the host window, whose initialisation binds the controls, and a
 * driver operates them by signature. Commands and focus changes travel from the window through the
 * host to the controls, which update the cutter's settings that the tests read directly. List
 * positions recur throughout: built-in presets come first, then the custom entry, then the user's
 * presets.
 */
#include "cutsetup/presets/cut_settings_material_controls4.h"

#include "cutting/cutters/blade_preset_manager.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "ui/resources/interface_file.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"
#include "cutsetup/presets/test_cutter.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <gtest/gtest.h>

#include <memory>

using marlo::test::ReadFileBytes;
using marlo::test::SourcePath;
using marlo::test::TempDir;
using marlo::test::TestCutter;
namespace cap = material_capability;

namespace {

using B = CZM_TalvoBladePreset;
using M = CZM_TalvoCutMaterialPreset;

constexpr std::uint32_t kMaterials = FourCharCode("mMat");
constexpr std::uint32_t kSpeed = FourCharCode("slSp");
constexpr std::uint32_t kSpeedValue = FourCharCode("sSpd");
constexpr std::uint32_t kRemoveMaterial = FourCharCode("bRem");
constexpr std::uint32_t kAddMaterial = FourCharCode("bAdd");
constexpr std::uint32_t kHolders = FourCharCode("mHol");
constexpr std::uint32_t kToolModes = FourCharCode("mAut");
constexpr std::uint32_t kAddHolder = FourCharCode("bAdH");
constexpr std::uint32_t kRemoveHolder = FourCharCode("bRmH");
constexpr std::uint32_t kOffsetLabel = FourCharCode("sBof");
constexpr std::uint32_t kOffsetField = FourCharCode("eBof");
constexpr std::uint32_t kOvercutField = FourCharCode("eOvr");
constexpr std::uint32_t kTools = FourCharCode("mTol");
constexpr std::uint32_t kPasses = FourCharCode("mMul");

constexpr std::uint32_t kCapabilities = cap::kHolder | cap::kPasses | cap::kMaterial | cap::kOffsetEdit
    | cap::kOvercutEdit | cap::kSpeedSlider | cap::kPressureSlider;

/// The smallest host: a window holding every control, forwarding its commands to the controls.
class Host : public CZM_Dialog {
public:
    // The controls receive the host and the cutter by reference, so the cutter has to outlive the
    // window. In the fixture it does, since the host is a local of the test body.
    explicit Host(CZM_TalvoCutter& cutter)
        : controls(*this, nullptr, cutter)
    { }
    // The result of Bind becomes the result of the dialog's initialisation, so a failed binding is
    // reported through window creation.
    bool OnInitDialog() override { return controls.Bind(); }
    bool OnCommand(std::uint32_t command) override { return controls.OnCommand(command); }
    // Passes on the control that lost the focus, not the one that gained it, since it is the field
    // being left whose typed text needs taking.
    void OnFocusChange(std::uint32_t, std::uint32_t previous) override { controls.OnFocusLeft(previous); }

    CZM_TalvoCutSettingsMaterialControls4 controls;
};

class MaterialControlsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any host window is created from its resource name.
    static void SetUpTestSuite() { AddInterfaceFolder(SourcePath("tests/cutsetup/presets/data")); }

    void SetUp() override
    {
        // Gives the lists known positions: Blade 0, Pen 1, custom 2, Épais 3, and for materials
        // Vinyl 0, Marker 1, custom 2. Adding a preset here shifts the indices the tests use.
        // Épais holds 30 and 10 steps, which at 40 steps a millimetre are 0.75 mm and 0.25 mm.
        blades().AddUserPreset(
            std::make_unique<B>("Épais", 30, 10, B::kHasOffset | B::kHasOvercut, PresetKind::Cut));
        materials().AddPreset(std::make_unique<M>("Vinyl", 5, 60, PresetKind::Cut));
        materials().AddPreset(std::make_unique<M>("Marker", 3, 20, PresetKind::Draw));
    }

    /// Builds the host window (not shown modally) and binds the controls.
    std::unique_ptr<Host> Open()
    {
        auto host = std::make_unique<Host>(cutter);
        // Any save must go to the temporary folder, so it is set before the window exists. Store
        // contents that should be listed from the start also have to be in place before Open is
        // called.
        host->controls.SetPresetsFolder(folder.path());
        EXPECT_TRUE(host->CreateModeless("IDD_TEST_CUT_MATERIAL", nullptr, 9901));
        host->Show();
        return host;
    }

    CZM_TalvoBladePresetManager& blades() { return cutter.Settings().GetBladePresetManager(); }
    CZM_TalvoCutMaterialPresetManager& materials() { return cutter.Settings().GetMaterialPresetManager(); }
    CZM_TalvoCutterSettingsToolData& tool() { return cutter.Settings().GetToolData(0); }

    TestCutter cutter {kCapabilities};
    TempDir folder;
};

QComboBox* Combo(CZM_DialogDriver& d, std::uint32_t signature)
{
    // Gives null when the control is not a combo box, and the callers use the result without
    // checking it, so pass only signatures of lists.
    return qobject_cast<QComboBox*>(d.Find(signature));
}

}  // namespace

TEST_F(MaterialControlsTest, ListsPutTheCustomEntriesBetweenBuiltInAndUserPresets)
{
    auto host = Open();
    CZM_DialogDriver d(*host);
    // Blade, Pen, the custom blade, then the user's preset.
    ASSERT_EQ(Combo(d, kHolders)->count(), 4);
    EXPECT_EQ(Combo(d, kHolders)->itemText(2).toStdString(), "Custom blade");
    EXPECT_EQ(Combo(d, kHolders)->itemText(3).toStdString(), "Épais (0.75 mm, 0.25 mm)");
    ASSERT_EQ(Combo(d, kMaterials)->count(), 3);
    EXPECT_EQ(Combo(d, kMaterials)->itemText(2).toStdString(), "Custom settings");
    EXPECT_FALSE(d.Find(kTools)->isVisible()) << "one tool: no tool list";
    EXPECT_EQ(Combo(d, kPasses)->count(), 10);
}

TEST_F(MaterialControlsTest, MovingTheSpeedOffABuiltInMaterialStoresItInTheCustomPreset)
{
    auto host = Open();
    CZM_DialogDriver d(*host);
    ASSERT_TRUE(d.Choose(kMaterials, 0));  // Vinyl
    EXPECT_EQ(tool().speed, 5);
    EXPECT_EQ(d.Text(kSpeedValue), "5");

    // Acts like one key step on the slider, taking the speed from 5 to 6, where assigning a value
    // would not pass through the slider's action handling.
    qobject_cast<QSlider*>(d.Find(kSpeed))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Lets posted events run before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(Combo(d, kMaterials)->currentIndex(), 2) << "the custom entry";
    EXPECT_EQ(tool().speed, 6);
    EXPECT_EQ(materials().GetCustomPreset().speed, 6);
    EXPECT_EQ(tool().GetMaterialPreset(), &materials().GetCustomPreset());
    EXPECT_EQ(materials().GetBuiltInPreset(0)->speed, 5) << "a built-in preset never changes";
    EXPECT_EQ(d.Text(kSpeedValue), "6");
}

TEST_F(MaterialControlsTest, ATypedOffsetIsKeptEvenWhenTheCustomBladeCarriesAnother)
{
    // The list index equal to the built-in count is the custom blade. It is preloaded with 40
    // steps, or 1 mm, so that selecting it while the typed 10 steps are being taken would show up
    // as a wrong offset.
    blades()
        .GetPresetByListIndex(blades().GetBuiltInCount())
        ->CopyValues(B("", 40, 40, B::kHasOffset | B::kHasOvercut, PresetKind::Cut), false);
    auto host = Open();
    CZM_DialogDriver d(*host);
    ASSERT_TRUE(d.Type(kOffsetField, "0.25"));
    // Return commits the field; typing alone is not relied on to store the value.
    ASSERT_TRUE(d.PressKey(Qt::Key_Return));
    EXPECT_DOUBLE_EQ(tool().bladeOffset, 10.0) << "0.25 mm at 1016 steps an inch, rounded";
    EXPECT_EQ(d.Text(kOffsetField), "0.25 mm");
    EXPECT_EQ(Combo(d, kHolders)->currentIndex(), 2) << "no preset has it: the custom blade";
    EXPECT_EQ(blades().GetPresetByListIndex(2)->offset, 10);

    // A value a preset has selects that preset.
    ASSERT_TRUE(d.Type(kOffsetField, "0.75"));
    ASSERT_TRUE(d.PressKey(Qt::Key_Return));
    // The two fields now stand at 30 and 10 steps, exactly the pair Épais holds, so the list moves
    // from the custom blade to entry 3.
    ASSERT_TRUE(d.Type(kOvercutField, "0.25"));
    ASSERT_TRUE(d.PressKey(Qt::Key_Return));
    EXPECT_EQ(Combo(d, kHolders)->currentIndex(), 3);
    EXPECT_TRUE(d.Find(kRemoveHolder)->isVisible());
    EXPECT_DOUBLE_EQ(tool().bladeOffset, 30.0);
}

TEST_F(MaterialControlsTest, APenHidesTheBladeValuesAndMakesTheMaterialADrawingOne)
{
    auto host = Open();
    CZM_DialogDriver d(*host);
    // Starting from a cutting material makes the switch visible: choosing the pen moves the list
    // to the custom entry as a drawing preset, not to the built-in Marker, although that is a
    // drawing material too.
    ASSERT_TRUE(d.Choose(kMaterials, 0));  // a cutting material
    ASSERT_TRUE(d.Choose(kHolders, 1));  // Pen
    EXPECT_FALSE(d.Find(kOffsetLabel)->isVisible());
    EXPECT_FALSE(d.Find(kOffsetField)->isVisible());
    EXPECT_FALSE(d.Find(kAddHolder)->isVisible());
    EXPECT_EQ(Combo(d, kToolModes)->count(), 2);
    EXPECT_EQ(tool().holder, HolderKind::Pen);
    EXPECT_EQ(Combo(d, kMaterials)->currentIndex(), 2);
    EXPECT_EQ(materials().GetCustomPreset().kind, PresetKind::Draw);

    ASSERT_TRUE(d.Choose(kHolders, 0));  // Blade
    EXPECT_TRUE(d.Find(kOffsetField)->isVisible());
    EXPECT_TRUE(d.Find(kAddHolder)->isVisible());
    EXPECT_EQ(materials().GetCustomPreset().kind, PresetKind::Cut);
    // Entry 2 exists only in the blade's longer mode list, as the pen's list has two entries, so
    // the holder must be switched back to Blade first.
    ASSERT_TRUE(d.Choose(kToolModes, 2));
    EXPECT_TRUE(tool().forceCutDraw);
    EXPECT_EQ(tool().holder, HolderKind::Blade);
    ASSERT_TRUE(d.Choose(kToolModes, 0));
    EXPECT_EQ(tool().holder, HolderKind::Auto);
    EXPECT_TRUE(tool().promptBladeOrPen);
}

TEST_F(MaterialControlsTest, UserMaterialPresetsAreAddedSavedAndRemoved)
{
    auto host = Open();
    // Stands in for the modal add dialog, so the click on the add button returns without a script.
    // The handler names the preset, stores it and makes it current, which is why the list then
    // selects entry 3; true reports that a preset was added.
    host->controls.SetAddDialogs(
        [](CZM_TalvoCutMaterialPresetManager& store, std::unique_ptr<M> preset) {
            EXPECT_NE(preset->offeredFields & M::kSpeed, 0u);
            EXPECT_NE(preset->offeredFields & M::kHolder, 0u);
            preset->name = "Cartón ondulado";
            store.AddUserPreset(std::move(preset), CZM_TalvoCutMaterialPresetManager::kMarkModified);
            store.SetCurrentPreset(store.GetLastAddedUserPreset());
            return true;
        },
        {});
    CZM_DialogDriver d(*host);
    ASSERT_TRUE(d.Choose(kMaterials, 0));
    EXPECT_FALSE(d.Find(kRemoveMaterial)->isVisible());
    ASSERT_TRUE(d.Click(kAddMaterial));
    ASSERT_EQ(Combo(d, kMaterials)->count(), 4);
    EXPECT_EQ(Combo(d, kMaterials)->currentIndex(), 3);
    EXPECT_TRUE(d.Find(kRemoveMaterial)->isVisible());
    EXPECT_EQ(tool().GetMaterialPreset()->name, "Cartón ondulado");

    EXPECT_EQ(host->controls.AddMaterialPreset("cartón ondulado", 1, 1, false), -1) << "names ignore case";
    EXPECT_EQ(host->controls.AddMaterialPreset("Felt", 1, 1, false), 1);
    EXPECT_NE(ReadFileBytes(folder / "Cut_Test Cutter.xml").find("Cartón ondulado"), std::string::npos);

    ASSERT_TRUE(d.Choose(kMaterials, 4));
    ASSERT_TRUE(d.Click(kRemoveMaterial));
    EXPECT_EQ(Combo(d, kMaterials)->currentIndex(), 2);
    EXPECT_FALSE(d.Find(kRemoveMaterial)->isVisible());
    EXPECT_EQ(materials().GetListedUser().size(), 1u);
    EXPECT_EQ(ReadFileBytes(folder / "Cut_Test Cutter.xml").find("Cartón ondulado"), std::string::npos);
    // The tool keeps a pointer to its preset, so after a removal it has to point at one the store
    // still owns.
    EXPECT_TRUE(materials().Holds(tool().GetMaterialPreset()));
}

TEST_F(MaterialControlsTest, RemovingAUserBladeKeepsItsValuesAndAFailedSaveIsTold)
{
    auto host = Open();
    // Replaces the folder set by Open with a subfolder that nothing creates, so the save that
    // follows the removal fails.
    host->controls.SetPresetsFolder(folder / "gone");
    CZM_DialogDriver d(*host);
    ASSERT_TRUE(d.Choose(kHolders, 3));
    EXPECT_DOUBLE_EQ(tool().bladeOffset, 30.0);
    std::string told;
    marlo::test::AnswerNextMessageBox(true, &told);
    ASSERT_TRUE(d.Click(kRemoveHolder));
    EXPECT_NE(told.find("gone"), std::string::npos) << "the presets folder does not exist";
    // The removal stands even though saving failed. The 30 steps pass to the custom blade and the
    // tool's pointer moves with them.
    EXPECT_TRUE(blades().GetUserList().empty());
    EXPECT_EQ(Combo(d, kHolders)->currentIndex(), 2) << "the custom blade, holding the values";
    EXPECT_EQ(tool().GetBladePreset(), blades().GetPresetByListIndex(2));
    EXPECT_DOUBLE_EQ(tool().bladeOffset, 30.0);
}

TEST_F(MaterialControlsTest, SavingLeavesAnUntouchedOffsetAsStored)
{
    blades().SetCurrentPresetByIndex(blades().GetBuiltInCount());
    // The offset is assigned after the preset, so the tool holds 13 steps whatever selecting the
    // preset does to its values.
    tool().SetBladePreset(blades().GetCurrentPreset());
    tool().bladeOffset = 13.0;  // 0.325 mm, shown as 0.32 mm: storing that would give 12.6 steps
    auto host = Open();
    CZM_DialogDriver d(*host);
    EXPECT_EQ(d.Text(kOffsetField), "0.32 mm");
    // Reading the shown text back would give 0.32 x 40 = 12.8 steps, so saving must keep the
    // stored 13 for a field nobody edited.
    ASSERT_TRUE(host->controls.SaveToSettings());
    EXPECT_DOUBLE_EQ(tool().bladeOffset, 13.0);
}

TEST(MaterialControlsUnits, DisplayUnitsGiveTheMeasureUnitAndFactor)
{
    TestCutter cutter(0);
    CZM_Dialog host;
    CZM_TalvoCutSettingsMaterialControls4 controls(host, nullptr, cutter);
    struct Case {
        int unit;
        int measure;
        double factor;
    };
    // The factor is the number of display units in an inch. One controls object serves all rows,
    // and the unknown unit 7 is expected to give measure 1 with the 2.54 of the row before it, so
    // keep the order of the rows.
    for (const Case& c : {Case {1, 2, 25.4}, Case {0, 1, 1.0}, Case {2, 3, 2.54}, Case {7, 1, 2.54}}) {
        EXPECT_EQ(controls.SetDisplayUnits(c.unit), c.measure) << c.unit;
        EXPECT_DOUBLE_EQ(controls.GetDisplayFactor(), c.factor) << c.unit;
    }
}
