// The name of a file the program keeps beside another (a side file being written, a lock): a
// prefix, the other's name and a suffix. Folders take names of at most 255 bytes, and a user's
// file may have a name that long, so a name that would pass that is cut: the other's name keeps
// its beginning, up to a character's start, and a hash of it whole takes the place of the rest,
// so that the files beside two long names that begin alike stay apart.
#pragma once

#include <string>
#include <string_view>

/// prefix + name + suffix, with name cut as above when the whole would be too long for a folder.
/// The prefix and suffix are kept whole; together they leave room for the hash.
std::string SiblingFileName(std::string_view name, std::string_view prefix, std::string_view suffix);
