// One installed system font, found through fontconfig and opened with FreeType.
//
// System fonts are opened by PostScript name (a full name is accepted too); the names a design
// made elsewhere may carry for the standard sans serif ("ArialMT", "Arial", "Helvetica") resolve
// to Liberation Sans. Faces are shared: every font that opens the same file and face index holds
// the same record, so a face is read once however many glyphs use it.
#pragma once

#include "objects/text/free_type_library.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _FcCharSet;
class CZM_FontKerning;

class CZM_SystemFontFace {
public:
    /// The installed font of that PostScript or full name, else the upright regular face of the
    /// family of that name, with bold or italic picking a sibling face of its family when the
    /// family has one; null when nothing is installed by that name.
    static std::shared_ptr<const CZM_SystemFontFace> Open(std::string_view name, bool bold, bool italic);
    /// The PostScript names of every installed font, in fontconfig's order (repeats possible).
    static std::vector<std::string> ListPostScriptNames();
    /// The families fontconfig's configuration binds to the family name: the name itself, then
    /// the families it declares as its stand-ins (metric-compatible faces), in its order of
    /// preference. The fallbacks any unknown name gets are not among them.
    static std::vector<std::string> BoundFamilies(std::string_view family);
    /// The PostScript name of the installed font kept in a file of that name (folders left out,
    /// letters compared without regard to case, first face of a collection); empty when none is.
    static std::string NameOfFile(std::string_view fileName);
    /// The PostScript name of the installed font that draws the character where the family has
    /// no glyph for it, as other programs on the system draw it: the first font fontconfig ranks
    /// for the family that holds it. Empty when no installed font holds it.
    static std::string FallbackFor(std::string_view family, std::uint32_t code);
    /// The family of the installed font fontconfig matches to the family name (a generic name
    /// such as "sans-serif" included); empty when fontconfig matches nothing.
    static std::string MatchFamily(std::string_view family);

    ~CZM_SystemFontFace();
    CZM_SystemFontFace(const CZM_SystemFontFace&) = delete;
    CZM_SystemFontFace& operator=(const CZM_SystemFontFace&) = delete;

    FT_FaceRec_* GetFace() const { return face_.get(); }
    const std::string& GetFullName() const { return fullName_; }
    const std::string& GetPostScriptName() const { return postScriptName_; }
    const std::string& GetFamily() const { return family_; }
    const std::filesystem::path& GetFilePath() const { return path_; }
    int GetFaceIndex() const { return index_; }

    /// Font units per em and the face's vertical metrics in font units: ascender above the
    /// baseline (positive), descender below it (positive), and the gap between lines.
    double GetUnitsPerEm() const;
    double GetAscender() const;
    double GetDescender() const;
    double GetLineGap() const;
    /// Number of glyphs in the face.
    std::int32_t GetGlyphCount() const;
    /// Whether the font's character set holds the code; false when the font carries no set.
    bool HasCharacterSet() const;
    bool HasCharacter(std::uint32_t code) const;
    /// The change (font units) of the left character's advance when the right one follows it,
    /// as the font kerns the pair; 0 for a pair it does not kern. Takes the FreeType lock.
    int GetKerning(std::uint32_t leftCode, std::uint32_t rightCode) const;
    /// The change (font units) of each character's advance when the characters stand in this
    /// order, as the font kerns them: its pairs, and the pairs it kerns only among certain
    /// neighbours. Takes the FreeType lock.
    std::vector<int> GetKerningAlong(std::span<const std::uint32_t> codes) const;

private:
    CZM_SystemFontFace() = default;

    CZM_FreeTypeLibrary library_;  // declared before the face: the face closes first
    CZM_FreeTypeFace face_;
    // Scanning a face for its character set reads every glyph: done on first question only.
    void ScanCharacterSet() const;

    mutable _FcCharSet* charset_ = nullptr;  // owned
    mutable std::unique_ptr<CZM_FontKerning> kerning_;  // read on first question
    mutable bool charsetScanned_ = false;
    std::filesystem::path path_;
    int index_ = 0;
    std::string postScriptName_;
    std::string fullName_;
    std::string family_;
};
