#include "foundation/binary/bit_reader_little_endian.h"

#include <bit>

std::uint64_t CZM_BitReaderLittleEndian::ReadLittleEndian(std::size_t byteCount)
{
    if (!Require(byteCount)) {
        return 0;
    }
    std::uint64_t value = 0;
    const std::uint8_t* bytes = Cursor();
    for (std::size_t i = 0; i < byteCount; ++i) {
        value |= std::uint64_t {bytes[i]} << (8 * i);
    }
    Advance(byteCount);
    return value;
}

std::uint32_t CZM_BitReaderLittleEndian::ReadUInt32()
{
    return static_cast<std::uint32_t>(ReadLittleEndian(4));
}

std::uint16_t CZM_BitReaderLittleEndian::ReadUInt16()
{
    return static_cast<std::uint16_t>(ReadLittleEndian(2));
}

float CZM_BitReaderLittleEndian::ReadFloat()
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
}

double CZM_BitReaderLittleEndian::ReadDouble()
{
    return std::bit_cast<double>(ReadLittleEndian(8));
}
