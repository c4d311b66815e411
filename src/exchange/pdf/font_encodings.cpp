/*
 * Turns the character codes of a font into glyph names, and glyph names into Unicode values. A
 * caller takes a table of 256 names from FontEncodingNames, indexes it by code, and can hand the
 * name on to GlyphNameToUnicode. The constant tables serve both directions: the Make functions lay
 * them over a shared ASCII base, and the name map is filled from those that give or imply Unicode
 * values. kStandardUpper and kMacUpper give none, so a name added there also needs an entry in a
 * table the map reads. What is derived is built on first use and not changed afterwards.
 */
#include "exchange/pdf/font_encodings.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>

namespace {

using Names = std::array<std::string_view, 256>;

/// Codes 32 to 126, as every Latin text encoding names them (39 and 96 differ between encodings).
constexpr std::string_view kAscii[95] = {"space",       "exclam",
                                         "quotedbl",    "numbersign",
                                         "dollar",      "percent",
                                         "ampersand",   "quotesingle",
                                         "parenleft",   "parenright",
                                         "asterisk",    "plus",
                                         "comma",       "hyphen",
                                         "period",      "slash",
                                         "zero",        "one",
                                         "two",         "three",
                                         "four",        "five",
                                         "six",         "seven",
                                         "eight",       "nine",
                                         "colon",       "semicolon",
                                         "less",        "equal",
                                         "greater",     "question",
                                         "at",          "A",
                                         "B",           "C",
                                         "D",           "E",
                                         "F",           "G",
                                         "H",           "I",
                                         "J",           "K",
                                         "L",           "M",
                                         "N",           "O",
                                         "P",           "Q",
                                         "R",           "S",
                                         "T",           "U",
                                         "V",           "W",
                                         "X",           "Y",
                                         "Z",           "bracketleft",
                                         "backslash",   "bracketright",
                                         "asciicircum", "underscore",
                                         "grave",       "a",
                                         "b",           "c",
                                         "d",           "e",
                                         "f",           "g",
                                         "h",           "i",
                                         "j",           "k",
                                         "l",           "m",
                                         "n",           "o",
                                         "p",           "q",
                                         "r",           "s",
                                         "t",           "u",
                                         "v",           "w",
                                         "x",           "y",
                                         "z",           "braceleft",
                                         "bar",         "braceright",
                                         "asciitilde"};

/// Codes 128 to 159 of the Windows Latin page, with their Unicode values.
struct NamedCode {
    // Empty for a code the page leaves undefined; both loops that read kWindows80 test for this
    // before they use the entry.
    std::string_view name;
    // Stated for each name because it cannot be worked out from the position: the entry for code
    // 128 is U+20AC.
    char32_t unicode;
};
// The index is the code less 128, so the empty entries have to stay to keep the later ones in
// place: index 17, quoteleft, is code 145. The gaps are codes 129, 141, 143, 144 and 157.
constexpr NamedCode kWindows80[32] = {{"Euro", 0x20AC},
                                      {"", 0},
                                      {"quotesinglbase", 0x201A},
                                      {"florin", 0x0192},
                                      {"quotedblbase", 0x201E},
                                      {"ellipsis", 0x2026},
                                      {"dagger", 0x2020},
                                      {"daggerdbl", 0x2021},
                                      {"circumflex", 0x02C6},
                                      {"perthousand", 0x2030},
                                      {"Scaron", 0x0160},
                                      {"guilsinglleft", 0x2039},
                                      {"OE", 0x0152},
                                      {"", 0},
                                      {"Zcaron", 0x017D},
                                      {"", 0},
                                      {"", 0},
                                      {"quoteleft", 0x2018},
                                      {"quoteright", 0x2019},
                                      {"quotedblleft", 0x201C},
                                      {"quotedblright", 0x201D},
                                      {"bullet", 0x2022},
                                      {"endash", 0x2013},
                                      {"emdash", 0x2014},
                                      {"tilde", 0x02DC},
                                      {"trademark", 0x2122},
                                      {"scaron", 0x0161},
                                      {"guilsinglright", 0x203A},
                                      {"oe", 0x0153},
                                      {"", 0},
                                      {"zcaron", 0x017E},
                                      {"Ydieresis", 0x0178}};

/// Codes 160 to 255 of the Latin-1 set; each name's Unicode value is its code.
constexpr std::string_view kLatin1[96] = {"space",
                                          "exclamdown",
                                          "cent",
                                          "sterling",
                                          "currency",
                                          "yen",
                                          "brokenbar",
                                          "section",
                                          "dieresis",
                                          "copyright",
                                          "ordfeminine",
                                          "guillemotleft",
                                          "logicalnot",
                                          "hyphen",
                                          "registered",
                                          "macron",
                                          "degree",
                                          "plusminus",
                                          "twosuperior",
                                          "threesuperior",
                                          "acute",
                                          "mu",
                                          "paragraph",
                                          "periodcentered",
                                          "cedilla",
                                          "onesuperior",
                                          "ordmasculine",
                                          "guillemotright",
                                          "onequarter",
                                          "onehalf",
                                          "threequarters",
                                          "questiondown",
                                          "Agrave",
                                          "Aacute",
                                          "Acircumflex",
                                          "Atilde",
                                          "Adieresis",
                                          "Aring",
                                          "AE",
                                          "Ccedilla",
                                          "Egrave",
                                          "Eacute",
                                          "Ecircumflex",
                                          "Edieresis",
                                          "Igrave",
                                          "Iacute",
                                          "Icircumflex",
                                          "Idieresis",
                                          "Eth",
                                          "Ntilde",
                                          "Ograve",
                                          "Oacute",
                                          "Ocircumflex",
                                          "Otilde",
                                          "Odieresis",
                                          "multiply",
                                          "Oslash",
                                          "Ugrave",
                                          "Uacute",
                                          "Ucircumflex",
                                          "Udieresis",
                                          "Yacute",
                                          "Thorn",
                                          "germandbls",
                                          "agrave",
                                          "aacute",
                                          "acircumflex",
                                          "atilde",
                                          "adieresis",
                                          "aring",
                                          "ae",
                                          "ccedilla",
                                          "egrave",
                                          "eacute",
                                          "ecircumflex",
                                          "edieresis",
                                          "igrave",
                                          "iacute",
                                          "icircumflex",
                                          "idieresis",
                                          "eth",
                                          "ntilde",
                                          "ograve",
                                          "oacute",
                                          "ocircumflex",
                                          "otilde",
                                          "odieresis",
                                          "divide",
                                          "oslash",
                                          "ugrave",
                                          "uacute",
                                          "ucircumflex",
                                          "udieresis",
                                          "yacute",
                                          "thorn",
                                          "ydieresis"};

/// The upper half of the standard encoding of Type 1 fonts.
constexpr std::pair<int, std::string_view> kStandardUpper[] = {{161, "exclamdown"},
                                                               {162, "cent"},
                                                               {163, "sterling"},
                                                               {164, "fraction"},
                                                               {165, "yen"},
                                                               {166, "florin"},
                                                               {167, "section"},
                                                               {168, "currency"},
                                                               {169, "quotesingle"},
                                                               {170, "quotedblleft"},
                                                               {171, "guillemotleft"},
                                                               {172, "guilsinglleft"},
                                                               {173, "guilsinglright"},
                                                               {174, "fi"},
                                                               {175, "fl"},
                                                               {177, "endash"},
                                                               {178, "dagger"},
                                                               {179, "daggerdbl"},
                                                               {180, "periodcentered"},
                                                               {182, "paragraph"},
                                                               {183, "bullet"},
                                                               {184, "quotesinglbase"},
                                                               {185, "quotedblbase"},
                                                               {186, "quotedblright"},
                                                               {187, "guillemotright"},
                                                               {188, "ellipsis"},
                                                               {189, "perthousand"},
                                                               {191, "questiondown"},
                                                               {193, "grave"},
                                                               {194, "acute"},
                                                               {195, "circumflex"},
                                                               {196, "tilde"},
                                                               {197, "macron"},
                                                               {198, "breve"},
                                                               {199, "dotaccent"},
                                                               {200, "dieresis"},
                                                               {202, "ring"},
                                                               {203, "cedilla"},
                                                               {205, "hungarumlaut"},
                                                               {206, "ogonek"},
                                                               {207, "caron"},
                                                               {208, "emdash"},
                                                               {225, "AE"},
                                                               {227, "ordfeminine"},
                                                               {232, "Lslash"},
                                                               {233, "Oslash"},
                                                               {234, "OE"},
                                                               {235, "ordmasculine"},
                                                               {241, "ae"},
                                                               {245, "dotlessi"},
                                                               {248, "lslash"},
                                                               {249, "oslash"},
                                                               {250, "oe"},
                                                               {251, "germandbls"}};

/// The upper half of the Macintosh Roman encoding, codes 128 to 255.
constexpr std::string_view kMacUpper[128] = {"Adieresis",
                                             "Aring",
                                             "Ccedilla",
                                             "Eacute",
                                             "Ntilde",
                                             "Odieresis",
                                             "Udieresis",
                                             "aacute",
                                             "agrave",
                                             "acircumflex",
                                             "adieresis",
                                             "atilde",
                                             "aring",
                                             "ccedilla",
                                             "eacute",
                                             "egrave",
                                             "ecircumflex",
                                             "edieresis",
                                             "iacute",
                                             "igrave",
                                             "icircumflex",
                                             "idieresis",
                                             "ntilde",
                                             "oacute",
                                             "ograve",
                                             "ocircumflex",
                                             "odieresis",
                                             "otilde",
                                             "uacute",
                                             "ugrave",
                                             "ucircumflex",
                                             "udieresis",
                                             "dagger",
                                             "degree",
                                             "cent",
                                             "sterling",
                                             "section",
                                             "bullet",
                                             "paragraph",
                                             "germandbls",
                                             "registered",
                                             "copyright",
                                             "trademark",
                                             "acute",
                                             "dieresis",
                                             "notequal",
                                             "AE",
                                             "Oslash",
                                             "infinity",
                                             "plusminus",
                                             "lessequal",
                                             "greaterequal",
                                             "yen",
                                             "mu",
                                             "partialdiff",
                                             "summation",
                                             "product",
                                             "pi",
                                             "integral",
                                             "ordfeminine",
                                             "ordmasculine",
                                             "Omega",
                                             "ae",
                                             "oslash",
                                             "questiondown",
                                             "exclamdown",
                                             "logicalnot",
                                             "radical",
                                             "florin",
                                             "approxequal",
                                             "Delta",
                                             "guillemotleft",
                                             "guillemotright",
                                             "ellipsis",
                                             "space",
                                             "Agrave",
                                             "Atilde",
                                             "Otilde",
                                             "OE",
                                             "oe",
                                             "endash",
                                             "emdash",
                                             "quotedblleft",
                                             "quotedblright",
                                             "quoteleft",
                                             "quoteright",
                                             "divide",
                                             "lozenge",
                                             "ydieresis",
                                             "Ydieresis",
                                             "fraction",
                                             "currency",
                                             "guilsinglleft",
                                             "guilsinglright",
                                             "fi",
                                             "fl",
                                             "daggerdbl",
                                             "periodcentered",
                                             "quotesinglbase",
                                             "quotedblbase",
                                             "perthousand",
                                             "Acircumflex",
                                             "Ecircumflex",
                                             "Aacute",
                                             "Edieresis",
                                             "Egrave",
                                             "Iacute",
                                             "Icircumflex",
                                             "Idieresis",
                                             "Igrave",
                                             "Oacute",
                                             "Ocircumflex",
                                             "apple",
                                             "Ograve",
                                             "Uacute",
                                             "Ucircumflex",
                                             "Ugrave",
                                             "dotlessi",
                                             "circumflex",
                                             "tilde",
                                             "macron",
                                             "breve",
                                             "dotaccent",
                                             "ring",
                                             "cedilla",
                                             "hungarumlaut",
                                             "ogonek",
                                             "caron"};

/// Names of the standard and Macintosh sets that the Windows page lacks.
constexpr NamedCode kOtherNames[]
    = {{"fraction", 0x2044},  {"fi", 0xFB01},        {"fl", 0xFB02},           {"breve", 0x02D8},
       {"dotaccent", 0x02D9}, {"ring", 0x02DA},      {"hungarumlaut", 0x02DD}, {"ogonek", 0x02DB},
       {"caron", 0x02C7},     {"Lslash", 0x0141},    {"lslash", 0x0142},       {"dotlessi", 0x0131},
       {"minus", 0x2212},     {"quoteleft", 0x2018}, {"quoteright", 0x2019},   {"notequal", 0x2260},
       {"infinity", 0x221E},  {"lessequal", 0x2264}, {"greaterequal", 0x2265}, {"partialdiff", 0x2202},
       {"summation", 0x2211}, {"product", 0x220F},   {"pi", 0x03C0},           {"integral", 0x222B},
       {"Omega", 0x2126},     {"radical", 0x221A},   {"approxequal", 0x2248},  {"Delta", 0x2206},
       {"lozenge", 0x25CA},   {"nbspace", 0x00A0},   {"sfthyphen", 0x00AD},    {"ff", 0xFB00},
       {"ffi", 0xFB03},       {"ffl", 0xFB04}};

// Builds the part the three encodings share. Each of the Make functions below starts from its own
// copy and overwrites only what differs, so a code that an encoding does not define still has a
// name to read.
Names MakeAsciiBase()
{
    Names names;
    // The fill has to come before the copy, or it would wipe the ASCII names out. Without it the
    // codes that no table reaches would hold empty views. Codes 0 to 31 and 127 keep .notdef in
    // all three encodings.
    names.fill(".notdef");
    // Entry i goes to code 32 + i: entry 33, the letter A, lands on 65, and the last one, entry
    // 94, on 126.
    std::copy(std::begin(kAscii), std::end(kAscii), names.begin() + 32);
    return names;
}

// The standard encoding differs from the base in two ASCII codes and in a sparse upper half, so it
// is made by single assignments rather than by copying a block.
Names MakeStandard()
{
    Names names = MakeAsciiBase();
    // The base has the straight quotesingle here and grave at 96, while this encoding puts the
    // curly quotes at both codes. The two names are not lost: kStandardUpper gives quotesingle
    // code 169 and grave code 193.
    names[39] = "quoteright";
    names[96] = "quoteleft";
    // Each entry carries its own code, so one can be added or taken out without shifting the
    // others. Codes it does not list, such as 176, 181 and the whole run from 128 to 160, stay
    // .notdef. The code indexes the array without a check, so it must lie within 0 to 255.
    for (const auto& [code, name] : kStandardUpper)
        names[code] = name;
    return names;
}

// Two blocks that meet without a gap make the upper half: 32 entries from code 128 and 96 from
// code 160. The ASCII half is the base unchanged, with quotesingle at 39 and grave at 96.
Names MakeWinAnsi()
{
    Names names = MakeAsciiBase();
    for (int i = 0; i < 32; ++i) {
        // An undefined code is passed over so that the base's .notdef survives. Copying the empty
        // name instead would hand callers a third kind of answer, neither a glyph nor .notdef. For
        // i = 1 nothing is written, and code 129 reads .notdef.
        if (!kWindows80[i].name.empty())
            names[128 + i] = kWindows80[i].name;
    }
    // The copy ends exactly at the end of the array, as 160 + 96 = 256. Two of its names repeat
    // ASCII ones: code 160 is space and code 173 is hyphen. Taken through GlyphNameToUnicode they
    // therefore come out as U+0020 and U+002D, not as U+00A0 and U+00AD.
    std::copy(std::begin(kLatin1), std::end(kLatin1), names.begin() + 160);
    return names;
}

// Unlike the other two encodings this one has no gaps in its upper half: from code 128 on, every
// code has a glyph name. Code 96 keeps grave from the base.
Names MakeMacRoman()
{
    Names names = MakeAsciiBase();
    names[39] = "quotesingle";
    // The table goes by position alone, so a name dropped from its middle would move each later
    // name down by one code and leave the last code with an empty view. Entry 74, for example, is
    // code 202 and is named space, like code 32.
    std::copy(std::begin(kMacUpper), std::end(kMacUpper), names.begin() + 128);
    return names;
}

// Reads the whole text as one hexadecimal number, in capitals or small letters, and gives nothing
// when any character is not a digit. Both callers cut the prefix off first and pass four to six
// characters, so the number cannot overflow: the largest, FFFFFF, needs 24 bits.
std::optional<char32_t> HexValue(std::string_view digits)
{
    unsigned value = 0;
    // For an unsigned value from_chars accepts no sign, no leading space and no 0x, and it does
    // not depend on the locale. It stops at the first character that is not a digit and still
    // reports success if it read one before that, which is why the end pointer is kept.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // There are three ways to fail: no digit at the front, characters left over after the digits,
    // or a number past the last Unicode code point. For 00G1 the parse succeeds with 0 but stops
    // at the G, which the second test catches. 110000 is read to its end and is turned down by the
    // third.
    if (error != std::errc() || end != digits.data() + digits.size() || value > 0x10FFFF)
        return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace

// The table is returned by reference and its names are views of string literals, so a caller may
// hold on to both for as long as the program runs. The tables are shared by all callers and const:
// a font that renames single codes needs its own copy of the array to change.
const std::array<std::string_view, 256>& FontEncodingNames(CZM_FontEncoding encoding)
{
    // Statics inside the function are built once, and a thread that arrives during the building
    // waits for it. The first call makes all three tables, whichever encoding it asks for; later
    // calls only choose between them.
    static const Names standard = MakeStandard();
    static const Names winAnsi = MakeWinAnsi();
    static const Names macRoman = MakeMacRoman();
    switch (encoding) {
    case CZM_FontEncoding::WinAnsi:
        return winAnsi;
    case CZM_FontEncoding::MacRoman:
        return macRoman;
    // Takes any value without a case above, not just the standard encoding. A new encoding would
    // get the standard names, with no error, until it has a case of its own here.
    default:
        return standard;
    }
}

// Looks the name up among the known ones first and tries to read it as a number only when it is
// not there. The match is exact and heeds case, as Eacute and eacute are different letters. A name
// with a suffix, such as a.alt, is not cut down to its stem and gives nothing, and so does
// .notdef.
std::optional<char32_t> GlyphNameToUnicode(std::string_view name)
{
    // The transparent comparison std::less<> lets find take the string_view directly; with the
    // default one a string would have to be built for each look-up. The lambda fills the map once,
    // on the first call, and being const it can then be read from several threads.
    static const std::map<std::string, char32_t, std::less<>> byName = [] {
        // emplace leaves a key that is already present alone, so the first table to bring a name
        // decides its value and the order of the loops matters. ASCII goes first: hyphen gets 45,
        // and the hyphen that kLatin1 has at 173 does not replace it.
        std::map<std::string, char32_t, std::less<>> map;
        // The value follows from the position, 32 for space up to 126 for asciitilde. Since kAscii
        // holds the straight forms, quotesingle becomes U+0027 and grave U+0060, whatever code an
        // encoding gives them.
        for (int i = 0; i < 95; ++i)
            map.emplace(kAscii[i], static_cast<char32_t>(32 + i));
        // In this block the code and the Unicode value differ, so the stated value is used and the
        // index plays no part: quoteleft is code 145 on the page but U+2018 in the map.
        for (const NamedCode& entry : kWindows80) {
            // Without the test the gaps would add an empty key with the value 0, and an empty
            // glyph name would then be found as U+0000 instead of giving nothing.
            if (!entry.name.empty())
                map.emplace(entry.name, entry.unicode);
        }
        // No values need to be stated, because the Latin-1 codes are the first 256 Unicode values:
        // entry 73, eacute, gets 160 + 73 = 233, which is U+00E9.
        for (int i = 1; i < 96; ++i)  // 160 is named "space", which stays 32
            map.emplace(kLatin1[i], static_cast<char32_t>(160 + i));
        // This table fills in what the standard and Macintosh names still need. Its quoteleft and
        // quoteright are already present with the same values, so they change nothing. Some
        // entries, such as minus, nbspace and ffi, are in none of the encoding tables and matter
        // only for names that come from elsewhere. The name at Macintosh code 240 is in none of
        // the four tables, so it gives no value.
        for (const NamedCode& entry : kOtherNames)
            map.emplace(entry.name, entry.unicode);
        return map;
    }();
    // This has to come before the numeric forms, whose branches return at once even when they
    // fail. ugrave and uacute start with u and have six letters, so the last branch would claim
    // them, find no hexadecimal number and answer nothing.
    if (const auto it = byName.find(name); it != byName.end())
        return it->second;
    // Exactly four digits must follow the prefix: uni00E9 gives U+00E9. A longer name that strings
    // several values together, such as uni00660069, has eleven characters, misses both numeric
    // forms and gives nothing.
    if (name.size() == 7 && name.substr(0, 3) == "uni")
        return HexValue(name.substr(3));
    // The shorter prefix takes four to six digits, so it also reaches values above FFFF: u1F600
    // gives U+1F600. An ordinary word of fitting length, such as umbra, gets in here too, but
    // HexValue turns it down because m is not a digit.
    if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u')
        return HexValue(name.substr(1));
    // An empty answer, not a substitute character, lets the caller tell an unknown glyph from one
    // that has a value and decide for itself what to do.
    return std::nullopt;
}
