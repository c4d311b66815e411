// A file of the user's own (presets, line styles) that exists and can be read but not understood
// is moved aside rather than written over, and the user is told once the window shows.
#pragma once

#include <filesystem>
#include <vector>

namespace file_aside {

/// Moves the file to the first free name of "NAME.damaged", "NAME.damaged-2", ... beside it, so
/// that neither a fresh file written in its place nor a later start loses its bytes, and notes it
/// for TakeFilesSetAside. False, with the file left where it is, when it cannot be opened for
/// reading or cannot be moved.
bool SetDamagedFileAside(const std::filesystem::path& path);

/// A file SetDamagedFileAside moved: where it was and where it lies now.
struct SetAsideFile {
    std::filesystem::path from;
    std::filesystem::path to;
};
/// The files set aside since the last call, oldest first; the list starts empty again.
std::vector<SetAsideFile> TakeFilesSetAside();

}  // namespace file_aside
