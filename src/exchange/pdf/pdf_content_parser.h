// CZM_PdfContentParser: splits a PDF content stream into operands and operators. Our own reader,
// so that a damaged or hostile stream can only end early: arrays and dictionaries nest to a fixed
// depth, strings and numbers are bounded, and inline image data is skipped by its end marker.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

    enum class Step : int { Operand, Operator, End };

    /// The next operand (into `operand`) or operator (into `keyword`); End at the end of the
    /// stream or at the first thing that cannot be read.
    Step Next(CZM_PdfValue& operand, std::string& keyword);

    /// After the BI operator: the image's dictionary up to ID, then its data up to EI. Nothing when
    /// the stream ends first.
    struct InlineImage {
        CZM_PdfValue dictionary;
        std::span<const std::uint8_t> data;
    };
    std::optional<InlineImage> ReadInlineImage();

private:
    void SkipSpaceAndComments();
    bool ReadValue(CZM_PdfValue& out, int depth);
    bool ReadNumber(CZM_PdfValue& out);
    bool ReadName(CZM_PdfValue& out);
    bool ReadLiteralString(CZM_PdfValue& out);
    bool ReadHexString(CZM_PdfValue& out);
    std::string_view ReadKeyword();

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};
