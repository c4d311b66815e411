/*
 * Pins down the settings of a single model, built without a family: defaults, unit conversion,
 * pacing, tool and port records, the saved copy and the preset lists. Lengths are kept in steps,
 * and the resolution in steps per inch turns them into millimetres or inches, so a new resolution
 * changes what a stored value means. Preset files are found by a name made from the model name,
 * which is why the tests write Blade_m.xml and Cut_m.xml for a model called "m".
 */
#include "cutting/cutters/cutter_settings.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(CutterSettings, NewSettingsHoldTheBaseDefaults)
{
    CZM_TalvoCutterSettings settings(nullptr, "Model A");
    EXPECT_EQ(settings.baseResolution, 1016);
    EXPECT_EQ(settings.resolutionX, 1016);
    EXPECT_EQ(settings.resolutionY, 1016);
    EXPECT_EQ(settings.cutMode, CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg);
    EXPECT_EQ(settings.connectionMask, connection_mask::kUsb);
    EXPECT_EQ(settings.lastConnection, ConnectionKind::Usb);
    EXPECT_EQ(settings.serial.lineSpeed, 9600u);
    EXPECT_EQ(settings.GetToolData(0).bladeOffset, 12.0);
    EXPECT_EQ(settings.GetToolData(0).overcut, 40.0);
    EXPECT_EQ(settings.jogStepNormal, 50);
    EXPECT_EQ(settings.jogStepFast, 300);
    EXPECT_EQ(settings.commSpeed, CommSpeed::Fast);
    EXPECT_EQ(settings.curveResolution, CurveResolution::Normal);
    EXPECT_EQ(settings.GetBladePresetFile(), "Blade_Model A.xml");
    EXPECT_EQ(settings.GetMaterialPresetFile(), "Cut_Model A.xml");
    // A port record carries its kind as a number before any port has been stored in it.
    EXPECT_EQ(settings.GetPortRecord(ConnectionKind::Tcp).kind, 7);
    EXPECT_EQ(settings.GetPortRecord(ConnectionKind::BluetoothLE).kind, 8);
}

TEST(CutterSettings, ConvertsBetweenUnitsAndSteps)
{
    CZM_TalvoCutterSettings settings(nullptr, "m");
    // At 1016 steps per inch and 25.4 mm per inch, one millimetre is 40 steps.
    EXPECT_DOUBLE_EQ(settings.ToStepsX(1.0, SettingUnit::Millimetres), 40.0);
    EXPECT_DOUBLE_EQ(settings.FromStepsX(40.0, SettingUnit::Millimetres), 1.0);
    EXPECT_DOUBLE_EQ(settings.ToStepsY(2.0, SettingUnit::Inches), 2032.0);
    EXPECT_DOUBLE_EQ(settings.ToStepsX(7.5, SettingUnit::Steps), 7.5);
    EXPECT_DOUBLE_EQ(settings.FromStepsY(7.5, SettingUnit::Steps), 7.5);

    ASSERT_TRUE(settings.SetOrigin(-1.0, 0.5, SettingUnit::Inches));
    // One inch to the left is -1016 steps, but the expected value is -1015. That agrees with
    // adding one half and cutting toward zero: -1015.5 gives -1015, and 508.5 gives 508.
    EXPECT_EQ(settings.originOffsetX, -1015);
    EXPECT_EQ(settings.originOffsetY, 508);

    EXPECT_FALSE(settings.SetResolution(0));
    EXPECT_FALSE(settings.SetResolution(-20));
    EXPECT_EQ(settings.resolutionX, 1016);
    ASSERT_TRUE(settings.SetResolution(2032));
    // The overcut is still 40 steps, but at 2032 steps per inch that is now 0.5 mm instead of 1
    // mm. The other direction agrees: 0.5 mm is stored as 40 steps.
    EXPECT_DOUBLE_EQ(settings.GetOvercutMm(0), 40.0 / 2032 * 25.4);
    settings.SetBladeOffsetMm(0.5, 0);
    EXPECT_DOUBLE_EQ(settings.GetToolData(0).bladeOffset, 40.0);
}

TEST(CutterSettings, PacingAndCurveStepFollowTheirSettingsWithFallbacks)
{
    CZM_TalvoCutterSettings settings(nullptr, "m");
    struct Case {
        CommSpeed speed;
        int delay;
        int chunk;
    };
    // The last case casts a number that matches no named speed, and it gets the same delay and
    // chunk as Fast.
    for (const Case& c : {Case {CommSpeed::Slow, 1000, 60}, Case {CommSpeed::Medium, 750, 30},
                          Case {CommSpeed::Fast, 500, 20}, Case {static_cast<CommSpeed>(7), 500, 20}}) {
        settings.commSpeed = c.speed;
        EXPECT_EQ(settings.GetSpeedDelay(), c.delay);
        EXPECT_EQ(settings.GetSpeedChunk(), c.chunk);
    }
    settings.curveResolution = CurveResolution::Low;
    EXPECT_EQ(settings.GetCurveStep(), 50);
    // Another value without a name: the curve step falls back to 20.
    settings.curveResolution = static_cast<CurveResolution>(3);
    EXPECT_EQ(settings.GetCurveStep(), 20);
}

TEST(CutterSettings, ToolsPortsAndSavedState)
{
    CZM_TalvoCutterSettings settings(nullptr, "m");
    EXPECT_FALSE(settings.SelectTool(1));
    EXPECT_TRUE(settings.SelectTool(0));
    // There is one tool. Selecting index 1 is refused, but asking for the data of index 5 quietly
    // returns the first record, so a wrong index is not reported here.
    EXPECT_EQ(&settings.GetToolData(5), &settings.GetToolData(0));

    settings.lastConnection = ConnectionKind::Tcp;
    CZM_TalvoDevicePort chosen(ConnectionKind::Tcp, 9100, "127.0.0.1", "bench");
    // The record that is written is the one of lastConnection, so that field has to be set first.
    settings.StoreCurrentPortRecord(&chosen);
    EXPECT_EQ(settings.GetPortRecord(ConnectionKind::Tcp).path, "127.0.0.1");
    // A null port clears the number, path and name of the current record but leaves its kind at 7.
    settings.StoreCurrentPortRecord(nullptr);
    const CZM_TalvoDevicePort& cleared = settings.GetPortRecord(ConnectionKind::Tcp);
    EXPECT_EQ(cleared.kind, 7);
    EXPECT_EQ(cleared.port, 0);
    EXPECT_TRUE(cleared.path.empty());
    EXPECT_TRUE(cleared.name.empty());

    // A cut's sub-jobs may change the tool record; the saved copy puts it back.
    settings.RestoreAndDropSaveState();
    // The restore just above ran with nothing captured, which must do no harm.
    settings.GetToolData(0).passes = 2;
    ASSERT_TRUE(settings.CaptureSaveState());
    settings.GetToolData(0).passes = 3;
    ASSERT_TRUE(settings.CaptureSaveState());  // replaces the first copy
    settings.GetToolData(0).passes = 9;
    settings.RestoreAndDropSaveState();
    // The 9 was set after the second capture, so the restore returns to 3, and not to the 2 of the
    // replaced copy.
    EXPECT_EQ(settings.GetToolData(0).passes, 3);
    EXPECT_FALSE(settings.HasSaveState());
}

TEST(CutterSettings, BladePresetsAlwaysHoldTheBuiltInsAndLabelTheirSizes)
{
    TempDir dir;
    CZM_TalvoCutterSettings settings(nullptr, "m");
    // The overcut of "Deep" is hexadecimal: 0x10 is 16 steps, and at 40 steps per millimetre that
    // gives the 0.40 mm in its label. "Thin" has no ov attribute, so its label shows the offset
    // alone.
    ASSERT_TRUE(WriteFileBytes(dir / "Blade_m.xml",
                               "<xml><blade_presets name=\"mine\" >\n"
                               "<preset name=\"Deep\" bo=\"20\" ov=\"0x10\" type=\"cut\" />\n"
                               "<preset name=\"Thin\" bo=\"8\" type=\"cut\" />\n"
                               "</blade_presets></xml>\n"));
    ASSERT_TRUE(settings.LoadBladePresets(dir.path()));
    ASSERT_TRUE(settings.LoadBladePresets(dir.path()));  // a reload lists nothing twice
    std::vector<std::string> labels;
    settings.FillBladePresetList(labels);
    EXPECT_EQ(labels,
              (std::vector<std::string> {"Blade (0.30 mm)", "Pen (0.00 mm, 0.00 mm)", "User Presets",
                                         "Thin (0.20 mm)", "Deep (0.50 mm, 0.40 mm)"}));
    int index = -1;
    // Nothing has been selected, so the first built-in preset is the current one.
    ASSERT_NE(settings.GetCurrentBladePreset(&index), nullptr);
    EXPECT_EQ(settings.GetCurrentBladePreset(&index)->name, "Blade");
    EXPECT_EQ(index, 0);

    // Hiding the user presets also removes their heading. The same vector is passed again and ends
    // with two labels, so filling replaces the old contents.
    settings.showBladeMeasurements = false;
    settings.showUserBladePresets = false;
    settings.FillBladePresetList(labels);
    EXPECT_EQ(labels, (std::vector<std::string> {"Blade", "Pen"}));
}

TEST(CutterSettings, MaterialPresetReloadRestoresTheSavedToolRecord)
{
    TempDir dir;
    CZM_TalvoCutterSettings settings(nullptr, "m");
    ASSERT_TRUE(WriteFileBytes(dir / "Cut_m.xml",
                               "<xml><cut_material_presets name=\"m\" >\n"
                               "<preset name=\"Vinyl\" speed=\"5\" pressure=\"7\" type=\"cut\" />\n"
                               "</cut_material_presets></xml>\n"));
    settings.GetToolData(0).pressure = 4;
    ASSERT_TRUE(settings.CaptureSaveState());
    settings.GetToolData(0).pressure = 99;
    // Loading the material presets puts the captured tool record back, so the 99 set after the
    // capture is lost and the pressure is 4 again.
    ASSERT_TRUE(settings.LoadMaterialPresets(dir.path()));
    EXPECT_EQ(settings.GetToolData(0).pressure, 4);
    std::vector<std::string> labels;
    settings.FillMaterialDropList(labels);
    // The heading is listed even though no built-in material comes before it.
    EXPECT_EQ(labels, (std::vector<std::string> {"User Presets", "Vinyl"}));
}
