#include "exchange/pdf/pdf_objects.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <memory>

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

/// A stream's bytes as the file holds them, decrypted: the loaded document's own block where the
/// stream is kept in memory, else a copy.
struct RawStream {
    std::span<const std::uint8_t> bytes;
    std::unique_ptr<char, void (*)(void*)> copy {nullptr, PoDoFo::podofo_free};
};

std::optional<RawStream> ReadRawStream(const PdfObject& object)
{
    const PoDoFo::PdfStream* stream = object.GetStream();
    if (stream == nullptr)
        return std::nullopt;
    RawStream raw;
    if (const auto* memory = dynamic_cast<const PoDoFo::PdfMemStream*>(stream)) {
        const PoDoFo::pdf_long length = memory->GetLength();
        if (length < 0 || (length > 0 && memory->Get() == nullptr))
            return std::nullopt;
        raw.bytes = {reinterpret_cast<const std::uint8_t*>(memory->Get()), static_cast<std::size_t>(length)};
        return raw;
    }
    char* copy = nullptr;
    PoDoFo::pdf_long length = 0;
    stream->GetCopy(&copy, &length);
    raw.copy.reset(copy);
    if (copy == nullptr || length < 0)
        return std::nullopt;
    raw.bytes = {reinterpret_cast<const std::uint8_t*>(copy), static_cast<std::size_t>(length)};
    return raw;
}

}  // namespace

std::optional<CZM_PdfDecodedStream> CZM_PdfObjects::StreamData(const PdfObject* object,
                                                               std::size_t limit) const
{
    object = Resolve(object);
    if (object == nullptr || !object->HasStream())
        return std::nullopt;
    const std::optional<RawStream> raw = ReadRawStream(*object);
    if (!raw)
        return std::nullopt;
    return DecodePdfStream(raw->bytes, FilterChain(object), limit);
}

std::optional<std::span<const std::uint8_t>> CZM_PdfObjects::StreamBytes(const PdfObject* object,
                                                                         std::vector<std::uint8_t>& decoded,
                                                                         std::size_t limit) const
{
    object = Resolve(object);
    if (object == nullptr || !object->HasStream())
        return std::nullopt;
    std::optional<RawStream> raw = ReadRawStream(*object);
    if (!raw)
        return std::nullopt;
    const std::vector<CZM_PdfFilterStep> chain = FilterChain(object);
    if (chain.empty() && !raw->copy)
        return raw->bytes;
    std::optional<CZM_PdfDecodedStream> data = DecodePdfStream(raw->bytes, chain, limit);
    if (!data || data->jpeg)
        return std::nullopt;
    decoded = std::move(data->bytes);
    return std::span<const std::uint8_t>(decoded);
}
