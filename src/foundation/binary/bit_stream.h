// CZM_BitStream: builds binary data in memory: bit fields packed from the most significant bit of
// each byte down, bytes, 16-, 32- and 64-bit values, length-prefixed UTF-8 texts, raw blocks and
// other streams. The program's formats use CZM_BitStreamLittleEndian; the base class, which
// writes reals high byte first, packs the one-bit rows of BMP files.
//
// Bits are held in a pending byte until a ninth bit or a byte-level write moves it into the byte
// vector; every typed write starts on a byte boundary. Call FlushBits (or GetBytes with flush)
// before taking the bytes when bits may be pending.
#pragma once

#include <cstdint>
#include <vector>

class CZM_String;

class CZM_BitStream {
public:
    CZM_BitStream() = default;
    virtual ~CZM_BitStream() = default;
    CZM_BitStream(const CZM_BitStream&) = default;
    CZM_BitStream& operator=(const CZM_BitStream&) = default;

    void WriteInt8(std::int8_t value);
    void WriteUInt8(std::uint8_t value);
    void WriteChar(char value);
    void WriteByte(std::uint8_t value);
    /// Integers, low byte first.
    void WriteInt16(std::int16_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteUInt16Ordered(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteUInt32Ordered(std::uint32_t value);
    /// The IEEE 754 pattern: high byte first here, low byte first in the little-endian stream.
    virtual void WriteFloat(float value);
    virtual void WriteDouble(double value);
    /// The same through the stream's own byte order, for callers holding a base reference.
    void WriteFloatValue(float value) { WriteFloat(value); }
    void WriteDoubleValue(double value) { WriteDouble(value); }

    /// The low count bits (1 to 32) of the value, most significant first; 0 or less writes
    /// nothing.
    void WriteBits(std::uint32_t value, int count);
    /// The low count bits (1 to 8) of the byte.
    void WriteBits8(std::uint8_t value, int count);
    /// Moves pending bits into the byte vector as one byte, its unwritten bits 0.
    void FlushBits();

    /// Appends bytes as they are, without flushing: with bits pending, the block lands in front
    /// of the pending byte.
    void WriteBlock(const std::uint8_t* bytes, std::size_t length);
    /// The text as valid UTF-8 (invalid sequences become U+FFFD) behind a 1-byte or 2-byte
    /// length. A text longer than 255 or 65535 bytes is cut at the last whole character that fits.
    void WriteString8(const CZM_String& text);
    void WriteString16(const CZM_String& text);

    /// All bits of the other stream, bit-exact behind this stream's own.
    void WriteStream(const CZM_BitStream& other);
    /// The first bitCount bits of the other stream.
    void WriteStreamBits(const CZM_BitStream& other, std::size_t bitCount);
    /// All bits of the other stream, by whole bytes when both are byte-aligned.
    void AppendStream(const CZM_BitStream& other);

    /// Flushes, then appends (size mod n) random bytes.
    void PadWithRandomBytes(std::size_t n);

    /// Complete bytes, plus one when bits are pending.
    std::size_t GetSize() const { return bytes_.size() + (pendingBits_ != 0 ? 1 : 0); }
    std::size_t GetBitCount() const { return bytes_.size() * 8 + pendingBits_; }
    /// The complete bytes; valid until the next write.
    const std::uint8_t* GetData() const { return bytes_.data(); }
    /// The complete bytes after an optional flush; the pending byte (0 after a flush) goes to
    /// pendingByte when given.
    const std::vector<std::uint8_t>& GetBytes(bool flush, std::uint8_t* pendingByte);
    /// Empties the stream.
    void Clear();

protected:
    /// The value's bytes, low byte first.
    void WriteLittleEndian(std::uint64_t value, int byteCount);
    void WriteBigEndian(std::uint64_t value, int byteCount);

private:
    void WriteTextWithPrefix(const CZM_String& text, std::size_t maxBytes, bool twoBytePrefix);
    /// The other stream's complete bytes, a full pending byte counting as one more.
    static std::vector<std::uint8_t> CompleteBytes(const CZM_BitStream& other, int& tailBits,
                                                   std::uint8_t& tail);

    std::vector<std::uint8_t> bytes_;
    int pendingBits_ = 0;  // bits placed in pendingByte_, 0 to 8
    std::uint8_t pendingByte_ = 0;  // filled from its most significant bit down
};
