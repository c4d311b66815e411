// Welding script text for a cut: a text of 200 letters in a joined script font, five lines of 40,
// marked to weld, laid out as Cut lays it out. The letters of a script font overlap their
// neighbours, so the weld has to join every one of them into the outline of each word.
#include "cutting/layout/cut_layout.h"
#include "document/document.h"
#include "document/page.h"
#include "support/script_text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

void BM_WeldScriptText(benchmark::State& state)
{
    CZM_TalvoFont font;
    if (!LoadScriptFont(state, font)) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    auto text = ScriptText(font, count);
    text->SetPosition(0.5, 1.0);
    static_cast<void>(text->SetWeld(true));
    static_cast<void>(page.AddLayer(std::move(text), CZM_LayerFlags::None, nullptr));
    std::size_t pieces = 0;
    for (auto _ : state) {
        CZM_TalvoCutLayout layout;
        layout.AddObjects(&page);
        layout.Prepare({});
        pieces = layout.GetCutObjects().size();
        benchmark::DoNotOptimize(pieces);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // What the weld left to cut: a few joined outlines, not one per letter.
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_WeldScriptText)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
