#include "objects/text/system_font_face.h"

#include "foundation/strings/ascii_case.h"
#include "objects/text/font_kerning.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Names that designs made on other systems use for the standard sans serif; none is installed
// here, so each opens Liberation Sans in the matching style.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kAliases {{
    {"ArialMT", "LiberationSans"},
    {"Arial", "LiberationSans"},
    {"Helvetica", "LiberationSans"},
    {"Arial-BoldMT", "LiberationSans-Bold"},
    {"Arial Bold", "LiberationSans-Bold"},
    {"Helvetica-Bold", "LiberationSans-Bold"},
    {"Arial-ItalicMT", "LiberationSans-Italic"},
    {"Arial Italic", "LiberationSans-Italic"},
    {"Helvetica-Oblique", "LiberationSans-Italic"},
    {"Arial-BoldItalicMT", "LiberationSans-BoldItalic"},
    {"Arial Bold Italic", "LiberationSans-BoldItalic"},
    {"Helvetica-BoldOblique", "LiberationSans-BoldItalic"},
}};

struct Candidate {
    std::string file;
    int index = 0;
    std::string postScriptName;
    std::string fullName;
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

bool EnsureFontconfig()
{
    // fontconfig keeps its configuration for the life of the process. It is never told to let go
    // at exit: the window library and the drawing library hold fontconfig's patterns of their own
    // (a fallback font found for a character the interface font lacks) past any exit handler of
    // ours, and fontconfig aborts the process when it is finished while they do.
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

std::string GetString(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr)
        return {};
    return reinterpret_cast<const char*>(value);
}

int GetInteger(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// The English full name when the font names several languages, else its first full name.
std::string GetFullName(FcPattern* pattern)
{
    for (int n = 0;; ++n) {
        std::string lang = GetString(pattern, FC_FULLNAMELANG, n);
        if (lang.empty())
            break;
        if (lang == "en")
            return GetString(pattern, FC_FULLNAME, n);
    }
    return GetString(pattern, FC_FULLNAME);
}

bool HasValue(FcPattern* pattern, const char* object, std::string_view wanted)
{
    for (int n = 0;; ++n) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch)
            return false;
        if (value != nullptr && wanted == reinterpret_cast<const char*>(value))
            return true;
    }
}

// Installed fonts whose property `object` equals `value` exactly (fontconfig itself compares
// names ignoring case and blanks); all installed fonts when object is null.
std::vector<Candidate> ListFonts(const char* object, std::string_view value)
{
    std::vector<Candidate> found;
    if (!EnsureFontconfig())
        return found;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::string text(value);
    if (object != nullptr)
        FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(text.c_str()));
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FULLNAMELANG, FC_FAMILY,
                         FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return found;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        if (object != nullptr && !HasValue(font, object, value))
            continue;
        Candidate candidate;
        candidate.file = GetString(font, FC_FILE);
        candidate.index = GetInteger(font, FC_INDEX, 0);
        candidate.postScriptName = GetString(font, FC_POSTSCRIPT_NAME);
        candidate.fullName = GetFullName(font);
        candidate.family = GetString(font, FC_FAMILY);
        candidate.weight = GetInteger(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
        candidate.slant = GetInteger(font, FC_SLANT, FC_SLANT_ROMAN);
        candidate.width = GetInteger(font, FC_WIDTH, FC_WIDTH_NORMAL);
        if (!candidate.file.empty())
            found.push_back(std::move(candidate));
    }
    // fontconfig's order depends on its caches; sort so that a name always opens the same file.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    });
    return found;
}

// The face a family name stands for: the one nearest to an upright face of regular weight and
// width. Many families name none of their faces by the family alone ("URW Gothic Book").
std::optional<Candidate> RegularOfFamily(std::string_view family)
{
    const std::vector<Candidate> faces = ListFonts(FC_FAMILY, family);
    const auto distance = [](const Candidate& face) {
        return (face.slant != FC_SLANT_ROMAN ? 1000 : 0) + std::abs(face.weight - FC_WEIGHT_REGULAR)
            + 10 * std::abs(face.width - FC_WIDTH_NORMAL);
    };
    const auto nearest = std::min_element(
        faces.begin(), faces.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    return nearest == faces.end() ? std::nullopt : std::optional<Candidate>(*nearest);
}

std::optional<Candidate> FindByName(std::string_view name)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
            std::vector<Candidate> found = ListFonts(object, name);
            if (!found.empty())
                return found.front();
        }
        if (std::optional<Candidate> regular = RegularOfFamily(name))
            return regular;
        const auto alias = std::find_if(kAliases.begin(), kAliases.end(),
                                        [&](const auto& entry) { return entry.first == name; });
        if (alias == kAliases.end())
            break;
        name = alias->second;
    }
    return std::nullopt;
}

// The face of the same family and width that carries the requested traits, closest in weight
// and slant to the wanted ones; the font itself when the family has no such face.
Candidate PickSibling(const Candidate& base, bool bold, bool italic)
{
    const int wantWeight = bold ? std::max(base.weight, static_cast<int>(FC_WEIGHT_BOLD)) : base.weight;
    const bool wantSlanted = italic || base.slant != FC_SLANT_ROMAN;
    const Candidate* best = nullptr;
    int bestScore = 0;
    const std::vector<Candidate> family = ListFonts(FC_FAMILY, base.family);
    for (const Candidate& candidate : family) {
        if ((bold && candidate.weight < FC_WEIGHT_BOLD)
            || (wantSlanted != (candidate.slant != FC_SLANT_ROMAN)))
            continue;
        const int score = std::abs(candidate.weight - wantWeight)
            + 10 * std::abs(candidate.width - base.width)
            + (candidate.slant == base.slant || base.slant == FC_SLANT_ROMAN ? 0 : 1);
        if (best == nullptr || score < bestScore) {
            best = &candidate;
            bestScore = score;
        }
    }
    return best != nullptr ? *best : base;
}

}  // namespace

std::shared_ptr<const CZM_SystemFontFace> CZM_SystemFontFace::Open(std::string_view name, bool bold,
                                                                   bool italic)
{
    const auto locked = LockFreeType();
    // Every copy of a font opens its face again: answer repeated names without asking fontconfig.
    static std::map<std::tuple<std::string, bool, bool>, std::weak_ptr<const CZM_SystemFontFace>> byName;
    const auto nameKey = std::make_tuple(std::string(name), bold, italic);
    if (auto known = byName[nameKey].lock())
        return known;
    std::optional<Candidate> found = FindByName(name);
    if (!found)
        return nullptr;
    const Candidate chosen = bold || italic ? PickSibling(*found, bold, italic) : *found;

    static std::map<std::pair<std::string, int>, std::weak_ptr<const CZM_SystemFontFace>> open;
    const auto key = std::make_pair(chosen.file, chosen.index);
    if (auto shared = open[key].lock()) {
        byName[nameKey] = shared;
        return shared;
    }

    std::shared_ptr<CZM_SystemFontFace> face(new CZM_SystemFontFace());
    face->library_ = AcquireFreeTypeLibrary();
    if (!face->library_)
        return nullptr;
    FT_Face handle = nullptr;
    if (FT_New_Face(face->library_.get(), chosen.file.c_str(), chosen.index, &handle) != 0)
        return nullptr;
    face->face_.reset(handle);
    face->path_ = chosen.file;
    face->index_ = chosen.index;
    face->postScriptName_ = chosen.postScriptName;
    face->fullName_ = chosen.fullName;
    face->family_ = chosen.family;
    open[key] = face;
    byName[nameKey] = face;
    return face;
}

std::vector<std::string> CZM_SystemFontFace::BoundFamilies(std::string_view family)
{
    std::vector<std::string> families;
    if (!EnsureFontconfig() || family.empty())
        return families;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::string text(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(text.c_str()));
    if (FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern) != FcTrue)
        return families;
    // The configuration lists a name's stand-ins right after it, bound strongly; what follows
    // the first weakly bound family is the generic fallback every name gets.
    for (int n = 0;; ++n) {
        FcValue value;
        FcValueBinding binding = FcValueBindingWeak;
        if (FcPatternGetWithBinding(pattern.get(), FC_FAMILY, n, &value, &binding) != FcResultMatch
            || value.type != FcTypeString || binding == FcValueBindingWeak)
            break;
        families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
    return families;
}

std::string CZM_SystemFontFace::MatchFamily(std::string_view family)
{
    if (!EnsureFontconfig() || family.empty())
        return {};
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::string text(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(text.c_str()));
    if (FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern) != FcTrue)
        return {};
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
    return match ? GetString(match.get(), FC_FAMILY) : std::string();
}

namespace {

/// The fonts fontconfig ranks for a family, best first, each with the characters it holds.
class RankedFonts {
public:
    explicit RankedFonts(const std::string& family)
    {
        std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        if (FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern) != FcTrue)
            return;
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
            FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
        if (!sorted)
            return;
        for (int i = 0; i < sorted->nfont; ++i) {
            FcCharSet* characters = nullptr;
            std::string name = GetString(sorted->fonts[i], FC_POSTSCRIPT_NAME);
            if (!name.empty()
                && FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch)
                fonts_.emplace_back(std::move(name), FcCharSetCopy(characters));
        }
    }
    ~RankedFonts()
    {
        for (auto& font : fonts_)
            FcCharSetDestroy(font.second);
    }
    RankedFonts(const RankedFonts&) = delete;
    RankedFonts& operator=(const RankedFonts&) = delete;

    std::string Holding(std::uint32_t code) const
    {
        for (const auto& [name, characters] : fonts_)
            if (FcCharSetHasChar(characters, code) == FcTrue)
                return name;
        return {};
    }

private:
    std::vector<std::pair<std::string, FcCharSet*>> fonts_;  // the character sets are owned
};

/// What a ranking depends on: the file and face of every font of the configuration's system and
/// application sets, hashed in their order. A font added, removed or swapped for another (the
/// application fonts cleared and others added, the configuration brought up to date with the font
/// folders) changes it.
std::size_t InstalledFontsFingerprint()
{
    std::size_t hash = 0;
    const auto mix
        = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(nullptr, which);
        const int count = set != nullptr ? set->nfont : 0;
        mix(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
                mix(std::hash<std::string_view> {}(reinterpret_cast<const char*>(file)));
            mix(static_cast<std::size_t>(GetInteger(set->fonts[i], FC_INDEX, 0)));
        }
    }
    return hash;
}

}  // namespace

std::string CZM_SystemFontFace::FallbackFor(std::string_view family, std::uint32_t code)
{
    if (!EnsureFontconfig())
        return {};
    // Ranking every installed font takes a while: each family's ranking is kept while the
    // installed fonts stay the same.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<RankedFonts>, std::less<>> rankings;
    static std::size_t rankedFor = 0;
    const std::lock_guard locked(lock);
    if (const std::size_t installed = InstalledFontsFingerprint(); installed != rankedFor) {
        rankings.clear();
        rankedFor = installed;
    }
    auto found = rankings.find(family);
    if (found == rankings.end())
        found
            = rankings.emplace(std::string(family), std::make_unique<RankedFonts>(std::string(family))).first;
    return found->second->Holding(code);
}

std::string CZM_SystemFontFace::NameOfFile(std::string_view fileName)
{
    const auto lower = [](std::string_view text) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
        return out;
    };
    const std::string wanted = lower(fileName);
    if (wanted.empty())
        return {};
    for (const Candidate& candidate : ListFonts(nullptr, {})) {
        if (candidate.index == 0 && !candidate.postScriptName.empty()
            && lower(std::filesystem::path(candidate.file).filename().string()) == wanted)
            return candidate.postScriptName;
    }
    return {};
}

std::vector<std::string> CZM_SystemFontFace::ListPostScriptNames()
{
    std::vector<std::string> names;
    for (Candidate& candidate : ListFonts(nullptr, {}))
        if (!candidate.postScriptName.empty())
            names.push_back(std::move(candidate.postScriptName));
    return names;
}

CZM_SystemFontFace::~CZM_SystemFontFace()
{
    if (charset_ != nullptr)
        FcCharSetDestroy(charset_);
}

double CZM_SystemFontFace::GetUnitsPerEm() const
{
    return face_->units_per_EM > 0 ? face_->units_per_EM : 1000.0;
}

double CZM_SystemFontFace::GetAscender() const
{
    return face_->ascender;
}

double CZM_SystemFontFace::GetDescender() const
{
    return -static_cast<double>(face_->descender);
}

double CZM_SystemFontFace::GetLineGap() const
{
    // The gap is what the face's line height adds beyond ascender and descender.
    return std::max(0.0, static_cast<double>(face_->height - face_->ascender + face_->descender));
}

std::int32_t CZM_SystemFontFace::GetGlyphCount() const
{
    return static_cast<std::int32_t>(face_->num_glyphs);
}

void CZM_SystemFontFace::ScanCharacterSet() const
{
    const auto locked = LockFreeType();
    if (charsetScanned_)
        return;
    charsetScanned_ = true;
    // The set fontconfig reports for the face: the character set the system offers for it.
    FcPattern* scanned = FcFreeTypeQueryFace(face_.get(), reinterpret_cast<const FcChar8*>(path_.c_str()),
                                             static_cast<unsigned>(index_), nullptr);
    if (scanned == nullptr)
        return;
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(scanned, FC_CHARSET, 0, &charset) == FcResultMatch)
        charset_ = FcCharSetCopy(charset);
    FcPatternDestroy(scanned);
}

bool CZM_SystemFontFace::HasCharacterSet() const
{
    ScanCharacterSet();
    return charset_ != nullptr;
}

bool CZM_SystemFontFace::HasCharacter(std::uint32_t code) const
{
    ScanCharacterSet();
    return charset_ != nullptr && FcCharSetHasChar(charset_, code) == FcTrue;
}

int CZM_SystemFontFace::GetKerning(std::uint32_t leftCode, std::uint32_t rightCode) const
{
    const std::uint32_t pair[] = {leftCode, rightCode};
    return GetKerningAlong(pair).front();
}

std::vector<int> CZM_SystemFontFace::GetKerningAlong(std::span<const std::uint32_t> codes) const
{
    const auto locked = LockFreeType();
    if (!kerning_)
        kerning_ = std::make_unique<CZM_FontKerning>(face_.get());
    if (!kerning_->HasKerning())
        return std::vector<int>(codes.size(), 0);
    std::vector<std::uint32_t> glyphs;
    glyphs.reserve(codes.size());
    for (const std::uint32_t code : codes)
        glyphs.push_back(FT_Get_Char_Index(face_.get(), code));
    return kerning_->Along(glyphs);
}
