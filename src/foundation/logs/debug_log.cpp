/*
 * Appends formatted lines to a text file that is opened and closed again for each one. Open,
 * SetFile and RequestRotation mostly set flags; the creating or renaming they ask for is done by
 * PrepareFile when the next line is logged, apart from Open's immediate creation. Queued lines
 * stay in memory and go out ahead of the next logged line in the same write.
 */
#include "foundation/logs/debug_log.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/system/date_time.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

std::string FormatArguments(const char* format, va_list args)
{
    // Measuring uses up an argument list, so it works on a copy and leaves `args` for the real
    // formatting.
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(needed), '\0');
    // The extra byte is the terminating zero, which falls on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::filesystem::path RotatedPath(const std::filesystem::path& path)
{
    const CZM_DateTime now;
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "_%d-%d-%d-%d-%d-%d", now.GetYear(), now.GetMonth(), now.GetDay(),
                  now.GetHour(), now.GetMinute(), now.GetSecond());
    std::filesystem::path rotated = path;
    rotated.replace_filename(path.stem().string() + stamp + path.extension().string());
    return rotated;
}

bool WriteAll(int fd, std::string_view bytes)
{
    // A write may take only part of the bytes; the loop goes on with the rest and repeats a call
    // that a signal interrupted.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool CZM_DebugLog::Open(const std::filesystem::path& path, bool create)
{
    // Queued text and the timer are kept, so lines queued earlier go to the newly bound file.
    path_ = path;
    createPending_ = false;
    rotated_ = false;
    rotationRequested_ = false;
    return !create || CZM_SafeFileWriter::WriteWholeFile(path_, "");
}

void CZM_DebugLog::SetFile(const std::filesystem::path& path)
{
    path_ = path;
    rotated_ = false;
    rotationRequested_ = false;
    createPending_ = true;
}

void CZM_DebugLog::RequestRotation()
{
    if (!rotated_) {
        rotationRequested_ = true;
    }
}

void CZM_DebugLog::PrepareFile()
{
    // Cleared as it is read, so creation is tried once, not before each line.
    bool create = std::exchange(createPending_, false);
    if (rotationRequested_) {
        rotated_ = true;
        rotationRequested_ = false;
        const std::filesystem::path rotated = RotatedPath(path_);
        std::error_code error;
        if (std::filesystem::exists(path_, error)) {
            // A rename within the folder moves the old lines whole; nothing is left to create.
            std::filesystem::rename(path_, rotated, error);
            // This also cancels the creation SetFile asked for: the renamed file keeps its lines
            // and new ones follow them.
            create = false;
        } else {
            create = true;
        }
        path_ = rotated;
    }
    if (create) {
        (void)CZM_SafeFileWriter::WriteWholeFile(path_, "");
    }
}

void CZM_DebugLog::WriteLine(const std::string& line)
{
    PrepareFile();
    // No O_CREAT: a log whose file is gone stays off, even if the file vanished a moment ago.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Taken only once the file is open. While the log is off, queued lines wait here for the first
    // line that can be written.
    std::string bytes = std::move(pending_);
    pending_.clear();
    bytes += line;
    bytes += '\n';
    (void)WriteAll(fd, bytes);
    ::close(fd);
}

void CZM_DebugLog::Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = FormatArguments(format, args);
    va_end(args);
    WriteLine(line);
}

void CZM_DebugLog::Queue(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    pending_ += FormatArguments(format, args);
    va_end(args);
    pending_ += '\n';
}

void CZM_DebugLog::StartTimer()
{
    timerStart_ = std::chrono::steady_clock::now();
}

void CZM_DebugLog::LogElapsed(bool restart)
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - timerStart_).count();
    Log("%f sec\n", seconds);
    if (restart) {
        // Restarts from the moment measured, so the time spent writing the line counts towards the
        // next interval.
        timerStart_ = now;
    }
}
