// The decoders of the five stream codings that PDF streams and PostScript filters share: ASCII
// hex, ASCII base-85, run-length, LZW and Flate. Each takes its coded bytes from a source only as
// it needs them and gives its output a piece at a time, so a PostScript filter reads no further
// into its file than its data goes, and a reader that caps the decoded size stops at the cap
// instead of inflating a small file to gigabytes. What a format does with damaged data (ends the
// data there, or refuses the whole stream) is its reader's to decide from the status.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Bytes read in order: what a decoder takes its coded data from.
class CZM_ByteSource {
public:
    virtual ~CZM_ByteSource() = default;

    /// The bytes ready to be read, empty only at the end of the data; valid until the next call.
    virtual std::string_view Peek() = 0;
    /// Passes over `count` bytes of what Peek gave.
    virtual void Skip(std::size_t count) = 0;
};

/// The bytes of a span, which outlives the source.
class CZM_SpanSource final : public CZM_ByteSource {
public:
    explicit CZM_SpanSource(std::span<const std::uint8_t> bytes)
        : bytes_(reinterpret_cast<const char*>(bytes.data()), bytes.size())
    { }
    std::string_view Peek() override { return bytes_; }
    void Skip(std::size_t count) override { bytes_.remove_prefix(std::min(count, bytes_.size())); }

private:
    std::string_view bytes_;
};

enum class CZM_StreamCoding { AsciiHex, Ascii85, RunLength, Lzw, Flate };

/// The coding a filter's full or short name gives ("FlateDecode" or "Fl"); nothing for others.
std::optional<CZM_StreamCoding> FindStreamCoding(std::string_view filterName);

struct CZM_StreamDecoderOptions {
    bool lzwEarlyChange = true;  // LZW codes widen one code early
    // Base-85 text that breaks the coding (a stray character, a "z" inside a group, a group past
    // 32 bits) is damage; otherwise it is passed over, and a large group keeps its low 32 bits.
    bool ascii85Strict = false;
};

enum class CZM_DecodeStatus {
    More,  // more output may follow
    End,  // the data ended, at its own end mark or at the end of the source
    Damaged,  // the coded data broke off with bytes that do not decode
};

/// One stream's decoding, with the state it keeps from one piece of output to the next.
class CZM_StreamDecoder {
public:
    virtual ~CZM_StreamDecoder() = default;

    /// Takes coded bytes from `source` and appends their output to `out`, until it has appended
    /// at least `want` bytes (it may append a little more) or the data ends or is damaged; what it
    /// appended counts in every case. Once it has said End or Damaged it gives nothing more.
    [[nodiscard]] virtual CZM_DecodeStatus Decode(CZM_ByteSource& source, std::size_t want, std::string& out)
        = 0;
};

std::unique_ptr<CZM_StreamDecoder> MakeStreamDecoder(CZM_StreamCoding coding,
                                                     const CZM_StreamDecoderOptions& options = {});
