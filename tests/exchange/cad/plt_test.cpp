// HPGL plot files: reading pen moves, writing a page's outlines, and the round trip between them.
#include "cad_test_support.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/object_exporter_plt.h"
#include "exchange/cad/object_importer_plt.h"
#include "foundation/images/png_image.h"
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

// 1016 plotter units make one inch and so do 96 internal units, so multiplying by this goes from
// plot to mat and dividing goes back: 2032 plotter units are 192 internal units.
constexpr double kPlotter = 96.0 / 1016.0;  // internal units per plotter unit

// Parses the text straight from memory, with no file involved. The result can be null, so callers
// assert on it before they use it.
std::unique_ptr<CZM_TalvoObject> Read(std::string_view text)
{
    CZM_TalvoObjectImporterPlt importer;
    return importer.ImportFromMemory(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), CZM_ImportFlags::None,
        "plot.plt");
}

/// The shape's points in plotter units and axes: y upward, where the mat's runs downward.
std::vector<std::vector<CZM_PointD>> PlotterPoints(const CZM_TalvoObject& object)
{
    std::vector<std::vector<CZM_PointD>> out;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        out.emplace_back();
        // Dividing by the scale and negating y undoes the importer's conversion, so the expected
        // points can be written exactly as they appear in the plot text.
        for (const auto& node : path->Nodes())
            out.back().push_back({node->x / kPlotter, -node->y / kPlotter});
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
    // The rows cover, in order: a plain polyline; a pen that starts at 0,0 when no PU comes first;
    // a path closed by returning to its start, which keeps the repeated fourth point; several
    // pairs after one PD; spaces as separators; commands run together with no semicolons; the last
    // of two PU moves winning, with PR and the PD inside a label adding no points; and negative
    // and fractional coordinates.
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
        // The counts have to match before the loops index both lists by the same position, or a
        // short result would be read past its end.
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
    // Text can hold commands and still draw nothing: a PU alone leaves no line, lower-case
    // commands do not count as moves, and a PD needs a full x,y pair, so PD10 adds no point.
    for (std::string_view text : {"", "IN;PU10,10;SP0;", "pd10,10;pu0,0;", "PD;PD10;", "\xff\xfe\x00PD"}) {
        // A fresh importer for each text means the error checked below must come from this input
        // and not from an earlier one.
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

// Fixture with two outlines side by side on the mat: a square from 1 to 2 inches in both axes, and
// a circle from 2.5 to 3.5 inches across at the same height.
struct Page {
    Page()
    {
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        square->GetPathList().AddRectangle({96, 96, 192, 192});
        square->RecomputePathBounds();
        auto circle = std::make_unique<CZM_TalvoObjectShape>();
        circle->GetPathList().AddEllipse({240, 96, 336, 192});
        circle->RecomputePathBounds();
        // The raw pointer is taken before the move below empties the unique_ptr. The page's tree
        // then owns the shape, so the pointer is good only while the circle stays in that tree.
        this->circle = circle.get();
        page.GetRoot().AddChild(std::move(square));
        page.GetRoot().AddChild(std::move(circle));
    }

    // The document is declared before the page because the page is constructed from it; members
    // are destroyed in reverse, so the page goes first.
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
    // The square's top edge is 96 internal units down the mat, one inch, which becomes -1016
    // because plot y runs upward.
    EXPECT_NE(text.find(",-1016;PD", 0), std::string::npos) << "the square's corners at whole inches, y up";

    options.velocity = 10;
    // Five decimals go in and the header shows three, rounded: 1.23456 is written as 1.235.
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
    // The limit is 0.004 inch in internal units plus one plotter unit for coordinate rounding,
    // 0.384 + 0.094, or about 0.48. Nothing shifts the plot before comparing, so the default
    // origin has to agree with the mat's own zero.
    for (const auto& path : marlo::test::FlattenedPaths(p.page.GetRoot()))
        for (const CZM_PointD point : path)
            EXPECT_LT(marlo::test::DistanceToPaths(point, plotted), 0.004 * 96 + kPlotter);
    EXPECT_TRUE(back->GetPathList().GetPath(0)->IsClosed());
}

TEST(PltExport, MeasuresXRightAndYUpFromTheOriginCorner)
{
    Page p;
    const double left = p.document.GetCutAreaLeft();
    const double top = p.document.GetCutAreaTop();
    const double right = p.document.GetCutAreaRight();
    const double bottom = p.document.GetCutAreaBottom();
    p.circle->SetSelected(true, false);
    // The circle's leftmost point (2.5 in, 1.5 in) in plotter axes from each corner: a point above
    // or left of the origin is negative, never mirrored.
    struct Case {
        int origin;
        double x;
        double y;
    } cases[] = {
        {0, 2.5 - left, top - 1.5},
        {1, 2.5 - right, top - 1.5},
        {2, 2.5 - left, bottom - 1.5},
        {3, 2.5 - right, bottom - 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        CZM_TalvoExportOptions options;
        options.origin = c.origin;
        options.unitsPerInch = 100;
        options.selectionOnly = true;
        ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "o.plt", options));
        const std::string text = marlo::test::ReadFileBytes(p.dir / "o.plt");
        const std::string start = "PU" + std::to_string(std::lround(c.x * 100)) + ","
            + std::to_string(std::lround(c.y * 100)) + ";";
        EXPECT_NE(text.find(start), std::string::npos) << text;
        // The first and last PU being the same one proves a single path was written, so the
        // unselected square was left out.
        EXPECT_EQ(text.find("PU"), text.rfind("PU")) << "only the selected circle";
    }
}

TEST(PltImport, ReadsYUpward)
{
    // A plot's y runs up: the second line lies above the first, so higher on the mat.
    const auto shape = Read("IN;PU0,0;PD1016,0;PU0,2032;PD1016,2032;");
    ASSERT_TRUE(shape);
    const CZM_TalvoPathList& paths = shape->GetPathList();
    ASSERT_EQ(paths.GetPathCount(), 2);
    EXPECT_NEAR(paths.GetPath(0)->Nodes().front()->y, 0.0, 1e-9);
    // 2032 plotter units up are two inches, or 192 internal units, and come out negative because
    // the mat's y runs downward.
    EXPECT_NEAR(paths.GetPath(1)->Nodes().front()->y, -192.0, 1e-9);
}

TEST(PltExport, RendersInHp2xxTheWayUpTheMatShowsIt)
{
    if (!marlo::test::HasProgram("hp2xx"))
        GTEST_SKIP() << "hp2xx is not installed";
    // A square at the top left of the mat and a flat bar at the bottom right, 4 inches lower.
    Page p;
    (void)p.page.GetRoot().RemoveChild(p.circle);
    auto bar = std::make_unique<CZM_TalvoObjectShape>();
    bar->GetPathList().AddRectangle({288, 480, 384, 504});
    bar->RecomputePathBounds();
    p.page.GetRoot().AddChild(std::move(bar));
    // Opposite corners give coordinates of different signs, yet the framed picture must look the
    // same for both.
    for (const int origin : {0, 3}) {
        SCOPED_TRACE(origin);
        CZM_TalvoExportOptions options;
        options.origin = origin;
        ASSERT_TRUE(CZM_TalvoObjectExporterPlt().Export(&p.document, &p.page, p.dir / "h.plt", options));
        const auto out = p.dir / "h.png";
        ASSERT_EQ(marlo::test::RunProgram({"hp2xx", "-q", "-m", "png", "-d", "20", "-f", out.string(),
                                           (p.dir / "h.plt").string()}),
                  0);
        CZM_ImagePng picture;
        ASSERT_TRUE(picture.LoadFile(out));
        // hp2xx frames the drawing; the square's ink is at its top left, the bar's at its bottom
        // right, and the other two corners stay blank.
        const int w = picture.GetWidth();
        const int h = picture.GetHeight();
        // Scans a half-open rectangle and reports whether any pixel has a low byte under 128,
        // taken as dark. A pixel that cannot be read counts as blank.
        const auto inked = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    std::uint32_t pixel = 0;
                    if (picture.GetPixel(x, y, pixel) && (pixel & 0xFF) < 128)
                        return true;
                }
            return false;
        };
        // The drawing spans 288 by 408 internal units. The square fills the left 96, exactly a
        // third, and the top 96, just under a quarter; the bar fills the right third and starts
        // 384 down, well inside the bottom quarter.
        EXPECT_TRUE(inked(0, 0, w / 3, h / 4));
        EXPECT_TRUE(inked(w * 2 / 3, h * 3 / 4, w, h));
        EXPECT_FALSE(inked(0, h * 3 / 4, w / 3, h));
        EXPECT_FALSE(inked(w * 2 / 3, 0, w, h / 4));
    }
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
    // A page with nothing to plot makes no file, and leaves no part of one behind.
    CZM_TalvoPage empty(p.document);
    EXPECT_FALSE(CZM_TalvoObjectExporterPlt().Export(&p.document, &empty, p.dir / "e.plt", {}));
    // This counts everything in the temporary directory, so it covers all four refused exports:
    // none may leave a file, and the missing "no/such" folders must not have been created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.dir.path()), {}), 0);
}

}  // namespace
