// The characters a PDF font's codes stand for, as its ToUnicode map gives them: the `bfchar`
// entries (one code, its text) and `bfrange` entries (a run of codes, to consecutive characters
// or to a list of texts). Codes are up to two bytes; a text of several characters (a ligature)
// stands for its first.
#pragma once

#include <map>
#include <string_view>

/// Most codes one map may give; entries past them are left out.
inline constexpr std::size_t kMaxToUnicodeCodes = 0x10000;

/// The map's codes and their characters; entries that cannot be read are passed over.
std::map<unsigned, char32_t> ReadToUnicodeMap(std::string_view cmap);
