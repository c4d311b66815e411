// CZM_PdfContentParser: splits a PDF content stream into operands and operators. Our own reader,
// so that a damaged or hostile stream can only end early: arrays and dictionaries nest to a fixed
// depth, strings and numbers are bounded, and inline image data is skipped by its end marker.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One operand of a content stream. Dictionaries keep their entries as alternating key (a name)
/// and value items.
struct CZM_PdfValue {
    enum class Kind : int { Null, Bool, Number, Name, String, Array, Dictionary };

    Kind kind = Kind::Null;
    double number = 0.0;  // numbers; bools as 0 or 1
    std::string text;  // names without the slash, string bytes decoded
    std::vector<CZM_PdfValue> items;

    bool IsNumber() const { return kind == Kind::Number; }
    bool IsName() const { return kind == Kind::Name; }
    /// The dictionary entry of that key, or null.
    const CZM_PdfValue* Find(std::string_view key) const;
};

class CZM_PdfContentParser {
public:
    /// Arrays and dictionaries deeper than this end the stream.
    static constexpr int kMaxNesting = 32;

    explicit CZM_PdfContentParser(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    { }

    /// Bytes handed over a piece at a time: appends about `want` more bytes to `window` (or
    /// fewer, or none for now) and answers whether any are still to come.
    using Pieces = std::function<bool(std::vector<std::uint8_t>& window, std::size_t want)>;
    /// Reads the bytes `pieces` hands over, holding no more of them than the token being read
    /// and a piece beyond it: a content stream inflated as it is read is never held whole.
    explicit CZM_PdfContentParser(Pieces pieces)
        : pieces_(std::move(pieces))
        , more_(true)
    { }

    enum class Step : int { Operand, Operator, End };

    /// The next operand (into `operand`) or operator (into `keyword`); End at the end of the
    /// stream or at the first thing that cannot be read.
    Step Next(CZM_PdfValue& operand, std::string& keyword);

    /// After the BI operator: the image's dictionary up to ID, then its data up to EI (valid until
    /// the parser reads on). Nothing when the stream ends first.
    struct InlineImage {
        CZM_PdfValue dictionary;
        std::span<const std::uint8_t> data;
    };
    std::optional<InlineImage> ReadInlineImage();

private:
    /// Bytes taken from the pieces at least at a time.
    static constexpr std::size_t kPiece = 64 * 1024;

    Step NextInWindow(CZM_PdfValue& operand, std::string& keyword);
    std::optional<InlineImage> InlineImageInWindow();
    /// Whether what was just read from the window stands: it read (`read`) and stopped short of the
    /// window's end, or no more bytes are to come. Otherwise it is read again over a larger window.
    bool Settled(bool read) const { return !more_ || (read && at_ < bytes_.size()); }
    /// Drops the window's bytes before `from`, where the reading starts again, and takes in more.
    void TakeMore(std::size_t from);
    /// Passes over white space, comments and stray closing delimiters up to the next token, taking
    /// in more as the window ends among them: a long run of them is never held.
    void SkipToToken();
    void SkipSpaceAndComments();
    bool ReadValue(CZM_PdfValue& out, int depth);
    bool ReadNumber(CZM_PdfValue& out);
    bool ReadName(CZM_PdfValue& out);
    bool ReadLiteralString(CZM_PdfValue& out);
    bool ReadHexString(CZM_PdfValue& out);
    std::string_view ReadKeyword();

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    Pieces pieces_;  // none for bytes held whole
    std::vector<std::uint8_t> window_;  // what bytes_ spans, with pieces
    bool more_ = false;  // pieces are still to come
};
