// CZM_TalvoFontCharacterSet: the character codes a font can show, in ascending order.
//
// Codes are 16 bits: a font file's characters above 65535 are left out, never wrapped onto the
// codes of other characters.
#pragma once

#include "foundation/strings/string.h"

#include <cstdint>
#include <vector>

class CZM_TalvoFont;

class CZM_TalvoFontCharacterSet {
public:
    /// Codes listed for a font file that cannot be read: 0 to 254.
    static constexpr std::int32_t kFallbackCount = 255;

    /// The code at the index; 0 for a negative index or one at or past the end.
    std::uint16_t GetCode(std::int32_t index) const;
    /// Replaces name and codes from the font. Answers the number of codes listed.
    std::int32_t Load(const CZM_TalvoFont& font);

    std::int32_t GetCount() const { return static_cast<std::int32_t>(codes_.size()); }
    const std::vector<std::uint16_t>& GetCodes() const { return codes_; }
    const CZM_String& GetFontName() const { return fontName_; }

private:
    std::int32_t LoadFileFont(const CZM_TalvoFont& font);
    std::int32_t LoadSystemFont(const CZM_TalvoFont& font);
    void AppendRange(std::int32_t count);

    std::vector<std::uint16_t> codes_;
    CZM_String fontName_;
};
