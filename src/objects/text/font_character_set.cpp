/*
 * Lists a font's 16-bit codes, from FreeType's character map for file fonts and by asking a system
 * face code by code. Load empties the list and picks the loader; the loaders only append, so they
 * rely on that clearing. A font file without a usable face, or a system face without a character
 * set, gets a plain run of codes from 0.
 */
#include "objects/text/font_character_set.h"

#include "objects/text/font.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/system_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Codes 0 to 65534: the range a system font's character set is asked about.
constexpr std::uint32_t kSystemCodeLimit = 65535;

}  // namespace

std::uint16_t CZM_TalvoFontCharacterSet::GetCode(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    return codes_[static_cast<std::size_t>(index)];
}

std::int32_t CZM_TalvoFontCharacterSet::Load(const CZM_TalvoFont& font)
{
    fontName_ = font.GetName();
    codes_.clear();
    return font.IsFileFont() ? LoadFileFont(font) : LoadSystemFont(font);
}

std::int32_t CZM_TalvoFontCharacterSet::LoadFileFont(const CZM_TalvoFont& font)
{
    // Held until the walk ends, since the face belongs to a cache record that could otherwise be
    // released meanwhile.
    const auto locked = LockFreeType();
    // With no context, a design-file font gets a face here only if the cache already holds it.
    const CZM_TalvoFontFaceRecord* record
        = GetFontFaceCache().FindOrLoad(font, FaceLookup::MoveOrLoad, nullptr);
    const FT_Face face = record != nullptr ? record->face.get() : nullptr;
    if (face == nullptr) {
        AppendRange(kFallbackCount);
        return kFallbackCount;
    }
    FT_UInt glyph = 0;
    // Glyph index 0 marks the end; the code cannot, as 0 may itself be a mapped code.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        if (code > 0xFFFF)
            break;  // the map walks in ascending order: no 16-bit code follows
        codes_.push_back(static_cast<std::uint16_t>(code));
    }
    return GetCount();
}

std::int32_t CZM_TalvoFontCharacterSet::LoadSystemFont(const CZM_TalvoFont& font)
{
    const CZM_SystemFontFace* face = font.GetSystemFace();
    const std::int32_t glyphs = face != nullptr ? face->GetGlyphCount() : 0;
    if (face == nullptr || !face->HasCharacterSet()) {
        AppendRange(glyphs);
        return glyphs;
    }
    codes_.reserve(static_cast<std::size_t>(std::max(glyphs, 0)));
    // A face with 3 glyphs at codes 32, 65 and 66 ends the scan after 66.
    for (std::uint32_t code = 0; code < kSystemCodeLimit && GetCount() < glyphs; ++code)
        if (face->HasCharacter(code))
            codes_.push_back(static_cast<std::uint16_t>(code));
    return GetCount();
}

void CZM_TalvoFontCharacterSet::AppendRange(std::int32_t count)
{
    for (std::int32_t code = 0; code < count; ++code)
        codes_.push_back(static_cast<std::uint16_t>(code));
}
