// Text is set one glyph per character: a keystroke builds one glyph, a pasted paragraph builds
// thousands. Building must stay linear in the number of glyphs (faces are shared, never reopened
// per glyph), and listing the installed fonts must stay quick enough for start-up.

#include "objects/text/font.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/system_font_face.h"

#include <benchmark/benchmark.h>

namespace {

void BuildGlyphs(benchmark::State& state, bool fromFile)
{
    CZM_TalvoFont font;
    font.SetDefault();
    if (fromFile && font.GetSystemFace() != nullptr) {
        const auto path = font.GetSystemFace()->GetFilePath();
        static_cast<void>(font.SetFromFile(path));
    }
    const auto count = static_cast<int>(state.range(0));
    static constexpr char kText[] = "The quick brown fox jumps over the lazy dog. ";
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            CZM_TalvoGlyphRequest request;
            request.code = static_cast<std::uint8_t>(kText[i % (sizeof(kText) - 1)]);
            request.font = &font;
            request.size = 0.5;
            CZM_TalvoObjectGlyph glyph;
            benchmark::DoNotOptimize(glyph.BuildFromFont(request));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_BuildSystemFontGlyphs(benchmark::State& state)
{
    BuildGlyphs(state, false);
}
BENCHMARK(BM_BuildSystemFontGlyphs)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_BuildFontFileGlyphs(benchmark::State& state)
{
    BuildGlyphs(state, true);
}
BENCHMARK(BM_BuildFontFileGlyphs)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Chinese characters in the default Latin font: each is built in the installed font the system
// draws it with, which must be opened once, not once a letter.
void BM_BuildFallbackGlyphs(benchmark::State& state)
{
    CZM_TalvoFont font;
    font.SetDefault();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            CZM_TalvoGlyphRequest request;
            request.code = static_cast<std::uint16_t>(0x4E00 + i % 500);
            request.font = &font;
            request.size = 0.5;
            CZM_TalvoObjectGlyph glyph;
            benchmark::DoNotOptimize(glyph.BuildFromFont(request));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildFallbackGlyphs)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LoadSystemFonts(benchmark::State& state)
{
    for (auto _ : state) {
        CZM_TalvoFontManager manager;
        manager.LoadSystemFonts(FontLoad::Replace);
        manager.SortAndRemoveDuplicates();
        benchmark::DoNotOptimize(manager.GetFontCount(FontListKind::All));
    }
}
BENCHMARK(BM_LoadSystemFonts)->Unit(benchmark::kMillisecond);

}  // namespace
