// CZM_String: the program's owned byte text. Names, file names, settings, messages and XML values
// travel in it; its bytes are UTF-8 wherever the program made them.
#pragma once

#include "foundation/strings/string_id.h"
#include "foundation/strings/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CZM_CFString;

class CZM_String {
public:
    CZM_String() = default;
    CZM_String(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
    CZM_String(std::string_view text);  // NOLINT(google-explicit-constructor)
    explicit CZM_String(std::string&& text) noexcept
        : text_(std::move(text))
    { }
    /// Wide text, converted to UTF-8 whatever the process locale.
    explicit CZM_String(const wchar_t* text);
    /// The localized text of the id (see LoadLocalized); empty when there is none.
    explicit CZM_String(StringId id);

    /// Copies the text; a null source changes nothing and returns false.
    bool Assign(const char* text);
    /// Copies the text and returns true; a null source empties the string and returns false.
    bool SetTextOrClear(const char* text);
    void Clear() { text_.clear(); }
    /// Appends; appending a text that lies inside this string is safe. Always true.
    bool AppendText(const char* text);
    bool Append(const CZM_String& other) { return AppendText(other.GetText()); }
    /// Replaces the text with printf-style output of any length. Always true.
    bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Replaces the text with the localized text of the id: the language bundle's, else the
    /// default bundle's, else the id's decimal digits. False, with the text unchanged, only when
    /// no default localization is open and the language bundle has no text for the id.
    bool LoadLocalized(StringId id);
    /// Replaces the text with the platform string converted to the encoding; false for no string
    /// or when a character has no form in the encoding (the text is then empty).
    bool AssignCFString(const CZM_CFString& text, TextEncoding encoding);

    const char* GetText() const { return text_.c_str(); }
    /// Length in bytes up to the first zero byte, as a C library call would see it.
    std::uint32_t GetLength() const;
    bool IsEmpty() const { return text_.empty() || text_.front() == '\0'; }

    /// Byte comparison, or ASCII case-insensitive comparison when caseSensitive is false.
    bool IsEqual(const CZM_String& other, bool caseSensitive) const;
    /// As IsEqual; a null text compares as the empty text.
    bool IsEqualText(const char* other, bool caseSensitive) const;

    /// The number at the start of the text in base 0 (decimal, 0x hexadecimal, leading 0 octal);
    /// the rest is ignored and no number gives 0. Independent of the locale.
    std::int32_t ToInt() const;
    std::uint32_t ToUInt() const;
    /// The real number at the start of the text, always with "." as the decimal point.
    double ToDouble() const;

    /// A platform string of the text; no string when the bytes are not valid UTF-8.
    CZM_CFString CreateCFString() const;
    /// The text as wide characters (one per UTF-16 unit); invalid UTF-8 gives an empty string.
    std::wstring ToWString() const;
    /// A copy in which every invalid UTF-8 sequence is replaced by U+FFFD.
    std::string CopyValidUtf8() const;

    /// Replaces every byte outside "!" to "}" (space, controls, "~", 127 and all bytes from 128)
    /// by the given character; turns names read from files into safe file names.
    void ReplaceControlChars(char replacement);
    /// ASCII capitals become small letters; all other bytes stay.
    void ToLower();
    /// Removes leading and trailing ASCII white space.
    void Trim();

    const std::string& str() const { return text_; }
    operator std::string_view() const { return text_; }  // NOLINT(google-explicit-constructor)

    friend bool operator==(const CZM_String& a, const CZM_String& b) { return a.text_ == b.text_; }
    friend bool operator<(const CZM_String& a, const CZM_String& b) { return a.text_ < b.text_; }

private:
    std::string text_;
};

/// Decimal (base 10) readers; text after the number is ignored and no number gives 0.
std::int32_t TextToInt(const char* text);
/// Locale-independent real-number reader; no number gives 0.
double TextToDouble(const char* text);
/// The text without leading and trailing ASCII white space; a null text gives an empty string.
std::string TrimmedStdString(const char* text);
/// The longest start of the UTF-8 text that fills at most `maxBytes` bytes and cuts no character
/// in two: the whole text when it fits.
std::string_view TruncateUtf8(std::string_view text, std::size_t maxBytes);
