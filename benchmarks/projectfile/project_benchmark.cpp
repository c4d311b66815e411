// Saving and opening a whole project of one page whose layer holds many shapes of ten nodes
// each: 10,000 shapes make the 100,000 nodes of a large project; 30,000 and 100,000 show that
// both grow linearly. The open's second argument is 1 for a page saved with every shape
// selected, whose selection the reader links to the shapes as they come. "peak_kB_per_object"
// is the memory an open takes at its peak, the opened project included, for each shape;
// "faults_per_object" the pages the reading faulted in for each shape; "read_ms" the reading
// alone and "close_ms" the closing of the opened document, both part of the time. Each open
// starts with no freed memory kept for reuse, the path nodes' spare chunks included, as a
// program opening its first file: a small project's nodes would otherwise all come from the
// chunks its previous open emptied, and a large one's from fresh pages, so the two sizes would
// not be measured alike.
#include "document/document.h"
#include "document/page.h"
#include "geometry/paths/node_pool.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "projectfile/drelm_v4.h"
#include "support/peak_memory.h"
#include "support/temp_dir.h"
#include "ten_node_shape.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration spell)
{
    return std::chrono::duration<double, std::milli>(spell).count();
}

/// The pages the process has faulted in so far without reading them from a file.
double MinorFaults()
{
    rusage usage {};
    (void)getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

void BuildProject(CZM_TalvoDocument& document, int shapes, bool selected = false)
{
    (void)document.AppendPage(document.CreatePage());
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    for (int i = 0; i < shapes; ++i) {
        folder->AddChild(TenNodeShape(i));
    }
    CZM_TalvoObject* layer = document.GetPageAt(0)->GetRoot().AddChild(std::move(folder));
    if (selected)
        document.GetPageAt(0)->GetSelection().SelectAllChildren(*layer);
}

void BM_SaveProject(benchmark::State& state)
{
    CZM_TalvoDocument document;
    BuildProject(document, static_cast<int>(state.range(0)));
    marlo::test::TempDir dir;
    for (auto _ : state) {
        if (!CZM_TalvoDrelmV4().Save(dir / "big.drelm4", document, 0))
            state.SkipWithError("save failed");
    }
    state.counters["nodes"] = static_cast<double>(state.range(0) * 10);
}

void BM_OpenProject(benchmark::State& state)
{
    marlo::test::TempDir dir;
    {
        CZM_TalvoDocument document;
        BuildProject(document, static_cast<int>(state.range(0)), state.range(1) != 0);
        if (!CZM_TalvoDrelmV4().Save(dir / "big.drelm4", document, 0)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    double peak = 0.0;
    double reading = 0.0;
    double closing = 0.0;
    double faults = 0.0;
    for (auto _ : state) {
        CZM_NodePool::ReleaseSpares();
        const marlo::bench::PeakMemory memory;
        auto opened = std::make_unique<CZM_TalvoDocument>();
        const double faultsBefore = MinorFaults();
        const auto start = Clock::now();
        if (!CZM_TalvoDrelmV4().Load(dir / "big.drelm4", *opened, 0))
            state.SkipWithError("open failed");
        const auto read = Clock::now();
        faults += MinorFaults() - faultsBefore;
        peak = std::max(peak, memory.PeakKilobytes());
        opened.reset();
        closing += Milliseconds(Clock::now() - read);
        reading += Milliseconds(read - start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(state.range(0) * 10);
    state.counters["peak_kB_per_object"] = peak / static_cast<double>(state.range(0));
    state.counters["faults_per_object"] = faults / n / static_cast<double>(state.range(0));
    state.counters["read_ms"] = reading / n;
    state.counters["close_ms"] = closing / n;
}

BENCHMARK(BM_SaveProject)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->ArgsProduct({{1000, 10000, 30000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
