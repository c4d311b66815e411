// ZipWriter: writes a classic single-disk ZIP archive (no ZIP64, no comments) that any unzip tool
// reads. Files are added one by one under plain names, deflated at level 8 unless their name
// shows they are compressed already; each entry carries its Unix times in an extended-timestamp
// field. The archive goes through CZM_SafeFileWriter: until Close succeeds an older file of the
// same name stays untouched, and a failed archive never replaces it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Result of each archive operation; the last one of the calling thread is kept as well.
enum class ZipResult : std::uint32_t {
    Ok = 0x00000000,
    NoFile = 0x00000200,  // a file could not be created, opened or examined
    WriteFailed = 0x00000400,  // a header, the data or the central directory could not be written
    BadArgs = 0x00010000,  // no archive, no source or no name
    AlreadyFailed = 0x00040000,  // an earlier output failure: nothing more can be added
    Ended = 0x00050000,  // the archive is closed
};

/// The result of the last create, add or close on this thread.
ZipResult ZipLastResult();

/// What an entry records of its source file.
struct ZipFileInfo {
    std::uint32_t externalAttributes = 0;  // mode << 16, 0x10 for a folder, 0x01 when read-only
    std::uint64_t size = 0;
    std::int64_t accessTime = 0;  // Unix times, seconds
    std::int64_t modificationTime = 0;
    std::int64_t changeTime = 0;
    std::uint32_t dosDateTime = 0;  // date << 16 | time, from the UTC modification time
};

class ZipWriter {
public:
    /// Starts an archive at the path; null (and ZipResult::NoFile) when it cannot be created.
    static std::unique_ptr<ZipWriter> Create(const std::filesystem::path& archive);
    /// Discards an archive that was never closed; an older file at its path stays.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    /// Adds a file under the name (backslashes become slashes; cut to 1023 bytes on a character
    /// boundary). A source that cannot be read gives NoFile and leaves the archive usable.
    ZipResult Add(std::string_view name, const std::filesystem::path& source);
    /// Adds a folder entry (a trailing slash is added to the name when missing).
    ZipResult AddFolder(std::string_view name);
    /// Writes the central directory and puts the archive in place. Ok only when the whole
    /// archive reached the disk.
    ZipResult Close();

private:
    struct Output;
    explicit ZipWriter(std::unique_ptr<Output> output);
    ZipResult Finish(ZipResult result);
    ZipResult AddEntry(const std::string& name, const ZipFileInfo& info, bool folder, std::FILE* source);

    std::unique_ptr<Output> output_;
    void* zip_ = nullptr;  // minizip's handle, owned
    bool closed_ = false;
};

/// Creates an archive at the path, ready for files.
std::unique_ptr<ZipWriter> ZipCreateArchive(const std::filesystem::path& archive);
/// Adds one file; BadArgs without an archive.
ZipResult ZipAddFile(ZipWriter* archive, std::string_view name, const std::filesystem::path& source);
/// Closes and frees the archive; BadArgs without one.
ZipResult ZipCloseArchive(std::unique_ptr<ZipWriter> archive);

/// The attributes, size and times of a file as an entry records them; nothing when it cannot be
/// examined.
std::optional<ZipFileInfo> GetZipFileInfo(const std::filesystem::path& file);
/// The DOS date (high half) and time (low half) of a Unix time, taken in UTC.
std::uint32_t ZipDosDateTime(std::int64_t unixTime);
/// Whether a file of that name is stored rather than deflated: its text from the last "." is
/// one of .Z .zip .zoo .arc .lzh .arj .gz .tgz, in any letter case.
bool HasStoredSuffix(std::string_view name);
/// The CRC-32 of ZIP, continued over the bytes.
std::uint32_t ZipCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);
