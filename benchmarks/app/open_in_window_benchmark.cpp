// Opening a project of many small squares in the real main window, from the command's call until
// the window's event loop has taken what the open left for it. "read_ms" is the reading of the
// same file into a document of its own, beside it in each iteration, that document's close
// included as the open closes the document it replaces; "window_ms" is the rest of the open:
// placing the opened document, the mat's layout, the page's drawing, the panels and the menus.
#include "app/workspace/document_session.h"
#include "document/document.h"
#include "full_page_window.h"
#include "projectfile/drelm_facades.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using marlo::bench::FullPage;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_OpenInWindow(benchmark::State& state)
{
    FullPage page(static_cast<int>(state.range(0)));
    marlo::test::TempDir dir;
    const std::filesystem::path file = dir / "opened.mq4";
    if (!page.Window().Session().SaveProjectTo(file)) {
        state.SkipWithError("save failed");
        return;
    }
    double reading = 0.0;
    double opening = 0.0;
    for (auto _ : state) {
        const Clock::time_point readStart = Clock::now();
        {
            CZM_TalvoDocument alone;
            if (!CZM_TalvoDrelmReader().Load(file, alone, 0))
                state.SkipWithError("read failed");
        }
        reading += MillisecondsSince(readStart);
        const Clock::time_point openStart = Clock::now();
        if (!page.Window().Session().LoadProjectFile(file, CZM_OpenFlags::None))
            state.SkipWithError("open failed");
        FullPage::Settle();
        const double open = MillisecondsSince(openStart);
        opening += open;
        state.SetIterationTime(open / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = reading / n;
    state.counters["window_ms"] = (opening - reading) / n;
}
BENCHMARK(BM_OpenInWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
