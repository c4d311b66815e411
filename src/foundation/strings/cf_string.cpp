/*
 * Converts between byte strings and a QString held through a pointer, where null means no string
 * and differs from an empty one. Text comes in through MakeFromUtf8 or the localization lookup and
 * goes out through ToBytes, with CopyTerminated putting it into caller buffers. Copies duplicate
 * the QString, so no two objects share one. The getters test the pointer first, since a failed
 * load or a move leaves it null.
 */
#include "foundation/strings/cf_string.h"

#include "foundation/strings/localization.h"

#include <QString>
#include <utf8.h>

#include <algorithm>
#include <cstring>

namespace {

// Validity is tested before the conversion because QString::fromUtf8 doesn't fail on bad bytes: it
// puts replacement characters in their place. An empty text is valid and gives an empty string,
// not null.
std::unique_ptr<QString> MakeFromUtf8(const char* utf8)
{
    if (utf8 == nullptr) {
        return nullptr;
    }
    const std::string_view bytes(utf8);
    if (!utf8::is_valid(bytes.begin(), bytes.end())) {
        return nullptr;
    }
    return std::make_unique<QString>(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToBytes(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        const QByteArray bytes = text.toUtf8();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    // Outside UTF-8 each UTF-16 unit becomes one byte, so its value must lie below the limit.
    // U+00E9 passes under 0x100 but not under 0x80; U+20AC fails both, as does either half of a
    // surrogate pair.
    const char16_t limit = encoding == TextEncoding::Ascii ? 0x80 : 0x100;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() >= limit) {
            // One character without a form drops the whole text, so the caller never gets a
            // shortened one.
            return {};
        }
        bytes.push_back(static_cast<char>(c.unicode()));
    }
    return bytes;
}

bool CopyTerminated(std::string_view text, std::span<char> buffer)
{
    // The extra one is the terminator: "abcd" needs 5 bytes, so a buffer of 4 gets an empty text
    // and false. An empty buffer is not written at all.
    if (text.size() + 1 > buffer.size()) {
        if (!buffer.empty()) {
            buffer[0] = '\0';
        }
        return false;
    }
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = '\0';
    return true;
}

}  // namespace

CZM_CFString::CZM_CFString(const QString& text, TextEncoding encoding)
    : ref_(std::make_unique<QString>(text))
    , encoding_(encoding)
{ }

CZM_CFString::CZM_CFString(const char* utf8, TextEncoding encoding)
    : ref_(MakeFromUtf8(utf8))
    , encoding_(encoding)
{ }

CZM_CFString::CZM_CFString(StringId id, TextEncoding encoding)
{
    LoadLocalized(id, encoding);
}

CZM_CFString::CZM_CFString(const CZM_CFString& other)
    : ref_(other.ref_ ? std::make_unique<QString>(*other.ref_) : nullptr)
    , encoding_(other.encoding_)
{ }

// Moving leaves the source with a null ref_, so it then reports no string.
CZM_CFString::CZM_CFString(CZM_CFString&& other) noexcept = default;

CZM_CFString& CZM_CFString::operator=(const CZM_CFString& other)
{
    if (this != &other) {
        ref_ = other.ref_ ? std::make_unique<QString>(*other.ref_) : nullptr;
        encoding_ = other.encoding_;
    }
    return *this;
}

CZM_CFString& CZM_CFString::operator=(CZM_CFString&& other) noexcept = default;

// Defaulted here and not in the header, where QString is only declared: unique_ptr needs the
// complete type to delete it.
CZM_CFString::~CZM_CFString() = default;

void CZM_CFString::Reset()
{
    ref_.reset();
}

bool CZM_CFString::Assign(const char* utf8, TextEncoding encoding)
{
    encoding_ = encoding;
    ref_ = MakeFromUtf8(utf8);
    return ref_ != nullptr;
}

bool CZM_CFString::LoadLocalized(StringId id, TextEncoding encoding)
{
    encoding_ = encoding;
    // Dropped before the lookup, so a missing id can't leave the former text behind; the new
    // encoding stays either way.
    ref_.reset();
    const std::optional<std::string> text = FindLocalizedText(id);
    if (!text) {
        return false;
    }
    // The tables are UTF-8; a faulty line shows with its bad bytes replaced rather than not at all.
    ref_ = std::make_unique<QString>(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
    return true;
}

std::uint32_t CZM_CFString::GetLength() const
{
    return ref_ ? static_cast<std::uint32_t>(ref_->size()) : 0;
}

bool CZM_CFString::GetCText(std::span<char> buffer) const
{
    if (!ref_) {
        return false;
    }
    return CopyTerminated(ToBytes(*ref_, GetTextEncoding()), buffer);
}

std::string CZM_CFString::ToStdString() const
{
    return ToStdStringInEncoding(GetTextEncoding());
}

std::string CZM_CFString::ToStdStringInEncoding(TextEncoding encoding) const
{
    return ref_ ? ToBytes(*ref_, encoding) : std::string();
}

bool CZM_CFString::GetUtf8CText(const QString& text, std::span<char> buffer)
{
    return CopyTerminated(ToBytes(text, TextEncoding::Utf8), buffer);
}

std::optional<std::u16string> CZM_CFString::CopyUniChars() const
{
    if (!ref_) {
        return std::nullopt;
    }
    // The length is passed explicitly, so a zero unit inside the text doesn't end the copy.
    return std::u16string(reinterpret_cast<const char16_t*>(ref_->utf16()),
                          static_cast<std::size_t>(ref_->size()));
}

std::wstring CZM_CFString::ToWString() const
{
    if (!ref_) {
        return {};
    }
    std::wstring wide;
    wide.reserve(static_cast<std::size_t>(ref_->size()));
    for (const QChar c : *ref_) {
        // U+1F600 therefore becomes two wide characters, 0xD83D and 0xDE00, even where wchar_t
        // could hold it in one.
        wide.push_back(static_cast<wchar_t>(c.unicode()));
    }
    return wide;
}

std::string CZM_CFString::ToUtf8StdString() const
{
    return ToStdStringInEncoding(TextEncoding::Utf8);
}

bool CZM_CFString::GetLengthPrefixedText(std::span<unsigned char, 256> buffer) const
{
    if (!ref_) {
        return false;
    }
    const std::string bytes = ToUtf8StdString();
    // The limit counts UTF-8 bytes, as one length byte can't hold more: 128 letters of two bytes
    // each make 256 and are refused. The buffer is untouched on failure, and no terminator follows
    // the text.
    if (bytes.size() > 255) {
        return false;
    }
    buffer[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(buffer.data() + 1, bytes.data(), bytes.size());
    return true;
}

bool CZM_CFString::GetUniName255(ZM_UniName255& out) const
{
    // Without a string the count is 0, so ref_ is not dereferenced below. Units of the output past
    // the count keep their former values; length tells where the name ends.
    auto count = static_cast<std::size_t>(std::min<std::uint32_t>(GetLength(), out.unicode.size()));
    // A cut never leaves the first half of a surrogate pair without its second.
    if (count == out.unicode.size() && count < GetLength()
        && ref_->at(static_cast<qsizetype>(count - 1)).isHighSurrogate()) {
        // With 300 units and a high surrogate at index 254, the name ends up 254 long. A text of
        // exactly 255 units isn't cut and skips this.
        --count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out.unicode[i] = ref_->at(static_cast<qsizetype>(i)).unicode();
    }
    out.length = static_cast<std::uint16_t>(count);
    return count != 0;
}

CZM_CFString CreateCFStringFromUtf8(const char* utf8)
{
    return CZM_CFString(utf8, TextEncoding::Utf8);
}
