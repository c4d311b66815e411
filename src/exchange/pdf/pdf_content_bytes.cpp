#include "exchange/pdf/pdf_content_bytes.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

/// Inflated bytes come in pieces of this size, as the whole decoding takes them.
constexpr std::size_t kPiece = 64 * 1024;

std::unique_ptr<CZM_StreamDecoder> FlateDecoder(const CZM_PdfFilterStep& step)
{
    return MakeStreamDecoder(CZM_StreamCoding::Flate,
                             {.lzwEarlyChange = step.earlyChange, .ascii85Strict = true});
}

/// The size of the Flate data inflated, nothing where the whole decoding gives nothing: past
/// `limit`, or damaged before any byte came out.
std::optional<std::size_t> InflatedSize(const CZM_PdfSource& coded, const CZM_PdfFilterStep& step,
                                        std::size_t limit)
{
    const auto decoder = FlateDecoder(step);
    CZM_PdfSourceReader source(coded);
    std::string piece;
    std::size_t size = 0;
    for (;;) {
        piece.clear();
        const CZM_DecodeStatus status = decoder->Decode(source, kPiece, piece);
        if (size + piece.size() > limit)
            return std::nullopt;
        size += piece.size();
        if (status == CZM_DecodeStatus::More)
            continue;
        if (status == CZM_DecodeStatus::Damaged && size == 0)
            return std::nullopt;
        return size;
    }
}

}  // namespace

bool CZM_PdfContentBytes::Add(const PoDoFo::PdfObject* stream, bool lineEnd, std::size_t limit)
{
    const PoDoFo::PdfObject* object = pdf_.Resolve(stream);
    if (object == nullptr || !pdf_.HasStream(*object))
        return false;
    Part part;
    part.lineEnd = lineEnd;
    std::size_t size = 0;
    const std::vector<CZM_PdfFilterStep> chain = pdf_.FilterChain(object);
    const bool flate = chain.size() == 1 && FindStreamCoding(chain[0].name) == CZM_StreamCoding::Flate
        && chain[0].predictor < 2;
    auto coded = flate || chain.empty() ? pdf_.CodedBytes(object) : std::nullopt;
    if (coded && flate) {
        // Inflated once to learn that it inflates within the limit, and again as it is read.
        const auto inflated = InflatedSize(*coded, chain[0], limit);
        if (!inflated)
            return false;
        part.bytes = std::move(*coded);
        part.flate = true;
        part.step = chain[0];
        size = *inflated;
    } else if (coded) {
        size = static_cast<std::size_t>(coded->Size());
        part.bytes = std::move(*coded);
    } else {
        const auto data = pdf_.StreamBytes(object, part.owned, limit);
        if (!data)
            return false;
        part.bytes = CZM_PdfSource(*data);  // in the document, or `owned`, which moves with the part
        size = data->size();
    }
    size_ += size + (lineEnd ? 1 : 0);
    parts_.push_back(std::move(part));
    return true;
}

CZM_PdfContentParser CZM_PdfContentBytes::Parser()
{
    if (parts_.empty())
        return CZM_PdfContentParser(std::span<const std::uint8_t> {});
    // Bytes that memory holds whole are parsed where they lie.
    if (parts_.size() == 1 && !parts_[0].flate && !parts_[0].lineEnd
        && parts_[0].bytes.InMemory().size() == parts_[0].bytes.Size())
        return CZM_PdfContentParser(parts_[0].bytes.InMemory());
    return CZM_PdfContentParser(
        [this](std::vector<std::uint8_t>& window, std::size_t want) { return More(window, want); });
}

bool CZM_PdfContentBytes::More(std::vector<std::uint8_t>& window, std::size_t want)
{
    if (part_ >= parts_.size())
        return false;
    Part& part = parts_[part_];
    if (part.flate) {
        if (!decoder_) {
            decoder_ = FlateDecoder(part.step);
            source_ = std::make_unique<CZM_PdfSourceReader>(part.bytes);
        }
        CZM_DecodeStatus status = CZM_DecodeStatus::More;
        for (std::size_t given = 0; given < want && status == CZM_DecodeStatus::More;) {
            piece_.clear();
            status = decoder_->Decode(*source_, kPiece, piece_);
            window.insert(window.end(), piece_.begin(), piece_.end());
            given += piece_.size();
        }
        if (status == CZM_DecodeStatus::More)
            return true;
        decoder_.reset();
        source_.reset();
    } else {
        // A file cut short since it was opened ends the part where its bytes end.
        const std::span<const std::uint8_t> piece = part.bytes.Read(at_, want, read_);
        window.insert(window.end(), piece.begin(), piece.end());
        at_ += piece.size();
        if (!piece.empty() && at_ < part.bytes.Size())
            return true;
        at_ = 0;
        // A part decoded whole is let go as soon as the window has the last of it.
        part.bytes = {};
        std::vector<std::uint8_t>().swap(part.owned);
        std::vector<std::uint8_t>().swap(read_);
    }
    if (part.lineEnd)
        window.push_back('\n');
    ++part_;
    return part_ < parts_.size();
}
