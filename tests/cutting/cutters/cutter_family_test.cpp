/*
 * Checks the cutter families: the built-in models with their settings and presets, a family read
 * from an XML description, and the names of older kinds looked up by number. A family hands out
 * the settings of its current model, so choosing a model decides the resolution that turns page
 * points into steps. The placement and rotation of the output are shared by the whole process, not
 * held by a family, so tests that set them put them back.
 */
#include "cutting/cutters/cutter_cut_plugin.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/legacy_cutter_kinds.h"
#include "cutting/cutters/output_placement.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// Puts the process-wide output placement back to its defaults around a test.
class PlacementGuard {
public:
    // Resets on the way in as well as out, so a test starts from the defaults even if an earlier
    // one left other values.
    PlacementGuard() { Reset(); }
    ~PlacementGuard() { Reset(); }
    static void Reset()
    {
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
        SetOutputRotation(0, 0, 0);
    }
};

}  // namespace

TEST(OstralFamily, OffersNineteenModelsWithTheirProfiles)
{
    CZM_TalvoCutter_Ostral family;
    ASSERT_EQ(family.GetModelNames().size(), 19u);
    EXPECT_EQ(family.GetModelName(), "Ostral-Generic DMPL");
    EXPECT_EQ(family.GetCompanyName(), "Ostral");
    EXPECT_EQ(family.GetFamilyKey(), "ostral");
    EXPECT_EQ(family.GetOriginCorner(), OriginCorner::BottomRight);
    EXPECT_NE(family.FindSettingsByModelName("Kestra K-42"), family.FindSettingsByModelName("Kestra K-36"));

    // With 19 models, 25 is past the last index. The settings fall back to the generic HPGL
    // profile while the model name comes back empty.
    family.SetModelIndex(25);
    EXPECT_EQ(family.GetSettings(), family.FindSettingsByModelName("Ostral-Generic HPGL"));
    EXPECT_EQ(family.GetModelName(), "");

    const CZM_TalvoCutterSettings& pradi = *family.FindSettingsByModelName("Pradi P6-58");
    EXPECT_EQ(pradi.resolutionX, 1016);
    EXPECT_EQ(pradi.connectionMask, connection_mask::kUsb | connection_mask::kSerial | connection_mask::kTcp);
    EXPECT_EQ(pradi.serial.lineSpeed, 38400u);
    EXPECT_EQ(pradi.serial.tcpPort, 9100);
    EXPECT_EQ(pradi.laserOffsetX, 682);
    EXPECT_TRUE(pradi.softwareSpeedForce);
    EXPECT_EQ(pradi.GetCutFlowKind(), 2);

    const CZM_TalvoCutterSettings& dmpl = *family.FindSettingsByModelName("Ostral-Generic DMPL");
    EXPECT_EQ(dmpl.resolutionX, 1000);
    EXPECT_EQ(dmpl.commandLanguage, CommandLanguage::Dmpl);
    EXPECT_EQ(dmpl.GetCutFlowKind(), 1);
    EXPECT_EQ(dmpl.optionBits, 0x8007u);

    const CZM_TalvoCutterSettings& lunor = *family.FindSettingsByModelName("Lunor L3-24");
    EXPECT_EQ(lunor.serial.flowControl, static_cast<std::uint32_t>(SerialFlow::RtsCts));
    EXPECT_EQ(lunor.connectionMask, connection_mask::kUsb | connection_mask::kPrinterQueue);

    // Back to a valid index, so that the name check below has a known model to compare with. The
    // wrongly cased name changes nothing although the call returns true, so only GetModelName
    // tells which model is current.
    family.SetModelIndex(0);
    EXPECT_TRUE(family.SelectModelByName("kestra k-42"));  // names compare exactly
    EXPECT_EQ(family.GetModelName(), "Ostral-Generic DMPL");
}

TEST(OstralFamily, BladePresetsKeepTheBuiltInsWhateverTheFile)
{
    TempDir dir;
    CZM_TalvoCutter_Ostral family;
    CZM_TalvoCutterSettings& settings = *family.GetSettings();
    // A well-formed file that lists no presets, written before the load so that it is the one
    // found. The two built-in blades have to be there all the same.
    ASSERT_TRUE(WriteFileBytes(dir / settings.GetBladePresetFile(), "<xml><blade_presets /></xml>"));
    ASSERT_TRUE(family.LoadPresets(dir.path(), true));
    const auto& builtIn = settings.GetBladePresetManager().GetBuiltInList();
    ASSERT_EQ(builtIn.size(), 2u);
    EXPECT_EQ(builtIn[0]->name, "Blade");
    EXPECT_EQ(builtIn[0]->offset, 12);
    EXPECT_EQ(builtIn[0]->overcut, 40);
    EXPECT_EQ(builtIn[1]->kind, PresetKind::Draw);
    EXPECT_EQ(settings.GetMaterialPresetManager().GetCustomPreset().speed, 67);
}

TEST(OstralFamily, TheBladeDropListShowsTheCurrentModelsPresets)
{
    TempDir dir;
    CZM_TalvoCutter_Ostral family;
    ASSERT_TRUE(family.LoadPresets(dir.path(), true));
    // The old entry shows that the list is replaced, not added to.
    std::vector<std::string> labels {"stale"};
    family.FillBladeDropList(labels);
    ASSERT_FALSE(labels.empty());
    // rfind with position 0 looks only at the start of the text, so 0 means the label begins with
    // Blade.
    EXPECT_EQ(labels.front().rfind("Blade", 0), 0u) << labels.front();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "stale"), 0);
    std::vector<std::string> own;
    family.GetSettings()->FillBladePresetList(own);
    EXPECT_EQ(labels, own);
}

TEST(CutterModel, TransformsAndMirrorsDocumentPointsIntoSteps)
{
    PlacementGuard guard;
    CZM_TalvoCutter_Ostral family;
    ASSERT_TRUE(family.SelectModelByName("Lunor L3-14"));  // 1016 steps per inch
    double x = 0;
    double y = 0;
    // At 96 units to the inch, (96, 48) is (1, 0.5) in, which at 1016 steps gives (1016, 508).
    family.TransformPoint(96, 48, x, y);
    EXPECT_DOUBLE_EQ(x, 1016.0);
    EXPECT_DOUBLE_EQ(y, 508.0);

    // A turn of 90 degrees takes (x, y) to (y, -x), so (1016, 508) becomes (508, -1016).
    SetOutputPlacement(0, 0, 1, 1, 90, 0, 0);
    family.TransformPoint(96, 48, x, y);
    EXPECT_NEAR(x, 508.0, 1e-9);
    EXPECT_NEAR(y, -1016.0, 1e-9);

    x = 1000;
    y = 33;
    // Without rotation only x is mirrored, across the 12 in width: 12 * 1016 = 12192, less 1000 is
    // 11192.
    SetOutputRotation(0, 12, 24);
    family.MirrorPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 11192.0);
    EXPECT_DOUBLE_EQ(y, 33.0);
    x = 1000;
    // Rotated, the two coordinates also change places: x comes from the old y across 12192, and y
    // from the old x across 24 * 1016 = 24384. Only x was set again above, as y still held 33.
    SetOutputRotation(1, 12, 24);
    family.MirrorPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 12192.0 - 33.0);
    EXPECT_DOUBLE_EQ(y, 24384.0 - 1000.0);

    EXPECT_EQ(family.GetToolPasses(0), 1);
}

TEST(CutPluginFamily, ReadsItsDescription)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "p.xml",
                               "<root><other /><talvo_cut_plugin name=\"Acme\" model=\"A-1\" "
                               "origin=\"BR\" dll=\"acme.so\">"
                               "<connection type=\"serial\" /><connection type=\"tcp\" />"
                               "</talvo_cut_plugin></root>"));
    CZM_TalvoCutter_CutPlugin family;
    ASSERT_TRUE(family.ReadPluginXml(dir / "p.xml"));
    EXPECT_EQ(family.GetCompanyName(), "Acme");
    EXPECT_EQ(family.GetFamilyKey(), "Acme");
    EXPECT_EQ(family.GetOriginCorner(), OriginCorner::BottomRight);
    // The library is looked for beside the description file.
    EXPECT_EQ(family.GetBundlePath(), dir / "acme.so");
    const CZM_TalvoCutterSettings& settings = *family.GetSettings();
    // USB is set although the description does not list it, and the tcp entry adds no bit.
    EXPECT_EQ(settings.connectionMask, connection_mask::kUsb | connection_mask::kSerial);
    EXPECT_EQ(settings.resolutionX, 404);
    // The model name becomes part of a file name.
    EXPECT_EQ(settings.GetBladePresetFile(), "Blade_A-1.xml");
    EXPECT_EQ(family.GetMaterialPresetManager()->GetName(), "A-1");
    // The model given in the description does not make a selectable model: the name stays empty
    // and choosing it is refused.
    EXPECT_EQ(family.GetModelName(), "");
    EXPECT_FALSE(family.SelectModelByName("A-1"));
}

TEST(CutPluginFamily, RefusesDescriptionsItCannotUse)
{
    TempDir dir;
    struct Case {
        const char* text;
        bool accepted;
        OriginCorner origin;
    };
    // Names with path separators are refused. An origin is matched by exact case, so "br" is
    // accepted as a description but leaves the corner at its default, top left.
    const Case cases[] = {
        {"<root><not_a_plugin /></root>", false, OriginCorner::TopLeft},
        {"<root><talvo_cut_plugin origin=\"br\" /></root>", true, OriginCorner::TopLeft},
        {"<root><talvo_cut_plugin name=\"../escape\" /></root>", false, OriginCorner::TopLeft},
        {"<root><talvo_cut_plugin name=\"ok\" model=\"a\\b\" /></root>", false, OriginCorner::TopLeft},
        {"not xml", false, OriginCorner::TopLeft},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(dir / "d.xml", c.text));
        CZM_TalvoCutter_CutPlugin family;
        EXPECT_EQ(family.ReadPluginXml(dir / "d.xml"), c.accepted) << c.text;
        EXPECT_EQ(family.GetOriginCorner(), c.origin) << c.text;
    }
}

TEST(CutPluginFamily, MirrorsAcrossTheMatHeightUnlessRotated)
{
    PlacementGuard guard;
    CZM_TalvoCutter_CutPlugin family;
    // The mat is 10 in high at 404 steps to the inch, so x becomes 4040 less the old y, and y
    // takes the old x.
    SetOutputRotation(0, 12, 10);
    double x = 100;
    double y = 30;
    family.MirrorPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 4040.0 - 30.0);
    EXPECT_DOUBLE_EQ(y, 100.0);
    // The point from the first call, (4010, 100), goes in again and x comes back unchanged.
    SetOutputRotation(1, 12, 10);
    family.MirrorPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 4010.0);
}

TEST(LegacyCutterKinds, NamesByFamilyNumberAndModelIndex)
{
    struct Case {
        int family;
        unsigned index;
        const char* company;
        const char* model;
    };
    // Family 41 is known, so an index it lacks empties only the model. Families 2, 56 and 0 empty
    // both names. Family 11 sets the model but leaves the company as the caller had it, which is
    // why both strings start with a text of their own.
    const Case cases[] = {
        {41, 1, "Silhouette", "CAMEO"},
        {41, 3, "Silhouette", ""},
        {7, 12, "Morvane", "Corvel"},
        {2, 0, "", ""},
        {56, 0, "", ""},
        {0, 0, "", ""},
        {11, 1, "kept", "Mercury III"},
        {11, 5, "kept", ""},
    };
    for (const Case& c : cases) {
        std::string company = "kept";
        std::string model = "stale";
        GetLegacyCutterCompanyModel(c.family, c.index, company, model);
        EXPECT_EQ(company, c.company) << c.family << "/" << c.index;
        EXPECT_EQ(model, c.model) << c.family << "/" << c.index;
    }
    std::string company;
    std::string model;
    GetLegacyCutterCompanyModel(CZM_TalvoCutter_Ostral(), company, model);
    EXPECT_EQ(company, "");
}
