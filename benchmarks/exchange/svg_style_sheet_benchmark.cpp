// Importing an SVG of n paths in one group whose colours come from a style sheet of the rules
// drawing programs write (classes, attribute tests, places and siblings): the cost must grow
// linearly with n, however the rules chain their combinators.
#include "exchange/svg/object_importer_svg.h"
#include "support/import_each_iteration.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MakeFile(int paths)
{
    std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><style>"
                       ".st0 { fill: #204080 } path[data-layer^=\"leaf\"] { stroke: #000 }"
                       " g > path:nth-child(3n+1) { fill: #c03010 } path:not(.st0):first-child { fill: red }"
                       " path + path.st1 { stroke-width: 2 } .st2 ~ path ~ path.st0 { fill: #30a050 }"
                       " g g path { opacity: 0.5 }"
                       "</style><g>\n";
    for (int i = 0; i < paths; ++i) {
        const int x = i % 100 * 10;
        const int y = i / 100 % 100 * 10;
        file += "<path class=\"st" + std::to_string(i % 3) + "\" data-layer=\"leaf-" + std::to_string(i)
            + "\" d=\"M" + std::to_string(x) + "," + std::to_string(y) + " h8 v8 h-8 z\"/>\n";
    }
    return file + "</g></svg>\n";
}

void BM_SvgImportStyleSheet(benchmark::State& state)
{
    const std::string file = MakeFile(static_cast<int>(state.range(0)));
    (void)ImportEachIteration<CZM_TalvoObjectImporterSvg>(state, file, CZM_ImportFlags::Resolution96,
                                                          "styled.svg");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SvgImportStyleSheet)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
