#include "exchange/svg/svg_text.h"

#include "exchange/svg/svg_numbers.h"
#include "objects/object.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/system_font_face.h"

#include <algorithm>
#include <vector>

namespace svg {

namespace {

/// The families of a font-family list, quotes taken off, in their order.
std::vector<std::string> Families(std::string_view list)
{
    std::vector<std::string> out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view one = Trim(list.substr(0, comma));
        if (one.size() >= 2 && (one.front() == '\'' || one.front() == '"') && one.back() == one.front()) {
            one = one.substr(1, one.size() - 2);
        }
        if (!one.empty()) {
            out.emplace_back(one);
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return out;
}

/// The generic families of CSS, which stand for whatever font the system draws them with.
bool IsGenericFamily(std::string_view family)
{
    for (const std::string_view generic :
         {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"}) {
        if (family == generic) {
            return true;
        }
    }
    return false;
}

}  // namespace

CZM_SvgFonts::CZM_SvgFonts() = default;
CZM_SvgFonts::~CZM_SvgFonts() = default;

const CZM_TalvoFont& CZM_SvgFonts::For(const CZM_SvgComputedStyle& style)
{
    auto& font = fonts_[{style.fontFamily, style.bold, style.italic}];
    if (font) {
        return *font;
    }
    font = std::make_unique<CZM_TalvoFont>();
    font->SetBold(style.bold);
    font->SetItalic(style.italic);
    const auto opens = [&font](const std::string& name) {
        font->SetSystemFont(name);
        return font->GetSystemFace() != nullptr;
    };
    // The families as listed, each with the stand-ins fontconfig binds to it (Arial's metric twin);
    // then the generic families as fontconfig matches them, and at last the font fontconfig draws
    // the first family with, as other renderers on the system show them. A text that names no
    // family is set in the serif face viewers default to.
    const std::vector<std::string> families = style.fontFamily.empty()
        ? std::vector<std::string> {"Times New Roman", "serif"}
        : Families(style.fontFamily);
    for (const std::string& family : families) {
        if (opens(family)) {
            return *font;
        }
        for (const std::string& standIn : CZM_SystemFontFace::BoundFamilies(family)) {
            if (standIn != family && opens(standIn)) {
                return *font;
            }
        }
    }
    for (const std::string& family : families) {
        if (IsGenericFamily(family) && opens(CZM_SystemFontFace::MatchFamily(family))) {
            return *font;
        }
    }
    if (!families.empty() && opens(CZM_SystemFontFace::MatchFamily(families.front()))) {
        return *font;
    }
    font->SetDefault();
    return *font;
}

const CZM_TalvoFont& CZM_SvgFonts::Default(const CZM_SvgComputedStyle& style)
{
    auto& font = defaults_[{style.bold, style.italic}];
    if (!font) {
        font = std::make_unique<CZM_TalvoFont>();
        font->SetBold(style.bold);
        font->SetItalic(style.italic);
        font->SetDefault();
    }
    return *font;
}

const CZM_TalvoFont& CZM_SvgFonts::Holding(const CZM_TalvoFont& font, const CZM_SvgComputedStyle& style,
                                           char32_t code)
{
    const CZM_SystemFontFace* face = font.GetSystemFace();
    if (face == nullptr || !face->HasCharacterSet() || face->HasCharacter(code)) {
        return font;
    }
    const std::string name = CZM_SystemFontFace::FallbackFor(face->GetFamily(), code);
    if (name.empty()) {
        return font;
    }
    auto& fallback = fallbacks_[{name, style.bold, style.italic}];
    if (!fallback) {
        fallback = std::make_unique<CZM_TalvoFont>();
        fallback->SetBold(style.bold);
        fallback->SetItalic(style.italic);
        fallback->SetSystemFont(name);
    }
    return fallback->GetSystemFace() != nullptr ? *fallback : font;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1
            : (byte >> 5) == 0x6       ? 2
            : (byte >> 4) == 0xE       ? 3
            : (byte >> 3) == 0x1E      ? 4
                                       : 0;
        char32_t code = length == 1 ? byte
            : length == 2           ? byte & 0x1F
            : length == 3           ? byte & 0x0F
                                    : byte & 0x07;
        bool sound = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; sound && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            sound = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!sound) {
            out.push_back(byte);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

namespace {

/// The run's characters as glyphs of the font, appended to the text; the user units they advance,
/// and how many of them other than spaces have outlines.
struct CZM_SvgGlyphs {
    double advance = 0.0;
    int drawn = 0;
};

CZM_SvgGlyphs AddGlyphs(CZM_TalvoObjectGroupText& text, std::u32string_view characters, char32_t following,
                        const CZM_SvgComputedStyle& style, const CZM_TalvoFont& font, CZM_SvgFonts& fonts,
                        double size)
{
    CZM_SvgGlyphs out;
    CZM_TalvoObjectGroupText::GlyphBatch batch(text);
    const CZM_SystemFontFace* face = font.GetSystemFace();
    const double perFontUnit = face != nullptr ? style.fontSize / face->GetUnitsPerEm() : 0.0;
    // The font kerns the run as a whole, so that pairs it kerns only among certain neighbours
    // see them, and the last letter with the one that follows the run in the same font.
    std::vector<std::uint32_t> codes(characters.begin(), characters.end());
    if (following != 0) {
        codes.push_back(following);
    }
    const std::vector<int> kerning = face != nullptr ? face->GetKerningAlong(codes) : std::vector<int>();
    // The lines are laid out once, after the last letter, rather than after each.
    const bool typing = text.BeginTypingBatch();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t code = characters[i];
        if (code > 0xFFFF || code < 0x20) {
            continue;  // the text model holds characters of the basic plane
        }
        CZM_TalvoGlyphRequest request;
        request.code = static_cast<std::uint16_t>(code);
        // A letter the font has no glyph for is drawn, and cut, in a font that has one, not as
        // the font's blank box.
        request.font = &fonts.Holding(font, style, code);
        request.size = size;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        if (!glyph->BuildFromFont(request)) {
            continue;
        }
        // Letter and word spacing lengthen the advance, as the model's tracking does, and so does
        // the font's kerning of the letter with the next one (shortening it, mostly).
        const double kerned = i < kerning.size() ? kerning[i] * perFontUnit : 0.0;
        const double spacing = style.letterSpacing + (code == U' ' ? style.wordSpacing : 0.0) + kerned;
        const double natural = glyph->GetAdvanceWidth() * CZM_TalvoObject::kUnitsPerInch;
        if (spacing != 0.0 && natural > 0.0 && natural + spacing > 0.0) {
            request.tracking = (natural + spacing) / natural;
            glyph = std::make_unique<CZM_TalvoObjectGlyph>();
            if (!glyph->BuildFromFont(request)) {
                continue;
            }
        }
        out.advance += glyph->GetAdvanceWidth() * CZM_TalvoObject::kUnitsPerInch;
        out.drawn += code != U' ' && glyph->GetPathList().GetPathCount() > 0 ? 1 : 0;
        text.SetCaret(text.GetGlyphCount());
        (void)text.InsertGlyph(std::move(glyph), nullptr);
    }
    if (typing)
        text.EndTypingBatch();
    return out;
}

}  // namespace

CZM_SvgTextRun BuildTextRun(std::u32string_view characters, const CZM_SvgComputedStyle& style,
                            CZM_SvgFonts& fonts, char32_t following)
{
    CZM_SvgTextRun run;
    if (!(style.fontSize > 0.0) || characters.empty()) {
        return run;
    }
    // One internal unit to one user unit: the em is the font size in user units.
    const double size = style.fontSize / CZM_TalvoObject::kUnitsPerInch;
    std::unique_ptr<CZM_TalvoObjectGroupText> text;
    const auto build = [&](const CZM_TalvoFont& font) {
        text = std::make_unique<CZM_TalvoObjectGroupText>();
        (void)text->SetFont(font, nullptr, true);
        (void)text->SetFontSize(size, CZM_TextSetFlags::None, true);
        return AddGlyphs(*text, characters, following, style, font, fonts, size);
    };
    // The font the system answers a family with may be one of symbols that holds none of these
    // letters (a dingbat font for Impact or fantasy): the words come in readable, in the program's
    // default font, rather than as nothing.
    const CZM_TalvoFont& own = fonts.For(style);
    const CZM_SystemFontFace* face = own.GetSystemFace();
    const bool holdsNone = face != nullptr && face->HasCharacterSet()
        && std::none_of(characters.begin(), characters.end(),
                        [face](char32_t code) { return code != U' ' && face->HasCharacter(code); });
    CZM_SvgGlyphs glyphs = build(holdsNone ? fonts.Default(style) : own);
    if (glyphs.drawn == 0 && characters.find_first_not_of(U' ') != std::u32string_view::npos) {
        glyphs = build(fonts.Default(style));
    }
    if (text->GetGlyphCount() == 0) {
        return run;
    }
    text->UpdateBoundsFromChildren();
    run.text = std::move(text);
    run.advance = glyphs.advance;
    return run;
}

}  // namespace svg
