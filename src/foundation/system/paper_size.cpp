/*
 * Turns a paper name found in the environment or in a settings file into a size in points through
 * a fixed table. SystemDefaultPaper tries its sources in order and stops at the first whose name
 * the table knows. An unset variable, a file that cannot be opened and an unknown name all end as
 * a failed lookup, so the search needs no error handling of its own.
 */
#include "foundation/system/paper_size.h"

#include "foundation/files/file_path.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Names are held in lower case, because FindPaperSize lowers only the name it is given.
struct NamedPaper {
    std::string_view name;
    CZM_PaperSize size;
};

// Points, rounded as the paper settings round them.
constexpr NamedPaper kPapers[] = {
    {"a3", {842, 1191}},       {"a4", {595, 842}},         {"a5", {420, 595}},      {"a6", {297, 420}},
    {"b4", {709, 1001}},       {"b5", {499, 709}},         {"letter", {612, 792}},  {"legal", {612, 1008}},
    {"executive", {522, 756}}, {"tabloid", {792, 1224}},   {"ledger", {1224, 792}}, {"11x17", {792, 1224}},
    {"statement", {396, 612}}, {"halfletter", {396, 612}}, {"folio", {612, 936}},   {"quarto", {610, 780}},
    {"10x14", {720, 1008}},    {"c5", {459, 649}},         {"dl", {312, 624}},
};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return lower;
}

/// The first word of the file's first line that is neither blank nor a comment; empty for none.
std::string NameInFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        // A comment may touch the name: "a4#office" has start 0 and end 2, giving "a4".
        const std::size_t end = line.find_first_of(" \t\r#", start);
        return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return {};
}

std::string Environment(const char* name)
{
    // getenv gives null for an unset variable, from which no string may be built; unset and empty
    // then look alike.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<CZM_PaperSize> FindPaperSize(std::string_view name)
{
    const std::string lower = Lower(name);
    for (const NamedPaper& paper : kPapers) {
        if (paper.name == lower)
            return paper.size;
    }
    return std::nullopt;
}

CZM_PaperSize SystemDefaultPaper()
{
    if (const auto named = FindPaperSize(Environment("PAPERSIZE")))
        return *named;
    // A file named by PAPERCONF stands in for both the user's and the system's.
    const std::string conf = Environment("PAPERCONF");
    // Once PAPERCONF is set the search ends here: if its file yields no known name, the result is
    // 612 by 792.
    if (!conf.empty())
        return FindPaperSize(NameInFile(conf)).value_or(CZM_PaperSize {});
    if (const auto named = FindPaperSize(NameInFile(CZM_FilePath::GetUserConfigFolder() / "papersize")))
        return *named;
    return FindPaperSize(NameInFile("/etc/papersize")).value_or(CZM_PaperSize {});
}
