// Importing CAD drawings: a DXF of 50,000 LINE entities that meet end to end in 500 chains, read,
// measured, joined into 500 open paths and mirrored; 8,000 lines drawn over one another, whose
// ends all lie on two points; one LWPOLYLINE of a million vertices; a nest of blocks that places
// its blocks ten thousand million times, refused; and the same count of chained lines in an HPGL
// plot.
#include "exchange/cad/object_importer_dxf.h"
#include "exchange/cad/object_importer_plt.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int kChains = 500;
constexpr int kLinksPerChain = 100;

std::string ChainDxf()
{
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int c = 0; c < kChains; ++c) {
        for (int i = 0; i < kLinksPerChain; ++i) {
            const double x1 = i * 2.0, y1 = c * 5.0 + std::sin(i * 0.3);
            const double x2 = (i + 1) * 2.0, y2 = c * 5.0 + std::sin((i + 1) * 0.3);
            text += "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n"
                + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

void BM_DxfImportAndJoin(benchmark::State& state)
{
    marlo::test::TempDir dir;
    const auto path = dir / "chains.dxf";
    (void)marlo::test::WriteFileBytes(path, ChainDxf());
    for (auto _ : state) {
        CZM_TalvoObjectImporterDxf importer;
        auto object = importer.Import(path, CZM_ImportFlags::None);
        if (!object || object->GetChildCount() != kChains)
            state.SkipWithError("the chains did not join");
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_DxfImportAndJoin)->Unit(benchmark::kMillisecond);

void BM_DxfImportCoincidentLines(benchmark::State& state)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 8000; ++i)
        text += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";
    marlo::test::TempDir dir;
    const auto path = dir / "coincident.dxf";
    (void)marlo::test::WriteFileBytes(path, text + "0\nENDSEC\n0\nEOF\n");
    for (auto _ : state) {
        CZM_TalvoObjectImporterDxf importer;
        auto object = importer.Import(path, CZM_ImportFlags::None);
        if (!object)
            state.SkipWithError("the drawing did not import");
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_DxfImportCoincidentLines)->Unit(benchmark::kMillisecond);

void BM_DxfImportLongPolyline(benchmark::State& state)
{
    constexpr int kVertices = 1'000'000;
    std::string text
        = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(kVertices) + "\n70\n0\n";
    for (int i = 0; i < kVertices; ++i)
        text += "10\n" + std::to_string(i % 1000) + "\n20\n" + std::to_string(i / 1000) + "\n";
    marlo::test::TempDir dir;
    const auto path = dir / "polyline.dxf";
    (void)marlo::test::WriteFileBytes(path, text + "0\nENDSEC\n0\nEOF\n");
    for (auto _ : state) {
        CZM_TalvoObjectImporterDxf importer;
        auto object = importer.Import(path, CZM_ImportFlags::None);
        if (!object)
            state.SkipWithError("the polyline did not import");
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_DxfImportLongPolyline)->Unit(benchmark::kMillisecond);

void BM_DxfRefuseBlockExplosion(benchmark::State& state)
{
    // Ten blocks, each placing the one before ten times, placed ten times by the drawing.
    std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n70\n0\n10\n0\n20\n0\n"
                       "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n";
    for (int level = 1; level <= 10; ++level) {
        text += "0\nBLOCK\n2\nB" + std::to_string(level) + "\n70\n0\n10\n0\n20\n0\n";
        for (int copy = 0; copy < 10; ++copy)
            text += "0\nINSERT\n2\nB" + std::to_string(level - 1) + "\n10\n" + std::to_string(copy)
                + "\n20\n0\n";
        text += "0\nENDBLK\n";
    }
    text += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int copy = 0; copy < 10; ++copy)
        text += "0\nINSERT\n2\nB10\n10\n0\n20\n" + std::to_string(copy) + "\n";
    marlo::test::TempDir dir;
    const auto path = dir / "explosion.dxf";
    (void)marlo::test::WriteFileBytes(path, text + "0\nENDSEC\n0\nEOF\n");
    for (auto _ : state) {
        CZM_TalvoObjectImporterDxf importer;
        if (importer.Import(path, CZM_ImportFlags::None) != nullptr)
            state.SkipWithError("the explosion was not refused");
    }
}
BENCHMARK(BM_DxfRefuseBlockExplosion)->Unit(benchmark::kMillisecond);

void BM_PltImport(benchmark::State& state)
{
    std::string text = "IN;";
    for (int c = 0; c < kChains; ++c) {
        text += "PU0," + std::to_string(c * 200) + ";";
        for (int i = 1; i <= kLinksPerChain; ++i)
            text += "PD" + std::to_string(i * 80) + "," + std::to_string(c * 200 + (i % 7) * 10) + ";";
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (auto _ : state) {
        CZM_TalvoObjectImporterPlt importer;
        auto object
            = importer.ImportFromMemory(std::span(bytes, text.size()), CZM_ImportFlags::None, "plot.plt");
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_PltImport)->Unit(benchmark::kMillisecond);

}  // namespace
