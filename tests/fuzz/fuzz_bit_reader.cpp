// Reads arbitrary bytes with the bit reader, driven by the bytes themselves, as a format reader
// trusting nothing in the file would.
#include "foundation/binary/bit_reader_little_endian.h"
#include "foundation/strings/string.h"

#include <cstddef>
#include <cstdint>

// Each step takes one byte as an opcode, modulo 9, and the chosen call draws its operands from the
// bytes that follow: 16 gives 7, a Seek to a 16-bit position.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_BitReaderLittleEndian reader;
    reader.SetBuffer(std::span(data, size), CZM_BitReaderFlags::BorrowBuffer);
    CZM_String text;
    // The cap of 64 ends the run even if seeking keeps bytes remaining.
    for (int step = 0; step < 64 && reader.GetRemaining() > 0; ++step) {
        switch (reader.ReadUInt8() % 9) {
        // The width, 0 to 32 bits, is peeked, so the same byte is then read as data.
        case 0:
            (void)reader.ReadBits(reader.PeekUInt8() % 33, step % 2 == 0);
            break;
        case 1:
            (void)reader.ReadUInt16();
            break;
        case 2:
            (void)reader.ReadUInt32();
            break;
        case 3:
            (void)reader.ReadDouble();
            break;
        case 4:
            (void)reader.ReadString8(text);
            break;
        case 5:
            (void)reader.ReadString16(text);
            break;
        // The length can reach 65535, far beyond what remains.
        case 6:
            (void)reader.ReadBlock(reader.ReadUInt16());
            break;
        case 7:
            (void)reader.Seek(reader.ReadUInt16());
            break;
        default:
            reader.AlignToByte();
            break;
        }
    }
    return 0;
}
