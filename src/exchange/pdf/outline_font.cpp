/*
 * Gives the outlines and advances of a font's glyphs in ems, from the bytes of a font program or
 * from an installed font found by its PostScript name. For an installed font the name is split
 * into family, weight and slant, matched through fontconfig with fallbacks, and the resulting file
 * is opened with FreeType. Names, Unicode values and built-in codes are first turned into glyph
 * indices, with 0 for no glyph; an index then gives an outline and an advance. A glyph is loaded
 * on the first request and kept. Opening and closing faces share one mutex, but lookups and loads
 * change the face and the cache without it, so one font object belongs to one thread at a time.
 */
#include "exchange/pdf/outline_font.h"

#include "foundation/strings/ascii_case.h"
#include "objects/text/free_type_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_FONT_FORMATS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>
#include <span>
#include <tuple>

namespace {

/// FreeType's library is shared by every face, and faces are opened and closed from import
/// threads as well: opening and closing take turns.
std::mutex& FaceMutex()
{
    // A static inside the function is built on first use, once, even when several threads arrive
    // together. The mutex is not recursive: code that holds it must not destroy a Face, whose
    // destructor locks it too.
    static std::mutex mutex;
    return mutex;
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

/// The family, weight and slant a PostScript font name asks for. The standard fonts are given by
/// the families fontconfig offers for them; other names by their family part, "ArialMT" as "Arial".
struct WantedFont {
    // After Wanted this is the name to ask fontconfig for, not the one in the PDF: "Arial" has
    // become "Helvetica", and "Bookman" has become "ITC Bookman".
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    bool narrow = false;  // "Helvetica-Narrow": the narrow face of the family, where one is installed
    std::string language;  // empty for any
};

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

/// The other families of the printers' base fonts: the name fontconfig knows each under, and the
/// installed families that stand in for it with the same metrics.
struct BaseFamily {
    // Compared exactly with the family part of the PostScript name, after any subset prefix and
    // "MT" or "PS" ending are gone.
    std::string_view postScript;
    // Wanted puts this name into the wanted family, and BaseFamilyKnownAs later finds the row
    // again by it, so the two uses must agree.
    std::string_view known;
    // Compared letter for letter with the family fontconfig returns, without folding, so the
    // spelling and spaces here matter.
    std::array<std::string_view, 3> standIns;
};
constexpr BaseFamily kBaseFamilies[] = {
    {"AvantGarde", "ITC Avant Garde Gothic", {"URW Gothic", "URW Gothic L", "TeX Gyre Adventor"}},
    {"Bookman", "ITC Bookman", {"URW Bookman", "URW Bookman L", "TeX Gyre Bonum"}},
    {"NewCenturySchlbk", "New Century Schoolbook", {"C059", "Century Schoolbook L", "TeX Gyre Schola"}},
    {"Palatino", "Palatino", {"P052", "URW Palladio L", "TeX Gyre Pagella"}},
    {"ZapfChancery", "ITC Zapf Chancery", {"Z003", "URW Chancery L", "TeX Gyre Chorus"}},
};

const BaseFamily* BaseFamilyKnownAs(std::string_view family)
{
    for (const BaseFamily& base : kBaseFamilies) {
        if (base.known == family)
            return &base;
    }
    return nullptr;
}

// Splits a PostScript name into what fontconfig can be asked for. "ABCDEF+TimesNewRomanPS-BoldMT"
// loses its prefix, then splits into family "TimesNewRomanPS" and style "-BoldMT"; the family
// loses "PS" and is looked up as "TimesNewRoman", which gives "Times", and the style gives bold.
// The language is left empty for the caller to fill in.
WantedFont Wanted(std::string_view name)
{
    // "ABCDEF+Name" is a subset of Name.
    if (name.size() > 7 && name[6] == '+'
        && std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
        name.remove_prefix(7);
    WantedFont wanted;
    // The cut is at the first hyphen or comma, and all that follows stays in the style:
    // "Helvetica-Narrow-Bold" gives "-Narrow-Bold", which sets both narrow and bold. "Arial,Bold"
    // splits the same way. Without a separator the whole name is the family.
    const std::size_t split = name.find_first_of("-,");
    std::string_view family = name.substr(0, split);
    const std::string_view style = split == std::string_view::npos ? std::string_view {} : name.substr(split);
    // The size test keeps a family that consists of nothing but the two letters from becoming
    // empty.
    if (family.size() > 2 && (family.ends_with("MT") || family.ends_with("PS")))
        family.remove_suffix(2);
    static const std::map<std::string_view, std::string_view> kStandard
        = {{"Times", "Times"},     {"TimesNewRoman", "Times"},      {"Helvetica", "Helvetica"},
           {"Arial", "Helvetica"}, {"Courier", "Courier"},          {"CourierNew", "Courier"},
           {"Symbol", "Symbol"},   {"ZapfDingbats", "ZapfDingbats"}};
    const auto standard = kStandard.find(family);
    wanted.family = standard != kStandard.end() ? std::string(standard->second) : std::string(family);
    for (const BaseFamily& base : kBaseFamilies) {
        if (base.postScript == family)
            wanted.family = base.known;
    }
    // The first match wins, so a style such as "DemiBold" counts as bold, not demibold. The family
    // is searched for "Bold" as well, for names that have no separator before the style.
    if (Contains(style, "Bold") || Contains(family, "Bold") || Contains(style, "Black")
        || Contains(style, "Heavy"))
        wanted.weight = FC_WEIGHT_BOLD;
    else if (Contains(style, "Demi"))
        wanted.weight = FC_WEIGHT_DEMIBOLD;  // "AvantGarde-Demi", "Bookman-DemiItalic"
    else if (Contains(style, "Light"))
        wanted.weight = FC_WEIGHT_LIGHT;
    if (Contains(style, "Italic") || Contains(style, "Oblique") || Contains(family, "Italic"))
        wanted.slant = Contains(style, "Oblique") ? FC_SLANT_OBLIQUE : FC_SLANT_ITALIC;
    wanted.narrow = Contains(style, "Narrow");
    if (family == "Times" && style == "-Roman")
        wanted.weight = FC_WEIGHT_REGULAR;
    return wanted;
}

std::tuple<std::string, int, std::string> MatchFamily(const WantedFont& wanted);

/// Letters and digits only, in lower case: "Nimbus Roman" and "NimbusRoman" are one name.
std::string Folded(std::string_view name)
{
    // Other characters, spaces and hyphens among them, are dropped rather than replaced, so the
    // result serves for comparing and searching, not for display.
    std::string folded;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            folded += static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    }
    return folded;
}

/// For a family that is not installed, the standard family of its kind, by the words its name
/// uses: typewriter faces, sans serif faces, and the rest (roman faces).
std::string KindOfFamily(std::string_view family)
{
    // Folding first lets one spelling of each word below match names with any capitals or spacing.
    const std::string folded = Folded(family);
    // Typewriter words are tried before the sans serif ones because a name can hold both: "DejaVu
    // Sans Mono" folds to "dejavusansmono" and must give "Courier", not "Helvetica".
    for (const char* word : {"mono", "monl", "courier", "typewriter", "console", "cmtt"}) {
        if (folded.find(word) != std::string::npos)
            return "Courier";
    }
    for (const char* word : {"sans", "sanl", "helvetica", "arial", "gothic", "grotesk", "verdana", "cmss"}) {
        if (folded.find(word) != std::string::npos)
            return "Helvetica";
    }
    return "Times";
}

/// The file and face index fontconfig matches to the wanted font; empty when none. A family that
/// is not installed falls back to the standard family of its kind, not to whatever fontconfig
/// offers first.
std::pair<std::string, int> MatchInstalled(const WantedFont& wanted)
{
    // fontconfig answers with its nearest font even when no narrow face is installed, so the
    // answer counts only if its family name says narrow or condensed. Otherwise the search goes on
    // with the plain family.
    if (wanted.narrow) {
        WantedFont narrow = wanted;
        narrow.family += " Narrow";
        auto [file, index, family] = MatchFamily(narrow);
        const std::string folded = Folded(family);
        if (!file.empty() && (Contains(folded, "narrow") || Contains(folded, "condensed")))
            return {file, index};
    }
    auto [file, index, family] = MatchFamily(wanted);
    // Either nothing matched, and the empty file tells the caller so, or the family asked for is
    // installed. Past this line fontconfig has offered a different family, and the tests below
    // decide whether to accept it.
    if (file.empty() || Folded(family) == Folded(wanted.family))
        return {file, index};
    // For "Palatino" an answer of "P052" is accepted here. An unrelated family is not, and goes on
    // to the fallback by kind.
    if (const BaseFamily* base = BaseFamilyKnownAs(wanted.family)) {
        if (std::find(base->standIns.begin(), base->standIns.end(), family) != base->standIns.end())
            return {file, index};
    }
    if (!wanted.language.empty())
        return {file, index};  // the font fontconfig found for the language
    static const std::string kStandardFamilies[]
        = {"Times", "Helvetica", "Courier", "Symbol", "ZapfDingbats"};
    // For a standard family the substitute fontconfig picks is final: KindOfFamily could only lead
    // to another standard family, and would turn "Symbol" into "Times".
    if (std::find(std::begin(kStandardFamilies), std::end(kStandardFamilies), wanted.family)
        != std::end(kStandardFamilies))
        return {file, index};
    // Weight and slant are copied along, so a missing bold sans serif family is replaced by a bold
    // "Helvetica" match. If even that finds nothing, the first offer is used after all.
    WantedFont standard = wanted;
    standard.family = KindOfFamily(wanted.family);
    auto [standardFile, standardIndex, ignored] = MatchFamily(standard);
    return standardFile.empty() ? std::pair {file, index} : std::pair {standardFile, standardIndex};
}

/// What fontconfig offers for the family, weight and slant: file, face index and family name.
std::tuple<std::string, int, std::string> MatchFamily(const WantedFont& wanted)
{
    // fontconfig reads its configuration on the first question.
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, wanted.weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, wanted.slant);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    if (!wanted.language.empty())
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(wanted.language.c_str()));
    // Both substitutions have to come before the match: the first applies the aliases and rules of
    // the user's configuration, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The match is the closest font, not necessarily the family asked for, which is why the family
    // name is returned too, for MatchInstalled to compare.
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return {};
    // The strings read below belong to the matched pattern and die with it; the returned tuple
    // holds copies. The index stays 0 when the pattern has none.
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return {};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    FcPatternGetString(match.get(), FC_FAMILY, 0, &family);
    return {reinterpret_cast<const char*>(file), index,
            family != nullptr ? reinterpret_cast<const char*>(family) : ""};
}

/// Collects FreeType's outline into segments in font units.
struct Decomposer {
    // Not owned; it points at the outline of the cache entry that Load is filling.
    CZM_OutlineFont::Outline* out;
    // The end of the last segment. FreeType does not pass a curve's starting point, and Conic
    // needs it.
    CZM_Point<double> current {0, 0};
    // True from a contour's Move until its Close, so that Close adds nothing when no contour was
    // begun.
    bool open = false;

    void Close()
    {
        if (open)
            out->push_back({CZM_OutlineFont::Segment::Kind::Close, {}});
        open = false;
    }
    // FreeType hands back the pointer given to FT_Outline_Decompose as `user`; it must be a
    // Decomposer.
    static Decomposer& Of(void* user) { return *static_cast<Decomposer*>(user); }
    static CZM_Point<double> P(const FT_Vector* v)
    {
        return {static_cast<double>(v->x), static_cast<double>(v->y)};
    }
    static int Move(const FT_Vector* to, void* user)
    {
        Decomposer& d = Of(user);
        // FreeType announces the start of a contour but not its end, so each new start closes the
        // contour before it. The last contour has no successor and is closed by Load.
        d.Close();
        d.current = P(to);
        d.out->push_back({CZM_OutlineFont::Segment::Kind::Move, {d.current}});
        d.open = true;
        // Zero tells FreeType to go on; any other value would stop the decomposition and make it
        // fail.
        return 0;
    }
    static int Line(const FT_Vector* to, void* user)
    {
        Decomposer& d = Of(user);
        d.current = P(to);
        d.out->push_back({CZM_OutlineFont::Segment::Kind::Line, {d.current}});
        return 0;
    }
    // A quadratic becomes the cubic with controls two thirds of the way to its control point.
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        Decomposer& d = Of(user);
        const CZM_Point<double> c = P(control);
        const CZM_Point<double> e = P(to);
        // From (0, 0) with control (300, 600) to (600, 0), the cubic's controls are (200, 400) and
        // (400, 400). The same curve results, and the outline needs only one kind of curve.
        const CZM_Point<double> c1 {d.current.x + 2.0 / 3.0 * (c.x - d.current.x),
                                    d.current.y + 2.0 / 3.0 * (c.y - d.current.y)};
        const CZM_Point<double> c2 {e.x + 2.0 / 3.0 * (c.x - e.x), e.y + 2.0 / 3.0 * (c.y - e.y)};
        d.out->push_back({CZM_OutlineFont::Segment::Kind::Cubic, {c1, c2, e}});
        // Set only now, because c1 above is worked out from the old position.
        d.current = e;
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        Decomposer& d = Of(user);
        d.current = P(to);
        d.out->push_back({CZM_OutlineFont::Segment::Kind::Cubic, {P(c1), P(c2), d.current}});
        return 0;
    }
};

}  // namespace

struct CZM_OutlineFont::Face {
    CZM_FreeTypeLibrary library;  // before the face: the face closes first
    std::vector<std::uint8_t> program;  // the memory a face read from memory keeps using
    CZM_FreeTypeFace face;
    // Font units to the em; Load divides coordinates and advances by it.
    double unitsPerEm = 1000.0;

    ~Face()
    {
        // The face is closed here, under the lock, instead of by the member's own destructor,
        // which runs after this body has released it.
        std::lock_guard lock(FaceMutex());
        face.reset();
    }
};

CZM_OutlineFont::CZM_OutlineFont(std::unique_ptr<Face> face)
    : face_(std::move(face))
{ }

CZM_OutlineFont::~CZM_OutlineFont() = default;

std::shared_ptr<CZM_OutlineFont> CZM_OutlineFont::FromProgram(std::vector<std::uint8_t> program)
{
    auto face = std::make_unique<Face>();
    face->library = AcquireFreeTypeLibrary();
    if (!face->library || program.empty())
        return nullptr;
    // Moved in before the face is opened, because FreeType keeps the pointer to these bytes
    // instead of copying them. The vector must not be changed or resized while the face is open.
    face->program = std::move(program);
    FT_Face handle = nullptr;
    {
        // The inner block matters: on failure the lock is released before `face` is destroyed.
        // Were it held until the end of the function, the Face destructor would wait forever for
        // the same mutex.
        std::lock_guard lock(FaceMutex());
        if (FT_New_Memory_Face(face->library.get(), face->program.data(),
                               static_cast<FT_Long>(face->program.size()), 0, &handle)
            != 0)
            return nullptr;
    }
    face->face.reset(handle);
    // A face with only bitmaps has no outlines to give, so it is refused.
    if (!FT_IS_SCALABLE(handle))
        return nullptr;
    face->unitsPerEm = handle->units_per_EM > 0 ? handle->units_per_EM : 1000.0;
    return std::shared_ptr<CZM_OutlineFont>(new CZM_OutlineFont(std::move(face)));
}

std::shared_ptr<CZM_OutlineFont> CZM_OutlineFont::FromInstalled(std::string_view postScriptName,
                                                                std::string_view language)
{
    // The language goes in separately, as the name says nothing of it. When it is set,
    // MatchInstalled keeps the font fontconfig found instead of falling back by the kind of
    // family, unless a narrow face was already accepted.
    WantedFont wanted = Wanted(postScriptName);
    wanted.language = language;
    const auto [file, index] = MatchInstalled(wanted);
    if (file.empty())
        return nullptr;
    auto face = std::make_unique<Face>();
    face->library = AcquireFreeTypeLibrary();
    if (!face->library)
        return nullptr;
    FT_Face handle = nullptr;
    {
        std::lock_guard lock(FaceMutex());
        if (FT_New_Face(face->library.get(), file.c_str(), index, &handle) != 0)
            return nullptr;
    }
    face->face.reset(handle);
    face->unitsPerEm = handle->units_per_EM > 0 ? handle->units_per_EM : 1000.0;
    return std::shared_ptr<CZM_OutlineFont>(new CZM_OutlineFont(std::move(face)));
}

unsigned CZM_OutlineFont::GlyphOfName(std::string_view name) const
{
    FT_Face face = face_->face.get();
    // ".notdef" is answered with 0 outright, the value that also stands for a missing glyph.
    if (!FT_HAS_GLYPH_NAMES(face) || name.empty() || name == ".notdef")
        return 0;
    // A string_view need not end in a zero byte, which FreeType's C string does, hence the copy.
    const std::string text(name);
    return FT_Get_Name_Index(face, const_cast<FT_String*>(text.c_str()));
}

unsigned CZM_OutlineFont::GlyphOfUnicode(char32_t code) const
{
    FT_Face face = face_->face.get();
    // Selecting a table changes the face itself, so each lookup selects the one it needs and does
    // not rely on what an earlier call left behind.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return 0;
    return FT_Get_Char_Index(face, code);
}

unsigned CZM_OutlineFont::GlyphOfBuiltInCode(unsigned code) const
{
    FT_Face face = face_->face.get();
    // The font's own custom table comes before the standard ones. A table that is absent is
    // skipped, and one that has no glyph for the code passes the question to the next.
    for (const FT_Encoding encoding : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                                       FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_MS_SYMBOL}) {
        if (FT_Select_Charmap(face, encoding) != 0)
            continue;
        // A symbol table of a TrueType font places its characters at 0xF000 and up, or as they are.
        if (encoding == FT_ENCODING_MS_SYMBOL) {
            // Code 0x41 is tried as 0xF041 first; only if that gives no glyph is 0x41 itself
            // looked up below.
            if (const unsigned glyph = FT_Get_Char_Index(face, 0xF000 + code))
                return glyph;
        }
        if (const unsigned glyph = FT_Get_Char_Index(face, code))
            return glyph;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_APPLE_ROMAN) == 0) {
        if (const unsigned glyph = FT_Get_Char_Index(face, code))
            return glyph;
    }
    // A TrueType font with no table of our kinds: its first table, whatever it holds.
    if (face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0)
        return FT_Get_Char_Index(face, code);
    return 0;
}

std::vector<std::string> CZM_OutlineFont::BuiltInEncodingNames() const
{
    FT_Face face = face_->face.get();
    if (!FT_HAS_GLYPH_NAMES(face))
        return {};
    const auto charmaps = std::span(face->charmaps, static_cast<std::size_t>(face->num_charmaps));
    // Names are given only for a font with an encoding of its own, custom or symbol. For others
    // the empty result says there is no such encoding, which differs from 256 names that are all
    // ".notdef".
    if (std::none_of(charmaps.begin(), charmaps.end(), [](FT_CharMap charmap) {
            return charmap->encoding == FT_ENCODING_ADOBE_CUSTOM
                || charmap->encoding == FT_ENCODING_MS_SYMBOL;
        }))
        return {};
    std::vector<std::string> names(256, ".notdef");
    for (unsigned code = 0; code < names.size(); ++code) {
        // Goes through the same search as single codes, so the names agree with the glyphs
        // GlyphOfBuiltInCode returns.
        const unsigned glyph = GlyphOfBuiltInCode(code);
        char name[64] = "";
        if (glyph != 0 && FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0 && name[0] != '\0')
            names[code] = name;
    }
    return names;
}

bool CZM_OutlineFont::IsTrueType() const
{
    // The SFNT container alone is not enough, since OpenType fonts with CFF outlines use it too;
    // the format name tells them apart.
    return FT_IS_SFNT(face_->face.get())
        && std::string_view(FT_Get_Font_Format(face_->face.get())) == "TrueType";
}

void CZM_OutlineFont::Load(unsigned glyph) const
{
    // The entry is made before anything can fail. A glyph that cannot be loaded thus stays in the
    // cache with an empty outline, and is not tried again at each request.
    Glyph& entry = glyphs_[glyph];
    FT_Face face = face_->face.get();
    // Without scaling, FreeType gives coordinates and metrics in font units, so no size has to be
    // set on the face and no hinting shifts the points.
    if (LoadGlyphWithinLimits(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return;
    const double em = face_->unitsPerEm;
    // Stored before the format is checked, so a glyph without an outline still has its width. An
    // advance of 1024 in a font of 2048 units to the em becomes 0.5.
    entry.advance = static_cast<double>(face->glyph->metrics.horiAdvance) / em;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    FT_Outline_Funcs funcs {};
    funcs.move_to = &Decomposer::Move;
    funcs.line_to = &Decomposer::Line;
    funcs.conic_to = &Decomposer::Conic;
    funcs.cubic_to = &Decomposer::Cubic;
    Decomposer decomposer {&entry.outline};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &decomposer) != 0) {
        // Drops the contours collected before the failure, so that no half glyph is drawn; the
        // advance stays.
        entry.outline.clear();
        return;
    }
    decomposer.Close();
    for (Segment& segment : entry.outline) {
        for (CZM_Point<double>& p : segment.points)
            p = {p.x / em, p.y / em};
    }
}

const CZM_OutlineFont::Outline& CZM_OutlineFont::OutlineOf(unsigned glyph) const
{
    // The test is for the entry, not for a filled outline: a space has an empty outline and must
    // not be loaded each time. The reference returned points into the cache and must not outlive
    // the font.
    if (!glyphs_.contains(glyph))
        Load(glyph);
    return glyphs_[glyph].outline;
}

double CZM_OutlineFont::AdvanceOf(unsigned glyph) const
{
    // Shares the entry with OutlineOf, so asking for both loads the glyph once, in either order.
    if (!glyphs_.contains(glyph))
        Load(glyph);
    return glyphs_[glyph].advance;
}
