// Pasting a long text as a new text object: every character becomes a glyph of one text, laid
// out once, as one undo step and one redraw.
#include "document/document.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_PasteTextAsNewText(benchmark::State& state)
{
    CZM_TalvoTextObjectHooks::Install();
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::u16string words = u"The quick brown fox jumps over the lazy dog. ";
    std::u16string text;
    while (text.size() < count) {
        text += text.size() % 500 < words.size() ? u"\n" + words : words;
    }
    text.resize(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto workspace = std::make_unique<CZM_FakeWorkspace>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(workspace->SetSelectedText(text));
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_PasteTextAsNewText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
