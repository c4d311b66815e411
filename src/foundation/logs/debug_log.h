// CZM_DebugLog: a plain-text diagnostic log bound to one file, one line per call.
//
// Logging is switched on by the file's existence: a log opened on a path writes only while its file
// exists, so a user turns it on by creating the file and off by deleting it. A log bound with
// SetFile instead creates its file afresh at its first line and always writes. The file is never
// kept open between lines.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

class CZM_DebugLog {
public:
    CZM_DebugLog() = default;

    /// Binds the log to the path. With `create`, the file is made empty now (replacing an old one)
    /// and false returned when that fails; without, the log writes only if the file exists.
    bool Open(const std::filesystem::path& path, bool create);
    /// Binds the log to the path; its first line replaces the file with a fresh one.
    void SetFile(const std::filesystem::path& path);
    /// The next line first moves the existing file to a name stamped with the local date and time
    /// ("name_2026-1-5-9-30-0.txt") and goes on writing there. Once per Open or SetFile.
    void RequestRotation();

    /// Writes the queued text and then one line. Silent about every failure.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Queues one line, written before the next line that is logged.
    void Queue(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void StartTimer();
    /// Logs the seconds since StartTimer ("1.500000 sec") followed by an empty line; with
    /// `restart`, the timer then starts again.
    void LogElapsed(bool restart);

    const std::filesystem::path& GetPath() const { return path_; }

private:
    void PrepareFile();
    void WriteLine(const std::string& line);

    std::filesystem::path path_;
    bool createPending_ = false;
    bool rotated_ = false;
    bool rotationRequested_ = false;
    std::chrono::steady_clock::time_point timerStart_ {};
    std::string pending_;
};
