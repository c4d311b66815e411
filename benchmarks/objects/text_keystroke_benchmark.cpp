// One keystroke in a long text: typing a glyph into the middle of a 2,000-glyph text of 40 lines
// (and, apart, the backspace that takes it out again). Each edit moves the glyphs after the caret
// once and shows the text's matrix once, so a keystroke stays well inside one frame (16 ms).
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 45 characters, the last a space that parts one repeat from the next. The array's size also
// counts the closing zero, hence the sizeof less one where it is indexed.
constexpr char kText[] = "The quick brown fox jumps over the lazy dog. ";

std::unique_ptr<CZM_TalvoObjectGlyph> Glyph(const CZM_TalvoFont& font, char code)
{
    CZM_TalvoGlyphRequest request;
    // Through an unsigned byte, so that a character above 127 does not turn negative where char is
    // signed.
    request.code = static_cast<std::uint8_t>(code);
    request.font = &font;
    request.size = 0.5;
    auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
    static_cast<void>(glyph->BuildFromFont(request));
    return glyph;
}

/// `count` glyphs, a line break after every 50.
std::unique_ptr<CZM_TalvoObjectGroupText> LongText(const CZM_TalvoFont& font, int count,
                                                   CZM_TextJustification justification)
{
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    text->SetJustification(justification);
    // Line breaks count towards the total and take the place of a letter: glyph 48 is kText[3], a
    // space, glyph 49 is a break instead of the 'q' at kText[4], and glyph 50 goes on with the 'u'
    // at kText[5]. 2000 glyphs thus make 40 lines, the last ending in a break.
    for (int i = 0; i < count; ++i)
        static_cast<void>(
            text->InsertGlyph(Glyph(font, i % 50 == 49 ? '\n' : kText[i % (sizeof(kText) - 1)]), nullptr));
    return text;
}

void Keystroke(benchmark::State& state, CZM_TextJustification justification)
{
    // Declared before the text, so the font is destroyed after it.
    CZM_TalvoFont font;
    font.SetDefault();
    const auto count = static_cast<int>(state.range(0));
    auto text = LongText(font, count, justification);
    for (auto _ : state) {
        state.PauseTiming();
        // Each run needs a new glyph, since the insertion takes ownership of it. Building it and
        // placing the caret happen while the clock is stopped.
        auto glyph = Glyph(font, 'x');
        text->SetCaret(count / 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(text->InsertGlyph(std::move(glyph), nullptr));
        state.PauseTiming();
        // Takes out the glyph just typed, untimed, so every run meets a text of the same length;
        // without it the text would grow with the number of iterations.
        static_cast<void>(text->DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr));
        state.ResumeTiming();
    }
}

void BM_TypeIntoLongText(benchmark::State& state)
{
    Keystroke(state, CZM_TextJustification::Left);
}
BENCHMARK(BM_TypeIntoLongText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TypeIntoLongCentredText(benchmark::State& state)
{
    // A glyph added to a centred line changes the line's width and with it where the line starts,
    // work that left-justified text does not need.
    Keystroke(state, CZM_TextJustification::Centre);
}
BENCHMARK(BM_TypeIntoLongCentredText)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_BackspaceInLongText(benchmark::State& state)
{
    CZM_TalvoFont font;
    font.SetDefault();
    const auto count = static_cast<int>(state.range(0));
    auto text = LongText(font, count, CZM_TextJustification::Left);
    for (auto _ : state) {
        state.PauseTiming();
        text->SetCaret(count / 2);
        // The reverse of Keystroke: here the typing is untimed and the deletion is timed, and the
        // pair again leaves the length unchanged.
        static_cast<void>(text->InsertGlyph(Glyph(font, 'x'), nullptr));
        state.ResumeTiming();
        benchmark::DoNotOptimize(text->DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr));
    }
}
BENCHMARK(BM_BackspaceInLongText)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CopyLongText(benchmark::State& state)
{
    CZM_TalvoFont font;
    font.SetDefault();
    // Built once outside the loop, so the time is that of the copying and not of inserting the
    // glyphs.
    const auto text = LongText(font, static_cast<int>(state.range(0)), CZM_TextJustification::Left);
    for (auto _ : state)
        benchmark::DoNotOptimize(text->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None));
}
BENCHMARK(BM_CopyLongText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
