// Decoding the bytes of PDF streams: Flate (with PNG and TIFF predictors), LZW, ASCII hex,
// ASCII base-85, run-length and fax coding, the first five through the stream decoders that
// PostScript filters use too. Our own decoders, so that every stream has a size limit: a small
// file that inflates to gigabytes stops at the limit instead of filling the memory. JPEG data
// (DCT) is handed back as it is, for the picture reader.
#pragma once

#include "exchange/pdf/pdf_fax_decoder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// One filter of a stream's chain with the parameters that concern it.
struct CZM_PdfFilterStep {
    std::string name;  // full or inline-image short name: "FlateDecode" or "Fl"
    int predictor = 1;
    int colors = 1;
    int bitsPerComponent = 8;
    int columns = 1;
    bool earlyChange = true;  // LZW
    CZM_PdfFaxParameters fax;
};

struct CZM_PdfDecodedStream {
    std::vector<std::uint8_t> bytes;
    bool jpeg = false;  // the bytes are a JPEG file still to be decoded
};

/// Runs the chain over the bytes. Nothing for an unknown filter, damaged data or output past
/// `limit` bytes; DCT must be the last filter.
std::optional<CZM_PdfDecodedStream> DecodePdfStream(std::span<const std::uint8_t> bytes,
                                                    std::span<const CZM_PdfFilterStep> chain,
                                                    std::size_t limit);
