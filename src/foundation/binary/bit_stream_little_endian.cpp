#include "foundation/binary/bit_stream_little_endian.h"

#include <bit>

void CZM_BitStreamLittleEndian::WriteFloat(float value)
{
    WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}

void CZM_BitStreamLittleEndian::WriteDouble(double value)
{
    WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}
