/*
 * Turns a font dictionary into lookup tables, from which shown text is later split into characters
 * with glyphs and widths. Read chooses one of three readers by subtype; each fills its own tables
 * and sets the flags by which Decode branches. Widths are stored in thousandths and divided by
 * 1000 only as characters are handed out. Type 3 procedures and resources stay bare pointers to
 * the document's objects, so such a font must not be used once the document is gone.
 */
#include "exchange/pdf/pdf_font.h"

#include "exchange/pdf/font_encodings.h"
#include "exchange/pdf/pdf_objects.h"
#include "exchange/pdf/pdf_to_unicode.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>

using PoDoFo::PdfObject;

namespace {

/// Font programs are no larger than this (32 MB).
constexpr std::size_t kMaxProgramBytes = std::size_t {32} << 20;
/// CIDs run from 0 to this.
constexpr unsigned kMaxCid = 0xFFFF;
/// Font descriptor flags.
constexpr int kFlagSymbolic = 1 << 2;

// Nothing for any other name, an empty one included, so that ReadEncoding can go on to
// BaseEncoding and then to its default.
std::optional<CZM_FontEncoding> NamedEncoding(std::string_view name)
{
    if (name == "WinAnsiEncoding")
        return CZM_FontEncoding::WinAnsi;
    if (name == "MacRomanEncoding")
        return CZM_FontEncoding::MacRoman;
    if (name == "StandardEncoding")
        return CZM_FontEncoding::Standard;
    return std::nullopt;
}

/// The embedded font program of a descriptor, whichever of the three keys holds it.
std::shared_ptr<CZM_OutlineFont> EmbeddedProgram(const CZM_PdfObjects& pdf, const PdfObject* descriptor)
{
    // The first key whose data decode settles the result, whatever FromProgram makes of them. A
    // missing key, data that do not decode or a PoDoFo error moves on to the next key.
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        const PdfObject* file = pdf.Key(descriptor, key);
        if (file == nullptr)
            continue;
        try {
            if (auto data = pdf.StreamData(file, kMaxProgramBytes); data && !data->jpeg)
                return CZM_OutlineFont::FromProgram(std::move(data->bytes));
        } catch (const PoDoFo::PdfError&) {
            // A damaged program: the installed font of its name stands in.
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<const CZM_PdfFont> CZM_PdfFont::Read(const CZM_PdfObjects& pdf, const PdfObject* font)
{
    if (font == nullptr || !font->IsDictionary())
        return nullptr;
    std::shared_ptr<CZM_PdfFont> result(new CZM_PdfFont());
    const std::string subtype = pdf.Name(pdf.Key(font, "Subtype"));
    // Any other subtype, even a missing one, is read as a simple font. A reader that fails may
    // have filled some tables already, so the object is then dropped whole.
    const bool read = subtype == "Type0" ? result->ReadComposite(pdf, font)
        : subtype == "Type3"             ? result->ReadType3(pdf, font)
                                         : result->ReadSimple(pdf, font);
    return read ? result : nullptr;
}

// Fills `names_` in two layers, the base table first and the Differences over it. An empty name is
// meaningful: MapSimpleGlyphs may then look the code up in the font program's own encoding, and
// ReadType3 gives the code no procedure.
void CZM_PdfFont::ReadEncoding(const CZM_PdfObjects& pdf, const PdfObject* font, bool builtInFirst)
{
    const PdfObject* encoding = pdf.Key(font, "Encoding");
    std::optional<CZM_FontEncoding> base = NamedEncoding(pdf.Name(encoding));
    if (!base)
        base = NamedEncoding(pdf.Name(pdf.Key(encoding, "BaseEncoding")));
    // Without a base encoding a font program's own encoding holds (names left empty); an
    // installed font stands in with the standard one.
    if (base || !builtInFirst) {
        const auto& names = FontEncodingNames(base.value_or(CZM_FontEncoding::Standard));
        for (std::size_t code = 0; code < 256; ++code)
            names_[code] = names[code] == ".notdef" ? std::string() : std::string(names[code]);
    }
    const PdfObject* differences = pdf.Key(encoding, "Differences");
    std::size_t code = 0;
    for (std::size_t i = 0; i < pdf.ArraySize(differences); ++i) {
        const PdfObject* item = pdf.Item(differences, i);
        // A number sets the code and each name after it takes the next one: [65 /A /B 97 /a] names
        // 65, 66 and 97. A number out of range parks `code` at 256, which drops the names after it
        // until a valid number comes, and keeps the index inside `names_`.
        if (const auto number = pdf.Number(item)) {
            code = *number >= 0 && *number < 256 ? static_cast<std::size_t>(*number) : 256;
        } else if (item != nullptr && item->IsName() && code < 256) {
            names_[code++] = pdf.Name(item);
        }
    }
}

// Tries several lookups for each code until one gives a glyph other than 0, which stands for none
// found. TrueType fonts start with the built-in code if symbolic or unnamed, else with the Unicode
// value; other fonts start with the glyph name. Needs `outlines_` and `names_` filled first.
void CZM_PdfFont::MapSimpleGlyphs(bool symbolic)
{
    const bool trueType = outlines_->IsTrueType();
    for (unsigned code = 0; code < 256; ++code) {
        const std::string& name = names_[code];
        // 0 stands for no Unicode value: no glyph name means it.
        const char32_t unicode = name.empty() ? 0 : GlyphNameToUnicode(name).value_or(0);
        unsigned glyph = 0;
        if (trueType && (symbolic || name.empty())) {
            glyph = outlines_->GlyphOfBuiltInCode(code);
        } else if (trueType && unicode != 0) {
            glyph = outlines_->GlyphOfUnicode(unicode);
        }
        if (glyph == 0)
            glyph = outlines_->GlyphOfName(name);
        if (glyph == 0 && unicode != 0)
            glyph = outlines_->GlyphOfUnicode(unicode);
        // A named code of a nonsymbolic font stays at 0 rather than being looked up by its bare
        // number, which could draw a different character.
        if (glyph == 0 && (name.empty() || symbolic))
            glyph = outlines_->GlyphOfBuiltInCode(code);
        glyphs_[code] = glyph;
    }
}

bool CZM_PdfFont::ReadSimple(const CZM_PdfObjects& pdf, const PdfObject* font)
{
    const PdfObject* descriptor = pdf.Key(font, "FontDescriptor");
    outlines_ = EmbeddedProgram(pdf, descriptor);
    // Taken before the installed font fills `outlines_`, after which the two cases look alike.
    const bool embedded = outlines_ != nullptr;
    if (!outlines_)
        outlines_ = CZM_OutlineFont::FromInstalled(pdf.Name(pdf.Key(font, "BaseFont")));
    if (!outlines_)
        return false;
    const int flags = static_cast<int>(pdf.NumberOr(pdf.Key(descriptor, "Flags"), 0));
    const std::string baseFont = pdf.Name(pdf.Key(font, "BaseFont"));
    // The two standard symbol fonts carry their own encodings whether embedded or not.
    const bool symbolFont
        = baseFont.find("Symbol") != std::string::npos || baseFont.find("Dingbats") != std::string::npos;
    ReadEncoding(pdf, font, embedded || symbolFont);
    // The symbolic flag counts only with an embedded program, since it describes the file's own
    // font and not the installed one that stands in.
    MapSimpleGlyphs((flags & kFlagSymbolic) != 0 && embedded);
    const PdfObject* widths = pdf.Key(font, "Widths");
    const double first = pdf.NumberOr(pdf.Key(font, "FirstChar"), 0);
    // Must precede the loop, where entries that are no numbers take it. With FirstChar 32, entry
    // 33 is the width of code 65. Codes the array does not reach keep -1, which Decode also turns
    // into this value.
    missingWidth_ = pdf.NumberOr(pdf.Key(descriptor, "MissingWidth"), 0);
    for (std::size_t i = 0; i < pdf.ArraySize(widths); ++i) {
        const double code = first + static_cast<double>(i);
        if (code >= 0 && code < 256)
            widths_[static_cast<std::size_t>(code)] = pdf.NumberOr(pdf.Item(widths, i), missingWidth_);
    }
    // Needs the glyphs mapped above. An advance of 0.5 em is stored as 500, the unit the Widths
    // array uses.
    if (pdf.ArraySize(widths) == 0) {
        // The standard fonts state no widths: the installed font's own advances stand in.
        for (unsigned code = 0; code < 256; ++code)
            widths_[code] = outlines_->AdvanceOf(glyphs_[code]) * 1000.0;
    }
    return true;
}

bool CZM_PdfFont::ReadComposite(const CZM_PdfObjects& pdf, const PdfObject* font)
{
    composite_ = true;
    const PdfObject* cidFont = pdf.Item(pdf.Key(font, "DescendantFonts"), 0);
    if (cidFont == nullptr)
        return false;
    outlines_ = EmbeddedProgram(pdf, pdf.Key(cidFont, "FontDescriptor"));
    if (!outlines_ && !ReadInstalledComposite(pdf, font, cidFont))
        return false;
    defaultWidth_ = pdf.NumberOr(pdf.Key(cidFont, "DW"), 1000);
    // W: [first [w w ...]] or [first last w], repeated.
    const PdfObject* w = pdf.Key(cidFont, "W");
    const std::size_t n = pdf.ArraySize(w);
    // For example, [10 [500 600] 20 22 700] gives CID 10 a width of 500, CID 11 one of 600, and
    // CIDs 20 to 22 one of 700. A malformed entry ends the reading but keeps the widths found so
    // far; the other CIDs take the default.
    for (std::size_t i = 0; i + 1 < n;) {
        const auto first = pdf.Number(pdf.Item(w, i));
        const PdfObject* next = pdf.Item(w, i + 1);
        if (!first || *first < 0 || *first > kMaxCid)
            break;
        const auto cid = static_cast<unsigned>(*first);
        if (pdf.IsArray(next)) {
            for (std::size_t k = 0; k < pdf.ArraySize(next) && cid + k <= kMaxCid; ++k)
                cidWidths_[cid + static_cast<unsigned>(k)] = pdf.NumberOr(pdf.Item(next, k), defaultWidth_);
            i += 2;
            continue;
        }
        const auto last = pdf.Number(next);
        if (i + 2 >= n || !last || *last < *first)
            break;
        const double width = pdf.NumberOr(pdf.Item(w, i + 2), defaultWidth_);
        // The cap bounds the loop: a range stated to end at 1,000,000,000 stops at 65,535.
        for (unsigned c = cid; c <= std::min<double>(*last, kMaxCid); ++c)
            cidWidths_[c] = width;
        i += 3;
    }
    const PdfObject* map = pdf.Key(cidFont, "CIDToGIDMap");
    // A map given as a name, such as Identity, has no stream and leaves the table empty, which
    // Decode reads as glyph equal to CID.
    if (map != nullptr && map->HasStream()) {
        if (auto data = pdf.StreamData(map, 2 * (kMaxCid + 1))) {
            // Glyph numbers are stored high byte first: 01 2C at the start maps CID 0 to glyph
            // 300. An odd last byte is ignored.
            for (std::size_t i = 0; i + 1 < data->bytes.size(); i += 2)
                cidToGlyph_.push_back(static_cast<unsigned>(data->bytes[i]) << 8 | data->bytes[i + 1]);
        }
    }
    return true;
}

// Finds what character each code stands for, then an installed font to draw it. The file's
// ToUnicode map comes first, and the collection's table is tried only when that map is empty.
// Success sets `installedComposite_`, which sends Decode through InstalledCharacter.
bool CZM_PdfFont::ReadInstalledComposite(const CZM_PdfObjects& pdf, const PdfObject* font,
                                         const PdfObject* cidFont)
{
    // CIDs mean nothing to an installed font; the characters they stand for do.
    const std::string encoding = pdf.Name(pdf.Key(font, "Encoding"));
    // Matches predefined encodings such as UniGB-UCS2-H and UniJIS-UTF16-H.
    codesAreUnicode_
        = encoding.find("UCS2") != std::string::npos || encoding.find("UTF16") != std::string::npos;
    try {
        if (auto data = pdf.StreamData(pdf.Key(font, "ToUnicode")); data && !data->jpeg)
            toUnicode_
                = ReadToUnicodeMap({reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size()});
    } catch (const PoDoFo::PdfError&) {
        // A damaged map: only a Unicode encoding still tells the characters.
    }
    // A font of one of the common collections is drawn by an installed font that writes its
    // language; without a map, codes that are its CIDs find their characters in its table.
    const PdfObject* system = pdf.Key(cidFont, "CIDSystemInfo");
    const std::string ordering = pdf.String(pdf.Key(system, "Registry")).value_or("") == "Adobe"
        ? pdf.String(pdf.Key(system, "Ordering")).value_or("")
        : std::string();
    const std::string_view language = ordering == "Japan1" ? "ja"
        : ordering == "GB1"                                ? "zh-cn"
        : ordering == "CNS1"                               ? "zh-tw"
        : ordering == "Korea1"                             ? "ko"
                                                           : "";
    // Limited to the identity encodings because only there is the code itself the CID by which the
    // table is keyed.
    if (toUnicode_.empty() && !codesAreUnicode_ && encoding.starts_with("Identity-"))
        toUnicode_ = CollectionToUnicode(ordering);
    // emplace leaves an existing entry alone, so of several CIDs with one character the first met
    // stays.
    if (codesAreUnicode_) {
        // The encoding takes each character to a CID of the collection; the first CID of a
        // character is its usual form.
        for (const auto& [cid, character] : CollectionToUnicode(ordering))
            cidOfCharacter_.emplace(character, cid);
    }
    // With no characters known there is nothing to choose glyphs by, so the font is refused.
    if (toUnicode_.empty() && !codesAreUnicode_)
        return false;
    std::string name = pdf.Name(pdf.Key(cidFont, "BaseFont"));
    if (name.empty())
        name = pdf.Name(pdf.Key(font, "BaseFont"));
    outlines_ = CZM_OutlineFont::FromInstalled(name, language);
    installedComposite_ = outlines_ != nullptr;
    return installedComposite_;
}

// Loads no outline font: `outlines_` stays null, and Decode hands out the code itself as the
// glyph. A FontMatrix that is missing or not six long leaves the default of 0.001, and a single
// entry that is no number keeps its own default.
bool CZM_PdfFont::ReadType3(const CZM_PdfObjects& pdf, const PdfObject* font)
{
    type3_ = true;
    const PdfObject* matrix = pdf.Key(font, "FontMatrix");
    double v[6] = {0.001, 0, 0, 0.001, 0, 0};
    if (pdf.ArraySize(matrix) == 6) {
        for (std::size_t i = 0; i < 6; ++i)
            v[i] = pdf.NumberOr(pdf.Item(matrix, i), v[i]);
    }
    if (!std::all_of(std::begin(v), std::end(v),
                     [](double x) { return std::isfinite(x) && std::fabs(x) < 1e6; }))
        return false;
    std::copy(std::begin(v), std::end(v), fontMatrix_.begin());
    type3Resources_ = pdf.Key(font, "Resources");
    names_.assign(256, std::string());
    ReadEncoding(pdf, font, true);
    const PdfObject* procedures = pdf.Key(font, "CharProcs");
    for (unsigned code = 0; code < 256; ++code) {
        if (names_[code].empty())
            continue;
        const PdfObject* procedure = pdf.Key(procedures, names_[code].c_str());
        if (procedure != nullptr && procedure->HasStream())
            procedures_[code] = procedure;
    }
    const PdfObject* widths = pdf.Key(font, "Widths");
    const double first = pdf.NumberOr(pdf.Key(font, "FirstChar"), 0);
    // With a matrix scale of 0.01, a width of 50 is stored as 50 * 0.01 * 1000 = 500, which Decode
    // turns into 0.5.
    for (std::size_t i = 0; i < pdf.ArraySize(widths); ++i) {
        const double code = first + static_cast<double>(i);
        // Widths are in glyph space: the font matrix takes them to text space.
        if (code >= 0 && code < 256)
            widths_[static_cast<std::size_t>(code)] = pdf.NumberOr(pdf.Item(widths, i), 0) * v[0] * 1000.0;
    }
    return true;
}

std::vector<CZM_PdfFont::Character> CZM_PdfFont::Decode(std::string_view bytes) const
{
    std::vector<Character> characters;
    if (composite_) {
        // An odd byte at the end of the string makes no character.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // The cast to uint8_t keeps bytes from 0x80 up from turning negative where char is
            // signed: 81 40 gives 0x8140.
            const unsigned cid = static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i])) << 8
                | static_cast<std::uint8_t>(bytes[i + 1]);
            const auto width = cidWidths_.find(cid);
            if (installedComposite_) {
                characters.push_back(InstalledCharacter(cid));
                continue;
            }
            // A CID past the end of a stated map draws glyph 0, not the glyph of its own number.
            const unsigned glyph = cidToGlyph_.empty() ? cid
                : cid < cidToGlyph_.size()             ? cidToGlyph_[cid]
                                                       : 0;
            characters.push_back(
                {cid, glyph, (width != cidWidths_.end() ? width->second : defaultWidth_) / 1000.0, false});
        }
        return characters;
    }
    for (const char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        const double width = widths_[code] >= 0 ? widths_[code] : missingWidth_;
        characters.push_back({code, type3_ ? code : glyphs_[code], width / 1000.0, code == 32});
    }
    return characters;
}

// Looks up glyph and width by different keys: the glyph by character, the width by CID. Under a
// Unicode encoding, if the collection's table gives CID 843 for U+3042, the width is that of entry
// 843 and not of entry 0x3042.
CZM_PdfFont::Character CZM_PdfFont::InstalledCharacter(unsigned code) const
{
    const auto mapped = toUnicode_.find(code);
    // The ToUnicode map wins over the code's own value; 0 means that neither tells the character.
    const char32_t character = mapped != toUnicode_.end() ? mapped->second : codesAreUnicode_ ? code : 0;
    const unsigned glyph = character != 0 ? outlines_->GlyphOfUnicode(character) : 0;
    // The file's widths are by CID: the code under the identity encodings, the collection's CID
    // of the character under a Unicode encoding. A character of no known CID takes the installed
    // font's own advance.
    std::optional<unsigned> cid;
    if (!codesAreUnicode_) {
        cid = code;
    } else if (const auto known = cidOfCharacter_.find(character); known != cidOfCharacter_.end()) {
        cid = known->second;
    }
    const auto width = cid ? cidWidths_.find(*cid) : cidWidths_.end();
    const double advance = !cid     ? outlines_->AdvanceOf(glyph) * 1000.0
        : width != cidWidths_.end() ? width->second
                                    : defaultWidth_;
    return {code, glyph, advance / 1000.0, false};
}

const CZM_OutlineFont::Outline* CZM_PdfFont::OutlineOf(unsigned glyph) const
{
    return outlines_ ? &outlines_->OutlineOf(glyph) : nullptr;
}

// For a Type 3 font the glyph Decode gives is this same code. Only procedures that have a stream
// were kept, so a result that is not null has content to run.
const PdfObject* CZM_PdfFont::GlyphProcedure(unsigned code) const
{
    const auto it = procedures_.find(code);
    return it != procedures_.end() ? it->second : nullptr;
}
