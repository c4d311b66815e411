// CZM_BitStreamLittleEndian: the bit stream of the program's formats, which store every
// multi-byte value, reals included, low byte first.
#pragma once

#include "foundation/binary/bit_stream.h"

class CZM_BitStreamLittleEndian : public CZM_BitStream {
public:
    void WriteFloat(float value) override;
    void WriteDouble(double value) override;
};
