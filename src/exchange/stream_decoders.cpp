#include "exchange/stream_decoders.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

/// Keeps a decoder's last word: once its data has ended or broken off, it stays so.
class Decoder : public CZM_StreamDecoder {
public:
    CZM_DecodeStatus Decode(CZM_ByteSource& source, std::size_t want, std::string& out) final
    {
        if (status_ == CZM_DecodeStatus::More)
            status_ = Run(source, out.size() + want, out);
        return status_;
    }

protected:
    /// Decodes until `out` holds `goal` bytes or more, or the data ends or breaks off.
    virtual CZM_DecodeStatus Run(CZM_ByteSource& source, std::size_t goal, std::string& out) = 0;

private:
    CZM_DecodeStatus status_ = CZM_DecodeStatus::More;
};

/// The next byte of the source, or -1 at its end.
int NextByte(CZM_ByteSource& source)
{
    const std::string_view ready = source.Peek();
    if (ready.empty())
        return -1;
    source.Skip(1);
    return static_cast<std::uint8_t>(ready[0]);
}

/// The value of each byte as a hexadecimal digit, -1 for others.
constexpr std::array<int, 256> kHexDigits = [] {
    std::array<int, 256> digits {};
    digits.fill(-1);
    for (int i = 0; i < 10; ++i)
        digits[static_cast<std::size_t>('0' + i)] = i;
    for (int i = 0; i < 6; ++i) {
        digits[static_cast<std::size_t>('a' + i)] = 10 + i;
        digits[static_cast<std::size_t>('A' + i)] = 10 + i;
    }
    return digits;
}();

/// What a text coding makes of one byte of its text.
enum class Taken { Going, Mark, Damage };

/// Hands the source's bytes one at a time to `take`, passing over each, until `out` holds `goal`
/// bytes (More), the source ends or `take` meets the end mark (End), or it meets damage. `take`
/// writes what a byte gives, four bytes at the most, at the cursor it is given and moves it on;
/// the bytes are handed over in runs that cannot pass the goal by more than room that is made
/// for, so that neither room nor goal is looked at once a byte.
template <class Take>
CZM_DecodeStatus TakeEach(CZM_ByteSource& source, std::size_t goal, std::string& out, Take take)
{
    const std::size_t start = out.size();
    out.resize(goal + 3);
    char* at = out.data() + start;
    const char* const end = out.data() + goal;
    CZM_DecodeStatus status = CZM_DecodeStatus::More;
    while (at < end) {
        const std::string_view ready = source.Peek();
        if (ready.empty()) {
            status = CZM_DecodeStatus::End;
            break;
        }
        const auto room = static_cast<std::size_t>(end - at);
        const std::size_t run = std::min(ready.size(), std::max<std::size_t>(1, room / 4));
        std::size_t used = 0;
        Taken taken = Taken::Going;
        while (taken == Taken::Going && used < run)
            taken = take(static_cast<std::uint8_t>(ready[used++]), at);
        source.Skip(used);
        if (taken != Taken::Going) {
            status = taken == Taken::Mark ? CZM_DecodeStatus::End : CZM_DecodeStatus::Damaged;
            break;
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return status;
}

/// Pairs of hexadecimal digits up to ">"; other bytes are passed over.
class AsciiHexDecoder final : public Decoder {
    CZM_DecodeStatus Run(CZM_ByteSource& source, std::size_t goal, std::string& out) override
    {
        int high = high_;  // a local the compiler can keep in a register while bytes are written
        const CZM_DecodeStatus status = TakeEach(source, goal, out, [&](std::uint8_t c, char*& at) {
            if (c == '>')
                return Taken::Mark;
            const int digit = kHexDigits[c];
            if (digit < 0)
                return Taken::Going;
            if (high < 0) {
                high = digit;
            } else {
                *at++ = static_cast<char>(high << 4 | digit);
                high = -1;
            }
            return Taken::Going;
        });
        // A last odd digit is the high half of a byte.
        if (status == CZM_DecodeStatus::End && high >= 0)
            out.push_back(static_cast<char>(high << 4));
        high_ = high;
        return status;
    }
    int high_ = -1;
};

/// Groups of five base-85 digits for four bytes, "z" for four zeros, up to "~>".
class Ascii85Decoder final : public Decoder {
public:
    explicit Ascii85Decoder(bool strict)
        : strict_(strict)
    { }

private:
    /// The digits of a group read so far.
    struct Group {
        std::uint64_t value = 0;  // five digits reach past 32 bits
        int count = 0;
    };

    CZM_DecodeStatus Run(CZM_ByteSource& source, std::size_t goal, std::string& out) override
    {
        Group group = group_;  // a local the compiler can keep in registers while bytes are written
        bool marked = false;
        const CZM_DecodeStatus status = TakeEach(source, goal, out, [&](std::uint8_t c, char*& at) {
            if (c >= '!' && c <= 'u') {
                group.value = group.value * 85 + (c - '!');
                if (++group.count < 5)
                    return Taken::Going;
                if (strict_ && group.value > 0xFFFFFFFFu)
                    return Taken::Damage;
                at = std::copy_n(Bytes(group).begin(), 4, at);
                group = {};
            } else if (c == 'z' && group.count == 0) {
                at = std::fill_n(at, 4, '\0');
            } else if (c == '~') {
                marked = true;
                return Taken::Mark;
            } else if (strict_ && c > ' ') {
                return Taken::Damage;
            }
            return Taken::Going;
        });
        if (marked)
            (void)NextByte(source);  // the ">" of "~>"
        if (status == CZM_DecodeStatus::End && group.count >= 2) {
            // A last partial group of n digits gives n - 1 bytes, its missing digits read as "u".
            const auto bytes = static_cast<std::size_t>(group.count - 1);
            for (; group.count < 5; ++group.count)
                group.value = group.value * 85 + 84;
            out.append(Bytes(group).data(), bytes);
            group = {};
        }
        group_ = group;
        return status;
    }
    /// The group's 32 bits, most significant first.
    static std::array<char, 4> Bytes(const Group& group)
    {
        const std::uint64_t v = group.value;
        return {static_cast<char>(v >> 24 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
    }
    bool strict_;
    Group group_;
};

/// Runs: a length byte below 128 copies the next length + 1 bytes, one above repeats the next
/// byte 257 - length times, and 128 ends the data.
class RunLengthDecoder final : public Decoder {
    CZM_DecodeStatus Run(CZM_ByteSource& source, std::size_t goal, std::string& out) override
    {
        while (out.size() < goal) {
            const int length = NextByte(source);
            if (length < 0 || length == 128)
                return CZM_DecodeStatus::End;
            if (length < 128) {
                if (!Copy(source, static_cast<std::size_t>(length) + 1, out))
                    return CZM_DecodeStatus::End;
            } else {
                const int c = NextByte(source);
                if (c < 0)
                    return CZM_DecodeStatus::End;
                out.append(static_cast<std::size_t>(257 - length), static_cast<char>(c));
            }
        }
        return CZM_DecodeStatus::More;
    }
    /// Appends the next `count` bytes of the source, or as many as it has left; false when it
    /// ended first.
    static bool Copy(CZM_ByteSource& source, std::size_t count, std::string& out)
    {
        while (count > 0) {
            const std::string_view ready = source.Peek();
            if (ready.empty())
                return false;
            const std::size_t n = std::min(count, ready.size());
            out.append(ready.substr(0, n));
            source.Skip(n);
            count -= n;
        }
        return true;
    }
};

/// Codes of 9 to 12 bits, most significant bit first: 256 clears the table, 257 ends the data.
/// The table holds each string as its prefix's code and its last byte.
class LzwDecoder final : public Decoder {
public:
    explicit LzwDecoder(bool earlyChange)
        : early_(earlyChange ? 1 : 0)
    {
        for (std::size_t i = 0; i < 256; ++i) {
            const auto byte = static_cast<std::uint8_t>(i);
            table_[i] = {0, byte, byte, 1};
        }
    }

private:
    struct Entry {
        std::uint16_t prefix = 0;
        std::uint8_t last = 0;
        std::uint8_t first = 0;
        std::uint16_t length = 0;
    };
    static constexpr int kClear = 256;
    static constexpr int kEnd = 257;
    static constexpr std::size_t kFull = 4096;

    CZM_DecodeStatus Run(CZM_ByteSource& source, std::size_t goal, std::string& out) override
    {
        while (out.size() < goal) {
            const int code = NextCode(source);
            if (code < 0 || code == kEnd)
                return CZM_DecodeStatus::End;
            if (code == kClear) {
                size_ = 258;
                width_ = 9;
                previous_ = -1;
                continue;
            }
            const auto at = static_cast<std::size_t>(code);
            if (at > size_ || (at == size_ && previous_ < 0))
                return CZM_DecodeStatus::Damaged;
            if (previous_ >= 0 && size_ < kFull) {
                // The previous string and the first byte of this one; a code not yet in the table
                // is this very entry, so its first byte is the previous string's.
                const Entry& before = table_[static_cast<std::size_t>(previous_)];
                table_[size_]
                    = {static_cast<std::uint16_t>(previous_), at < size_ ? table_[at].first : before.first,
                       before.first, static_cast<std::uint16_t>(before.length + 1)};
                ++size_;
            }
            Append(at, out);
            previous_ = code;
            const std::size_t next = size_ + early_;
            width_ = next >= 2048 ? 12 : next >= 1024 ? 11 : next >= 512 ? 10 : 9;
        }
        return CZM_DecodeStatus::More;
    }
    /// The next code of the current width, or -1 at the end of the source.
    int NextCode(CZM_ByteSource& source)
    {
        while (bits_ < width_) {
            const int c = NextByte(source);
            if (c < 0)
                return -1;
            accumulator_ = (accumulator_ << 8 | static_cast<std::uint32_t>(c)) & 0xFFFFFFu;
            bits_ += 8;
        }
        bits_ -= width_;
        return static_cast<int>(accumulator_ >> bits_ & ((1u << width_) - 1));
    }
    /// Appends the string of the code, last byte first from the end.
    void Append(std::size_t code, std::string& out) const
    {
        const std::size_t start = out.size();
        out.resize(start + table_[code].length);
        for (std::size_t at = out.size(); at-- > start; code = table_[code].prefix)
            out[at] = static_cast<char>(table_[code].last);
    }

    std::array<Entry, kFull> table_ {};
    std::size_t size_ = 258;
    int previous_ = -1;
    std::uint32_t accumulator_ = 0;
    int bits_ = 0;
    int width_ = 9;
    std::size_t early_;
};

/// zlib data, ending at the end of its deflate stream.
class FlateDecoder final : public Decoder {
public:
    FlateDecoder() { ready_ = inflateInit(&z_) == Z_OK; }
    ~FlateDecoder() override
    {
        if (ready_)
            inflateEnd(&z_);
    }
    FlateDecoder(const FlateDecoder&) = delete;
    FlateDecoder& operator=(const FlateDecoder&) = delete;

private:
    CZM_DecodeStatus Run(CZM_ByteSource& source, std::size_t goal, std::string& out) override
    {
        if (!ready_)
            return CZM_DecodeStatus::Damaged;
        while (out.size() < goal) {
            const std::string_view in = source.Peek();
            if (in.empty())
                return CZM_DecodeStatus::End;  // cut short: what came out stands
            const std::size_t had = out.size();
            out.resize(goal);
            z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
            z_.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 1u << 30));
            z_.next_out = reinterpret_cast<Bytef*>(out.data() + had);
            z_.avail_out = static_cast<uInt>(goal - had);
            const int result = inflate(&z_, Z_NO_FLUSH);
            source.Skip(static_cast<std::size_t>(z_.next_in - reinterpret_cast<const Bytef*>(in.data())));
            out.resize(goal - z_.avail_out);
            if (result == Z_STREAM_END)
                return CZM_DecodeStatus::End;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return CZM_DecodeStatus::Damaged;
        }
        return CZM_DecodeStatus::More;
    }
    z_stream z_ {};
    bool ready_ = false;
};

}  // namespace

std::optional<CZM_StreamCoding> FindStreamCoding(std::string_view filterName)
{
    struct Name {
        std::string_view full;
        std::string_view brief;  // in inline pictures
        CZM_StreamCoding coding;
    };
    static constexpr std::array<Name, 5> kNames {{
        {"ASCIIHexDecode", "AHx", CZM_StreamCoding::AsciiHex},
        {"ASCII85Decode", "A85", CZM_StreamCoding::Ascii85},
        {"RunLengthDecode", "RL", CZM_StreamCoding::RunLength},
        {"LZWDecode", "LZW", CZM_StreamCoding::Lzw},
        {"FlateDecode", "Fl", CZM_StreamCoding::Flate},
    }};
    for (const Name& name : kNames) {
        if (filterName == name.full || filterName == name.brief)
            return name.coding;
    }
    return std::nullopt;
}

std::unique_ptr<CZM_StreamDecoder> MakeStreamDecoder(CZM_StreamCoding coding,
                                                     const CZM_StreamDecoderOptions& options)
{
    switch (coding) {
    case CZM_StreamCoding::AsciiHex:
        return std::make_unique<AsciiHexDecoder>();
    case CZM_StreamCoding::Ascii85:
        return std::make_unique<Ascii85Decoder>(options.ascii85Strict);
    case CZM_StreamCoding::RunLength:
        return std::make_unique<RunLengthDecoder>();
    case CZM_StreamCoding::Lzw:
        return std::make_unique<LzwDecoder>(options.lzwEarlyChange);
    case CZM_StreamCoding::Flate:
        return std::make_unique<FlateDecoder>();
    }
    return nullptr;
}
