// One long text through the workspace, as a user meets it: the paste that makes a text of 100 to
// 100,000 letters (in lines of about 60, or all on one line), its undo, and a letter typed or taken
// back by Backspace at its end, and that letter's undo and redo. Each should grow with the letters
// it changes, not with the text.
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/object_group_text.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

/// `count` characters of prose; with `lines`, a line break ends every 60th.
std::u16string Prose(std::size_t count, bool lines)
{
    const std::u16string words = u"The quick brown fox jumps over the lazy dog. ";
    std::u16string text;
    text.reserve(count);
    while (text.size() < count)
        text.push_back(lines && text.size() % 60 == 59 ? u'\n' : words[text.size() % words.size()]);
    return text;
}

void AddArgs(benchmark::internal::Benchmark* bench)
{
    for (const int lines : {1, 0})
        for (const int count : {100, 1000, 10000, 100000})
            bench->Args({count, lines});
    bench->ArgNames({"letters", "lines"})->Unit(benchmark::kMillisecond);
}

CZM_TalvoObjectGroupText* OnlyText(CZM_FakeWorkspace& workspace)
{
    return CZM_TalvoObjectGroupText::FromObject(workspace.GetCurrentPage()->GetSingleSelectedObject());
}

void BM_PasteLongText(benchmark::State& state)
{
    CZM_TalvoTextObjectHooks::Install();
    const std::u16string text = Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto workspace = std::make_unique<CZM_FakeWorkspace>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(workspace->SetSelectedText(text));
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteLongText)->Apply(AddArgs);

void BM_UndoPasteOfLongText(benchmark::State& state)
{
    CZM_TalvoTextObjectHooks::Install();
    const std::u16string text = Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    CZM_FakeWorkspace workspace;
    (void)workspace.SetSelectedText(text);
    CZM_UndoManager_Talvo& undo = *workspace.GetUndoManager();
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo.Undo());
        state.PauseTiming();
        (void)undo.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoPasteOfLongText)->Apply(AddArgs);

void BM_RedoPasteOfLongText(benchmark::State& state)
{
    CZM_TalvoTextObjectHooks::Install();
    const std::u16string text = Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    CZM_FakeWorkspace workspace;
    (void)workspace.SetSelectedText(text);
    CZM_UndoManager_Talvo& undo = *workspace.GetUndoManager();
    for (auto _ : state) {
        state.PauseTiming();
        (void)undo.Undo();
        state.ResumeTiming();
        benchmark::DoNotOptimize(undo.Redo());
    }
}
BENCHMARK(BM_RedoPasteOfLongText)->Apply(AddArgs);

/// A letter typed at the end of the pasted text, then (apart, untimed, or timed in the Backspace
/// benchmark) taken back again.
void KeystrokesAtTheEnd(benchmark::State& state, bool timeBackspace)
{
    CZM_TalvoTextObjectHooks::Install();
    const std::u16string text = Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    CZM_FakeWorkspace workspace;
    (void)workspace.SetSelectedText(text);
    CZM_TalvoObjectGroupText* typed = OnlyText(workspace);
    if (typed == nullptr) {
        state.SkipWithError("no text was pasted");
        return;
    }
    typed->SetCaretFlag(true);
    for (auto _ : state) {
        if (timeBackspace)
            state.PauseTiming();
        typed->SetCaret(typed->GetGlyphCount());
        benchmark::DoNotOptimize(workspace.TypeCharacter('x', CZM_ToolKind::Text));
        if (timeBackspace)
            state.ResumeTiming();
        else
            state.PauseTiming();
        benchmark::DoNotOptimize(workspace.DeleteTextCharacter(true));
        if (!timeBackspace)
            state.ResumeTiming();
    }
    if (typed->GetGlyphCount() != static_cast<int>(text.size()))
        state.SkipWithError("a key changed the text's length");
}

void BM_TypeAtEndOfLongText(benchmark::State& state)
{
    KeystrokesAtTheEnd(state, false);
}
BENCHMARK(BM_TypeAtEndOfLongText)->Apply(AddArgs);

void BM_BackspaceAtEndOfLongText(benchmark::State& state)
{
    KeystrokesAtTheEnd(state, true);
}
BENCHMARK(BM_BackspaceAtEndOfLongText)->Apply(AddArgs);

/// A letter typed at the end of the pasted text, its undo or (with `timeRedo`) its redo timed.
void UndoOfALetterAtTheEnd(benchmark::State& state, bool timeRedo)
{
    CZM_TalvoTextObjectHooks::Install();
    const std::u16string text = Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    CZM_FakeWorkspace workspace;
    (void)workspace.SetSelectedText(text);
    CZM_TalvoObjectGroupText* typed = OnlyText(workspace);
    if (typed == nullptr) {
        state.SkipWithError("no text was pasted");
        return;
    }
    typed->SetCaretFlag(true);
    typed->SetCaret(typed->GetGlyphCount());
    (void)workspace.TypeCharacter('x', CZM_ToolKind::Text);
    CZM_UndoManager_Talvo& undo = *workspace.GetUndoManager();
    for (auto _ : state) {
        if (timeRedo)
            state.PauseTiming();
        benchmark::DoNotOptimize(undo.Undo());
        if (timeRedo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        benchmark::DoNotOptimize(undo.Redo());
        if (!timeRedo)
            state.ResumeTiming();
    }
    if (typed->GetGlyphCount() != static_cast<int>(text.size()) + 1)
        state.SkipWithError("undo and redo changed the text's length");
}

void BM_UndoLetterAtEndOfLongText(benchmark::State& state)
{
    UndoOfALetterAtTheEnd(state, false);
}
BENCHMARK(BM_UndoLetterAtEndOfLongText)->Apply(AddArgs);

void BM_RedoLetterAtEndOfLongText(benchmark::State& state)
{
    UndoOfALetterAtTheEnd(state, true);
}
BENCHMARK(BM_RedoLetterAtEndOfLongText)->Apply(AddArgs);

}  // namespace
