// CZM_CFString: an owned platform (Qt) string, or none, together with the encoding it was made
// with. It carries texts between the program's UTF-8 byte strings and the Qt side: interface
// texts looked up by string id, and names handed to or read from the platform.
#pragma once

#include "foundation/strings/string_id.h"
#include "foundation/strings/text_encoding.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QString;

/// A name of at most 255 UTF-16 units, as file-system calls take it.
struct ZM_UniName255 {
    std::uint16_t length = 0;
    std::array<char16_t, 255> unicode {};
};

class CZM_CFString {
public:
    /// No string.
    CZM_CFString() = default;
    /// A copy of the platform string.
    CZM_CFString(const QString& text, TextEncoding encoding);
    /// The UTF-8 text; a null text or bytes that are not valid UTF-8 give no string.
    CZM_CFString(const char* utf8, TextEncoding encoding);
    /// The localized text of the id (see LoadLocalized).
    CZM_CFString(StringId id, TextEncoding encoding);
    CZM_CFString(const CZM_CFString& other);
    CZM_CFString(CZM_CFString&& other) noexcept;
    CZM_CFString& operator=(const CZM_CFString& other);
    CZM_CFString& operator=(CZM_CFString&& other) noexcept;
    ~CZM_CFString();

    /// Drops the string.
    void Reset();
    /// Replaces the string with the UTF-8 text; false (and no string) when the text is null or
    /// not valid UTF-8.
    bool Assign(const char* utf8, TextEncoding encoding);
    /// Replaces the string with the localized text of the id, the language bundle first and the
    /// default bundle second. An id that neither holds leaves no string and returns false.
    bool LoadLocalized(StringId id, TextEncoding encoding);

    bool IsNull() const { return ref_ == nullptr; }
    /// The platform string, or null.
    const QString* Get() const { return ref_.get(); }

    /// Length in UTF-16 units; 0 without a string.
    std::uint32_t GetLength() const;
    /// Writes the text and a terminator in the program's encoding; false without a string or
    /// when it does not fit (the buffer then holds an empty text, when it has room for one).
    bool GetCText(std::span<char> buffer) const;
    /// The whole text in the program's encoding (UTF-8); empty without a string.
    std::string ToStdString() const;
    /// The text in the given encoding; empty without a string, or when a character has no form in
    /// that encoding.
    std::string ToStdStringInEncoding(TextEncoding encoding) const;
    /// As GetCText for any platform string.
    static bool GetUtf8CText(const QString& text, std::span<char> buffer);
    /// The UTF-16 units; nothing without a string.
    std::optional<std::u16string> CopyUniChars() const;
    /// One wide character per UTF-16 unit (pairs are not combined); empty without a string.
    std::wstring ToWString() const;
    std::string ToUtf8StdString() const;
    /// One length byte, then the UTF-8 bytes; false without a string or over 255 bytes.
    bool GetLengthPrefixedText(std::span<unsigned char, 256> buffer) const;
    /// The first 255 UTF-16 units at most; true when the name is not empty.
    bool GetUniName255(ZM_UniName255& out) const;

private:
    std::unique_ptr<QString> ref_;
    TextEncoding encoding_ = GetTextEncoding();
};

/// A platform string of the UTF-8 text; no string when the text is null or not valid UTF-8.
CZM_CFString CreateCFStringFromUtf8(const char* utf8);
