// CZM_CadCursor: the little-endian reading of the machine file formats, over bytes in memory.
// Unlike the plain byte reader it fails, and stays failed, when the data runs out, so a truncated
// file is told from a complete one; Fits holds a count read from the file against the bytes left
// before anything loops over it.
#pragma once

#include "foundation/binary/bit_reader_little_endian.h"

#include <cstdint>
#include <span>
#include <string>

class CZM_CadCursor {
public:
    explicit CZM_CadCursor(std::span<const std::uint8_t> bytes)
    {
        reader_.SetBuffer(bytes, CZM_BitReaderFlags::BorrowBuffer);
    }

    /// True while `bytes` more can be read.
    bool Need(std::size_t bytes)
    {
        ok_ = ok_ && reader_.GetRemaining() >= bytes;
        return ok_;
    }
    /// True when `count` items of at least `size` bytes each can still follow.
    bool Fits(std::uint64_t count, std::size_t size)
    {
        ok_ = ok_ && count <= reader_.GetRemaining() / size;
        return ok_;
    }
    std::uint8_t U8() { return Need(1) ? reader_.ReadUInt8() : 0; }
    std::uint16_t U16() { return Need(2) ? reader_.ReadUInt16() : 0; }
    std::uint32_t U32() { return Need(4) ? reader_.ReadUInt32() : 0; }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return Need(4) ? reader_.ReadFloat() : 0.0f; }
    double F64() { return Need(8) ? reader_.ReadDouble() : 0.0; }
    void Skip(std::size_t n)
    {
        if (Need(n))
            (void)reader_.Skip(n);
    }
    /// `n` bytes as text; empty when they are not all there.
    std::string Text(std::size_t n)
    {
        if (!Need(n))
            return {};
        const std::vector<std::uint8_t> bytes = reader_.ReadBlock(n);
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t> Block(std::size_t n)
    {
        return Need(n) ? reader_.ReadBlock(n) : std::vector<std::uint8_t> {};
    }

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    std::size_t Remaining() const { return ok_ ? reader_.GetRemaining() : 0; }
    bool AtEnd() const { return Remaining() == 0; }

private:
    CZM_BitReaderLittleEndian reader_;
    bool ok_ = true;
};
