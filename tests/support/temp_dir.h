// Helpers shared by every test program: private scratch folders and the paths of checked-in fixtures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marlo::test {

/// A fresh private folder below the system's temporary folder, removed with everything in it when
/// the object goes. Never follows links while removing.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// A file of the source tree, named relative to its top (for example "tests/foundation/data/a.png").
std::filesystem::path SourcePath(std::string_view relative);

/// Reads a whole file as bytes; an unreadable file gives an empty string.
std::string ReadFileBytes(const std::filesystem::path& path);

/// Writes bytes to a file, replacing it; returns false when that fails.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

/// Runs a program with arguments (no shell) and returns its exit status, or -1 when it could not
/// start. Standard output is appended to `output` when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

/// True when a program of that name is on PATH.
bool HasProgram(std::string_view name);

}  // namespace marlo::test
