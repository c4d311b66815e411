// CZM_PostscriptVM_Scanner: turns the bytes of a PostScript, EPS or Illustrator file into objects,
// one token per call: numbers, names, strings (literal and hexadecimal alike, as the bytes their
// escapes or digits stand for), ASCII85 strings (kept as written, not decoded), procedures, the mark
// tokens, and the structuring comments ("%%" and "%AI<n>_") that the run loop acts on. Plain
// comments are passed over.
//
// The scanner reads a block of memory that its caller keeps alive while it is attached. Nothing
// the bytes hold can make it read outside them or nest without bound.
#pragma once

#include "postscript/postscript_error.h"
#include "postscript/postscript_object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CZM_PostscriptVM;

/// The numbers and names a scanner handed out. A file is mostly numbers and the same few names,
/// each dropped as soon as an operator has used it: one that nothing else holds any more, and that
/// no operator changed, is handed out again for the next token of its kind instead of a new object.
/// Nothing can tell the two apart, since nothing else reaches it.
class CZM_PsTokenRecycler {
public:
    CZM_PsRef Int(std::int32_t value);
    CZM_PsRef Real(double value);
    CZM_PsRef Name(std::string_view text, bool executable);

private:
    static constexpr std::size_t kNumbers = 16;
    static constexpr std::size_t kNumbersTried = 8;
    static constexpr int kNameBits = 7;
    static constexpr std::size_t kNames = std::size_t {1} << kNameBits;

    /// A free number slot of the ring from its cursor on (advancing past it), or null.
    template <class Number>
    static Number* FreeNumber(std::array<CZM_PsRef, kNumbers>& ring, std::size_t& cursor);
    template <class Number, class Value>
    static CZM_PsRef Number(std::array<CZM_PsRef, kNumbers>& ring, std::size_t& cursor, Value value);

    std::array<CZM_PsRef, kNumbers> ints_;
    std::array<CZM_PsRef, kNumbers> reals_;
    std::size_t nextInt_ = 0;
    std::size_t nextReal_ = 0;
    std::array<CZM_PsRef, kNames> names_;
};

class CZM_PostscriptVM_Scanner {
public:
    /// Procedures nested deeper than this are refused.
    static constexpr int kMaxNesting = 256;

    void Attach(std::string_view data);
    /// Moves past the first "%!PS-Adobe" of the data and the rest of its line, or else past a first
    /// line that opens with a comment ("%!" or any other); false without either.
    [[nodiscard]] bool FindHeader();

    /// The next token, owned by the caller, or null at the end of the data or on a syntax error
    /// (GetError tells which). Executable names written "//name" are looked up through the context's
    /// dictionary stack.
    CZM_PsRef Next(CZM_PostscriptVM& vm);
    /// The next token as Next gives it, except that a number comes by value in `number`, `token`
    /// left null; false at the end of the data or on a syntax error.
    bool Next(CZM_PostscriptVM& vm, CZM_PsRef& token, CZM_PsNumber& number);
    /// The next token when it is a short number (a plain decimal or integer), read the quick way:
    /// the number Next would give by value. False, nothing read, for any other token.
    bool NextShortNumber(CZM_PsNumber& number);
    /// The object is returned by the next Next.
    void PushBack(CZM_PsRef object) { pushedBack_ = std::move(object); }
    /// Why the last Next gave null: none at the end of the data.
    CZM_PsError GetError() const { return error_; }

    // Raw reads of the data, for `currentfile`: each starts right after the last token and the one
    // white-space byte that ended it.
    /// The rest of the current line without its end; false at the end of the data.
    bool ReadLine(std::string& line);
    /// Up to `count` bytes as they stand.
    std::string_view ReadBytes(std::size_t count);
    /// Up to `count` bytes from pairs of hexadecimal digits, other bytes passed over.
    std::string ReadHexBytes(std::size_t count);
    /// Moves past the first occurrence of the marker (or to the end).
    void SkipPast(std::string_view marker);
    /// The data attached and the place the next raw read starts, for readers that hand a part of
    /// the file to another reader (font programs).
    std::string_view Data() const { return data_; }
    std::size_t Position() const { return pos_; }

private:
    /// A number comes by value in `*number` when that is given (null returned, `numberRead_` set).
    CZM_PsRef ReadToken(CZM_PostscriptVM& vm, CZM_PsNumber* number = nullptr);
    /// Next, numbers by value when `number` is given.
    bool NextToken(CZM_PostscriptVM& vm, CZM_PsRef& token, CZM_PsNumber* number);
    CZM_PsRef ReadProcedure(CZM_PostscriptVM& vm);
    CZM_PsRef ReadString();
    /// Reads the escape after a backslash in a string, adding the byte it stands for (if any).
    void ReadEscape(std::string& bytes);
    CZM_PsRef ReadHexString();
    CZM_PsRef ReadAscii85String();
    CZM_PsRef ReadName(CZM_PostscriptVM& vm);
    /// A structured comment, or null for a plain one (passed over).
    CZM_PsRef ReadComment();
    std::string_view ReadRegularRun();
    std::string_view RestOfLine();
    void SkipBlanks();
    /// Consumes the one white-space byte (or CR LF pair) that ends a token.
    void EndToken();
    CZM_PsRef Fail(CZM_PsError error);

    std::string_view data_;
    std::size_t pos_ = 0;
    CZM_PsRef pushedBack_;
    CZM_PsError error_ = CZM_PsError::None;
    bool numberRead_ = false;
    CZM_PsTokenRecycler recycled_;
};

/// Pairs hexadecimal digits into the bytes they stand for, for hexadecimal strings, `readhexstring`
/// and the ASCIIHexDecode filter.
class CZM_PsHexPairs {
public:
    /// The digit's value, or -1 for a byte that is no hexadecimal digit.
    static int DigitValue(char c)
    {
        return c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'  ? c - 'a' + 10
            : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                    : -1;
    }
    /// Takes one byte of text, a digit or not; true when it completes a byte, given in `byte`.
    bool Take(char c, char& byte)
    {
        const int value = DigitValue(c);
        if (value < 0) {
            return false;
        }
        if (high_ < 0) {
            high_ = value;
            return false;
        }
        byte = static_cast<char>(high_ << 4 | value);
        high_ = -1;
        return true;
    }
    /// The byte a last odd digit begins (followed by 0); false when no digit waits.
    bool Flush(char& byte)
    {
        if (high_ < 0) {
            return false;
        }
        byte = static_cast<char>(high_ << 4);
        high_ = -1;
        return true;
    }

private:
    int high_ = -1;
};

/// Reads a token as a number by the language's syntax: integers (saturating at the 32-bit range),
/// reals and radix integers ("16#FF"); nothing when the token is no number.
std::optional<CZM_PsNumber> ReadPsNumber(std::string_view token);
