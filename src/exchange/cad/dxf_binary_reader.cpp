/*
 * Converts a binary DXF into text by walking its groups once, from just after the sentinel to the
 * EOF group or the end of the bytes. ToText first settles how wide the group codes are, then for
 * each group reads the code, looks up its value type and has AppendValue write the value as a line
 * of text. A Cursor holds the only read position, so a value read with the wrong type would throw
 * off all groups after it. Failures travel back as a message pointer, null meaning success, and
 * the partial text is dropped.
 */
#include "exchange/cad/dxf_binary_reader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// How a value is stored, which decides how many bytes it takes. Chunk is a length byte and that
// many bytes; Unknown has no known size, so reading cannot go on past it.
enum class ValueType { String, Double, Int16, Int32, Int64, Flag, Chunk, Unknown };

/// The value type of a group code, as the DXF reference assigns them by range.
ValueType TypeOf(int code)
{
    struct Range {
        int first, last;
        ValueType type;
    };
    static constexpr Range kRanges[] = {
        {0, 9, ValueType::String},      {10, 59, ValueType::Double},     {60, 79, ValueType::Int16},
        {90, 99, ValueType::Int32},     {100, 109, ValueType::String},   {110, 149, ValueType::Double},
        {160, 169, ValueType::Int64},   {170, 179, ValueType::Int16},    {210, 239, ValueType::Double},
        {270, 289, ValueType::Int16},   {290, 299, ValueType::Flag},     {300, 309, ValueType::String},
        {310, 319, ValueType::Chunk},   {320, 369, ValueType::String},   {370, 389, ValueType::Int16},
        {390, 399, ValueType::String},  {400, 409, ValueType::Int16},    {410, 419, ValueType::String},
        {420, 429, ValueType::Int32},   {430, 439, ValueType::String},   {440, 459, ValueType::Int32},
        {460, 469, ValueType::Double},  {470, 481, ValueType::String},   {999, 1003, ValueType::String},
        {1004, 1004, ValueType::Chunk}, {1005, 1009, ValueType::String}, {1010, 1059, ValueType::Double},
        {1060, 1070, ValueType::Int16}, {1071, 1071, ValueType::Int32},
    };
    // Both ends of a range are included. Codes in the gaps, such as 80, and negative codes fall
    // through to Unknown.
    for (const Range& range : kRanges) {
        if (code >= range.first && code <= range.last)
            return range.type;
    }
    return ValueType::Unknown;
}

/// Little-endian reads over the bytes; every read fails once the bytes run out.
class Cursor {
public:
    // The cursor does not own the bytes, and the strings and spans it returns point into them, so
    // the buffer must outlive both.
    explicit Cursor(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    { }

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - pos_; }

    template <typename T> std::optional<T> Read()
    {
        // A failed read leaves pos_ where it was. Because pos_ moves only after such a check, it
        // cannot pass the end and Left() cannot wrap around.
        if (Left() < sizeof(T))
            return std::nullopt;
        std::uint64_t raw = 0;
        // Assembling by shifts gives the same result on any host byte order: the bytes 2C 01
        // become 0x2C + 0x100 = 300.
        for (std::size_t k = 0; k < sizeof(T); ++k)
            raw |= std::uint64_t {bytes_[pos_ + k]} << (8 * k);
        pos_ += sizeof(T);
        if constexpr (std::is_same_v<T, double>) {
            return std::bit_cast<double>(raw);
        } else {
            using Unsigned = std::make_unsigned_t<T>;
            // Goes through the unsigned type of the same width so that the sign comes out right:
            // FF FF is 65535 as raw, and -1 as int16_t.
            return static_cast<T>(static_cast<Unsigned>(raw));
        }
    }

    /// The bytes up to the next NUL, which is passed over.
    std::optional<std::string_view> ReadString()
    {
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + pos_);
        // The search is bounded by the bytes left, so a string without its NUL is reported as
        // missing instead of being read past the end.
        const void* nul = std::memchr(start, 0, Left());
        if (nul == nullptr)
            return std::nullopt;
        const std::size_t length = static_cast<const char*>(nul) - start;
        pos_ += length + 1;
        return std::string_view(start, length);
    }

    std::optional<std::span<const std::uint8_t>> ReadBytes(std::size_t count)
    {
        if (Left() < count)
            return std::nullopt;
        const auto out = bytes_.subspan(pos_, count);
        pos_ += count;
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

template <typename T> void AppendNumber(std::string& out, T value)
{
    // Room for the longest output: 20 characters for a 64-bit integer, 24 for a double in its
    // shortest exact form. to_chars ignores the locale, so the decimal mark is a point.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

/// A string value as one text line: no line breaks, at most kMaxString bytes.
void AppendString(std::string& out, std::string_view value)
{
    // Only the output is cut; ReadString has already moved past the whole string, so the next
    // group still starts in the right place.
    value = value.substr(0, CZM_DxfBinaryReader::kMaxString);
    // A line break inside a value would split it over two lines and shift the pairing of code and
    // value lines for the rest of the text.
    for (const char c : value)
        out += c == '\n' || c == '\r' ? ' ' : c;
}

constexpr const char* kTruncated = "The DXF file is incomplete: it ends in the middle of a group.";

/// Appends one value of the type in text form; on failure, why (null on success).
const char* AppendValue(std::string& out, Cursor& in, ValueType type)
{
    // Shared by the numeric types: an empty optional means the bytes ran out.
    const auto number = [&](auto value) -> const char* {
        if (!value)
            return kTruncated;
        AppendNumber(out, *value);
        return nullptr;
    };
    switch (type) {
    case ValueType::String: {
        const auto text = in.ReadString();
        if (!text)
            return kTruncated;
        AppendString(out, *text);
        return nullptr;
    }
    case ValueType::Double: {
        const auto value = in.Read<double>();
        // Tested before formatting, since to_chars would write words such as inf or nan.
        if (value && !std::isfinite(*value))
            return "The DXF file is damaged: it holds a number that is not finite.";
        return number(value);
    }
    case ValueType::Int16:
        return number(in.Read<std::int16_t>());
    case ValueType::Int32:
        return number(in.Read<std::int32_t>());
    case ValueType::Int64:
        return number(in.Read<std::int64_t>());
    case ValueType::Flag: {
        const auto value = in.Read<std::uint8_t>();
        if (!value)
            return kTruncated;
        out += *value != 0 ? '1' : '0';
        return nullptr;
    }
    case ValueType::Chunk: {
        // The length is one byte, so a chunk holds at most 255 bytes, or 510 hex digits. A missing
        // length and missing bytes both end in the same message.
        const auto length = in.Read<std::uint8_t>();
        const auto bytes = length ? in.ReadBytes(*length) : std::nullopt;
        if (!bytes)
            return kTruncated;
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (const std::uint8_t byte : *bytes) {
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
        return nullptr;
    }
    case ValueType::Unknown:
        break;
    }
    return "The DXF file is damaged: it holds a group code no drawing uses.";
}

}  // namespace

bool CZM_DxfBinaryReader::IsBinary(std::span<const std::uint8_t> bytes)
{
    // The size is compared first so that memcmp does not read beyond a short buffer.
    return bytes.size() >= kSentinel.size()
        && std::memcmp(bytes.data(), kSentinel.data(), kSentinel.size()) == 0;
}

std::optional<std::string> CZM_DxfBinaryReader::ToText(std::span<const std::uint8_t> bytes,
                                                       std::string& error)
{
    error.clear();
    if (!IsBinary(bytes)) {
        error = "The file is not a binary DXF drawing.";
        return std::nullopt;
    }
    Cursor in(bytes.subspan(kSentinel.size()));
    // The first group is always 0 SECTION: its code is one byte wide in older drawings, two in
    // newer ones, and the string's first letter shows which.
    const std::span<const std::uint8_t> head = bytes.subspan(kSentinel.size());
    // After the sentinel, one-byte codes give 0 'S' 'E' and two-byte codes give 0 0 'S'. Fewer
    // than three bytes count as narrow.
    const bool wideCodes = head.size() >= 3 && head[0] == 0 && head[1] == 0 && head[2] == 'S';
    std::string text;
    // An estimate to save reallocations; the string still grows if the text is longer.
    text.reserve(bytes.size() * 2);
    while (!in.AtEnd()) {
        std::optional<int> code;
        if (wideCodes) {
            code = in.Read<std::int16_t>();
        } else if (const auto narrow = in.Read<std::uint8_t>()) {
            // In narrow files FF E8 03 is the code 1000, while any other first byte is the code
            // itself. If the two bytes after 255 are missing, code stays empty and the file counts
            // as truncated.
            code = *narrow == 255 ? std::optional<int>(in.Read<std::int16_t>()) : std::optional<int>(*narrow);
        }
        if (!code) {
            error = kTruncated;
            return std::nullopt;
        }
        AppendNumber(text, *code);
        text += '\n';
        // Kept as an offset because appending the value may move the string's storage.
        const std::size_t valueStart = text.size();
        if (const char* why = AppendValue(text, in, TypeOf(*code))) {
            error = why;
            return std::nullopt;
        }
        // Writers may pad the file after its end; what follows the end is not read.
        const bool end = *code == 0 && std::string_view(text).substr(valueStart) == "EOF";
        text += '\n';
        // Leaves only after the line break is added, so the EOF line is complete. Data that stops
        // between two groups without an EOF group is also accepted.
        if (end)
            break;
    }
    return text;
}
