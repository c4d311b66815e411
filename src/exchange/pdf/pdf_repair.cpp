/*
 * Gives a PDF a new cross-reference table by scanning its raw bytes, without reading the table it
 * already has. The scan maps each object number to the offset and generation of its last header,
 * and the catalog is then taken from a trailer or, failing that, from those objects. The table and
 * a trailer are appended after an unchanged copy of the input, so the offsets found in the scan
 * stay valid in the result. Without an object header or a catalog the result is nullopt.
 */
#include "exchange/pdf/pdf_repair.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace {

/// Object numbers past this are no real file's.
constexpr long kMaxObjectNumber = 8'388'607;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Tells whether "obj" ends as a word, so that "object" is not taken for a header while "obj<<" is.
bool IsDelimiter(char c)
{
    return IsSpace(c) || c == '<' || c == '[' || c == '/' || c == '%';
}

/// Reads digits at `at` into `value`; the position after them, or npos without any.
std::size_t ReadNumber(std::string_view text, std::size_t at, long& value)
{
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // from_chars accepts a minus sign, so negatives are turned away here; a number too large for
    // long comes back as an error.
    if (error != std::errc() || value < 0)
        return std::string_view::npos;
    return at + static_cast<std::size_t>(end - begin);
}

std::size_t SkipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

/// Every "N G obj" that starts a line, by object number: the last one of a number wins, as the
/// last update of a file does.
std::map<long, std::pair<std::size_t, long>> FindObjects(std::string_view text)
{
    std::map<long, std::pair<std::size_t, long>> objects;
    for (std::size_t at = text.find("obj"); at != std::string_view::npos; at = text.find("obj", at + 3)) {
        if (at + 3 < text.size() && !IsDelimiter(text[at + 3]))
            continue;
        // Back over "N G " to the start of the line.
        std::size_t p = at;
        // Moves `p` back over one run of digits or spaces and fails when there is none. For "\n12
        // 0 obj" with "obj" at 6, the four calls leave `p` at 5, 4, 3 and 1, so the generation is
        // at 4 and the number at 1. "endobj" fails at the first call, since a letter stands before
        // "obj".
        auto back = [&](bool digits) {
            const std::size_t end = p;
            while (p > 0
                   && (digits ? std::isdigit(static_cast<unsigned char>(text[p - 1])) != 0
                              : IsSpace(text[p - 1])))
                --p;
            return p < end;
        };
        if (!back(false) || !back(true))
            continue;
        const std::size_t generationAt = p;
        if (!back(false) || !back(true))
            continue;
        const std::size_t numberAt = p;
        if (numberAt > 0 && text[numberAt - 1] != '\n' && text[numberAt - 1] != '\r')
            continue;
        long number = 0;
        long generation = 0;
        // Object 0 is the head of the free list and can't be a real object. The upper limit also
        // bounds the table, which gets an entry for each number up to the highest, and a
        // generation up to 65535 fits the five digits of its field.
        if (ReadNumber(text, numberAt, number) == std::string_view::npos
            || ReadNumber(text, generationAt, generation) == std::string_view::npos || number == 0
            || number > kMaxObjectNumber || generation > 65535)
            continue;
        // The scan runs forward, so a later header overwrites an earlier one with the same number.
        objects[number] = {numberAt, generation};
    }
    return objects;
}

/// The dictionary "<< ... >>" that starts at `at` (nested ones included); empty when it is cut off.
std::string_view DictionaryAt(std::string_view text, std::size_t at)
{
    if (text.substr(at, 2) != "<<")
        return {};
    int depth = 0;
    for (std::size_t i = at; i + 1 < text.size(); ++i) {
        if (text[i] == '<' && text[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (text[i] == '>' && text[i + 1] == '>') {
            if (--depth == 0)
                return text.substr(at, i + 2 - at);
            // Steps over the second character of the pair, so that ">>>>" closes two levels and
            // not three.
            ++i;
        }
    }
    return {};
}

/// The value text of a key of a dictionary's text: a reference "N G R" or an array "[...]".
std::string ValueOf(std::string_view dictionary, std::string_view key)
{
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos;
         at = dictionary.find(key, at + 1)) {
        const std::size_t after = at + key.size();
        // Skips a longer name that merely begins with the key, and goes on searching.
        if (after >= dictionary.size() || std::isalnum(static_cast<unsigned char>(dictionary[after])) != 0)
            continue;
        std::size_t p = SkipSpaces(dictionary, after);
        if (p < dictionary.size() && dictionary[p] == '[') {
            const std::size_t close = dictionary.find(']', p);
            return close == std::string_view::npos ? std::string()
                                                   : std::string(dictionary.substr(p, close + 1 - p));
        }
        long number = 0;
        long generation = 0;
        std::size_t q = ReadNumber(dictionary, p, number);
        // A direct value, such as a dictionary written in place, gives an empty string, which
        // callers treat as a missing key.
        if (q == std::string_view::npos)
            return {};
        q = ReadNumber(dictionary, SkipSpaces(dictionary, q), generation);
        if (q == std::string_view::npos)
            return {};
        q = SkipSpaces(dictionary, q);
        if (q < dictionary.size() && dictionary[q] == 'R')
            return std::to_string(number) + " " + std::to_string(generation) + " R";
        return {};
    }
    return {};
}

/// The catalog: the last trailer's /Root, or else an object that says it is one.
std::string FindRoot(std::string_view text, const std::map<long, std::pair<std::size_t, long>>& objects,
                     std::string& trailerEntries)
{
    // Goes from the last trailer backwards until one has a /Root. At offset 0 the loop must end by
    // itself, because `at - 1` would wrap round and start the search from the end again.
    for (std::size_t at = text.rfind("trailer"); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : text.rfind("trailer", at - 1)) {
        const std::string_view dictionary = DictionaryAt(text, SkipSpaces(text, at + 7));
        std::string root = ValueOf(dictionary, "/Root");
        if (root.empty())
            continue;
        // Taken from the same trailer as the root, so the entries belong together.
        for (const std::string_view key : {"/Info", "/ID", "/Encrypt"}) {
            if (const std::string value = ValueOf(dictionary, key); !value.empty())
                trailerEntries += " " + std::string(key) + " " + value;
        }
        return root;
    }
    // Reached when no trailer names a root. The map is ordered by number, so the catalog with the
    // lowest number is taken.
    for (const auto& [number, place] : objects) {
        const std::size_t body = text.find("obj", place.first) + 3;
        const std::string_view dictionary = DictionaryAt(text, SkipSpaces(text, body));
        const std::size_t type = dictionary.find("/Type");
        if (type != std::string_view::npos
            && dictionary.substr(SkipSpaces(dictionary, type + 5)).starts_with("/Catalog"))
            return std::to_string(number) + " " + std::to_string(place.second) + " R";
    }
    return {};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RebuildPdfCrossReference(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto objects = FindObjects(text);
    if (objects.empty())
        return std::nullopt;
    std::string trailerEntries;
    const std::string root = FindRoot(text, objects, trailerEntries);
    if (root.empty())
        return std::nullopt;
    // /Size is one more than the highest object number, as the table counts from 0.
    const long size = objects.rbegin()->first + 1;
    std::string table = "\nxref\n0 " + std::to_string(size) + "\n";
    table.reserve(table.size() + 20 * static_cast<std::size_t>(size) + 200);
    auto entry = [&](std::size_t offset, long generation, char kind) {
        // Each entry is exactly 20 bytes, which the format requires: offset 1234 gives "0000001234
        // 00000 n" and CR LF. The 21st byte holds the terminator of snprintf and is not appended.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu %05ld %c\r\n", offset, generation, kind);
        table.append(line, 20);
    };
    entry(0, 65535, 'f');
    auto next = objects.begin();
    // Walks the numbers and the ordered map in step; a number with no object gets a free entry, so
    // that the later entries keep their places.
    for (long number = 1; number < size; ++number) {
        if (next != objects.end() && next->first == number) {
            entry(next->second.first, next->second.second, 'n');
            ++next;
        } else {
            entry(0, 0, 'f');
        }
    }
    // The table text begins with a newline, so "xref" stands one byte past the input: after 1000
    // bytes it is at 1001.
    const std::size_t tableAt = bytes.size() + 1;
    table += "trailer\n<< /Size " + std::to_string(size) + " /Root " + root + trailerEntries
        + " >>\nstartxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
    std::vector<std::uint8_t> mended(bytes.begin(), bytes.end());
    mended.insert(mended.end(), table.begin(), table.end());
    return mended;
}
