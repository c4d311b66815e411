/*
 * Refuses a folder as target, then passes the bytes through a safe writer and records the outcome
 * as the last file error.
 */
#include "foundation/files/working_file.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"

#include <cerrno>
#include <string_view>

bool WriteWorkingFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) {
        SetLastFileError(EISDIR);
        return false;
    }
    CZM_SafeFileWriter writer(target);
    writer.SkipSync();
    // The chain stops at the first failure, so Commit runs only after Open and Write succeed.
    const bool ok = writer.Open()
        && writer.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        && writer.Commit();
    SetLastFileError(ok ? 0 : writer.Error());
    return ok;
}
