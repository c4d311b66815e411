// The script lettering of the text benchmarks: a greeting in a joined script font, whose letters
// overlap their neighbours as cut lettering does.
#pragma once

#include "document/text/text_object_hooks.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

/// Installs the text services and loads the script font; false, the run stopped with a message,
/// when the font is not installed.
inline bool LoadScriptFont(benchmark::State& state, CZM_TalvoFont& font)
{
    static const std::filesystem::path kScriptFont
        = "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf";
    CZM_TalvoTextObjectHooks::Install();
    if (!std::filesystem::exists(kScriptFont) || !font.SetFromFile(kScriptFont)) {
        state.SkipWithError("the script font is not installed");
        return false;
    }
    return true;
}

/// `count` letters of the greeting, one inch high, in lines of 40, set tight as script lettering
/// is cut.
inline std::unique_ptr<CZM_TalvoObjectGroupText> ScriptText(const CZM_TalvoFont& font, int count)
{
    static constexpr char kWords[] = "Happy birthday to you, dear friend! ";
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    for (int i = 0; i < count; ++i) {
        CZM_TalvoGlyphRequest request;
        request.code = static_cast<std::uint8_t>(i % 40 == 39 ? '\n' : kWords[i % (sizeof(kWords) - 1)]);
        request.font = &font;
        request.size = 1.0;
        request.tracking = 0.8;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        if (glyph->BuildFromFont(request)) {
            static_cast<void>(text->InsertGlyph(std::move(glyph), nullptr));
        }
    }
    return text;
}
