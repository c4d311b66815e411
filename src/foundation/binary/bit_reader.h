// CZM_BitReader: the cursor over which the program reads its own binary formats (design-file
// tags, object records, project previews, cutting-machine files): bits, bytes, blocks and
// length-prefixed strings, from a memory block, a file or a caller's stream. Multi-byte numbers
// are read by a subclass that fixes their byte order; CZM_BitReaderLittleEndian is the one used.
//
// A file is loaded whole or in chunks of 10240 bytes appended to one buffer as reads need them.
// The buffer keeps every byte read so far, so Seek may go back anywhere.
//
// Reads never fail loudly: past the end, numbers read as 0 without moving, and blocks and
// strings come back short.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "foundation/files/file_path.h"

class CZM_String;

/// Loader flags, combinable.
enum class CZM_BitReaderFlags : std::uint32_t {
    None = 0,
    CopyBuffer = 1,  // SetBuffer copies the caller's bytes instead of reading them in place
    WholeFile = 2,  // OpenFile and OpenStream read everything at once instead of one chunk
    BorrowBuffer = 4,  // SetBuffer reads the caller's bytes in place; they must outlive the reader
};

constexpr CZM_BitReaderFlags operator|(CZM_BitReaderFlags a, CZM_BitReaderFlags b)
{
    return static_cast<CZM_BitReaderFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(CZM_BitReaderFlags flags, CZM_BitReaderFlags flag)
{
    return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

class CZM_BitReader {
public:
    static constexpr std::size_t kChunkSize = 10240;

    CZM_BitReader() = default;
    virtual ~CZM_BitReader();
    CZM_BitReader(const CZM_BitReader&) = delete;
    CZM_BitReader& operator=(const CZM_BitReader&) = delete;

    /// Opens a file for reading: whole with WholeFile, else its first chunk, the file staying
    /// open for later refills. False when it cannot be opened.
    [[nodiscard]] bool OpenFile(const std::filesystem::path& path, CZM_BitReaderFlags flags);
    /// Reads from a caller's stream, which stays the caller's, up to length bytes in all. False
    /// for a null stream.
    [[nodiscard]] bool OpenStream(std::FILE* stream, std::size_t length, CZM_BitReaderFlags flags);
    /// Reads a memory block: copied with CopyBuffer, else read in place (the caller keeps it
    /// alive).
    bool SetBuffer(std::span<const std::uint8_t> data, CZM_BitReaderFlags flags);
    /// Reads a block that the reader takes over.
    bool SetBuffer(std::vector<std::uint8_t> data);
    /// Appends bytes behind the loaded ones, keeping the position. Always true.
    bool AppendBuffer(std::span<const std::uint8_t> data);

    /// The next byte, 0 past the end.
    std::uint8_t ReadUInt8();
    /// The next whole byte without moving (the one after a partly read byte); 0 past the end.
    std::uint8_t PeekUInt8();
    /// The next count bits (1 to 32), taken from the most significant bit of each byte down;
    /// sign-extended from the top bit when isSigned. Bits past the end of the data read as 0.
    std::int64_t ReadBits(unsigned count, bool isSigned);
    virtual std::uint32_t ReadUInt32() = 0;
    virtual std::uint16_t ReadUInt16() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    /// Up to length bytes, fewer when the data ends first.
    std::vector<std::uint8_t> ReadBlock(std::size_t length);
    /// A text with a 2-byte (ReadString16) or 1-byte (ReadString8) length prefix; a text cut off
    /// by the end of the data ends there. Returns the prefix.
    std::uint16_t ReadString16(CZM_String& out);
    std::uint8_t ReadString8(CZM_String& out);

    /// Moves to an absolute byte position, loading from the file when needed; false, without
    /// moving, when the data cannot reach it. The end of the data itself is a valid position.
    [[nodiscard]] bool Seek(std::size_t target);
    [[nodiscard]] bool Skip(std::size_t count) { return Seek(position_ + count); }
    /// Moves on to the next byte boundary.
    void AlignToByte();

    /// Hands the loaded bytes to the caller and empties the reader.
    std::vector<std::uint8_t> DetachData();
    /// Lets go of the file (closing it when the reader opened it); loaded bytes stay readable.
    void CloseFile();
    /// Appends up to one chunk (RefillChunk) or count bytes (RefillBytes) from the file; returns
    /// the number added, 0 without a file or at its end.
    std::size_t RefillChunk() { return RefillBytes(kChunkSize); }
    std::size_t RefillBytes(std::size_t count);

    std::size_t GetLength() const { return view_.size(); }
    std::size_t GetRemaining() const { return view_.size() - position_; }
    std::size_t GetPosition() const { return position_; }

protected:
    /// Aligns, then makes count bytes available at the position, refilling once from the file;
    /// false when they are not there. Multi-byte reads use it.
    bool Require(std::size_t count);
    const std::uint8_t* Cursor() const { return view_.data() + position_; }
    void Advance(std::size_t count) { position_ += count; }

private:
    void ResetForLoad();
    /// Moves borrowed bytes into the reader's own buffer before it grows.
    void MakeOwned();
    std::FILE* File() const { return ownedFile_ ? ownedFile_.get() : borrowedFile_; }
    bool CanRefill() const { return fileSize_ != 0 && File() != nullptr; }

    std::vector<std::uint8_t> buffer_;  // the loaded bytes when the reader owns them
    std::span<const std::uint8_t> view_;  // the loaded bytes: buffer_ or a borrowed block
    CZM_UniqueFile ownedFile_;
    std::FILE* borrowedFile_ = nullptr;
    std::size_t position_ = 0;
    unsigned bitOffset_ = 0;  // bits of the byte at position_ already read, 0 to 8
    std::size_t fileSize_ = 0;  // bytes the file can supply in all; 0: nothing to refill from
};
