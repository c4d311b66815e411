// A look at a PDF file's bytes before the PDF library opens it, for what the library would do
// without bound, before any page is read and before any limit of ours can act:
// - Object streams (`/Type /ObjStm`) and cross-reference streams (`/Type /XRef`) are decoded whole
//   as the file opens. A file of a few megabytes can pack gigabytes of nothing into one of them
//   and fill the memory while the window cannot even offer a Cancel. Each is decoded here once,
//   keeping nothing of what it decodes, up to what any real file packs. An encrypted file's object
//   streams are measured decrypted, since the library decrypts them before it decodes them.
// - Dictionaries and arrays nested inside one another are parsed by recursion, and each level of
//   a dictionary costs the library time that grows with the cube of the depth: a file of 27 KB
//   nesting 3,000 dictionaries took minutes, one nesting 200,000 overflowed the stack. The nesting
//   is measured outside the streams' data and inside the packed streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct CZM_PdfScanLimits {
    /// Each packed stream decodes to at most this many bytes. Real writers pack a few hundred
    /// objects, some kilobytes to a few megabytes, into each.
    std::size_t packedStreamBytes = std::size_t {64} << 20;
    /// All of a file's packed streams together decode to at most this many bytes.
    std::size_t packedBytes = std::size_t {512} << 20;
    /// Dictionaries and arrays nest at most this deep; real files nest a handful.
    int nesting = 64;
};

enum class CZM_PdfScanVerdict {
    Fits,
    PackedTooLarge,  // a packed stream, or all of them, decode past the limits
    NestedTooDeep,
};

/// What the scan finds. Streams it cannot decode (damaged data, a filter it does not know) count
/// for what they gave before they broke off: the library cannot decode them either. An encrypted
/// file's object streams are decrypted first, as the library decrypts them, with its own
/// decryption opened with the empty password; a file that does not open so, the library does not
/// open either.
[[nodiscard]] CZM_PdfScanVerdict ScanPdfFile(std::span<const std::uint8_t> bytes,
                                             const CZM_PdfScanLimits& limits = {});
