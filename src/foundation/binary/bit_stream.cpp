#include "foundation/binary/bit_stream.h"

#include <bit>
#include <random>

#include <utf8.h>

#include "foundation/strings/string.h"

void CZM_BitStream::WriteInt8(std::int8_t value)
{
    WriteByte(static_cast<std::uint8_t>(value));
}

void CZM_BitStream::WriteUInt8(std::uint8_t value)
{
    WriteByte(value);
}

void CZM_BitStream::WriteChar(char value)
{
    WriteByte(static_cast<std::uint8_t>(value));
}

void CZM_BitStream::WriteByte(std::uint8_t value)
{
    FlushBits();
    bytes_.push_back(value);
}

void CZM_BitStream::WriteInt16(std::int16_t value)
{
    WriteLittleEndian(static_cast<std::uint16_t>(value), 2);
}

void CZM_BitStream::WriteUInt16(std::uint16_t value)
{
    WriteLittleEndian(value, 2);
}

void CZM_BitStream::WriteUInt16Ordered(std::uint16_t value)
{
    WriteLittleEndian(value, 2);
}

void CZM_BitStream::WriteInt32(std::int32_t value)
{
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
}

void CZM_BitStream::WriteUInt32(std::uint32_t value)
{
    WriteLittleEndian(value, 4);
}

void CZM_BitStream::WriteUInt32Ordered(std::uint32_t value)
{
    WriteLittleEndian(value, 4);
}

void CZM_BitStream::WriteFloat(float value)
{
    WriteBigEndian(std::bit_cast<std::uint32_t>(value), 4);
}

void CZM_BitStream::WriteDouble(double value)
{
    WriteBigEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void CZM_BitStream::WriteLittleEndian(std::uint64_t value, int byteCount)
{
    FlushBits();
    for (int i = 0; i < byteCount; ++i) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void CZM_BitStream::WriteBigEndian(std::uint64_t value, int byteCount)
{
    FlushBits();
    for (int i = byteCount - 1; i >= 0; --i) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void CZM_BitStream::WriteBits(std::uint32_t value, int count)
{
    for (int k = std::min(count, 32) - 1; k >= 0; --k) {
        if (pendingBits_ >= 8) {
            bytes_.push_back(pendingByte_);
            pendingByte_ = 0;
            pendingBits_ = 0;
        }
        if (((value >> k) & 1u) != 0) {
            pendingByte_ |= static_cast<std::uint8_t>(0x80u >> pendingBits_);
        }
        ++pendingBits_;
    }
}

void CZM_BitStream::WriteBits8(std::uint8_t value, int count)
{
    WriteBits(value, std::min(count, 8));
}

void CZM_BitStream::FlushBits()
{
    if (pendingBits_ != 0) {
        bytes_.push_back(pendingByte_);
        pendingByte_ = 0;
        pendingBits_ = 0;
    }
}

void CZM_BitStream::WriteBlock(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes != nullptr) {
        bytes_.insert(bytes_.end(), bytes, bytes + length);
    }
}

void CZM_BitStream::WriteTextWithPrefix(const CZM_String& text, std::size_t maxBytes, bool twoBytePrefix)
{
    FlushBits();
    const std::string valid = text.CopyValidUtf8();
    std::size_t length = std::min(valid.size(), maxBytes);
    // Cut before a continuation byte never leaves half a character behind.
    while (length < valid.size() && length > 0
           && (static_cast<unsigned char>(valid[length]) & 0xC0) == 0x80) {
        --length;
    }
    if (twoBytePrefix) {
        WriteInt16(static_cast<std::int16_t>(length));
    } else {
        WriteInt8(static_cast<std::int8_t>(length));
    }
    bytes_.insert(bytes_.end(), valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length));
}

void CZM_BitStream::WriteString8(const CZM_String& text)
{
    WriteTextWithPrefix(text, 255, false);
}

void CZM_BitStream::WriteString16(const CZM_String& text)
{
    WriteTextWithPrefix(text, 65535, true);
}

std::vector<std::uint8_t> CZM_BitStream::CompleteBytes(const CZM_BitStream& other, int& tailBits,
                                                       std::uint8_t& tail)
{
    std::vector<std::uint8_t> complete = other.bytes_;
    tailBits = other.pendingBits_;
    tail = other.pendingByte_;
    if (tailBits == 8) {
        complete.push_back(tail);
        tailBits = 0;
    }
    return complete;
}

void CZM_BitStream::WriteStream(const CZM_BitStream& other)
{
    int tailBits = 0;
    std::uint8_t tail = 0;
    for (const std::uint8_t byte : CompleteBytes(other, tailBits, tail)) {
        WriteBits(byte, 8);
    }
    if (tailBits != 0) {
        WriteBits(static_cast<std::uint32_t>(tail >> (8 - tailBits)), tailBits);
    }
}

void CZM_BitStream::WriteStreamBits(const CZM_BitStream& other, std::size_t bitCount)
{
    // The first bitCount bits, read straight through the other stream's bytes and pending bits.
    int tailBits = 0;
    std::uint8_t tail = 0;
    std::vector<std::uint8_t> source = CompleteBytes(other, tailBits, tail);
    const std::size_t available = source.size() * 8 + static_cast<std::size_t>(tailBits);
    if (tailBits != 0) {
        source.push_back(tail);
    }
    bitCount = std::min(bitCount, available);
    for (std::size_t byte = 0; byte < bitCount / 8; ++byte) {
        WriteBits(source[byte], 8);
    }
    if (const int rest = static_cast<int>(bitCount % 8); rest != 0) {
        WriteBits(static_cast<std::uint32_t>(source[bitCount / 8] >> (8 - rest)), rest);
    }
}

void CZM_BitStream::AppendStream(const CZM_BitStream& other)
{
    if (other.GetBitCount() % 8 == 0 && pendingBits_ == 0) {
        int tailBits = 0;
        std::uint8_t tail = 0;
        const std::vector<std::uint8_t> complete = CompleteBytes(other, tailBits, tail);
        bytes_.insert(bytes_.end(), complete.begin(), complete.end());
        return;
    }
    WriteStream(other);
}

void CZM_BitStream::PadWithRandomBytes(std::size_t n)
{
    FlushBits();
    if (n == 0) {
        return;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    std::size_t remaining = bytes_.size() % n;
    while (remaining > 4) {
        WriteUInt32Ordered(static_cast<std::uint32_t>(random()));
        remaining -= 4;
    }
    while (remaining > 2) {
        WriteUInt16Ordered(static_cast<std::uint16_t>(random()));
        remaining -= 2;
    }
    for (; remaining > 0; --remaining) {
        WriteByte(static_cast<std::uint8_t>(random()));
    }
}

const std::vector<std::uint8_t>& CZM_BitStream::GetBytes(bool flush, std::uint8_t* pendingByte)
{
    if (flush) {
        FlushBits();
    }
    if (pendingByte != nullptr) {
        *pendingByte = pendingByte_;
    }
    return bytes_;
}

void CZM_BitStream::Clear()
{
    bytes_.clear();
    pendingBits_ = 0;
    pendingByte_ = 0;
}
