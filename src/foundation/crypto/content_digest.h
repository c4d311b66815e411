// What a file holds, in 32 bytes: two files with the same digest hold the same bytes, whatever
// their names, times or disks.
#pragma once

#include <filesystem>
#include <string>

/// The SHA-256 of the file's bytes as 64 lower-case hex digits; empty when the file cannot be
/// read whole. Reads the file in pieces, so its size does not matter.
std::string CryptoFileDigest(const std::filesystem::path& file);
