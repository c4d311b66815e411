/*
 * Runs a stream's bytes through its filters in order, the output of each step becoming the input
 * of the next. Flate and LZW output also passes through Unpredict before it moves on. Every
 * decoding step is held to the same limit, so a large intermediate result fails the stream even if
 * a later filter would shrink it. One failed step gives up the whole chain.
 */
#include "exchange/pdf/pdf_filters.h"
#include "exchange/pdf/predictor_rows.h"
#include "exchange/stream_decoders.h"

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool Is(const std::string& name, std::string_view full, std::string_view shortName)
{
    return name == full || name == shortName;
}

/// Decoded bytes come in pieces of this size, each checked against the limit as it comes.
constexpr std::size_t kPiece = 64 * 1024;

/// Runs one of the shared stream codings over the whole of `in`. Damaged data fail the stream,
/// except Flate data that gave something before they broke off, which keep it, as other readers do.
std::optional<Bytes> Decode(CZM_StreamCoding coding, std::span<const std::uint8_t> in,
                            const CZM_PdfFilterStep& step, std::size_t limit)
{
    const auto decoder
        = MakeStreamDecoder(coding, {.lzwEarlyChange = step.earlyChange, .ascii85Strict = true});
    CZM_SpanSource source(in);
    Bytes out;
    std::string piece;
    for (;;) {
        piece.clear();
        const CZM_DecodeStatus status = decoder->Decode(source, kPiece, piece);
        if (out.size() + piece.size() > limit)
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.data());
        out.insert(out.end(), bytes, bytes + piece.size());
        if (status == CZM_DecodeStatus::More)
            continue;
        // The last piece is already in `out` here, so Flate data that broke off within their first
        // piece still count as having given something.
        if (status == CZM_DecodeStatus::Damaged && (coding != CZM_StreamCoding::Flate || out.empty()))
            return std::nullopt;
        return out;
    }
}

/// Undoes a PNG (10 and up) or TIFF (2) predictor.
std::optional<Bytes> Unpredict(Bytes data, const CZM_PdfFilterStep& step)
{
    if (step.predictor < 2)
        return data;
    // The clamps keep a row at least one byte long, without which the TIFF loop would never
    // advance, and its bits at most 2^33, which is why `columns` is a long long.
    const int colors = std::clamp(step.colors, 1, 32);
    const int bpc = std::clamp(step.bitsPerComponent, 1, 16);
    const long long columns = std::clamp(step.columns, 1, 1 << 24);
    // 8-bit RGB gives 3 bytes a pixel; 1-bit gray gives 1 / 8 = 0, raised to 1. Ten such gray
    // pixels make a row of (10 + 7) / 8 = 2 bytes.
    const std::size_t pixelBytes = static_cast<std::size_t>(std::max(1, colors * bpc / 8));
    const std::size_t rowBytes = static_cast<std::size_t>((columns * colors * bpc + 7) / 8);
    if (step.predictor == 2) {
        for (std::size_t row = 0; row + rowBytes <= data.size(); row += rowBytes)
            UndoDifferenceRow(std::span(data).subspan(row, rowBytes), colors, bpc);
        return data;
    }
    Bytes out;
    out.reserve(data.size());
    Bytes previous(rowBytes, 0);
    Bytes current(rowBytes, 0);
    // Each coded row is a type byte and then `rowBytes` of data. With 4-byte rows, 12 bytes hold
    // rows at 0 and 5 and a cut one at 10, whose `n` is 12 - 10 - 1 = 1.
    for (std::size_t at = 0; at < data.size(); at += rowBytes + 1) {
        const int type = data[at];
        const std::size_t n = std::min(rowBytes, data.size() - at - 1);
        // After the swap `current` holds an older row, whose bytes would otherwise fill out a cut
        // one.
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
    std::span<const std::uint8_t> coded = bytes;  // what the next filter decodes
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const CZM_PdfFilterStep& step = chain[i];
        std::optional<Bytes> next;
        if (const auto coding = FindStreamCoding(step.name)) {
            next = Decode(*coding, coded, step, limit);
            if (next && (*coding == CZM_StreamCoding::Flate || *coding == CZM_StreamCoding::Lzw))
                next = Unpredict(std::move(*next), step);
        } else if (Is(step.name, "CCITTFaxDecode", "CCF")) {
            next = DecodeFax(coded, step.fax, limit);
        } else if (Is(step.name, "DCTDecode", "DCT") && i + 1 == chain.size()) {
            if (i == 0)
                result.bytes.assign(bytes.begin(), bytes.end());
            result.jpeg = true;
            return result;
        }
        // An unknown filter name and a DCT step before the end of the chain both leave `next`
        // empty and end here.
        if (!next || next->size() > limit)
            return std::nullopt;
        // From the second step on, `coded` points into the `result.bytes` replaced here, so the
        // step must be done with its input by now.
        result.bytes = std::move(*next);
        coded = result.bytes;
    }
    if (chain.empty())
        result.bytes.assign(bytes.begin(), bytes.end());
    return result;
}
