#include "foundation/files/sibling_name.h"

#include "foundation/strings/string.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

/// 64-bit FNV-1a: the same on every run and every machine, as a lock's name must be for every
/// copy of the program that looks for it.
std::uint64_t StableHash(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::string SiblingFileName(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    std::string whole;
    whole.reserve(prefix.size() + name.size() + suffix.size());
    whole.append(prefix).append(name).append(suffix);
    if (whole.size() <= NAME_MAX) {
        return whole;
    }
    char mark[18];
    std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(StableHash(name)));
    const std::size_t fixed = prefix.size() + suffix.size() + (sizeof mark - 1);
    const std::size_t keep = fixed < NAME_MAX ? NAME_MAX - fixed : 0;
    std::string cut;
    cut.reserve(NAME_MAX);
    cut.append(prefix).append(TruncateUtf8(name, keep)).append(mark).append(suffix);
    return cut;
}
