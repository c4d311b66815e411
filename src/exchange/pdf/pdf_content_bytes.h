// CZM_PdfContentBytes: the bytes of a content stream, or of a page's array of them read as one,
// handed to the content parser a piece at a time. A stream without filters is read where the file
// holds it, in memory or a piece at a time from disk, and a Flate stream is inflated as the parser
// reads on; only other filters are decoded whole. A page's content of tens of megabytes is then
// never held whole beside the file, and the bytes the parser reads are those the whole decoding
// gives, to the byte.
#pragma once

#include "exchange/pdf/pdf_content_parser.h"
#include "exchange/pdf/pdf_filters.h"
#include "exchange/pdf/pdf_objects.h"
#include "exchange/pdf/pdf_source.h"
#include "exchange/stream_decoders.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace PoDoFo {
class PdfObject;
}  // namespace PoDoFo

class CZM_PdfContentBytes {
public:
    static constexpr std::size_t kMaxStreamBytes = CZM_PdfObjects::kMaxStreamBytes;

    explicit CZM_PdfContentBytes(const CZM_PdfObjects& pdf)
        : pdf_(pdf)
    { }

    /// Adds the stream's bytes, and a line end after them when `lineEnd`. False, adding nothing,
    /// when the object has no stream or its bytes cannot be decoded within `limit` (as
    /// CZM_PdfObjects::StreamBytes). The library may throw for a damaged object.
    bool Add(const PoDoFo::PdfObject* stream, bool lineEnd, std::size_t limit = kMaxStreamBytes);

    /// The number of bytes added.
    std::size_t Size() const { return size_; }

    /// A parser over the bytes, which this object and the document keep while it reads.
    CZM_PdfContentParser Parser();

private:
    struct Part {
        CZM_PdfSource bytes;  // as they are read, or Flate data: in the file, the document or `owned`
        bool flate = false;
        CZM_PdfFilterStep step;  // a Flate part's filter
        std::vector<std::uint8_t> owned;  // bytes decoded whole
        bool lineEnd = false;
    };

    /// Appends about `want` more bytes to `window`; false once all are given.
    bool More(std::vector<std::uint8_t>& window, std::size_t want);

    const CZM_PdfObjects& pdf_;
    std::vector<Part> parts_;
    std::size_t size_ = 0;
    // The reading: the part it is in and how far, and a Flate part's decoding.
    std::size_t part_ = 0;
    std::size_t at_ = 0;
    std::unique_ptr<CZM_StreamDecoder> decoder_;
    std::unique_ptr<CZM_PdfSourceReader> source_;
    std::string piece_;
    std::vector<std::uint8_t> read_;  // a plain part's piece read from disk
};
