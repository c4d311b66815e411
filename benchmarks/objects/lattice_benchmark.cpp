// Building the lattice of one round object with the default strips (0.1 inch wide, 0.3 inch apart,
// the vertical family turned 30 degrees), 2 and 12 inches across, as OK in the lattice window
// does for each selected object: both families of strips, their union, its intersection with the
// object and the refit of what is left.
#include "objects/decorations/lattice_settings.h"
#include "objects/object_shape.h"
#include "objects/operations/clipping_fixtures.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildLatticeOfCircle(benchmark::State& state)
{
    const double radius = static_cast<double>(state.range(0)) * CZM_TalvoObject::kUnitsPerInch / 2.0;
    const auto circle = marlo::test::MakeCircle(radius, radius, radius);
    circle->RefreshGeometry(CZM_TransformFlags::None);
    const CZM_TalvoLatticeSettings settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.BuildDecoration(circle.get()));
}
BENCHMARK(BM_BuildLatticeOfCircle)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
