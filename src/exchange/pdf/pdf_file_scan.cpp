#include "exchange/pdf/pdf_file_scan.h"

#include "exchange/stream_decoders.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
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

/// Walking back from `from` to `floor`, nested dictionaries skipped, the "<<" that opens the
/// dictionary holding `from`; with `depth` -1, the one whose ">>" the walk passes first. npos
/// when none lies within.
std::size_t OpeningBefore(std::string_view text, std::size_t from, std::size_t floor, int depth)
{
    for (std::size_t i = from; i >= floor + 2;) {
        const std::string_view pair = text.substr(i - 2, 2);
        if (pair == ">>") {
            ++depth;
            i -= 2;
        } else if (pair == "<<") {
            i -= 2;
            if (depth-- == 0)
                return i;
        } else {
            --i;
        }
    }
    return std::string_view::npos;
}

/// The dictionary "<< ... >>" whose closing ">>" ends just before `end`, nested ones included;
/// empty when none begins within reach or after `floor`, where the stream before it ended.
std::string_view DictionaryEndingAt(std::string_view text, std::size_t end, std::size_t floor)
{
    floor = std::max(floor, end > kMaxDictionaryBytes ? end - kMaxDictionaryBytes : 0);
    // The closing ">>" is the first passed: the opening one is reached at its own depth.
    const std::size_t opening = OpeningBefore(text, end, floor, -1);
    return opening == std::string_view::npos ? std::string_view() : text.substr(opening, end - opening);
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

std::unique_ptr<PoDoFo::PdfEncrypt> OpenEncryption(std::string_view text);

/// The file's encryption, looked for at the first object stream: a file without one is not
/// searched for it.
class LazyEncryption {
public:
    explicit LazyEncryption(std::string_view text)
        : text_(text)
    { }
    PoDoFo::PdfEncrypt* Get()
    {
        if (!looked_) {
            looked_ = true;
            encryption_ = OpenEncryption(text_);
        }
        return encryption_.get();
    }

private:
    std::string_view text_;
    bool looked_ = false;
    std::unique_ptr<PoDoFo::PdfEncrypt> encryption_;
};

/// The dictionary "<< ... >>" around position `at`; empty when none opens before it.
std::string_view DictionaryAround(std::string_view text, std::size_t at)
{
    const std::size_t opening = OpeningBefore(text, at, 0, 0);
    if (opening == std::string_view::npos)
        return {};
    const std::size_t end = text.find(">>", at);  // far enough for the tokenizer
    return text.substr(opening, end == std::string_view::npos ? text.size() - opening : end + 2 - opening);
}

/// The value that starts the text, read by the library's own tokenizer; nothing when it breaks.
std::optional<PoDoFo::PdfVariant> ValueOf(std::string_view text)
{
    try {
        PoDoFo::PdfTokenizer tokenizer(text.data(), text.size());
        PoDoFo::PdfVariant value;
        tokenizer.GetNextVariant(value, nullptr);
        return value;
    } catch (const PoDoFo::PdfError&) {
        return std::nullopt;
    }
}

/// The last definition of the object "N G obj" in the file, from just after its keyword.
std::string_view ObjectText(std::string_view text, const PoDoFo::PdfReference& reference)
{
    const std::string head = std::to_string(reference.ObjectNumber()) + " "
        + std::to_string(reference.GenerationNumber()) + " obj";
    for (std::size_t at = text.rfind(head); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : text.rfind(head, at - 1)) {
        if (at == 0 || IsDelimiter(text[at - 1]))
            return text.substr(at + head.size());
    }
    return {};
}

/// The object number and generation written before the dictionary at `start` ("12 0 obj <<").
std::optional<PoDoFo::PdfReference> ReferenceBefore(std::string_view text, std::size_t start)
{
    std::size_t at = start;
    while (at > 0 && IsSpace(text[at - 1]))
        --at;
    if (at < 3 || text.substr(at - 3, 3) != "obj")
        return std::nullopt;
    at -= 3;
    std::array<long, 2> numbers {};  // the generation, then the object number
    for (long& number : numbers) {
        while (at > 0 && IsSpace(text[at - 1]))
            --at;
        const std::size_t end = at;
        while (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1])) != 0)
            --at;
        if (at == end || std::from_chars(text.data() + at, text.data() + end, number).ec != std::errc())
            return std::nullopt;
    }
    if (numbers[1] <= 0 || numbers[1] > 0x7FFFFFFF || numbers[0] > 0xFFFF)
        return std::nullopt;
    return PoDoFo::PdfReference(static_cast<PoDoFo::pdf_objnum>(numbers[1]),
                                static_cast<PoDoFo::pdf_gennum>(numbers[0]));
}

/// The key the library decrypts an encrypted file's streams with as it opens it: that of the
/// file's last trailer (or cross-reference stream) that names its encryption, opened with the
/// empty password as the library opens it. Nothing when the file is not encrypted, or when the
/// library cannot open it either (a password, a cipher it lacks, a broken dictionary).
std::unique_ptr<PoDoFo::PdfEncrypt> OpenEncryption(std::string_view text)
{
    constexpr std::string_view kKey = "/Encrypt";
    std::size_t at = text.rfind(kKey);
    while (at != std::string_view::npos && at + kKey.size() < text.size()
           && !IsDelimiter(text[at + kKey.size()]))
        at = at == 0 ? std::string_view::npos : text.rfind(kKey, at - 1);  // /EncryptMetadata
    if (at == std::string_view::npos)
        return nullptr;
    const std::optional<PoDoFo::PdfVariant> trailer = ValueOf(DictionaryAround(text, at));
    if (!trailer || !trailer->IsDictionary())
        return nullptr;
    try {
        const PoDoFo::PdfDictionary& entries = trailer->GetDictionary();
        const PoDoFo::PdfObject* encrypt = entries.GetKey(PoDoFo::PdfName("Encrypt"));
        const PoDoFo::PdfObject* id = entries.GetKey(PoDoFo::PdfName("ID"));
        if (encrypt == nullptr || id == nullptr || !id->IsArray() || id->GetArray().empty()
            || !(id->GetArray()[0].IsString() || id->GetArray()[0].IsHexString()))
            return nullptr;
        std::optional<PoDoFo::PdfVariant> dictionary = *encrypt;
        if (encrypt->IsReference())
            dictionary = ValueOf(ObjectText(text, encrypt->GetReference()));
        if (!dictionary || !dictionary->IsDictionary())
            return nullptr;
        const PoDoFo::PdfObject object(*dictionary);
        std::unique_ptr<PoDoFo::PdfEncrypt> opened(PoDoFo::PdfEncrypt::CreatePdfEncrypt(&object));
        if (!opened || !opened->Authenticate("", id->GetArray()[0].GetString()))
            return nullptr;
        return opened;
    } catch (const PoDoFo::PdfError&) {
        return nullptr;
    }
}

/// The stream's data as the library decrypts them: its /Length bytes when the dictionary gives
/// them, else up to the end of the line before "endstream". Empty when they do not decrypt.
std::vector<std::uint8_t> Decrypted(PoDoFo::PdfEncrypt& encryption, const PoDoFo::PdfReference& reference,
                                    std::string_view dictionary, std::span<const std::uint8_t> data)
{
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::size_t size = std::min(text.find("endstream"), text.size());
    const std::size_t lengthAt = ValueAt(dictionary, "/Length");
    const std::optional<PoDoFo::PdfVariant> length
        = lengthAt == std::string_view::npos ? std::nullopt : ValueOf(dictionary.substr(lengthAt));
    if (length && length->IsNumber() && length->GetNumber() >= 0
        && static_cast<std::uint64_t>(length->GetNumber()) <= text.size()) {
        size = static_cast<std::size_t>(length->GetNumber());
    } else {
        while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r'))
            --size;
    }
    const auto algorithm = encryption.GetEncryptAlgorithm();
    if (algorithm == PoDoFo::PdfEncrypt::ePdfEncryptAlgorithm_AESV2
        || algorithm == PoDoFo::PdfEncrypt::ePdfEncryptAlgorithm_AESV3
        || algorithm == PoDoFo::PdfEncrypt::ePdfEncryptAlgorithm_AESV3R6) {
        size -= size % 16;  // whole blocks
    }
    std::vector<std::uint8_t> plain(size);
    try {
        encryption.SetCurrentReference(reference);
        PoDoFo::pdf_long plainSize = static_cast<PoDoFo::pdf_long>(size);
        encryption.Decrypt(data.data(), static_cast<PoDoFo::pdf_long>(size), plain.data(), plainSize);
        plain.resize(static_cast<std::size_t>(
            std::clamp<PoDoFo::pdf_long>(plainSize, 0, static_cast<PoDoFo::pdf_long>(size))));
    } catch (const PoDoFo::PdfError&) {
        plain.clear();
    }
    return plain;
}

}  // namespace

CZM_PdfScanVerdict ScanPdfFile(std::span<const std::uint8_t> bytes, const CZM_PdfScanLimits& limits)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    constexpr std::string_view kKeyword = "stream";
    constexpr std::string_view kEnd = "endstream";
    NestingDepth nesting;  // of the file's own syntax, outside the streams' data
    LazyEncryption encryption(text);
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
        const std::vector<CZM_StreamCoding> chain = FilterChain(dictionary);
        std::size_t size = DecodedSize(bytes.subspan(data), chain, limit,
                                       packing == Packing::Objects ? &objects : nullptr);
        // An encrypted file's object streams are decrypted before the library decodes them (its
        // cross-reference streams never are): they count as they decode decrypted too.
        if (size <= limit && packing == Packing::Objects && encryption.Get() != nullptr) {
            const std::size_t dictionaryAt = static_cast<std::size_t>(dictionary.data() - text.data());
            if (const std::optional<PoDoFo::PdfReference> reference = ReferenceBefore(text, dictionaryAt)) {
                const std::vector<std::uint8_t> plain
                    = Decrypted(*encryption.Get(), *reference, dictionary, bytes.subspan(data));
                size = std::max(size, DecodedSize(plain, chain, limit, &objects));
            }
        }
        if (size > limit)
            return CZM_PdfScanVerdict::PackedTooLarge;
        if (objects.Deepest() > limits.nesting)
            return CZM_PdfScanVerdict::NestedTooDeep;
        total += size;
    }
    nesting.Feed(text.substr(std::min(syntaxFrom, text.size())));
    return nesting.Deepest() > limits.nesting ? CZM_PdfScanVerdict::NestedTooDeep : CZM_PdfScanVerdict::Fits;
}
