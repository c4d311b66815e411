/*
 * Reads a file's last write time from the file system and hands it on as a UTC system-clock time.
 */
#include "foundation/files/file_url.h"

#include "foundation/system/date_time.h"

#include <chrono>
#include <filesystem>
#include <system_error>

bool CZM_FileURL::GetModificationDate(CZM_DateTime& date) const
{
    if (path_.IsEmpty())
        return false;
    std::error_code error;
    const std::filesystem::file_time_type written
        = std::filesystem::last_write_time(path_.GetFsPath(), error);
    if (error)
        return false;
    // The file clock may have its own epoch and tick, hence both conversions.
    date.SetFromUTCDateTime(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written)));
    return true;
}
