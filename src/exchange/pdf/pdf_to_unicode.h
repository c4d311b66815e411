// The characters a PDF font's codes stand for, as its ToUnicode map gives them: the `bfchar`
// entries (one code, its text) and `bfrange` entries (a run of codes, to consecutive characters
// or to a list of texts). Codes are up to two bytes; a text of several characters (a ligature)
// stands for its first. A font without a map whose codes are the CIDs of one of the common
// character collections finds its characters in that collection's table instead.
#pragma once

#include <map>
#include <string_view>

/// Most codes one map may give; entries past them are left out.
inline constexpr std::size_t kMaxToUnicodeCodes = 0x10000;

/// The map's codes and their characters; entries that cannot be read are passed over.
std::map<unsigned, char32_t> ReadToUnicodeMap(std::string_view cmap);

/// The characters of the CIDs of one of Adobe's common character collections ("Japan1", "GB1",
/// "CNS1", "Korea1"), from the collection's table among the shared data of the system (the
/// folder poppler/cidToUnicode of each XDG data folder), whose line n holds the character of
/// CID n in hexadecimal (0 for none). Empty for another collection or when no table is
/// installed. Each table is read once.
const std::map<unsigned, char32_t>& CollectionToUnicode(std::string_view ordering);
