// Listing a large outline in the path details dialog: the commands and their rows are built at
// once, but a row's text is formatted only when the list shows it. "AllRows" formats every text
// up front, as a list that stores one text per row must; "VisibleRows" formats one screenful.
#include "geometry/paths/path.h"
#include "properties/dialogs/talvo_control_path_command_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVisibleRows = 40;

std::unique_ptr<CZM_TalvoPath> Zigzag(int nodes)
{
    auto path = std::make_unique<CZM_TalvoPath>();
    path->StartAt(0.0, 0.0);
    for (int i = 1; i < nodes; ++i) {
        path->LineTo(i * 0.5, (i % 2) * 3.0);
    }
    return path;
}

void ListRows(benchmark::State& state, bool formatAll)
{
    const auto path = Zigzag(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CZM_TalvoPathCommandList commands;
        path->ToCommands(commands);
        std::vector<CZM_PathCommandRow> rows;
        rows.reserve(commands.size());
        for (const auto& command : commands) {
            rows.push_back({command.get(), false});
        }
        const std::size_t shown = formatAll ? rows.size() : std::min<std::size_t>(rows.size(), kVisibleRows);
        std::vector<std::string> texts;
        texts.reserve(shown);
        for (std::size_t i = 0; i < shown; ++i) {
            texts.push_back(FormatPathCommandRow(*rows[i].command, rows[i].closesPath, 1.0 / 96.0));
        }
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PathDetailsAllRows(benchmark::State& state)
{
    ListRows(state, true);
}
void BM_PathDetailsVisibleRows(benchmark::State& state)
{
    ListRows(state, false);
}

}  // namespace

BENCHMARK(BM_PathDetailsAllRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathDetailsVisibleRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
