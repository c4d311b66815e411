// Working files: the copies a running program keeps of what it shows (a picture's stored, import
// and display copies) in its own scratch folder. Only this run reads them back: what must outlive
// a crash (the recovery set, a saved project) holds their bytes itself, in files that are synced,
// and a crash ends the run, whose scratch folder goes whole. So a working file is written aside
// and renamed like any other, and readers see the old file or the new one whole, but its bytes
// are left to the system's own flushing: a sync waits for every write its file system has pending,
// another thread's large recovery file among them, and the window's thread makes none for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

/// Writes the working file whole, replacing the one there, without a sync. False, with the
/// errno as the last file error (and the writer's failure as its last one), when it could not
/// be written; the old file then stays as it was.
[[nodiscard]] bool WriteWorkingFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
