// Rendering a 12 x 12 inch page of 144 squares as a picture at 150 dpi with a blurred drop shadow,
// one shadow for all and one for each object.
#include "document/document.h"
#include "document/page.h"
#include "exchange/image_export/image_exporter.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"

#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace
