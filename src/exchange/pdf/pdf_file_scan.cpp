#include "exchange/pdf/pdf_file_scan.h"

#include "exchange/stream_decoders.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// Decoded bytes are counted a piece of this size at a time.
constexpr std::size_t kPiece = 64 * 1024;
/// How far back from its end a packed stream's dictionary may begin: they hold a handful of keys.
constexpr std::size_t kMaxDictionaryBytes = 64 * 1024;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    return IsSpace(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')'
        || c == '%';
}

std::size_t SkipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

/// The dictionary "<< ... >>" whose closing ">>" ends just before `end`, nested ones included;
/// empty when none begins within reach or after `floor`, where the stream before it ended.
std::string_view DictionaryEndingAt(std::string_view text, std::size_t end, std::size_t floor)
{
    floor = std::max(floor, end > kMaxDictionaryBytes ? end - kMaxDictionaryBytes : 0);
    int depth = 0;
    for (std::size_t i = end; i >= floor + 2;) {
        const std::string_view pair = text.substr(i - 2, 2);
        if (pair == ">>") {
            ++depth;
            i -= 2;
        } else if (pair == "<<") {
            i -= 2;
            if (--depth == 0)
                return text.substr(i, end - i);
        } else {
            --i;
        }
    }
    return {};
}

/// The position just past the name `key` in the dictionary, where its value starts; npos when
/// the dictionary lacks it.
std::size_t ValueAt(std::string_view dictionary, std::string_view key)
{
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos;
         at = dictionary.find(key, at + 1)) {
        const std::size_t after = at + key.size();
        if (after < dictionary.size() && IsDelimiter(dictionary[after]))
            return SkipSpaces(dictionary, after);
    }
    return std::string_view::npos;
}

/// The name that starts at `at` ("/FlateDecode" gives "FlateDecode"); empty when none does.
std::string_view NameAt(std::string_view text, std::size_t at)
{
    if (at >= text.size() || text[at] != '/')
        return {};
    std::size_t end = at + 1;
    while (end < text.size() && !IsDelimiter(text[end]))
        ++end;
    return text.substr(at + 1, end - at - 1);
}

/// What the library does with a stream as it opens the file.
enum class Packing {
    None,  // read only when a page asks for it
    Objects,  // an object stream: decoded and parsed as objects
    CrossReference,  // decoded and read as a table
};

Packing PackingOf(std::string_view dictionary)
{
    const std::string_view type = NameAt(dictionary, ValueAt(dictionary, "/Type"));
    return type == "ObjStm" ? Packing::Objects : type == "XRef" ? Packing::CrossReference : Packing::None;
}

/// The depth of the dictionaries and arrays of PDF syntax given a piece at a time; literal and
/// hexadecimal strings and comments are passed over. A closing mark without its opening one is
/// no deeper than the top.
class NestingDepth {
public:
    void Feed(std::string_view piece)
    {
        for (const char c : piece)
            Take(c);
    }
    int Deepest() const { return deepest_; }

private:
    enum class State { Syntax, String, Escape, HexString, Comment };

    void Take(char c)
    {
        switch (state_) {
        case State::String:
            if (c == '\\')
                state_ = State::Escape;
            else if (c == '(')
                ++parens_;
            else if (c == ')' && --parens_ == 0)
                state_ = State::Syntax;
            return;
        case State::Escape:
            state_ = State::String;
            return;
        case State::HexString:
            if (c == '>')
                state_ = State::Syntax;
            return;
        case State::Comment:
            if (c == '\r' || c == '\n')
                state_ = State::Syntax;
            return;
        case State::Syntax:
            break;
        }
        const char last = std::exchange(last_, '\0');
        if (last == '<' && c != '<') {
            state_ = State::HexString;  // a single "<" opened a hexadecimal string
            Take(c);
            return;
        }
        switch (c) {
        case '<':
            if (last == '<')
                Open();
            else
                last_ = c;
            break;
        case '>':
            if (last == '>')
                Close();
            else
                last_ = c;
            break;
        case '[':
            Open();
            break;
        case ']':
            Close();
            break;
        case '(':
            state_ = State::String;
            parens_ = 1;
            break;
        case '%':
            state_ = State::Comment;
            break;
        default:
            break;
        }
    }
    void Open() { deepest_ = std::max(deepest_, ++depth_); }
    void Close() { depth_ = std::max(depth_ - 1, 0); }

    State state_ = State::Syntax;
    char last_ = '\0';  // a "<" or ">" that may be the first of a pair
    int parens_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
};

/// The codings of the stream's filters in order. A filter this scan does not know ends the chain:
/// the library stops there too. A filter named through a reference is taken for Flate, the one
/// real writers use.
std::vector<CZM_StreamCoding> FilterChain(std::string_view dictionary)
{
    std::vector<CZM_StreamCoding> chain;
    std::size_t at = ValueAt(dictionary, "/Filter");
    if (at == std::string_view::npos)
        return chain;
    if (at < dictionary.size() && std::isdigit(static_cast<unsigned char>(dictionary[at])) != 0)
        return {CZM_StreamCoding::Flate};
    const bool array = at < dictionary.size() && dictionary[at] == '[';
    if (array)
        at = SkipSpaces(dictionary, at + 1);
    for (;;) {
        const std::string_view name = NameAt(dictionary, at);
        const std::optional<CZM_StreamCoding> coding = FindStreamCoding(name);
        if (!coding)
            break;
        chain.push_back(*coding);
        if (!array)
            break;
        at = SkipSpaces(dictionary, at + 1 + name.size());
    }
    return chain;
}

/// The output of one filter read as the coded bytes of the next.
class DecodedSource final : public CZM_ByteSource {
public:
    DecodedSource(std::unique_ptr<CZM_StreamDecoder> decoder, CZM_ByteSource& coded)
        : decoder_(std::move(decoder))
        , coded_(coded)
    { }

    std::string_view Peek() override
    {
        while (at_ == piece_.size() && !ended_) {
            piece_.clear();
            at_ = 0;
            ended_ = decoder_->Decode(coded_, kPiece, piece_) != CZM_DecodeStatus::More;
        }
        return std::string_view(piece_).substr(at_);
    }
    void Skip(std::size_t count) override { at_ = std::min(at_ + count, piece_.size()); }

private:
    std::unique_ptr<CZM_StreamDecoder> decoder_;
    CZM_ByteSource& coded_;
    std::string piece_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

/// How many bytes the chain decodes the data to, counted up to just past `limit`; each piece is
/// also given to `nesting` when there is one.
std::size_t DecodedSize(std::span<const std::uint8_t> data, const std::vector<CZM_StreamCoding>& chain,
                        std::size_t limit, NestingDepth* nesting)
{
    if (chain.empty()) {
        // Stored as it is: the file's own bytes, which it already holds, up to the stream's end.
        if (nesting != nullptr) {
            const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
            nesting->Feed(text.substr(0, text.find("endstream")));
        }
        return 0;
    }
    CZM_SpanSource file(data);
    std::vector<std::unique_ptr<DecodedSource>> stages;
    CZM_ByteSource* coded = &file;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        stages.push_back(std::make_unique<DecodedSource>(MakeStreamDecoder(chain[i]), *coded));
        coded = stages.back().get();
    }
    const std::unique_ptr<CZM_StreamDecoder> last = MakeStreamDecoder(chain.back());
    std::size_t size = 0;
    std::string piece;
    for (;;) {
        piece.clear();
        const CZM_DecodeStatus status = last->Decode(*coded, kPiece, piece);
        size += piece.size();
        if (nesting != nullptr)
            nesting->Feed(piece);
        if (size > limit || status != CZM_DecodeStatus::More)
            return size;
    }
}

}  // namespace

CZM_PdfScanVerdict ScanPdfFile(std::span<const std::uint8_t> bytes, const CZM_PdfScanLimits& limits)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    constexpr std::string_view kKeyword = "stream";
    constexpr std::string_view kEnd = "endstream";
    NestingDepth nesting;  // of the file's own syntax, outside the streams' data
    std::size_t syntaxFrom = 0;
    std::size_t total = 0;
    for (std::size_t at = text.find(kKeyword); at != std::string_view::npos;
         at = text.find(kKeyword, std::max(at + kKeyword.size(), syntaxFrom))) {
        // The data begin after the end of the keyword's line.
        std::size_t data = at + kKeyword.size();
        if (data < text.size() && text[data] == '\r')
            ++data;
        if (data < text.size() && text[data] == '\n')
            ++data;
        if (data == at + kKeyword.size())
            continue;  // not the keyword that opens a stream's data
        std::size_t end = at;
        while (end > 0 && IsSpace(text[end - 1]))
            --end;
        if (end < 2 || text.substr(end - 2, 2) != ">>")
            continue;
        nesting.Feed(text.substr(syntaxFrom, data - syntaxFrom));
        if (nesting.Deepest() > limits.nesting)
            return CZM_PdfScanVerdict::NestedTooDeep;
        // The dictionary begins after the stream before it, so no byte is walked over twice.
        const std::string_view dictionary = DictionaryEndingAt(text, end, syntaxFrom);
        const std::size_t dataEnd = text.find(kEnd, data);
        syntaxFrom = dataEnd == std::string_view::npos ? text.size() : dataEnd + kEnd.size();

        const Packing packing = dictionary.empty() ? Packing::None : PackingOf(dictionary);
        if (packing == Packing::None)
            continue;
        NestingDepth objects;
        const std::size_t limit = std::min(limits.packedStreamBytes, limits.packedBytes - total);
        const std::size_t size = DecodedSize(bytes.subspan(data), FilterChain(dictionary), limit,
                                             packing == Packing::Objects ? &objects : nullptr);
        if (size > limit)
            return CZM_PdfScanVerdict::PackedTooLarge;
        if (objects.Deepest() > limits.nesting)
            return CZM_PdfScanVerdict::NestedTooDeep;
        total += size;
    }
    nesting.Feed(text.substr(std::min(syntaxFrom, text.size())));
    return nesting.Deepest() > limits.nesting ? CZM_PdfScanVerdict::NestedTooDeep : CZM_PdfScanVerdict::Fits;
}
