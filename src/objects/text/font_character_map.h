// CZM_TalvoFontCharacterMap: the characters a font covers, each as a ready glyph object.
//
// Font previews and the glyph picker show a font's characters one glyph per code. Glyphs are
// built on demand; the distinct list skips characters without an outline and runs of identical
// outlines, so a preview never shows a row of blanks or of the same missing-glyph box.
#pragma once

#include "foundation/strings/string.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_TalvoFontContext;

class CZM_TalvoFontCharacterMap {
public:
    /// Distinct glyphs found when the map is made.
    static constexpr std::size_t kFirstDistinct = 80;
    /// Distinct glyphs a later look past the list adds at least.
    static constexpr std::size_t kMoreDistinct = 40;

    /// A map of the font's own characters (fromFont), or of the codes 0 to 254.
    CZM_TalvoFontCharacterMap(const CZM_TalvoFont& font, CZM_TalvoFontContext* context, bool fromFont);

    /// The glyph of the code at the index, built on first use; null when the index lies outside
    /// the map or the glyph cannot be built.
    CZM_TalvoObjectGlyph* GetGlyphAt(std::int32_t index);
    /// The index-th glyph with an outline that differs from the one before; null past the end.
    CZM_TalvoObjectGlyph* GetDistinctGlyph(std::int32_t index);
    /// The number of distinct glyphs once every slot was built, else the number of slots.
    std::int32_t GetCount() const;
    std::int32_t GetSlotCount() const { return static_cast<std::int32_t>(slots_.size()); }

private:
    /// Builds slots from `from` on, appending distinct glyphs until `enough` holds or the slots
    /// run out.
    template <typename Enough> void ExtendDistinct(std::size_t from, Enough&& enough);

    CZM_String name_;
    CZM_TalvoFont font_;
    std::vector<std::uint16_t> codes_;
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> slots_;
    std::vector<CZM_TalvoObjectGlyph*> distinct_;  // into slots_
    std::size_t nextSlot_ = 0;  // the first slot the distinct list has not looked at
    CZM_TalvoGlyphRequest request_;
};
