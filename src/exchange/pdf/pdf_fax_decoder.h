// Decoding fax-coded pictures, as scanners and fax programs store black-and-white pages: one-
// dimensional (modified Huffman), mixed one- and two-dimensional, and purely two-dimensional
// coding, with or without end-of-line codes and byte-aligned rows. The rows come out one bit a
// pixel, each row padded to whole bytes, 0 for black unless `blackIs1` says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct CZM_PdfFaxParameters {
    int k = 0;  // < 0: two-dimensional only; 0: one-dimensional; > 0: mixed, a tag bit a row
    int columns = 1728;
    int rows = 0;  // 0: as many as the data holds
    bool endOfLine = false;  // rows are led by end-of-line codes
    bool byteAlign = false;  // rows (or their end-of-line codes) end on byte boundaries
    bool blackIs1 = false;
};

/// The rows the data holds. Data damaged part-way keeps the rows read before it, the others
/// white; nothing when no row can be read, for widths past 2^20 or output past `limit` bytes.
std::optional<std::vector<std::uint8_t>> DecodeFax(std::span<const std::uint8_t> data,
                                                   const CZM_PdfFaxParameters& parameters, std::size_t limit);
