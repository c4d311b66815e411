#include "exchange/pdf/pdf_objects.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

using PoDoFo::PdfName;
using PoDoFo::PdfObject;

namespace {

/// Reference chains longer than this are a loop.
constexpr int kMaxReferenceHops = 16;
/// Page trees deeper than this are a loop.
constexpr int kMaxInheritance = 64;

}  // namespace

const PdfObject* CZM_PdfObjects::Resolve(const PdfObject* object) const
{
    for (int hop = 0; object != nullptr && object->IsReference(); ++hop) {
        if (hop == kMaxReferenceHops)
            return nullptr;
        object = objects_.GetObject(object->GetReference());
    }
    return object;
}

const PdfObject* CZM_PdfObjects::Key(const PdfObject* dictionary, const char* key) const
{
    dictionary = Resolve(dictionary);
    if (dictionary == nullptr || !dictionary->IsDictionary())
        return nullptr;
    return Resolve(dictionary->GetDictionary().GetKey(PdfName(key)));
}

const PdfObject* CZM_PdfObjects::InheritedKey(const PdfObject* page, const char* key) const
{
    for (int depth = 0; page != nullptr && depth < kMaxInheritance; ++depth) {
        if (const PdfObject* found = Key(page, key))
            return found;
        page = Key(page, "Parent");
    }
    return nullptr;
}

std::optional<double> CZM_PdfObjects::Number(const PdfObject* object) const
{
    object = Resolve(object);
    if (object == nullptr)
        return std::nullopt;
    if (object->IsReal())
        return object->GetReal();
    if (object->IsNumber())
        return static_cast<double>(object->GetNumber());
    return std::nullopt;
}

std::string CZM_PdfObjects::Name(const PdfObject* object) const
{
    object = Resolve(object);
    if (object == nullptr || !object->IsName())
        return {};
    return object->GetName().GetName();
}

std::optional<bool> CZM_PdfObjects::Boolean(const PdfObject* object) const
{
    object = Resolve(object);
    if (object == nullptr || !object->IsBool())
        return std::nullopt;
    return object->GetBool();
}

bool CZM_PdfObjects::IsArray(const PdfObject* object) const
{
    object = Resolve(object);
    return object != nullptr && object->IsArray();
}

std::size_t CZM_PdfObjects::ArraySize(const PdfObject* array) const
{
    array = Resolve(array);
    return array != nullptr && array->IsArray() ? array->GetArray().size() : 0;
}

const PdfObject* CZM_PdfObjects::Item(const PdfObject* array, std::size_t index) const
{
    array = Resolve(array);
    if (array == nullptr || !array->IsArray() || index >= array->GetArray().size())
        return nullptr;
    return Resolve(&array->GetArray()[index]);
}

std::optional<std::string> CZM_PdfObjects::String(const PdfObject* object) const
{
    object = Resolve(object);
    if (object == nullptr || !(object->IsString() || object->IsHexString()))
        return std::nullopt;
    const PoDoFo::PdfString& text = object->GetString();
    return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

std::vector<CZM_PdfFilterStep> CZM_PdfObjects::FilterChain(const PdfObject* dictionary) const
{
    std::vector<CZM_PdfFilterStep> chain;
    const PdfObject* filter = Key(dictionary, "Filter");
    const PdfObject* parameters = Key(dictionary, "DecodeParms");
    auto add = [&](const PdfObject* name, const PdfObject* parms) {
        CZM_PdfFilterStep step;
        step.name = Name(name);
        step.predictor = static_cast<int>(NumberOr(Key(parms, "Predictor"), 1));
        step.colors = static_cast<int>(NumberOr(Key(parms, "Colors"), 1));
        step.bitsPerComponent = static_cast<int>(NumberOr(Key(parms, "BitsPerComponent"), 8));
        step.columns = static_cast<int>(NumberOr(Key(parms, "Columns"), 1));
        step.earlyChange = NumberOr(Key(parms, "EarlyChange"), 1) != 0;
        // Sizes past any picture are held at a bound the decoder declines.
        auto count = [&](const char* key, double fallback) {
            return static_cast<int>(std::clamp(NumberOr(Key(parms, key), fallback), -1e9, 1e9));
        };
        CZM_PdfFaxParameters& fax = step.fax;
        fax.k = count("K", 0);
        fax.columns = count("Columns", 1728);
        // A picture's fax data that ends early is padded white to the picture's height.
        fax.rows = count("Rows", NumberOr(Key(dictionary, "Height"), 0));
        fax.endOfLine = Boolean(Key(parms, "EndOfLine")).value_or(false);
        fax.byteAlign = Boolean(Key(parms, "EncodedByteAlign")).value_or(false);
        fax.blackIs1 = Boolean(Key(parms, "BlackIs1")).value_or(false);
        chain.push_back(std::move(step));
    };
    if (IsArray(filter)) {
        for (std::size_t i = 0; i < ArraySize(filter); ++i)
            add(Item(filter, i), IsArray(parameters) ? Item(parameters, i) : nullptr);
    } else if (filter != nullptr) {
        add(filter, parameters);
    }
    return chain;
}

namespace {

bool IsWhiteSpace(std::uint8_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

/// The dictionary of a stream read where it lies, and the stream keyword after it, lie within this
/// many bytes of where the object's value begins; the endstream keyword within this many after the
/// data. Any other layout is left to the library's reading.
constexpr std::size_t kStreamHeadBytes = 64 * 1024;
constexpr std::size_t kStreamTailBytes = 1024;

/// Reads a stream object's file form from where its value begins: the dictionary, the stream
/// keyword and the line end after it; and, from where the data ends, the endstream keyword.
class StreamLayout {
public:
    explicit StreamLayout(std::span<const std::uint8_t> bytes)
        : file_(bytes)
    { }

    /// Where the data begins, when the object is laid out as a sound writer lays it out; nothing
    /// for any other layout, which the library's own reading is left to make sense of.
    std::optional<std::size_t> DataStart(const PoDoFo::PdfReference& reference)
    {
        SkipSpaceAndComments();
        // The library marks where the object's value begins, after its header; a mark at the
        // header itself is read through it.
        if (at_ < file_.size() && file_[at_] >= '0' && file_[at_] <= '9') {
            if (!Integer(reference.ObjectNumber()) || !SkipSpace() || !Integer(reference.GenerationNumber()))
                return std::nullopt;
            SkipSpace();
            if (!Keyword("obj"))
                return std::nullopt;
            SkipSpaceAndComments();
        }
        if (!SkipDictionary())
            return std::nullopt;
        SkipSpaceAndComments();
        if (!Keyword("stream"))
            return std::nullopt;
        // The keyword's line ends in CR LF or LF; a lone CR, or spaces before the line end, are
        // left to the library's reading.
        if (Ahead("\r\n"))
            at_ += 2;
        else if (Ahead("\n"))
            ++at_;
        else
            return std::nullopt;
        return at_;
    }

    /// Whether the bytes after a stream's data close it.
    bool EndStream()
    {
        SkipSpace();
        return Ahead("endstream");
    }

private:
    bool Ahead(std::string_view text) const
    {
        return file_.size() - at_ >= text.size()
            && std::equal(text.begin(), text.end(), file_.begin() + static_cast<std::ptrdiff_t>(at_));
    }

    /// Skips white space; true when there was some.
    bool SkipSpace()
    {
        const std::size_t from = at_;
        while (at_ < file_.size() && IsWhiteSpace(file_[at_]))
            ++at_;
        return at_ > from;
    }

    void SkipSpaceAndComments()
    {
        for (SkipSpace(); at_ < file_.size() && file_[at_] == '%'; SkipSpace()) {
            while (at_ < file_.size() && file_[at_] != '\n' && file_[at_] != '\r')
                ++at_;
        }
    }

    bool Integer(long long expected)
    {
        const std::size_t from = at_;
        long long value = 0;
        while (at_ < file_.size() && file_[at_] >= '0' && file_[at_] <= '9' && at_ - from < 12)
            value = value * 10 + (file_[at_++] - '0');
        return at_ > from && value == expected;
    }

    /// The keyword, followed by white space or a delimiter.
    bool Keyword(std::string_view word)
    {
        if (!Ahead(word))
            return false;
        at_ += word.size();
        if (at_ < file_.size() && !IsWhiteSpace(file_[at_])
            && std::string_view("()<>[]{}/%").find(static_cast<char>(file_[at_])) == std::string_view::npos)
            return false;
        return true;
    }

    /// Skips "<< ... >>", with the dictionaries, strings and comments inside it.
    bool SkipDictionary()
    {
        if (!Ahead("<<"))
            return false;
        int depth = 0;
        while (at_ < file_.size()) {
            const std::uint8_t c = file_[at_];
            if (c == '<' && Ahead("<<")) {
                ++depth;
                at_ += 2;
            } else if (c == '>' && Ahead(">>")) {
                at_ += 2;
                if (--depth == 0)
                    return true;
            } else if (c == '<') {
                while (at_ < file_.size() && file_[at_] != '>')
                    ++at_;
                ++at_;
            } else if (c == '(') {
                if (!SkipString())
                    return false;
            } else if (c == '%') {
                SkipSpaceAndComments();
            } else {
                ++at_;
            }
        }
        return false;
    }

    bool SkipString()
    {
        int open = 0;
        while (at_ < file_.size()) {
            const std::uint8_t c = file_[at_++];
            if (c == '\\')
                ++at_;
            else if (c == '(')
                ++open;
            else if (c == ')' && --open == 0)
                return true;
        }
        return false;
    }

    std::span<const std::uint8_t> file_;
    std::size_t at_ = 0;
};

/// A stream's bytes as the file holds them, decrypted: where they lie, in the file (in memory or
/// on disk) as it was written or in the loaded document's own block where it keeps the stream in
/// memory; else a copy.
struct RawStream {
    CZM_PdfSource place;  // empty for a copy
    std::unique_ptr<char, void (*)(void*)> copy {nullptr, PoDoFo::podofo_free};
    std::span<const std::uint8_t> copied;

    /// The bytes in memory: a copy's, or those the place holds, read from disk into `buffer`;
    /// nothing when a file on disk came up short.
    std::optional<std::span<const std::uint8_t>> Bytes(std::vector<std::uint8_t>& buffer) const
    {
        if (copy)
            return copied;
        const auto size = static_cast<std::size_t>(place.Size());
        const std::span<const std::uint8_t> bytes = place.Read(0, size, buffer);
        if (bytes.size() != size)
            return std::nullopt;
        return bytes;
    }
};

/// The stream's data where the file holds it, for a stream the library has not read yet: it then
/// never keeps a copy of its own.
std::optional<CZM_PdfSource> StreamInFile(const CZM_PdfObjects& pdf, const CZM_PdfSource& file,
                                          const PdfObject& object)
{
    if (file.Empty())
        return std::nullopt;
    const auto* parsed = dynamic_cast<const PoDoFo::PdfParserObject*>(&object);
    if (parsed == nullptr || !parsed->IsDictionary() || !parsed->HasStreamToParse())
        return std::nullopt;
    const PoDoFo::pdf_int64 offset = parsed->GetOffset();
    const auto length = pdf.Number(pdf.Key(&object, "Length"));
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= file.Size() || !length
        || !(*length >= 0 && *length < static_cast<double>(file.Size()) && *length == std::floor(*length)))
        return std::nullopt;
    std::vector<std::uint8_t> buffer;
    const auto at = static_cast<std::uint64_t>(offset);
    const auto start = StreamLayout(file.Read(at, kStreamHeadBytes, buffer)).DataStart(object.Reference());
    if (!start)
        return std::nullopt;
    const std::uint64_t begin = at + *start;
    const auto size = static_cast<std::uint64_t>(*length);
    if (size > file.Size() - begin
        || !StreamLayout(file.Read(begin + size, kStreamTailBytes, buffer)).EndStream())
        return std::nullopt;
    return file.Part(begin, size);
}

std::optional<RawStream> ReadRawStream(const CZM_PdfObjects& pdf, const CZM_PdfSource& file,
                                       const PdfObject& object)
{
    if (auto inFile = StreamInFile(pdf, file, object)) {
        RawStream raw;
        raw.place = std::move(*inFile);
        return raw;
    }
    const PoDoFo::PdfStream* stream = object.GetStream();
    if (stream == nullptr)
        return std::nullopt;
    RawStream raw;
    if (const auto* memory = dynamic_cast<const PoDoFo::PdfMemStream*>(stream)) {
        const PoDoFo::pdf_long length = memory->GetLength();
        if (length < 0 || (length > 0 && memory->Get() == nullptr))
            return std::nullopt;
        raw.place = CZM_PdfSource(
            {reinterpret_cast<const std::uint8_t*>(memory->Get()), static_cast<std::size_t>(length)});
        return raw;
    }
    char* copy = nullptr;
    PoDoFo::pdf_long length = 0;
    stream->GetCopy(&copy, &length);
    raw.copy.reset(copy);
    if (copy == nullptr || length < 0)
        return std::nullopt;
    raw.copied = {reinterpret_cast<const std::uint8_t*>(copy), static_cast<std::size_t>(length)};
    return raw;
}

}  // namespace

bool CZM_PdfObjects::HasStream(const PdfObject& object) const
{
    const auto* parsed = dynamic_cast<const PoDoFo::PdfParserObject*>(&object);
    if (!file_.Empty() && parsed != nullptr && parsed->IsDictionary() && parsed->HasStreamToParse())
        return true;
    return object.HasStream();
}

std::optional<CZM_PdfDecodedStream> CZM_PdfObjects::StreamData(const PdfObject* object,
                                                               std::size_t limit) const
{
    object = Resolve(object);
    if (object == nullptr || !HasStream(*object))
        return std::nullopt;
    const std::optional<RawStream> raw = ReadRawStream(*this, file_, *object);
    std::vector<std::uint8_t> buffer;
    const auto bytes = raw ? raw->Bytes(buffer) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    return DecodePdfStream(*bytes, FilterChain(object), limit);
}

std::optional<CZM_PdfSource> CZM_PdfObjects::CodedBytes(const PdfObject* object) const
{
    object = Resolve(object);
    if (object == nullptr || !HasStream(*object))
        return std::nullopt;
    std::optional<RawStream> raw = ReadRawStream(*this, file_, *object);
    if (!raw || raw->copy)
        return std::nullopt;
    return std::move(raw->place);
}

std::optional<std::span<const std::uint8_t>> CZM_PdfObjects::StreamBytes(const PdfObject* object,
                                                                         std::vector<std::uint8_t>& decoded,
                                                                         std::size_t limit) const
{
    object = Resolve(object);
    if (object == nullptr || !HasStream(*object))
        return std::nullopt;
    std::optional<RawStream> raw = ReadRawStream(*this, file_, *object);
    if (!raw)
        return std::nullopt;
    const std::vector<CZM_PdfFilterStep> chain = FilterChain(object);
    if (chain.empty() && !raw->copy)
        return raw->Bytes(decoded);  // where memory holds them, or read from disk into `decoded`
    std::vector<std::uint8_t> buffer;
    const auto bytes = raw->Bytes(buffer);
    std::optional<CZM_PdfDecodedStream> data = bytes ? DecodePdfStream(*bytes, chain, limit) : std::nullopt;
    if (!data || data->jpeg)
        return std::nullopt;
    decoded = std::move(data->bytes);
    return std::span<const std::uint8_t>(decoded);
}
