/*
 * Checks that cutter settings come back unchanged, or within their limits, from the family's XML
 * file, from a single model element and from the older preference keys. The family tests save from
 * one object and load into a fresh one, so the file in a temporary folder is the only thing that
 * carries state across a "restart". The element tests feed hand-written XML through ReadModel to
 * show which attributes are taken, refused or ignored. The preference test points the
 * configuration home at a private folder before it opens the store.
 */
#include "cutting/cutters/cutter_ostral.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer_memory.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// Reads a `model` element held in a string into the settings.
bool ReadModel(CZM_TalvoCutterSettings& settings, const std::string& model)
{
    // The chain stops at the first failure, so the settings are not touched when the text does not
    // load or has no root. The name of the root element is not checked here.
    CZM_XmlReader reader;
    CZM_XmlNode root;
    return reader.LoadMemory(model) && reader.GetRoot(root) && settings.ReadXml(root);
}

/// A private configuration home for the preference store.
class ConfigHome {
public:
    // The last argument makes setenv replace a value that is already in the environment.
    ConfigHome() { setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1); }
    // The variable is removed, not set back to an earlier value. dir_ is destroyed after this body
    // has run, so the variable is gone before the folder object is.
    ~ConfigHome() { unsetenv("XDG_CONFIG_HOME"); }

private:
    TempDir dir_;
};

}  // namespace

TEST(CutterFiles, SettingsFileIsWellFormedAndSurvivesARestart)
{
    TempDir prefs;
    {
        // The family lives in its own block and is gone before the reload, so nothing in memory
        // can help the checks below.
        CZM_TalvoCutter_Ostral family;
        ASSERT_TRUE(family.SelectModelByName("Pradi P6-48"));
        CZM_TalvoCutterSettings& pradi = *family.GetSettings();
        pradi.cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Center;
        pradi.afterCut = AfterCutAction::Advance;
        pradi.advanceDistance = 2.5;
        pradi.mirrorVertically = true;
        pradi.GetToolData(0).passes = 3;
        pradi.GetToolData(0).bladeOffset = 18.0;
        pradi.lastConnection = ConnectionKind::Tcp;
        // The ampersand and the angle brackets must be escaped in an XML attribute. They compare
        // equal after the reload only if writing and reading agree on that escaping.
        pradi.GetPortRecord(ConnectionKind::Tcp)
            = CZM_TalvoDevicePort(ConnectionKind::Tcp, 9100, "10.0.0.&", "Shop <1>");
        pradi.commSpeed = CommSpeed::Medium;
        // This model is not the selected one. The last check of the test looks for 777 again,
        // which shows that the file also keeps changes to models that are not current.
        family.FindSettingsByModelName("Kestra K-12")->jogStepFast = 777;
        ASSERT_TRUE(family.SavePrefs(prefs.path()));
    }
    const std::filesystem::path file = prefs / "Ostral.dat";
    const std::string text = ReadFileBytes(file);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test. The first line has no question marks: it is an ordinary start tag named xml, and the
    // file is well formed only if that element is closed at the end.
    EXPECT_EQ(
        text.rfind(
            "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cutter_prefs c=\"ostral\" m=\"Pradi P6-48\">\n", 0),
        0u);
    EXPECT_NE(text.find("<conn_tcp><devport t=\"tcp\" p=\"9100\""), std::string::npos);
    // xmllint is required here, and the test fails without it. With --noout it only parses, and
    // exit status 0 means the file is well formed.
    ASSERT_TRUE(HasProgram("xmllint"));
    EXPECT_EQ(RunProgram({"xmllint", "--noout", file.string()}), 0);

    CZM_TalvoCutter_Ostral restarted;
    // No model is selected on the new family, so the load itself has to bring back the selection
    // from the m attribute of the file.
    ASSERT_TRUE(restarted.LoadPrefs(prefs.path()));
    EXPECT_EQ(restarted.GetModelName(), "Pradi P6-48");
    const CZM_TalvoCutterSettings& pradi = *restarted.GetSettings();
    EXPECT_EQ(pradi.cutMode, CZM_TalvoCutterSettings::CUTMODE_TYPE::Center);
    EXPECT_EQ(pradi.afterCut, AfterCutAction::Advance);
    EXPECT_DOUBLE_EQ(pradi.advanceDistance, 2.5);
    EXPECT_TRUE(pradi.mirrorVertically);
    EXPECT_EQ(pradi.GetToolData(0).passes, 3);
    EXPECT_DOUBLE_EQ(pradi.GetToolData(0).bladeOffset, 18.0);
    EXPECT_EQ(pradi.lastConnection, ConnectionKind::Tcp);
    EXPECT_EQ(pradi.GetPortRecord(ConnectionKind::Tcp).path, "10.0.0.&");
    EXPECT_EQ(pradi.GetPortRecord(ConnectionKind::Tcp).name, "Shop <1>");
    EXPECT_EQ(pradi.commSpeed, CommSpeed::Medium);
    EXPECT_EQ(restarted.FindSettingsByModelName("Kestra K-12")->jogStepFast, 777);
}

TEST(CutterFiles, SavingAFamilyNeverLoadedKeepsItsStoredSettings)
{
    TempDir prefs;
    {
        // This family never calls LoadPrefs either, but its save goes into an empty folder and its
        // settings were changed, so 123 reaches the file.
        CZM_TalvoCutter_Ostral family;
        family.GetSettings()->jogStepNormal = 123;
        ASSERT_TRUE(family.SavePrefs(prefs.path()));
    }
    CZM_TalvoCutter_Ostral listed;  // on the cutter list, but never made current this session
    // The save has to report success and still leave the stored 123 alone. Writing this object's
    // untouched defaults would lose what the earlier session saved.
    ASSERT_TRUE(listed.SavePrefs(prefs.path()));
    CZM_TalvoCutter_Ostral later;
    ASSERT_TRUE(later.LoadPrefs(prefs.path()));
    EXPECT_EQ(later.GetSettings()->jogStepNormal, 123);
}

TEST(CutterFiles, LoadPrefsReadsTheFileOnlyOnce)
{
    TempDir prefs;
    CZM_TalvoCutter_Ostral family;
    family.GetSettings()->jogStepNormal = 1;
    ASSERT_TRUE(family.SavePrefs(prefs.path()));
    CZM_TalvoCutter_Ostral reader;
    ASSERT_TRUE(reader.LoadPrefs(prefs.path()));
    family.GetSettings()->jogStepNormal = 2;
    ASSERT_TRUE(family.SavePrefs(prefs.path()));
    // The other family has saved 2 by now, yet the repeated load returns true and keeps 1. Values
    // already in use are therefore not replaced behind the caller's back.
    ASSERT_TRUE(reader.LoadPrefs(prefs.path()));
    EXPECT_EQ(reader.GetSettings()->jogStepNormal, 1);

    CZM_TalvoCutter_Ostral missing;
    TempDir empty;
    // A folder without the file gives false, unlike the repeated load above, which succeeds
    // without taking new values.
    EXPECT_FALSE(missing.LoadPrefs(empty.path()));
}

TEST(CutterFiles, ModelElementReadsOnlyWhatItHolds)
{
    CZM_TalvoCutterSettings settings(nullptr, "m");
    settings.cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin;
    settings.lastConnection = ConnectionKind::Serial;
    ASSERT_TRUE(ReadModel(settings,
                          "<model n=\"m\"><settings uix=\"2032\" cutmode=\"CENTER\">"
                          "<tool multic=\"4\" />"
                          "<tool i=\"3\" bl_off=\"16.5\" multic=\"0\" />"
                          "<connection last=\"\" comm_sp=\"s\">"
                          "<conn_tcp><devport t=\"tcp\" p=\"9100\" path=\"h\" n=\"\" /></conn_tcp>"
                          "</connection></settings></model>"));
    // Only uix is in the element, so X becomes 2032 while Y and the base resolution stay at 1016.
    EXPECT_EQ(settings.resolutionX, 2032);
    EXPECT_EQ(settings.resolutionY, 1016);
    EXPECT_EQ(settings.baseResolution, 1016);
    EXPECT_EQ(settings.cutMode, CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin);  // words are exact
    EXPECT_EQ(settings.GetToolData(0).passes, 1);  // no `i`: ignored; 0 passes: refused
    EXPECT_DOUBLE_EQ(settings.GetToolData(0).bladeOffset, 16.5);  // index 3 is the one tool
    EXPECT_EQ(settings.lastConnection, ConnectionKind::Serial);
    EXPECT_EQ(settings.commSpeed, CommSpeed::Slow);
    EXPECT_EQ(settings.GetPortRecord(ConnectionKind::Tcp).path, "h");  // whatever the mask

    // This reads into the same object again. The values -5 and 0 are refused, so the 2032 by 1016
    // of the first read stays, while the lower-case word is accepted where "CENTER" was not.
    ASSERT_TRUE(ReadModel(settings, "<model><settings uix=\"-5\" uiy=\"0\" cutmode=\"center\" /></model>"));
    EXPECT_EQ(settings.resolutionX, 2032);
    EXPECT_EQ(settings.resolutionY, 1016);
    EXPECT_EQ(settings.cutMode, CZM_TalvoCutterSettings::CUTMODE_TYPE::Center);
}

TEST(CutterFiles, ToolPresetsAreFoundByNameOnlyWithTheirBuiltInFlag)
{
    CZM_TalvoCutter_Ostral family;
    CZM_TalvoCutterSettings& settings = *family.GetSettings();
    TempDir none;
    // A folder without preset files still loads successfully and provides the built-in presets,
    // which the name lookup below depends on.
    ASSERT_TRUE(settings.LoadBladePresets(none.path()));
    // "Pen" exists as a built-in preset, but without preset_h_lk the name alone does not select
    // it.
    ASSERT_TRUE(ReadModel(settings, "<model><settings><tool i=\"0\" preset_h=\"Pen\" /></settings></model>"));
    EXPECT_EQ(settings.GetToolData(0).GetBladePreset(), nullptr);
    ASSERT_TRUE(ReadModel(
        settings,
        "<model><settings><tool i=\"0\" preset_h=\"Pen\" preset_h_lk=\"true\" /></settings></model>"));
    ASSERT_NE(settings.GetToolData(0).GetBladePreset(), nullptr);
    EXPECT_EQ(settings.GetToolData(0).GetBladePreset()->name, "Pen");
}

TEST(CutterFiles, ConnectionWritesOnlyTheOfferedPorts)
{
    CZM_TalvoCutterSettings settings(nullptr, "m");  // USB only
    // Both this record and the last connection are of kinds the mask does not offer. The record is
    // left out of the output, and the last attribute is written empty.
    settings.GetPortRecord(ConnectionKind::Tcp).path = "elsewhere";
    settings.lastConnection = ConnectionKind::AirPrint;
    CZM_XmlWriterMemory writer;
    CZM_XmlWriterOptions bare;
    bare.writeHeader = false;
    ASSERT_TRUE(writer.Open(bare));
    ASSERT_TRUE(settings.WriteXmlConnection(writer));
    // The block is turned into a string with its explicit size, so nothing depends on a
    // terminating zero.
    const std::string text(reinterpret_cast<const char*>(writer.GetBlock()), writer.GetSize());
    EXPECT_NE(text.find("<conn_usb>"), std::string::npos);
    EXPECT_EQ(text.find("conn_tcp"), std::string::npos);
    EXPECT_NE(text.find(" last=\"\""), std::string::npos);
}

TEST(CutterFiles, OlderPreferenceKeysAreClampedAndRoundTrip)
{
    ConfigHome home;
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open("test.marlo.Cutters"));
    // The prefix "k" and an underscore start each key. Out-of-range values are not all treated
    // alike: -5 rises to 0, 55 drops to 40 and -9000 rises to -5000, but an overcut of 20000
    // becomes 0 and not an upper limit.
    ASSERT_TRUE(store.SetLong("k_fblade_offset", -5));
    ASSERT_TRUE(store.SetLong("k_fblade_overcut", 20000));
    ASSERT_TRUE(store.SetLong("k_compensation_bladewidth", 55));
    ASSERT_TRUE(store.SetLong("k_origin_offset_x", -9000));
    ASSERT_TRUE(store.SetString("k_cutmode", "CENTER"));
    ASSERT_TRUE(store.SetLong("k_units_inchx", 0));
    CZM_TalvoCutterSettings settings(nullptr, "m");
    ASSERT_TRUE(settings.LoadLegacyPrefs(store, "k"));
    EXPECT_EQ(settings.GetToolData(0).bladeOffset, 0.0);
    EXPECT_EQ(settings.GetToolData(0).overcut, 0.0);
    EXPECT_EQ(settings.bladeWidthCompensation, 40);
    EXPECT_EQ(settings.originOffsetX, -5000);
    EXPECT_EQ(settings.cutMode, CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg);
    EXPECT_EQ(settings.printAndCutMarks, 0);  // missing key
    EXPECT_EQ(settings.resolutionX, 1016);  // not positive: refused

    CZM_TalvoCutterSettings saved(nullptr, "m");
    saved.cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Center;
    // The older keys give back a whole number: 11.6 returns as 12, where cutting off the fraction
    // would give 11.
    saved.GetToolData(0).bladeOffset = 11.6;
    saved.lastConnection = ConnectionKind::Serial;
    // New settings offer USB only, so both the saving and the loading object add serial to their
    // mask before the port record makes the trip.
    saved.connectionMask |= connection_mask::kSerial;
    saved.GetPortRecord(ConnectionKind::Serial).path = "/dev/ttyUSB0";
    saved.jogStepFast = 444;
    ASSERT_TRUE(saved.SaveLegacyPrefs(store, "s"));
    CZM_TalvoCutterSettings loaded(nullptr, "m");
    loaded.connectionMask |= connection_mask::kSerial;
    ASSERT_TRUE(loaded.LoadLegacyPrefs(store, "s"));
    EXPECT_EQ(loaded.cutMode, CZM_TalvoCutterSettings::CUTMODE_TYPE::Center);
    EXPECT_EQ(loaded.GetToolData(0).bladeOffset, 12.0);
    EXPECT_EQ(loaded.lastConnection, ConnectionKind::Serial);
    EXPECT_EQ(loaded.GetPortRecord(ConnectionKind::Serial).path, "/dev/ttyUSB0");
    EXPECT_EQ(loaded.jogStepFast, 444);
}
