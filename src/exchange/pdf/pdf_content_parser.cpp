/*
 * Content stream bytes are cut into operands, operators and inline images through a cursor, at_,
 * moving over the window bytes_. Next and ReadInlineImage try to read from the window; when the
 * attempt fails or touches the window's end while more bytes are to come, TakeMore drops what lies
 * before the token, adds a piece and the token is read again from its start. ReadValue picks a
 * reader by the first byte and calls itself for arrays and dictionaries. With bytes held whole,
 * the first attempt is final.
 */
#include "exchange/pdf/pdf_content_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

/// Longer runs of digits are no number a drawing needs; they read as not-a-number.
constexpr std::size_t kMaxNumberLength = 255;

// The zero byte counts as white space in PDF, so it separates tokens too.
bool IsSpace(std::uint8_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(std::uint8_t c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

// Bytes above 0x7F are regular as well, and so may be part of names and keywords.
bool IsRegular(std::uint8_t c)
{
    return !IsSpace(c) && !IsDelimiter(c);
}

int HexDigit(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

const CZM_PdfValue* CZM_PdfValue::Find(std::string_view key) const
{
    if (kind != Kind::Dictionary)
        return nullptr;
    // The bound on i + 1 passes over a last key that has no value. Of duplicate keys the first one
    // wins, and the pointer returned lies inside `items`.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].text == key)
            return &items[i + 1];
    }
    return nullptr;
}

void CZM_PdfContentParser::SkipSpaceAndComments()
{
    while (at_ < bytes_.size()) {
        const std::uint8_t c = bytes_[at_];
        if (IsSpace(c)) {
            ++at_;
        } else if (c == '%') {
            // Stops at the line end without taking it; the outer loop then passes it as white
            // space.
            while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r')
                ++at_;
        } else {
            return;
        }
    }
}

// The view points into bytes_ and is lost once TakeMore changes the window. On a delimiter it is
// empty and the cursor stays where it is.
std::string_view CZM_PdfContentParser::ReadKeyword()
{
    const std::size_t start = at_;
    while (at_ < bytes_.size() && IsRegular(bytes_[at_]))
        ++at_;
    return {reinterpret_cast<const char*>(bytes_.data()) + start, at_ - start};
}

// Takes the whole run of regular bytes and always succeeds: a malformed number such as "12abc"
// becomes NaN, so it costs one operand and does not end the stream.
bool CZM_PdfContentParser::ReadNumber(CZM_PdfValue& out)
{
    const std::string_view text = ReadKeyword();
    out.kind = CZM_PdfValue::Kind::Number;
    out.number = std::numeric_limits<double>::quiet_NaN();
    if (text.size() > kMaxNumberLength)
        return true;
    std::string_view digits = text;
    bool negative = false;
    // Writers put out "+5", "-.5" and now and then "--5"; the sign is the last one given.
    while (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        // Each sign overwrites the one before, so "--5" gives -5 and "-+5" gives 5. They are
        // removed here because from_chars takes no plus sign.
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error]
        = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    // All of the text must be used up. The fixed format stops "1e5" at the "e", which leaves it
    // NaN.
    if (error == std::errc() && end == digits.data() + digits.size())
        out.number = negative ? -value : value;
    return true;
}

bool CZM_PdfContentParser::ReadName(CZM_PdfValue& out)
{
    ++at_;  // the slash
    out.kind = CZM_PdfValue::Kind::Name;
    out.text.clear();
    while (at_ < bytes_.size() && IsRegular(bytes_[at_])) {
        const std::uint8_t c = bytes_[at_++];
        // "#41" becomes "A"; a "#" without two hex digits after it stays as it is. An escape cut
        // by the window's end is first read that way too, but the name then touches the end and
        // Next reads it again.
        if (c == '#' && at_ + 1 < bytes_.size() && HexDigit(bytes_[at_]) >= 0
            && HexDigit(bytes_[at_ + 1]) >= 0) {
            out.text.push_back(static_cast<char>(HexDigit(bytes_[at_]) * 16 + HexDigit(bytes_[at_ + 1])));
            at_ += 2;
        } else {
            out.text.push_back(static_cast<char>(c));
        }
    }
    return true;
}

bool CZM_PdfContentParser::ReadLiteralString(CZM_PdfValue& out)
{
    ++at_;  // the opening parenthesis
    out.kind = CZM_PdfValue::Kind::String;
    out.text.clear();
    // Counts open parentheses, so balanced inner pairs stay in the text and only the one matching
    // the first ends the string.
    int open = 1;
    while (at_ < bytes_.size()) {
        std::uint8_t c = bytes_[at_++];
        if (c == '(') {
            ++open;
        } else if (c == ')') {
            if (--open == 0)
                return true;
        } else if (c == '\\' && at_ < bytes_.size()) {
            // The escaped byte bypasses the counting above, so "\(" adds a parenthesis without
            // opening a level. Unknown escapes keep the byte and lose the backslash.
            c = bytes_[at_++];
            switch (c) {
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            // A backslash before a line end joins the two lines: nothing is added, and CR LF is
            // passed as one line end.
            case '\r':
                if (at_ < bytes_.size() && bytes_[at_] == '\n')
                    ++at_;
                continue;
            case '\n':
                continue;
            default:
                if (c >= '0' && c <= '7') {
                    // Up to three octal digits: "\101" is 65, the letter A. Three digits can
                    // exceed a byte, and the mask keeps the low eight bits, so "\400" (256) gives
                    // 0.
                    int code = c - '0';
                    for (int i = 0; i < 2 && at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '7';
                         ++i)
                        code = code * 8 + (bytes_[at_++] - '0');
                    c = static_cast<std::uint8_t>(code & 0xFF);
                }
                break;
            }
        }
        out.text.push_back(static_cast<char>(c));
    }
    return false;  // the stream ended inside the string
}

bool CZM_PdfContentParser::ReadHexString(CZM_PdfValue& out)
{
    ++at_;  // <
    out.kind = CZM_PdfValue::Kind::String;
    out.text.clear();
    // The first digit of a pair waits here; -1 means none is waiting.
    int high = -1;
    while (at_ < bytes_.size()) {
        const std::uint8_t c = bytes_[at_++];
        if (c == '>') {
            // A missing last digit counts as 0, so "<414>" yields 0x41 and 0x40.
            if (high >= 0)
                out.text.push_back(static_cast<char>(high * 16));
            return true;
        }
        const int digit = HexDigit(c);
        if (digit < 0) {
            if (IsSpace(c))
                continue;
            return false;
        }
        if (high < 0) {
            high = digit;
        } else {
            out.text.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    return false;
}

// On false, `out` may be half filled and the cursor may have moved, so neither is to be used
// without starting over. The outermost value has depth 0, and the depth test bounds the recursion
// on deeply nested input.
bool CZM_PdfContentParser::ReadValue(CZM_PdfValue& out, int depth)
{
    SkipSpaceAndComments();
    if (at_ >= bytes_.size() || depth > kMaxNesting)
        return false;
    out = CZM_PdfValue {};
    const std::uint8_t c = bytes_[at_];
    if (c == '/')
        return ReadName(out);
    if (c == '(')
        return ReadLiteralString(out);
    // Tested before the hex string, which starts with the same byte.
    if (c == '<' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '<') {
        at_ += 2;
        out.kind = CZM_PdfValue::Kind::Dictionary;
        for (;;) {
            SkipSpaceAndComments();
            if (at_ + 1 < bytes_.size() && bytes_[at_] == '>' && bytes_[at_ + 1] == '>') {
                at_ += 2;
                // An odd number of items means a key without its value, and the dictionary is
                // refused.
                return out.items.size() % 2 == 0;
            }
            CZM_PdfValue item;
            // Also what ends the loop when the bytes run out before the closing mark, as ReadValue
            // fails at the end.
            if (!ReadValue(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
        }
    }
    if (c == '<')
        return ReadHexString(out);
    if (c == '[') {
        ++at_;
        out.kind = CZM_PdfValue::Kind::Array;
        for (;;) {
            SkipSpaceAndComments();
            if (at_ < bytes_.size() && bytes_[at_] == ']') {
                ++at_;
                return true;
            }
            CZM_PdfValue item;
            if (!ReadValue(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
        }
    }
    if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))
        return ReadNumber(out);
    if (!IsRegular(c))
        return false;
    // Inside arrays and dictionaries only these keywords are values.
    const std::string_view word = ReadKeyword();
    if (word == "true" || word == "false") {
        out.kind = CZM_PdfValue::Kind::Bool;
        out.number = word == "true" ? 1.0 : 0.0;
        return true;
    }
    // `out` was reset above and its default kind is already Null.
    if (word == "null")
        return true;
    return false;
}

// Called only while more_ is set, as pieces_ is empty otherwise. Views and spans into the old
// window are invalid afterwards.
void CZM_PdfContentParser::TakeMore(std::size_t from)
{
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(from));
    at_ = 0;
    // The window at least doubles while one token outgrows it, so that reading it again costs no
    // more than reading it once.
    more_ = pieces_(window_, std::max(kPiece, window_.size()));
    // Appending may have moved the vector's storage, so the span is taken anew.
    bytes_ = window_;
}

void CZM_PdfContentParser::SkipToToken()
{
    // Kept outside the loop over windows, so a comment that runs across several pieces is still
    // known as one after its "%" has been dropped.
    bool inComment = false;
    for (;;) {
        while (at_ < bytes_.size()) {
            const std::uint8_t c = bytes_[at_];
            if (inComment) {
                inComment = c != '\n' && c != '\r';
            } else if (c == '%') {
                inComment = true;
            } else if (!IsSpace(c) && c != ']' && c != '}' && c != ')' && c != '>' && c != '{') {
                return;
            }
            ++at_;
        }
        if (!more_)
            return;
        // The cursor is at the window's end, so everything passed over is let go.
        TakeMore(at_);
    }
}

CZM_PdfContentParser::Step CZM_PdfContentParser::Next(CZM_PdfValue& operand, std::string& keyword)
{
    for (;;) {
        SkipToToken();
        // The restart point lies at the token itself, which keeps the spaces and comments before
        // it out of the grown window.
        const std::size_t from = at_;
        const Step step = NextInWindow(operand, keyword);
        // End may only mean that the window cut the token, so it counts once no more bytes are to
        // come. A token touching the window's end is also read again: "12" at the end may go on
        // with "5" in the next piece and be 125.
        if (Settled(step != Step::End))
            return step;
        TakeMore(from);
    }
}

std::optional<CZM_PdfContentParser::InlineImage> CZM_PdfContentParser::ReadInlineImage()
{
    for (;;) {
        const std::size_t from = at_;
        auto image = InlineImageInWindow();
        // The image's data points into the window, which is why it is returned only when settled,
        // with no TakeMore after it.
        if (Settled(image.has_value()))
            return image;
        TakeMore(from);
    }
}

CZM_PdfContentParser::Step CZM_PdfContentParser::NextInWindow(CZM_PdfValue& operand, std::string& keyword)
{
    SkipSpaceAndComments();
    // A stray delimiter such as "]" or "}" is skipped.
    while (at_ < bytes_.size()
           && (bytes_[at_] == ']' || bytes_[at_] == '}' || bytes_[at_] == ')' || bytes_[at_] == '>'
               || bytes_[at_] == '{')) {
        ++at_;
        SkipSpaceAndComments();
    }
    if (at_ >= bytes_.size())
        return Step::End;
    const std::uint8_t c = bytes_[at_];
    const bool startsValue = c == '/' || c == '(' || c == '<' || c == '[' || c == '+' || c == '-' || c == '.'
        || (c >= '0' && c <= '9');
    // A value that cannot be read is reported as End, which Next accepts only when no bytes remain
    // to be fetched.
    if (startsValue)
        return ReadValue(operand, 0) ? Step::Operand : Step::End;
    if (!IsRegular(c))
        return Step::End;
    const std::string_view word = ReadKeyword();
    // These words look like operators but are operands, so they are sorted out before the keyword
    // is handed on.
    if (word == "true" || word == "false" || word == "null") {
        operand = CZM_PdfValue {};
        if (word != "null") {
            operand.kind = CZM_PdfValue::Kind::Bool;
            operand.number = word == "true" ? 1.0 : 0.0;
        }
        return Step::Operand;
    }
    // Copied, because the word is a view into a window that a later read may replace. Any other
    // word passes as an operator, known or not.
    keyword.assign(word);
    return Step::Operator;
}

std::optional<CZM_PdfContentParser::InlineImage> CZM_PdfContentParser::InlineImageInWindow()
{
    InlineImage image;
    image.dictionary.kind = CZM_PdfValue::Kind::Dictionary;
    for (;;) {
        SkipSpaceAndComments();
        if (at_ >= bytes_.size())
            return std::nullopt;
        // Keys start with a slash, so the first thing that does not must be ID; anything else
        // gives up on the image.
        if (bytes_[at_] != '/') {
            if (ReadKeyword() != "ID")
                return std::nullopt;
            break;
        }
        CZM_PdfValue key;
        CZM_PdfValue value;
        if (!ReadValue(key, 0) || !ReadValue(value, 0))
            return std::nullopt;
        image.dictionary.items.push_back(std::move(key));
        image.dictionary.items.push_back(std::move(value));
    }
    // Just one byte is passed, since further white-space values may already belong to the binary
    // data.
    if (at_ < bytes_.size() && IsSpace(bytes_[at_]))
        ++at_;  // the one white-space byte after ID
    const std::size_t start = at_;
    for (std::size_t i = start; i + 1 < bytes_.size(); ++i) {
        // The end mark counts only with white space around it, so "EI" inside a longer run of data
        // is passed over. The start of the data also serves as a boundary, which allows an empty
        // image.
        const bool before = i == start || IsSpace(bytes_[i - 1]);
        // A mark at the very end of the window is accepted here, but leaves the cursor at the end,
        // so ReadInlineImage looks again if more bytes are to come.
        const bool after = i + 2 >= bytes_.size() || IsSpace(bytes_[i + 2]);
        if (before && after && bytes_[i] == 'E' && bytes_[i + 1] == 'I') {
            std::size_t end = i;
            // One white-space byte before the mark is a separator and not data: for "ab", a line
            // feed and "EI", the mark is at offset 3 and the data is 2 bytes long.
            if (end > start && IsSpace(bytes_[end - 1]))
                --end;
            image.data = bytes_.subspan(start, end - start);
            at_ = i + 2;
            return image;
        }
    }
    // With no bytes left to fetch, this makes the following Next return End instead of reading
    // image data as operators.
    at_ = bytes_.size();
    return std::nullopt;
}
