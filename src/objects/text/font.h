// CZM_TalvoFont: the program's reference to one font, with the metrics text layout uses.
//
// A font is an installed system font (opened by PostScript name through fontconfig), a font file
// (TrueType, OpenType or the single-stroke ".opf" kind, read from memory through the face cache),
// or a font carried inside a design file of the design library. Glyph objects and text settings
// embed their own font; the font manager keeps lists of them.
//
// Metrics follow two rules. A system font reports ascent and descent as positive distances from
// the baseline and the line gap as leading. A font file reports its descender negative (below the
// baseline) and its whole line height as leading, which text layout relies on.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "objects/text/font_character_set.h"
#include "objects/text/free_type_library.h"

#include <filesystem>
#include <memory>
#include <string_view>

class CZM_CFString;
class CZM_SystemFontFace;
class CZM_TalvoFontCharacterMap;
class CZM_TalvoFontContext;
class CZM_TalvoFontFaceCache;
struct CZM_TalvoFontFaceRecord;

enum class FontKind : int {
    None = 0,
    System = 1,
    File = 2,
    DesignFile = 3,
};

class CZM_TalvoFont {
public:
    static constexpr int kDefaultPixelSize = 96;
    /// The default font of new text settings.
    static constexpr std::string_view kDefaultFontName = "ArialMT";

    CZM_TalvoFont();
    ~CZM_TalvoFont();
    CZM_TalvoFont(const CZM_TalvoFont&) = delete;
    CZM_TalvoFont& operator=(const CZM_TalvoFont&) = delete;

    /// Makes this the installed font of that name; the name shown becomes the font's full name
    /// when it is installed, else stays as given (the font then has no outlines). Always true.
    bool SetSystemFont(std::string_view name);
    /// The same from a platform string; answers whether an installed font was found.
    bool SetSystemFontFromCFString(const CZM_CFString& name);
    void SetDefault();
    /// Reads a font file. False when it does not exist or cannot be read as a face; a file read
    /// after its path was stored stays a file font with that path but without a name.
    [[nodiscard]] bool SetFromFile(const std::filesystem::path& path);
    /// A font carried inside the design file at the path; false when the file does not exist.
    [[nodiscard]] bool SetFromDesignFile(const std::filesystem::path& path);
    /// Becomes a copy of the other font at the default pixel size.
    bool Assign(const CZM_TalvoFont& other);
    /// Becomes a copy of the other font; a system font is opened at the given pixel size when it
    /// is 1 or more, else at the other's.
    bool AssignWithSize(const CZM_TalvoFont& other, int pixelSize);

    void SetName(std::string_view name) { name_ = name; }
    void SetBold(bool bold) { bold_ = bold; }
    void SetItalic(bool italic) { italic_ = italic; }
    void SetDesignTexts(std::string_view text1, std::string_view text2);

    FontKind GetKind() const { return kind_; }
    bool IsFileFont() const { return kind_ == FontKind::File || kind_ == FontKind::DesignFile; }
    int GetPixelSize() const { return pixelSize_; }
    const CZM_String& GetName() const { return name_; }
    /// The name an installed font is opened by (a PostScript name), as it was asked for.
    const CZM_String& GetSystemName() const { return systemName_; }
    const CZM_FilePath& GetFilePath() const { return filePath_; }
    const CZM_String& GetDesignText1() const { return designText1_; }
    const CZM_String& GetDesignText2() const { return designText2_; }
    bool IsBold() const { return bold_; }
    bool IsItalic() const { return italic_; }
    /// Single-stroke outlines that are cut open and never filled (".opf" files).
    bool IsOutlineOnly() const { return outlineOnly_; }
    /// Font units of a file font, read when it was opened.
    double GetUnitsPerEm() const { return unitsPerEm_; }
    double GetAscender() const { return ascender_; }
    double GetDescender() const { return descender_; }
    double GetLineHeight() const { return lineHeight_; }

    /// The installed face of a system font; null for other kinds and when nothing was found.
    const CZM_SystemFontFace* GetSystemFace() const { return systemFace_.get(); }
    /// The pixel size the system face was opened at.
    int GetSystemFaceSize() const { return systemFaceSize_; }

    bool IsSame(const CZM_TalvoFont& other) const;
    bool Differs(const CZM_TalvoFont& other) const;

    /// Ascent, descent and leading at the pixel size (see the class comment for their signs).
    /// A file font whose face is not cached answers 96, 0, 0 and false.
    bool GetMetrics(double& ascent, double& descent, double& leading, CZM_TalvoFontContext* context) const;
    /// The FreeType face of a file font, loaded into the face cache when absent; null for system
    /// fonts and unreadable files. The cache owns the face.
    FT_FaceRec_* GetFace(CZM_TalvoFontContext* context);

    /// The character codes the font covers, created empty on first use.
    CZM_TalvoFontCharacterSet& GetGlyphCache();

    /// Builds the character map once: the font's own characters (fromFont) or the codes 0 to
    /// 254, each as a glyph. A second call keeps the map. True.
    bool LoadCharacterSet(CZM_TalvoFontContext* context, bool fromFont);
    bool ReleaseCharacterSet();
    /// The map LoadCharacterSet built, or null.
    CZM_TalvoFontCharacterMap* GetCharacterMap() const { return characterMap_.get(); }

private:
    friend class CZM_TalvoFontFaceCache;

    void DropCharacterSet();
    void DetachFaceRecord();
    void OpenSystemFace();
    bool ReadFaceDetails(const CZM_TalvoFontFaceRecord& record);

    std::unique_ptr<CZM_TalvoFontCharacterSet> characterSet_;
    int pixelSize_ = kDefaultPixelSize;
    std::shared_ptr<const CZM_SystemFontFace> systemFace_;  // shared with other fonts of the face
    int systemFaceSize_ = kDefaultPixelSize;
    CZM_String name_;
    CZM_String systemName_;
    double unitsPerEm_ = 96.0;
    double ascender_ = 0.0;
    double descender_ = 0.0;
    double lineHeight_ = 0.0;
    CZM_TalvoFontFaceRecord* faceRecord_ = nullptr;  // owned by the face cache
    CZM_FilePath filePath_;
    FontKind kind_ = FontKind::None;
    CZM_String designText1_;
    CZM_String designText2_;
    bool bold_ = false;
    bool italic_ = false;
    bool outlineOnly_ = false;
    std::unique_ptr<CZM_TalvoFontCharacterMap> characterMap_;
    CZM_FreeTypeLibrary library_;  // one reference per live font
};
