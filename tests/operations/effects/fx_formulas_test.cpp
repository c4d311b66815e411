// Every effect's mapping against a numpy reference written from its formula: a dense open curve
// (no piece long enough to be split) goes through the effect, and each result node must sit where
// the reference puts its source node.
#include "../../document/document_fixtures.h"

#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "operations/effects/fx_3d_rotate.h"
#include "operations/effects/fx_arch.h"
#include "operations/effects/fx_barrel_distortion.h"
#include "operations/effects/fx_bulge.h"
#include "operations/effects/fx_perspective.h"
#include "operations/effects/fx_spherical_map.h"
#include "operations/effects/fx_title_crawl.h"
#include "operations/effects/fx_tuna_can.h"
#include "operations/effects/fx_wave.h"
#include "operations/effects/fx_wrapper.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <string>

namespace {

using marlo::test::PageFixture;

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// double. No rounding enters the comparison, and the decimal point does not depend on the locale,
// as JSON requires.
std::string Number(double value)
{
    // The longest such text for a double has 24 characters, so 32 is enough. No terminating zero
    // is written, hence the string is built from the start and end pointers.
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Writes the nodes in path order, since source and result are later paired by index. Nodes (1, 2)
// and (3, 4) give [[1,2],[3,4]], and an empty path gives [].
std::string PointsJson(const CZM_TalvoPath& path)
{
    std::string text = "[";
    for (int i = 0; i < path.GetNodeCount(); ++i) {
        const CZM_TalvoPathNode* node = path.GetNode(i);
        text += (i ? ",[" : "[") + Number(node->x) + "," + Number(node->y) + "]";
    }
    return text + "]";
}

/// A Lissajous figure around (2, 1.5) inches, 1.9 by 0.94 inches, sampled finely.
std::unique_ptr<CZM_TalvoObjectShape> DenseCurve()
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    // With 96 units to the inch, a step is at most about 273 * 0.00262 = 0.71 units across and
    // 0.24 down. Fewer samples lengthen the pieces, and a piece that gets split would break the
    // node count check.
    constexpr int kSamples = 2400;
    for (int i = 0; i < kSamples; ++i) {
        // The last sample stops one step short of a full turn, so the start point is not repeated
        // and the curve stays open.
        const double t = 6.283185307179586 * i / kSamples;
        const double x = 192.0 + 91.0 * std::sin(3.0 * t + 0.3);
        const double y = 144.0 + 45.0 * std::sin(2.0 * t);
        if (i == 0) {
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        } else {
            paths.LineTo(x, y);
        }
    }
    paths.EndPath(CZM_PathEnd::AsIs);
    return shape;
}

// One effect with its settings given twice, as JSON for the reference and as code in make. Nothing
// compares the two, so a change to one must be made to the other.
struct FormulaCase {
    const char* effect;
    std::string params;  // JSON object for the reference
    // A factory rather than a finished effect: the initializer list in Cases copies its elements,
    // which a unique_ptr member would not allow, and each run starts from a fresh effect.
    std::function<std::unique_ptr<CZM_TalvoFx>()> make;
    // At 96 units to the inch, the loosest value used, 1e-3, is about 0.00001 inch.
    double tolerance;  // storage units
};

// Fx cannot be deduced from a lambda through std::function, so callers name it, and that fixes the
// type of their auto& parameter.
template <typename Fx> std::unique_ptr<CZM_TalvoFx> Make(const std::function<void(Fx&)>& set)
{
    auto fx = std::make_unique<Fx>();
    set(*fx);
    return fx;
}

// Settings that a case does not touch keep the effect's defaults, and the JSON must state those
// too. The crawl and arch cases set nothing, so they also pin the defaults: changing one in the
// effect fails the case.
std::vector<FormulaCase> Cases()
{
    return {
        {"wave", R"({"cyc":0.3,"amp":0.25})",
         [] {
             return Make<CZM_TalvoFxWave>(
                 [](auto& f) { f.Settings().SetCycles(0.3), f.Settings().SetAmplitude(0.25); });
         },
         1e-9},
        {"rotate", R"({"ax":30,"ay":-50,"az":20,"per":40})",
         [] {
             return Make<CZM_TalvoFx3dRotate>([](auto& f) {
                 f.Settings().SetAngleX(30), f.Settings().SetAngleY(-50), f.Settings().SetAngleZ(20);
                 f.Settings().SetPerspective(40);
             });
         },
         1e-9},
        {"perspective", R"({"ax":25,"ay":60,"az":-15})",
         [] {
             return Make<CZM_TalvoFxPerspective>([](auto& f) {
                 f.Settings().SetAngleX(25), f.Settings().SetAngleY(60), f.Settings().SetAngleZ(-15);
             });
         },
         1e-9},
        {"barrel", R"({"amount":70})",
         [] { return Make<CZM_TalvoFxBarrelDistortion>([](auto& f) { f.Settings().SetAmount(70); }); }, 1e-9},
        {"barrel", R"({"amount":-60})",
         [] { return Make<CZM_TalvoFxBarrelDistortion>([](auto& f) { f.Settings().SetAmount(-60); }); },
         1e-9},
        {"spherical", R"({"strength":80})",
         [] { return Make<CZM_TalvoFxSphericalMap>([](auto& f) { f.Settings().SetStrength(80); }); }, 1e-9},
        {"spherical", R"({"strength":-50})",
         [] { return Make<CZM_TalvoFxSphericalMap>([](auto& f) { f.Settings().SetStrength(-50); }); }, 1e-9},
        {"crawl", R"({"angle":-45,"dist":3})", [] { return Make<CZM_TalvoFxTitleCrawl>([](auto&) {}); },
         1e-9},
        {"tuna", R"({"angle":-20,"dia":2.5})",
         [] {
             return Make<CZM_TalvoFxTunaCan>(
                 [](auto& f) { f.Settings().SetAngle(-20), f.Settings().SetDiameter(2.5); });
         },
         1e-9},
        {"wrapper", R"({"top":2.25,"bottom":1.5,"side":2.25,"sx":1.2,"sy":0.8,"ox":0.1,"oy":-0.2})",
         [] {
             return Make<CZM_TalvoFxWrapper>([](auto& f) {
                 // Proportions are released before the scales are set, as this case needs two
                 // different ones, 1.2 and 0.8.
                 f.Settings().SetKeepProportions(false);
                 f.Settings().SetHorizontalScale(1.2), f.Settings().SetVerticalScale(0.8);
                 f.Settings().SetHorizontalOffset(0.1), f.Settings().SetVerticalOffset(-0.2);
             });
         },
         1e-9},
        {"wrapper", R"({"top":1.5,"bottom":3,"side":2,"sx":1,"sy":1,"ox":0,"oy":0})",
         [] {
             return Make<CZM_TalvoFxWrapper>([](auto& f) {
                 // The reference takes diameters. The bottom is entered as a radius of 1.5, which
                 // must arrive as the 3 in the JSON, so the conversion is tested along with the
                 // mapping.
                 f.Settings().SetTop(1.5, CZM_RimForm::Diameter),
                     f.Settings().SetBottom(1.5, CZM_RimForm::Radius);
                 f.Settings().SetSideLength(2);
             });
         },
         1e-9},
        {"bulge", R"({"ta":0.5,"tt":20,"ba":-0.3,"bt":0})",
         [] {
             return Make<CZM_TalvoFxBulge>([](auto& f) {
                 f.Settings().SetTopAmount(0.5), f.Settings().SetTopTangent(20),
                     f.Settings().SetBottomAmount(-0.3);
             });
         },
         1e-6},
        {"arch", R"({"xd":3,"yd":2})", [] { return Make<CZM_TalvoFxArch>([](auto&) {}); }, 1e-3},
    };
}

TEST(FxFormulas, EveryEffectMapsItsNodesAsNumpyDoes)
{
    if (!marlo::test::HasProgram("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    PageFixture f;
    CZM_TalvoObject* curve = f.Add(DenseCurve());
    f.page().GetSelection().Add(curve, false, true);
    const marlo::test::TempDir folder;
    for (const FormulaCase& c : Cases()) {
        // Barrel, spherical and wrapper occur twice, so the trace needs the parameters as well as
        // the name to tell which case failed.
        SCOPED_TRACE(std::string(c.effect) + " " + c.params);
        std::unique_ptr<CZM_TalvoFx> fx = c.make();
        ASSERT_TRUE(fx->SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
        ASSERT_TRUE(fx->Apply());
        ASSERT_EQ(fx->Records().size(), 1U);
        const CZM_TalvoFxSource& record = fx->Records().front();
        ASSERT_TRUE(record.result);
        // Both paths belong to the effect's record and stay valid only while fx lives, to the end
        // of this round. The source is taken from the record, so the reference starts from the
        // very nodes the effect used.
        const CZM_TalvoPath& source = *record.paths->GetPath(0);
        const CZM_TalvoPath& result = *record.result->GetPath(0);
        // Equal counts are what makes pairing by index valid; one extra node would shift all pairs
        // after it.
        ASSERT_EQ(result.GetNodeCount(), source.GetNodeCount());
        const CZM_FxFrame& frame = fx->GetFrame();
        // The parameters are JSON already and go in without quotes, unlike the effect name.
        const std::string json = std::string("{\"effect\":\"") + c.effect + "\",\"params\":" + c.params
            + ",\"frame\":[" + Number(frame.x1) + "," + Number(frame.y1) + "," + Number(frame.x2) + ","
            + Number(frame.y2) + "],\"source\":" + PointsJson(source) + ",\"result\":" + PointsJson(result)
            + "}";
        // Each round overwrites the same file, so the script must finish before the next case
        // starts.
        ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "run.json", json));
        std::string output;
        ASSERT_EQ(marlo::test::RunProgram(
                      {"/usr/bin/python3",
                       marlo::test::SourcePath("tests/operations/effects/fx_reference.py").string(),
                       (folder / "run.json").string()},
                      &output),
                  0)
            << output;
        // The output must begin with a number, as stod throws otherwise. A NaN also fails, because
        // it is not less than the tolerance. Being an EXPECT, a miss here lets the remaining cases
        // run.
        EXPECT_LT(std::stod(output), c.tolerance) << output;
    }
}

}  // namespace
