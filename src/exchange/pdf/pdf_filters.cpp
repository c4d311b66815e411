#include "exchange/pdf/pdf_filters.h"
#include "exchange/pdf/predictor_rows.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool Is(const std::string& name, std::string_view full, std::string_view shortName)
{
    return name == full || name == shortName;
}

std::optional<Bytes> Inflate(std::span<const std::uint8_t> in, std::size_t limit)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    Bytes out;
    std::array<std::uint8_t, 64 * 1024> chunk {};
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0x7FFFFFFF));
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - z.avail_out;
        if (out.size() + produced > limit) {
            inflateEnd(&z);
            return std::nullopt;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;  // truncated: keep what came out, as other readers do
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END && status != Z_BUF_ERROR && out.empty())
        return std::nullopt;
    return out;
}

std::optional<Bytes> LzwDecode(std::span<const std::uint8_t> in, bool earlyChange, std::size_t limit)
{
    std::vector<Bytes> table;
    auto reset = [&] {
        table.assign(258, {});
        for (int i = 0; i < 256; ++i)
            table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i)};
    };
    reset();
    Bytes out;
    int width = 9;
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t at = 0;
    int previous = -1;
    for (;;) {
        while (bits < width && at < in.size()) {
            buffer = buffer << 8 | in[at++];
            bits += 8;
        }
        if (bits < width)
            break;
        const int code = static_cast<int>(buffer >> (bits - width) & ((1u << width) - 1));
        bits -= width;
        if (code == 256) {
            reset();
            width = 9;
            previous = -1;
            continue;
        }
        if (code == 257)
            break;
        Bytes entry;
        if (code < static_cast<int>(table.size())) {
            entry = table[static_cast<std::size_t>(code)];
            if (previous >= 0) {
                Bytes added = table[static_cast<std::size_t>(previous)];
                added.push_back(entry.front());
                table.push_back(std::move(added));
            }
        } else if (code == static_cast<int>(table.size()) && previous >= 0) {
            entry = table[static_cast<std::size_t>(previous)];
            entry.push_back(entry.front());
            table.push_back(entry);
        } else {
            return std::nullopt;
        }
        if (out.size() + entry.size() > limit)
            return std::nullopt;
        out.insert(out.end(), entry.begin(), entry.end());
        previous = code;
        const std::size_t next = table.size() + (earlyChange ? 1 : 0);
        if (next >= 4096)
            width = 12;
        else if (next >= 2048)
            width = 12;
        else if (next >= 1024)
            width = 11;
        else if (next >= 512)
            width = 10;
        if (table.size() >= 4096) {
            previous = -1;  // a full table waits for the clear code
        }
    }
    return out;
}

std::optional<Bytes> AsciiHexDecode(std::span<const std::uint8_t> in)
{
    Bytes out;
    int high = -1;
    for (const std::uint8_t c : in) {
        if (c == '>')
            break;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            continue;  // white space
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0)
        out.push_back(static_cast<std::uint8_t>(high * 16));
    return out;
}

std::optional<Bytes> Ascii85Decode(std::span<const std::uint8_t> in, std::size_t limit)
{
    Bytes out;
    std::uint64_t group = 0;
    int count = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::uint8_t c = in[i];
        if (c == '~')
            break;
        if (c == 'z' && count == 0) {
            out.insert(out.end(), 4, 0);
        } else if (c >= '!' && c <= 'u') {
            group = group * 85 + (c - '!');
            if (++count == 5) {
                if (group > 0xFFFFFFFFu)
                    return std::nullopt;
                for (int s = 24; s >= 0; s -= 8)
                    out.push_back(static_cast<std::uint8_t>(group >> s));
                group = 0;
                count = 0;
            }
        } else if (c > ' ') {
            return std::nullopt;
        }
        if (out.size() > limit)
            return std::nullopt;
    }
    if (count > 1) {
        for (int pad = count; pad < 5; ++pad)
            group = group * 85 + 84;
        for (int k = 0; k < count - 1; ++k)
            out.push_back(static_cast<std::uint8_t>(group >> (24 - 8 * k)));
    }
    return out;
}

std::optional<Bytes> RunLengthDecode(std::span<const std::uint8_t> in, std::size_t limit)
{
    Bytes out;
    std::size_t at = 0;
    while (at < in.size()) {
        const int length = in[at++];
        if (length == 128)
            break;
        if (length < 128) {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length) + 1, in.size() - at);
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                       in.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        } else if (at < in.size()) {
            out.insert(out.end(), static_cast<std::size_t>(257 - length), in[at++]);
        }
        if (out.size() > limit)
            return std::nullopt;
    }
    return out;
}

/// Undoes a PNG (10 and up) or TIFF (2) predictor.
std::optional<Bytes> Unpredict(Bytes data, const CZM_PdfFilterStep& step)
{
    if (step.predictor < 2)
        return data;
    const int colors = std::clamp(step.colors, 1, 32);
    const int bpc = std::clamp(step.bitsPerComponent, 1, 16);
    const long long columns = std::clamp(step.columns, 1, 1 << 24);
    const std::size_t pixelBytes = static_cast<std::size_t>(std::max(1, colors * bpc / 8));
    const std::size_t rowBytes = static_cast<std::size_t>((columns * colors * bpc + 7) / 8);
    if (step.predictor == 2) {
        if (bpc != 8)
            return data;  // other depths are rare enough to come in unpredicted
        for (std::size_t row = 0; row + rowBytes <= data.size(); row += rowBytes)
            UndoDifferenceRow(std::span(data).subspan(row, rowBytes), colors, bpc);
        return data;
    }
    Bytes out;
    out.reserve(data.size());
    Bytes previous(rowBytes, 0);
    Bytes current(rowBytes, 0);
    for (std::size_t at = 0; at < data.size(); at += rowBytes + 1) {
        const int type = data[at];
        const std::size_t n = std::min(rowBytes, data.size() - at - 1);
        std::fill(current.begin(), current.end(), 0);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at + 1), n, current.begin());
        UndoPngRow(type, current, previous, pixelBytes);
        out.insert(out.end(), current.begin(), current.begin() + static_cast<std::ptrdiff_t>(n));
        std::swap(previous, current);
    }
    return out;
}

}  // namespace

std::optional<CZM_PdfDecodedStream> DecodePdfStream(std::span<const std::uint8_t> bytes,
                                                    std::span<const CZM_PdfFilterStep> chain,
                                                    std::size_t limit)
{
    CZM_PdfDecodedStream result;
    result.bytes.assign(bytes.begin(), bytes.end());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const CZM_PdfFilterStep& step = chain[i];
        std::optional<Bytes> next;
        if (Is(step.name, "FlateDecode", "Fl")) {
            next = Inflate(result.bytes, limit);
            if (next)
                next = Unpredict(std::move(*next), step);
        } else if (Is(step.name, "LZWDecode", "LZW")) {
            next = LzwDecode(result.bytes, step.earlyChange, limit);
            if (next)
                next = Unpredict(std::move(*next), step);
        } else if (Is(step.name, "ASCIIHexDecode", "AHx")) {
            next = AsciiHexDecode(result.bytes);
        } else if (Is(step.name, "ASCII85Decode", "A85")) {
            next = Ascii85Decode(result.bytes, limit);
        } else if (Is(step.name, "RunLengthDecode", "RL")) {
            next = RunLengthDecode(result.bytes, limit);
        } else if (Is(step.name, "CCITTFaxDecode", "CCF")) {
            next = DecodeFax(result.bytes, step.fax, limit);
        } else if (Is(step.name, "DCTDecode", "DCT") && i + 1 == chain.size()) {
            result.jpeg = true;
            return result;
        }
        if (!next || next->size() > limit)
            return std::nullopt;
        result.bytes = std::move(*next);
    }
    return result;
}
