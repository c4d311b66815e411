// One long text through the workspace, as a user meets it: the paste that makes a text of 100 to
// 100,000 letters (in lines of about 60, or all on one line), its undo and redo, and a letter typed
// or taken back by Backspace at its end, and that letter's undo and redo. Each should grow with the
// letters it changes, not with the text.
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/object_group_text.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

/// A workspace whose one text was pasted from the benchmark's prose, as the benchmark's arguments
/// ask; `typed` is that text (null when the paste made none).
struct PastedText {
    explicit PastedText(const benchmark::State& state)
        : hooks(CZM_TalvoTextObjectHooks::Install())
        , text(Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0))
    {
        (void)workspace.SetSelectedText(text);
        typed = CZM_TalvoObjectGroupText::FromObject(workspace.GetCurrentPage()->GetSingleSelectedObject());
    }

    CZM_TalvoTextObjectHooks& hooks;  // installed before the workspace is made
    std::u16string text;
    CZM_FakeWorkspace workspace;
    CZM_TalvoObjectGroupText* typed = nullptr;
};

/// Runs `first` and then `second` in each iteration, timing `second` alone with `timeSecond`,
/// else `first` alone: a step and the one that takes it back, so that every iteration starts
/// from the same text.
template <typename First, typename Second>
void TimeOneOfTwo(benchmark::State& state, bool timeSecond, First&& first, Second&& second)
{
    for (auto _ : state) {
        if (timeSecond)
            state.PauseTiming();
        first();
        if (timeSecond)
            state.ResumeTiming();
        else
            state.PauseTiming();
        second();
        if (!timeSecond)
            state.ResumeTiming();
    }
}

/// Pastes the text into a new workspace in each iteration, the paste alone timed.
void TimePastes(benchmark::State& state, const std::u16string& text)
{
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

void BM_PasteLongText(benchmark::State& state)
{
    CZM_TalvoTextObjectHooks::Install();
    TimePastes(state, Prose(static_cast<std::size_t>(state.range(0)), state.range(1) != 0));
}
BENCHMARK(BM_PasteLongText)->Apply(AddArgs);

/// A pasted text of 200 or 2,000 characters, a line break before every 500th, as a new text object:
/// every character becomes a glyph of one text, laid out once, as one undo step and one redraw.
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
    TimePastes(state, text);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_PasteTextAsNewText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

/// The paste's undo or (with `timeRedo`) its redo.
void UndoOfThePaste(benchmark::State& state, bool timeRedo)
{
    PastedText pasted(state);
    CZM_UndoManager_Talvo& undo = *pasted.workspace.GetUndoManager();
    TimeOneOfTwo(
        state, timeRedo, [&] { benchmark::DoNotOptimize(undo.Undo()); },
        [&] { benchmark::DoNotOptimize(undo.Redo()); });
}

void BM_UndoPasteOfLongText(benchmark::State& state)
{
    UndoOfThePaste(state, false);
}
BENCHMARK(BM_UndoPasteOfLongText)->Apply(AddArgs);

void BM_RedoPasteOfLongText(benchmark::State& state)
{
    UndoOfThePaste(state, true);
}
BENCHMARK(BM_RedoPasteOfLongText)->Apply(AddArgs);

/// A letter typed at the end of the pasted text and taken back by Backspace, the Backspace timed
/// with `timeBackspace`, else the letter.
void KeystrokesAtTheEnd(benchmark::State& state, bool timeBackspace)
{
    PastedText pasted(state);
    CZM_TalvoObjectGroupText* typed = pasted.typed;
    if (typed == nullptr) {
        state.SkipWithError("no text was pasted");
        return;
    }
    typed->SetCaretFlag(true);
    TimeOneOfTwo(
        state, timeBackspace,
        [&] {
            typed->SetCaret(typed->GetGlyphCount());
            benchmark::DoNotOptimize(pasted.workspace.TypeCharacter('x', CZM_ToolKind::Text));
        },
        [&] { benchmark::DoNotOptimize(pasted.workspace.DeleteTextCharacter(true)); });
    if (typed->GetGlyphCount() != static_cast<int>(pasted.text.size()))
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
    PastedText pasted(state);
    CZM_TalvoObjectGroupText* typed = pasted.typed;
    if (typed == nullptr) {
        state.SkipWithError("no text was pasted");
        return;
    }
    typed->SetCaretFlag(true);
    typed->SetCaret(typed->GetGlyphCount());
    (void)pasted.workspace.TypeCharacter('x', CZM_ToolKind::Text);
    CZM_UndoManager_Talvo& undo = *pasted.workspace.GetUndoManager();
    TimeOneOfTwo(
        state, timeRedo, [&] { benchmark::DoNotOptimize(undo.Undo()); },
        [&] { benchmark::DoNotOptimize(undo.Redo()); });
    if (typed->GetGlyphCount() != static_cast<int>(pasted.text.size()) + 1)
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

/// The quiet spell after a letter typed at the end of a pasted line of letters: the recovery
/// write coming due, the idle slices it waits for, and the window's taking of the outcome once
/// the worker is done. `longest_ms` is the longest of those events, the longest the window
/// waits; the time is all of them.
void BM_AutosaveAfterTypingInLongText(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    PastedText pasted(state);
    CZM_TalvoObjectGroupText* typed = pasted.typed;
    if (typed == nullptr) {
        state.SkipWithError("no text was pasted");
        return;
    }
    CZM_UndoManager_Talvo& undo = *pasted.workspace.GetUndoManager();
    CZM_TalvoAutosave& autosave = undo.GetAutosave();
    const auto settle = [&] {
        while (undo.AutosaveSlice(Clock::now())) { }
        while (autosave.IsWriting() && !autosave.FinishWrite(false))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    auto later = Clock::now() + std::chrono::hours(1);
    (void)undo.AutosaveWhenDue(later);
    settle();
    typed->SetCaretFlag(true);
    double longest = 0;
    const auto timed = [&](const auto& work) {
        const auto start = Clock::now();
        const bool result = work();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return result;
    };
    for (auto _ : state) {
        state.PauseTiming();
        typed->SetCaret(typed->GetGlyphCount());
        (void)pasted.workspace.TypeCharacter('x', CZM_ToolKind::Text);
        later += std::chrono::hours(1);
        state.ResumeTiming();
        (void)timed([&] { return undo.AutosaveWhenDue(later); });
        while (timed([&] { return undo.AutosaveSlice(Clock::now()); })) { }
        while (autosave.IsWriting() && !autosave.IsWriteDone()) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            state.ResumeTiming();
        }
        (void)timed([&] { return undo.AutosaveWhenDue(later); });
        if (undo.IsAutosaveDue() || autosave.IsWriting())
            state.SkipWithError("the autosave did not write");
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_AutosaveAfterTypingInLongText)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->ArgNames({"letters", "lines"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
