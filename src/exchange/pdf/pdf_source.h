// CZM_PdfSource: the bytes of a PDF file, or of a part of one, as the importer and the PDF library
// read them. Bytes handed over in memory are read where they lie. A file on disk is read through
// one open handle as its parts are asked for, so that the file is never held whole beside what is
// made of it: a page whose plain content runs to tens of megabytes is read a piece at a time.
// Copies share the handle, which closes with the last of them.
#pragma once

#include "exchange/stream_decoders.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

class CZM_PdfSource {
public:
    /// No bytes at all.
    CZM_PdfSource() = default;
    /// Bytes held elsewhere, which outlive the source and every copy of it.
    explicit CZM_PdfSource(std::span<const std::uint8_t> bytes);

    /// The regular file at `path`, open for reading, at its size now; nothing when it cannot be
    /// opened or is no regular file. Opening never waits on a pipe or a device.
    [[nodiscard]] static std::optional<CZM_PdfSource> OpenFile(const std::filesystem::path& path);

    std::uint64_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    /// The bytes where memory holds them; empty for a file read from disk.
    std::span<const std::uint8_t> InMemory() const { return bytes_; }
    /// Whether a file read from disk still has the size and time of change it had when it was
    /// opened; always true for bytes in memory.
    [[nodiscard]] bool Unchanged() const;

    /// Up to `count` bytes from `offset`, fewer at the end: in memory, where they lie; from disk,
    /// read into `buffer`. Fewer than there are, or none, when the file was cut short after it was
    /// opened.
    std::span<const std::uint8_t> Read(std::uint64_t offset, std::size_t count,
                                       std::vector<std::uint8_t>& buffer) const;
    /// The `count` bytes from `offset` (fewer at the end) as a source of their own.
    CZM_PdfSource Part(std::uint64_t offset, std::uint64_t count) const;

    /// A read-only stream buffer over the bytes, which can seek, for the PDF library.
    std::unique_ptr<std::streambuf> StreamBuffer() const;

private:
    struct OpenHandle;

    std::span<const std::uint8_t> bytes_;
    std::shared_ptr<const OpenHandle> file_;
    std::uint64_t start_ = 0;  // of a file's part, where it begins in the file
    std::uint64_t size_ = 0;
};

/// The bytes of a source from its start, a piece at a time (all at once where memory holds them),
/// for the stream decoders.
class CZM_PdfSourceReader final : public CZM_ByteSource {
public:
    explicit CZM_PdfSourceReader(CZM_PdfSource source)
        : source_(std::move(source))
    { }

    /// The bytes from where the reading stands, empty only at the end; valid until the next call.
    std::string_view Peek() override;
    /// Passes over `count` bytes of what Peek gave.
    void Skip(std::size_t count) override;

private:
    CZM_PdfSource source_;
    std::uint64_t at_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::span<const std::uint8_t> piece_;
};
