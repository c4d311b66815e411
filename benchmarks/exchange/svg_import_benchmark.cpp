// Importing and painting an SVG of n paths, as a user's largest clip art is: both must grow
// linearly with n. Each path is a closed curve of the length drawing programs write for a glyph or
// a leaf (about 500 bytes), so 10,000 paths make a 5 MB file.
#include "exchange/svg/object_importer_svg.h"
#include "objects/draw/draw_context.h"
#include "support/import_each_iteration.h"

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
    (void)ImportEachIteration<CZM_TalvoObjectImporterSvg>(state, file, CZM_ImportFlags::Resolution96,
                                                          "bench.svg");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_SvgImport)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

/// One embedded 1 x 1 picture shown n times by uses, as a drawing repeats a texture or a mark.
std::string MakePictureUses(int uses)
{
    std::string file
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
          "width=\"1000\" height=\"1000\"><defs><image id=\"p\" width=\"8\" height=\"8\" "
          "xlink:href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
          "nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==\"/></defs>\n";
    for (int i = 0; i < uses; ++i) {
        file += "<use xlink:href=\"#p\" x=\"" + std::to_string(i % 100 * 10) + "\" y=\""
            + std::to_string(i / 100 % 100 * 10) + "\"/>\n";
    }
    return file + "</svg>\n";
}

void BM_SvgImportPictureUses(benchmark::State& state)
{
    const std::string file = MakePictureUses(static_cast<int>(state.range(0)));
    (void)ImportEachIteration<CZM_TalvoObjectImporterSvg>(state, file, CZM_ImportFlags::Resolution96,
                                                          "bench.svg");
}
BENCHMARK(BM_SvgImportPictureUses)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

/// Flat artwork of n parts, each seen through a soft mask (a luminance gradient) or filled with a
/// pattern of stripes, as a drawing program writes shaded leaves and cloth: every part becomes a
/// picture that the import draws and stores.
std::string MakeMaskedArt(int parts, bool patterns)
{
    std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"400\"><defs>"
                       "<linearGradient id=\"fade\"><stop offset=\"0\" stop-color=\"#fff\"/>"
                       "<stop offset=\"1\" stop-color=\"#000\"/></linearGradient>"
                       "<pattern id=\"stripes\" width=\"12\" height=\"12\" patternUnits=\"userSpaceOnUse\" "
                       "patternTransform=\"rotate(30)\">"
                       "<rect width=\"6\" height=\"12\" fill=\"#2a6\"/><circle cx=\"9\" cy=\"6\" r=\"2\" "
                       "fill=\"#c33\"/></pattern></defs>\n";
    for (int i = 0; i < parts; ++i) {
        const std::string x = std::to_string(i % 4 * 150);
        const std::string y = std::to_string(i / 4 % 4 * 100);
        const std::string id = std::to_string(i);
        if (patterns) {
            file += "<path fill=\"url(#stripes)\" d=\"M" + x + "," + y
                + " c40,-30 100,-10 140,40 c-30,40 -100,60 -140,-40 z\" transform=\"translate(0 40)\"/>\n";
            continue;
        }
        file += "<mask id=\"m" + id + "\" maskUnits=\"userSpaceOnUse\" x=\"" + x + "\" y=\"" + y
            + "\" width=\"150\" height=\"100\"><rect x=\"" + x + "\" y=\"" + y
            + "\" width=\"150\" height=\"100\" fill=\"url(#fade)\"/></mask><g mask=\"url(#m" + id
            + ")\"><path fill=\"#c84\" d=\"M" + x + "," + y
            + " m10,50 c40,-50 100,-50 130,0 c-30,50 -90,50 -130,0 z\"/><circle cx=\"" + x + "\" cy=\"" + y
            + "\" r=\"40\" fill=\"#4a2\" transform=\"translate(75 50)\"/></g>\n";
    }
    return file + "</svg>\n";
}

/// The import of masked or patterned parts: mostly drawing their pictures and storing them.
void BM_SvgImportMaskedArt(benchmark::State& state)
{
    const std::string file = MakeMaskedArt(static_cast<int>(state.range(0)), state.range(1) != 0);
    (void)ImportEachIteration<CZM_TalvoObjectImporterSvg>(state, file, CZM_ImportFlags::Resolution96,
                                                          "bench.svg", {.needRoot = true});
}
BENCHMARK(BM_SvgImportMaskedArt)->Args({16, 0})->Args({16, 1})->Unit(benchmark::kMillisecond);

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

/// Clip art drawn in layers: n stroked circles in groups of ten that overlap, each group half
/// transparent and stretched across (translucent) or opaque and unscaled, in the same places.
std::string MakeLayeredFile(int paths, bool translucent)
{
    std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n";
    for (int i = 0; i < paths; i += 10) {
        const int x = i / 10 % 20 * 50;
        const int y = i / 200 % 20 * 50;
        file
            += std::string("<g") + (translucent ? " opacity=\"0.5\" transform=\"scale(1.5,1)\"" : "") + ">\n";
        for (int k = 0; k < 10; ++k) {
            file += "<circle cx=\"" + std::to_string(x / (translucent ? 1.5 : 1.0) + 10 + k * 2) + "\" cy=\""
                + std::to_string(y + 20) + "\" r=\"12\" fill=\"#" + std::to_string(100000 + k * 7919)
                + "\" stroke=\"#000\" stroke-width=\"2\"/>\n";
        }
        file += "</g>\n";
    }
    return file + "</svg>\n";
}

/// Painting only: the layers of translucent groups and the stretched pens against plain ones.
void BM_SvgPaintLayered(benchmark::State& state)
{
    const std::string file = MakeLayeredFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    CZM_TalvoObjectImporterSvg importer;
    auto root = importer.ImportFromMemory(bytes, CZM_ImportFlags::Resolution96, "bench.svg");
    CZM_DrawContext context;
    if (!root || !context.Create(1000, 1000, CZM_SurfaceKind::Argb32)) {
        state.SkipWithError("no drawing");
        return;
    }
    for (auto _ : state) {
        context.PaintColor(0xFFFFFFFF);
        root->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        benchmark::DoNotOptimize(context.GetPixels().data());
    }
}
BENCHMARK(BM_SvgPaintLayered)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
