#include "postscript/postscript_scanner.h"

#include "exchange/stream_decoders.h"
#include "postscript/postscript_vm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// Decoded bytes of a base-85 string are gathered in pieces of this size.
constexpr std::size_t kAscii85Piece = 4096;

/// The classes of the characters the scanner stops at, one byte each: a token's run ends at every
/// one of them.
constexpr std::uint8_t kWhite = 1;
constexpr std::uint8_t kDelimiter = 2;

constexpr std::array<std::uint8_t, 256> MakeCharClasses()
{
    std::array<std::uint8_t, 256> classes {};
    for (const char c : std::string_view(" \t\n\r\f\v\0", 7)) {
        classes[static_cast<unsigned char>(c)] = kWhite;
    }
    for (const char c : std::string_view("%()/<>[]{}")) {
        classes[static_cast<unsigned char>(c)] = kDelimiter;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kCharClasses = MakeCharClasses();

bool IsWhite(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == kWhite;
}

/// White space or a delimiter: where a run of regular characters ends.
bool EndsRun(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] != 0;
}

/// A number opens with a digit, a sign or a point; a token that opens otherwise is a name.
bool MayOpenNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool AllDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits], or an integer with an exponent.
bool IsRealSyntax(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (!AllDigits(text.substr(i))) {
            return false;
        }
        return true;
    }
    return i == text.size();
}

/// Plain decimals with a point ("12.375", ".5", "7.") of at most 15 digits and 22 decimals, the way drawing
/// programs write coordinates: the digits form an integer below 2^53 and the power of ten is exact
/// too, so one division rounds exactly as the general reader does. And plain integers of at most
/// nine digits, which never reach the 32-bit range's ends. Each may carry a sign. Reads from `pos`
/// to the end of the run of regular characters there, moving `pos` to it; false for any other
/// run, `pos` left where it was.
bool ReadShortNumber(std::string_view text, std::size_t& pos, CZM_PsNumber& number)
{
    static constexpr double kPowersOfTen[]
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::size_t kMaxDigits = 15;
    constexpr std::size_t kMaxIntegerDigits = 9;
    std::size_t i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The digits before the point and after it, each run read in a tight loop; past 15 digits
    // the sum may wrap, and the run is refused.
    std::uint64_t digits = 0;
    const auto readDigits = [&text, &i, &digits] {
        const std::size_t first = i;
        for (; i < text.size() && static_cast<unsigned char>(text[i] - '0') <= 9; ++i) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        return i - first;
    };
    std::size_t count = readDigits();
    std::size_t decimals = 0;
    const bool point = i < text.size() && text[i] == '.';
    if (point) {
        ++i;
        decimals = readDigits();
        count += decimals;
    }
    if ((i < text.size() && !EndsRun(text[i])) || count == 0 || count > kMaxDigits
        || (!point && count > kMaxIntegerDigits) || decimals >= std::size(kPowersOfTen)) {
        return false;
    }
    pos = i;
    if (!point) {
        const auto value = static_cast<std::int32_t>(digits);
        number = CZM_PsNumber {.integer = negative ? -value : value};
        return true;
    }
    const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
    number = CZM_PsNumber {.real = true, .value = negative ? -value : value};
    return true;
}

}  // namespace

std::optional<CZM_PsNumber> ReadPsNumber(std::string_view token)
{
    if (token.empty()) {
        return std::nullopt;
    }
    CZM_PsNumber number;
    if (std::size_t end = 0; ReadShortNumber(token, end, number) && end == token.size()) {
        return number;
    }
    std::string_view body = token;
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (AllDigits(body)) {
        // Integers beyond the 32-bit range saturate.
        std::int64_t value = 0;
        for (char c : body) {
            value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t {1} << 32);
        }
        value = negative ? -value : value;
        return CZM_PsNumber {
            .integer = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))};
    }
    const std::size_t hash = token.find('#');
    if (hash != std::string_view::npos && AllDigits(token.substr(0, hash))) {
        int base = 0;
        (void)std::from_chars(token.data(), token.data() + hash, base);
        const std::string_view digits = token.substr(hash + 1);
        if (base < 2 || base > 36 || digits.empty()) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (char c : digits) {
            const int d = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'z')         ? c - 'a' + 10
                : (c >= 'A' && c <= 'Z')         ? c - 'A' + 10
                                                 : 99;
            if (d >= base) {
                return std::nullopt;
            }
            value = std::min<std::uint64_t>(value * static_cast<std::uint64_t>(base)
                                                + static_cast<std::uint64_t>(d),
                                            std::uint64_t {1} << 33);
        }
        // A radix number is an unsigned 32-bit pattern: 16#FFFFFFFF is -1.
        return CZM_PsNumber {.integer = static_cast<std::int32_t>(
                                 static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu)))};
    }
    if (!IsRealSyntax(token)) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const auto result
        = std::from_chars(first, token.data() + token.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest infinity or zero.
        value = std::fabs(value) < 1.0 ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return CZM_PsNumber {.real = true, .value = value};
}

// ---- Recycled tokens

namespace {

/// True for a number or name that only the recycler holds, with no access set.
bool IsFree(const CZM_PsRef& object)
{
    return object.use_count() == 1 && object->GetAccess() == CZM_PsAccess::Unlimited;
}

}  // namespace

template <class Number>
Number* CZM_PsTokenRecycler::FreeNumber(std::array<CZM_PsRef, kNumbers>& ring, std::size_t& cursor)
{
    for (std::size_t tried = 0; tried < kNumbersTried; ++tried) {
        const std::size_t slot = (cursor + tried) % kNumbers;
        const CZM_PsRef& object = ring[slot];
        if (object && IsFree(object) && !object->IsExecutable() && object->Text().empty()) {
            cursor = (slot + 1) % kNumbers;
            return static_cast<Number*>(object.get());
        }
    }
    return nullptr;
}

template <class Number, class Value>
CZM_PsRef CZM_PsTokenRecycler::Number(std::array<CZM_PsRef, kNumbers>& ring, std::size_t& cursor, Value value)
{
    if (Number* free = FreeNumber<Number>(ring, cursor)) {
        free->SetValue(value);
        return ring[(cursor + kNumbers - 1) % kNumbers];
    }
    // None is free: this slot's number goes on with its holders and a new one takes its place.
    CZM_PsRef& slot = ring[cursor];
    cursor = (cursor + 1) % kNumbers;
    slot = MakePsShared<Number>(value);
    return slot;
}

CZM_PsRef CZM_PsTokenRecycler::Int(std::int32_t value)
{
    return Number<CZM_PostscriptVM_Object_Int>(ints_, nextInt_, value);
}

CZM_PsRef CZM_PsTokenRecycler::Real(double value)
{
    return Number<CZM_PostscriptVM_Object_Real>(reals_, nextReal_, value);
}

CZM_PsRef CZM_PsTokenRecycler::Name(std::string_view text, bool executable)
{
    // Every letter counts: drawing programs name their procedures with one or two letters, in
    // either case, and each of those keeps a slot of its own.
    std::uint64_t hash = executable ? 1 : 0;
    for (const char c : text)
        hash = hash * 31 + static_cast<unsigned char>(c);
    CZM_PsRef& slot = names_[(hash * 0x9E3779B97F4A7C15ULL) >> (64 - kNameBits)];
    if (slot && IsFree(slot) && slot->IsExecutable() == executable && slot->Text() == text) {
        return slot;
    }
    slot = MakePsName(std::string(text), executable);
    return slot;
}

void CZM_PostscriptVM_Scanner::Attach(std::string_view data)
{
    data_ = data;
    pos_ = 0;
    pushedBack_.reset();
    error_ = CZM_PsError::None;
}

bool CZM_PostscriptVM_Scanner::FindHeader()
{
    std::size_t found = data_.find("%!PS-Adobe");
    if (found == std::string_view::npos) {
        // A program that follows no document conventions still opens with "%!", or at least
        // with a comment, as hand-written library programs do; text that opens otherwise is no
        // program.
        if (!data_.starts_with("%")) {
            return false;
        }
        found = 0;
    }
    pos_ = found;
    (void)RestOfLine();
    EndToken();
    return true;
}

CZM_PsRef CZM_PostscriptVM_Scanner::Fail(CZM_PsError error)
{
    error_ = error;
    return nullptr;
}

inline void CZM_PostscriptVM_Scanner::SkipBlanks()
{
    while (pos_ < data_.size() && IsWhite(data_[pos_])) {
        ++pos_;
    }
}

inline void CZM_PostscriptVM_Scanner::EndToken()
{
    if (pos_ < data_.size() && IsWhite(data_[pos_])) {
        if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') {
            ++pos_;
        }
        ++pos_;
    }
}

std::string_view CZM_PostscriptVM_Scanner::RestOfLine()
{
    const std::size_t start = pos_;
    while (pos_ < data_.size() && !IsLineEnd(data_[pos_])) {
        ++pos_;
    }
    return data_.substr(start, pos_ - start);
}

std::string_view CZM_PostscriptVM_Scanner::ReadRegularRun()
{
    const std::size_t start = pos_;
    while (pos_ < data_.size() && !EndsRun(data_[pos_])) {
        ++pos_;
    }
    return data_.substr(start, pos_ - start);
}

CZM_PsRef CZM_PostscriptVM_Scanner::Next(CZM_PostscriptVM& vm)
{
    CZM_PsRef token;
    (void)NextToken(vm, token, nullptr);
    return token;
}

bool CZM_PostscriptVM_Scanner::Next(CZM_PostscriptVM& vm, CZM_PsRef& token, CZM_PsNumber& number)
{
    return NextToken(vm, token, &number);
}

bool CZM_PostscriptVM_Scanner::NextShortNumber(CZM_PsNumber& number)
{
    if (pushedBack_) {
        return false;
    }
    SkipBlanks();
    if (pos_ >= data_.size() || !MayOpenNumber(data_[pos_]) || !ReadShortNumber(data_, pos_, number)) {
        return false;
    }
    EndToken();
    return true;
}

bool CZM_PostscriptVM_Scanner::NextToken(CZM_PostscriptVM& vm, CZM_PsRef& token, CZM_PsNumber* number)
{
    error_ = CZM_PsError::None;
    numberRead_ = false;
    if (pushedBack_) {
        token = std::move(pushedBack_);
        return true;
    }
    for (;;) {
        SkipBlanks();
        if (pos_ >= data_.size()) {
            token = nullptr;
            return false;
        }
        if (data_[pos_] == '%') {
            token = ReadComment();
            if (token) {
                return true;
            }
            if (error_ != CZM_PsError::None) {
                return false;
            }
            continue;
        }
        token = ReadToken(vm, number);
        return token || numberRead_;
    }
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadToken(CZM_PostscriptVM& vm, CZM_PsNumber* byValue)
{
    const char c = data_[pos_];
    switch (c) {
    case '(':
        ++pos_;
        return ReadString();
    case '/':
        ++pos_;
        return ReadName(vm);
    case '<':
        if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '~') {
            pos_ += 2;
            return ReadAscii85String();
        }
        if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '<') {
            pos_ += 2;
            return MakePsShared<CZM_PostscriptVM_Object_Mark>("<<", true);
        }
        ++pos_;
        return ReadHexString();
    case '>':
        if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '>') {
            pos_ += 2;
            return MakePsShared<CZM_PostscriptVM_Object_Mark>(">>", true);
        }
        ++pos_;
        return Fail(CZM_PsError::SyntaxError);
    case '[':
    case ']':
        ++pos_;
        return MakePsShared<CZM_PostscriptVM_Object_Mark>(std::string(1, c), true);
    case '{':
        ++pos_;
        return ReadProcedure(vm);
    case '}':
    case ')':
        // A closing bracket with nothing open: the file is damaged here.
        ++pos_;
        return Fail(CZM_PsError::SyntaxError);
    default:
        break;
    }
    // Most tokens of a drawing are short numbers, read in the one pass that finds their end.
    const auto give = [this, byValue](const CZM_PsNumber& number) -> CZM_PsRef {
        if (byValue != nullptr) {
            *byValue = number;
            numberRead_ = true;
            return nullptr;
        }
        return number.real ? recycled_.Real(number.value) : recycled_.Int(number.integer);
    };
    if (CZM_PsNumber number; MayOpenNumber(c) && ReadShortNumber(data_, pos_, number)) {
        EndToken();
        return give(number);
    }
    const std::string_view token = ReadRegularRun();
    EndToken();
    if (!token.empty() && MayOpenNumber(token.front())) {
        if (const std::optional<CZM_PsNumber> number = ReadPsNumber(token)) {
            return give(*number);
        }
    }
    return recycled_.Name(token, true);
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadName(CZM_PostscriptVM& vm)
{
    const bool immediate = pos_ < data_.size() && data_[pos_] == '/';
    if (immediate) {
        ++pos_;
    }
    const std::string_view run = ReadRegularRun();
    EndToken();
    if (!immediate) {
        return recycled_.Name(run, false);
    }
    std::string text(run);
    // "//name" is replaced by its value now, except for the two colour-space names.
    if (text != "DeviceRGB" && text != "DeviceCMYK") {
        if (const CZM_PsRef* value = vm.GetDictStack().Lookup(text)) {
            return *value;
        }
    }
    return MakePsName(std::move(text), true);
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadString()
{
    // The string holds the bytes its text stands for: escapes are read here, once, and an end of
    // line written inside it (CR, LF or CR LF) is one LF. Parentheses balance unless escaped.
    std::string bytes;
    int depth = 1;
    while (pos_ < data_.size()) {
        const char c = data_[pos_++];
        switch (c) {
        case '\\':
            ReadEscape(bytes);
            continue;
        case '\r':
            if (pos_ < data_.size() && data_[pos_] == '\n') {
                ++pos_;
            }
            bytes.push_back('\n');
            continue;
        case '(':
            ++depth;
            break;
        case ')':
            if (--depth == 0) {
                return MakePsString(bytes);
            }
            break;
        default:
            break;
        }
        bytes.push_back(c);
    }
    return Fail(CZM_PsError::SyntaxError);
}

void CZM_PostscriptVM_Scanner::ReadEscape(std::string& bytes)
{
    static constexpr std::string_view kLetters = "nrtbf";
    static constexpr std::string_view kControls = "\n\r\t\b\f";
    if (pos_ >= data_.size()) {
        return;
    }
    const char c = data_[pos_++];
    if (c >= '0' && c <= '7') {
        // One to three octal digits; a value past 255 keeps its low eight bits.
        int value = c - '0';
        for (int digits = 1; digits < 3 && pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '7';
             ++digits) {
            value = value * 8 + (data_[pos_++] - '0');
        }
        bytes.push_back(static_cast<char>(value & 0xFF));
    } else if (const std::size_t named = kLetters.find(c); named != std::string_view::npos) {
        bytes.push_back(kControls[named]);
    } else if (IsLineEnd(c)) {
        // A backslash before an end of line (CR, LF or CR LF) continues the string on the next line.
        if (c == '\r' && pos_ < data_.size() && data_[pos_] == '\n') {
            ++pos_;
        }
    } else {
        // "\\", "\(" and "\)" stand for the character; before any other the backslash is dropped.
        bytes.push_back(c);
    }
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadHexString()
{
    // The digits are read in pairs; a last odd digit is followed by 0.
    std::string bytes;
    CZM_PsHexPairs pairs;
    char byte = 0;
    while (pos_ < data_.size()) {
        const char c = data_[pos_++];
        if (c == '>') {
            if (pairs.Flush(byte)) {
                bytes.push_back(byte);
            }
            return MakePsString(bytes);
        }
        if (pairs.Take(c, byte)) {
            bytes.push_back(byte);
        } else if (CZM_PsHexPairs::DigitValue(c) < 0 && !IsWhite(c)) {
            return Fail(CZM_PsError::SyntaxError);
        }
    }
    return Fail(CZM_PsError::SyntaxError);
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadAscii85String()
{
    const std::size_t end = data_.find("~>", pos_);
    if (end == std::string_view::npos) {
        pos_ = data_.size();
        return Fail(CZM_PsError::SyntaxError);
    }
    const std::string_view text = data_.substr(pos_, end - pos_);
    pos_ = end + 2;
    // Only white space may stand between the digits; a group of one digit gives no byte and
    // breaks the coding as a stray character does.
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '!' && c <= 'u'; });
    const bool white = std::all_of(text.begin(), text.end(),
                                   [](char c) { return (c >= '!' && c <= 'u') || c == 'z' || IsWhite(c); });
    if (!white || digits % 5 == 1) {
        return Fail(CZM_PsError::SyntaxError);
    }
    CZM_SpanSource source({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    std::string bytes;
    const auto decoder = MakeStreamDecoder(CZM_StreamCoding::Ascii85, {.ascii85Strict = true});
    CZM_DecodeStatus status = CZM_DecodeStatus::More;
    while (status == CZM_DecodeStatus::More) {
        status = decoder->Decode(source, kAscii85Piece, bytes);
    }
    if (status == CZM_DecodeStatus::Damaged) {
        return Fail(CZM_PsError::SyntaxError);  // a "z" inside a group or a group past 32 bits
    }
    return MakePsString(bytes);
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadProcedure(CZM_PostscriptVM& vm)
{
    // Nested procedures are built on an explicit stack, so deep nesting cannot exhaust the
    // native one.
    std::vector<std::vector<CZM_PsRef>> open(1);
    for (;;) {
        SkipBlanks();
        if (pos_ >= data_.size()) {
            return Fail(CZM_PsError::SyntaxError);
        }
        const char c = data_[pos_];
        if (c == '%') {
            // Comments inside a procedure do nothing when it runs.
            (void)RestOfLine();
            continue;
        }
        if (c == '{') {
            ++pos_;
            if (open.size() >= static_cast<std::size_t>(kMaxNesting)) {
                return Fail(CZM_PsError::LimitCheck);
            }
            open.emplace_back();
            continue;
        }
        if (c == '}') {
            ++pos_;
            CZM_PsRef procedure = vm.MakeProcedure(std::move(open.back()));
            open.pop_back();
            if (!procedure) {
                return Fail(CZM_PsError::LimitCheck);
            }
            if (open.empty()) {
                EndToken();
                return procedure;
            }
            open.back().push_back(std::move(procedure));
            continue;
        }
        CZM_PsRef element = ReadToken(vm);
        if (!element) {
            return nullptr;
        }
        open.back().push_back(std::move(element));
    }
}

CZM_PsRef CZM_PostscriptVM_Scanner::ReadComment()
{
    const std::string_view line = RestOfLine();
    if (line.starts_with("%%")) {
        const std::size_t end = std::min(line.find_first_of(" \t\f\v"), line.size());
        std::string keyword(line.substr(0, end));
        std::vector<std::string> arguments;
        std::string_view rest = line.substr(end);
        const auto first = rest.find_first_not_of(" \t\f\v");
        rest = first == std::string_view::npos ? std::string_view {} : rest.substr(first);
        if (keyword == "%%Copyright:") {
            if (!rest.empty()) {
                arguments.emplace_back(rest);
            }
        } else {
            while (!rest.empty()) {
                const std::size_t stop = std::min(rest.find_first_of(" \t\f\v"), rest.size());
                arguments.emplace_back(rest.substr(0, stop));
                rest.remove_prefix(stop);
                const auto next = rest.find_first_not_of(" \t\f\v");
                rest = next == std::string_view::npos ? std::string_view {} : rest.substr(next);
            }
        }
        return MakePsShared<CZM_PostscriptVM_Object_CommentStructured>(std::move(keyword),
                                                                       std::move(arguments));
    }
    if (line.size() > 3 && line.substr(1, 2) == "AI" && line[3] >= '0' && line[3] <= '9') {
        // "%AI5_BeginLayer": a version number and a word.
        const std::size_t end = std::min(line.find_first_of(" \t\f\v"), line.size());
        const std::string_view word = line.substr(3, end - 3);
        const std::size_t underscore = word.find('_');
        if (underscore != std::string_view::npos && underscore > 0 && AllDigits(word.substr(0, underscore))) {
            std::int32_t version = 0;
            (void)std::from_chars(word.data(), word.data() + underscore, version);
            std::vector<std::string> arguments;
            if (end < line.size()) {
                arguments.emplace_back(line.substr(end + 1));
            }
            return MakePsShared<CZM_PostscriptVM_Object_CommentStructured>(
                std::string(line.substr(0, end)), std::move(arguments), version,
                std::string(word.substr(underscore + 1)));
        }
    }
    if (line.substr(1).starts_with("ADOBeginClientInjection:")) {
        // A printer driver's insertion: passed over up to its end.
        while (pos_ < data_.size()) {
            SkipBlanks();
            if (RestOfLine().starts_with("%ADOEndClientInjection:")) {
                return nullptr;
            }
        }
        return Fail(CZM_PsError::SyntaxError);
    }
    return nullptr;
}

bool CZM_PostscriptVM_Scanner::ReadLine(std::string& line)
{
    if (pos_ >= data_.size()) {
        return false;
    }
    line.assign(RestOfLine());
    EndToken();
    return true;
}

std::string_view CZM_PostscriptVM_Scanner::ReadBytes(std::size_t count)
{
    const std::size_t n = std::min(count, data_.size() - pos_);
    const std::string_view bytes = data_.substr(pos_, n);
    pos_ += n;
    return bytes;
}

std::string CZM_PostscriptVM_Scanner::ReadHexBytes(std::size_t count)
{
    std::string bytes;
    CZM_PsHexPairs pairs;
    char byte = 0;
    while (bytes.size() < count && pos_ < data_.size()) {
        if (pairs.Take(data_[pos_++], byte)) {
            bytes.push_back(byte);
        }
    }
    return bytes;
}

void CZM_PostscriptVM_Scanner::SkipPast(std::string_view marker)
{
    const std::size_t found = data_.find(marker, pos_);
    pos_ = found == std::string_view::npos ? data_.size() : found + marker.size();
}
