/*
 * Reads the characters of font codes, either from a ToUnicode map's text or from a collection
 * table on disk. Tokens cuts the map into strings, brackets and words; ReadToUnicodeMap waits for
 * the words that open a block and then takes tokens in pairs or triples, with CodeOf and
 * CharacterOf turning strings into numbers. Bad entries are consumed whole before being dropped,
 * which keeps the reading in step. CollectionToUnicode works apart from this and shares its loaded
 * tables between threads under a lock.
 */
#include "exchange/pdf/pdf_to_unicode.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Codes all the ranges of one map may walk together.
constexpr std::size_t kMaxRangeSteps = 16 * kMaxToUnicodeCodes;

/// One token of a map: a hexadecimal string (its bytes), a bracket, or a word.
struct Token {
    // End is the default, so the empty token Next returns when the text runs out stops the loops
    // that read it.
    enum class Kind { Hex, Open, Close, Word, End } kind = Kind::End;
    std::string text;  // the bytes of a hexadecimal string; a word as written
};

// Looks at the map's text without copying it, so that text must outlive the object; the tokens own
// their strings.
class Tokens {
public:
    explicit Tokens(std::string_view text)
        : text_(text)
    { }

    Token Next()
    {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
        if (at_ >= text_.size())
            return {};
        const char c = text_[at_];
        if (c == '[' || c == ']') {
            ++at_;
            return {c == '[' ? Token::Kind::Open : Token::Kind::Close, {}};
        }
        // The `<<` of a dictionary also lands here and is read as a string up to the next '>'.
        // ReadToUnicodeMap passes over such tokens outside a block.
        if (c == '<')
            return Hex();
        const std::size_t start = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != '<' && text_[at_] != '['
               && text_[at_] != ']')
            ++at_;
        return {Token::Kind::Word, std::string(text_.substr(start, std::max<std::size_t>(at_ - start, 1)))};
    }

private:
    static bool IsSpace(char c)
    {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
    }
    static int Digit(char c)
    {
        return c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'  ? c - 'a' + 10
            : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                    : -1;
    }
    // Pairs digits into bytes, with `high` at -1 while no first digit waits. Other characters are
    // skipped, so <00 41> equals <0041>, and <4> gives 0x40.
    Token Hex()
    {
        ++at_;
        Token token {Token::Kind::Hex, {}};
        int high = -1;
        for (; at_ < text_.size() && text_[at_] != '>'; ++at_) {
            const int digit = Digit(text_[at_]);
            if (digit < 0)
                continue;
            if (high < 0) {
                high = digit;
            } else {
                token.text.push_back(static_cast<char>(high * 16 + digit));
                high = -1;
            }
        }
        if (high >= 0)
            token.text.push_back(static_cast<char>(high * 16));  // a last odd digit is followed by 0
        // Steps over the '>'. For an unclosed string this leaves at_ one past the end, which the
        // >= test in Next allows for.
        ++at_;
        return token;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

/// A code of one or two bytes.
std::optional<unsigned> CodeOf(const Token& token)
{
    if (token.kind != Token::Kind::Hex || token.text.empty() || token.text.size() > 2)
        return std::nullopt;
    // The length is not kept: <41> and <0041> both give 0x41.
    unsigned code = 0;
    for (const char byte : token.text)
        code = code << 8 | static_cast<std::uint8_t>(byte);
    return code;
}

/// The first character of a UTF-16 text (big-endian), joining a surrogate pair.
std::optional<char32_t> CharacterOf(const Token& token)
{
    if (token.kind != Token::Kind::Hex || token.text.size() < 2)
        return std::nullopt;
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<std::uint8_t>(token.text[i]) << 8
                                     | static_cast<std::uint8_t>(token.text[i + 1]));
    };
    const char32_t first = unit(0);
    // A high surrogate followed by a low one makes one character: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (first >= 0xD800 && first < 0xDC00 && token.text.size() >= 4) {
        const char32_t second = unit(2);
        if (second >= 0xDC00 && second < 0xE000)
            return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
    return first;
}

}  // namespace

std::map<unsigned, char32_t> ReadToUnicodeMap(std::string_view cmap)
{
    std::map<unsigned, char32_t> characters;
    // The first entry for a code wins, as emplace does not replace. Character 0 means none and is
    // not stored.
    const auto add = [&characters](unsigned code, char32_t character) {
        if (characters.size() < kMaxToUnicodeCodes && character != 0)
            characters.emplace(code, character);
    };
    Tokens tokens(cmap);
    std::size_t steps = 0;
    for (Token token = tokens.Next(); token.kind != Token::Kind::End; token = tokens.Next()) {
        if (token.kind != Token::Kind::Word)
            continue;
        if (token.text == "beginbfchar") {
            for (Token code = tokens.Next(); code.kind == Token::Kind::Hex; code = tokens.Next()) {
                // Read before the code is checked, so an unusable code still takes its text with
                // it and the next pair starts in the right place. The block ends at the first
                // token in a code's place that is no string, normally `endbfchar`.
                const Token text = tokens.Next();
                const auto from = CodeOf(code);
                const auto to = CharacterOf(text);
                if (from && to)
                    add(*from, *to);
            }
        } else if (token.text == "beginbfrange") {
            for (Token low = tokens.Next(); low.kind == Token::Kind::Hex; low = tokens.Next()) {
                const Token high = tokens.Next();
                const auto first = CodeOf(low);
                const auto last = CodeOf(high);
                // The target, with its whole list if it has one, is consumed before the range is
                // checked, so that `continue` lands on the next range.
                Token target = tokens.Next();
                std::vector<Token> list;
                if (target.kind == Token::Kind::Open) {
                    for (Token item = tokens.Next(); item.kind == Token::Kind::Hex; item = tokens.Next())
                        list.push_back(std::move(item));
                }
                if (!first || !last || *last < *first)
                    continue;
                // Ranges that overlap add nothing new but cost their length: the walk is bounded too.
                steps += *last - *first + 1;
                // A range <0000> <FFFF> costs 65536 steps, so sixteen of them fit and a
                // seventeenth ends the reading, keeping what was gathered so far.
                if (steps > kMaxRangeSteps)
                    return characters;
                for (unsigned code = *first; code <= *last && characters.size() < kMaxToUnicodeCodes;
                     ++code) {
                    const unsigned step = code - *first;
                    if (target.kind == Token::Kind::Open) {
                        if (step >= list.size())
                            break;
                        // An unreadable item leaves its code without a character but does not
                        // shift the items after it.
                        if (const auto to = CharacterOf(list[step]))
                            add(code, *to);
                    } else if (const auto to = CharacterOf(target)) {
                        // One target serves the whole range by counting up: <0041> <0043> <0061>
                        // maps the three codes to 0x61, 0x62 and 0x63.
                        add(code, *to + step);
                    }
                }
            }
        }
    }
    return characters;
}

const std::map<unsigned, char32_t>& CollectionToUnicode(std::string_view ordering)
{
    static const std::map<unsigned, char32_t> kNone;
    static constexpr std::string_view kCollections[] = {"Japan1", "GB1", "CNS1", "Korea1"};
    // The name becomes part of a file name below, so anything but these four is turned away before
    // the disk or the cache is touched.
    if (std::find(std::begin(kCollections), std::end(kCollections), ordering) == std::end(kCollections))
        return kNone;
    static std::mutex mutex;
    static std::map<std::string, std::map<unsigned, char32_t>, std::less<>> tables;
    // Held while the file is read, so a second caller waits and then finds the table filled. The
    // reference returned stays valid afterwards, since map entries do not move and a finished
    // table is not changed.
    const std::lock_guard lock(mutex);
    if (const auto known = tables.find(ordering); known != tables.end())
        return known->second;
    // The entry is made before any file is opened, so a collection with no table installed stays
    // empty and is not searched for again.
    auto& table = tables[std::string(ordering)];
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string folders = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    // Tries the folders between colons in order until one yields characters. For "/a:/b", start
    // goes 0, 3, 6, and 6 is past the length of 5, which ends the loop.
    for (std::size_t start = 0; start <= folders.size() && table.empty();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path file = std::filesystem::path(folders.substr(start, end - start))
            / "poppler" / "cidToUnicode" / ("Adobe-" + std::string(ordering));
        start = end + 1;
        std::ifstream in(file);
        std::string line;
        // The line number is the CID, so a line that cannot be read or holds 0 still counts. A
        // file that did not open fails at the first getline, and the next folder is tried.
        for (unsigned cid = 0; cid <= kMaxToUnicodeCodes && std::getline(in, line); ++cid) {
            std::uint32_t character = 0;
            const auto [ptr, error] = std::from_chars(line.data(), line.data() + line.size(), character, 16);
            if (error == std::errc() && character != 0 && character <= 0x10FFFF)
                table.emplace(cid, static_cast<char32_t>(character));
        }
    }
    return table;
}
