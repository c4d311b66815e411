#include "exchange/pdf/pdf_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

/// A file is read from disk in pieces of this size, as the library and the decoders ask on.
constexpr std::size_t kPiece = 64 * 1024;

/// Where a seek from `position` lands among `size` bytes; -1 outside them.
std::streambuf::off_type SeekTarget(std::streambuf::off_type position, std::streambuf::off_type size,
                                    std::streambuf::off_type offset, std::ios_base::seekdir from)
{
    const std::streambuf::off_type base = from == std::ios_base::beg ? 0
        : from == std::ios_base::cur                                 ? position
                                                                     : size;
    const std::streambuf::off_type to = base + offset;
    return to < 0 || to > size ? -1 : to;
}

/// Bytes held in memory, read where they lie: the library reads its objects as they are first
/// asked for, so a copy of its own would stay beside the bytes for as long as the document is open.
class MemoryBuffer final : public std::streambuf {
public:
    explicit MemoryBuffer(std::span<const std::uint8_t> bytes)
    {
        // The get area is only read: nothing puts back a character other than the one read.
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override
    {
        const off_type to = SeekTarget(gptr() - eback(), egptr() - eback(), offset, from);
        if ((which & std::ios_base::in) == 0 || to < 0)
            return pos_type(off_type(-1));
        setg(eback(), eback() + to, egptr());
        return pos_type(to);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

/// A file on disk read a piece at a time: the get area holds the piece that begins at `start_`.
class FileBuffer final : public std::streambuf {
public:
    explicit FileBuffer(CZM_PdfSource source)
        : source_(std::move(source))
    { }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        start_ += static_cast<std::uint64_t>(egptr() - eback());
        const std::span<const std::uint8_t> piece = source_.Read(start_, kPiece, buffer_);
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(piece.data()));
        setg(begin, begin, begin + piece.size());
        return piece.empty() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override
    {
        const auto position = static_cast<off_type>(start_) + (gptr() - eback());
        const off_type to = SeekTarget(position, static_cast<off_type>(source_.Size()), offset, from);
        if ((which & std::ios_base::in) == 0 || to < 0)
            return pos_type(off_type(-1));
        const auto start = static_cast<off_type>(start_);
        if (to >= start && to <= start + (egptr() - eback())) {
            setg(eback(), eback() + (to - start), egptr());
        } else {
            start_ = static_cast<std::uint64_t>(to);
            setg(nullptr, nullptr, nullptr);
        }
        return pos_type(to);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    CZM_PdfSource source_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
};

}  // namespace

struct CZM_PdfSource::OpenHandle {
    int fd = -1;
    struct stat opened { };

    ~OpenHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

CZM_PdfSource::CZM_PdfSource(std::span<const std::uint8_t> bytes)
    : bytes_(bytes)
    , size_(bytes.size())
{ }

std::optional<CZM_PdfSource> CZM_PdfSource::OpenFile(const std::filesystem::path& path)
{
    auto handle = std::make_shared<OpenHandle>();
    // Without blocking, a pipe's open does not wait for a writer; it is refused below.
    handle->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle->fd < 0 || ::fstat(handle->fd, &handle->opened) != 0 || !S_ISREG(handle->opened.st_mode))
        return std::nullopt;
    CZM_PdfSource source;
    source.size_ = static_cast<std::uint64_t>(handle->opened.st_size);
    source.file_ = std::move(handle);
    return source;
}

bool CZM_PdfSource::Unchanged() const
{
    if (!file_)
        return true;
    struct stat now { };
    return ::fstat(file_->fd, &now) == 0 && now.st_size == file_->opened.st_size
        && now.st_mtim.tv_sec == file_->opened.st_mtim.tv_sec
        && now.st_mtim.tv_nsec == file_->opened.st_mtim.tv_nsec;
}

std::span<const std::uint8_t> CZM_PdfSource::Read(std::uint64_t offset, std::size_t count,
                                                  std::vector<std::uint8_t>& buffer) const
{
    if (offset >= size_)
        return {};
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (!file_)
        return bytes_.subspan(static_cast<std::size_t>(offset), n);
    buffer.resize(n);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t read
            = ::pread(file_->fd, buffer.data() + got, n - got, static_cast<off_t>(start_ + offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;  // cut short since it was opened, or unreadable
        got += static_cast<std::size_t>(read);
    }
    buffer.resize(got);
    return buffer;
}

CZM_PdfSource CZM_PdfSource::Part(std::uint64_t offset, std::uint64_t count) const
{
    CZM_PdfSource part;
    if (offset >= size_)
        return part;
    part.size_ = std::min(count, size_ - offset);
    if (file_) {
        part.file_ = file_;
        part.start_ = start_ + offset;
    } else {
        part.bytes_ = bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(part.size_));
    }
    return part;
}

std::unique_ptr<std::streambuf> CZM_PdfSource::StreamBuffer() const
{
    if (file_)
        return std::make_unique<FileBuffer>(*this);
    return std::make_unique<MemoryBuffer>(bytes_);
}

std::string_view CZM_PdfSourceReader::Peek()
{
    if (piece_.empty()) {
        piece_ = source_.Read(at_, source_.InMemory().empty() ? kPiece : source_.Size(), buffer_);
        at_ += piece_.size();
    }
    return {reinterpret_cast<const char*>(piece_.data()), piece_.size()};
}

void CZM_PdfSourceReader::Skip(std::size_t count)
{
    piece_ = piece_.subspan(std::min(count, piece_.size()));
}
