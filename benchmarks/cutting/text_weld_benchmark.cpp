// Welding script text for a cut: a text of 200 letters in a joined script font, five lines of 40,
// marked to weld, laid out as Cut lays it out. The letters of a script font overlap their
// neighbours, so the weld has to join every one of them into the outline of each word.
#include "cutting/layout/cut_layout.h"
#include "document/document.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr char kWords[] = "Happy birthday to you, dear friend! ";
const std::filesystem::path kScriptFont = "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf";

std::unique_ptr<CZM_TalvoObjectGroupText> ScriptText(const CZM_TalvoFont& font, int count)
{
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    for (int i = 0; i < count; ++i) {
        CZM_TalvoGlyphRequest request;
        request.code = static_cast<std::uint8_t>(i % 40 == 39 ? '\n' : kWords[i % (sizeof(kWords) - 1)]);
        request.font = &font;
        request.size = 1.0;
        request.tracking = 0.8;  // tighter than set, as script lettering is cut
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        if (glyph->BuildFromFont(request)) {
            static_cast<void>(text->InsertGlyph(std::move(glyph), nullptr));
        }
    }
    return text;
}

void BM_WeldScriptText(benchmark::State& state)
{
    CZM_TalvoTextObjectHooks::Install();
    CZM_TalvoFont font;
    if (!std::filesystem::exists(kScriptFont) || !font.SetFromFile(kScriptFont)) {
        state.SkipWithError("the script font is not installed");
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
