// Writing a page as a vector EPS drawing: N filled and stroked circles of four cubics each, laid
// out in rows, from the page to the file on disk.
#include "document/document.h"
#include "document/page.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "postscript/object_exporter_eps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EpsExport(benchmark::State& state)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        shape->GetPathList().AddEllipse({x, y, x + 8.0, y + 8.0});
        shape->RestoreBoundsFromPaths();
        shape->SetFillType(CZM_FillType::Color);
        shape->SetFillColor(0xFF3366CC);
        shape->SetStrokeType(CZM_StrokeType::Color);
        (void)shape->SetStrokeWidth(1.0);
        page.GetRoot().AddChild(std::move(shape));
    }
    marlo::test::TempDir dir;
    const auto path = dir / "page.eps";
    for (auto _ : state) {
        CZM_TalvoObjectExporterEps exporter;
        if (!exporter.Export(&document, &page, path, {}))
            state.SkipWithError("the page was not written");
    }
}
BENCHMARK(BM_EpsExport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
