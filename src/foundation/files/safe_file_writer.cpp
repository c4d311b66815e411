#include "foundation/files/safe_file_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

bool WriteAll(int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

CZM_SafeFileWriter::CZM_SafeFileWriter(std::filesystem::path target, mode_t newFileMode)
    : target_(std::move(target))
    , newFileMode_(newFileMode)
{ }

CZM_SafeFileWriter::~CZM_SafeFileWriter()
{
    Discard();
}

bool CZM_SafeFileWriter::Open()
{
    Discard();
    error_ = 0;
    if (target_.empty() || !target_.has_filename()) {
        Fail(EINVAL);
        return false;
    }
    std::error_code ignored;
    if (std::filesystem::is_symlink(target_, ignored)) {
        // Replace the file the link names, not the link itself.
        std::filesystem::path real = std::filesystem::weakly_canonical(target_, ignored);
        if (!ignored) {
            target_ = std::move(real);
        }
    }
    std::string pattern = target_.parent_path() / ("." + target_.filename().string() + ".saving-XXXXXX");
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    sidePath_ = pattern;
    size_ = 0;

    struct stat existing { };
    mode_t mode = 0;
    if (::stat(target_.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = newFileMode_ & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool CZM_SafeFileWriter::Write(std::span<const std::byte> bytes)
{
    return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CZM_SafeFileWriter::Write(std::string_view bytes)
{
    if (fd_ < 0 || error_ != 0) {
        if (error_ == 0) {
            error_ = EBADF;
        }
        return false;
    }
    if (buffer_.size() + bytes.size() > kBufferSize && !FlushBuffer()) {
        return false;
    }
    size_ += bytes.size();
    if (bytes.size() >= kBufferSize) {
        if (!WriteAll(fd_, bytes.data(), bytes.size(), error_)) {
            return false;
        }
    } else {
        buffer_.append(bytes);
    }
    return true;
}

bool CZM_SafeFileWriter::WriteAt(std::uint64_t offset, std::string_view bytes)
{
    if (fd_ < 0 || error_ != 0 || offset > size_ || bytes.size() > size_ - offset) {
        Fail(fd_ < 0 ? EBADF : EINVAL);
        return false;
    }
    if (!FlushBuffer()) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool CZM_SafeFileWriter::FlushBuffer()
{
    const bool ok = WriteAll(fd_, buffer_.data(), buffer_.size(), error_);
    buffer_.clear();
    return ok;
}

bool CZM_SafeFileWriter::Commit()
{
    if (fd_ < 0 || error_ != 0) {
        if (error_ == 0) {
            error_ = EBADF;
        }
        Discard();
        return false;
    }
    bool ok = FlushBuffer();
    if (ok && ::fsync(fd_) != 0) {
        Fail(errno);
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd_ = -1;
    if (ok && ::rename(sidePath_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(sidePath_.c_str());
        sidePath_.clear();
        return false;
    }
    sidePath_.clear();
    SyncFolder(target_.parent_path());
    return true;
}

void CZM_SafeFileWriter::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!sidePath_.empty()) {
        ::unlink(sidePath_.c_str());
        sidePath_.clear();
    }
    buffer_.clear();
}

void CZM_SafeFileWriter::Fail(int error)
{
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
    }
}

bool CZM_SafeFileWriter::WriteWholeFile(const std::filesystem::path& target, std::string_view bytes,
                                        mode_t newFileMode)
{
    CZM_SafeFileWriter writer(target, newFileMode);
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}
