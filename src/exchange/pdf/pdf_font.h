// CZM_PdfFont: a font resource of a PDF page, as the text operators use it: how the bytes of a
// shown string split into character codes, each code's width in text space, and the glyph that
// draws it.
//
// Simple fonts (Type 1, TrueType, their multiple-master and CFF forms) take one byte a code and
// map codes to glyphs through their encoding; composite fonts (Type 0) take two bytes a code and
// map the CID to a glyph. Embedded font programs are drawn as they are; fonts without one are
// drawn with the installed font fontconfig gives for their name, a composite one through the
// characters its codes stand for. Type 3 fonts draw each code with
// a content stream of their own, which the page reader runs.
#pragma once

#include "exchange/pdf/outline_font.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace PoDoFo {
class PdfObject;
}
class CZM_PdfObjects;

class CZM_PdfFont {
public:
    /// The font of the dictionary; nothing for one that names no type or no glyphs at all.
    static std::shared_ptr<const CZM_PdfFont> Read(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* font);

    struct Character {
        unsigned code = 0;
        unsigned glyph = 0;  // of the outline font; a Type 3 font's code
        double width = 0.0;  // text-space units at a font size of 1
        bool singleByteSpace = false;  // code 32 of one byte, which word spacing widens
    };
    /// The characters of a shown string in order.
    std::vector<Character> Decode(std::string_view bytes) const;

    /// The glyph's outline in text space at a font size of 1; null for a Type 3 font.
    const CZM_OutlineFont::Outline* OutlineOf(unsigned glyph) const;

    /// Type 3 fonts: the glyph procedure of a code (null when the font draws nothing for it),
    /// the matrix from glyph space to text space, and the resources the procedures use.
    bool IsType3() const { return type3_; }
    const PoDoFo::PdfObject* GlyphProcedure(unsigned code) const;
    /// The matrix as the file gives it: a b c d e f.
    const std::array<double, 6>& FontMatrix() const { return fontMatrix_; }
    const PoDoFo::PdfObject* Type3Resources() const { return type3Resources_; }

private:
    CZM_PdfFont() = default;
    bool ReadSimple(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* font);
    bool ReadComposite(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* font);
    /// A composite font with no program: the installed font of its name, and its codes' characters.
    bool ReadInstalledComposite(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* font,
                                const PoDoFo::PdfObject* cidFont);
    bool ReadType3(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* font);
    void ReadEncoding(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* font, bool builtInFirst);
    void MapSimpleGlyphs(bool symbolic);
    /// The character of a code of a composite font drawn with an installed font.
    Character InstalledCharacter(unsigned code) const;

    std::shared_ptr<CZM_OutlineFont> outlines_;
    bool composite_ = false;
    bool type3_ = false;
    // Simple fonts: widths by code (1/1000 em, or glyph space for Type 3), names by code.
    std::vector<double> widths_ = std::vector<double>(256, -1.0);
    double missingWidth_ = 0.0;
    std::vector<std::string> names_ = std::vector<std::string>(256);
    std::vector<unsigned> glyphs_ = std::vector<unsigned>(256, 0);
    // Composite fonts: widths by CID ranges, the default width, CID to glyph (empty: identity).
    std::map<unsigned, double> cidWidths_;
    double defaultWidth_ = 1000.0;
    std::vector<unsigned> cidToGlyph_;
    // Composite fonts without a program of their own: the character of each code, through the
    // font's ToUnicode map or, for the predefined Unicode encodings, the code itself; the glyph
    // is the installed font's for that character.
    bool installedComposite_ = false;
    bool codesAreUnicode_ = false;
    std::map<unsigned, char32_t> toUnicode_;
    // Under a Unicode encoding of a font of a common collection: the CID of each character,
    // through which the file's widths are found.
    std::unordered_map<char32_t, unsigned> cidOfCharacter_;
    // Type 3 fonts.
    std::array<double, 6> fontMatrix_ {0.001, 0, 0, 0.001, 0, 0};
    std::map<unsigned, const PoDoFo::PdfObject*> procedures_;
    const PoDoFo::PdfObject* type3Resources_ = nullptr;
};
