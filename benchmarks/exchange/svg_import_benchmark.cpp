// Importing and painting an SVG of n paths, as a user's largest clip art is: both must grow
// linearly with n. Each path is a closed curve of the length drawing programs write for a glyph or
// a leaf (about 500 bytes), so 10,000 paths make a 5 MB file.
#include "exchange/svg/object_importer_svg.h"
#include "objects/draw/draw_context.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MakeFile(int paths)
{
    std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n";
    for (int i = 0; i < paths; ++i) {
        const int x = i % 100 * 10;
        const int y = i / 100 % 100 * 10;
        file += "<path fill=\"#" + std::to_string(100000 + i % 899999) + "\" stroke=\"#000\" d=\"M"
            + std::to_string(x) + "," + std::to_string(y);
        for (int k = 0; k < 8; ++k) {
            file += " c0.25,-1.5 1.75,-1.5 2.125,0.125 s1.5,1.25 0.375,2.25";
        }
        file += " l-1.5,0.5 h-0.25 v-0.125 z\"/>\n";
    }
    return file + "</svg>\n";
}

void BM_SvgImport(benchmark::State& state)
{
    const std::string file = MakeFile(static_cast<int>(state.range(0)));
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = importer.ImportFromMemory(bytes, CZM_ImportFlags::Resolution96, "bench.svg");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_SvgImport)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SvgImportAndPaint(benchmark::State& state)
{
    const std::string file = MakeFile(static_cast<int>(state.range(0)));
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = importer.ImportFromMemory(bytes, CZM_ImportFlags::Resolution96, "bench.svg");
        CZM_DrawContext context;
        if (!context.Create(1000, 1000, CZM_SurfaceKind::Argb32)) {
            state.SkipWithError("no surface");
            return;
        }
        context.PaintColor(0xFFFFFFFF);
        root->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        benchmark::DoNotOptimize(context.GetPixels().data());
    }
}
BENCHMARK(BM_SvgImportAndPaint)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
