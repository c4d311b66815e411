#include "postscript/postscript_data_stream.h"

#include "exchange/pdf/predictor_rows.h"
#include "exchange/stream_decoders.h"
#include "foundation/images/jpeg_image.h"
#include "postscript/postscript_dict.h"
#include "postscript/postscript_fax_decode.h"
#include "postscript/postscript_scanner.h"
#include "postscript/postscript_vm.h"

#include <algorithm>
#include <cstdint>

void CZM_PsDataStream::ReadInto(std::size_t count, std::string& out)
{
    while (count > 0) {
        const std::string_view ready = Peek();
        if (ready.empty())
            return;
        const std::size_t n = std::min(count, ready.size());
        out.append(ready.substr(0, n));
        Skip(n);
        count -= n;
    }
}

namespace {

/// Decoded output comes in pieces of about this size.
constexpr std::size_t kChunk = 16 * 1024;

class CurrentFileStream final : public CZM_PsDataStream {
public:
    explicit CurrentFileStream(CZM_PostscriptVM_Scanner& scanner)
        : scanner_(scanner)
    { }
    std::string_view Peek() override
    {
        return scanner_.Data().substr(std::min(scanner_.Position(), scanner_.Data().size()));
    }
    void Skip(std::size_t count) override { (void)scanner_.ReadBytes(count); }
    std::size_t Position() const override { return scanner_.Position(); }

private:
    CZM_PostscriptVM_Scanner& scanner_;
};

/// A stream that makes its bytes a piece at a time.
class BufferedStream : public CZM_PsDataStream {
public:
    std::string_view Peek() final
    {
        while (pos_ >= buffer_.size() && !ended_) {
            buffer_.clear();
            pos_ = 0;
            ended_ = !Produce(buffer_);
        }
        return std::string_view(buffer_).substr(std::min(pos_, buffer_.size()));
    }
    void Skip(std::size_t count) final
    {
        pos_ += count;
        read_ += count;
    }
    std::size_t Position() const final { return read_; }

protected:
    /// Appends the next bytes to `out`; false at the end of the data (what it appended still
    /// counts). Appending nothing and answering true asks to be called again.
    virtual bool Produce(std::string& out) = 0;

private:
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t read_ = 0;  // bytes passed over since the stream was made
    bool ended_ = false;
};

class StringStream final : public BufferedStream {
public:
    explicit StringStream(std::string bytes)
        : bytes_(std::move(bytes))
    { }

private:
    bool Produce(std::string& out) override
    {
        out = std::move(bytes_);
        return false;
    }
    std::string bytes_;
};

class ProcedureStream final : public BufferedStream {
public:
    ProcedureStream(CZM_PostscriptVM& vm, CZM_PsRef procedure)
        : vm_(vm)
        , procedure_(std::move(procedure))
    { }

private:
    bool Failed() const override { return failed_; }

private:
    bool Produce(std::string& out) override
    {
        const std::size_t before = vm_.Operands().Count();
        if (!vm_.ExecuteValue(procedure_)) {
            failed_ = true;
            return false;
        }
        if (vm_.Operands().Count() <= before)
            return false;
        const CZM_PsRef result = vm_.Pop();
        while (vm_.Operands().Count() > before)
            (void)vm_.Pop();
        if (!result->Is(CZM_PsKind::String))
            return false;
        out = result->ToText();
        return !out.empty();
    }
    CZM_PostscriptVM& vm_;
    CZM_PsRef procedure_;
    bool failed_ = false;
};

/// A filter: decodes its source's bytes.
class Filter : public BufferedStream {
public:
    explicit Filter(std::shared_ptr<CZM_PsDataStream> source)
        : source_(std::move(source))
    { }

protected:
    /// The next source byte, or -1 at its end.
    int NextByte()
    {
        const std::string_view ready = source_->Peek();
        if (ready.empty())
            return -1;
        source_->Skip(1);
        return static_cast<std::uint8_t>(ready[0]);
    }
    /// At the filter's own end: a source that is itself a filter is asked once more, so that
    /// it sees its end mark right after the data (the "~>" that follows compressed data).
    void LookAhead() { (void)source_->Peek(); }

    std::shared_ptr<CZM_PsDataStream> source_;
};

/// A filter of one of the codings PDF streams share with PostScript.
class DecodingFilter final : public Filter {
public:
    DecodingFilter(std::shared_ptr<CZM_PsDataStream> source, CZM_StreamCoding coding, bool earlyChange)
        : Filter(std::move(source))
        , decoder_(MakeStreamDecoder(coding, {.lzwEarlyChange = earlyChange}))
        // Compressed data often sit inside a text coding, whose end mark follows theirs.
        , lookAhead_(coding == CZM_StreamCoding::RunLength || coding == CZM_StreamCoding::Lzw
                     || coding == CZM_StreamCoding::Flate)
    { }

private:
    bool Produce(std::string& out) override
    {
        const CZM_DecodeStatus status = decoder_->Decode(*source_, kChunk, out);
        if (status == CZM_DecodeStatus::End && lookAhead_)
            LookAhead();
        return status == CZM_DecodeStatus::More;
    }
    std::unique_ptr<CZM_StreamDecoder> decoder_;
    bool lookAhead_;
};

/// Where the JPEG data at the start of `bytes` ends, past its end-of-image mark; npos while it
/// goes on. Marker segments are passed over by their lengths, so a mark inside a thumbnail or a
/// profile does not end it.
std::size_t JpegEnd(std::string_view bytes)
{
    std::size_t at = 2;  // past the start-of-image mark
    bool scanning = false;  // inside entropy-coded data
    while (at + 1 < bytes.size()) {
        if (static_cast<std::uint8_t>(bytes[at]) != 0xFF) {
            if (!scanning)
                return at;  // damaged: the data ends here
            ++at;
            continue;
        }
        const auto marker = static_cast<std::uint8_t>(bytes[at + 1]);
        if (marker == 0xD9)
            return at + 2;
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (at + 3 >= bytes.size())
            return std::string_view::npos;
        const std::size_t length = static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 8
            | static_cast<std::uint8_t>(bytes[at + 3]);
        at += 2 + length;
        scanning = marker == 0xDA;  // the scan's data follows its header
    }
    return std::string_view::npos;
}

/// JPEG data, as samples the way the file stores them: grey, RGB or CMYK (YCCK data as CMYK), which
/// the picture's colour space and decode array then take as any other samples. CMYK data of
/// Adobe's writers stay inverted as stored: their programs say so in the decode array.
class DctFilter final : public Filter {
    using Filter::Filter;

private:
    bool Produce(std::string& out) override
    {
        // The whole JPEG is gathered first: it decodes only as a whole.
        std::string jpeg;
        std::size_t end = std::string_view::npos;
        while (end == std::string_view::npos) {
            const std::string_view ready = source_->Peek();
            if (ready.empty())
                break;
            const std::size_t had = jpeg.size();
            jpeg.append(ready);
            end = jpeg.size() >= 2 ? JpegEnd(jpeg) : std::string_view::npos;
            source_->Skip(end == std::string_view::npos ? ready.size() : std::max(had, end) - had);
        }
        if (end != std::string_view::npos)
            jpeg.resize(end);
        LookAhead();
        const auto decoded
            = DecodeJpegSamples({reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()});
        if (decoded)
            out.assign(decoded->samples.begin(), decoded->samples.end());
        return false;
    }
};

/// The data up to an end string seen a number of times, or up to a count of bytes.
class SubFileFilter final : public Filter {
public:
    SubFileFilter(std::shared_ptr<CZM_PsDataStream> source, std::int64_t count, std::string mark)
        : Filter(std::move(source))
        , count_(count)
        , mark_(std::move(mark))
    { }

private:
    bool Produce(std::string& out) override
    {
        if (mark_.empty()) {
            if (count_ <= 0)
                return false;
            source_->ReadInto(static_cast<std::size_t>(std::min<std::int64_t>(count_, kChunk)), out);
            count_ -= static_cast<std::int64_t>(out.size());
            return !out.empty() && count_ > 0;
        }
        // Bytes are held back while they could begin the mark.
        while (out.size() < kChunk) {
            const int c = NextByte();
            if (c < 0) {
                out += held_;
                return false;
            }
            held_.push_back(static_cast<char>(c));
            if (held_ == mark_) {
                if (count_-- <= 0)
                    return false;
                out += held_;
                held_.clear();
                continue;
            }
            while (!held_.empty() && mark_.compare(0, held_.size(), held_) != 0) {
                out.push_back(held_.front());
                held_.erase(0, 1);
            }
        }
        return true;
    }
    std::int64_t count_;
    std::string mark_;
    std::string held_;
};

/// Fax data, gathered to the end of its source (a filter that ends at its own mark), then
/// decoded whole.
class FaxFilter final : public Filter {
public:
    FaxFilter(std::shared_ptr<CZM_PsDataStream> source, const CZM_PsFaxParameters& parameters)
        : Filter(std::move(source))
        , parameters_(parameters)
    { }

private:
    bool Produce(std::string& out) override
    {
        std::string data;
        for (std::string_view ready = source_->Peek(); !ready.empty(); ready = source_->Peek()) {
            data.append(ready);
            source_->Skip(ready.size());
        }
        if (auto rows = DecodeFax(data, parameters_))
            out = std::move(*rows);
        return false;
    }
    CZM_PsFaxParameters parameters_;
};

/// How the rows that a Flate or LZW filter gives were predicted before they were compressed.
struct Prediction {
    int predictor = 1;  // 2: each sample from the one to its left; 10 to 15: a PNG filter per row
    int colors = 1;
    int bitsPerComponent = 8;
    int columns = 1;
};

/// Undoes a prediction over its source, one row at a time; a short last row is given as far as it
/// goes.
class PredictorFilter final : public Filter {
public:
    PredictorFilter(std::shared_ptr<CZM_PsDataStream> source, const Prediction& p)
        : Filter(std::move(source))
        , png_(p.predictor >= 10)
        , colors_(std::clamp(p.colors, 1, 32))
        , bits_(std::clamp(p.bitsPerComponent, 1, 16))
        , rowBytes_((static_cast<std::size_t>(std::clamp(p.columns, 1, 1 << 20))
                         * static_cast<std::size_t>(colors_) * static_cast<std::size_t>(bits_)
                     + 7)
                    / 8)
        , pixelBytes_(static_cast<std::size_t>(std::max(1, colors_ * bits_ / 8)))
        , previous_(rowBytes_, '\0')
    { }

private:
    bool Produce(std::string& out) override
    {
        int type = 0;
        if (png_) {
            type = NextByte();
            if (type < 0)
                return false;
        }
        std::string row;
        source_->ReadInto(rowBytes_, row);
        if (row.empty())
            return false;
        const std::size_t got = row.size();
        row.resize(rowBytes_, '\0');
        const auto bytes = std::span(reinterpret_cast<std::uint8_t*>(row.data()), row.size());
        if (png_)
            UndoPngRow(type, bytes,
                       std::span(reinterpret_cast<const std::uint8_t*>(previous_.data()), rowBytes_),
                       pixelBytes_);
        else
            UndoDifferenceRow(bytes, colors_, bits_);
        previous_ = row;
        out.append(row, 0, got);
        return got == rowBytes_;
    }

    bool png_;
    int colors_;
    int bits_;
    std::size_t rowBytes_;
    std::size_t pixelBytes_;
    std::string previous_;
};

/// The whole of its source, read when it is made, to be read again after each `resetfile`.
class ReusableStream final : public CZM_PsDataStream {
public:
    explicit ReusableStream(CZM_PsDataStream& source)
    {
        for (std::string_view ready = source.Peek(); !ready.empty(); ready = source.Peek()) {
            bytes_.append(ready);
            source.Skip(ready.size());
        }
    }
    std::string_view Peek() override
    {
        return std::string_view(bytes_).substr(std::min(pos_, bytes_.size()));
    }
    void Skip(std::size_t count) override { pos_ += count; }
    void Reset() override { pos_ = 0; }
    std::size_t Position() const override { return std::min(pos_, bytes_.size()); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

class DrainingStream final : public Filter {
    using Filter::Filter;
    bool Produce(std::string&) override
    {
        for (std::string_view ready = source_->Peek(); !ready.empty(); ready = source_->Peek())
            source_->Skip(ready.size());
        return false;
    }
};

}  // namespace

std::shared_ptr<CZM_PsDataStream> MakeDrainingStream(std::shared_ptr<CZM_PsDataStream> source)
{
    return std::make_shared<DrainingStream>(std::move(source));
}

std::shared_ptr<CZM_PsDataStream> MakeCurrentFileStream(CZM_PostscriptVM_Scanner& scanner)
{
    return std::make_shared<CurrentFileStream>(scanner);
}

std::shared_ptr<CZM_PsDataStream> MakeStringStream(std::string bytes)
{
    return std::make_shared<StringStream>(std::move(bytes));
}

std::shared_ptr<CZM_PsDataStream> MakeProcedureStream(CZM_PostscriptVM& vm, CZM_PsRef procedure)
{
    return std::make_shared<ProcedureStream>(vm, std::move(procedure));
}

std::shared_ptr<CZM_PsDataStream> MakeDecodeFilter(std::string_view name,
                                                   std::shared_ptr<CZM_PsDataStream> source,
                                                   const CZM_PsRef& parameters, bool sourceEnds)
{
    const auto* dict = parameters ? AsPsDict(parameters) : nullptr;
    auto entry = [&](std::string_view key) { return dict != nullptr ? dict->Lookup(key) : nullptr; };
    const auto integer = [&](std::string_view key, int fallback) {
        const CZM_PsRef* value = entry(key);
        if (value == nullptr)
            return fallback;
        return (*value)->Is(CZM_PsKind::Real) ? static_cast<int>((*value)->GetReal()) : (*value)->GetInt();
    };
    // Flate and LZW data may hold rows predicted before they were compressed.
    const auto unpredicted
        = [&](std::shared_ptr<CZM_PsDataStream> rows) -> std::shared_ptr<CZM_PsDataStream> {
        const Prediction p {integer("Predictor", 1), integer("Colors", 1), integer("BitsPerComponent", 8),
                            integer("Columns", 1)};
        if (p.predictor == 2 || (p.predictor >= 10 && p.predictor <= 15))
            return std::make_shared<PredictorFilter>(std::move(rows), p);
        return rows;
    };
    if (const auto coding = FindStreamCoding(name)) {
        const bool earlyChange = *coding != CZM_StreamCoding::Lzw || integer("EarlyChange", 1) != 0;
        auto decoded = std::make_shared<DecodingFilter>(std::move(source), *coding, earlyChange);
        if (*coding == CZM_StreamCoding::Lzw || *coding == CZM_StreamCoding::Flate)
            return unpredicted(std::move(decoded));
        return decoded;
    }
    if (name == "DCTDecode" || name == "DCT")
        return std::make_shared<DctFilter>(std::move(source));
    if ((name == "CCITTFaxDecode" || name == "CCF") && sourceEnds) {
        CZM_PsFaxParameters fax;
        fax.k = integer("K", 0);
        fax.columns = integer("Columns", 1728);
        fax.rows = integer("Rows", 0);
        fax.blackIs1 = integer("BlackIs1", 0) != 0;
        fax.encodedByteAlign = integer("EncodedByteAlign", 0) != 0;
        fax.endOfLine = integer("EndOfLine", 0) != 0;
        return std::make_shared<FaxFilter>(std::move(source), fax);
    }
    if (name == "ReusableStreamDecode" && sourceEnds)
        return std::make_shared<ReusableStream>(*source);
    if (name == "SubFileDecode") {
        // In the operand form the count and the string come before the name; the caller passes
        // them as a dictionary.
        const CZM_PsRef* count = entry("EODCount");
        const CZM_PsRef* mark = entry("EODString");
        return std::make_shared<SubFileFilter>(std::move(source), count != nullptr ? (*count)->GetInt() : 0,
                                               mark != nullptr ? (*mark)->ToText() : std::string());
    }
    return nullptr;
}
