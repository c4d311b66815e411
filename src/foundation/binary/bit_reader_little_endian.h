// CZM_BitReaderLittleEndian: the bit reader for the program's formats, which store multi-byte
// numbers low byte first.
#pragma once

#include "foundation/binary/bit_reader.h"

class CZM_BitReaderLittleEndian : public CZM_BitReader {
public:
    std::uint32_t ReadUInt32() override;
    std::uint16_t ReadUInt16() override;
    float ReadFloat() override;
    double ReadDouble() override;

private:
    /// The next bytes as one number, low byte first; 0 without moving when too few remain.
    std::uint64_t ReadLittleEndian(std::size_t byteCount);
};
