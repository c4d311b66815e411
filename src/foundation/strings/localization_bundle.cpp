/*
 * Loads the table files of a folder into one map from id to text. Open collects and sorts the
 * files and gives each one's bytes to AddTable, which cuts them into lines; ParseLine takes a line
 * apart from left to right and Unquote decodes its last part. A line that fails at some stage
 * yields no entry, and reading goes on with the next. Lookups afterwards touch just the map, while
 * GetInterfaceFolder looks at the disk on each call.
 */
#include "foundation/strings/localization_bundle.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kTableExtension = ".strings";
constexpr std::string_view kInterfaceFolderName = "windows";

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t';
}

/// Separators, and the carriage return of a line that ended in CR LF.
bool IsBlank(char c)
{
    return IsSeparator(c) || c == '\r';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// Takes the word up to the next separator and passes over the separators after it.
std::string_view TakeWord(std::string_view& line)
{
    // From `120  OkButton "OK"` this returns `120` and leaves `OkButton "OK"`, ready for the next
    // call. At the end of the line the word is empty.
    std::size_t end = 0;
    while (end < line.size() && !IsSeparator(line[end])) {
        ++end;
    }
    const std::string_view word = line.substr(0, end);
    while (end < line.size() && IsSeparator(line[end])) {
        ++end;
    }
    line.remove_prefix(end);
    return word;
}

bool IsConstantName(std::string_view name)
{
    if (name.empty() || name.front() < 'A' || name.front() > 'Z') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

/// The text of a quoted, escaped literal that makes up the whole of `quoted`.
std::optional<std::string> Unquote(std::string_view quoted)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return std::nullopt;
    }
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string text;
    text.reserve(quoted.size());
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        // A quote inside must be escaped, so `"a"b"` is refused.
        if (c == '"') {
            return std::nullopt;
        }
        if (c == '\\') {
            // Steps onto the escaped character. In `"abc\"` the last quote was already taken as
            // the closing one, so the backslash stands at the end and the line is refused.
            if (++i == quoted.size()) {
                return std::nullopt;
            }
            switch (quoted[i]) {
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case '"':
                c = '"';
                break;
            case '\\':
                c = '\\';
                break;
            default:
                return std::nullopt;
            }
        }
        text.push_back(c);
    }
    return text;
}

struct Entry {
    std::int32_t id;
    std::string text;
};

std::optional<Entry> ParseLine(std::string_view line)
{
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') {
        return std::nullopt;
    }
    const std::string_view number = TakeWord(line);
    std::int32_t id = 0;
    // The number can't be empty here, because the trimmed line starts with something other than a
    // separator. The whole word must be digits within the int32 range: `12x` stops early,
    // `2147483648` overflows, and `-5`, which from_chars accepts, is caught by its sign.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    if (error != std::errc() || end != number.data() + number.size() || number.front() == '-') {
        return std::nullopt;
    }
    if (!IsConstantName(TakeWord(line))) {
        return std::nullopt;
    }
    // What is left must be the literal and nothing else, so a remark after the closing quote voids
    // the line.
    auto text = Unquote(line);
    if (!text) {
        return std::nullopt;
    }
    return Entry {id, std::move(*text)};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as stored on any platform; the carriage return of a CR LF is
    // trimmed later, in ParseLine.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::unique_ptr<CZM_LocalizationBundle> CZM_LocalizationBundle::Open(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return nullptr;
    }
    std::vector<std::filesystem::path> tables;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (item.path().extension() == kTableExtension && item.is_regular_file(error)) {
            tables.push_back(item.path());
        }
    }
    // Directory order is unspecified. As the first text read for an id wins, sorting makes the
    // winner the same on each run.
    std::sort(tables.begin(), tables.end());

    auto bundle = std::make_unique<CZM_LocalizationBundle>();
    bundle->folder_ = folder;
    for (const auto& table : tables) {
        // A table that can't be opened is passed over, and the others still load.
        if (auto bytes = ReadWholeFile(table)) {
            bundle->AddTable(*bytes);
        }
    }
    return bundle;
}

std::size_t CZM_LocalizationBundle::AddTable(std::string_view table)
{
    std::size_t taken = 0;
    while (!table.empty()) {
        // find gives npos when no newline is left, and min turns that into the rest of the table.
        // For "ab\ncd", end is 2 and three bytes go; then end is 2 again and the clamp below
        // removes just the two that remain.
        const std::size_t end = std::min(table.find('\n'), table.size());
        if (auto entry = ParseLine(table.substr(0, end))) {
            // try_emplace leaves an existing entry as it is and reports false, so a repeated id is
            // neither replaced nor counted.
            taken += texts_.try_emplace(entry->id, std::move(entry->text)).second ? 1 : 0;
        }
        table.remove_prefix(std::min(end + 1, table.size()));
    }
    return taken;
}

const std::string* CZM_LocalizationBundle::FindText(StringId id) const
{
    const auto found = texts_.find(IdNumber(id));
    // Elements of an unordered_map stay in place when it grows, so this pointer survives later
    // AddTable calls.
    return found != texts_.end() ? &found->second : nullptr;
}

std::optional<std::filesystem::path> CZM_LocalizationBundle::GetInterfaceFolder() const
{
    std::filesystem::path windows = folder_ / kInterfaceFolderName;
    std::error_code error;
    if (!std::filesystem::is_directory(windows, error)) {
        return std::nullopt;
    }
    return windows;
}
