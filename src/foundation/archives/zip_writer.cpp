/*
 * Builds a ZIP archive with minizip, whose output is redirected through the Output callbacks into
 * a CZM_SafeFileWriter. Create opens the writer first and then minizip on top of it; Add and
 * AddFolder check their input and hand over to AddEntry; Close lets minizip write the directory
 * and only then commits the file. Output::failed is shared by the callbacks and the writer: once
 * set it stays set, further entries are refused and Close discards the archive. The operations
 * that return a ZipResult pass it through Record, which also keeps it for the calling thread.
 */
#include "foundation/archives/zip_writer.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// One value per thread, so archives written on different threads do not overwrite each other's
// result.
thread_local ZipResult t_lastResult = ZipResult::Ok;

constexpr std::uint16_t kVersionMadeBy = 0x0B17;
constexpr std::uint32_t kFolderAttributes = 0x41C00010;  // mode 040700 and the folder bit
// Includes the slash that ends a folder name.
constexpr std::size_t kMaxNameBytes = 1023;
constexpr std::size_t kTransferSize = 16384;
constexpr int kDeflateLevel = 8;

ZipResult Record(ZipResult result)
{
    t_lastResult = result;
    return result;
}

// Appends the low bytes of the value, lowest first: 0x5455 in two bytes becomes 0x55, 0x54.
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

/// The extended-timestamp field: local form with all three times, central form with the
/// modification time only.
std::string TimestampField(const ZipFileInfo& info, bool local)
{
    std::string field;
    PutLittleEndian(field, 0x5455, 2);
    // The length counts what follows it: one flag byte and three 4-byte times make 13, one flag
    // byte and one time make 5.
    PutLittleEndian(field, local ? 13 : 5, 2);
    // The flags tell which times the local field holds, so the central form keeps all three bits
    // although only one time follows.
    field += static_cast<char>(7);
    PutLittleEndian(field, static_cast<std::uint32_t>(info.modificationTime), 4);
    if (local) {
        PutLittleEndian(field, static_cast<std::uint32_t>(info.accessTime), 4);
        PutLittleEndian(field, static_cast<std::uint32_t>(info.changeTime), 4);
    }
    return field;
}

/// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string_view CutOnCharacter(std::string_view text, std::size_t max)
{
    if (text.size() <= max) {
        return text;
    }
    std::size_t end = max;
    // text[end] is the first byte dropped; while it is a continuation byte the cut lies inside a
    // character. With the three bytes 61 C3 A9 and max 2, text[2] is A9, so end drops to 1 and
    // only 61 is left.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// A folder gives up one byte before the cut, so the added slash still fits the limit. Replacing
// backslashes after the cut keeps the length and cannot damage UTF-8, whose multi-byte characters
// hold no such byte. The folder name a\b becomes a/b/.
std::string EntryName(std::string_view name, bool folder)
{
    std::string result(CutOnCharacter(name, kMaxNameBytes - (folder ? 1 : 0)));
    std::replace(result.begin(), result.end(), '\\', '/');
    if (folder && (result.empty() || result.back() != '/')) {
        result += '/';
    }
    return result;
}

// Stands in for GetZipFileInfo where an entry has no source file. The clock is read once, so all
// the times agree; the attributes are left to the caller.
ZipFileInfo InfoOfNow()
{
    const std::int64_t now = std::time(nullptr);
    ZipFileInfo info;
    info.accessTime = info.modificationTime = info.changeTime = now;
    info.dosDateTime = ZipDosDateTime(now);
    return info;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// The archive's bytes on their way to the disk: minizip writes through these callbacks and
// rewrites each local header once the entry's sizes are known.
struct ZipWriter::Output {
    explicit Output(const fs::path& target)
        : writer(target)
    { }

    CZM_SafeFileWriter writer;
    // Where minizip's next write goes; it falls below the writer's size while a header is being
    // rewritten.
    std::uint64_t position = 0;
    // Nothing resets this, since a lost write leaves a hole that later writes cannot mend.
    bool failed = false;

    // The opaque pointer is the Output itself and becomes the stream, which is why the other
    // callbacks can cast the stream back to Output.
    static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
    static uLong Read(voidpf, voidpf, void*, uLong) { return 0; }
    static uLong Write(voidpf, voidpf stream, const void* bytes, uLong size)
    {
        auto& out = *static_cast<Output*>(stream);
        const std::string_view data(static_cast<const char*>(bytes), size);
        // At the end the data is appended, anywhere else it replaces bytes already written. With
        // 500 bytes written and position 14, the write goes to offset 14.
        const bool ok = out.position == out.writer.Size() ? out.writer.Write(data)
                                                          : out.writer.WriteAt(out.position, data);
        if (!ok) {
            out.failed = true;
            return 0;
        }
        out.position += size;
        return size;
    }
    static ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<Output*>(stream)->position; }
    static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
    {
        auto& out = *static_cast<Output*>(stream);
        const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
            : origin == ZLIB_FILEFUNC_SEEK_CUR                      ? out.position
                                                                    : out.writer.Size();
        // Only offsets up to the present end are accepted, so the archive cannot get a gap of
        // unwritten bytes.
        if (base + offset > out.writer.Size()) {
            out.failed = true;
            return -1;
        }
        out.position = base + offset;
        return 0;
    }
    // The writer stays open here, because whether to commit or discard is decided after zipClose
    // has returned.
    static int Close(voidpf, voidpf) { return 0; }
    static int Error(voidpf, voidpf stream) { return static_cast<Output*>(stream)->failed ? 1 : 0; }
};

ZipResult ZipLastResult()
{
    return t_lastResult;
}

std::unique_ptr<ZipWriter> ZipWriter::Create(const fs::path& archive)
{
    auto output = std::make_unique<Output>(archive);
    if (!output->writer.Open()) {
        Record(ZipResult::NoFile);
        return nullptr;
    }
    zlib_filefunc64_def functions {};
    functions.zopen64_file = &Output::Open;
    functions.zread_file = &Output::Read;
    functions.zwrite_file = &Output::Write;
    functions.ztell64_file = &Output::Tell;
    functions.zseek64_file = &Output::Seek;
    functions.zclose_file = &Output::Close;
    functions.zerror_file = &Output::Error;
    // A raw pointer to the heap object: moving the unique_ptr into the ZipWriter below does not
    // change its address.
    functions.opaque = output.get();
    zipFile zip = zipOpen2_64(archive.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr) {
        Record(ZipResult::NoFile);
        return nullptr;
    }
    std::unique_ptr<ZipWriter> writer(new ZipWriter(std::move(output)));
    writer->zip_ = zip;
    Record(ZipResult::Ok);
    return writer;
}

ZipWriter::ZipWriter(std::unique_ptr<Output> output)
    : output_(std::move(output))
{ }

// zipClose may still write through the callbacks, so it must run while output_ is alive. Discard
// is also reached after a successful Close and therefore has to leave a committed archive in
// place.
ZipWriter::~ZipWriter()
{
    if (zip_ != nullptr) {
        zipClose(zip_, nullptr);  // frees minizip's state; the bytes are discarded below
    }
    output_->writer.Discard();
}

// Everything that can be wrong with the name or the source is checked before minizip is touched,
// so these refusals leave failed unset and the next file can be added.
ZipResult ZipWriter::Add(std::string_view name, const fs::path& source)
{
    if (closed_) {
        return Record(ZipResult::Ended);
    }
    if (output_->failed) {
        return Record(ZipResult::AlreadyFailed);
    }
    // The name reaches minizip as a C string, which an embedded zero byte would cut short.
    if (name.empty() || name.find('\0') != std::string_view::npos || source.empty()) {
        return Record(ZipResult::BadArgs);
    }
    const std::optional<ZipFileInfo> info = GetZipFileInfo(source);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(source.c_str(), "rb"));
    // The folder bit is tested as well because on Linux fopen can open a folder for reading.
    if (!info || !file || (info->externalAttributes & 0x10) != 0) {
        return Record(ZipResult::NoFile);
    }
    if (info->size >= 0xFFFFFFFFULL) {
        return Record(ZipResult::BadArgs);  // classic archives hold 32-bit sizes
    }
    return Record(AddEntry(EntryName(name, false), *info, false, file.get()));
}

ZipResult ZipWriter::AddFolder(std::string_view name)
{
    if (closed_) {
        return Record(ZipResult::Ended);
    }
    if (output_->failed) {
        return Record(ZipResult::AlreadyFailed);
    }
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return Record(ZipResult::BadArgs);
    }
    ZipFileInfo info = InfoOfNow();
    info.externalAttributes = kFolderAttributes;
    return Record(AddEntry(EntryName(name, true), info, true, nullptr));
}

ZipResult ZipWriter::AddEntry(const std::string& name, const ZipFileInfo& info, bool folder,
                              std::FILE* source)
{
    const bool stored = folder || HasStoredSuffix(name);
    const std::string localExtra = TimestampField(info, true);
    const std::string centralExtra = TimestampField(info, false);
    zip_fileinfo entry {};
    // minizip takes this value only when it is not zero and otherwise builds a date from its other
    // fields; ZipDosDateTime gives at least the 1980 date.
    entry.dosDate = info.dosDateTime;
    entry.internal_fa = 0;
    entry.external_fa = info.externalAttributes;
    // Negative window bits make zlib write raw deflate data without its own header, as ZIP
    // requires. Method and level are both 0 for a stored entry, and the last argument turns ZIP64
    // off.
    const int opened = zipOpenNewFileInZip4_64(
        zip_, name.c_str(), &entry, localExtra.data(), static_cast<uInt>(localExtra.size()),
        centralExtra.data(), static_cast<uInt>(centralExtra.size()), nullptr, stored ? 0 : Z_DEFLATED,
        stored ? 0 : kDeflateLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
        kVersionMadeBy, 0, 0);
    // Part of the header may be written already, so the whole archive is given up and not just
    // this entry.
    if (opened != ZIP_OK) {
        output_->failed = true;
        return ZipResult::WriteFailed;
    }
    bool ok = true;
    if (source != nullptr) {
        char buffer[kTransferSize];
        for (;;) {
            const std::size_t count = std::fread(buffer, 1, sizeof buffer, source);
            if (count > 0 && zipWriteInFileInZip(zip_, buffer, static_cast<unsigned>(count)) != ZIP_OK) {
                ok = false;
                break;
            }
            // A short read means the end or an error, and ferror tells which. A file of exactly
            // 16384 bytes takes a second read, which returns 0 and ends the loop.
            if (count < sizeof buffer) {
                ok = std::ferror(source) == 0;
                break;
            }
        }
    }
    // The call stands before "&& ok" so that the entry is closed even when its data failed.
    ok = zipCloseFileInZip(zip_) == ZIP_OK && ok;
    if (!ok) {
        // The entry is in the archive by now, short of its data: the archive cannot be kept.
        output_->failed = true;
        return ZipResult::WriteFailed;
    }
    return output_->failed ? ZipResult::WriteFailed : ZipResult::Ok;
}

ZipResult ZipWriter::Close()
{
    if (closed_) {
        return Record(ZipResult::Ended);
    }
    // Set before the outcome is known: a failed Close cannot be repeated, and Add then returns
    // Ended.
    closed_ = true;
    const int closed = zipClose(zip_, nullptr);
    // zipClose has freed the handle; the destructor must not close it again.
    zip_ = nullptr;
    // Commit comes last, so it runs only when minizip finished and no write was lost.
    if (closed != ZIP_OK || output_->failed || !output_->writer.Commit()) {
        output_->writer.Discard();
        return Record(ZipResult::WriteFailed);
    }
    return Record(ZipResult::Ok);
}

std::unique_ptr<ZipWriter> ZipCreateArchive(const fs::path& archive)
{
    return ZipWriter::Create(archive);
}

ZipResult ZipAddFile(ZipWriter* archive, std::string_view name, const fs::path& source)
{
    return archive != nullptr ? archive->Add(name, source) : Record(ZipResult::BadArgs);
}

// Takes the writer over, so it is destroyed on return whatever the result.
ZipResult ZipCloseArchive(std::unique_ptr<ZipWriter> archive)
{
    return archive != nullptr ? archive->Close() : Record(ZipResult::BadArgs);
}

std::optional<ZipFileInfo> GetZipFileInfo(const fs::path& file)
{
    struct stat status { };
    // stat follows symbolic links, so a link is described by its target.
    if (::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    ZipFileInfo info;
    info.externalAttributes = static_cast<std::uint32_t>(status.st_mode) << 16;
    if (S_ISDIR(status.st_mode)) {
        info.externalAttributes |= 0x10;
    }
    // Only the owner's write permission counts: a regular file of mode 0444 gets 0x81240001.
    if ((status.st_mode & S_IWUSR) == 0) {
        info.externalAttributes |= 0x01;
    }
    info.size = static_cast<std::uint64_t>(status.st_size);
    info.accessTime = status.st_atime;
    info.modificationTime = status.st_mtime;
    info.changeTime = status.st_ctime;
    info.dosDateTime = ZipDosDateTime(status.st_mtime);
    return info;
}

// Packs year since 1980, month and day, then hour, minute and half the seconds, so odd seconds
// round down. 5 March 2024, 10:20:31 gives date 0x5865 and time 0x528F, together 0x5865528F.
std::uint32_t ZipDosDateTime(std::int64_t unixTime)
{
    const std::time_t time = static_cast<std::time_t>(unixTime);
    struct tm utc { };
    if (gmtime_r(&time, &utc) == nullptr || utc.tm_year < 80) {
        return (1U << 5 | 1U) << 16;  // 1 January 1980, the earliest DOS date
    }
    const auto date
        = static_cast<std::uint32_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
    const auto clock = static_cast<std::uint32_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
    return date << 16 | clock;
}

bool HasStoredSuffix(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view suffix = name.substr(dot);
    for (const std::string_view stored : {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"}) {
        // The sizes are compared first because std::equal would read past the end of a shorter
        // stored suffix.
        if (suffix.size() == stored.size()
            && std::equal(suffix.begin(), suffix.end(), stored.begin(), [](char a, char b) {
                   return AsciiToLower(static_cast<unsigned char>(a))
                       == AsciiToLower(static_cast<unsigned char>(b));
               })) {
            return true;
        }
    }
    return false;
}

std::uint32_t ZipCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes)
{
    // For a null pointer zlib returns its starting value instead of crc, so an empty span would
    // lose the sum so far.
    if (bytes.empty()) {
        return crc;
    }
    return static_cast<std::uint32_t>(::crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}
