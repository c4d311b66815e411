/*
 * Keeps a byte text in one std::string and assigns, formats, compares, converts and trims it.
 * Readers that go through GetText see the bytes only up to the first zero byte, while str(), the
 * view conversion and the operators == and < see the whole buffer. TextToDouble and
 * TrimmedStdString give plain C texts the same number reading and trimming as the class.
 */
#include "foundation/strings/string.h"

#include "foundation/strings/ascii_case.h"
#include "foundation/strings/cf_string.h"
#include "foundation/strings/localization.h"

#include <utf8.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsAsciiSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The terminating zero is no white space, so the loop stops there at the latest; the text must not
// be null.
const char* SkipSpace(const char* text)
{
    while (IsAsciiSpace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return text;
}

// std::from_chars ignores the locale but takes neither leading white space nor a plus sign, so
// both are skipped first. A number out of range, such as "1e999", gives 0.0 just as a missing one
// does.
double ReadReal(const char* text)
{
    const char* start = SkipSpace(text);
    if (*start == '+') {
        ++start;
    }
    double value = 0.0;
    const auto result = std::from_chars(start, start + std::strlen(start), value);
    return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

CZM_String::CZM_String(const char* text)
    : text_(text != nullptr ? text : "")
{ }

CZM_String::CZM_String(std::string_view text)
    : text_(text)
{ }

CZM_String::CZM_String(const wchar_t* text)
{
    if (text == nullptr) {
        return;
    }
    for (; *text != L'\0'; ++text) {
        // A wide character holds a whole code point; one out of range becomes U+FFFD below.
        auto code = static_cast<std::uint32_t>(*text);  // NOLINT(bugprone-signed-char-misuse)
        if (!utf8::internal::is_code_point_valid(code)) {
            code = 0xFFFD;
        }
        // The unchecked append verifies nothing, so the replacement above has to come first: a
        // lone 0xD800 is stored as the three bytes of U+FFFD.
        utf8::unchecked::append(code, std::back_inserter(text_));
    }
}

CZM_String::CZM_String(StringId id)
{
    // When no text is found the result is dropped and text_ stays empty, as it was constructed.
    LoadLocalized(id);
}

bool CZM_String::Assign(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    text_.assign(text);
    return true;
}

bool CZM_String::SetTextOrClear(const char* text)
{
    if (text == nullptr) {
        text_.clear();
        return false;
    }
    text_.assign(text);
    return true;
}

bool CZM_String::AppendText(const char* text)
{
    // Built aside first so that a text lying inside our own buffer stays valid while copied.
    std::string joined;
    // strlen needs a real text: unlike Assign, this method takes no null.
    joined.reserve(text_.size() + std::strlen(text));
    joined.append(GetText()).append(text);
    text_ = std::move(joined);
    return true;
}

bool CZM_String::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the second
    // pass.
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative count is a formatting error; it empties the text just as empty output does.
    if (needed <= 0) {
        text_.clear();
    } else {
        std::string formatted(static_cast<std::size_t>(needed), '\0');
        // The extra byte is the string's own terminator, which vsnprintf overwrites with the same
        // zero. An argument may point into this text, because text_ is replaced only afterwards.
        std::vsnprintf(formatted.data(), formatted.size() + 1, format, args);
        text_ = std::move(formatted);
    }
    va_end(args);
    return true;
}

bool CZM_String::LoadLocalized(StringId id)
{
    std::optional<std::string> text = LocalizedTextOrKey(id);
    if (!text) {
        return false;
    }
    text_ = std::move(*text);
    return true;
}

bool CZM_String::AssignCFString(const CZM_CFString& text, TextEncoding encoding)
{
    if (text.IsNull()) {
        return false;
    }
    text_ = text.ToStdStringInEncoding(encoding);
    // An empty result from a source that has characters means the conversion failed; an empty
    // source is a success.
    return !text_.empty() || text.GetLength() == 0;
}

CZM_CFString CZM_String::CreateCFString() const
{
    return CZM_CFString(GetText(), GetTextEncoding());
}

std::uint32_t CZM_String::GetLength() const
{
    return static_cast<std::uint32_t>(std::strlen(text_.c_str()));
}

bool CZM_String::IsEqual(const CZM_String& other, bool caseSensitive) const
{
    return IsEqualText(other.GetText(), caseSensitive);
}

// Both ways of comparing stop at a zero byte, so "a" equals a text holding "a", zero, "b" here but
// not under operator==.
bool CZM_String::IsEqualText(const char* other, bool caseSensitive) const
{
    const char* right = other != nullptr ? other : "";
    return caseSensitive ? std::strcmp(GetText(), right) == 0 : AsciiCaseCompare(GetText(), right) == 0;
}

std::int32_t CZM_String::ToInt() const
{
    return static_cast<std::int32_t>(std::strtol(GetText(), nullptr, 0));
}

std::uint32_t CZM_String::ToUInt() const
{
    // strtoul accepts a minus sign, so "-1" gives 4294967295.
    return static_cast<std::uint32_t>(std::strtoul(GetText(), nullptr, 0));
}

double CZM_String::ToDouble() const
{
    return ReadReal(GetText());
}

std::wstring CZM_String::ToWString() const
{
    const std::string_view text(GetText());
    if (text.empty() || !utf8::is_valid(text.begin(), text.end())) {
        return {};
    }
    std::u16string units;
    // Relies on the validity check above. A character beyond U+FFFF gives two units, so the result
    // can be longer than the count of characters.
    utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(units));
    return {units.begin(), units.end()};
}

std::string CZM_String::CopyValidUtf8() const
{
    const std::string_view text(GetText());
    if (utf8::is_valid(text.begin(), text.end())) {
        return std::string(text);
    }
    std::string replaced;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced), 0xFFFD);
    return replaced;
}

void CZM_String::ReplaceControlChars(char replacement)
{
    for (char& c : text_) {
        const auto byte = static_cast<unsigned char>(c);
        // Works byte by byte, so a character of two bytes gives two replacements: "é.txt" with '_'
        // becomes "__.txt". Zero bytes stay, which keeps the length GetLength reports.
        if (byte != 0 && (byte < '!' || byte > '}')) {
            c = replacement;
        }
    }
}

void CZM_String::ToLower()
{
    for (char& c : text_) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void CZM_String::Trim()
{
    // Cuts at the first zero byte, so that the end trimmed below is the end GetText shows.
    text_.resize(GetLength());
    std::size_t first = 0;
    while (first < text_.size() && IsAsciiSpace(static_cast<unsigned char>(text_[first]))) {
        ++first;
    }
    std::size_t last = text_.size();
    // Stopping at first keeps the subtraction below from wrapping; a text of white space alone
    // ends with both equal and becomes empty. For "  ab " first is 2 and last is 4.
    while (last > first && IsAsciiSpace(static_cast<unsigned char>(text_[last - 1]))) {
        --last;
    }
    text_ = text_.substr(first, last - first);
}

std::int32_t TextToInt(const char* text)
{
    // Base 10 reads "010" as 10, where ToInt reads it as octal 8.
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
}

double TextToDouble(const char* text)
{
    return ReadReal(text);
}

std::string TrimmedStdString(const char* text)
{
    CZM_String trimmed(text);
    trimmed.Trim();
    return trimmed.str();
}

std::string_view TruncateUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // Step back over continuation bytes (10xxxxxx) so the cut lands before a lead byte.
    std::size_t end = maxBytes;
    // The text is longer than maxBytes here, so text[end] exists. "aé" cut to 2 bytes finds the
    // second byte of "é" at index 2, steps back to its lead byte at 1 and returns "a". The view
    // still points into the caller's bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
