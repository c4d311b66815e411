// HPGL plot files: reading pen moves, writing a page's outlines, and the round trip between them.
#include "cad_test_support.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/object_exporter_plt.h"
#include "exchange/cad/object_importer_plt.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kPlotter = 96.0 / 1016.0;  // internal units per plotter unit

std::unique_ptr<CZM_TalvoObject> Read(std::string_view text)
{
    CZM_TalvoObjectImporterPlt importer;
    return importer.ImportFromMemory(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), CZM_ImportFlags::None,
        "plot.plt");
}

std::vector<std::vector<CZM_PointD>> PlotterPoints(const CZM_TalvoObject& object)
{
    std::vector<std::vector<CZM_PointD>> out;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        out.emplace_back();
        for (const auto& node : path->Nodes())
            out.back().push_back({node->x / kPlotter, node->y / kPlotter});
    }
    return out;
}

TEST(PltImport, ReadsEveryPenMove)
{
    using Paths = std::vector<std::vector<CZM_PointD>>;
    struct Case {
        std::string_view text;
        Paths paths;
        bool closed;
    };
    const Case cases[] = {
        {"IN;PU100,200;PD300,200;PD300,400;", {{{100, 200}, {300, 200}, {300, 400}}}, false},
        {"PD10,20;", {{{0, 0}, {10, 20}}}, false},
        {"PU0,0;PD1016,0;PD1016,1016;PD0,0;", {{{0, 0}, {1016, 0}, {1016, 1016}, {0, 0}}}, true},
        {"PD100,200,300,400;", {{{0, 0}, {100, 200}, {300, 400}}}, false},
        {"PD 1,2;PD100 200;", {{{0, 0}, {1, 2}, {100, 200}}}, false},
        {"PU0,0PD10,0PU50,50PD60,50", {{{0, 0}, {10, 0}}, {{50, 50}, {60, 50}}}, false},
        {"PU5,5;PU7,7;PD90,90;PA;PR100,100;SP1;LBPD1,1\x03;", {{{7, 7}, {90, 90}}}, false},
        {"PU-3.5,2.25;PD5,0;", {{{-3.5, 2.25}, {5, 0}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto shape = Read(c.text);
        ASSERT_TRUE(shape);
        const Paths paths = PlotterPoints(*shape);
        ASSERT_EQ(paths.size(), c.paths.size());
        for (std::size_t p = 0; p < paths.size(); ++p) {
            ASSERT_EQ(paths[p].size(), c.paths[p].size());
            for (std::size_t i = 0; i < paths[p].size(); ++i) {
                EXPECT_NEAR(paths[p][i].x, c.paths[p][i].x, 1e-9);
                EXPECT_NEAR(paths[p][i].y, c.paths[p][i].y, 1e-9);
            }
        }
        EXPECT_EQ(shape->GetPathList().GetPath(0)->IsClosed(), c.closed);
    }
}

TEST(PltImport, FilesThatDrawNothingGiveNull)
{
    for (std::string_view text : {"", "IN;PU10,10;SP0;", "pd10,10;pu0,0;", "PD;PD10;", "\xff\xfe\x00PD"}) {
        CZM_TalvoObjectImporterPlt importer;
        EXPECT_EQ(importer.ImportFromMemory(
                      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                      CZM_ImportFlags::None, "x.plt"),
                  nullptr);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
    CZM_TalvoObjectImporterPlt importer;
    EXPECT_EQ(importer.Import("/nonexistent/x.plt", CZM_ImportFlags::None), nullptr);
}

struct Page {
    Page()
    {
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        square->GetPathList().AddRectangle({96, 96, 192, 192});
        square->RecomputePathBounds();
        auto circle = std::make_unique<CZM_TalvoObjectShape>();
        circle->GetPathList().AddEllipse({240, 96, 336, 192});
        circle->RecomputePathBounds();
        this->circle = circle.get();
        page.GetRoot().AddChild(std::move(square));
        page.GetRoot().AddChild(std::move(circle));
    }

    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoObject* circle = nullptr;
    marlo::test::TempDir dir;
};

TEST(PltExport, WritesTheHeaderOptionsAndOnePairPerMove)
{
    Page p;
    CZM_TalvoExportOptions options;
    ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "a.plt", options));
    const std::string text = marlo::test::ReadFileBytes(p.dir / "a.plt");
    EXPECT_TRUE(text.starts_with("IN;\nVS32,1;WU0;\nPW0.350,1;\nLT;SP1;\nPU")) << text;
    EXPECT_TRUE(text.ends_with(";\nSP0;\n"));
    EXPECT_EQ(text.find("PD", 0) != std::string::npos, true);
    EXPECT_EQ(text.find(",1016;PD", 0) == std::string::npos, false) << "the square's corners at whole inches";

    options.velocity = 10;
    options.penWidth = 1.23456;
    ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "b.plt", options));
    EXPECT_TRUE(marlo::test::ReadFileBytes(p.dir / "b.plt").starts_with("IN;\nVS10,1;WU0;\nPW1.235,1;\n"));
}

TEST(PltExport, ReadsBackWhereItWasDrawn)
{
    Page p;
    ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "r.plt", {}));
    CZM_TalvoObjectImporterPlt importer;
    const auto back = importer.Import(p.dir / "r.plt", CZM_ImportFlags::None);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPathList().GetPathCount(), 2);
    // Every point of the original outlines lies on the plot within the chord tolerance.
    const auto plotted = marlo::test::FlattenedPaths(*back);
    for (const auto& path : marlo::test::FlattenedPaths(p.page.GetRoot()))
        for (const CZM_PointD point : path)
            EXPECT_LT(marlo::test::DistanceToPaths(point, plotted), 0.004 * 96 + kPlotter);
    EXPECT_TRUE(back->GetPathList().GetPath(0)->IsClosed());
}

TEST(PltExport, HonoursOriginUnitsAndSelection)
{
    Page p;
    CZM_TalvoExportOptions options;
    options.origin = 3;  // bottom right
    options.unitsPerInch = 100;
    p.circle->SetSelected(true, false);
    options.selectionOnly = true;
    ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "o.plt", options));
    const std::string text = marlo::test::ReadFileBytes(p.dir / "o.plt");
    // The circle's leftmost point (2.5 in, 1.5 in) measured from the bottom right of the cut area.
    const long x = std::lround((p.document.GetCutAreaRight() - 2.5) * 100);
    const long y = std::lround((p.document.GetCutAreaBottom() - 1.5) * 100);
    EXPECT_NE(text.find("PU" + std::to_string(x) + "," + std::to_string(y) + ";"), std::string::npos) << text;
    EXPECT_EQ(text.find("PU"), text.rfind("PU")) << "only the selected circle";
}

TEST(PltExport, RendersInHp2xx)
{
    if (!marlo::test::HasProgram("hp2xx"))
        GTEST_SKIP() << "hp2xx is not installed";
    Page p;
    ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "h.plt", {}));
    const auto out = p.dir / "h.svg";
    EXPECT_EQ(
        marlo::test::RunProgram({"hp2xx", "-q", "-m", "svg", "-f", out.string(), (p.dir / "h.plt").string()}),
        0);
    EXPECT_NE(marlo::test::ReadFileBytes(out).find("<path"), std::string::npos);
}

TEST(PltExport, RefusesWhatItCannotWrite)
{
    Page p;
    EXPECT_FALSE(CZM_TalvoObjectExporterPlt().Export(&p.document, nullptr, p.dir / "n.plt", {}));
    CZM_TalvoExportOptions bad;
    bad.unitsPerInch = 0;
    EXPECT_FALSE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "z.plt", bad));
    EXPECT_FALSE(
        CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "no" / "such" / "x.plt", {}));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "z.plt"));
}

}  // namespace
