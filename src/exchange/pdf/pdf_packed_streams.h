// The measure of a PDF file's packed streams before the PDF library opens it. Object streams
// (`/Type /ObjStm`) and cross-reference streams (`/Type /XRef`) are decoded whole by the library
// as it opens the file, before any page is read and before any limit of ours can act: a file of a
// few megabytes can pack gigabytes of nothing into one of them and fill the memory while the
// window cannot even offer a Cancel. This scan decodes each of them once, keeping nothing of what
// it decodes, and stops at the first that grows past what any real file packs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

/// Each packed stream decodes to at most this many bytes. Real writers pack a few hundred
/// objects, some kilobytes to a few megabytes, into each.
inline constexpr std::size_t kMaxPdfPackedStreamBytes = std::size_t {64} << 20;
/// All of a file's packed streams together decode to at most this many bytes.
inline constexpr std::size_t kMaxPdfPackedBytes = std::size_t {512} << 20;

/// Whether every object and cross-reference stream of the file decodes within the limits. Streams
/// this scan cannot decode (damaged data, a filter it does not know, an encrypted file's object
/// streams) count for what they gave before they broke off: the library cannot decode them
/// either, but for an encrypted file's, which it decrypts first.
[[nodiscard]] bool PdfPackedStreamsFit(std::span<const std::uint8_t> bytes,
                                       std::size_t streamLimit = kMaxPdfPackedStreamBytes,
                                       std::size_t totalLimit = kMaxPdfPackedBytes);
