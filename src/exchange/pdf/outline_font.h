// CZM_OutlineFont: a font whose characters come in as the outlines of their glyphs, for the PDF
// and PostScript importers. It is a font program embedded in the file, read by FreeType from
// memory, or an installed font found by its PostScript name through fontconfig; the fourteen
// standard PDF fonts resolve to the installed fonts of the same metrics.
//
// Outlines are in em units (1 to the em), y up, as the page's text space holds them before the
// font size scales them; each glyph is read once.
#pragma once

#include "geometry/math/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

class CZM_OutlineFont {
public:
    struct Segment {
        enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
        Kind kind = Kind::Move;
        CZM_Point<double> points[3];  // Move and Line use the first; Cubic all three
    };
    using Outline = std::vector<Segment>;

    /// A font program (TrueType, OpenType, CFF or Type 1) held in memory; null when FreeType
    /// cannot read it.
    static std::shared_ptr<CZM_OutlineFont> FromProgram(std::vector<std::uint8_t> program);
    /// The installed font that fontconfig offers for a PostScript font name ("Helvetica-Bold",
    /// "ABCDEF+TimesNewRomanPS-ItalicMT"); null when no font is installed at all. With a
    /// `language` ("ja", "zh-cn", ...) a font that is not installed gives way to one that writes
    /// that language.
    static std::shared_ptr<CZM_OutlineFont> FromInstalled(std::string_view postScriptName,
                                                          std::string_view language = {});

    ~CZM_OutlineFont();
    CZM_OutlineFont(const CZM_OutlineFont&) = delete;
    CZM_OutlineFont& operator=(const CZM_OutlineFont&) = delete;

    /// Glyph indices; 0 (the missing glyph) when the font has no such character.
    unsigned GlyphOfName(std::string_view name) const;
    unsigned GlyphOfUnicode(char32_t code) const;
    /// The glyph the font's own encoding gives the code: the built-in encoding of a Type 1 or CFF
    /// font, the symbol or Macintosh table of a TrueType font.
    unsigned GlyphOfBuiltInCode(unsigned code) const;
    /// The glyph names that the font's own encoding gives the codes 0 to 255 (".notdef" where it
    /// gives none), for a font that encodes its characters itself as symbol fonts do; empty for a
    /// font of the standard encoding or one whose glyphs have no names.
    std::vector<std::string> BuiltInEncodingNames() const;
    /// True for a TrueType font (glyph data in a glyf table).
    bool IsTrueType() const;

    /// The glyph's outline; empty for a glyph that cannot be read or has no outline.
    const Outline& OutlineOf(unsigned glyph) const;
    /// The glyph's advance width in em units.
    double AdvanceOf(unsigned glyph) const;

private:
    struct Face;
    explicit CZM_OutlineFont(std::unique_ptr<Face> face);
    void Load(unsigned glyph) const;

    std::unique_ptr<Face> face_;
    struct Glyph {
        Outline outline;
        double advance = 0.0;
    };
    mutable std::unordered_map<unsigned, Glyph> glyphs_;
};
