// Rendering a 12 x 12 inch page of 144 squares as a picture at 150 dpi with a blurred drop shadow,
// one shadow for all and one for each object; and a page holding one 6-megapixel photograph
// exported as a PNG file and rendered in bands as printing does.
#include "document/document.h"
#include "document/page.h"
#include "exchange/image_export/image_export_formats.h"
#include "exchange/image_export/image_exporter.h"
#include "exchange/object_importer_picture.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

void FillMat(CZM_TalvoPage& page)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 12; ++column) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            CZM_TalvoPathList& paths = shape->GetPathList();
            const double x = column * k;
            const double y = row * k;
            paths.MoveTo(x + 10, y + 10, CZM_PathEnd::AsIs);
            paths.LineTo(x + k - 20, y + 10);
            paths.LineTo(x + k - 20, y + k - 20);
            paths.LineTo(x + 10, y + k - 20);
            paths.EndPath(CZM_PathEnd::Close);
            shape->RestoreBoundsFromPaths();
            shape->SetFillType(CZM_FillType::Color);
            shape->SetFillColor(0x2040E0);
            page.GetRoot().AddChild(std::move(shape));
        }
    }
}

void BM_ExportWithShadow(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.SetMatSizeInches(12.0, 12.0);
    CZM_TalvoPage page(document);
    FillMat(page);
    CZM_TalvoImageExportOptions options;
    options.resolutionX = options.resolutionY = 150.0;
    options.dropShadow = true;
    options.shadowPerObject = state.range(0) != 0;
    options.shadowBlur = 5.0;
    for (auto _ : state) {
        CZM_TalvoImageExporter exporter;
        if (!exporter.SetSource(&document, &page, options) || !exporter.Render())
            state.SkipWithError("render failed");
    }
}
BENCHMARK(BM_ExportWithShadow)->Arg(0)->Arg(1)->ArgName("perObject")->Unit(benchmark::kMillisecond);

/// Imports a 3000 x 2000 picture at 300 dpi, smooth colour with grain as a photograph has, onto
/// the page.
bool AddPhotograph(CZM_TalvoPage& page, const std::filesystem::path& folder)
{
    constexpr int kWidth = 3000;
    constexpr int kHeight = 2000;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::minstd_rand grain(7);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            const double wave = std::sin(x / 210.0) * std::cos(y / 170.0);
            for (int c = 0; c < 3; ++c) {
                const double value = 128.0 + 100.0 * wave * (c + 1) / 3.0 + static_cast<int>(grain() % 9) - 4;
                p[c] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
            }
        }
    }
    const std::filesystem::path file = folder / "photograph.png";
    if (!SavePngFile(kWidth, kHeight, 24, rgb, file, {}, 300, 300, CZM_PngCompression::Fast))
        return false;
    std::unique_ptr<CZM_TalvoObject> picture
        = CZM_TalvoObjectImporterPicture().Import(file, CZM_ImportFlags::None);
    if (!picture || !picture->SetPosition(1.0, 1.0))
        return false;
    page.GetRoot().AddChild(std::move(picture));
    return true;
}

/// A 12 x 12 inch page holding the photograph, at the benchmark's resolution.
struct PhotographPage {
    explicit PhotographPage(const benchmark::State& state)
    {
        (void)document.SetMatSizeInches(12.0, 12.0);
        ready = AddPhotograph(page, folder.path());
        options.resolutionX = options.resolutionY = static_cast<double>(state.range(0));
    }

    marlo::test::TempDir folder;
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    CZM_TalvoImageExportOptions options;
    bool ready = false;
};

/// Exports the page with the photograph as a PNG file at 96, 300 and 600 dpi.
void BM_ExportPhotographAsPng(benchmark::State& state)
{
    PhotographPage p(state);
    if (!p.ready) {
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) {
        CZM_TalvoImageExporter exporter;
        if (!exporter.SetSource(&p.document, &p.page, p.options)
            || !exporter.Save(p.folder / "page.png", CZM_PictureFormat::Png))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportPhotographAsPng)
    ->Arg(96)
    ->Arg(300)
    ->Arg(600)
    ->ArgName("dpi")
    ->Unit(benchmark::kMillisecond);

/// Renders the page with the photograph in bands of 16 MiB as printing does, at 300 and 600 dpi.
void BM_PrintPhotographInBands(benchmark::State& state)
{
    PhotographPage p(state);
    if (!p.ready) {
        state.SkipWithError("no picture");
        return;
    }
    p.options.asFedToCutter = true;
    for (auto _ : state) {
        CZM_TalvoImageExporter exporter;
        if (!exporter.SetSource(&p.document, &p.page, p.options)) {
            state.SkipWithError("no source");
            return;
        }
        const int width = exporter.GetWidth();
        const int height = exporter.GetHeight();
        const int bandRows = std::max(1, (16 << 20) / (width * 4));
        CZM_DrawContext band;
        for (int top = 0; top < height; top += bandRows) {
            const int rows = std::min(bandRows, height - top);
            if (!band.Create(width, rows, CZM_SurfaceKind::Argb32)
                || !exporter.RenderBand({0, top, width, top + rows}, band))
                state.SkipWithError("band failed");
        }
    }
}
BENCHMARK(BM_PrintPhotographInBands)->Arg(300)->Arg(600)->ArgName("dpi")->Unit(benchmark::kMillisecond);

}  // namespace
