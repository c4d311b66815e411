// A stencil bridge cut across one circle of the given radius in inches, its halves refitted with
// curves, as the bridge tool does when the drag ends. Building the page again is not timed.
#include "document/document.h"
#include "document/operations/object_utils_stencil_bridge.h"
#include "document/page.h"
#include "objects/object_shape.h"
#include "objects/operations/clipping_fixtures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

void BM_StencilBridgeAcrossCircle(benchmark::State& state)
{
    const double r = static_cast<double>(state.range(0));
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CZM_TalvoDocument>();
        (void)document->AppendPage(document->CreatePage());
        CZM_TalvoPage& page = *document->GetCurrentPage();
        auto shape = marlo::test::MakeCircle(r * k, r * k, r * k);
        CZM_TalvoObject* const circle = shape.get();
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        const CZM_ObjectList crossed {circle};
        state.ResumeTiming();

        CZM_TalvoObjectUtilsStencilBridge bridge;
        bridge.AddObjects(crossed, CZM_LeafFilter::All);
        benchmark::DoNotOptimize(bridge.Apply(page, {r, -1.0}, {r, 2.0 * r + 1.0}, 0.25, true));

        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StencilBridgeAcrossCircle)->Arg(2)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
